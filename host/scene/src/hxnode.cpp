/*
 * Implements the node tree of a scene: plain nodes, skeletons, bones, and a node that follows
 * facets of another node's object. Nodes store world positions, and local ones are worked out from
 * the parent on request. The tree link and the QObject parent are changed together, so a parent
 * node owns its children. Bones answer for the object of the skeleton above them. The following
 * node adds the movement of a facet centre since an anchor was taken to its stored position, and
 * its record kind carries that state through undo, renumbering and merging.
 */
#include <hx/hxnode.h>

#include "hxundostate.h"

#include <hx/hxindexchangeset.h>

#include <hx/hxbox3.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxscenehost.h>
#include <hx/hxshape.h>

namespace {
// Without a host this does nothing, so nodes can be changed when there is no viewport to redraw.
void requestRedraw()
{
    if (HxSceneHost* host = HxSceneHost::instance())
        host->requestViewportRedraw();
}
} // namespace

HxNode::HxNode(const QString& name, QObject* parent)
    : HxElement(name, parent), m_asset(std::make_unique<HxSceneAsset>())
{
}

// Children and the object go with QObject's own clean-up, which drops the
// connections to this node first.
HxNode::~HxNode() = default;

// Takes ownership of the child, after removing it from its old parent node or from the scene's own
// list. Null, the node itself, a present child and an ancestor are ignored without notice.
void HxNode::addNodeChild(HxNode* child, bool keepWorldPosition)
{
    if (!child || child == this || m_children.contains(child))
        return;
    for (const HxNode* n = this; n; n = n->getNodeParent()) {
        if (n == child)
            return; // would make a cycle
    }
    // Read before the child is detached, because the local position depends on the parent. A child
    // at x = 5 under a parent at x = 2 has local x = 3; moved under a parent at x = 10 it lands at
    // 13, or stays at 5 if the world position is kept.
    const QVector3D local = child->getLocalPos();
    if (HxNode* old = child->getNodeParent())
        old->takeNodeChild(child);
    if (auto* scene = qobject_cast<HxScene*>(child->parent()))
        scene->takeNode(child);
    child->setParent(this);
    child->m_parentNode = this;
    m_children.append(child);
    // By the time destroyed() arrives the child is no longer an HxNode: compare addresses only.
    connect(child, &QObject::destroyed, this, [this, child] { m_children.removeAll(child); });
    if (!keepWorldPosition)
        child->setLocalPos(local);
}

bool HxNode::takeNodeChild(HxNode* child)
{
    if (!child || !m_children.removeAll(child))
        return false;
    // Drops the destroyed() connection made when the child was added; otherwise a child that left
    // and came back would be connected twice. Other connections from the child to this node go as
    // well.
    disconnect(child, nullptr, this, nullptr);
    child->m_parentNode = nullptr;
    // The child has no owner from here on, so the caller has to reparent or delete it.
    child->setParent(nullptr);
    return true;
}

// Children are not moved along: they keep their stored world positions, so it is their local
// positions that change.
void HxNode::setWSPos(const QVector3D& pos)
{
    if (pos == m_wsPos)
        return;
    m_wsPos = pos;
    if (m_object)
        requestRedraw();
}

QVector3D HxNode::getLocalPos() const
{
    const HxNode* parent = getNodeParent();
    return parent ? getWSPos() - parent->getWSPos() : getWSPos();
}

void HxNode::setLocalPos(const QVector3D& pos)
{
    const HxNode* parent = getNodeParent();
    setWSPos(parent ? parent->getWSPos() + pos : pos);
}

void HxNode::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibilityChanged(visible);
    requestRedraw();
}

HxObject* HxNode::getObject() const
{
    return m_object;
}

// Takes ownership of the new object and deletes the old one. Null leaves the node without an
// object. Pointers to the old object are invalid once this returns.
void HxNode::setObject(HxObject* object)
{
    if (object == m_object)
        return;
    // The new object is in place before the old one goes, so that whoever
    // watches the old one's destruction finds the node's object valid.
    HxObject* old = m_object;
    m_object = object;
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        delete old;
    }
    if (m_object) {
        m_object->setParent(this);
        // Covers an object that is deleted from elsewhere. The captured pointer is only compared,
        // never followed, and the comparison keeps the end of a replaced object from clearing its
        // successor.
        connect(m_object, &QObject::destroyed, this, [this, object] {
            if (m_object == object) {
                m_object = nullptr;
                emit objectChanged(nullptr);
            }
        });
    }
    emit objectChanged(m_object);
}

HxSkeleton* HxNode::getSkeleton() const
{
    return nullptr;
}

