/*
 * Records how the vertex, facet and edge indices of a mesh move when it changes, with at most one
 * old-to-new map per type. Successive changes of a type are composed into one map, so a lookup
 * goes straight from the first numbering to the latest. A type without a map counts as unchanged.
 */
#include <hx/hxindexchangeset.h>

#include <hx/hxfacetmesh.h>

HxIndexChangeMap::HxIndexChangeMap(int type, QVector<int> oldToNew, int newCount)
    : m_type(type), m_map(std::move(oldToNew)), m_newCount(newCount)
{
}

bool HxIndexChangeMap::isIdentity() const
{
    // Elements added at the end also break identity: {0, 1} with a new count of 3 fails here.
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
        // Removed entries are dropped, so the result can be shorter than the input; order and
        // duplicates stay.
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
        // The new map must start from the numbering the stored one ends in, which also keeps
        // oldToNew[mid] below in range.
        if (before->getNewCount() != oldToNew.size())
            return false;
        QVector<int> composed(before->getMapSize());
        for (int i = 0; i < composed.size(); ++i) {
            const int mid = before->getNewIndex(i);
            // Removal is final. Stored {0, removed, 1} followed by {1, 0} gives {1, removed, 0}.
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
        // Without a map the two counts must be equal.
        if (map ? map->getMapSize() != counts[type][0] || map->getNewCount() != counts[type][1]
                : counts[type][0] != counts[type][1])
            return false;
    }
    return true;
}
