#include "hxfileio.h"

#include "hxscenefile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QtEndian>

#include <hx/hxparallel.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many levels of links as the kernel follows in one path.
constexpr int c_linkLevels = 40;
// The most of a file's name that the names of its temporary files repeat,
// so that they stay within the 255 bytes a name may have.
constexpr int c_nameKept = 200;
const QByteArray c_mark = QByteArrayLiteral(".hxsave-");
const QByteArray c_journalHead = QByteArrayLiteral("hxsave journal 1\n");
const QByteArray c_journalEnd = QByteArrayLiteral("end\n");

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

// "dir/" of "dir/name", empty for a name alone.
QByteArray folderOf(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray randomText()
{
    return QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// The path with its folder as an absolute path without links or "..", as
// a person reads it; as it was when the folder is not there.
QByteArray withoutLinkedFolders(const QByteArray& path)
{
    const QByteArray folder = folderOf(path);
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.isEmpty() ? "." : folder.constData(), nullptr), &std::free);
    if (!resolved)
        return path;
    const QByteArray clean(resolved.get());
    return (clean.endsWith('/') ? clean : clean + '/') + nameOf(path);
}

bool resolveLinks(const QByteArray& file, QByteArray* real, QString* why)
{
    QByteArray path = file;
    for (int level = 0;; ++level) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            // Nothing there yet: the file to be made (a link to nothing names it).
            if (errno != ENOENT)
                return systemFailed(why);
            *real = level == 0 ? path : withoutLinkedFolders(path);
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            *real = level == 0 ? path : withoutLinkedFolders(path);
            return true;
        }
        if (level == c_linkLevels)
            return failed(why, QStringLiteral("too many levels of symbolic links"));
        QByteArray target(int(std::max<off_t>(st.st_size, PATH_MAX)) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return systemFailed(why);
        target.truncate(int(n));
        // Joined, not cleaned: ".." after a linked folder is the kernel's to resolve.
        path = target.startsWith('/') ? target : folderOf(path) + target;
    }
}

// What a name of our files says: ".<name>.hxsave-<pid>-<kind>[<size>]-<random>",
// kind 'c' a new copy of one file, 'p' a part of several replaced together,
// 'o' the old content kept while others follow, 'j' the journal of several.
struct OurName
{
    QByteArray name; // of the file it is for, as far as kept
    pid_t pid = 0;
    char kind = 0;
    qint64 size = -1; // 'c' and 'p': of the file complete
};

