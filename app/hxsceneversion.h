#pragma once

#include <QStringList>
#include <QVector>

// What a file of an older version lacks beside the current one
// (docs/scene-format.md, Versions). The reader reads every version as the
// current one; this says which of the current entries and values a file of
// its version may not have, so that they are refused there like any
// unknown entry. Files before the first binary version are JSON text with
// arrays in place of blocks: the reader reads those entries with the text
// codecs (hxSceneTextCodec).
class HxSceneVersion
{
public:
    // Objects of the description whose entries changed between versions.
    enum Owner { Node, Object, Surface, Mesh };

    explicit HxSceneVersion(int number);

    int number() const { return m_number; }
    // JSON text alone, without blocks.
    bool isText() const;

    // Leaves out of the current version's entries of `owner` those that came after this version.
    void dropLater(Owner owner, QVector<const char*>& required, QVector<const char*>& optional) const;
    // The modifier types of this version, in the format's order.
    QStringList modifierTypes() const;
    // Why a node of that kind has no follow target in this version; empty when it may have one.
    QString followTargetRefusal(bool figure, bool rigidFollow) const;

private:
    int m_number;
};
