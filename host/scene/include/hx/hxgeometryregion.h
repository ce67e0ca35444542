#pragma once

#include <hx/hxbase.h>

#include <QList>
#include <QListIterator>
#include <QStringList>
#include <QVector>

#include <memory>

// A node of a shape's region tree: a name, a label, an ordered list of child
// regions (owned) and a list of facet indices. A region is known by one text:
// setting its label sets its name too.
class HX_CORE_EXPORT HxGeometryRegion : public HxElement
{
    Q_OBJECT
public:
    explicit HxGeometryRegion(const QString& name = QString());
    ~HxGeometryRegion() override;

    HxGeometryRegion* getGeometryRegionParent() const { return m_parentRegion; }
    int getNumChildRegions() const { return m_children.size(); }
    HxGeometryRegion* getChildRegion(int i) const { return m_children.value(i); }
    // The children in order.
    QListIterator<HxGeometryRegion*> geometryRegionChildItr() const;
    // Appends `child`, taking it from its former parent and owning it; refused
    // (false) for null, this region or one of its ancestors.
    bool addChildRegion(HxGeometryRegion* child);
    // Detaches `child` without deleting it; the caller owns it afterwards.
    bool removeChildRegion(HxGeometryRegion* child);

    // This region or the first descendant, depth first, with that name; null when none.
    HxGeometryRegion* findRegion(const QString& name);
    // This region or, when `recurse`, the first descendant, depth first, with that label.
    HxGeometryRegion* findRegionByLabel(const QString& label, bool recurse);
    // The labels of this region and its descendants, depth first in child order.
    QStringList getLabels() const;

    const int* getRegionFacetIndices() const { return m_facets.constData(); }
    int getNumRegionFacetIndices() const { return m_facets.size(); }
    const QVector<int>& getRegionFacetList() const { return m_facets; }
    // Replaces the facet list, in the order given.
    void setRegionFacetIndices(const QVector<int>& indices);

    // True when the region has no children.
    bool isLeaf() const { return m_children.isEmpty(); }
    // Counts changes anywhere in this region's tree (facets, children, labels).
    quint64 getTreeRevision() const;

signals:
    // The facet list or the children changed.
    void regionChanged();

private:
    void treeChanged();
    // First region of each name and label in this subtree, depth first; null
    // (scan instead) on the first lookup after any region changed anywhere.
    struct Lookup;
    const Lookup* lookup();
    std::unique_ptr<Lookup> m_lookup;

    HxGeometryRegion* m_parentRegion = nullptr;
    quint64 m_treeRevision = 0; // kept on the root
    QList<HxGeometryRegion*> m_children;
    QVector<int> m_facets;
};
