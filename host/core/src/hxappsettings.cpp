/*
 * Stores typed values in an INI file through QSettings. The constructor picks the file from a
 * static name, so a later setStorageFile() leaves existing objects on their old file. Each read or
 * write of a key joins it to the group path in fullKey(), and getters fall back to the caller's
 * default.
 */
#include <hx/hxappsettings.h>

#include <QSettings>

static QString& storageFile()
{
    static QString file;
    return file;
}

HxAppSettings::HxAppSettings()
{
    if (storageFile().isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QStringLiteral("hxhost"), QStringLiteral("hxhost"));
    else
        m_settings = std::make_unique<QSettings>(storageFile(), QSettings::IniFormat);
}

HxAppSettings::~HxAppSettings()
{
    m_settings->sync();
}

void HxAppSettings::setStorageFile(const QString& fileName)
{
    storageFile() = fileName;
}

QString HxAppSettings::getStorageFile()
{
    // The temporary QSettings is built only to ask which path Qt picks for the per-user file.
    return storageFile().isEmpty() ? QSettings(QSettings::IniFormat, QSettings::UserScope,
                                               QStringLiteral("hxhost"), QStringLiteral("hxhost"))
                                         .fileName()
                                   : storageFile();
}

void HxAppSettings::setGroupPath(const QString& path)
{
    m_group = path;
    // Trailing slashes go because fullKey() adds its own: "Tool/Sub//" with the key "Size" gives
    // "Tool/Sub/Size".
    while (m_group.endsWith(QLatin1Char('/')))
        m_group.chop(1);
}

QString HxAppSettings::fullKey(const QString& key) const
{
    return m_group.isEmpty() ? key : m_group + QLatin1Char('/') + key;
}

bool HxAppSettings::contains(const QString& key) const
{
    return m_settings->contains(fullKey(key));
}

void HxAppSettings::remove(const QString& key)
{
    // QSettings also removes the keys nested below this one: removing "Sub" takes "Sub/Size" with
    // it.
    m_settings->remove(fullKey(key));
}

int HxAppSettings::getIntValue(const QString& key, int defaultValue) const
{
    bool ok = false;
    // An absent key gives an invalid QVariant, whose toInt() also clears ok, so one test covers
    // both cases.
    const int v = m_settings->value(fullKey(key)).toInt(&ok);
    return ok ? v : defaultValue;
}

void HxAppSettings::setIntValue(const QString& key, int value)
{
    m_settings->setValue(fullKey(key), value);
}

double HxAppSettings::getFloatValue(const QString& key, double defaultValue) const
{
    bool ok = false;
    const double v = m_settings->value(fullKey(key)).toDouble(&ok);
    return ok ? v : defaultValue;
}

void HxAppSettings::setFloatValue(const QString& key, double value)
{
    m_settings->setValue(fullKey(key), value);
}

QColor HxAppSettings::getColorValue(const QString& key, const QColor& defaultValue) const
{
    const QColor c(m_settings->value(fullKey(key)).toString());
    return c.isValid() ? c : defaultValue;
}

void HxAppSettings::setColorValue(const QString& key, const QColor& value)
{
    // HexArgb keeps the alpha that plain name() drops: red with alpha 128 is stored as
    // "#80ff0000".
    m_settings->setValue(fullKey(key), value.name(QColor::HexArgb));
}

QString HxAppSettings::getStringValue(const QString& key, const QString& defaultValue) const
{
    const QVariant v = m_settings->value(fullKey(key));
    return v.isValid() ? v.toString() : defaultValue;
}

void HxAppSettings::setStringValue(const QString& key, const QString& value)
{
    m_settings->setValue(fullKey(key), value);
}

void HxAppSettings::sync()
{
    m_settings->sync();
}
