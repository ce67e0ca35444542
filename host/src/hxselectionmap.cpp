/*
 * Keeps an ordered list of named node pairs, addressed by index; an index out of range gives an
 * empty name, a null node or false.
 */
#include <hx/hxselectionmap.h>

#include <hx/hxnode.h>

// Names may repeat, since addPair() does not check; the first match is returned.
int HxSelectionMap::findPair(const QString& name) const
{
    for (int i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs[i].name == name)
            return i;
    }
    return -1;
}

void HxSelectionMap::addPair(const QString& name, HxNode* node, bool active)
{
    m_pairs.append({name, node, active});
}

void HxSelectionMap::removePair(int index)
{
    // Later pairs move down by one index.
    if (index >= 0 && index < m_pairs.size())
        m_pairs.removeAt(index);
}

QString HxSelectionMap::getPairName(int index) const
{
    return index >= 0 && index < m_pairs.size() ? m_pairs[index].name : QString();
}

HxNode* HxSelectionMap::getPairNode(int index) const
{
    return index >= 0 && index < m_pairs.size() ? m_pairs[index].node.data() : nullptr;
}

bool HxSelectionMap::isPairActive(int index) const
{
    return index >= 0 && index < m_pairs.size() && m_pairs[index].active;
}
