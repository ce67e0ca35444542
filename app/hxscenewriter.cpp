/*
 * Turns a scene into a JSON description plus one growing byte buffer, m_blocks, that holds the
 * bulk arrays. write() first numbers the nodes, then describes them, and describes the meshes
 * last, because node references look up the ids and shape() gathers the meshes as it goes. Index
 * lists, flags, coordinates and weights pass through block(), which appends the bytes and returns
 * a small record of type, components, count and offset to stand in the JSON. Nothing here clears
 * the ids, shapes, meshes or bytes gathered, so one writer serves one scene. Content the format
 * cannot hold throws an HxJsonFailure and ends the write.
 */
#include "hxscenewriter.h"

#include "hxjsonfailure.h"
#include "hxjsonprinter.h"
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
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QJsonArray>
#include <QMap>
#include <QVector3D>

#include <algorithm>
#include <climits>
#include <vector>

using namespace HxSceneKeys;

namespace {

// The components are floats while a JSON number is a double, so each goes through shortestFloat
// rather than being widened as it stands.
QJsonArray jsonVector(const QVector3D& v)
{
    return {HxJsonPrinter::shortestFloat(v.x()), HxJsonPrinter::shortestFloat(v.y()),
            HxJsonPrinter::shortestFloat(v.z())};
}

// qobject_cast also accepts subclasses, so a node gets the name of the first kind in this chain
// that it matches. A node of some other kind is written as a plain node without a failure, unlike
// an unknown shape or modifier.
QString nodeType(const HxNode* node)
{
    if (qobject_cast<const HxBone*>(node))
        return QLatin1String(c_bone);
    if (qobject_cast<const HxSkeleton*>(node))
        return QLatin1String(c_figure);
    if (qobject_cast<const HxRigidFollowNode*>(node))
        return QLatin1String(c_rigidFollow);
    return QLatin1String(c_node);
}

} // namespace

// Blocks are copied as they lie in memory: little-endian.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the scene file's blocks are little-endian");

// Appends `count` elements of `components` values each and returns the record that locates them.
// The offset counts from the start of m_blocks, not from the start of a file. The values are
// copied before it returns, so callers may pass temporary or reused arrays.
QJsonObject HxSceneWriter::block(HxJsonChecker::BlockType type, int components, const void* values, int count)
{
    // Every block starts on a multiple of 8 bytes, the padding zero.
    m_blocks.append(QByteArray((8 - m_blocks.size() % 8) % 8, '\0'));
    // Taken after the padding, so it is the aligned start. With 13 bytes already held, the padding
    // is (8 - 5) % 8 = 3 and the offset 16; with 16 held, the outer % 8 turns a padding of 8 into
    // 0.
    const int offset = m_blocks.size();
    // Widened before multiplying: 200 million vertices of three 4-byte floats are 2.4 billion
    // bytes, which an int product could not hold.
    const qint64 bytes = qint64(count) * components * HxJsonChecker::blockTypeSize(type);
    // Tested before the append, so that the narrowing to int below cannot lose bits and the end of
    // every block stays within int range. The place is left empty because the limit concerns the
    // whole file and not one entry.
    if (offset + bytes > INT_MAX)
        throw HxJsonFailure{QString(), QStringLiteral("the scene is too large for one file (over 2 GiB of blocks)")};
    m_blocks.append(static_cast<const char*>(values), int(bytes));
    return QJsonObject{{QStringLiteral("type"), QLatin1String(HxJsonChecker::blockTypeName(type))},
                       {QStringLiteral("components"), components},
                       {QStringLiteral("count"), count},
                       {QStringLiteral("offset"), offset}};
}

// An empty list still gets a record, with count 0, so readers of the JSON find the key whether or
// not there are indices.
QJsonObject HxSceneWriter::indices(const QVector<int>& list)
{
    return block(HxJsonChecker::BlockType::Int32, 1, list.constData(), list.size());
}

// Shared by fitted figures and conditional grafts, so a change to these keys alters both entries.
// Each index list is accompanied by the facet and vertex counts recorded with it.
QJsonObject HxSceneWriter::fitting(const HxFittingData& data)
{
    return QJsonObject{{QStringLiteral("targetFacets"), data.getFollowTargetFaceCount()},
                       {QStringLiteral("targetVertices"), data.getFollowTargetVertexCount()},
                       {QStringLiteral("hiddenFacets"), indices(data.getFollowTargetHiddenFaces())},
                       {QStringLiteral("weldTargetFacets"), data.getWeldPointsFaceCount()},
                       {QStringLiteral("weldTargetVertices"), data.getWeldPointsVertexCount()},
                       {QStringLiteral("weldPoints"), indices(data.getWeldPoints())}};
}

