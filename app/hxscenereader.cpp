/*
 * Builds meshes and a tree of nodes from a scene document, or fails at the first entry that breaks
 * a rule. Data runs from read() through the meshes to the nodes, and from a node down to its
 * object, shapes and modifiers, so that a list of indices can be held against the counts in
 * m_counts. Links to nodes that may stand further on in the document are put aside with their path
 * and set by resolveReferences() once the whole tree exists. Mesh data and morph deltas come
 * either as JSON arrays or as binary blocks, and the two routes apply largely the same rules. The
 * code relies on fail() not returning: what follows such a call takes the checked condition as
 * met.
 */
#include "hxscenereader.h"

#include "hxscenefile.h"
#include "hxscenekeys.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>
#include <hx/hxsubdivision.h>

#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QVector3D>

#include <algorithm>
#include <climits>
#include <cstring>

using namespace HxSceneKeys;

HxSceneReader::HxSceneReader() = default;
// Defaulted here, below the includes, where the scene classes are complete types; a smart pointer
// needs that to destroy what it owns.
HxSceneReader::~HxSceneReader() = default;

// A null blockData means the document came as plain JSON text. The steps build on each other:
// version before entries, meshes before nodes, nodes before references.
void HxSceneReader::read(const QJsonObject& document, const QByteArray* blockData)
{
    if (blockData)
        setBlockData(blockData->constData(), blockData->size());
    {
        // Checked ahead of the full list of entries, so that some other JSON document is told it
        // is not a scene file rather than that an entry is wrong.
        At at(*this, "format");
        if (!document.contains(QLatin1String("format")))
            fail(QStringLiteral("missing: this is not a scene file"));
        const QString format = text(document.value(QLatin1String("format")));
        if (format != QLatin1String(HxSceneFile::c_formatName))
            fail(QStringLiteral("\"%1\" is not \"%2\": this is not a scene file").arg(format, QLatin1String(HxSceneFile::c_formatName)));
    }
    {
        At at(*this, "version");
        if (!document.contains(QLatin1String("version")))
            fail(QStringLiteral("missing"));
        // The whole int range is let through here, so that a version such as 0 or -5 reaches the
        // message that names the supported versions.
        m_version = integer(document.value(QLatin1String("version")), INT_MIN, INT_MAX);
        if (m_version < HxSceneFile::c_oldestVersion || m_version > HxSceneFile::c_version)
            fail(QStringLiteral("version %1 is not supported; this build reads versions %2 to %3")
                     .arg(m_version)
                     .arg(HxSceneFile::c_oldestVersion)
                     .arg(HxSceneFile::c_version));
        // Blocks came with version 4, and every file of version 4 on has them.
        if (blockData && m_version < HxSceneFile::c_firstBinaryVersion)
            fail(QStringLiteral("a file of version %1 is JSON text, not a binary file").arg(m_version));
        if (!blockData && m_version >= HxSceneFile::c_firstBinaryVersion)
            fail(QStringLiteral("a file of version %1 is a binary file, not JSON text").arg(m_version));
    }
    const QJsonObject o = object(document, {"format", "version", "meshes", "nodes"}, {"primarySelection"});

    // Shapes name a mesh by its place in this list, so all meshes must be there before the first
    // node is read.
    const QJsonArray meshes = arrayOf(o, "meshes");
    for (int i = 0; i < meshes.size(); ++i) {
        At at(*this, "meshes", i);
        readMesh(meshes.at(i));
    }
    // Sized after the last mesh and before the first node, because readShape() sets the mark of a
    // mesh by its index.
    m_meshUsed.fill(false, int(m_meshes.size()));

    const QJsonArray nodes = arrayOf(o, "nodes");
    for (int i = 0; i < nodes.size(); ++i) {
        At at(*this, "nodes", i);
        readNode(nodes.at(i), nullptr);
    }
    // With three meshes and shapes that name only 0 and 2, the reading fails at mesh 1. A scene
    // therefore holds no mesh that nothing shows.
    for (int i = 0; i < m_meshUsed.size(); ++i) {
        At at(*this, "meshes", i);
        if (!m_meshUsed[i])
            fail(QStringLiteral("no shape uses this mesh"));
    }
    // Follow links, pairs and facet lists may name a node that stands later in the document, so
    // they wait until m_nodes and m_objects are complete.
    resolveReferences();
    if (o.contains(QLatin1String("primarySelection"))) {
        At at(*this, "primarySelection");
        primary = nodeById(integer(o.value(QLatin1String("primarySelection")), 1, INT_MAX));
    }
}

// Sets the label only where it differs from what the element already reports, so an element that
// answers with the same text has no label of its own set.
void HxSceneReader::readLabel(const QJsonObject& o, HxElement* element)
{
    const QString label = textOf(o, "label");
    if (label != element->getLabel())
        element->setLabel(label);
}

// Chooses between the two routes. Either one must leave an entry in m_counts, since later index
// checks take their limits from there.
void HxSceneReader::readMesh(const QJsonValue& v)
{
    // Corner attributes came with the blocks.
    const QVector<const char*> corners = {"texCoords", "cornerTexCoords", "normals", "cornerNormals",
                                                        "smoothingGroups"};
    const QJsonObject o = object(v, {"name", "vertices", "vertexFlags", "vertexWeights", "faceGroups",
                                     "materialGroups", "facets", "facetFlags", "edgeFlags", "edgeWeights"},
                                 hasBlockData() ? corners : QVector<const char*>());
    // Handed to m_meshes before anything else is read, so that a failure further down still frees
    // it.
    auto* mesh = new HxFacetMesh(textOf(o, "name"));
    m_meshes.emplace_back(mesh);
    if (hasBlockData()) {
        readMeshBlocks(o, mesh);
        return;
    }

    // Groups go in before the facets because a facet names a face group and a material group by
    // index, and those indices are checked against what the mesh holds by then.
    mesh->beginEdit(true);
    const QJsonArray vertices = arrayOf(o, "vertices");
    for (int i = 0; i < vertices.size(); ++i) {
        At at(*this, "vertices", i);
        mesh->addVertex(vector(vertices.at(i)));
    }
    readGroupNames(o, "faceGroups", mesh, true);
    readGroupNames(o, "materialGroups", mesh, false);
    readFacets(o, mesh);
    mesh->finishEdit();

    // Flags wait until the edit is finished: edges follow from the facets, and the number of edge
    // flags is compared with the edges the mesh then has.
    readFlags(o, "vertexFlags", mesh->getVertexFlagsPtr(), mesh->getNumVertices(), QStringLiteral("vertices"));
    readFlags(o, "facetFlags", mesh->getFacetFlagsPtr(), mesh->getNumFacets(), QStringLiteral("facets"));
    readFlags(o, "edgeFlags", mesh->getEdgeFlagsPtr(), mesh->getNumEdges(), QStringLiteral("edges"));

    readWeights(o, mesh);
    // The order is vertices, facets, edges. Selection sets use another order, so readShape()
    // rearranges the numbers for them.
    m_counts.insert(mesh, {mesh->getNumVertices(), mesh->getNumFacets(), mesh->getNumEdges()});
}

