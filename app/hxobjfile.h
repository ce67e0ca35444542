#pragma once

#include "hxobjwriter.h"

#include <QList>
#include <QString>
#include <QStringList>

class HxFacetShape;
class HxNode;
class HxScene;

// Wavefront OBJ files (docs/obj.md). Reading keeps vertex positions, faces,
// each corner's texture coordinate and normal, smoothing groups and the
// crease and corner tags; `o` and `g` name face groups, `usemtl` surfaces,
// byte for byte. Surfaces take their colour (Kd) from the material libraries
// the file names in its folder or below it, or the one beside it with its
// base name (HxObjMaterials): reading a file never opens a path outside its
// folder. What cannot be read of a face is left out, and said. Writing gives
// all of that back, with a material library beside the file holding each
// surface's entry or its own colour; a surface without one is written in a
// neutral grey, and what the file did not name (the default group and
// surface) is not named.
//
// Each job has its part: HxObjReader (text to records), HxObjMeshBuilder
// (records to a mesh), HxObjMaterials (the library, both ways) and
// HxObjWriter (meshes to text). This class ties them to files and names the
// file in every refusal.
class HxObjFile
{
public:
    // A new node named after the file, with an object holding one facet
    // shape with the mesh; the caller owns it. `leftOut` (when given) gets
    // one message naming the file and, by line, what was left out (faces,
    // corners' values, material libraries), or nothing when all was read.
    // Null, with `error` naming the file and the reason, when the file is
    // missing or unreadable, holds no face that can be read, a value that is
    // not finite, or a line the reader refuses (HxObjReader).
    static HxNode* importFile(const QString& file, QString* error, QString* leftOut = nullptr);
    // The same, appended to the scene, which owns it.
    static HxNode* importFile(HxScene& scene, const QString& file, QString* error, QString* leftOut = nullptr);

    // Writes the shape's mesh to `file` and its surfaces to a material
    // library of the same base name ending in ".mtl" beside it (through
    // symbolic links: beside the file they lead to, named after it). Both are
    // replaced together or neither is, a kill between them finished by the
    // next import or export in that folder (see hxWriteFilesTogether). False, with `error` naming the file
    // and the reason, when the shape has no mesh or a file cannot be written.
    static bool exportFile(const HxFacetShape& shape, const QString& file, QString* error);
    // One object of a file with several: its name and its shape.
    using Object = HxObjWriter::Object;
    // The same for several objects, each after an `o` line, into one file
    // and one library. `uncoloured` gets the surfaces written in grey.
    static bool exportObjects(const QList<Object>& objects, const QString& file, QString* error,
                              QStringList* uncoloured = nullptr);
    // The objects of the scene's nodes with a facet mesh, depth first (a
    // bone's figure once, as the figure); with `visibleOnly`, only those with
    // a facet shown.
    static QList<Object> sceneObjects(const HxScene& scene, bool visibleOnly);
    // The object of one node, or for a bone its figure's; empty when it has no facet mesh.
    static QList<Object> nodeObject(HxNode* node);
    // The grey of surfaces without a colour of their own.
    static const char* const c_neutralGrey;

    // The material library exportFile writes beside `file`, or the file its links lead to.
    static QString materialLibraryFile(const QString& file);
};
