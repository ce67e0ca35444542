#pragma once

#include <hx/hxrefcounteditem.h>

class HxFacetMesh;
struct HxObjNotes;
struct HxObjRecords;
class QString;

// Builds the host's mesh from an OBJ file's records (HxObjReader). A face
// that names a vertex past the last or uses one twice is left out, and a
// texture coordinate or normal index past the last is no value of its
// corner; each with a note. Faces of more than four corners become a fan of
// quads from their first corner, closed by a triangle when the count is odd,
// each corner keeping its texture coordinate and normal. When every face
// names its group (surface), no empty default one is left.
class HxObjMeshBuilder
{
public:
    // A new mesh named `name`, with the tags' edge and vertex weights, and
    // in `notes` what was left out. Null, with `problem` saying why, when no
    // face is left or there are more than 65536 groups or surfaces, or when
    // a tag names a vertex past the last or two vertices that no edge joins
    // (the refusal naming the tag's line).
    static HxSharedPtr<HxFacetMesh> build(const HxObjRecords& records, const QString& name, QString* problem,
                                          HxObjNotes* notes = nullptr);
};