// Reads two blocks that belong together entry by entry: whole numbers in the first, finite floats
// in the second. Both counts are in entries, not numbers, so 10 vertices with 3 components of
// offset need 10 entries there, which is 30 floats. The range of the whole numbers is left to the
// caller, who knows what they index.
std::pair<HxJsonChecker::Block, HxJsonChecker::Block>
HxSceneReader::pairedBlocks(const QJsonObject& o, const char* key, const char* first, int components,
                            const char* second, int secondComponents)
{
    At at(*this, key);
    const QJsonObject pair = object(o.value(QLatin1String(key)), {first, second});
    const Block a = blockOf(pair, first, BlockType::Int32, components);
    const Block b = blockOf(pair, second, BlockType::Float32, secondComponents);
    {
        At at(*this, second);
        if (b.count != a.count)
            fail(QStringLiteral("%1 entries for %2 %3").arg(b.count).arg(a.count).arg(QLatin1String(first)));
        checkFinite(b, secondComponents);
    }
    return {a, b};
}

// Checks a block of facets without building any. The mesh is asked only for its group counts, so
// the group names must have been read into it before.
void HxSceneReader::checkFacetBlock(const Block& facets, int numVertices, const HxFacetMesh* mesh)
{
    At at(*this, "facets");
    const int numFaceGroups = mesh->getNumFaceGroups();
    const int numMaterials = mesh->getNumMaterialGroups();
    for (int f = 0; f < facets.count; ++f) {
        // A record is six 32-bit numbers, 24 bytes: corners in 0 to 3, face group in 4, material
        // group in 5. It is copied out because the bytes of a block need not be aligned for a
        // qint32, and the offset is 64-bit because 24 * f passes the int range beyond facet
        // 89478485.
        qint32 r[6];
        std::memcpy(r, facets.data + 24 * qint64(f), sizeof r);
        // Exactly -1 in the fourth place marks a triangle. Any other negative number there counts
        // as a corner and fails the range check below.
        const int corners = r[3] == -1 ? 3 : 4;
        for (int k = 0; k < corners; ++k) {
            // The search looks only at the corners before this one. For 5, 7, 5 it finds the first
            // 5 at k = 2, so the facet fails at corner 2 as using vertex 5 twice.
            if (r[k] < 0 || r[k] >= numVertices || std::find(r, r + k, r[k]) != r + k) {
                At atFacet(*this, f);
                At atCorner(*this, k);
                if (r[k] < 0 || r[k] >= numVertices)
                    fail(QStringLiteral("index %1 is out of range: there are %2 vertices in the mesh").arg(r[k]).arg(numVertices));
                fail(QStringLiteral("vertex %1 is used twice").arg(r[k]));
            }
        }
        if (r[4] < 0 || r[4] >= numFaceGroups || r[5] < 0 || r[5] >= numMaterials) {
            // If both groups are wrong, the face group is the one reported. With 2 face groups, a
            // 3 in place 4 gives "index 3 is out of range: there are 2 face groups".
            const bool faceGroup = r[4] < 0 || r[4] >= numFaceGroups;
            At atFacet(*this, f);
            At atGroup(*this, faceGroup ? 4 : 5);
            fail(QStringLiteral("index %1 is out of range: there are %2 %3")
                     .arg(r[faceGroup ? 4 : 5])
                     .arg(faceGroup ? numFaceGroups : numMaterials)
                     .arg(faceGroup ? QStringLiteral("face groups") : QStringLiteral("material groups")));
        }
    }
}

// Everything is checked before the mesh is built from it: the mesh answers
// a bad facet by leaving it out, which would shift every facet after it.
void HxSceneReader::readMeshBlocks(const QJsonObject& o, HxFacetMesh* mesh)
{
    // The blocks are only views at this stage; apart from the group names, nothing enters the mesh
    // until the checks down to the corner attributes have passed.
    const Block vertices = blockOf(o, "vertices", BlockType::Float32, 3);
    {
        At at(*this, "vertices");
        checkFinite(vertices, 3);
    }
    const int numVertices = vertices.count;
    // Needed even when only checking, since checkFacetBlock() takes the limits for group indices
    // from the mesh.
    readGroupNames(o, "faceGroups", mesh, true);
    readGroupNames(o, "materialGroups", mesh, false);
    const Block facets = blockOf(o, "facets", BlockType::Int32, 6);
    checkFacetBlock(facets, numVertices, mesh);
    // Reads one byte per element. A negative count stands for a number not known yet and skips the
    // comparison.
    const auto flags = [this, &o](const char* key, int count, const char* things) {
        const Block b = blockOf(o, key, BlockType::UInt8, 1);
        if (count >= 0 && b.count != count) {
            At at(*this, key);
            fail(QStringLiteral("%1 flag bytes for %2 %3").arg(b.count).arg(count).arg(QLatin1String(things)));
        }
        return b;
    };
    const Block vertexFlags = flags("vertexFlags", numVertices, "vertices");
    const Block facetFlags = flags("facetFlags", facets.count, "facets");
    // Indices must lie in the mesh before they are used further down, where they go straight to
    // the mesh without another check.
    const auto [weighted, vertexWeights] = pairedBlocks(o, "vertexWeights", "vertices", 1, "weights", 1);
    const QString vertexThings = QStringLiteral("vertices in the mesh");
    {
        At at(*this, "vertexWeights");
        At atVertices(*this, "vertices");
        checkIndices(weighted, 1, numVertices, vertexThings);
    }
    const auto [edges, edgeWeights] = pairedBlocks(o, "edgeWeights", "edges", 2, "weights", 1);
    {
        At at(*this, "edgeWeights");
        At atEdges(*this, "edges");
        checkIndices(edges, 2, numVertices, vertexThings);
    }
    // Read for checking too, since the attributes are compared facet by facet with the facet
    // block.
    const std::unique_ptr<HxCornerAttributes> corners = readCornerBlocks(o, facets);
    // When only checking, the mesh keeps its groups but gets no vertices or facets. The counts
    // noted here stand in for it, which is why later code asks countsOf() and not the mesh itself.
    if (checkOnly) {
        // Edges follow from the facets; the writer wrote a flag byte for each.
        const Block edgeFlags = flags("edgeFlags", -1, "edges");
        m_counts.insert(mesh, {numVertices, facets.count, edgeFlags.count});
        return;
    }

    // The first edit makes vertices and facets, and the edges come from it. Weights need a second
    // edit, because an edge weight is set on an edge that must exist already.
    mesh->beginEdit(true);
    for (int v = 0; v < numVertices; ++v) {
        float p[3];
        std::memcpy(p, vertices.data + 12 * qint64(v), sizeof p);
        mesh->addVertex(QVector3D(p[0], p[1], p[2]));
    }
    for (int f = 0; f < facets.count; ++f) {
        qint32 r[6];
        std::memcpy(r, facets.data + 24 * qint64(f), sizeof r);
        // The last two arguments are swapped against the record: addFacet() takes the material
        // group, place 5, before the face group, place 4.
        mesh->addFacet(r[0], r[1], r[2], r[3], r[5], r[4]);
    }
    QString why;
    // Set inside the same edit, after the facets whose corners they describe.
    if (corners && !mesh->setCornerAttributes(*corners, &why))
        fail(why); // checked above: not reached
    mesh->finishEdit();
    // Only now is the number of edges known, so this is the one flag block whose count is compared
    // after the mesh is built.
    const Block edgeFlags = flags("edgeFlags", mesh->getNumEdges(), "edges");
    // The lengths come from the blocks, not from the mesh. They fit because each facet was checked
    // before it was added; one left out by the mesh would make the second copy longer than the
    // mesh's own facet list.
    std::memcpy(mesh->getVertexFlagsPtr(), vertexFlags.data, size_t(numVertices));
    std::memcpy(mesh->getFacetFlagsPtr(), facetFlags.data, size_t(facets.count));
    std::memcpy(mesh->getEdgeFlagsPtr(), edgeFlags.data, size_t(edgeFlags.count));

    mesh->beginEdit(false);
    for (int i = 0; i < weighted.count; ++i) {
        qint32 v;
        float w;
        std::memcpy(&v, weighted.data + 4 * qint64(i), sizeof v);
        std::memcpy(&w, vertexWeights.data + 4 * qint64(i), sizeof w);
        mesh->setVertexWeight(v, w);
    }
    for (int i = 0; i < edges.count; ++i) {
        qint32 ends[2];
        float w;
        std::memcpy(ends, edges.data + 8 * qint64(i), sizeof ends);
        std::memcpy(&w, edgeWeights.data + 4 * qint64(i), sizeof w);
        // Whether two vertices share an edge can be asked only of the built mesh, so this rule is
        // applied here and not with the index checks above.
        if (!mesh->setEdgeWeight(ends[0], ends[1], w)) {
            At at(*this, "edgeWeights");
            At atEdges(*this, "edges", i);
            fail(QStringLiteral("vertices %1 and %2 share no edge").arg(ends[0]).arg(ends[1]));
        }
    }
    mesh->finishEdit();
    m_counts.insert(mesh, {numVertices, facets.count, mesh->getNumEdges()});
}

