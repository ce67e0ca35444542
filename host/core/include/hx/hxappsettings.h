#pragma once

#include <hx/hxglobal.h>

#include <QColor>
#include <QString>

#include <memory>

class QSettings;

// The application's persistent settings, read and written under a group path
// ("Tool/Sub" style). Backed by one INI file; values are written when the
// object is destroyed or sync() is called.
class HX_CORE_EXPORT HxAppSettings
{
public:
    HxAppSettings();
    ~HxAppSettings();
    HxAppSettings(const HxAppSettings&) = delete;
    HxAppSettings& operator=(const HxAppSettings&) = delete;

    // Points every HxAppSettings created afterwards at this file; an empty
    // name returns to the per-user default. Tests use a temporary folder.
    static void setStorageFile(const QString& fileName);
    static QString getStorageFile();

    void setGroupPath(const QString& path);
    QString getGroupPath() const { return m_group; }

    bool contains(const QString& key) const;
    void remove(const QString& key);

    int getIntValue(const QString& key, int defaultValue) const;
    void setIntValue(const QString& key, int value);
    // A number, or the default when the key is absent or not a number.
    double getFloatValue(const QString& key, double defaultValue) const;
    void setFloatValue(const QString& key, double value);
    // A colour stored as "#AARRGGBB"; the default when absent or unreadable.
    QColor getColorValue(const QString& key, const QColor& defaultValue) const;
    void setColorValue(const QString& key, const QColor& value);
    QString getStringValue(const QString& key, const QString& defaultValue) const;
    void setStringValue(const QString& key, const QString& value);

    // Writes pending values to storage.
    void sync();

private:
    QString fullKey(const QString& key) const;

    std::unique_ptr<QSettings> m_settings;
    QString m_group;
};