QJsonObject HxSceneWriter::write(const HxScene& scene)
{
    // All roots are numbered before one is described, since a node may follow one that comes
    // later: if the first root follows the second, the second's id must already exist when the
    // first is written.
    for (int i = 0; i < scene.getNumNodes(); ++i)
        number(scene.getNode(i));
    QJsonArray nodes;
    for (int i = 0; i < scene.getNumNodes(); ++i)
        nodes.append(node(scene.getNode(i)));
    // Must come after the nodes: m_meshes is empty until shape() has met the meshes. The array
    // keeps the order of m_meshes, so a position here is the number the shapes wrote under "mesh".
    QJsonArray meshes;
    for (const HxFacetMesh* m : qAsConst(m_meshes))
        meshes.append(mesh(m));

    QJsonObject document;
    document.insert(QStringLiteral("format"), QLatin1String(HxSceneFile::c_formatName));
    document.insert(QStringLiteral("version"), HxSceneFile::c_version);
    document.insert(QStringLiteral("meshes"), meshes);
    document.insert(QStringLiteral("nodes"), nodes);
    // A primary selection that was not numbered has no id to write, so the key is left out.
    if (HxNode* primary = scene.getPrimarySelection(); primary && m_ids.contains(primary))
        document.insert(QStringLiteral("primarySelection"), m_ids.value(primary));
    return document;
}

// Ids in depth-first order, and where each shape sits, before anything
// refers to them.
void HxSceneWriter::number(HxNode* n)
{
    // Ids start at 1, which leaves 0 free to mean no node. A root whose first child has a child of
    // its own, followed by a second child, gives root 1, first child 2, grandchild 3, second child
    // 4.
    const int id = m_ids.size() + 1;
    m_ids.insert(n, id);
    // The qualified call bypasses the override by which a bone answers with its figure's object.
    // Through the override, the figure's shapes would be entered again for each bone, and every
    // insert would replace the node id stored before it.
    if (const HxObject* object = n->HxNode::getObject()) {
        for (int s = 0; s < object->getNumShapes(); ++s) {
            const HxShape* shape = object->getShape(s);
            // Keyed by element id because rigidity groups name their shapes that way;
            // shapeFacets() uses this table to turn such an id into a node id and shape index.
            m_shapes.insert(shape->getElementID(), {shape, {id, s}});
        }
    }
    for (int i = 0; i < n->getNumNodeChildren(); ++i)
        number(n->getNodeChild(i));
}

// Gives JSON null both for no node and for a node that was not numbered, such as one outside the
// scene. Callers either drop the key on null or, in the selection map, write the null itself.
QJsonValue HxSceneWriter::nodeRef(const HxNode* n) const
{
    return n && m_ids.contains(n) ? QJsonValue(m_ids.value(n)) : QJsonValue();
}

