#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class HxFacetShape;

// Writes OBJ text: per object `o` (when there are several), `v`, then `vt`
// and `vn` (the mesh's shared arrays, in order), then `g`, `usemtl` and `s`
// lines where a facet's face group, surface or smoothing group changes, the
// faces with their corners' `v/vt/vn`, and the crease and corner tags.
// Indices of later objects continue after the earlier ones'.
class HxObjWriter
{
public:
    // One object of a file: its name and its shape, which has a mesh.
    struct Object
    {
        QString name;
        const HxFacetShape* shape;
    };
    // The file's text for `objects`, naming `libraryName` in its `mtllib` line.
    static QByteArray objText(const QList<Object>& objects, const QString& libraryName);
};
