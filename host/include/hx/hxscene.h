#pragma once

#include <hx/hxglobal.h>

#include <QList>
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

    // Appends a top-level node and takes ownership.
    void addNode(HxNode* node);
    int getNumNodes() const { return m_nodes.size(); }
    HxNode* getNode(int i) const { return m_nodes.value(i); }
    // Every figure of the scene, depth first in scene order.
    QListIterator<HxSkeleton*> skeletonListIterator() const;

public slots:
    HxNode* getPrimarySelection() const;
    // Makes `node` the primary selection; emits primarySelectionChanged on a change.
    void setPrimarySelection(HxNode* node);
    // The first node of that name, depth first; null when none.
    HxNode* findNode(const QString& name) const;
    // Deletes every node.
    void clear();

signals:
    void primarySelectionChanged(HxNode* node);

private:
    QList<HxNode*> m_nodes;
    QPointer<HxNode> m_primary;
};

#define hxScene (HxScene::instance())
