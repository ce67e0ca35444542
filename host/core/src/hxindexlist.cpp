/*
 * Keeps a list of non-negative indices strictly ascending, so that lookups and edits can use
 * binary search. setIndices() establishes that order and the edits preserve it.
 */
#include <hx/hxindexlist.h>

#include <algorithm>

HxIndexList::HxIndexList(QVector<int> indices)
{
    setIndices(std::move(indices));
}

HxIndexList::~HxIndexList() = default;

void HxIndexList::addIndex(int index)
{
    if (index < 0)
        return;
    // This also takes the empty list, so past it some element is at least `index`, and
    // lower_bound() cannot return end().
    if (m_indices.isEmpty() || index > m_indices.last()) {
        m_indices.append(index);
        return;
    }
    auto it = std::lower_bound(m_indices.begin(), m_indices.end(), index);
    if (*it != index)
        m_indices.insert(it, index);
}

bool HxIndexList::removeIndex(int index)
{
    auto it = std::lower_bound(m_indices.begin(), m_indices.end(), index);
    if (it == m_indices.end() || *it != index)
        return false;
    m_indices.erase(it);
    return true;
}

bool HxIndexList::containsIndex(int index) const
{
    return std::binary_search(m_indices.begin(), m_indices.end(), index);
}

void HxIndexList::setIndices(QVector<int> indices)
{
    // Most lists arrive ascending already (renumbered or rebuilt in order).
    if (std::adjacent_find(indices.cbegin(), indices.cend(), [](int a, int b) { return a >= b; }) == indices.cend()
        && (indices.isEmpty() || indices.first() >= 0)) {
        m_indices = std::move(indices);
        return;
    }
    // Example: {5, -1, 2, 5} becomes {5, 2, 5}, then {2, 5, 5}, then {2, 5}. unique() drops only
    // neighbours, so the sort has to come first.
    indices.erase(std::remove_if(indices.begin(), indices.end(), [](int i) { return i < 0; }), indices.end());
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    m_indices = std::move(indices);
}
