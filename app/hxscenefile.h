#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class HxScene;

// The scene file (format "hxscene", described in docs/scene-format.md): a
// whole scene as a JSON description with binary blocks beside it for the
// large arrays; versions before 4 were JSON text alone. Reading checks the
// whole file and builds the new nodes off the scene; the open scene is
// replaced only when everything was sound, and is left exactly as it was otherwise.
class HxSceneFile
{
public:
    static const char* const c_formatName;
    // The first bytes of a binary scene file.
    static const char c_magic[8];
    // The version written; files of every version from c_oldestVersion on are read.
    static constexpr int c_version = 5;
    static constexpr int c_oldestVersion = 1;
    // The first version of binary files; earlier ones are JSON text.
    static constexpr int c_firstBinaryVersion = 4;

    // Writes the scene to `file` atomically. False, with `error` naming the
    // file and the reason, when the scene cannot be written or the file not
    // saved; an existing file is then left as it was. A record whose numbers
    // do not fit the mesh they index is left out of the file and named in
    // `leftOut` (the record and its owner, one line each); the rest is saved.
    static bool save(const HxScene& scene, const QString& file, QString* error, QStringList* leftOut = nullptr);
    // Replaces the scene's nodes and primary selection by the file's (node
    // selection flags go through HxNode::select, which reports to hxScene),
    // then adopts the file.
    // False, with `error` naming the file and what is wrong, for a file that
    // cannot be read or is not a sound scene file of a known version.
    static bool load(HxScene& scene, const QString& file, QString* error);

    // The file save() writes, byte for byte: the same scene always gives the
    // same bytes, with the records left out named in `leftOut`. Empty, with
    // `error` set, when the scene holds something that would not read back
    // (say, a shape of a kind the format lacks).
    static QByteArray toBytes(const HxScene& scene, QString* error, QStringList* leftOut = nullptr);
    // What load() does, from a file's bytes in memory (of any version read);
    // `source` names it in error texts. The nodes get no source file.
    static bool fromBytes(HxScene& scene, const QByteArray& bytes, const QString& source, QString* error);

    // The scene now matches `file` (just loaded or saved): every node takes
    // it as its source (HxSceneAssetData) and the scene counts as unmodified.
    // load() does this itself; whoever saves calls it.
    static void adoptFile(HxScene& scene, const QString& file);
};
