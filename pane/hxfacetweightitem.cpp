/*
 * Labels a facet row with its index and corner vertices and keeps both for later lookup. The text
 * is built once in the constructor, so it does not follow later changes of the mesh.
 */
#include "pane/hxfacetweightitem.h"

#include <hx/hxfacetmesh.h>

#include <QPointer>

struct HxFacetWeightItem::Private
{
    QPointer<HxFacetMesh> mesh;
    int facetIndex = -1;
    int corners[4] = {-1, -1, -1, -1};
};

HxFacetWeightItem::HxFacetWeightItem(int facetIndex, HxFacetMesh* mesh, const int* corners)
    : d(std::make_unique<Private>())
{
    d->mesh = mesh;
    d->facetIndex = facetIndex;
    if (mesh && corners) {
        for (int i = 0; i < 4; ++i)
            d->corners[i] = corners[i];
    }
    // A negative fourth corner means a triangle: facet 5 with corners 1, 2, 3, -1 reads "Facet-5
    // (1, 2, 3)". Without a mesh or corners the three numbers are -1.
    const QString text = d->corners[3] < 0
        ? QStringLiteral("Facet-%1 (%2, %3, %4)").arg(facetIndex).arg(d->corners[0]).arg(d->corners[1]).arg(d->corners[2])
        : QStringLiteral("Facet-%1 (%2, %3, %4, %5)")
              .arg(facetIndex)
              .arg(d->corners[0])
              .arg(d->corners[1])
              .arg(d->corners[2])
              .arg(d->corners[3]);
    setText(text);
    // Leaving out the editable flag keeps views from opening an editor.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

HxFacetWeightItem::~HxFacetWeightItem() = default;

int HxFacetWeightItem::type() const
{
    return Type;
}

void HxFacetWeightItem::setData(const QVariant& value, int role)
{
    QStandardItem::setData(value, role);
}

int HxFacetWeightItem::getFacetIndex() const
{
    return d->facetIndex;
}

int HxFacetWeightItem::getCornerIndex(int i) const
{
    return i >= 0 && i < 4 ? d->corners[i] : -1;
}

HxFacetMesh* HxFacetWeightItem::getMesh() const
{
    return d->mesh.data();
}
