/*
 * Keeps an ordered list of pairs, each joining a face group name to a node with an active flag,
 * and offers that list to the shape data table as one whole record. Pairs are reached by index;
 * one out of range gives an empty name, a null node or false. The nested kind reads the map of a
 * node without checking for it, so holds() must have been true for that node first.
 */
#include <hx/hxselectionmap.h>

#include <hx/hxnode.h>

#include "hxundostate.h"

#include <hx/hxfigure.h>

// The first match wins. Since addPair() accepts a name twice, a later pair of the same name is
// reached only by its index.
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

// Pairs behind the removed one move down by one, so an index obtained earlier must be looked up
// again.
void HxSelectionMap::removePair(int index)
{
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

// The table's entry for a node's selection map. Pairs name face groups, not
// element numbers: a topology edit leaves them as they are.
struct HxSelectionMapRecords
{
    class Kind : public HxWholeKind<HxNode, QVector<HxSelectionMap::Pair>>
    {
    public:
        const char* key() const override { return "selectionMap"; }
        bool holds(const QObject* owner) const override
        {
            auto* node = qobject_cast<HxNode*>(const_cast<QObject*>(owner));
            return node && node->getSelectionMap();
        }
        int effects() const override { return 0; }
        void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}

        // A follower's pairs join the figure's map under the merged face
        // group names; its bones, which go, give way to the bones they follow.
        void mergeRecords(HxMergeLayout& layout) const override
        {
            HxSelectionMap* to = layout.figure->getSelectionMap();
            for (const HxMergeLayout::Follower& f : layout.followers) {
                const HxSelectionMap* from = f.figure->getSelectionMap();
                // A follower without a map ends the loop at once.
                for (int i = 0; from && i < from->getNumPairs(); ++i) {
                    // The name is resolved in the follower's own mesh, then carried over by index,
                    // because merging may have renamed the group. If the follower's group 2 became
                    // merged group 7, the pair takes the name of group 7. A name that matches no
                    // group is kept.
                    const int group = f.mesh->findFaceGroupIndex(from->getPairName(i));
                    const QString name = group >= 0 ? layout.merged->getFaceGroup(f.faceGroups.value(group))->getName()
                                                    : from->getPairName(i);
                    HxNode* node = from->getPairNode(i);
                    // Pairs aimed at the follower itself turn to the merged figure. Nodes that are
                    // neither the follower nor one of its bones stay as they are.
                    if (node == f.figure)
                        node = layout.figure;
                    else if (auto* bone = qobject_cast<HxBone*>(node); bone && bone->getSkeleton() == f.figure)
                        node = bone->getFollowBone();
                    to->addPair(name, node, from->isPairActive(i));
                }
            }
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            auto* node = static_cast<HxNode*>(const_cast<QObject*>(owner));
            const HxSelectionMap* map = node->getSelectionMap();
            for (int i = 0; i < map->getNumPairs(); ++i) {
                const HxNode* paired = map->getPairNode(i);
                // Kind and owner stay null here, as HxShapeData::references() fills them in. No
                // element indices are given, so HxShapeData::fits() accepts the entry.
                out.append({nullptr, nullptr,
                            QStringLiteral("selection map pair %1 -> %2%3")
                                .arg(map->getPairName(i), paired ? paired->getName() : QStringLiteral("(none)"),
                                     map->isPairActive(i) ? QString() : QStringLiteral(" (inactive)")),
                            HxShapeData::currentShapeOf(node), -1, {}});
            }
        }

    protected:
        QVector<HxSelectionMap::Pair> read(const HxNode& node) const override
        {
            return const_cast<HxNode&>(node).getSelectionMap()->m_pairs;
        }
        void write(HxNode& node, const QVector<HxSelectionMap::Pair>& pairs) const override
        {
            node.getSelectionMap()->m_pairs = pairs;
        }
        void describe(const QVector<HxSelectionMap::Pair>&, const QVector<HxSelectionMap::Pair>&, const HxNode& node,
                      HxUndoNames& names) const override
        {
            names.add(3, hxUndoTr("Change the node selection map of %1").arg(node.getName()));
        }
    };
};

QVector<const HxShapeDataKind*> HxSelectionMap::dataKinds()
{
    // The table stores the bare address, so the object has to live as long as the program.
    static const HxSelectionMapRecords::Kind kind;
    return {&kind};
}
