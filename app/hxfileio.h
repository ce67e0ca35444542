#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reading and atomic writing for the host's file formats. Each
// answers, on failure, only why (for the caller's own "Cannot ... file" text).

// The whole of `file` in `bytes`. False, with `why` set, when the file does
// not exist, is a folder or cannot be read.
bool hxReadWholeFile(const QString& file, QByteArray* bytes, QString* why);

// Writes `bytes` to `file` atomically: the old file, if any, is replaced only
// once the new one is completely written. False, with `why` set, otherwise.
bool hxWriteFileAtomically(const QString& file, const QByteArray& bytes, QString* why);