// Checks one row of four indices, 16 bytes, per facet against the number of values. An entry of -1
// is accepted at any corner, and it is the only entry accepted at corner 3 of a triangle.
void HxSceneReader::checkCornerBlock(const char* key, const Block& b, const Block& facets, int count,
                                     const QString& things)
{
    At at(*this, key);
    if (b.count != facets.count)
        fail(QStringLiteral("%1 entries for %2 facets").arg(b.count).arg(facets.count));
    for (int f = 0; f < b.count; ++f) {
        qint32 r[6];
        std::memcpy(r, facets.data + 24 * qint64(f), sizeof r);
        qint32 c[4];
        std::memcpy(c, b.data + 16 * qint64(f), sizeof c);
        for (int k = 0; k < 4; ++k) {
            // The fourth corner number in the facet record tells a triangle, so both blocks must
            // list the facets in the same order.
            const bool past = k == 3 && r[3] == -1;
            // With 10 values, -1 to 9 pass at a real corner and 10 fails. At corner 3 of a
            // triangle even a 4, which would be in range, fails.
            if ((past && c[k] != -1) || c[k] < -1 || c[k] >= count) {
                At atFacet(*this, f);
                At atCorner(*this, k);
                if (past)
                    fail(QStringLiteral("a triangle has no corner 3: the entry is -1"));
                fail(QStringLiteral("index %1 is out of range: there are %2 %3").arg(c[k]).arg(count).arg(things));
            }
        }
    }
}

// Gathers the optional corner data into one object. The result is null when nothing was gathered,
// and the caller then leaves the mesh without corner attributes.
std::unique_ptr<HxCornerAttributes> HxSceneReader::readCornerBlocks(const QJsonObject& o, const Block& facets)
{
    auto corners = std::make_unique<HxCornerAttributes>();
    // A kind of value and its per-corner indices go together.
    const auto values = [&](const char* key, const char* perCorner, int components, const QString& things,
                            QVector<float>& to, QVector<qint32>& indices) {
        // Either both entries are there or neither. The failure is reported at the one that is
        // missing, whichever of the two it is.
        const bool has = o.contains(QLatin1String(key));
        if (has != o.contains(QLatin1String(perCorner))) {
            At at(*this, has ? perCorner : key);
            fail(QStringLiteral("missing: \"%1\" and \"%2\" go together").arg(QLatin1String(key), QLatin1String(perCorner)));
        }
        if (!has)
            return;
        const Block v = blockOf(o, key, BlockType::Float32, components);
        {
            At at(*this, key);
            checkFinite(v, components);
        }
        // The values are read first because their count is the upper limit for the indices.
        const Block c = blockOf(o, perCorner, BlockType::Int32, 4);
        checkCornerBlock(perCorner, c, facets, v.count, things);
        // Sizes are in single numbers: 4 texture coordinates of 2 components make 8 floats, so 32
        // bytes are copied. The indices take four places per facet, for triangles as well.
        to.resize(v.count * components);
        std::memcpy(to.data(), v.data, size_t(to.size()) * sizeof(float));
        indices.resize(4 * c.count);
        std::memcpy(indices.data(), c.data, size_t(indices.size()) * sizeof(qint32));
    };
    values("texCoords", "cornerTexCoords", 2, QStringLiteral("texture coordinates"), corners->texCoords,
           corners->texCoordIndices);
    values("normals", "cornerNormals", 3, QStringLiteral("normals"), corners->normals, corners->normalIndices);
    if (o.contains(QLatin1String("smoothingGroups"))) {
        const Block b = blockOf(o, "smoothingGroups", BlockType::Int32, 1);
        At at(*this, "smoothingGroups");
        if (b.count != facets.count)
            fail(QStringLiteral("%1 entries for %2 facets").arg(b.count).arg(facets.count));
        // The numbers are stored unsigned, so -1 in the block would become 4294967295. Casting
        // back to qint32 in the loop brings the sign out again and refuses it.
        corners->smoothingGroups.resize(b.count);
        std::memcpy(corners->smoothingGroups.data(), b.data, size_t(b.count) * sizeof(quint32));
        for (int f = 0; f < b.count; ++f) {
            if (qint32(corners->smoothingGroups[f]) < 0) {
                At atFacet(*this, f);
                fail(QStringLiteral("%1 is not a smoothing group: a group is a whole number of at least 0")
                         .arg(qint32(corners->smoothingGroups[f])));
            }
        }
    }
    // A null result spares the caller from setting attributes that hold nothing.
    if (corners->isEmpty())
        return nullptr;
    return corners;
}

// Gives vertices, facets and edges in that order. A null mesh, or one never noted, gives three
// zeros, so any index into it is out of range.
std::array<int, 3> HxSceneReader::countsOf(const HxGeometry* mesh) const
{
    return m_counts.value(mesh, {0, 0, 0});
}

// Group 0 of each kind exists in every mesh; the file may have renamed it.
void HxSceneReader::readGroupNames(const QJsonObject& o, const char* key, HxFacetMesh* mesh, bool faceGroups)
{
    // The place of a name in the list becomes the index of its group, which is what facets refer
    // to. The first name goes to the group the mesh already has; the others are created in turn.
    At at(*this, key);
    const QStringList names = strings(o.value(QLatin1String(key)));
    if (names.isEmpty())
        fail(QStringLiteral("a mesh has at least its default group"));
    // The mesh refuses a name it holds already, through its own name lookup.
    for (int i = 0; i < names.size(); ++i) {
        At at(*this, i);
        if (names[i].isEmpty())
            fail(QStringLiteral("group names are unique and not empty"));
        if (i == 0) {
            (faceGroups ? mesh->getFaceGroup(0) : mesh->getMaterialGroup(0))->setName(names[0]);
            continue;
        }
        // The two calls answer differently: one with a truth value, the other with an index that
        // is negative on refusal.
        const bool created = faceGroups ? mesh->createFaceGroup(names[i]) : mesh->createMaterialGroup(names[i]) >= 0;
        if (created)
            continue;
        // A refusal can mean a name already held or no room for more groups. Looking the name up
        // tells them apart: for "Arm" listed twice the second one is found, so the message is
        // about unique names.
        const bool taken = (faceGroups ? mesh->findFaceGroupIndex(names[i]) : mesh->findMaterialGroupIndex(names[i])) >= 0;
        fail(taken ? QStringLiteral("group names are unique and not empty") : QStringLiteral("too many groups"));
    }
}

