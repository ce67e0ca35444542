#pragma once

#include <hx/hxbase.h>

#include <QList>
#include <QPointer>
#include <QVector3D>

#include <hx/hxselectionmap.h>

#include <memory>

class HxBone;
class HxObject;
class HxSceneAsset;
class HxSkeleton;

// A scene node: a tree of nodes, each with an optional object and a world
// position. A node owns its children and its object.
class HX_CORE_EXPORT HxNode : public HxElement
{
    Q_OBJECT
public:
    explicit HxNode(const QString& name = QString(), QObject* parent = nullptr);
    ~HxNode() override;

    HxNode* getNodeParent() const { return m_parentNode; }
    int getNumNodeChildren() const { return m_children.size(); }
    HxNode* getNodeChild(int i) const { return m_children.value(i); }
    // Appends a child (taking it from its former parent) and takes ownership.
    void addNodeChild(HxNode* child);

    // The object this node shows, or null; a bone answers its figure's.
    virtual HxObject* getObject() const;
    // Replaces the object, taking ownership; the old one is deleted.
    void setObject(HxObject* object);

    // The figure this node belongs to: a bone's figure, a figure itself,
    // otherwise null.
    virtual HxSkeleton* getSkeleton() const;

    // Face group to node pairs; every node has one except bones, which use their figure's.
    virtual HxSelectionMap* getSelectionMap();

    // The node's scene-asset interface: its source file and modified state (HxSceneAssetData).
    HxSceneAsset* getSceneAsset() const { return m_asset.get(); }

public slots:
    bool isSelected() const { return m_selected; }
    // Selects or deselects the node; a node selected becomes the scene's primary selection.
    void select(bool on);
    QVector3D getWSPos() const { return m_wsPos; }
    void setWSPos(const QVector3D& pos) { m_wsPos = pos; }
    // The first node named `name` among the children, depth first when
    // `recurse`; null when none.
    HxNode* findNodeChild(const QString& name, bool recurse) const;

signals:
    void objectChanged(HxObject* object);

private:
    QPointer<HxNode> m_parentNode;
    QList<HxNode*> m_children;
    HxObject* m_object = nullptr;
    QVector3D m_wsPos;
    HxSelectionMap m_selectionMap;
    std::unique_ptr<HxSceneAsset> m_asset;
    bool m_selected = false;
};

// A figure: a node whose descendants include its bones.
class HX_CORE_EXPORT HxSkeleton : public HxNode
{
    Q_OBJECT
public:
    explicit HxSkeleton(const QString& name = QString(), QObject* parent = nullptr);
    ~HxSkeleton() override;

    HxSkeleton* getSkeleton() const override;
    // The figure this figure is fitted to and follows; null when none.
    HxSkeleton* getFollowTarget() const { return m_followTarget; }
    void setFollowTarget(HxSkeleton* target) { m_followTarget = target; }
    // Creates a bone under `parentBone`, or under the figure when it is null.
    HxBone* addBone(const QString& name, HxNode* parentBone = nullptr);
    // The figure's bones, depth first.
    QList<HxBone*> getBones() const;

private:
    QPointer<HxSkeleton> m_followTarget;
};

// A bone of a figure. It shows its figure's object.
class HX_CORE_EXPORT HxBone : public HxNode
{
    Q_OBJECT
public:
    explicit HxBone(const QString& name = QString(), QObject* parent = nullptr);
    ~HxBone() override;

    HxSkeleton* getSkeleton() const override;
    HxObject* getObject() const override;
    // None: a bone's pairs live in its figure's map.
    HxSelectionMap* getSelectionMap() override;
    // The bone of the follow target this bone follows; null when none.
    HxBone* getFollowBone() const { return m_followBone; }
    void setFollowBone(HxBone* bone) { m_followBone = bone; }

private:
    QPointer<HxBone> m_followBone;
};

// A node that rigidly follows facets of a figure (a prop fitted to a surface).
class HX_CORE_EXPORT HxRigidFollowNode : public HxNode
{
    Q_OBJECT
public:
    explicit HxRigidFollowNode(const QString& name = QString(), QObject* parent = nullptr);
    ~HxRigidFollowNode() override;
};