void HxNode::select(bool on)
{
    if (on == m_selected)
        return;
    // Set before the scene is called, so that a call back into select() with the same state
    // returns at once. When deselecting, the primary selection is cleared only if this node holds
    // it.
    m_selected = on;
    if (HxScene* scene = hxScene) {
        if (on)
            scene->setPrimarySelection(this);
        else if (scene->getPrimarySelection() == this)
            scene->setPrimarySelection(nullptr);
    }
}

HxSelectionMap* HxNode::getSelectionMap()
{
    return &m_selectionMap;
}

// The search is depth-first: a child's whole subtree comes before its next sibling. With repeated
// names, a deep match under the first child therefore wins over a direct second child.
HxNode* HxNode::findNodeChild(const QString& name, bool recurse) const
{
    for (HxNode* child : m_children) {
        if (child->getName() == name)
            return child;
        if (recurse) {
            if (HxNode* found = child->findNodeChild(name, true))
                return found;
        }
    }
    return nullptr;
}

HxSkeleton::HxSkeleton(const QString& name, QObject* parent) : HxNode(name, parent) {}
HxSkeleton::~HxSkeleton() = default;

// Refuses a target whose chain leads back here, the skeleton itself included, and changes nothing
// then. Chains without loops are what lets this walk come to an end. Setting the present target
// again succeeds without a signal.
bool HxSkeleton::setFollowTarget(HxSkeleton* target)
{
    for (const HxSkeleton* f = target; f; f = f->getFollowTarget()) {
        if (f == this)
            return false;
    }
    if (target == m_followTarget)
        return true;
    if (HxSkeleton* old = m_followTarget)
        old->m_followers.removeAll(QPointer<HxSkeleton>(this));
    m_followTarget = target;
    if (target)
        target->m_followers.append(this);
    emit followTargetChanged(target);
    requestRedraw();
    return true;
}

// m_followers may still hold null entries for skeletons that were destroyed. Counting and indexing
// both go through this filtered list, so that they agree with each other.
QList<HxSkeleton*> HxSkeleton::liveFollowers() const
{
    QList<HxSkeleton*> out;
    for (const QPointer<HxSkeleton>& f : m_followers) {
        if (f && f->getFollowTarget() == this)
            out.append(f.data());
    }
    return out;
}

int HxSkeleton::getNumFollowSkeletons() const
{
    return liveFollowers().size();
}

HxSkeleton* HxSkeleton::getFollowSkeleton(int i) const
{
    // value() returns null for an index out of range. The list is built anew on each call, so an
    // index can mean another skeleton after a follower has gone.
    return liveFollowers().value(i);
}

HxSkeleton* HxSkeleton::getSkeleton() const
{
    return const_cast<HxSkeleton*>(this);
}

// A null parent, or one belonging to another skeleton, is replaced by this skeleton, so the new
// bone always ends up in this figure. Its parent node owns it.
HxBone* HxSkeleton::addBone(const QString& name, HxNode* parentBone)
{
    HxNode* parent = parentBone && parentBone->getSkeleton() == this ? parentBone : this;
    auto* bone = new HxBone(name);
    parent->addNodeChild(bone);
    return bone;
}

// Lists each bone before the bones below it. The descent goes through bones only, so a bone under
// a node of another type is not found.
static void collectBones(const HxNode* node, QList<HxBone*>& out)
{
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        HxNode* child = node->getNodeChild(i);
        if (auto* bone = qobject_cast<HxBone*>(child)) {
            out.append(bone);
            collectBones(bone, out);
        }
    }
}

QList<HxBone*> HxSkeleton::getBones() const
{
    QList<HxBone*> bones;
    collectBones(this, bones);
    return bones;
}

HxBone::HxBone(const QString& name, QObject* parent) : HxNode(name, parent) {}
HxBone::~HxBone() = default;

// Found by walking up on each call, so a bone moved to another figure answers for the new one
// without any update.
HxSkeleton* HxBone::getSkeleton() const
{
    for (HxNode* n = getNodeParent(); n; n = n->getNodeParent()) {
        if (auto* figure = qobject_cast<HxSkeleton*>(n))
            return figure;
    }
    return nullptr;
}

// Inside a skeleton the figure's object is returned, even when it is null, and one set on the bone
// itself is ignored. Only a bone outside a skeleton uses its own.
HxObject* HxBone::getObject() const
{
    const HxSkeleton* figure = getSkeleton();
    return figure ? figure->getObject() : HxNode::getObject();
}

