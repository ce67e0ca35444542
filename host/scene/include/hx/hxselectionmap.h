#pragma once

#include <hx/hxglobal.h>

#include <QPointer>
#include <QString>
#include <QVector>

class HxNode;
class HxShapeDataKind;

// Pairs face group names with nodes: picking a facet of the face group in
// the viewport picks the paired node while the pair is active.
class HX_CORE_EXPORT HxSelectionMap
{
public:
    // Index of the first pair for `name`, or -1.
    int findPair(const QString& name) const;
    // Appends a pair; the node may be null (the pair then names no node).
    void addPair(const QString& name, HxNode* node, bool active);
    void removePair(int index);
    int getNumPairs() const { return m_pairs.size(); }
    QString getPairName(int index) const;
    // Null for a bad index, a null node or a node since deleted.
    HxNode* getPairNode(int index) const;
    bool isPairActive(int index) const;

    // Its entry in the table of a shape's data (HxShapeData): a node's pairs.
    static QVector<const HxShapeDataKind*> dataKinds();

    struct Pair
    {
        QString name;
        QPointer<HxNode> node;
        bool active;
        bool operator==(const Pair& o) const { return name == o.name && node == o.node && active == o.active; }
    };

private:
    QVector<Pair> m_pairs;

    friend struct HxSelectionMapRecords;
};
