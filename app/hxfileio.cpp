#include "hxfileio.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool failed(QString* why, const QString& text)
{
    *why = text;
    return false;
}

} // namespace

bool hxReadWholeFile(const QString& file, QByteArray* bytes, QString* why)
{
    const QFileInfo info(file);
    if (!info.exists())
        return failed(why, QStringLiteral("the file does not exist"));
    if (info.isDir())
        return failed(why, QStringLiteral("it is a folder, not a file"));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return failed(why, in.errorString());
    *bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return failed(why, in.errorString());
    return true;
}

bool hxWriteFileAtomically(const QString& file, const QByteArray& bytes, QString* why)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return failed(why, out.errorString());
    if (out.write(bytes) != bytes.size()) {
        // The reason first: cancelling puts its own text in its place.
        *why = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit())
        return failed(why, out.errorString());
    return true;
}
