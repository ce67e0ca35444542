// The Host slots for what the person hands a script: its arguments, and text
// files within the folders they allow. A path comes from the script, so it is
// resolved (links, "..", ".") before it is checked, and only the resolved
// path is opened.
#include "app/hxscripthost.h"
#include "app/hxscriptshape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScriptContext>
#include <QScriptEngine>

void HxScriptHost::setFolders(const QStringList& folders)
{
    m_folders.clear();
    for (const QString& folder : folders) {
        // A folder that is not there allows nothing.
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        if (!resolved.isEmpty() && QFileInfo(resolved).isDir() && !m_folders.contains(resolved))
            m_folders << resolved;
    }
}

QScriptValue HxScriptHost::arg(const QString& name, const QScriptValue& fallback) const
{
    if (m_args.contains(name))
        return QScriptValue(m_args.value(name).toString());
    return fallback.isValid() ? fallback : QScriptValue(QScriptValue::UndefinedValue);
}

QString HxScriptHost::allowedPath(const QString& path, const char* entry, bool forWriting)
{
    const QString label = QStringLiteral("Host.%1").arg(QLatin1String(entry));
    const QFileInfo info(path);
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty() && forWriting && !info.exists() && !info.isSymLink()) {
        // A new file: its folder must be there; the name itself may not climb out.
        const QString folder = info.absoluteDir().canonicalPath();
        if (!folder.isEmpty() && info.fileName() != QLatin1String("..") && info.fileName() != QLatin1String("."))
            resolved = folder + QLatin1Char('/') + info.fileName();
    }
    if (resolved.isEmpty()) {
        hxScriptRefuse(context(), QScriptContext::ReferenceError,
                       QStringLiteral("%1: \"%2\" is not there.").arg(label, QDir::toNativeSeparators(path)));
        return QString();
    }
    for (const QString& folder : qAsConst(m_folders)) {
        if (resolved.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')))
            return resolved;
    }
    hxScriptRefuse(context(), QScriptContext::UnknownError,
                   QStringLiteral("%1: \"%2\" is outside the folders scripts may use (%3); name another with --allow-folder.")
                       .arg(label, QDir::toNativeSeparators(path),
                            m_folders.isEmpty() ? QStringLiteral("none") : m_folders.join(QStringLiteral(", "))));
    return QString();
}

QString HxScriptHost::readText(const QString& path)
{
    const QString resolved = allowedPath(path, "readText", false);
    if (resolved.isEmpty())
        return QString();
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        hxScriptRefuse(context(), QScriptContext::UnknownError,
                       QStringLiteral("Host.readText: cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

bool HxScriptHost::writeText(const QString& path, const QString& text)
{
    const QString resolved = allowedPath(path, "writeText", true);
    if (resolved.isEmpty())
        return false;
    // Whole or not at all: a file half written is worse than the old one.
    QSaveFile file(resolved);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        hxScriptRefuse(context(), QScriptContext::UnknownError,
                       QStringLiteral("Host.writeText: cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    return true;
}
