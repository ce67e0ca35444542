/*
 * Builds a tree of named regions that hold facet lists, and finds a region in it by name or label.
 * Changes to children, facets or label end in treeChanged, which raises the revision kept at the
 * root and an epoch shared by all trees. The find methods ask lookup for a hash table valid at the
 * present epoch and fall back to a recursive scan when there is none.
 */
#include <hx/hxgeometryregion.h>

#include <QHash>

namespace {
// Bumped by every change of any region's children, facets, name or label: a
// lookup table built at one count is valid while the count stays.
quint64 s_regionEpoch = 0;
} // namespace

struct HxGeometryRegion::Lookup
{
    // Starts at the largest value, which the counter starting at 0 does not hold, so a new table
    // counts as out of date.
    quint64 epoch = ~quint64(0);
    bool built = false;
    QHash<QString, HxGeometryRegion*> names;
    QHash<QString, HxGeometryRegion*> labels;
};

HxGeometryRegion::HxGeometryRegion(const QString& name) : HxElement(name)
{
    setLabel(name);
    // Connected after setLabel, so construction does not run the handler. From then on a new label
    // is copied to the name and the two stay alike.
    connect(this, &HxElement::labelChanged, this, [this](const QString& label) {
        setName(label);
        treeChanged();
    });
    // Names can also change without the label; the tables are keyed by name as well, so this has
    // to void them too.
    connect(this, &QObject::objectNameChanged, this, [] { ++s_regionEpoch; });
}

HxGeometryRegion::~HxGeometryRegion()
{
    // Leaving the parent first voids the tables that still point to this region.
    if (m_parentRegion) {
        m_parentRegion->m_children.removeAll(this);
        m_parentRegion->treeChanged();
    }
    // Children forget their parent before they are deleted; otherwise their destructors would call
    // back into this region and change m_children while it is going away.
    for (HxGeometryRegion* child : qAsConst(m_children))
        child->m_parentRegion = nullptr;
    qDeleteAll(QList<HxGeometryRegion*>(m_children));
}

QListIterator<HxGeometryRegion*> HxGeometryRegion::geometryRegionChildItr() const
{
    return QListIterator<HxGeometryRegion*>(m_children);
}

// Refuses null, the region itself and any of its ancestors, since a cycle would make the walks to
// the root endless. A child that has a parent is moved, and adding one again to the same parent
// puts it last. The parent takes ownership.
bool HxGeometryRegion::addChildRegion(HxGeometryRegion* child)
{
    if (!child)
        return false;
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

// The child leaves with its own subtree and without a QObject parent, so the caller has to delete
// it or add it elsewhere.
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

static void collectNames(HxGeometryRegion* region, QHash<QString, HxGeometryRegion*>& names,
                         QHash<QString, HxGeometryRegion*>& labels)
{
    // Depth first, keeping the first region of each text, as the scans do.
    if (!names.contains(region->getName()))
        names.insert(region->getName(), region);
    if (!labels.contains(region->getLabel()))
        labels.insert(region->getLabel(), region);
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        collectNames(it.next(), names, labels);
}

// Null tells the caller to scan. Say the epoch is 7 and the table was last used at 5: the first
// call stores 7 and returns null, the second finds 7 but nothing built and fills the hashes, the
// third returns them at once. A table covers the subtree of the region it was asked on.
const HxGeometryRegion::Lookup* HxGeometryRegion::lookup()
{
    if (!m_lookup)
        m_lookup = std::make_unique<Lookup>();
    Lookup& l = *m_lookup;
    if (l.epoch != s_regionEpoch || !l.built) {
        // One lookup after a change scans, as cheap as it was; a second one builds the table.
        const bool again = l.epoch == s_regionEpoch;
        l.epoch = s_regionEpoch;
        l.built = false;
        l.names.clear();
        l.labels.clear();
        if (!again)
            return nullptr;
        collectNames(this, l.names, l.labels);
        l.built = true;
    }
    return &l;
}

static HxGeometryRegion* scan(HxGeometryRegion* region, const QString& text, bool byLabel)
{
    if ((byLabel ? region->getLabel() : region->getName()) == text)
        return region;
    for (auto it = region->geometryRegionChildItr(); it.hasNext();) {
        if (HxGeometryRegion* found = scan(it.next(), text, byLabel))
            return found;
    }
    return nullptr;
}

HxGeometryRegion* HxGeometryRegion::findRegion(const QString& name)
{
    // A missing name gives null from QHash::value, the same answer as the scan.
    if (const Lookup* l = lookup())
        return l->names.value(name);
    return scan(this, name, false);
}

HxGeometryRegion* HxGeometryRegion::findRegionByLabel(const QString& label, bool recurse)
{
    // Tested before lookup, so a hit on this region itself does not count as the first lookup
    // after a change.
    if (getLabel() == label)
        return this;
    if (!recurse)
        return nullptr;
    if (const Lookup* l = lookup())
        return l->labels.value(label);
    return scan(this, label, true);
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

// Read at the root, so a change anywhere in the tree shows from whichever region is asked.
quint64 HxGeometryRegion::getTreeRevision() const
{
    const HxGeometryRegion* root = this;
    while (root->m_parentRegion)
        root = root->m_parentRegion;
    return root->m_treeRevision;
}

void HxGeometryRegion::treeChanged()
{
    HxGeometryRegion* root = this;
    while (root->m_parentRegion)
        root = root->m_parentRegion;
    ++root->m_treeRevision;
    ++s_regionEpoch;
    // The signal comes from the changed region itself, not from the root where the revision is
    // counted.
    emit regionChanged();
}