// The JSON counterpart of checkFacetBlock(), except that each facet is added as soon as it has
// passed. It needs the vertices and both kinds of groups in the mesh.
void HxSceneReader::readFacets(const QJsonObject& o, HxFacetMesh* mesh)
{
    const int numVertices = mesh->getNumVertices();
    const QString vertexThings = QStringLiteral("vertices in the mesh");
    const QJsonArray facets = arrayOf(o, "facets");
    for (int f = 0; f < facets.size(); ++f) {
        At at(*this, "facets", f);
        const QJsonObject facet = object(facets.at(f), {"corners", "faceGroup", "material"});
        const QVector<int> corners = indicesOf(facet, "corners", numVertices, vertexThings);
        if (corners.size() != 3 && corners.size() != 4) {
            At at(*this, "corners");
            fail(QStringLiteral("a facet has 3 or 4 corners, not %1").arg(corners.size()));
        }
        // indexOf gives the first place a vertex occurs. For 4, 9, 4 it gives 0 at k = 2, which is
        // less than 2, so vertex 4 is refused.
        for (int k = 1; k < corners.size(); ++k) {
            if (corners.indexOf(corners[k]) < k) {
                At at(*this, "corners");
                fail(QStringLiteral("vertex %1 is used twice").arg(corners[k]));
            }
        }
        const int faceGroup = indexOf(facet, "faceGroup", mesh->getNumFaceGroups(), QStringLiteral("face groups"));
        const int material = indexOf(facet, "material", mesh->getNumMaterialGroups(), QStringLiteral("material groups"));
        // A triangle has no fourth entry, and value() then gives -1, the same mark that the binary
        // records use.
        mesh->addFacet(corners[0], corners[1], corners[2], corners.value(3, -1), material, faceGroup);
    }
}

// Writes straight into the array of the mesh. The count must match first, since the loop neither
// grows that array nor leaves a flag unset.
void HxSceneReader::readFlags(const QJsonObject& o, const char* key, quint8* flags, int count, const QString& things)
{
    At at(*this, key);
    const QJsonArray a = array(o.value(QLatin1String(key)));
    if (a.size() != count)
        fail(QStringLiteral("%1 flag bytes for %2 %3").arg(a.size()).arg(count).arg(things));
    for (int i = 0; i < count; ++i) {
        At at(*this, i);
        flags[i] = quint8(integer(a.at(i), 0, 255));
    }
}

// Runs after the mesh was finished, because an edge weight needs the edge to exist. A vertex entry
// is a vertex and its weight; an edge entry is its two end vertices and the weight.
void HxSceneReader::readWeights(const QJsonObject& o, HxFacetMesh* mesh)
{
    const int numVertices = mesh->getNumVertices();
    const QString vertexThings = QStringLiteral("vertices in the mesh");
    // One bracket: every weight set on its own would refresh the mesh each time.
    mesh->beginEdit(false);
    const QJsonArray vertexWeights = arrayOf(o, "vertexWeights");
    for (int i = 0; i < vertexWeights.size(); ++i) {
        At at(*this, "vertexWeights", i);
        const QJsonArray entry = array(vertexWeights.at(i), 2);
        const int vertex = indexAt(entry, 0, numVertices, vertexThings);
        mesh->setVertexWeight(vertex, realAt(entry, 1));
    }
    const QJsonArray edgeWeights = arrayOf(o, "edgeWeights");
    for (int i = 0; i < edgeWeights.size(); ++i) {
        At at(*this, "edgeWeights", i);
        const QJsonArray entry = array(edgeWeights.at(i), 3);
        const int from = indexAt(entry, 0, numVertices, vertexThings);
        const int to = indexAt(entry, 1, numVertices, vertexThings);
        const float weight = realAt(entry, 2);
        // Both vertices may be valid and still not be joined, for instance opposite corners of a
        // single four-sided facet.
        if (!mesh->setEdgeWeight(from, to, weight))
            fail(QStringLiteral("vertices %1 and %2 share no edge").arg(from).arg(to));
    }
    mesh->finishEdit();
}

// Makes one node, hangs it in the tree and then calls itself for the children, so nodes are taken
// up parent first and in document order. Links to other nodes are only noted.
void HxSceneReader::readNode(const QJsonValue& v, HxNode* parent)
{
    // The entries a node may have depend on its type and the version.
    const QString peeked = v.toObject().value(QLatin1String("type")).toString();
    // The follow entries and the selection map are optional for every type here. Whether the type
    // may or must have them is decided further down, where the message can say why.
    QVector<const char*> required{"id", "type", "name", "label", "position", "selected", "children"};
    QVector<const char*> optional{"followTarget", "followBone", "object", "selectionMap"};
    if (m_version >= 3) {
        optional << "visible";
        if (peeked == QLatin1String(c_figure))
            optional << "fitting";
        else if (peeked == QLatin1String(c_rigidFollow))
            required << "vertexCount" << "facetCount" << "reference";
    }
    // The type was only peeked at to choose the lists; it is read properly here, and a missing
    // type or one that is not text fails now.
    const QJsonObject o = object(v, required, optional);
    const QString type = textOf(o, "type");
    const QString name = textOf(o, "name");
    HxNode* node;
    if (type == QLatin1String(c_node)) {
        node = new HxNode(name);
    } else if (type == QLatin1String(c_figure)) {
        node = new HxFigure(name);
    } else if (type == QLatin1String(c_bone)) {
        node = new HxBone(name);
    } else if (type == QLatin1String(c_rigidFollow)) {
        node = new HxRigidFollowNode(name);
    } else {
        // No node was made on this branch, so the code below depends on the failure ending the
        // reading.
        At at(*this, "type");
        fail(QStringLiteral("\"%1\" is not a node type (node, figure, bone, rigidFollow)").arg(type));
    }
    // Owned from here on, so that a failure further down frees it.
    if (parent)
        parent->addNodeChild(node);
    else
        roots.emplace_back(node);

    // Ids start at 1, which leaves 0 free to mean "no node" in a pair of a selection map.
    const int id = integerOf(o, "id", 1, INT_MAX);
    if (m_nodes.contains(id)) {
        At at(*this, "id");
        fail(QStringLiteral("id %1 is used twice").arg(id));
    }
    // Entered before the children are read, so an id repeated anywhere below or after this node is
    // noticed.
    m_nodes.insert(id, node);
    readLabel(o, node);
    {
        At at(*this, "position");
        node->setWSPos(vector(o.value(QLatin1String("position"))));
    }
    if (booleanOf(o, "selected"))
        selected << node;
    // A node without this entry keeps the visibility it was constructed with, as do all nodes of
    // versions before 3.
    if (o.contains(QLatin1String("visible")))
        node->setVisible(booleanOf(o, "visible"));

    // A cast gives null if the node is not of that class, and the checks below use these pointers
    // as the test for the type.
    auto* figure = qobject_cast<HxSkeleton*>(node);
    auto* bone = qobject_cast<HxBone*>(node);
    auto* follower = qobject_cast<HxRigidFollowNode*>(node);
    if (o.contains(QLatin1String("followTarget"))) {
        At at(*this, "followTarget");
        if (!figure && !(follower && m_version >= 3))
            fail(m_version >= 3 ? QStringLiteral("only figures and rigid follow nodes have a follow target")
                                : QStringLiteral("only figures have a follow target"));
        // The path is kept with the id because the lookup comes much later, and a failure there
        // should still point to this entry.
        m_references.push_back({path(), node, integer(o.value(QLatin1String("followTarget")), 1, INT_MAX)});
    }
    if (o.contains(QLatin1String("fitting"))) {
        HxFittingData data;
        readFitting(o, "fitting", &data);
        // The cast holds because "fitting" is listed as an entry for figures only, and the type
        // that allowed it also chose the class above.
        static_cast<HxFigure*>(node)->setFittingData(data);
    }
    if (follower && m_version >= 3)
        readRigidFollow(o, follower);
    if (o.contains(QLatin1String("followBone"))) {
        At at(*this, "followBone");
        if (!bone)
            fail(QStringLiteral("only bones have a follow bone"));
        m_references.push_back({path(), node, integer(o.value(QLatin1String("followBone")), 1, INT_MAX)});
    }
    if (bone && o.contains(QLatin1String("selectionMap"))) {
        At at(*this, "selectionMap");
        fail(QStringLiteral("a bone has no selection map; its figure's holds its pairs"));
    }
    // For all nodes but bones the map is required, even if it is empty; readSelectionMap() reports
    // its absence.
    if (!bone)
        readSelectionMap(o, node);
    if (o.contains(QLatin1String("object"))) {
        At at(*this, "object");
        readObject(o.value(QLatin1String("object")), node, id);
    }
    // Comes last, so a node is complete apart from its noted links before any child is read.
    const QJsonArray children = arrayOf(o, "children");
    for (int i = 0; i < children.size(); ++i) {
        At at(*this, "children", i);
        readNode(children.at(i), node);
    }
}