bool isDigits(const QByteArray& text)
{
    return !text.isEmpty() && text.size() <= 18 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isRandomText(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

bool parseName(const QByteArray& entry, OurName* out)
{
    const int at = entry.lastIndexOf(c_mark);
    if (!entry.startsWith('.') || at <= 1)
        return false;
    const QByteArray rest = entry.mid(at + c_mark.size());
    const int dash = rest.indexOf('-');
    const QByteArray pid = rest.left(dash);
    if (dash < 0 || !isDigits(pid) || pid.toLongLong() <= 0 || pid.toLongLong() > (1 << 22))
        return false;
    const QByteArray what = rest.mid(dash + 1);
    if (what.isEmpty())
        return false;
    out->name = entry.mid(1, at - 1);
    out->pid = pid_t(pid.toLongLong());
    out->kind = what.at(0);
    out->size = -1;
    switch (out->kind) {
    case 'o':
    case 'j':
        return isRandomText(what.mid(1));
    case 'c':
    case 'p': {
        const int sizeEnd = what.indexOf('-');
        const QByteArray size = what.mid(1, sizeEnd - 1);
        if (sizeEnd < 0 || !isDigits(size) || !isRandomText(what.mid(sizeEnd + 1)))
            return false;
        out->size = size.toLongLong();
        return true;
    }
    default:
        return false;
    }
}

// The start of the names of our files for `file`, up to the random part.
QByteArray ourPrefix(const QByteArray& file, char kind, qint64 size = -1)
{
    QByteArray prefix = folderOf(file) + '.' + nameOf(file).left(c_nameKept) + c_mark + QByteArray::number(qint64(::getpid())) + '-' + kind;
    return size >= 0 ? prefix + QByteArray::number(size) + '-' : prefix;
}

// A file this program made whose writer is gone: a regular file of ours (not
// a link, which is never followed to remove anything), of a process that no
// longer runs. A file of this very process is left over from an earlier
// holder of its number: none of ours is open while a folder is tidied.
bool isLeftOver(const QByteArray& path, const OurName& name, struct stat* st)
{
    if (::lstat(path.constData(), st) != 0 || !S_ISREG(st->st_mode) || st->st_uid != ::geteuid())
        return false;
    return name.pid == ::getpid() || (::kill(name.pid, 0) != 0 && errno == ESRCH);
}

bool isNewer(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Creates a file of a new name beginning with `prefix` and writes `bytes` to
// it, every byte and the sync to disk checked: a full disk shows at any of
// write, the sync and close. `created` names the file once it exists, finished
// or not, for the caller to remove.
// Makes the folder's entries durable: a rename is only kept through a power
// cut once its folder is synced. A filesystem that cannot sync a folder
// (EINVAL, ENOTSUP) has nothing to keep.
bool syncFolder(const QByteArray& folder, QString* why)
{
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemFailed(why);
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return failedOn(fd, why);
    ::close(fd);
    return true;
}

bool writeNewFile(const QByteArray& prefix, const QVector<HxFilePart>& parts, mode_t mode, QByteArray* created, QString* why)
{
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        const QByteArray name = prefix + randomText();
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            *created = name;
        else if (errno != EEXIST || attempt == 100)
            return systemFailed(why);
    }
    static const char c_zeros[64] = {};
    // The disk starts on each piece as soon as it is written, so that the
    // sync at the end finds little left to do; the pages written are the
    // file's own, whatever else the system holds.
    constexpr qint64 c_writebackPiece = qint64(8) << 20;
    qint64 written = 0;
    qint64 handedOn = 0;
    for (const HxFilePart& part : parts) {
        for (qint64 done = 0; done < part.size;) {
            const char* p = part.data ? part.data + done : c_zeros;
            const qint64 left = part.size - done;
            const size_t step = size_t(part.data ? std::min(left, c_writebackPiece) : std::min<qint64>(left, sizeof c_zeros));
            const ssize_t n = ::write(fd, p, step);
            if (n == 0)
                errno = ENOSPC; // nothing written and no error: a full disk by another name
            if (n <= 0 && errno != EINTR)
                return failedOn(fd, why);
            done += std::max<ssize_t>(n, 0);
            written += std::max<ssize_t>(n, 0);
#ifdef SYNC_FILE_RANGE_WRITE
            if (written - handedOn >= c_writebackPiece) {
                // Only a start: what it says is said again by the sync.
                ::sync_file_range(fd, handedOn, written - handedOn, SYNC_FILE_RANGE_WRITE);
                handedOn = written;
            }
#endif
        }
    }
    // The data and what reading it back needs (its size); the time it was
    // changed is not worth a second journal write. A filesystem that cannot
    // sync (EINVAL, ENOTSUP) has nothing to say about the data.
    if (::fdatasync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return failedOn(fd, why);
    // Linux closes the file even when close() is interrupted.
    if (::close(fd) != 0 && errno != EINTR)
        return systemFailed(why);
    return true;
}

bool writeNewFile(const QByteArray& prefix, const QByteArray& bytes, mode_t mode, QByteArray* created, QString* why)
{
    return writeNewFile(prefix, {HxFilePart{bytes.constData(), bytes.size()}}, mode, created, why);
}

qint64 sizeOf(const QVector<HxFilePart>& parts)
{
    qint64 size = 0;
    for (const HxFilePart& part : parts)
        size += part.size;
    return size;
}

// Removes a file of ours when it goes.
struct OwnFile
{
    QByteArray path;
    OwnFile() = default;
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;
    ~OwnFile() { drop(); }
    void drop()
    {
        if (!path.isEmpty())
            ::unlink(path.constData());
        path.clear();
    }
};

// The journal of several files replaced together: for each, its folder (as
// an absolute path without links) and the names of its new content and of
// itself, percent-encoded, one file a line; complete once its last line is there.
struct JournalEntry
{
    QByteArray folder;
    QByteArray source;
    QByteArray target;
};

bool parseJournal(const QByteArray& text, QVector<JournalEntry>* entries)
{
    if (!text.startsWith(c_journalHead) || !text.endsWith(c_journalEnd))
        return false;
    const QList<QByteArray> lines = text.mid(c_journalHead.size(), text.size() - c_journalHead.size() - c_journalEnd.size()).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3)
            return false;
        entries->append({QByteArray::fromPercentEncoding(fields[0]), QByteArray::fromPercentEncoding(fields[1]),
                         QByteArray::fromPercentEncoding(fields[2])});
    }
    return true;
}

// Finishes what the journal of a writer that is gone names: each new part
// still there is moved onto its file, unless that file changed after the
// journal was written. A journal not complete was cut short before any move.
void finishJournal(const QByteArray& journal, const OurName& journalName, const struct timespec& written)
{
    QByteArray text;
    QString why;
    QVector<JournalEntry> entries;
    if (!hxReadWholeFile(QFile::decodeName(journal), &text, &why) || !parseJournal(text, &entries))
        return;
    for (const JournalEntry& e : qAsConst(entries)) {
        OurName part;
        // Only a part of that writer, complete, beside the file it was made for.
        if (!e.folder.startsWith('/') || e.source.contains('/') || e.target.contains('/') || e.target.isEmpty()
            || e.target == "." || e.target == ".." || !parseName(e.source, &part) || part.kind != 'p'
            || part.pid != journalName.pid || part.name != e.target.left(c_nameKept))
            continue;
        const QByteArray folder = e.folder.endsWith('/') ? e.folder : e.folder + '/';
        const QByteArray source = folder + e.source;
        const QByteArray target = folder + e.target;
        struct stat st;
        struct stat now;
        if (::lstat(source.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size != part.size)
            continue;
        if (::lstat(target.constData(), &now) == 0 && (S_ISDIR(now.st_mode) || isNewer(now.st_mtim, written)))
            continue;
        std::rename(source.constData(), target.constData());
    }
}

QVector<HxLeftCopy> tidy(const QByteArray& folder, const QByteArray& forName)
{
    auto ourEntries = [&folder] {
        QVector<QPair<QByteArray, OurName>> found;
        DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
        if (!dir)
            return found;
        while (const dirent* entry = ::readdir(dir)) {
            OurName name;
            if (parseName(QByteArray(entry->d_name), &name))
                found.append({QByteArray(entry->d_name), name});
        }
        ::closedir(dir);
        return found;
    };
    struct stat st;
    // Journals first: their parts are not left over until they are finished.
    for (const auto& [entry, name] : ourEntries()) {
        const QByteArray path = folder + entry;
        if (name.kind == 'j' && isLeftOver(path, name, &st)) {
            finishJournal(path, name, st.st_mtim);
            ::unlink(path.constData());
        }
    }
    QVector<HxLeftCopy> copies;
    for (const auto& [entry, name] : ourEntries()) {
        const QByteArray path = folder + entry;
        if (name.kind == 'j' || !isLeftOver(path, name, &st))
            continue;
        // A complete copy newer than its file is what a killed save was
        // about to put in place: kept, to be offered. The file's whole name must be known.
        struct stat target;
        const bool keep = name.kind == 'c' && st.st_size == name.size && name.name.size() < c_nameKept
                          && (::stat((folder + name.name).constData(), &target) != 0 || isNewer(st.st_mtim, target.st_mtim));
        if (!keep)
            ::unlink(path.constData());
        else if (name.name == forName)
            copies.append({QFile::decodeName(path), QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000)});
    }
    std::sort(copies.begin(), copies.end(), [](const HxLeftCopy& a, const HxLeftCopy& b) { return a.modified > b.modified; });
    return copies;
}

// One file on its way to being replaced: its new content written beside it,
// then moved into place, with a copy of the old content while others still
// have to follow. Whatever is left over is removed when it goes.
class StagedFile
{
public:
    bool write(const QString& file, const QVector<HxFilePart>& parts, char kind, QString* why)
    {
        // Through every link, like any other writer: the links stay, the file they lead to changes.
        if (!resolveLinks(QFile::encodeName(file), &m_target, why))
            return false;
        struct stat old;
        m_existed = ::stat(m_target.constData(), &old) == 0;
        if (m_existed && S_ISDIR(old.st_mode)) {
            errno = EISDIR;
            return systemFailed(why);
        }
        // A file its owner has made read-only is not replaced behind their back.
        if (m_existed && ::access(m_target.constData(), W_OK) != 0)
            return systemFailed(why);
        // Kept from others until it has the old file's permissions.
        if (!writeNewFile(ourPrefix(m_target, kind, sizeOf(parts)), parts, m_existed ? 0600 : 0666, &m_temporary.path, why))
            return false;
        if (m_existed)
            ::chmod(m_temporary.path.constData(), old.st_mode & 07777); // some filesystems keep no permissions
        return true;
    }

    const QByteArray& target() const { return m_target; }
    const QByteArray& temporary() const { return m_temporary.path; }

    // Keeps the old content under another name until dropBackup() or restore().
    bool keepOld(QString* why)
    {
        if (!m_existed)
            return true;
        const QByteArray prefix = ourPrefix(m_target, 'o');
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray backup = prefix + randomText();
            if (::link(m_target.constData(), backup.constData()) == 0) {
                m_backup.path = backup;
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
        return writeNewFile(prefix, bytes, 0600, &m_backup.path, why);
    }

    bool replace(QString* why)
    {
        if (std::rename(m_temporary.path.constData(), m_target.constData()) != 0)
            return systemFailed(why);
        m_temporary.path.clear();
        return true;
    }

    // Puts the old content back in place of the new; false, with `why`
    // extended, when that fails and the old content is left under its other name.
    bool restore(QString* why)
    {
        const bool restored = m_backup.path.isEmpty() ? ::unlink(m_target.constData()) == 0
                                                      : std::rename(m_backup.path.constData(), m_target.constData()) == 0;
        if (restored) {
            m_backup.path.clear();
            return true;
        }
        *why += QStringLiteral("; \"%1\" cannot be put back (%2)").arg(QFile::decodeName(m_target), QString::fromLocal8Bit(std::strerror(errno)));
        if (!m_backup.path.isEmpty())
            *why += QStringLiteral(", its old content is in \"%1\"").arg(QFile::decodeName(m_backup.path));
        m_backup.path.clear();
        return false;
    }

    void dropBackup() { m_backup.drop(); }

private:
    QByteArray m_target;
    OwnFile m_temporary;
    OwnFile m_backup;
    bool m_existed = false;
};

// The folder of `path` as an absolute path without links, for a journal that
// another process, in another working folder, may have to finish.
bool absoluteFolder(const QByteArray& path, QByteArray* folder, QString* why)
{
    const QByteArray of = folderOf(path);
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(of.isEmpty() ? "." : of.constData(), nullptr), &std::free);
    if (!resolved)
        return systemFailed(why);
    *folder = resolved.get();
    return true;
}

// A file's new content in parts.
struct PartsContent
{
    QString file;
    QVector<HxFilePart> parts;
};

void tidyFoldersOf(const QVector<PartsContent>& files)
{
    for (const PartsContent& f : files)
        hxTidyFolder(f.file);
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

namespace {

std::function<void(const QString&)>& afterHead()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Reads `size` bytes at `offset` of `fd` into `to`: false with errno set on
// an error, true with `*got` short of `size` where the file ends first.
bool readAt(int fd, char* to, qint64 offset, qint64 size, qint64* got)
{
    *got = 0;
    while (*got < size) {
        const ssize_t n = ::pread(fd, to + *got, size_t(size - *got), off_t(offset + *got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        *got += n;
    }
    return true;
}

// A binary scene file's header: its magic and the description's length (uint32).
constexpr qint64 c_sceneHeader = sizeof HxSceneFile::c_magic + 4;
// Bytes a piece of the reading after the head.
constexpr qint64 c_readGrain = qint64(4) << 20;

QString cutShort(qint64 size, qint64 end)
{
    return QStringLiteral("the file was cut short while it was read: it had %1 bytes, then ended at byte %2").arg(size).arg(end);
}

} // namespace

void HxFileBytes::setAfterHead(std::function<void(const QString&)> hook)
{
    afterHead() = std::move(hook);
}

bool HxFileBytes::open(const QString& file, QString* why)
{
    const QFileInfo info(file);
    if (!info.exists())
        return failed(why, QStringLiteral("the file does not exist"));
    if (info.isDir())
        return failed(why, QStringLiteral("it is a folder, not a file"));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return failed(why, in.errorString());
    struct stat st;
    if (::fstat(in.handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Not a regular file (a pipe, a device): read as it comes.
        m_bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return failed(why, in.errorString());
        return true;
    }
    const qint64 size = st.st_size;
    if (size > INT_MAX)
        return failed(why, QStringLiteral("the file is too large (%1 bytes; at most %2 are read)").arg(size).arg(INT_MAX));
    const int fd = in.handle();
    m_bytes = QByteArray(int(size), Qt::Uninitialized);
    char* const bytes = m_bytes.data();
    HxParallel::claim(bytes, size_t(size));
    const auto fail = [&](const QString& text) {
        m_bytes.clear();
        return failed(why, text);
    };
    const auto systemFail = [&] { return fail(QString::fromLocal8Bit(std::strerror(errno))); };

    // The head: a scene file's header and description, or the first piece of any other file.
    qint64 head = std::min(size, c_sceneHeader);
    qint64 got = 0;
    if (!readAt(fd, bytes, 0, head, &got))
        return systemFail();
    if (got < head)
        return fail(cutShort(size, got));
    if (head == c_sceneHeader && std::memcmp(bytes, HxSceneFile::c_magic, sizeof HxSceneFile::c_magic) == 0) {
        quint32 length;
        std::memcpy(&length, bytes + sizeof HxSceneFile::c_magic, sizeof length);
        head = std::min(size, c_sceneHeader + qint64(qFromLittleEndian(length)));
    } else {
        head = std::min(size, c_readGrain);
    }
    qint64 more = 0;
    if (!readAt(fd, bytes + got, got, head - got, &more))
        return systemFail();
    if (got + more < head)
        return fail(cutShort(size, got + more));
    if (afterHead())
        afterHead()(file);

    // The rest in pieces at once; the first piece to end early says where the file ended.
    const qint64 rest = size - head;
    const qint64 pieces = (rest + c_readGrain - 1) / c_readGrain;
    std::vector<qint64> ended(size_t(pieces), -1);
    std::vector<int> errors(size_t(pieces), 0);
    HxParallel::forPieces(rest, c_readGrain, [&](qint64 begin, qint64 end) {
        const size_t piece = size_t(begin / c_readGrain);
        qint64 n = 0;
        if (!readAt(fd, bytes + head + begin, head + begin, end - begin, &n))
            errors[piece] = errno;
        else if (n < end - begin)
            ended[piece] = head + begin + n;
    });
    for (size_t p = 0; p < size_t(pieces); ++p) {
        if (errors[p]) {
            errno = errors[p];
            return systemFail();
        }
        if (ended[p] >= 0)
            return fail(cutShort(size, ended[p]));
    }
    // Shortened and grown again, or grown: not the bytes of one moment.
    if (::fstat(fd, &st) != 0)
        return systemFail();
    if (st.st_size != size)
        return fail(QStringLiteral("the file changed while it was read: it had %1 bytes, then %2").arg(size).arg(qint64(st.st_size)));
    return true;
}

bool hxRealFile(const QString& file, QString* real, QString* why)
{
    QByteArray path;
    if (!resolveLinks(QFile::encodeName(file), &path, why))
        return false;
    *real = QFile::decodeName(path);
    return true;
}

namespace {

// Runs a check on a thread of its own from its making to its end or answer().
class Alongside
{
public:
    explicit Alongside(const std::function<bool(QString*)>& check)
    {
        if (check)
            m_thread = std::thread([this, check] { m_passed = check(&m_why); });
    }
    ~Alongside() { wait(); }
    Alongside(const Alongside&) = delete;
    Alongside& operator=(const Alongside&) = delete;

    // Whether the check passed, once it has run; `why` says why not.
    bool answer(QString* why)
    {
        wait();
        if (!m_passed && why)
            *why = m_why;
        return m_passed;
    }

private:
    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    std::thread m_thread;
    bool m_passed = true;
    QString m_why;
};

bool writeTogether(const QVector<PartsContent>& files, int* failed, QString* why, const std::function<bool(QString*)>& check)
{
    // The check's refusal comes before any fault of the writing: a save it
    // refuses would not have been started.
    Alongside alongside(check);
    const auto writeFailed = [&] {
        alongside.answer(why);
        return false;
    };
    // What a killed writer left is dealt with first: a journal of it finished
    // later would undo this write.
    tidyFoldersOf(files);
    {
        const bool several = files.size() > 1;
        std::vector<StagedFile> staged(size_t(files.size()));
        for (int i = 0; i < files.size(); ++i) {
            *failed = i;
            if (!staged[i].write(files[i].file, files[i].parts, several ? 'p' : 'c', why))
                return writeFailed();
        }
        // Every file is written: nothing is replaced unless the check passes.
        if (!alongside.answer(why))
            return false;
        // The last file's old content is needed by nobody: once it is replaced, all are.
        for (int i = 0; i + 1 < files.size(); ++i) {
            *failed = i;
            if (!staged[i].keepOld(why))
                return false;
        }
        // Once the journal is there, a kill among the moves is finished by the next tidy.
        OwnFile journal;
        if (several) {
            QByteArray text = c_journalHead;
            for (int i = 0; i < files.size(); ++i) {
                *failed = i;
                QByteArray folder;
                if (!absoluteFolder(staged[i].target(), &folder, why))
                    return false;
                text += folder.toPercentEncoding() + ' ' + nameOf(staged[i].temporary()).toPercentEncoding() + ' '
                        + nameOf(staged[i].target()).toPercentEncoding() + '\n';
            }
            text += c_journalEnd;
            *failed = 0;
            if (!writeNewFile(ourPrefix(staged[0].target(), 'j'), text, 0600, &journal.path, why))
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
        journal.drop();
        for (StagedFile& file : staged)
            file.dropBackup();
        // The new files are in place; until their folders are synced a power cut may still bring the old ones back.
        QSet<QByteArray> folders;
        for (const StagedFile& file : staged)
            folders.insert(folderOf(file.target()));
        for (const QByteArray& folder : qAsConst(folders)) {
            if (!syncFolder(folder, why))
                return false;
        }
    }
    // Copies a killed save left are older now than the file they were for.
    tidyFoldersOf(files);
    return true;
}

} // namespace

bool hxWriteFileAtomically(const QString& file, const QByteArray& bytes, QString* why)
{
    return hxWriteFileAtomically(file, {HxFilePart{bytes.constData(), bytes.size()}}, why);
}

bool hxWriteFileAtomically(const QString& file, const QVector<HxFilePart>& parts, QString* why,
                           const std::function<bool(QString*)>& check)
{
    int failedIndex = 0;
    return writeTogether({PartsContent{file, parts}}, &failedIndex, why, check);
}

bool hxWriteFilesTogether(const QVector<HxFileContent>& files, int* failed, QString* why)
{
    QVector<PartsContent> parts;
    for (const HxFileContent& f : files)
        parts.append({f.file, {HxFilePart{f.bytes.constData(), f.bytes.size()}}});
    return writeTogether(parts, failed, why, {});
}

QVector<HxLeftCopy> hxTidyFolder(const QString& file)
{
    QByteArray real;
    QString why;
    if (!resolveLinks(QFile::encodeName(file), &real, &why))
        return {};
    return tidy(folderOf(real), nameOf(real));
}

bool hxRemoveLeftCopy(const QString& copy)
{
    const QByteArray path = QFile::encodeName(copy);
    OurName name;
    struct stat st;
    if (!parseName(nameOf(path), &name) || name.kind != 'c' || !isLeftOver(path, name, &st))
        return false;
    return ::unlink(path.constData()) == 0;
}