// The object stands at the skeleton and not at the bone, so the position has to come from the same
// node as getObject().
QVector3D HxBone::getObjectWSPos() const
{
    const HxSkeleton* figure = getSkeleton();
    return figure ? figure->getWSPos() : HxNode::getObjectWSPos();
}

// Unlike a plain node, a bone has no selection map to give, and callers have to expect null.
HxSelectionMap* HxBone::getSelectionMap()
{
    return nullptr;
}

// As with skeletons, a chain that leads back to this bone is refused. Null ends the following.
bool HxBone::setFollowBone(HxBone* bone)
{
    for (const HxBone* b = bone; b; b = b->getFollowBone()) {
        if (b == this)
            return false;
    }
    m_followBone = bone;
    return true;
}

HxRigidFollowNode::HxRigidFollowNode(const QString& name, QObject* parent)
    : HxNode(name, parent), m_group(new HxRigidityGroup(QStringLiteral("RigidFollow"))),
      m_target(new HxNodeProperty(QStringLiteral("FollowTarget"), this))
{
    m_group->setParent(this);
    m_target->setLabel(tr("Follow Target"));
    // A new set of facets and a new target are handled alike: the visible position is saved before
    // the change, and the node is anchored afresh at that position after it. This keeps the node
    // from jumping.
    connect(m_group, &HxRigidityGroup::referenceFacetsAboutToChange, this, &HxRigidFollowNode::aboutToChange);
    connect(m_group, &HxRigidityGroup::referenceFacetsChanged, this, [this](const HxShape* shape) {
        const auto* mesh = shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
        m_facetCount = mesh ? mesh->getNumFacets() : 0;
        changed();
    });
    connect(m_target, &HxNodeProperty::valueAboutToChange, this, &HxRigidFollowNode::aboutToChange);
    connect(m_target, &HxNodeProperty::valueChanged, this, &HxRigidFollowNode::changed);
}

// The group and the property are children, deleted by QObject after this class's part is gone.
// Cutting the connections first keeps their late signals from reaching it.
HxRigidFollowNode::~HxRigidFollowNode()
{
    disconnect(m_group, nullptr, this, nullptr);
    disconnect(m_target, nullptr, this, nullptr);
}

HxNode* HxRigidFollowNode::getFollowTarget() const
{
    return m_target->getValue();
}

void HxRigidFollowNode::setVertexCount(int count)
{
    if (count == m_vertexCount)
        return;
    aboutToChange();
    m_vertexCount = count;
    changed();
}

void HxRigidFollowNode::setFacetCount(int count)
{
    if (count == m_facetCount)
        return;
    aboutToChange();
    m_facetCount = count;
    changed();
}

// Has to run while the old state still holds, because getWSPos() includes the shift from
// following. Each call is completed by changed().
void HxRigidFollowNode::aboutToChange()
{
    m_placed = getWSPos();
}

// Makes the saved position the new base and the present centre the new anchor, so the shift starts
// again from zero. If the centre had moved from 1 to 4 with a base of 0, the node stood at 3, and
// 3 becomes the base.
void HxRigidFollowNode::changed()
{
    m_reanchor = false;
    // The qualified call stores the base directly; this class's own setWSPos() would call
    // changed() again without end.
    HxNode::setWSPos(m_placed);
    m_mismatchSaid = false;
    m_anchored = referenceCentre(&m_anchorCentre, false);
    requestRedraw();
}

bool HxRigidFollowNode::isFollowing() const
{
    settle();
    QVector3D centre;
    return m_anchored && referenceCentre(&centre, false);
}

