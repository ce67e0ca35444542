#pragma once

#include "hxobjreader.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

class HxFacetShape;
class QByteArray;
class QColor;
class QStringList;

// The material library of an OBJ file, both ways. Reading takes the
// libraries the file's `mtllib` lines name that lie in the file's folder or
// below it (symbolic links followed before that is checked), and the one
// beside the file with its base name when none of them can be read: a path
// named in the file never makes the program read outside the file's folder.
// A surface keeps its entry's lines as text, byte for byte (hxObjText), and
// takes its colour from the entry's `Kd` line; an export writes the library
// beside the file it writes, a kept entry back as it was, and defaults for a
// surface without one.
class HxObjMaterials
{
public:
    // The library beside `objFile`: its base name with ".mtl".
    static QString libraryFile(const QString& objFile);

    // The entries of a library by name: each one's lines after its `newmtl`
    // line, as text (blank and comment lines just before the next `newmtl`
    // left to that one); the first entry of a name counts.
    static QHash<QString, QString> entries(const QByteArray& text);
    // The diffuse colour an entry's first `Kd` line gives (three numbers, or
    // one for a grey), each clamped to [0, 1]; invalid when it has none that
    // can be read.
    static QColor entryColour(const QString& entry);
    // The file a library named `name` in `objFile` (as its `mtllib` line
    // writes it) is, symbolic links resolved; empty, with `why`, when it does
    // not exist or lies outside the folder of `objFile`.
    static QString libraryPath(const QString& objFile, const QString& name, QString* why);
    // Gives each of the shape's surfaces that the libraries of `objFile`
    // (see above; `named` are its `mtllib` lines) name its entry and the
    // entry's colour (none without a Kd line); the first entry of a name
    // counts. A named library that is not read gets a note in `notes`.
    static void read(const QString& objFile, const std::vector<HxObjRecords::Library>& named, HxFacetShape* shape,
                     HxObjNotes* notes);

    // The library of the surfaces of `shapes` but unnamed ones, each name once (the first
    // shape's surface of a name is written): a kept entry as it was, its Kd
    // line rewritten (or one added) only when the surface's colour is no
    // longer the entry's; a surface without an entry gets its colour, or
    // c_neutralGrey with its name added to `uncoloured`, and defaults.
    static QByteArray libraryText(const QList<const HxFacetShape*>& shapes, QStringList* uncoloured);
    // Whether the shape's surface is the mesh's default one with nothing of
    // its own (no library entry, no colour): what faces are in that a file
    // puts under no `usemtl` line. Neither file names it.
    static bool isUnnamed(const HxFacetShape& shape, int surface);
    // The grey of surfaces without a colour of their own.
    static constexpr const char* c_neutralGrey = "0.8 0.8 0.8";
};
