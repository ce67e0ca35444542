#pragma once

#include <hx/hxglobal.h>

#include <QString>

class HxNode;

// A node's scene-asset interface: the asset file the node was loaded from
// (its source) and whether the node was changed since.
class HX_CORE_EXPORT HxSceneAsset
{
public:
    // The node now differs from what was loaded: marks it, and the scene it
    // is in (hxScene), as modified.
    void modifyAsset();
    bool isAssetModified() const { return m_modified; }
    // The file the node was loaded from; empty when none.
    QString getSource() const { return m_source; }

private:
    friend class HxSceneAssetData;
    QString m_source;
    bool m_modified = false;
};

// Reads and changes the asset file behind a node.
class HX_CORE_EXPORT HxSceneAssetData
{
public:
    // The node's source file; empty for none or a null node.
    static QString getSource(const HxNode* node);
    // Records the file the node was just loaded from or saved to; the node
    // counts as unmodified.
    static void setSource(HxNode* node, const QString& file);
    // The node no longer points to any file.
    static void clearSource(HxNode* node);
};