// Describes a node and, by recursion, everything below it. Requires number() to have run over the
// whole scene, since its own id and those it refers to are only looked up here.
QJsonObject HxSceneWriter::node(HxNode* n)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), m_ids.value(n));
    o.insert(QStringLiteral("type"), nodeType(n));
    o.insert(QStringLiteral("name"), n->getName());
    o.insert(QStringLiteral("label"), n->getLabel());
    o.insert(QStringLiteral("position"), jsonVector(n->getWSPos()));
    o.insert(QStringLiteral("selected"), n->isSelected());
    // Only the exception is written: a node without this key is visible.
    if (!n->isVisible())
        o.insert(QStringLiteral("visible"), false);
    if (auto* bone = qobject_cast<HxBone*>(n)) {
        if (const QJsonValue target = nodeRef(bone->getFollowBone()); !target.isNull())
            o.insert(QStringLiteral("followBone"), target);
    } else if (auto* figure = qobject_cast<HxSkeleton*>(n)) {
        if (const QJsonValue target = nodeRef(figure->getFollowTarget()); !target.isNull())
            o.insert(QStringLiteral("followTarget"), target);
        // The fitting is left out when empty, so its absence and an empty fitting are the same
        // thing in the document.
        if (auto* fitted = qobject_cast<HxFigure*>(n); fitted && !fitted->getFittingData().isEmpty())
            o.insert(QStringLiteral("fitting"), fitting(fitted->getFittingData()));
    } else if (auto* follower = qobject_cast<HxRigidFollowNode*>(n)) {
        if (const QJsonValue target = nodeRef(follower->getFollowTarget()); !target.isNull())
            o.insert(QStringLiteral("followTarget"), target);
        // These counts are written beside the reference facets and not derived from them: the
        // reader sets them last, because putting the facets in place records a facet count of its
        // own.
        o.insert(QStringLiteral("vertexCount"), follower->getVertexCount());
        o.insert(QStringLiteral("facetCount"), follower->getFacetCount());
        o.insert(QStringLiteral("reference"), shapeFacets(follower->getGroup(), false));
    }
    // The node's own object: a bone answers its figure's through getObject().
    if (HxObject* obj = n->HxNode::getObject())
        o.insert(QStringLiteral("object"), object(obj, n));
    // Bones carry no "selectionMap" key at all, while other nodes get one even if it is an empty
    // array. A pair whose node is missing is kept with a null node, so its name and active state
    // survive.
    if (!qobject_cast<HxBone*>(n)) {
        QJsonArray pairs;
        if (const HxSelectionMap* map = n->getSelectionMap()) {
            for (int i = 0; i < map->getNumPairs(); ++i) {
                QJsonObject pair;
                pair.insert(QStringLiteral("faceGroup"), map->getPairName(i));
                pair.insert(QStringLiteral("node"), nodeRef(map->getPairNode(i)));
                pair.insert(QStringLiteral("active"), map->isPairActive(i));
                pairs.append(pair);
            }
        }
        o.insert(QStringLiteral("selectionMap"), pairs);
    }
    QJsonArray children;
    for (int i = 0; i < n->getNumNodeChildren(); ++i)
        children.append(node(n->getNodeChild(i)));
    o.insert(QStringLiteral("children"), children);
    return o;
}

// The node is passed along only to name the place in a failure message.
QJsonObject HxSceneWriter::object(const HxObject* obj, const HxNode* n)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), obj->getName());
    o.insert(QStringLiteral("subdivisionLevel"), obj->getSubDivisionLevel());
    QJsonArray shapes;
    // Stays -1 when no shape is the current one, and the key is then left out.
    int current = -1;
    for (int s = 0; s < obj->getNumShapes(); ++s) {
        HxShape* sh = obj->getShape(s);
        if (sh == obj->getCurrentShape())
            current = s;
        // Skipping an unsupported shape would shift the indices after it, while number() counted
        // every shape; "currentShape" and the facet lists of rigidity groups would then point at
        // the wrong entries. So the write stops instead.
        auto* facetShape = qobject_cast<HxFacetShape*>(sh);
        if (!facetShape)
            throw HxJsonFailure{QStringLiteral("node \"%1\"").arg(n->getName()),
                          QStringLiteral("shape \"%1\" is not a facet shape").arg(sh->getName())};
        shapes.append(shape(facetShape));
    }
    o.insert(QStringLiteral("shapes"), shapes);
    if (current >= 0)
        o.insert(QStringLiteral("currentShape"), current);
    QJsonArray modifiers;
    for (HxModifierIterator it = obj->modifierIterator(); it.hasNext();)
        modifiers.append(modifier(it.next(), n));
    o.insert(QStringLiteral("modifiers"), modifiers);
    return o;
}

