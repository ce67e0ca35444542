#pragma once

#include <QHash>
#include <QList>
#include <QString>

class HxFacetShape;
class QByteArray;
class QColor;
class QStringList;

// The material library of an OBJ file, both ways. Only the library beside
// the file with its base name is read or written, never one the file names:
// reading a file opens no other path it chooses. A surface keeps its entry's
// lines as text and takes its colour from the entry's `Kd` line; an export
// writes a kept entry back as it was, and defaults for a surface without one.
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
    // Gives each of the shape's surfaces that the library beside `objFile`
    // names its entry and the entry's colour (none without a Kd line). No
    // library, or one that cannot be read, leaves the surfaces as they are.
    static void readBeside(const QString& objFile, HxFacetShape* shape);

    // The library of the surfaces of `shapes`, each name once (the first
    // shape's surface of a name is written): a kept entry as it was, its Kd
    // line rewritten (or one added) only when the surface's colour is no
    // longer the entry's; a surface without an entry gets its colour, or
    // c_neutralGrey with its name added to `uncoloured`, and defaults.
    static QByteArray libraryText(const QList<const HxFacetShape*>& shapes, QStringList* uncoloured);
    // The grey of surfaces without a colour of their own.
    static constexpr const char* c_neutralGrey = "0.8 0.8 0.8";
};
