#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

// Whole-file reading and atomic writing for the host's file formats. Each
// answers, on failure, only why (for the caller's own "Cannot ... file" text).
//
// Writing goes through symbolic links to the real file and leaves, while it
// works, files of its own beside that file, all named
// ".<name>.hxsave-<process id>-<what>" (see docs/scene-format.md); a writer
// that is killed leaves them behind, and hxTidyFolder() deals with them.

// The whole of `file` in `bytes`. False, with `why` set, when the file does
// not exist, is a folder or cannot be read.
bool hxReadWholeFile(const QString& file, QByteArray* bytes, QString* why);

// The whole of a file in memory, as hxReadWholeFile answers it, read in
// pieces at once: first its head (a scene file's header and description),
// then the rest. The file is read, never mapped, so that another program
// shortening it meanwhile makes the reading fail with a reason, not the
// process die; the bytes are as the file was when its size was taken.
class HxFileBytes
{
public:
    HxFileBytes() = default;
    HxFileBytes(const HxFileBytes&) = delete;
    HxFileBytes& operator=(const HxFileBytes&) = delete;

    // False, with `why` set as hxReadWholeFile sets it, when the file cannot
    // be read, or with "the file was cut short while it was read ..." when
    // it shrank or grew between its size being taken and its last byte read.
    bool open(const QString& file, QString* why);
    const QByteArray& bytes() const { return m_bytes; }

    // Runs, with the file's name, after every head is read and before the
    // rest: for tests that change the file at that moment. Empty: nothing runs.
    static void setAfterHead(std::function<void(const QString&)> hook);

private:
    QByteArray m_bytes;
};

// The file that writing `file` replaces: every symbolic link on the way
// followed, up to 40 levels as the kernel does, a relative one from its own
// folder. A link to nothing gives the file it names, which writing makes.
// False, with `why` "too many levels of symbolic links" for a loop or a
// longer chain, or the system's reason.
bool hxRealFile(const QString& file, QString* real, QString* why);

// Writes `bytes` to `file` atomically: the old file, if any, is replaced only
// once the new one is completely written and synced. False, with `why` set to
// the system's reason ("No space left on device"), otherwise; the old file is
// then as it was.
bool hxWriteFileAtomically(const QString& file, const QByteArray& bytes, QString* why);

// A part of a file's content: `size` bytes at `data`, or as many zeros where `data` is null.
struct HxFilePart
{
    const char* data;
    qint64 size;
};

// hxWriteFileAtomically of `parts` one after another, each written from where
// it lies. `check`, when given, runs on a thread of its own while the parts
// are written; the file is replaced only once it answers true, and otherwise
// the old file is left as it was and this answers false with the check's
// `why`, which comes before any fault of the writing itself.
bool hxWriteFileAtomically(const QString& file, const QVector<HxFilePart>& parts, QString* why,
                           const std::function<bool(QString*)>& check = {});

// One file's new content, for hxWriteFilesTogether.
struct HxFileContent
{
    QString file;
    QByteArray bytes;
};

// Replaces every one of `files` or none: each is first written completely to
// a new file beside it, a journal naming them is written beside the first,
// and only then are they moved into place in order; a writer killed among
// the moves is finished by the next hxTidyFolder() of that folder. The old
// ones are put back when a move fails. False otherwise, with `failed` the
// index of the file at fault and `why` the system's reason.
bool hxWriteFilesTogether(const QVector<HxFileContent>& files, int* failed, QString* why);

// A complete copy of a file, newer than the file, that a save which did not
// finish left beside it.
struct HxLeftCopy
{
    QString file;
    QDateTime modified;
};

// Clears up after writers of this program that are gone (killed, crashed)
// in the folder of `file`'s real file: a journal's replacement is finished,
// and every file they left is removed but a complete copy newer than the
// file it was for, which stays to be offered. Files of writers still
// running, and files of any other name or owner, are left alone. Answers the
// copies left of `file` itself, newest first.
QVector<HxLeftCopy> hxTidyFolder(const QString& file);

// Removes a copy that hxTidyFolder() answered; false when `copy` is not such a file.
bool hxRemoveLeftCopy(const QString& copy);