// The kinds are tried in turn, and one that matches none of them throws instead of being dropped
// silently from the saved object.
QJsonObject HxSceneWriter::modifier(const HxModifier* m, const HxNode* n)
{
    if (qobject_cast<const HxSkinBinding*>(m)) {
        return QJsonObject{{QStringLiteral("type"), QLatin1String(c_skinBinding)},
                           {QStringLiteral("name"), m->getName()},
                           {QStringLiteral("label"), m->getLabel()}};
    }
    if (const auto* graft = qobject_cast<const HxConditionalGraftModifier*>(m)) {
        const HxProperty* enable = graft->getEnableControl();
        return QJsonObject{
            {QStringLiteral("type"), QLatin1String(c_conditionalGraft)},
            {QStringLiteral("name"), graft->getName()},
            {QStringLiteral("label"), graft->getLabel()},
            {QStringLiteral("enable"), QJsonObject{{QStringLiteral("name"), enable->getName()},
                                                   {QStringLiteral("label"), enable->getLabel()},
                                                   {QStringLiteral("value"), enable->getValue()}}},
            {QStringLiteral("fitting"), fitting(graft->getFittingData())},
            {QStringLiteral("selfCull"), QJsonObject{{QStringLiteral("targetFacets"), graft->getSelfCullTargetFacetCount()},
                                                     {QStringLiteral("facets"), indices(graft->getSelfCullFaces())}}}};
    }
    const auto* morph = qobject_cast<const HxMorph*>(m);
    if (!morph)
        throw HxJsonFailure{QStringLiteral("node \"%1\"").arg(n->getName()),
                            QStringLiteral("modifier \"%1\" is of a kind the format lacks").arg(m->getName())};
    // Two parallel blocks of one count: entry i of "offsets" belongs to the vertex at entry i of
    // "vertices". Two deltas take 8 bytes of indices and 24 bytes of offsets.
    const QJsonObject deltas{
        {QStringLiteral("vertices"), block(HxJsonChecker::BlockType::Int32, 1, morph->getDeltaVerticesPtr(), morph->getNumDeltas())},
        {QStringLiteral("offsets"), block(HxJsonChecker::BlockType::Float32, 3, morph->getDeltaOffsetsPtr(), morph->getNumDeltas())}};
    const HxProperty* value = morph->getValueControl();
    return QJsonObject{{QStringLiteral("type"), QLatin1String(c_morph)},
                       {QStringLiteral("name"), morph->getName()},
                       {QStringLiteral("label"), morph->getLabel()},
                       {QStringLiteral("value"), value->getValue()},
                       {QStringLiteral("favorite"), value->isFavorite()},
                       {QStringLiteral("deltas"), deltas}};
}

// Describes everything the shape holds itself, but only a number for its mesh, whose data write()
// adds later from m_meshes.
QJsonObject HxSceneWriter::shape(HxFacetShape* sh)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), sh->getName());
    o.insert(QStringLiteral("label"), sh->getLabel());
    if (const HxFacetMesh* m = sh->getFacetMesh()) {
        // Meshes are told apart by pointer, so shapes sharing one mesh write the same number and
        // its data is stored once. The size is read before the append, which makes it the index
        // the mesh is about to take: 0 for the first, 1 for the next new one.
        if (!m_meshIndex.contains(m)) {
            m_meshIndex.insert(m, m_meshes.size());
            m_meshes.append(m);
        }
        o.insert(QStringLiteral("mesh"), m_meshIndex.value(m));
    }

    QJsonArray surfaces;
    for (int i = 0; i < sh->getNumMaterials(); ++i) {
        const HxMaterial* material = sh->getMaterial(i);
        QJsonObject surface{{QStringLiteral("name"), material->getName()},
                            {QStringLiteral("label"), material->getLabel()}};
        // An invalid QColor would be named "#000000" and could not be told from black, so it is
        // left out.
        if (material->getColor().isValid())
            surface.insert(QStringLiteral("color"), material->getColor().name());
        if (!material->getLibraryEntry().isEmpty())
            surface.insert(QStringLiteral("libraryEntry"), material->getLibraryEntry());
        surfaces.append(surface);
    }
    o.insert(QStringLiteral("surfaces"), surfaces);

    QJsonObject types;
    const QHash<QString, QString>& materialTypes = sh->getMaterialTypes();
    for (auto it = materialTypes.begin(); it != materialTypes.end(); ++it)
        types.insert(it.key(), it.value());
    o.insert(QStringLiteral("materialTypes"), types);

    // A null result leaves the key out, whereas a collection without sets gives an empty object.
    if (const HxMaterialSelectionSets* sets = sh->getMaterialSelectionSets(false)) {
        QJsonObject s;
        for (const QString& name : sets->getSetNames())
            s.insert(name, QJsonArray::fromStringList(sets->getSet(name)));
        o.insert(QStringLiteral("materialSelectionSets"), s);
    }

    QJsonArray providers;
    for (const QString& name : sh->getSimulationSettingsProviderNames()) {
        providers.append(QJsonObject{{QStringLiteral("name"), name},
                                     {QStringLiteral("provider"), sh->findSimulationSettingsProvider(name)->getName()}});
    }
    o.insert(QStringLiteral("simulationSettings"), providers);

    if (const HxGeometryRegion* root = sh->getGeometryRegion())
        o.insert(QStringLiteral("regions"), region(root));

    QJsonObject sets;
    // `kind` indexes both the SelectionKind enum and c_selectionKinds, so the two must keep the
    // same order. Each kind gets a list, empty or not.
    for (int kind = 0; kind < 3; ++kind) {
        QJsonArray list;
        for (const HxSelectionGroupPtr& g : sh->getSelectionGroups(HxFacetShape::SelectionKind(kind))) {
            list.append(QJsonObject{{QStringLiteral("name"), g->getName()},
                                    {QStringLiteral("indices"), indices(g->getIndices())}});
        }
        sets.insert(QLatin1String(c_selectionKinds[kind]), list);
    }
    o.insert(QStringLiteral("selectionSets"), sets);

    QJsonArray rigidity;
    for (const HxRigidityGroup* g : sh->getRigidityGroups())
        rigidity.append(rigidityGroup(g));
    o.insert(QStringLiteral("rigidityGroups"), rigidity);
    return o;
}

