#pragma once

#include <hx/hxglobal.h>

#include <QVector>

// A list of element indices, kept ascending and free of duplicates.
class HX_CORE_EXPORT HxIndexList
{
public:
    HxIndexList() = default;
    explicit HxIndexList(QVector<int> indices); // sorted and deduplicated
    HxIndexList(const HxIndexList&) = default;
    HxIndexList& operator=(const HxIndexList&) = default;
    virtual ~HxIndexList();

    // Inserts `index` in order; does nothing when it is already listed or negative.
    void addIndex(int index);
    // The same as addIndex, cheapest when indices come in ascending order.
    void addSortedIndex(int index) { addIndex(index); }
    // Removes `index`; false when it was not listed.
    bool removeIndex(int index);
    bool containsIndex(int index) const;
    void clear() { m_indices.clear(); }
    // Replaces the content (sorted and deduplicated).
    void setIndices(QVector<int> indices);

    int count() const { return m_indices.size(); }
    const int* getIndicesPtr() const { return m_indices.constData(); }
    const QVector<int>& getIndices() const { return m_indices; }

private:
    QVector<int> m_indices;

};