// Notes the pairs of one node in their order. They are added to its map only in
// resolveReferences(), since a pair may name a node not yet read.
void HxSceneReader::readSelectionMap(const QJsonObject& o, HxNode* node)
{
    At at(*this, "selectionMap");
    if (!o.contains(QLatin1String("selectionMap")))
        fail(QStringLiteral("missing"));
    const QJsonArray pairs = array(o.value(QLatin1String("selectionMap")));
    for (int i = 0; i < pairs.size(); ++i) {
        At at(*this, i);
        const QJsonObject pair = object(pairs.at(i), {"faceGroup", "node", "active"});
        PairReference ref{path(), node->getSelectionMap(), textOf(pair, "faceGroup"), 0, booleanOf(pair, "active")};
        At atNode(*this, "node");
        // Replaces the path taken one line above, so that an id that is not found is reported at
        // the "node" entry and not at the pair as a whole.
        ref.path = path();
        const QJsonValue target = pair.value(QLatin1String("node"));
        // A null target is allowed and leaves the id at 0, which later adds the pair without a
        // node.
        if (!target.isNull())
            ref.id = integer(target, 1, INT_MAX);
        m_pairs.push_back(ref);
    }
}

// On top of the range check, each index must be greater than the one before. The list 2, 5, 5
// fails at its third entry; an empty list or a single index passes.
QVector<int> HxSceneReader::ascendingIndicesOf(const QJsonObject& o, const char* key, int count, const QString& things)
{
    const QVector<int> list = indicesOf(o, key, count, things);
    for (int i = 1; i < list.size(); ++i) {
        if (list[i] <= list[i - 1]) {
            At at(*this, key, i);
            fail(QStringLiteral("%1 comes after %2: the list is ascending, each index once").arg(list[i]).arg(list[i - 1]));
        }
    }
    return list;
}

// The counts are the target's when the numbers were taken; they need not be
// the target's counts now (the data is then ignored), but the numbers must lie within them.
void HxSceneReader::readFitting(const QJsonObject& o, const char* key, HxFittingData* data)
{
    At at(*this, key);
    const QJsonObject f = object(o.value(QLatin1String(key)), {"targetFacets", "targetVertices", "hiddenFacets",
                                                               "weldTargetFacets", "weldTargetVertices", "weldPoints"});
    // The count limits the list that follows: 100 facets allow 0 to 99, and a count of 0 allows
    // only an empty list.
    const int facets = integerOf(f, "targetFacets", 0, INT_MAX);
    const int vertices = integerOf(f, "targetVertices", 0, INT_MAX);
    data->setFollowTargetFaceCount(facets);
    data->setFollowTargetVertexCount(vertices);
    data->setFollowTargetHiddenFaces(ascendingIndicesOf(f, "hiddenFacets", facets, QStringLiteral("facets in the target then")));
    // Weld points have their own pair of counts, which may differ from the two above. Only the
    // vertex count limits the list; the facet count is passed on as it is.
    const int weldFacets = integerOf(f, "weldTargetFacets", 0, INT_MAX);
    const int weldVertices = integerOf(f, "weldTargetVertices", 0, INT_MAX);
    data->setWeldPoints(ascendingIndicesOf(f, "weldPoints", weldVertices, QStringLiteral("vertices in the target then")),
                        weldFacets, weldVertices);
}

void HxSceneReader::readRigidFollow(const QJsonObject& o, HxRigidFollowNode* node)
{
    // Kept until the end of resolveReferences(), so that the counts in the file are set after the
    // follow target and the reference facets.
    m_followCounts.push_back({node, integerOf(o, "vertexCount", 0, INT_MAX), integerOf(o, "facetCount", 0, INT_MAX)});
    const QJsonArray entries = arrayOf(o, "reference");
    for (int e = 0; e < entries.size(); ++e) {
        At at(*this, "reference", e);
        const QJsonObject entry = object(entries.at(e), {"node", "shape", "referenceFacets"});
        // The entry itself is stored, since its facet list can be checked only when the named
        // shape and its mesh are known. These entries share a list with those of the rigidity
        // groups, and resolveReferences() handles both alike.
        m_shapeFacets.push_back({path(), node->getGroup(), integerOf(entry, "node", 1, INT_MAX),
                                 integerOf(entry, "shape", 0, INT_MAX), entry});
    }
}

