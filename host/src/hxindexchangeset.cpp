/*
 * Carries old-to-new index tables for the vertices, facets and edges of a mesh and applies them
 * when an edited mesh replaces the old one. addChangeMap() folds successive steps into one table
 * per type; a missing table means that the numbering of that type did not change.
 * setMeshAndRemap() checks the tables against both meshes, renumbers what refers to the old mesh,
 * and installs the new mesh last.
 */
#include <hx/hxindexchangeset.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmodifier.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QSet>

HxIndexChangeMap::HxIndexChangeMap(int type, QVector<int> oldToNew, int newCount)
    : m_type(type), m_map(std::move(oldToNew)), m_newCount(newCount)
{
}

bool HxIndexChangeMap::isIdentity() const
{
    // Equal sizes are part of the test: the table 0, 1 with a new count of 3 moves nothing, but an
    // element was added, so it is not an identity.
    if (m_map.size() != m_newCount)
        return false;
    for (int i = 0; i < m_map.size(); ++i) {
        if (m_map[i] != i)
            return false;
    }
    return true;
}

// Removed elements drop out and the rest keep their order. With the table 0, removed, 1 the list
// 0, 1, 2 becomes 0, 1. Two old indices that map to the same new one both stay in the result.
QVector<int> HxIndexChangeMap::remapList(const int* indices, int count) const
{
    QVector<int> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int n = getNewIndex(indices[i]);
        if (n != c_removed)
            out.append(n);
    }
    return out;
}

QVector<int> HxIndexChangeMap::remapList(const QVector<int>& indices) const
{
    return remapList(indices.constData(), indices.size());
}

HxIndexChangeSet::HxIndexChangeSet() = default;
HxIndexChangeSet::~HxIndexChangeSet() = default;

const HxIndexChangeMap* HxIndexChangeSet::getChangeMap(int type) const
{
    return type >= 0 && type < 3 ? m_maps[type].get() : nullptr;
}

// Adds a step that follows those already recorded. A wrong type, a negative count, an entry
// outside 0 to newCount - 1 that is not c_removed, or a step that does not fit the previous one
// gives false and leaves the set unchanged.
bool HxIndexChangeSet::addChangeMap(int type, QVector<int> oldToNew, int newCount)
{
    if (type < 0 || type >= 3 || newCount < 0)
        return false;
    for (int n : qAsConst(oldToNew)) {
        if (n != HxIndexChangeMap::c_removed && (n < 0 || n >= newCount))
            return false;
    }
    if (const HxIndexChangeMap* before = m_maps[type].get()) {
        if (before->getNewCount() != oldToNew.size())
            return false;
        // The old table leads to the middle numbering and the new one leads on from there. First
        // 0, removed, 1 and then 1, 0 gives 1, removed, 0: old element 2 becomes 1 and then 0.
        // What was removed once stays removed.
        QVector<int> composed(before->getMapSize());
        for (int i = 0; i < composed.size(); ++i) {
            const int mid = before->getNewIndex(i);
            composed[i] = mid == HxIndexChangeMap::c_removed ? mid : oldToNew[mid];
        }
        oldToNew = std::move(composed);
    }
    auto map = std::make_unique<HxIndexChangeMap>(type, std::move(oldToNew), newCount);
    // Steps that cancel each other out leave no table, which keeps isEmpty() true for a set
    // without effect and spares the remapping.
    if (map->isIdentity())
        m_maps[type].reset();
    else
        m_maps[type] = std::move(map);
    return true;
}

bool HxIndexChangeSet::isEmpty() const
{
    return !m_maps[0] && !m_maps[1] && !m_maps[2];
}

void HxIndexChangeSet::clear()
{
    for (auto& map : m_maps)
        map.reset();
}

bool HxIndexChangeSet::fits(const HxFacetMesh& before, const HxFacetMesh& after) const
{
    // Rows follow the map types used to index m_maps: vertices, facets, edges. Each row holds the
    // count before and after.
    const int counts[3][2] = {{before.getNumVertices(), after.getNumVertices()},
                              {before.getNumFacets(), after.getNumFacets()},
                              {before.getNumEdges(), after.getNumEdges()}};
    for (int type = 0; type < 3; ++type) {
        const HxIndexChangeMap* map = m_maps[type].get();
        // A table must cover every old element and lead to the new count; without a table both
        // counts have to agree.
        if (map ? map->getMapSize() != counts[type][0] || map->getNewCount() != counts[type][1]
                : counts[type][0] != counts[type][1])
            return false;
    }
    return true;
}

