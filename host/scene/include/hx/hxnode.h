#pragma once

#include <hx/hxbase.h>

#include <QList>
#include <QPointer>
#include <QVector3D>

#include <hx/hxselectionmap.h>

#include <memory>

class HxBone;
class HxNodeProperty;
class HxObject;
class HxRigidityGroup;
class HxSceneAsset;
class HxShape;
class HxShapeDataKind;
class HxSkeleton;

// A scene node: a tree of nodes, each with an optional object and a world
// position. A node owns its children and its object.
// Positions are translations only, and each node keeps its own world
// position: moving a node leaves its children where they are.
// A node's object stands at its node: the viewports draw, pick, frame and
// highlight its mesh at the stored positions moved by getObjectWSPos().
// The stored positions themselves never move: files and OBJ export keep them.
class HX_CORE_EXPORT HxNode : public HxElement
{
    Q_OBJECT
public:
    explicit HxNode(const QString& name = QString(), QObject* parent = nullptr);
    ~HxNode() override;

    HxNode* getNodeParent() const { return m_parentNode; }
    int getNumNodeChildren() const { return m_children.size(); }
    HxNode* getNodeChild(int i) const { return m_children.value(i); }
    // Appends a child (taking it from its former parent) and takes ownership;
    // nothing for null, this node, a child it has or one of its ancestors.
    // `keepWorldPosition` true leaves the child where it is in the world; false
    // keeps its position relative to its parent (getLocalPos), so that it lands
    // at the same offset from this node.
    void addNodeChild(HxNode* child, bool keepWorldPosition = true);
    // Takes a child off without deleting it; the caller owns it from here.
    // False when it is not a child of this node.
    bool takeNodeChild(HxNode* child);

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
    virtual QVector3D getWSPos() const { return m_wsPos; }
    // A node's own object moves with it: the viewports are asked to redraw.
    virtual void setWSPos(const QVector3D& pos);
    // Where the object getObject() answers is shown: the world position of
    // the node that owns it (a bone's figure), added to its stored positions.
    virtual QVector3D getObjectWSPos() const { return getWSPos(); }
    // The position relative to the parent's world position; the world position without a parent.
    QVector3D getLocalPos() const;
    void setLocalPos(const QVector3D& pos);
    // Whether the viewports draw the node's geometry (and a rigid follow
    // node's marker) and offer it to picking. True at first; a change emits
    // visibilityChanged and asks for a redraw.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The first node named `name` among the children, depth first when
    // `recurse`; null when none.
    HxNode* findNodeChild(const QString& name, bool recurse) const;

signals:
    void objectChanged(HxObject* object);
    void visibilityChanged(bool visible);

private:
    QPointer<HxNode> m_parentNode;
    QList<HxNode*> m_children;
    HxObject* m_object = nullptr;
    QVector3D m_wsPos;
    HxSelectionMap m_selectionMap;
    std::unique_ptr<HxSceneAsset> m_asset;
    bool m_selected = false;
    bool m_visible = true;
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
    // Null stops following. False, with nothing changed, for the figure itself or one that follows it, directly or through others.
    bool setFollowTarget(HxSkeleton* target);
    // The figures following this one (whose follow target it is), in the order they began to.
    int getNumFollowSkeletons() const;
    HxSkeleton* getFollowSkeleton(int i) const;
    // Creates a bone under `parentBone`, or under the figure when it is null.
    HxBone* addBone(const QString& name, HxNode* parentBone = nullptr);
    // The figure's bones, depth first.
    QList<HxBone*> getBones() const;

signals:
    void followTargetChanged(HxSkeleton* target);

private:
    QList<HxSkeleton*> liveFollowers() const;

    QPointer<HxSkeleton> m_followTarget;
    QList<QPointer<HxSkeleton>> m_followers;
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
    // The figure's position, with the figure's object; its own without a figure.
    QVector3D getObjectWSPos() const override;
    // None: a bone's pairs live in its figure's map.
    HxSelectionMap* getSelectionMap() override;
    // The bone of the follow target this bone follows; null when none.
    HxBone* getFollowBone() const { return m_followBone; }
    // Null stops following. False, with nothing changed, for the bone itself or one that follows it, directly or through others.
    bool setFollowBone(HxBone* bone);

private:
    QPointer<HxBone> m_followBone;
};

// A node that rigidly follows facets of another node's mesh (a prop stuck to
// a figure). Its reference facets are those its rigidity group lists for the
// follow target's current shape; while they resolve, the node's world
// position moves with the centre of the box around their corners as shown
// (morphs applied, at the target's getObjectWSPos()), keeping the offset it
// had when its reference, follow target or counts were last set, or it was
// last moved. Nodes that follow each other round a loop follow nothing: each
// stands where it was placed.
// The facet numbers index the target's mesh: they are used only while that
// mesh has the vertex count set here and the facet count it had when the
// reference facets were written. Otherwise the node stands where it was
// placed, and the host says so once on the status line.
class HX_CORE_EXPORT HxRigidFollowNode : public HxNode
{
    Q_OBJECT
public:
    explicit HxRigidFollowNode(const QString& name = QString(), QObject* parent = nullptr);
    ~HxRigidFollowNode() override;

    // The node's own rigidity group, holding the reference facets per shape.
    HxRigidityGroup* getGroup() const { return m_group; }
    // The node followed; owned by this node.
    HxNodeProperty* getFollowTargetControl() const { return m_target; }
    HxNode* getFollowTarget() const;
    // The target's vertex count the reference was taken with.
    int getVertexCount() const { return m_vertexCount; }
    void setVertexCount(int count);
    // The target's facet count the reference was taken with; each write of the
    // group's reference facets records the facet count of that shape's mesh.
    int getFacetCount() const { return m_facetCount; }
    void setFacetCount(int count);
    // Whether the reference resolves now, so that the node follows it.
    bool isFollowing() const;

    QVector3D getWSPos() const override;
    // While following, the new position is kept at its offset from the reference from then on.
    void setWSPos(const QVector3D& pos) override;

    // Its entry in the table of a shape's data (HxShapeData): the reference and where the node stands.
    static QVector<const HxShapeDataKind*> dataKinds();

private:
    friend struct HxRigidFollowRecords;
    // Around a change of what the node follows: the position it has before stays its position after.
    void aboutToChange();
    void changed();
    // Anchors again when a topology edit asked for it.
    void settle() const;
    // The centre of the reference facets as shown; false when they do not resolve.
    bool referenceCentre(QVector3D* centre, bool report) const;
    // Whether following targets that are rigid follow nodes leads back here.
    bool followsItself() const;

    HxRigidityGroup* m_group;
    HxNodeProperty* m_target;
    int m_vertexCount = 0;
    int m_facetCount = 0;
    bool m_anchored = false;
    QVector3D m_anchorCentre;
    QVector3D m_placed;
    // Its mesh was renumbered: it anchors again, at m_placed, against the mesh shown next.
    mutable bool m_reanchor = false;
    mutable bool m_mismatchSaid = false;
};