// Shapes come before the current shape, which is an index into them, and the modifiers come last,
// because morphs number the vertices of the current shape's mesh.
void HxSceneReader::readObject(const QJsonValue& v, HxNode* node, int nodeId)
{
    // Version 1 knew no modifiers; from version 2 on every object lists its own.
    const QJsonObject o = m_version < 2 ? object(v, {"name", "subdivisionLevel", "shapes"}, {"currentShape"})
                                        : object(v, {"name", "subdivisionLevel", "shapes", "modifiers"}, {"currentShape"});
    auto* obj = new HxObject(textOf(o, "name"));
    node->setObject(obj);
    obj->setSubDivisionLevel(integerOf(o, "subdivisionLevel", 0, c_maxSubdivisionLevel));
    const QJsonArray shapes = arrayOf(o, "shapes");
    for (int i = 0; i < shapes.size(); ++i) {
        At at(*this, "shapes", i);
        readShape(shapes.at(i), obj);
    }
    // Entered under the id of the node, because facet lists name an object through its node. A
    // node without an object has no entry, and that is how its absence is noticed later.
    m_objects.insert(nodeId, obj);
    {
        At at(*this, "currentShape");
        // The entry must be there exactly when the object has shapes; one without shapes that
        // still names a current shape is refused.
        if (shapes.isEmpty()) {
            if (o.contains(QLatin1String("currentShape")))
                fail(QStringLiteral("an object without shapes has no current shape"));
        } else {
            if (!o.contains(QLatin1String("currentShape")))
                fail(QStringLiteral("missing"));
            obj->setCurrentShape(index(o.value(QLatin1String("currentShape")), shapes.size(), QStringLiteral("shapes")));
        }
    }
    if (o.contains(QLatin1String("modifiers"))) {
        // Without a current shape, or with one that has no mesh, the vertex count is 0, and a
        // morph that lists any vertex then fails.
        const HxShape* current = obj->getCurrentShape();
        readModifiers(o, obj, countsOf(current ? current->getGeometry() : nullptr)[0]);
    }
}

// Morph deltas number the vertices of the mesh the object shows: its current shape's.
void HxSceneReader::readModifiers(const QJsonObject& o, HxObject* obj, int numVertices)
{
    const QString things = QStringLiteral("vertices in the object's current mesh");
    const QJsonArray modifiers = arrayOf(o, "modifiers");
    for (int i = 0; i < modifiers.size(); ++i) {
        At at(*this, "modifiers", i);
        // The entries a modifier has depend on its type; types past the morph came with version 3.
        const QJsonValue typeValue = modifiers.at(i).toObject().value(QLatin1String("type"));
        // Only peeked at, to choose the list of entries. A type that is missing or not text gives
        // an empty string here and falls through to the morph branch, which reports it.
        const QString peeked = typeValue.toString();
        // False for version 2, where a morph is the only modifier; the two other types then end in
        // the message for an unknown type.
        const bool fitting = m_version >= 3;
        if (fitting && peeked == QLatin1String(c_skinBinding)) {
            const QJsonObject m = object(modifiers.at(i), {"type", "name", "label"});
            auto* binding = new HxSkinBinding(textOf(m, "name"));
            obj->addModifier(binding);
            readLabel(m, binding);
            continue;
        }
        if (fitting && peeked == QLatin1String(c_conditionalGraft)) {
            const QJsonObject m = object(modifiers.at(i), {"type", "name", "label", "enable", "fitting", "selfCull"});
            auto* graft = new HxConditionalGraftModifier(textOf(m, "name"));
            obj->addModifier(graft);
            readLabel(m, graft);
            {
                At at(*this, "enable");
                const QJsonObject e = object(m.value(QLatin1String("enable")), {"name", "label", "value"});
                HxProperty* enable = graft->getEnableControl();
                enable->setName(textOf(e, "name"));
                readLabel(e, enable);
                // The limits are those of the control itself, so a number outside its range fails
                // rather than being handed to it.
                enable->setValue(numberOf(e, "value", enable->getMinValue(), enable->getMaxValue()));
            }
            HxFittingData data;
            readFitting(m, "fitting", &data);
            graft->setFittingData(data);
            At at(*this, "selfCull");
            const QJsonObject cull = object(m.value(QLatin1String("selfCull")), {"targetFacets", "facets"});
            // The same rule as in the fitting data: the stored count, not the figure's present
            // one, limits the list.
            const int facets = integerOf(cull, "targetFacets", 0, INT_MAX);
            graft->setSelfCullTargetFacetCount(facets);
            graft->setSelfCullFaces(ascendingIndicesOf(cull, "facets", facets, QStringLiteral("facets in the figure then")));
            continue;
        }
        if (typeValue.isString() && peeked != QLatin1String(c_morph)) {
            At at(*this, "type");
            fail(fitting ? QStringLiteral("\"%1\" is not a modifier type (morph, skinBinding, conditionalGraft)").arg(peeked)
                         : QStringLiteral("\"%1\" is not a modifier type (morph)").arg(peeked));
        }
        const QJsonObject m = object(modifiers.at(i), {"type", "name", "label", "value", "favorite", "deltas"});
        // Called for its check alone: it refuses a type that is not text. The value is known to be
        // a morph otherwise, since other text was turned away above.
        textOf(m, "type");
        auto* morph = new HxMorph(textOf(m, "name"));
        obj->addModifier(morph); // owned from here on
        readLabel(m, morph);
        HxProperty* value = morph->getValueControl();
        value->setValue(numberOf(m, "value", value->getMinValue(), value->getMaxValue()));
        value->setFavorite(booleanOf(m, "favorite"));

        // Two flat lists run side by side: the vertex at place i moves by the offsets at 3 * i to
        // 3 * i + 2, so both must grow in step.
        QVector<int> vertices;
        QVector<float> offsets;
        if (hasBlockData()) {
            const auto [indices, moves] = pairedBlocks(m, "deltas", "vertices", 1, "offsets", 3);
            // pairedBlocks() has made sure that both counts agree, so the offsets hold exactly
            // three floats for each vertex.
            vertices.resize(indices.count);
            offsets.resize(3 * moves.count);
            std::memcpy(vertices.data(), indices.data, 4 * size_t(indices.count));
            std::memcpy(offsets.data(), moves.data, 12 * size_t(moves.count));
            At at(*this, "deltas");
            At atVertices(*this, "vertices");
            checkIndices(indices, 1, numVertices, things);
            // The vertices must rise strictly, which also rules out duplicates: 3, 8, 8 fails at
            // place 2.
            for (int d = 1; d < vertices.size(); ++d) {
                if (vertices[d] <= vertices[d - 1]) {
                    At atIndex(*this, d);
                    fail(QStringLiteral("vertex %1 comes after vertex %2: deltas are listed by ascending vertex, each once")
                             .arg(vertices[d])
                             .arg(vertices[d - 1]));
                }
            }
            morph->setDeltas(std::move(vertices), std::move(offsets));
            continue;
        }
        const QJsonArray deltas = arrayOf(m, "deltas");
        vertices.reserve(deltas.size());
        offsets.reserve(3 * deltas.size());
        for (int d = 0; d < deltas.size(); ++d) {
            At at(*this, "deltas", d);
            const QJsonArray entry = array(deltas.at(d), 4);
            const int vertex = indexAt(entry, 0, numVertices, things);
            // An entry is a vertex followed by three offsets. Comparing with the last vertex taken
            // is enough to keep the whole list ascending and free of duplicates.
            if (!vertices.isEmpty() && vertex <= vertices.last()) {
                At at(*this, 0);
                fail(QStringLiteral("vertex %1 comes after vertex %2: deltas are listed by ascending vertex, each once")
                         .arg(vertex)
                         .arg(vertices.last()));
            }
            vertices << vertex;
            offsets << realAt(entry, 1) << realAt(entry, 2) << realAt(entry, 3);
        }
        morph->setDeltas(std::move(vertices), std::move(offsets));
    }
}

