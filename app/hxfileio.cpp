#include "hxfileio.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool failed(QString* why, const QString& text)
{
    *why = text;
    return false;
}

// The system's text for the error of the call that just failed.
bool systemFailed(QString* why)
{
    return failed(why, QString::fromLocal8Bit(std::strerror(errno)));
}

// The reason of the call that failed on `fd`, which is then closed.
bool failedOn(int fd, QString* why)
{
    systemFailed(why);
    ::close(fd);
    return false;
}

// Creates a file of a new name beginning with `prefix` and writes `bytes` to
// it, every byte and the sync to disk checked: a full disk shows at any of
// write, fsync and close. `created` names the file once it exists, finished
// or not, for the caller to remove.
bool writeNewFile(const QByteArray& prefix, const QByteArray& bytes, mode_t mode, QByteArray* created, QString* why)
{
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        const QByteArray name = prefix + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            *created = name;
        else if (errno != EEXIST || attempt == 100)
            return systemFailed(why);
    }
    for (const char* p = bytes.constData(), *end = p + bytes.size(); p < end;) {
        const ssize_t n = ::write(fd, p, size_t(end - p));
        if (n == 0)
            errno = ENOSPC; // nothing written and no error: a full disk by another name
        if (n <= 0 && errno != EINTR)
            return failedOn(fd, why);
        p += std::max<ssize_t>(n, 0);
    }
    // A filesystem that cannot sync (EINVAL, ENOTSUP) has nothing to say about the data.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return failedOn(fd, why);
    // Linux closes the file even when close() is interrupted.
    if (::close(fd) != 0 && errno != EINTR)
        return systemFailed(why);
    return true;
}

// One file on its way to being replaced: its new content written beside it,
// then moved into place, with a copy of the old content while others still
// have to follow. Whatever is left over is removed when it goes.
class StagedFile
{
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    ~StagedFile()
    {
        for (const QByteArray& left : {m_temporary, m_backup}) {
            if (!left.isEmpty())
                ::unlink(left.constData());
        }
    }

    bool write(const QString& file, const QByteArray& bytes, QString* why)
    {
        // Through a link, like any other writer: the link stays, its target changes.
        const QFileInfo info(file);
        m_target = QFile::encodeName(info.isSymLink() && !info.symLinkTarget().isEmpty() ? info.symLinkTarget() : file);
        // A folder in the way is left to the rename to refuse.
        struct stat old;
        m_existed = ::stat(m_target.constData(), &old) == 0 && !S_ISDIR(old.st_mode);
        // A file its owner has made read-only is not replaced behind their back.
        if (m_existed && ::access(m_target.constData(), W_OK) != 0)
            return systemFailed(why);
        // Kept from others until it has the old file's permissions.
        if (!writeNewFile(m_target, bytes, m_existed ? 0600 : 0666, &m_temporary, why))
            return false;
        if (m_existed)
            ::chmod(m_temporary.constData(), old.st_mode & 07777); // some filesystems keep no permissions
        return true;
    }

    // Keeps the old content under another name until dropBackup() or restore().
    bool keepOld(QString* why)
    {
        if (!m_existed)
            return true;
        const QByteArray name = m_target + ".old";
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray backup = name + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            if (::link(m_target.constData(), backup.constData()) == 0) {
                m_backup = backup;
                return true;
            }
            if (errno != EEXIST)
                break;
        }
        // A filesystem without hard links: a copy does as well.
        QByteArray bytes;
        QString notRead;
        if (!hxReadWholeFile(QFile::decodeName(m_target), &bytes, &notRead))
            return failed(why, notRead);
        return writeNewFile(name, bytes, 0600, &m_backup, why);
    }

    bool replace(QString* why)
    {
        if (std::rename(m_temporary.constData(), m_target.constData()) != 0)
            return systemFailed(why);
        m_temporary.clear();
        return true;
    }

    // Puts the old content back in place of the new; false, with `why`
    // extended, when that fails and the old content is left under its other name.
    bool restore(QString* why)
    {
        const bool restored = m_backup.isEmpty() ? ::unlink(m_target.constData()) == 0
                                                 : std::rename(m_backup.constData(), m_target.constData()) == 0;
        if (restored) {
            m_backup.clear();
            return true;
        }
        *why += QStringLiteral("; \"%1\" cannot be put back (%2)").arg(QFile::decodeName(m_target), QString::fromLocal8Bit(std::strerror(errno)));
        if (!m_backup.isEmpty())
            *why += QStringLiteral(", its old content is in \"%1\"").arg(QFile::decodeName(m_backup));
        m_backup.clear();
        return false;
    }

    void dropBackup()
    {
        if (!m_backup.isEmpty())
            ::unlink(m_backup.constData());
        m_backup.clear();
    }

private:
    QByteArray m_target;
    QByteArray m_temporary;
    QByteArray m_backup;
    bool m_existed = false;
};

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
    int failedIndex = 0;
    return hxWriteFilesTogether({HxFileContent{file, bytes}}, &failedIndex, why);
}

bool hxWriteFilesTogether(const QVector<HxFileContent>& files, int* failed, QString* why)
{
    std::vector<StagedFile> staged(size_t(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        *failed = i;
        if (!staged[i].write(files[i].file, files[i].bytes, why))
            return false;
    }
    // The last file's old content is needed by nobody: once it is replaced, all are.
    for (int i = 0; i + 1 < files.size(); ++i) {
        *failed = i;
        if (!staged[i].keepOld(why))
            return false;
    }
    for (int i = 0; i < files.size(); ++i) {
        if (!staged[i].replace(why)) {
            *failed = i;
            for (int j = i - 1; j >= 0; --j)
                staged[j].restore(why);
            return false;
        }
    }
    for (StagedFile& file : staged)
        file.dropBackup();
    return true;
}
