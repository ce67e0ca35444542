#pragma once

#include <hx/hxglobal.h>

#include <QVector>

#include <algorithm>
#include <memory>

class HxFacetMesh;

// How the numbers of one kind of mesh element change in a topology edit:
// for every old index, its new index or c_removed. Surviving elements keep
// their relative order for vertices and facets; edges are numbered afresh
// from the facets, so their map need not be ascending.
class HX_CORE_EXPORT HxIndexChangeMap
{
public:
    // Map types, as HxIndexChangeSet::getChangeMap takes them.
    enum MapType { VertexMap = 0, FacetMap = 1, EdgeMap = 2 };
    static constexpr int c_removed = -1;

    // `oldToNew` has one entry per old element: a new index below `newCount`, or c_removed.
    HxIndexChangeMap(int type, QVector<int> oldToNew, int newCount);

    int getMapType() const { return m_type; }
    // The number of elements before the edit.
    int getMapSize() const { return m_map.size(); }
    // The number of elements after the edit.
    int getNewCount() const { return m_newCount; }
    // The new index of an old element; c_removed when it was removed or the index is out of range.
    int getNewIndex(int oldIndex) const { return oldIndex >= 0 && oldIndex < m_map.size() ? m_map[oldIndex] : c_removed; }
    const int* getMapPtr() const { return m_map.constData(); }
    const QVector<int>& getOldToNew() const { return m_map; }
    // True when old element i is new element i for every i and nothing was removed.
    bool isIdentity() const;

    // The list with every index renumbered; entries of removed elements (and
    // indices out of range) are dropped, the order is kept.
    QVector<int> remapList(const QVector<int>& indices) const;
    QVector<int> remapList(const int* indices, int count) const;
    // Carries one value per old element over to the new elements (new
    // elements no old one maps to get `fill`).
    template <class T>
    QVector<T> remapValues(const QVector<T>& values, const T& fill = T()) const;

private:
    int m_type;
    QVector<int> m_map;
    int m_newCount;
};

template <class T>
QVector<T> HxIndexChangeMap::remapValues(const QVector<T>& values, const T& fill) const
{
    QVector<T> out(m_newCount, fill);
    const int n = std::min(int(values.size()), int(m_map.size()));
    for (int i = 0; i < n; ++i) {
        if (m_map[i] != c_removed)
            out[m_map[i]] = values[i];
    }
    return out;
}

// The changes of one topology edit, one map per element kind that changed.
// Edits that record into the same set one after the other compose: the set
// then maps the numbers before the first edit to those after the last.
class HX_CORE_EXPORT HxIndexChangeSet
{
public:
    HxIndexChangeSet();
    ~HxIndexChangeSet();
    HxIndexChangeSet(const HxIndexChangeSet&) = delete;
    HxIndexChangeSet& operator=(const HxIndexChangeSet&) = delete;

    // The map of one kind (HxIndexChangeMap::MapType); null when that kind did not change.
    const HxIndexChangeMap* getChangeMap(int type) const;
    // Records a change of one kind, composed after any already recorded (its
    // old numbers are then the new numbers of that map); a map that changes
    // nothing is not kept. False, with nothing recorded, for a type out of
    // range or a map that does not start where the recorded one ends.
    bool addChangeMap(int type, QVector<int> oldToNew, int newCount);
    // True when no kind changed.
    bool isEmpty() const;
    void clear();

    // Whether the maps' sizes fit `before` and `after`: the element counts
    // of each kind before and after the edit the set describes.
    bool fits(const HxFacetMesh& before, const HxFacetMesh& after) const;

private:
    std::unique_ptr<HxIndexChangeMap> m_maps[3];
};
