#pragma once

#include <hx/hxrefcounteditem.h>

class HxFacetMesh;
struct HxObjRecords;
class QString;

// Builds the host's mesh from an OBJ file's records (HxObjReader), once
// every face is found sound. Faces of more than four corners become a fan of
// quads from their first corner, closed by a triangle when the count is odd,
// each corner keeping its texture coordinate and normal. When every face
// names its group (surface), no empty default one is left.
class HxObjMeshBuilder
{
public:
    // A new mesh named `name`, with the tags' edge and vertex weights. Null,
    // with `problem` saying why, when there are no faces or more than 65536
    // groups or surfaces, when a face has fewer than three corners, uses a
    // vertex twice or names a vertex, texture coordinate or normal past the
    // last, or when a tag names a vertex past the last or two vertices that
    // no edge joins (the refusal naming the tag's line).
    static HxSharedPtr<HxFacetMesh> build(const HxObjRecords& records, const QString& name, QString* problem);
};
