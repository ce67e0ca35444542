/*
 * Keeps a tree of named regions, each with its list of facet indices. Parents own their children,
 * and adding or removing one keeps the region links and the QObject parents in step. Edits end in
 * treeChanged, which counts them on the root, so one number tells whether anything in the tree
 * changed.
 */
#include <hx/hxgeometryregion.h>

HxGeometryRegion::HxGeometryRegion(const QString& name) : HxElement(name)
{
    setLabel(name);
    // Connected after the first setLabel, so construction itself does not count as a change. From
    // here on the name follows the label.
    connect(this, &HxElement::labelChanged, this, [this](const QString& label) {
        setName(label);
        treeChanged();
    });
}

HxGeometryRegion::~HxGeometryRegion()
{
    if (m_parentRegion) {
        m_parentRegion->m_children.removeAll(this);
        m_parentRegion->treeChanged();
    }
    // Children are cut loose first, or each child's destructor would edit m_children and signal
    // this half-destroyed region.
    for (HxGeometryRegion* child : qAsConst(m_children))
        child->m_parentRegion = nullptr;
    qDeleteAll(QList<HxGeometryRegion*>(m_children));
}

QListIterator<HxGeometryRegion*> HxGeometryRegion::geometryRegionChildItr() const
{
    return QListIterator<HxGeometryRegion*>(m_children);
}

bool HxGeometryRegion::addChildRegion(HxGeometryRegion* child)
{
    if (!child)
        return false;
    // Walking up from this region refuses the region itself and its ancestors, which would close a
    // loop.
    for (const HxGeometryRegion* r = this; r; r = r->m_parentRegion) {
        if (r == child)
            return false;
    }
    if (child->m_parentRegion)
        child->m_parentRegion->removeChildRegion(child);
    child->m_parentRegion = this;
    child->setParent(this);
    m_children.append(child);
    treeChanged();
    return true;
}

bool HxGeometryRegion::removeChildRegion(HxGeometryRegion* child)
{
    if (!child || child->m_parentRegion != this)
        return false;
    m_children.removeAll(child);
    child->m_parentRegion = nullptr;
    child->setParent(nullptr);
    child->m_treeRevision = m_treeRevision + 1;
    treeChanged();
    return true;
}

// Depth first, this region before its children; with duplicate names the first one met wins.
HxGeometryRegion* HxGeometryRegion::findRegion(const QString& name)
{
    if (getName() == name)
        return this;
    for (HxGeometryRegion* child : qAsConst(m_children)) {
        if (HxGeometryRegion* found = child->findRegion(name))
            return found;
    }
    return nullptr;
}

HxGeometryRegion* HxGeometryRegion::findRegionByLabel(const QString& label, bool recurse)
{
    if (getLabel() == label)
        return this;
    // Without recursion only this region is tested, not its direct children.
    if (!recurse)
        return nullptr;
    for (HxGeometryRegion* child : qAsConst(m_children)) {
        if (HxGeometryRegion* found = child->findRegionByLabel(label, true))
            return found;
    }
    return nullptr;
}

QStringList HxGeometryRegion::getLabels() const
{
    QStringList labels{getLabel()};
    for (const HxGeometryRegion* child : m_children)
        labels << child->getLabels();
    return labels;
}

void HxGeometryRegion::setRegionFacetIndices(const QVector<int>& indices)
{
    m_facets = indices;
    treeChanged();
}

quint64 HxGeometryRegion::getTreeRevision() const
{
    const HxGeometryRegion* root = this;
    while (root->m_parentRegion)
        root = root->m_parentRegion;
    return root->m_treeRevision;
}

// With A over B over C, a change in C raises A's revision, but C is the one that emits
// regionChanged.
void HxGeometryRegion::treeChanged()
{
    HxGeometryRegion* root = this;
    while (root->m_parentRegion)
        root = root->m_parentRegion;
    ++root->m_treeRevision;
    emit regionChanged();
}
