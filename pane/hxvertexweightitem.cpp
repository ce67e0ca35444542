/*
 * Backs one editable weight cell: the constructor reads the mesh's weight into a cached copy and
 * shows it, and an edit goes through hxEditWeight, whose callback stores into the mesh first and
 * refreshes the copy only when that succeeds.
 */
#include "pane/hxvertexweightitem.h"

#include "pane/hxweightitem.h"

#include <hx/hxfacetmesh.h>

#include <QPointer>

struct HxVertexWeightItem::Private
{
    QPointer<HxFacetMesh> mesh;
    int vertex = -1;
    float weight = 0.0f;
};

HxVertexWeightItem::HxVertexWeightItem(HxFacetMesh* mesh, int vertex) : d(std::make_unique<Private>())
{
    d->mesh = mesh;
    d->vertex = vertex;
    // With a null mesh the cell shows the default 0, and setData refuses later edits.
    if (mesh)
        d->weight = mesh->getVertexWeight(vertex);
    hxShowWeight(this, d->weight);
}

HxVertexWeightItem::~HxVertexWeightItem() = default;

int HxVertexWeightItem::type() const
{
    return Type;
}

void HxVertexWeightItem::setData(const QVariant& value, int role)
{
    hxEditWeight(this, value, role, [this](float weight) {
        // A stale list can name a vertex past the end of the mesh; show only what was stored.
        if (!d->mesh || d->vertex < 0 || !d->mesh->setVertexWeight(d->vertex, weight))
            return false;
        d->weight = weight;
        return true;
    });
}

int HxVertexWeightItem::getVertex() const
{
    return d->vertex;
}

float HxVertexWeightItem::getWeight() const
{
    return d->weight;
}

HxFacetMesh* HxVertexWeightItem::getMesh() const
{
    return d->mesh.data();
}
