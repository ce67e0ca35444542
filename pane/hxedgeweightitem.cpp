/*
 * Backs an edge's weight cell: the weight is read from the mesh once, on construction, then shown,
 * and edits are written back. setData leaves the value and role to hxEditWeight and supplies the
 * storing step, in which the cached weight follows only after the mesh has accepted the new one.
 * The mesh is held by a guarded pointer, so the cell can outlive it.
 */
#include "pane/hxedgeweightitem.h"

#include "pane/hxweightitem.h"

#include <hx/hxfacetmesh.h>

#include <QPointer>

struct HxEdgeWeightItem::Private
{
    QPointer<HxFacetMesh> mesh;
    int firstVertex = -1;
    int secondVertex = -1;
    float weight = 0.0f;
};

HxEdgeWeightItem::HxEdgeWeightItem(HxFacetMesh* mesh, int firstVertex, int secondVertex)
    : d(std::make_unique<Private>())
{
    d->mesh = mesh;
    d->firstVertex = firstVertex;
    d->secondVertex = secondVertex;
    if (mesh)
        d->weight = mesh->getEdgeWeight(firstVertex, secondVertex);
    hxShowWeight(this, d->weight);
}

HxEdgeWeightItem::~HxEdgeWeightItem() = default;

int HxEdgeWeightItem::type() const
{
    return Type;
}

void HxEdgeWeightItem::setData(const QVariant& value, int role)
{
    hxEditWeight(this, value, role, [this](float weight) {
        // A list left stale (Auto-Refresh off) can name an edge the mesh no
        // longer has; the cell must not show a weight that was never stored.
        if (!d->mesh || d->firstVertex < 0 || d->secondVertex < 0
            || !d->mesh->setEdgeWeight(d->firstVertex, d->secondVertex, weight))
            return false;
        d->weight = weight;
        return true;
    });
}

int HxEdgeWeightItem::getFirstVertex() const
{
    return d->firstVertex;
}

int HxEdgeWeightItem::getSecondVertex() const
{
    return d->secondVertex;
}

// Returns the cached weight; a change made in the mesh by other means does not show here.
float HxEdgeWeightItem::getWeight() const
{
    return d->weight;
}

HxFacetMesh* HxEdgeWeightItem::getMesh() const
{
    return d->mesh.data();
}