// Computes the world position of the centre of a box around the reference facets. It returns false
// and leaves *centre untouched if the target has no usable facet mesh, no facets are referenced,
// the counts differ or a facet number is out of range.
bool HxRigidFollowNode::referenceCentre(QVector3D* centre, bool report) const
{
    // Round a loop of followers each position would rest on the next: none follows.
    if (followsItself())
        return false;
    const HxNode* target = getFollowTarget();
    const HxObject* object = target ? target->getObject() : nullptr;
    const HxShape* shape = object ? object->getCurrentShape() : nullptr;
    const auto* base = shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
    const QVector<int> facets = base ? m_group->getReferenceFacetIndexes(shape) : QVector<int>();
    if (facets.isEmpty())
        return false;
    // Facet numbers mean something only on the mesh they were taken from, so a different vertex or
    // facet count ends the following. The flag limits the message to one until a later change
    // resets it.
    if (base->getNumVertices() != m_vertexCount || base->getNumFacets() != m_facetCount) {
        HxSceneHost* host = HxSceneHost::instance();
        if (report && !m_mismatchSaid && host) {
            m_mismatchSaid = true;
            host->statusLine(tr("\"%1\" no longer follows \"%2\": its reference was taken when \"%2\" had %3 facets "
                                 "and %4 vertices; it now has %5 and %6.")
                                  .arg(getLabel(), target->getLabel())
                                  .arg(m_facetCount)
                                  .arg(m_vertexCount)
                                  .arg(base->getNumFacets())
                                  .arg(base->getNumVertices()));
        }
        return false;
    }
    // Vertex i of the shown mesh is the image of base vertex i, at any subdivision level.
    const auto* shown = qobject_cast<const HxFacetMesh*>(object->getCurrentGeometry());
    // A shown mesh with fewer vertices than the base has no image for some of them, so the base
    // positions are used instead.
    if (!shown || shown->getNumVertices() < base->getNumVertices())
        shown = base;
    HxBox3 box;
    for (int f : facets) {
        if (f < 0 || f >= base->getNumFacets())
            return false;
        // Corner numbers come from the base facet and positions from the shown mesh, so the centre
        // moves with the surface as displayed.
        const HxFacet& facet = base->getFacet(f);
        for (int k = 0; k < facet.getNumVertices(); ++k)
            box.include(shown->getVertex(facet.m_vertIndices[k]));
    }
    *centre = box.getCenter() + target->getObjectWSPos();
    return true;
}

// Finishes what remap() leaves open: the anchor must be measured on the new mesh, which is not
// shown yet while remap() runs. Methods that depend on the anchor call this first.
void HxRigidFollowNode::settle() const
{
    if (!m_reanchor)
        return;
    m_reanchor = false;
    auto* self = const_cast<HxRigidFollowNode*>(this);
    self->HxNode::setWSPos(m_placed);
    self->m_anchored = referenceCentre(&self->m_anchorCentre, false);
}

// A loop of targets is detected here on each use, not when the target is set.
bool HxRigidFollowNode::followsItself() const
{
    QList<const HxNode*> seen;
    for (const HxNode* n = getFollowTarget(); n;) {
        if (n == this)
            return true;
        const auto* follower = qobject_cast<const HxRigidFollowNode*>(n);
        if (!follower || seen.contains(n))
            return false; // a plain node, or a loop this node is not part of
        seen.append(n);
        n = follower->getFollowTarget();
    }
    return false;
}

// Adds the centre's movement since anchoring to the stored base: with base 3, anchor 5 and centre
// 7 the result is 5. When the centre cannot be found, the node rests at its base.
QVector3D HxRigidFollowNode::getWSPos() const
{
    settle();
    QVector3D centre;
    if (m_anchored && referenceCentre(&centre, true))
        return HxNode::getWSPos() + (centre - m_anchorCentre);
    return HxNode::getWSPos();
}

void HxRigidFollowNode::setWSPos(const QVector3D& pos)
{
    aboutToChange();
    // Replaces the position just saved, so changed() takes the requested one as base and follows
    // from there.
    m_placed = pos;
    changed();
}

// The table's entry for a rigid follow node: the reference facets its group
// keeps of its target's shapes, the counts they were taken with, and where it
// stands.
struct HxRigidFollowRecords
{
    // `reference` is keyed by shape element ID. `position` is the stored base without the shift,
    // because the shift is worked out again from the anchor kept beside it.
    struct Follow
    {
        QHash<quint64, QVector<int>> reference;
        int vertexCount = 0;
        int facetCount = 0;
        bool anchored = false;
        QVector3D anchorCentre;
        QVector3D position;
        bool operator==(const Follow& o) const
        {
            return reference == o.reference && vertexCount == o.vertexCount && facetCount == o.facetCount
                   && anchored == o.anchored && anchorCentre == o.anchorCentre && position == o.position;
        }
    };

    class Kind : public HxWholeKind<HxRigidFollowNode, Follow>
    {
    public:
        const char* key() const override { return "rigidFollow"; }
        int effects() const override { return 0; }