QJsonObject HxSceneWriter::rigidityGroup(const HxRigidityGroup* g)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), g->getName());
    o.insert(QStringLiteral("participantVertices"), indices(g->getRigidVertexIndexes()));
    o.insert(QStringLiteral("referenceVertices"), indices(g->getReferenceVertexIndexes()));
    o.insert(QStringLiteral("shapeFacets"), shapeFacets(g, true));
    return o;
}

// Merges a group's participant and reference lists into one entry per shape. With participants on
// shapes (2, 0) and (5, 1) and references on (2, 0), two entries result: the first with both
// lists, the second with participants only. Rigid follow nodes pass false and get reference facets
// alone.
QJsonArray HxSceneWriter::shapeFacets(const HxRigidityGroup* g, bool participants)
{
    // Lists kept for shapes outside the scene (since deleted) cannot be referred to and are left out.
    const QList<quint64> rigidIds = participants ? g->getRigidFacetShapeIDs() : QList<quint64>();
    const QList<quint64> referenceIds = g->getReferenceFacetShapeIDs();
    QMap<QPair<int, int>, const HxShape*> shapes; // by node id, shape index: a fixed order
    // A shape named in both lists maps to the same key, so the second insert replaces the first
    // with the same shape and no entry is doubled.
    for (quint64 id : rigidIds + referenceIds) {
        if (m_shapes.contains(id))
            shapes.insert(m_shapes.value(id).second, m_shapes.value(id).first);
    }
    QJsonArray entries;
    for (auto it = shapes.begin(); it != shapes.end(); ++it) {
        const quint64 id = it.value()->getElementID();
        QJsonObject e;
        e.insert(QStringLiteral("node"), it.key().first);
        e.insert(QStringLiteral("shape"), it.key().second);
        // The key appears only if the group keeps such a list for this shape, so a list that
        // exists but is empty remains distinct from none.
        if (rigidIds.contains(id))
            e.insert(QStringLiteral("participantFacets"), indices(g->getRigidFacetIndexes(it.value())));
        if (referenceIds.contains(id))
            e.insert(QStringLiteral("referenceFacets"), indices(g->getReferenceFacetIndexes(it.value())));
        entries.append(e);
    }
    return entries;
}

// Walks the region tree depth first. The children are built before the region's own facets, so
// their blocks lie earlier in the buffer; the recorded offsets make that order irrelevant to a
// reader.
QJsonObject HxSceneWriter::region(const HxGeometryRegion* r)
{
    QJsonArray children;
    for (int i = 0; i < r->getNumChildRegions(); ++i)
        children.append(region(r->getChildRegion(i)));
    return QJsonObject{{QStringLiteral("name"), r->getName()},
                       {QStringLiteral("label"), r->getLabel()},
                       {QStringLiteral("facets"), indices(r->getRegionFacetList())},
                       {QStringLiteral("children"), children}};
}

