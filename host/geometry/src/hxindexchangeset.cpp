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
#include <hx/hxshapedata.h>

#include <QSet>

HxIndexChangeMap::HxIndexChangeMap(int type, QVector<int> oldToNew, int newCount)
    : m_type(type), m_map(std::move(oldToNew)), m_newCount(newCount)
{
}

bool HxIndexChangeMap::isIdentity() const
{
    if (m_map.size() != m_newCount)
        return false;
    for (int i = 0; i < m_map.size(); ++i) {
        if (m_map[i] != i)
            return false;
    }
    return true;
}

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
        QVector<int> composed(before->getMapSize());
        for (int i = 0; i < composed.size(); ++i) {
            const int mid = before->getNewIndex(i);
            composed[i] = mid == HxIndexChangeMap::c_removed ? mid : oldToNew[mid];
        }
        oldToNew = std::move(composed);
    }
    auto map = std::make_unique<HxIndexChangeMap>(type, std::move(oldToNew), newCount);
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
    const int counts[3][2] = {{before.getNumVertices(), after.getNumVertices()},
                              {before.getNumFacets(), after.getNumFacets()},
                              {before.getNumEdges(), after.getNumEdges()}};
    for (int type = 0; type < 3; ++type) {
        const HxIndexChangeMap* map = m_maps[type].get();
        if (map ? map->getMapSize() != counts[type][0] || map->getNewCount() != counts[type][1]
                : counts[type][0] != counts[type][1])
            return false;
    }
    return true;
}

int HxIndexChangeSet::setMeshAndRemap(HxNode* node, HxObject* object, HxFacetShape* shape, HxFacetMesh* newMesh) const
{
    if (!object && node)
        object = node->getObject();
    // Held so that neither mesh can go while listeners run.
    const HxSharedPtr<HxFacetMesh> installed(newMesh);
    const HxSharedPtr<HxFacetMesh> old(shape ? shape->getFacetMesh() : nullptr);
    if (!shape || !newMesh || !old || old == installed || !fits(*old, *newMesh))
        return 1;

    // Every record of every owner that may number this shape's mesh, while
    // the old mesh is still in place: the scene's, and the shape's own
    // object and node when they are not (yet) in a scene.
#ifdef HX_ASSERTIONS
    // Records of this shape that fit before the edit fit after it.
    auto misfitsOf = [shape] {
        QSet<QString> out;
        for (const HxRecordRef& ref : HxShapeData::misfits(hxScene)) {
            if (ref.shape == shape)
                out.insert(QLatin1String(ref.kind->key()) + QLatin1Char(' ') + ref.record);
        }
        return out;
    };
    const QSet<QString> misfitBefore = misfitsOf();
#endif
    QSet<const QObject*> seen;
    HxShapeData::forEachOwner(hxScene, [&](const HxShapeDataKind& kind, QObject* owner) {
        kind.remap(owner, *shape, *this, *newMesh);
        seen.insert(owner);
    });
    const std::pair<QObject*, HxShapeDataKind::Owner> own[] = {
        {shape, HxShapeDataKind::ShapeOwner}, {object, HxShapeDataKind::ObjectOwner}, {node, HxShapeDataKind::NodeOwner}};
    for (const auto& [owner, type] : own) {
        if (!owner || seen.contains(owner))
            continue;
        for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
            if (kind->owner() == type && kind->holds(owner))
                kind->remap(owner, *shape, *this, *newMesh);
        }
    }

    // The tools renumber what they keep before the new mesh tells them the topology changed.
    emit shape->topologyRemapped(*this);
    shape->setFacetMesh(newMesh);
    if (object && object->getCurrentShape() == shape)
        object->getCurrentGeometry();
#ifdef HX_ASSERTIONS
    HX_ASSERT(misfitBefore.contains(misfitsOf()));
#endif
    return 0;
}