        // The reference keeps its numbers' meaning; the facets do not move, so the node stays anchored where it is.
        void remap(QObject* owner, const HxFacetShape& shape, const HxIndexChangeSet& changes, const HxFacetMesh& after) const override
        {
            auto* node = static_cast<HxRigidFollowNode*>(owner);
            const HxFacetMesh* before = shape.getFacetMesh();
            // Only a change to the target's current shape counts, and only if the recorded counts
            // still match the mesh before it. A node that had already lost its reference is left
            // as it is.
            if (HxShapeData::currentShapeOf(node->getFollowTarget()) != &shape
                || node->m_vertexCount != before->getNumVertices() || node->m_facetCount != before->getNumFacets())
                return;
            // It stands where it stands now, and follows its facets from there once the new mesh is shown.
            node->m_placed = node->getWSPos();
            if (const HxIndexChangeMap* facets = changes.getChangeMap(HxIndexChangeMap::FacetMap)) {
                auto& lists = node->m_group->m_referenceFacets;
                auto it = lists.find(shape.getElementID());
                if (it != lists.end())
                    *it = facets->remapList(*it);
            }
            node->m_reanchor = true;
            node->m_vertexCount = after.getNumVertices();
            node->m_facetCount = after.getNumFacets();
            node->m_mismatchSaid = false;
        }

        // A node that followed a follower follows the figure, on the same
        // facets in the merged mesh, standing where it stood.
        void mergeRecords(HxMergeLayout& layout) const override
        {
            const quint64 merged = layout.shape->getElementID();
            HxShapeData::forEachOwner(hxScene, [&](const HxShapeDataKind& kind, QObject* owner) {
                // Kinds are told apart by address, which works because dataKinds() hands out a
                // single static instance.
                if (&kind != this)
                    return;
                auto* node = static_cast<HxRigidFollowNode*>(owner);
                for (const HxMergeLayout::Follower& f : layout.followers) {
                    if (node->getFollowTarget() != f.figure)
                        continue;
                    node->aboutToChange();
                    auto& lists = node->m_group->m_referenceFacets;
                    // Compared before the counts are overwritten. A node whose reference did not
                    // fit the follower's mesh keeps its old counts.
                    const bool matched = node->m_vertexCount == f.mesh->getNumVertices() && node->m_facetCount == f.mesh->getNumFacets();
                    auto it = lists.find(f.shape->getElementID());
                    if (it != lists.end()) {
                        // The new list is made before erase(), which invalidates the iterator it
                        // is read from.
                        const QVector<int> moved = HxMergeLayout::shifted(*it, f.offsets[1]);
                        lists.erase(it);
                        lists.insert(merged, moved);
                    }
                    if (matched) {
                        node->m_vertexCount = layout.merged->getNumVertices();
                        node->m_facetCount = layout.merged->getNumFacets();
                    }
                    {
                        // With signals on, setValue() would run aboutToChange() and changed() in
                        // the middle of the edit. They are called once around the whole of it
                        // instead.
                        const QSignalBlocker blocker(node->m_target);
                        node->m_target->setValue(layout.figure);
                    }
                    node->changed();
                }
            });
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const auto* node = static_cast<const HxRigidFollowNode*>(owner);
            for (auto it = node->m_group->m_referenceFacets.begin(); it != node->m_group->m_referenceFacets.end(); ++it) {
                if (const HxShape* shape = HxShapeData::shapeById(it.key()))
                    out.append({nullptr, nullptr, QStringLiteral("reference facets of %1").arg(node->getName()), shape, 1,
                                it.value(), node->m_facetCount});
            }
        }

    protected:
        Follow read(const HxRigidFollowNode& n) const override
        {
            // A pending re-anchoring is completed first; otherwise the snapshot would pair the old
            // anchor with the new counts.
            n.settle();
            return {n.m_group->m_referenceFacets, n.m_vertexCount, n.m_facetCount, n.m_anchored, n.m_anchorCentre,
                    n.HxNode::getWSPos()};
        }
        // Puts the fields back directly. Going through changed() would measure a new anchor and
        // lose the saved one, and a re-anchoring left pending would do the same later.
        void write(HxRigidFollowNode& n, const Follow& s) const override
        {
            n.m_group->m_referenceFacets = s.reference;
            n.m_vertexCount = s.vertexCount;
            n.m_facetCount = s.facetCount;
            n.m_anchored = s.anchored;
            n.m_anchorCentre = s.anchorCentre;
            n.HxNode::setWSPos(s.position);
            n.m_reanchor = false;
            n.m_mismatchSaid = false;
            requestRedraw();
        }
        void describe(const Follow& before, const Follow& after, const HxRigidFollowNode& n, HxUndoNames& names) const override
        {
            // A changed reference decides the name; any other difference, in anchor or counts too,
            // is named as a move.
            if (before.reference != after.reference)
                names.add(3, hxUndoTr("Set the reference faces of %1").arg(n.getLabel()));
            else
                names.add(3, hxUndoTr("Move %1").arg(n.getLabel()));
        }
    };
};

QVector<const HxShapeDataKind*> HxRigidFollowNode::dataKinds()
{
    static const HxRigidFollowRecords::Kind kind;
    return {&kind};
}