// Flags are written densely, one byte per element in mesh order, while weights are written
// sparsely, as pairs of position and value for those that are not zero.
QJsonObject HxSceneWriter::mesh(const HxFacetMesh* m)
{
    using Type = HxJsonChecker::BlockType;
    const int numVertices = m->getNumVertices();
    const int numFacets = m->getNumFacets();
    const int numEdges = m->getNumEdges();
    QJsonObject o;
    o.insert(QStringLiteral("name"), m->getName());
    o.insert(QStringLiteral("vertices"), block(Type::Float32, 3, m->getVerticesPtr(), numVertices));
    o.insert(QStringLiteral("vertexFlags"), block(Type::UInt8, 1, m->getVertexFlagsPtr(), numVertices));
    QVector<int> weighted;
    QVector<float> weights;
    // Weights of 0, 0.5, 0 and 1 on four vertices give "vertices" 1, 3 and "weights" 0.5, 1. A
    // vertex not listed has weight 0.
    for (int v = 0; v < numVertices; ++v) {
        if (const float w = m->getVertexWeight(v); w != 0.0f) {
            weighted << v;
            weights << w;
        }
    }
    o.insert(QStringLiteral("vertexWeights"),
             QJsonObject{{QStringLiteral("vertices"), indices(weighted)},
                         {QStringLiteral("weights"), block(Type::Float32, 1, weights.constData(), weights.size())}});

    // The names keep the mesh's group order, because the facet records below refer to groups by
    // index.
    QStringList faceGroups, materialGroups;
    for (int g = 0; g < m->getNumFaceGroups(); ++g)
        faceGroups << m->getFaceGroup(g)->getName();
    for (int g = 0; g < m->getNumMaterialGroups(); ++g)
        materialGroups << m->getMaterialGroup(g)->getName();
    o.insert(QStringLiteral("faceGroups"), QJsonArray::fromStringList(faceGroups));
    o.insert(QStringLiteral("materialGroups"), QJsonArray::fromStringList(materialGroups));

    // Facet records: four corners (the last -1 for a triangle), face group, material group.
    std::vector<qint32> records(size_t(numFacets) * 6);
    const HxFacet* facets = m->getFacetsPtr();
    for (int f = 0; f < numFacets; ++f) {
        // Six values per facet: a triangle on vertices 7, 8, 9 in face group 0 and material group
        // 2 becomes 7, 8, 9, -1, 0, 2.
        qint32* r = &records[size_t(f) * 6];
        std::copy(facets[f].m_vertIndices, facets[f].m_vertIndices + 4, r);
        // Overwrites whatever the copy brought in as fourth corner, so that -1 alone marks a
        // triangle in the document.
        if (facets[f].isTriangle())
            r[3] = -1;
        r[4] = facets[f].m_faceGroupIndex;
        r[5] = facets[f].m_materialIndex;
    }
    o.insert(QStringLiteral("facets"), block(Type::Int32, 6, records.data(), numFacets));
    o.insert(QStringLiteral("facetFlags"), block(Type::UInt8, 1, m->getFacetFlagsPtr(), numFacets));
    o.insert(QStringLiteral("edgeFlags"), block(Type::UInt8, 1, m->getEdgeFlagsPtr(), numEdges));

    QVector<int> ends;
    // The vertex weights have already been copied into m_blocks, so the vector can be reused.
    weights.clear();
    const HxEdge* edges = m->getEdgesPtr();
    for (int e = 0; e < numEdges; ++e) {
        // An edge weight is looked up, and written, by the edge's two end vertices and not by its
        // edge number.
        if (const float w = m->getEdgeWeight(edges[e].m_vertIndices[0], edges[e].m_vertIndices[1]); w != 0.0f) {
            ends << edges[e].m_vertIndices[0] << edges[e].m_vertIndices[1];
            weights << w;
        }
    }
    // `ends` holds two values per weighted edge, so the element count is that of `weights`: three
    // weighted edges give six ends, written as 3 elements of 2 components.
    o.insert(QStringLiteral("edgeWeights"),
             QJsonObject{{QStringLiteral("edges"), block(Type::Int32, 2, ends.constData(), weights.size())},
                         {QStringLiteral("weights"), block(Type::Float32, 1, weights.constData(), weights.size())}});

    // Corner attributes only where the mesh has them, each kind with its values.
    if (const HxCornerAttributes* c = m->getCornerAttributes()) {
        // The index array decides whether the kind is present. It must hold four entries per
        // facet, triangles included, because the block copies 4 * numFacets values from it without
        // looking at its size.
        if (!c->texCoordIndices.isEmpty()) {
            o.insert(QStringLiteral("texCoords"), block(Type::Float32, 2, c->texCoords.constData(), c->getNumTexCoords()));
            o.insert(QStringLiteral("cornerTexCoords"), block(Type::Int32, 4, c->texCoordIndices.constData(), numFacets));
        }
        if (!c->normalIndices.isEmpty()) {
            o.insert(QStringLiteral("normals"), block(Type::Float32, 3, c->normals.constData(), c->getNumNormals()));
            o.insert(QStringLiteral("cornerNormals"), block(Type::Int32, 4, c->normalIndices.constData(), numFacets));
        }
        // One value per facet rather than per corner, so this array must be numFacets long.
        if (!c->smoothingGroups.isEmpty())
            o.insert(QStringLiteral("smoothingGroups"), block(Type::Int32, 1, c->smoothingGroups.constData(), numFacets));
    }
    return o;
}
