#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Whole-file reading and atomic writing for the host's file formats. Each
// answers, on failure, only why (for the caller's own "Cannot ... file" text).

// The whole of `file` in `bytes`. False, with `why` set, when the file does
// not exist, is a folder or cannot be read.
bool hxReadWholeFile(const QString& file, QByteArray* bytes, QString* why);

// Writes `bytes` to `file` atomically: the old file, if any, is replaced only
// once the new one is completely written and synced. False, with `why` set to
// the system's reason ("No space left on device"), otherwise; the old file is
// then as it was.
bool hxWriteFileAtomically(const QString& file, const QByteArray& bytes, QString* why);

// One file's new content, for hxWriteFilesTogether.
struct HxFileContent
{
    QString file;
    QByteArray bytes;
};

// Replaces every one of `files` or none: each is first written completely
// to a new file beside it, and only then are they moved into place in order,
// the old ones put back when a move fails. False otherwise, with `failed` the
// index of the file at fault and `why` the system's reason.
bool hxWriteFilesTogether(const QVector<HxFileContent>& files, int* failed, QString* why);
