#pragma once

#include <hx/hxbase.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxrefcounteditem.h>

class HxNode;

// One geometry state of an object.
class HX_CORE_EXPORT HxShape : public HxElement
{
    Q_OBJECT
public:
    explicit HxShape(const QString& name = QString(), QObject* parent = nullptr);
    ~HxShape() override;

    // The shape's own geometry (the base mesh); null when it has none.
    virtual HxGeometry* getGeometry() const = 0;

    // The current shape of the node's object; for a bone, that of its figure.
    static HxShape* getCurrentShapeForNode(const HxNode* node);
};

// A shape whose geometry is a facet mesh, shared by reference.
class HX_CORE_EXPORT HxFacetShape : public HxShape
{
    Q_OBJECT
public:
    explicit HxFacetShape(const QString& name = QString(), HxFacetMesh* mesh = nullptr,
                          QObject* parent = nullptr);
    ~HxFacetShape() override;

    HxGeometry* getGeometry() const override { return m_mesh.get(); }
    HxFacetMesh* getFacetMesh() const { return m_mesh.get(); }
    // Replaces the mesh; the old one is deleted when nothing else holds it.
    void setFacetMesh(HxFacetMesh* mesh);

signals:
    void geometryChanged();

private:
    HxSharedPtr<HxFacetMesh> m_mesh;
};