namespace {
void remapRegions(HxGeometryRegion* region, const HxIndexChangeMap& facets)
{
    region->setRegionFacetIndices(facets.remapList(region->getRegionFacetList()));
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        remapRegions(it.next(), facets);
}

// Walks the node's whole subtree. The set keeps a shape once even if several objects list it, so
// its groups are not renumbered twice.
void collectShapes(const HxNode* node, QSet<HxShape*>& shapes)
{
    if (const HxObject* object = node->getObject()) {
        for (int i = 0; i < object->getNumShapes(); ++i)
            shapes.insert(object->getShape(i));
    }
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collectShapes(node->getNodeChild(i), shapes);
}

// Every rigidity group that may hold facet lists of the shape: its own and
// those of every shape in the scene (a prop's group refers to the figure it follows).
QList<HxRigidityGroup*> rigidityGroupsAround(HxShape* shape)
{
    QSet<HxShape*> shapes{shape};
    if (const HxScene* scene = hxScene) {
        for (int i = 0; i < scene->getNumNodes(); ++i)
            collectShapes(scene->getNode(i), shapes);
    }
    QList<HxRigidityGroup*> groups;
    for (HxShape* s : qAsConst(shapes))
        groups += s->getRigidityGroups();
    return groups;
}

void remapRigidityGroups(HxShape* shape, const HxIndexChangeMap* vertices, const HxIndexChangeMap* facets)
{
    // Vertex lists carry no shape id, so only the shape's own groups are renumbered. Facet lists
    // are stored per shape id and can therefore sit in groups of other shapes.
    if (vertices) {
        for (HxRigidityGroup* group : shape->getRigidityGroups()) {
            group->setRigidVertexIndexes(vertices->remapList(group->getRigidVertexIndexes()));
            group->setReferenceVertexIndexes(vertices->remapList(group->getReferenceVertexIndexes()));
        }
    }
    if (!facets)
        return;
    const quint64 id = shape->getElementID();
    for (HxRigidityGroup* group : rigidityGroupsAround(shape)) {
        // Only lists written for this shape change; one never written stays absent.
        if (group->getRigidFacetShapeIDs().contains(id)) {
            const QVector<int> list = facets->remapList(group->getRigidFacetIndexes(shape));
            group->setRigidFacetIndexes(shape, list.constData(), list.size());
        }
        if (group->getReferenceFacetShapeIDs().contains(id)) {
            const QVector<int> list = facets->remapList(group->getReferenceFacetIndexes(shape));
            group->setReferenceFacetIndexes(shape, list.constData(), list.size());
        }
    }
}
} // namespace

// Returns 0 on success and 1 if it refuses, in which case nothing has been renumbered. The object
// may be left null if the node leads to it; without an object the morphs are skipped. The tables
// must be applied once per mesh change, since a second pass would renumber indices that are
// already new.
int HxIndexChangeSet::setMeshAndRemap(HxNode* node, HxObject* object, HxFacetShape* shape, HxFacetMesh* newMesh) const
{
    if (!object && node)
        object = node->getObject();
    // Held so that neither mesh can go while listeners run.
    const HxSharedPtr<HxFacetMesh> installed(newMesh);
    const HxSharedPtr<HxFacetMesh> old(shape ? shape->getFacetMesh() : nullptr);
    // The null tests come before fits(), which reads both meshes. Installing the mesh that is
    // already there is refused as well.
    if (!shape || !newMesh || !old || old == installed || !fits(*old, *newMesh))
        return 1;

    const HxIndexChangeMap* vertices = m_maps[HxIndexChangeMap::VertexMap].get();
    const HxIndexChangeMap* facets = m_maps[HxIndexChangeMap::FacetMap].get();
    // Selection kinds run facets, edges, vertices, unlike the map types, so the tables are put in
    // the order in which the loop indexes them.
    const HxIndexChangeMap* maps[3] = {facets, m_maps[HxIndexChangeMap::EdgeMap].get(), vertices};
    for (int kind = HxFacetShape::FacetSelection; kind <= HxFacetShape::VertexSelection; ++kind) {
        if (!maps[kind])
            continue;
        for (const HxSelectionGroupPtr& set : shape->getSelectionGroups(HxFacetShape::SelectionKind(kind)))
            set->setIndices(maps[kind]->remapList(set->getIndices()));
    }
    if (facets && shape->getGeometryRegion())
        remapRegions(shape->getGeometryRegion(), *facets);
    remapRigidityGroups(shape, vertices, facets);
    // Morph deltas count the vertices of the object's current shape.
    if (vertices && object && object->getCurrentShape() == shape) {
        for (HxModifierIterator it = object->modifierIterator(); it.hasNext();) {
            if (auto* morph = qobject_cast<HxMorph*>(it.next()))
                morph->remapVertices(vertices->getOldToNew());
        }
    }

    // The tools renumber what they keep before the new mesh tells them the topology changed.
    emit shape->topologyRemapped(*this);
    shape->setFacetMesh(newMesh);
    if (object && object->getCurrentShape() == shape)
        object->getCurrentGeometry();
    return 0;
}