// Fills one shape in an order that matters: surfaces, then the mesh, then whatever numbers the
// facets, edges or vertices of that mesh.
void HxSceneReader::readShape(const QJsonValue& v, HxObject* obj)
{
    const QJsonObject o = object(v, {"name", "label", "surfaces", "materialTypes", "simulationSettings",
                                     "selectionSets", "rigidityGroups"},
                                 {"mesh", "materialSelectionSets", "regions"});
    auto* shape = new HxFacetShape(textOf(o, "name"));
    obj->addShape(shape);
    readLabel(o, shape);

    // Surfaces before the mesh: setting the mesh adds a surface for every group the shape lacks.
    readSurfaces(o, shape);
    if (o.contains(QLatin1String("mesh"))) {
        // The mesh is optional, and several shapes may name the same one; m_meshes hands out a
        // plain pointer and keeps its own hold on it.
        const int m = indexOf(o, "mesh", int(m_meshes.size()), QStringLiteral("meshes in the file"));
        shape->setFacetMesh(m_meshes[size_t(m)].get());
        m_meshUsed[m] = true;
    }
    // Without a mesh all three are 0, so regions, sets and rigidity groups can then list no
    // indices.
    const auto [numVertices, numFacets, numEdges] = countsOf(shape->getFacetMesh());

    {
        At at(*this, "materialTypes");
        const QJsonObject types = map(o.value(QLatin1String("materialTypes")));
        for (auto it = types.begin(); it != types.end(); ++it) {
            At at(*this, it.key());
            shape->setMaterialType(it.key(), text(it.value()));
        }
    }
    if (o.contains(QLatin1String("materialSelectionSets"))) {
        At at(*this, "materialSelectionSets");
        const QJsonObject sets = map(o.value(QLatin1String("materialSelectionSets")));
        HxMaterialSelectionSets* target = shape->getMaterialSelectionSets(true);
        for (auto it = sets.begin(); it != sets.end(); ++it) {
            At at(*this, it.key());
            target->setSet(it.key(), strings(it.value()));
        }
    }
    const QJsonArray providers = arrayOf(o, "simulationSettings");
    for (int i = 0; i < providers.size(); ++i) {
        At at(*this, "simulationSettings", i);
        const QJsonObject p = object(providers.at(i), {"name", "provider"});
        const QString name = textOf(p, "name");
        // Looked up before a provider is made, so a repeated name neither replaces the first one
        // nor leaves a new object without an owner.
        if (shape->findSimulationSettingsProvider(name)) {
            At at(*this, "name");
            fail(QStringLiteral("\"%1\" is listed twice").arg(name));
        }
        shape->insertSimulationSettingsProvider(name, new HxSimulationSettingsProvider(textOf(p, "provider")), nullptr);
    }
    if (o.contains(QLatin1String("regions"))) {
        At at(*this, "regions");
        // The region is complete before release() gives it up to the shape; a failure while it is
        // read still frees it.
        shape->setGeometryRegion(readRegion(o.value(QLatin1String("regions")), numFacets).release());
    }
    // Rearranged to facets, edges, vertices, the order in which readSelectionSets() counts through
    // the kinds.
    readSelectionSets(o, shape, {numFacets, numEdges, numVertices});
    readRigidityGroups(o, shape, numVertices);
}

void HxSceneReader::readSurfaces(const QJsonObject& o, HxFacetShape* shape)
{
    const QJsonArray surfaces = arrayOf(o, "surfaces");
    for (int i = 0; i < surfaces.size(); ++i) {
        At at(*this, "surfaces", i);
        const QJsonObject surface = object(surfaces.at(i), {"name", "label"},
                                           hasBlockData() ? QVector<const char*>{"color", "libraryEntry"}
                                                          : QVector<const char*>{"color"});
        const QString name = textOf(surface, "name");
        // A result of 0 means the surface was made. The shape is new and has no mesh yet, so
        // surface i of the list is also material i, which the calls to getMaterial(i) below depend
        // on.
        if (shape->createMaterial(name) != 0) {
            At at(*this, "name");
            fail(QStringLiteral("surface names are unique and not empty"));
        }
        readLabel(surface, shape->getMaterial(i));
        if (surface.contains(QLatin1String("color"))) {
            At at(*this, "color");
            const QString name = text(surface.value(QLatin1String("color")));
            // The pattern is stricter than QColor, which would also take names such as "red" or
            // the short form "#fff". Here "#1A2b3C" passes and those two do not.
            static const QRegularExpression rgb(QStringLiteral("^#[0-9a-fA-F]{6}$"));
            if (!rgb.match(name).hasMatch())
                fail(QStringLiteral("a colour is written #rrggbb"));
            shape->getMaterial(i)->setColor(QColor(name));
        }
        // Listed as an entry only for files with blocks, so it cannot turn up in a JSON text file.
        if (surface.contains(QLatin1String("libraryEntry")))
            shape->getMaterial(i)->setLibraryEntry(textOf(surface, "libraryEntry"));
    }
}

// The kind is one number with three uses: it picks the key in the document, the limit in counts
// and the enum value, so all three must keep the same order.
void HxSceneReader::readSelectionSets(const QJsonObject& o, HxFacetShape* shape, const std::array<int, 3>& counts)
{
    At at(*this, "selectionSets");
    const QJsonObject sets = object(o.value(QLatin1String("selectionSets")), {"facets", "edges", "vertices"});
    for (int kind = 0; kind < 3; ++kind) {
        const QString things = QStringLiteral("%1 in the mesh").arg(QLatin1String(c_selectionKinds[kind]));
        const QJsonArray list = arrayOf(sets, c_selectionKinds[kind]);
        for (int i = 0; i < list.size(); ++i) {
            At at(*this, c_selectionKinds[kind], i);
            const QJsonObject set = object(list.at(i), {"name", "indices"});
            const QString name = textOf(set, "name");
            const auto k = HxFacetShape::SelectionKind(kind);
            // Names are compared within one kind only, so a facet set and an edge set may share a
            // name.
            if (name.isEmpty() || shape->findSelectionGroup(k, name)) {
                At at(*this, "name");
                fail(QStringLiteral("set names are unique and not empty"));
            }
            const QVector<int> members = indicesOf(set, "indices", counts[kind], things);
            // The lookup above found no such set, so this call with true is the one that makes it.
            shape->findSelectionGroup(k, name, true)->setIndices(members);
        }
    }
}

