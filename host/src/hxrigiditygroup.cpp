/*
 * Stores facet index lists per shape, keyed by element ID, and returns them as lists or sets;
 * changes to the reference lists are signalled, changes to the rigid lists are not.
 */
#include <hx/hxrigiditygroup.h>

#include <hx/hxshape.h>

HxRigidityGroup::HxRigidityGroup(const QString& name) : HxBase(name) {}
HxRigidityGroup::~HxRigidityGroup() = default;

static quint64 keyOf(const HxShape* shape)
{
    // Null maps to key 0, so lists can be stored without a shape.
    return shape ? shape->getElementID() : 0;
}

static QSet<int> toSet(const QVector<int>& v)
{
    return QSet<int>(v.begin(), v.end());
}

QVector<int> HxRigidityGroup::getRigidFacetIndexes(const HxShape* shape) const
{
    return m_rigidFacets.value(keyOf(shape));
}

QSet<int> HxRigidityGroup::getRigidFacetIndexesSet(const HxShape* shape) const
{
    return toSet(getRigidFacetIndexes(shape));
}

void HxRigidityGroup::setRigidFacetIndexes(const HxShape* shape, const int* indices, int count)
{
    // Replaces the shape's earlier list; a count of 0 or less stores an empty one and reads
    // nothing from indices.
    m_rigidFacets.insert(keyOf(shape), QVector<int>(indices, indices + std::max(count, 0)));
}

QVector<int> HxRigidityGroup::getReferenceFacetIndexes(const HxShape* shape) const
{
    return m_referenceFacets.value(keyOf(shape));
}

QSet<int> HxRigidityGroup::getReferenceFacetIndexesSet(const HxShape* shape) const
{
    return toSet(getReferenceFacetIndexes(shape));
}

void HxRigidityGroup::setReferenceFacetIndexes(const HxShape* shape, const int* indices, int count)
{
    // Listeners can still read the old list here.
    emit referenceFacetsAboutToChange(shape);
    m_referenceFacets.insert(keyOf(shape), QVector<int>(indices, indices + std::max(count, 0)));
    emit referenceFacetsChanged(shape);
}
