#pragma once

#include <hx/hxglobal.h>

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QListIterator>
#include <QObject>
#include <QPointer>

class HxNode;
class HxSkeleton;

// The scene: its top-level nodes in order, and the primary selection.
class HX_CORE_EXPORT HxScene : public QObject
{
    Q_OBJECT
public:
    explicit HxScene(QObject* parent = nullptr);
    ~HxScene() override;

    // The scene the host's services use; the last one constructed and alive.
    static HxScene* instance();

    // Appends a top-level node (taking it from its parent node) and takes ownership.
    void addNode(HxNode* node);
    // Takes a top-level node off the list without deleting it: the caller owns
    // it from here (a node adopting it, or undoing an import, takes it this
    // way). The primary selection is left alone. False when it is not on the list.
    bool takeNode(HxNode* node);
    int getNumNodes() const { return m_nodes.size(); }
    HxNode* getNode(int i) const { return m_nodes.value(i); }
    // `label` when no node of the scene other than `node` carries it (at any
    // depth); otherwise the label followed by a space and the first number
    // from 2 that makes it so ("Hat 2").
    QString getUniqueTopLevelLabel(const QString& label, const HxNode* node) const;
    // Every figure of the scene, depth first in scene order.
    QListIterator<HxSkeleton*> skeletonListIterator() const;

    // Registers a script run by executeNodePostCreateScript for `key`. The
    // script sees the globals `node` (the node, or null), `key` and `args`
    // (an array of the arguments; 64-bit integers arrive as decimal strings so
    // that no digit is lost).
    void registerNodePostCreateScript(const QString& key, const QString& script);
    void clearNodePostCreateScripts(const QString& key);
    // Runs the scripts of the current scene registered for `key`, in the order
    // registered; none are registered by default. True when every script ran
    // without an uncaught exception (also when there are none).
    static bool executeNodePostCreateScript(HxNode* node, const QString& key, const QVariantList& args);

    // Whether the scene differs from the file it was opened from or saved to
    // (a node's HxSceneAsset::modifyAsset sets it); emits modifiedChanged on a change.
    bool isModified() const { return m_modified; }
    void setModified(bool modified);

public slots:
    HxNode* getPrimarySelection() const;
    // Makes `node` the primary selection; emits primarySelectionChanged on a change.
    void setPrimarySelection(HxNode* node);
    // The first node of that name, depth first; null when none.
    HxNode* findNode(const QString& name) const;
    // Deletes every node.
    void clear();
    // Selects or deselects every node; deselecting leaves no primary selection.
    void selectAllNodes(bool on);

signals:
    void primarySelectionChanged(HxNode* node);
    void modifiedChanged(bool modified);

private:
    QList<HxNode*> m_nodes;
    QPointer<HxNode> m_primary;
    QMetaObject::Connection m_primaryWatch;
    QHash<QString, QStringList> m_postCreateScripts;
    bool m_modified = false;
};

#define hxScene (HxScene::instance())
