// The OBJ reader, fed arbitrary files. An imported mesh exports to a file
// that imports again with as many vertices, facets, face groups and surfaces,
// and every position, texture coordinate and normal the same bit for bit.
#include "hxfuzzhost.h"

#include <app/hxobjfile.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxshape.h>

#include <QFile>

#include <hx/hxcornerattributes.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Both paths are set once in LLVMFuzzerInitialize and shared by every run, so each input
// overwrites the files the one before it left behind.
QString s_input;
QString s_exported;

// The counts are compared before the values, since valuesDiffer relies on equal vertex counts.
struct Counts
{
    int vertices;
    int facets;
    int faceGroups;
    int materialGroups;
    int surfaces;

    bool operator==(const Counts& o) const
    {
        return vertices == o.vertices && facets == o.facets && faceGroups == o.faceGroups
            && materialGroups == o.materialGroups && surfaces == o.surfaces;
    }

    QString text() const
    {
        return QStringLiteral("%1 vertices, %2 facets, %3 face groups, %4 material groups, %5 surfaces")
            .arg(vertices).arg(facets).arg(faceGroups).arg(materialGroups).arg(surfaces);
    }
};

// Never returns null: hxFuzzFail aborts the process, so callers dereference the result without a
// check.
const HxFacetShape* shapeOf(const HxNode& node)
{
    const auto* shape = qobject_cast<const HxFacetShape*>(HxShape::getCurrentShapeForNode(&node));
    if (!shape || !shape->getFacetMesh())
        hxFuzzFail("an imported node has a facet shape with a mesh", node.getName());
    return shape;
}

// Material groups are counted on the mesh but surfaces on the shape, so a mismatch on either side
// shows up by itself.
Counts countsOf(const HxFacetShape& shape)
{
    const HxFacetMesh& mesh = *shape.getFacetMesh();
    return {mesh.getNumVertices(), mesh.getNumFacets(), mesh.getNumFaceGroups(), mesh.getNumMaterialGroups(),
            shape.getNumMaterials()};
}

// Comparing bytes tells 0.0 from -0.0 and lets a NaN equal itself, neither of which == on floats
// would do. The test for zero comes first because memcmp must not be given a null pointer, even
// for no bytes.
bool sameBits(const float* a, const float* b, int n)
{
    return n == 0 || std::memcmp(a, b, sizeof(float) * size_t(n)) == 0;
}

// What differs between both meshes' values, bit for bit; empty when nothing
// does. The counts are compared apart.
QString valuesDiffer(const HxFacetMesh& a, const HxFacetMesh& b)
{
    // Reads three floats per vertex of `a` from both arrays, so `b` must have at least as many
    // vertices.
    if (!sameBits(a.getVerticesPtr(), b.getVerticesPtr(), 3 * a.getNumVertices()))
        return QStringLiteral("the vertices");
    const HxCornerAttributes* ca = a.getCornerAttributes();
    const HxCornerAttributes* cb = b.getCornerAttributes();
    // Two meshes without corner attributes agree; with only one set present, the text names the
    // import that has it.
    if (!ca || !cb)
        return !ca == !cb ? QString() : QStringLiteral("corner attributes only on the %1 import").arg(ca ? "first" : "second");
    // The sizes are compared first, so the byte comparison never runs past the end of a shorter
    // array.
    if (ca->texCoords.size() != cb->texCoords.size() || !sameBits(ca->texCoords.constData(), cb->texCoords.constData(), ca->texCoords.size()))
        return QStringLiteral("the texture coordinates (%1, then %2 values)").arg(ca->texCoords.size()).arg(cb->texCoords.size());
    if (ca->normals.size() != cb->normals.size() || !sameBits(ca->normals.constData(), cb->normals.constData(), ca->normals.size()))
        return QStringLiteral("the normals (%1, then %2 values)").arg(ca->normals.size()).arg(cb->normals.size());
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    hxFuzzInitialize((*argv)[0]);
    s_input = hxFuzzPath(QStringLiteral("input.obj"));
    s_exported = hxFuzzPath(QStringLiteral("exported.obj"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(s_input);
    // Truncating matters because the path is reused: a 10-byte input after a 100-byte one must
    // leave 10 bytes, not the old tail.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        hxFuzzFail("the input can be written", file.errorString());
    // Closing flushes what QFile still buffers, so the importer, which opens the path itself, sees
    // the whole input.
    file.close();

    QString error;
    const std::unique_ptr<HxNode> node(HxObjFile::importFile(s_input, &error));
    // A refusal is a normal outcome and ends the run, provided it comes with a message.
    if (!node) {
        if (error.isEmpty())
            hxFuzzFail("a refused file says why", QString());
        hxFuzzReport(QStringLiteral("refused: %1").arg(error));
        return 0;
    }
    const HxFacetShape& shape = *shapeOf(*node);
    if (!HxObjFile::exportFile(shape, s_exported, &error))
        hxFuzzFail("an imported mesh exports", error);
    const std::unique_ptr<HxNode> again(HxObjFile::importFile(s_exported, &error));
    if (!again)
        hxFuzzFail("an exported file imports", error);
    const Counts before = countsOf(shape);
    const Counts after = countsOf(*shapeOf(*again));
    // This has to stay ahead of valuesDiffer, which sizes its reads of the second mesh's vertices
    // by the first mesh's count.
    if (!(after == before))
        hxFuzzFail("export and import keep the counts",
                   QStringLiteral("imported: %1\nexported and imported again: %2").arg(before.text(), after.text()));
    if (const QString what = valuesDiffer(*shape.getFacetMesh(), *shapeOf(*again)->getFacetMesh()); !what.isEmpty())
        hxFuzzFail("export and import keep every value bit for bit", before.text() + QStringLiteral(": ") + what);
    hxFuzzReport(QStringLiteral("accepted: %1").arg(before.text()));
    return 0;
}
