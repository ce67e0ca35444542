#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class HxFacetShape;
class HxNode;
class HxScene;

// Wavefront OBJ files. Reading keeps vertex positions and faces: `o` and `g`
// name face groups, `usemtl` surfaces; faces of more than four corners become
// a fan of quads from their first corner, closed by a triangle when the count
// is odd. Normals and texture coordinates are not read (the host's meshes hold
// none of them); when every face names its group, no empty default face group
// is left. Surfaces take their colour (Kd) from the material library beside
// the file with its base name (materialLibraryFile), never from a library the
// file names: reading a file opens no other path it chooses. Writing gives `o` per object (when there
// are several), `g` per face group, `usemtl` per surface and a small material
// library beside the file with each surface's own colour; a surface without one is written in a neutral grey.
class HxObjFile
{
public:
    // A new node named after the file, with an object holding one facet
    // shape with the mesh; the caller owns it. Null, with `error` naming the
    // file and the reason, when the file is missing, unreadable, holds no
    // faces or a face that refers to no vertex.
    static HxNode* importFile(const QString& file, QString* error);
    // The same, appended to the scene, which owns it.
    static HxNode* importFile(HxScene& scene, const QString& file, QString* error);

    // Writes the shape's mesh to `file` and its surfaces to a material
    // library of the same base name ending in ".mtl" beside it. Both are
    // replaced together or neither is. False, with `error` naming the file
    // and the reason, when the shape has no mesh or a file cannot be written.
    static bool exportFile(const HxFacetShape& shape, const QString& file, QString* error);
    // One object of a file with several: its name and its shape.
    struct Object
    {
        QString name;
        const HxFacetShape* shape;
    };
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

    // The material library exportFile writes beside `file`.
    static QString materialLibraryFile(const QString& file);
};
