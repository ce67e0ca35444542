/*
 * Builds the scene's node tree, where a node owns its child nodes and at most one object.
 * Skeletons and bones are nodes too: a bone finds its skeleton by walking up the parents and shows
 * that skeleton's object as its own. Selection changes are passed on to the scene, which holds the
 * primary selection.
 */
#include <hx/hxnode.h>

#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>

HxNode::HxNode(const QString& name, QObject* parent)
    : HxElement(name, parent), m_asset(std::make_unique<HxSceneAsset>())
{
}

// Children and the object go with QObject's own clean-up, which drops the
// connections to this node first.
HxNode::~HxNode() = default;

void HxNode::addNodeChild(HxNode* child)
{
    if (!child || child == this || m_children.contains(child))
        return;
    for (const HxNode* n = this; n; n = n->getNodeParent()) {
        if (n == child)
            return; // would make a cycle
    }
    if (HxNode* old = child->getNodeParent()) {
        // The former parent must drop both its list entry and its destroyed() connection, or it
        // would go on tracking a child it no longer has.
        old->m_children.removeAll(child);
        disconnect(child, nullptr, old, nullptr);
    }
    child->setParent(this);
    child->m_parentNode = this;
    m_children.append(child);
    // By the time destroyed() arrives the child is no longer an HxNode: compare addresses only.
    connect(child, &QObject::destroyed, this, [this, child] { m_children.removeAll(child); });
}

HxObject* HxNode::getObject() const
{
    return m_object;
}

// Takes ownership: the object becomes a QObject child, and the one it replaces is deleted here.
// Null just removes the current object.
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
        connect(m_object, &QObject::destroyed, this, [this, object] {
            // Covers an object deleted from elsewhere, so that m_object never dangles.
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
    // Set before the scene is told, so a nested call with the same state returns at once.
    m_selected = on;
    if (HxScene* scene = hxScene) {
        // Deselecting clears the primary selection only if this node holds it; another node's
        // stays.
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

// Searches below this node, never the node itself, and goes through a child's whole subtree before
// its next sibling.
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

HxSkeleton* HxSkeleton::getSkeleton() const
{
    return const_cast<HxSkeleton*>(this);
}

HxBone* HxSkeleton::addBone(const QString& name, HxNode* parentBone)
{
    // A parent that is null or belongs to another skeleton is replaced by the skeleton itself, so
    // the new bone always lands in this figure.
    HxNode* parent = parentBone && parentBone->getSkeleton() == this ? parentBone : this;
    auto* bone = new HxBone(name);
    parent->addNodeChild(bone);
    return bone;
}

static void collectBones(const HxNode* node, QList<HxBone*>& out)
{
    for (int i = 0; i < node->getNumNodeChildren(); ++i) {
        HxNode* child = node->getNodeChild(i);
        // Descends through bones only: a bone hanging below a plain node is not listed. Parents
        // come before their children.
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

HxSkeleton* HxBone::getSkeleton() const
{
    // The nearest skeleton above wins; a bone outside any skeleton gets null.
    for (HxNode* n = getNodeParent(); n; n = n->getNodeParent()) {
        if (auto* figure = qobject_cast<HxSkeleton*>(n))
            return figure;
    }
    return nullptr;
}

HxObject* HxBone::getObject() const
{
    const HxSkeleton* figure = getSkeleton();
    return figure ? figure->getObject() : HxNode::getObject();
}

// Bones have no map of their own, so callers must expect null here.
HxSelectionMap* HxBone::getSelectionMap()
{
    return nullptr;
}

HxRigidFollowNode::HxRigidFollowNode(const QString& name, QObject* parent) : HxNode(name, parent) {}
HxRigidFollowNode::~HxRigidFollowNode() = default;