// The vertex lists belong to this shape and are checked at once. The facet lists name shapes of
// any node in the scene and are put aside.
void HxSceneReader::readRigidityGroups(const QJsonObject& o, HxFacetShape* shape, int numVertices)
{
    const QJsonArray groups = arrayOf(o, "rigidityGroups");
    for (int i = 0; i < groups.size(); ++i) {
        At at(*this, "rigidityGroups", i);
        const QJsonObject g = object(groups.at(i), {"name", "participantVertices", "referenceVertices", "shapeFacets"});
        auto group = std::make_unique<HxRigidityGroup>(textOf(g, "name"));
        const QString things = QStringLiteral("vertices in the mesh");
        group->setRigidVertexIndexes(indicesOf(g, "participantVertices", numVertices, things));
        group->setReferenceVertexIndexes(indicesOf(g, "referenceVertices", numVertices, things));
        // Keeps the address for the noted entries below, after the smart pointer has let go of the
        // group.
        HxRigidityGroup* kept = group.get();
        // The group is released only once the shape has accepted it. On a refused name the smart
        // pointer still owns it and frees it as the failure leaves this block.
        if (!shape->addRigidityGroup(group.get())) {
            At at(*this, "name");
            fail(QStringLiteral("rigidity group names are unique"));
        }
        group.release();
        const QJsonArray entries = arrayOf(g, "shapeFacets");
        for (int e = 0; e < entries.size(); ++e) {
            At at(*this, "shapeFacets", e);
            const QJsonObject entry = object(entries.at(e), {"node", "shape"}, {"participantFacets", "referenceFacets"});
            // Only the numbers of node and shape are checked for being in the int range; whether
            // they exist is asked in resolveReferences().
            ShapeFacets ref{path(), kept, integerOf(entry, "node", 1, INT_MAX), integerOf(entry, "shape", 0, INT_MAX), entry};
            m_shapeFacets.push_back(ref);
        }
    }
}

// Reads a region with all regions below it. Each is owned by its smart pointer until its parent
// takes it, so a failure at any depth frees what was read so far.
std::unique_ptr<HxGeometryRegion> HxSceneReader::readRegion(const QJsonValue& v, int numFacets)
{
    const QJsonObject o = object(v, {"name", "label", "facets", "children"});
    // A region's name follows its label; a name set apart from it is put back afterwards.
    auto region = std::make_unique<HxGeometryRegion>(textOf(o, "label"));
    const QString name = textOf(o, "name");
    if (name != region->getName())
        region->setName(name);
    // Regions at every depth number the facets of the same mesh; that a child's facets also lie in
    // its parent is not required.
    region->setRegionFacetIndices(indicesOf(o, "facets", numFacets, QStringLiteral("facets in the mesh")));
    const QJsonArray children = arrayOf(o, "children");
    for (int i = 0; i < children.size(); ++i) {
        At at(*this, "children", i);
        region->addChildRegion(readRegion(children.at(i), numFacets).release());
    }
    return region;
}

// value() gives null for an id that was never entered, and that becomes a failure, so callers may
// use the result without a test.
HxNode* HxSceneReader::nodeById(int id) const
{
    HxNode* node = m_nodes.value(id);
    if (!node)
        fail(QStringLiteral("there is no node with id %1").arg(id));
    return node;
}

// Sets the links noted while the tree was read. Each loop goes back to the path saved with its
// entry, so a failure names the place in the document where the link was written.
void HxSceneReader::resolveReferences()
{
    for (const NodeReference& ref : m_references) {
        Back back(*this, ref.path);
        HxNode* target = nodeById(ref.id);
        // The order of the casts decides the treatment: rigid follow nodes first, then figures,
        // and what remains is a bone, as readNode() notes references for these three only.
        if (auto* follower = qobject_cast<HxRigidFollowNode*>(ref.node)) {
            if (target == follower)
                fail(QStringLiteral("a rigid follow node does not follow itself"));
            follower->getFollowTargetControl()->setValue(target);
        } else if (auto* figure = qobject_cast<HxSkeleton*>(ref.node)) {
            auto* targetFigure = qobject_cast<HxSkeleton*>(target);
            if (!targetFigure)
                fail(QStringLiteral("node %1 is not a figure").arg(ref.id));
            if (targetFigure == figure)
                fail(QStringLiteral("a figure does not follow itself"));
            // Links are set one at a time in document order, so the one that would close a loop is
            // refused. If A already follows B, the link from B to A fails and names the id of A.
            if (!figure->setFollowTarget(targetFigure))
                fail(QStringLiteral("node %1 follows this figure, directly or through others: following it would make a loop").arg(ref.id));
        } else {
            auto* targetBone = qobject_cast<HxBone*>(target);
            if (!targetBone)
                fail(QStringLiteral("node %1 is not a bone").arg(ref.id));
            if (targetBone == ref.node)
                fail(QStringLiteral("a bone does not follow itself"));
            // The cast needs no test, since a reference of any node but a figure or a rigid follow
            // node was noted only after readNode() found it to be a bone.
            if (!static_cast<HxBone*>(ref.node)->setFollowBone(targetBone))
                fail(QStringLiteral("node %1 follows this bone, directly or through others: following it would make a loop").arg(ref.id));
        }
    }
    for (const PairReference& ref : m_pairs) {
        Back back(*this, ref.path);
        // An id of 0 stands for a pair written with a null node, and it is added without a target
        // rather than looked up.
        ref.map->addPair(ref.name, ref.id ? nodeById(ref.id) : nullptr, ref.active);
    }
    // The key is the group, the node id and the shape index together. One group may list a shape
    // once, while other groups may list that shape too.
    QSet<QPair<HxRigidityGroup*, QPair<int, int>>> seen;
    for (const ShapeFacets& ref : m_shapeFacets) {
        Back back(*this, ref.path);
        HxObject* obj = nullptr;
        {
            At at(*this, "node");
            // Called for its failure alone, so that an id that does not exist gets a different
            // message from a node that exists but has no object.
            nodeById(ref.nodeId);
            obj = m_objects.value(ref.nodeId);
            if (!obj)
                fail(QStringLiteral("node %1 has no object").arg(ref.nodeId));
        }
        // Negative numbers were refused when the entry was noted, so only the upper end is left to
        // check: with 2 shapes, 0 and 1 pass.
        if (ref.shapeIndex >= obj->getNumShapes()) {
            At at(*this, "shape");
            fail(QStringLiteral("index %1 is out of range: node %2 has %3 shapes").arg(ref.shapeIndex).arg(ref.nodeId).arg(obj->getNumShapes()));
        }
        if (seen.contains({ref.group, {ref.nodeId, ref.shapeIndex}}))
            fail(QStringLiteral("shape %1 of node %2 is listed twice").arg(ref.shapeIndex).arg(ref.nodeId));
        seen.insert({ref.group, {ref.nodeId, ref.shapeIndex}});
        const HxShape* shape = obj->getShape(ref.shapeIndex);
        // Place 1 of the counts is the number of facets. It comes from countsOf(), so it also
        // holds when the mesh was only checked and not built.
        const int numFacets = countsOf(shape->getGeometry())[1];
        const QString things = QStringLiteral("facets in that shape's mesh");
        // Either list may be missing, and the group then gets no call for it. Entries of a rigid
        // follow node have reference facets only.
        if (ref.entry.contains(QLatin1String("participantFacets"))) {
            const QVector<int> list = indicesOf(ref.entry, "participantFacets", numFacets, things);
            ref.group->setRigidFacetIndexes(shape, list.constData(), list.size());
        }
        if (ref.entry.contains(QLatin1String("referenceFacets"))) {
            const QVector<int> list = indicesOf(ref.entry, "referenceFacets", numFacets, things);
            ref.group->setReferenceFacetIndexes(shape, list.constData(), list.size());
        }
    }
    // Done after all links and facet lists are set, so the counts from the file are the last ones
    // written to the node.
    for (const FollowCounts& counts : m_followCounts) {
        counts.node->setVertexCount(counts.vertexCount);
        counts.node->setFacetCount(counts.facetCount);
    }
}
