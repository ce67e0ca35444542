/*
 * Resolves a node to its object's current shape, and lets a facet shape share ownership of its
 * mesh.
 */
#include <hx/hxshape.h>

#include <hx/hxnode.h>
#include <hx/hxobject.h>

HxShape::HxShape(const QString& name, QObject* parent) : HxElement(name, parent) {}
HxShape::~HxShape() = default;

HxShape* HxShape::getCurrentShapeForNode(const HxNode* node)
{
    const HxObject* object = node ? node->getObject() : nullptr;
    return object ? object->getCurrentShape() : nullptr;
}

HxFacetShape::HxFacetShape(const QString& name, HxFacetMesh* mesh, QObject* parent)
    : HxShape(name, parent), m_mesh(mesh)
{
}

HxFacetShape::~HxFacetShape() = default;

void HxFacetShape::setFacetMesh(HxFacetMesh* mesh)
{
    if (mesh == m_mesh.get())
        return;
    // The new mesh is in place before the signal, so listeners already read it.
    m_mesh = HxSharedPtr<HxFacetMesh>(mesh);
    emit geometryChanged();
}
