#pragma once

#include <hx/hxbase.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxrefcounteditem.h>

#include <QList>
#include <QPointer>

class HxShape;

// What a node shows: a list of shapes, one of them current. Owns its shapes.
class HX_CORE_EXPORT HxObject : public HxBase
{
    Q_OBJECT
public:
    explicit HxObject(const QString& name = QString(), QObject* parent = nullptr);
    ~HxObject() override;

    // Appends a shape and takes ownership; the first shape becomes current.
    void addShape(HxShape* shape);
    int getNumShapes() const { return m_shapes.size(); }
    HxShape* getShape(int i) const { return m_shapes.value(i); }
    HxShape* getCurrentShape() const;
    void setCurrentShape(int i);

    // The current geometry as evaluated for display: the current shape's own
    // geometry at subdivision level 0, else a refined facet mesh, rebuilt only
    // when the base mesh or the level changed since the last call.
    virtual HxGeometry* getCurrentGeometry() const;

    int getSubDivisionLevel() const { return m_level; }
    // Clamped to 0 .. c_maxSubdivisionLevel; emits subDivisionLevelChanged on a change.
    void setSubDivisionLevel(int level);

signals:
    void currentShapeChanged(HxShape* shape);
    void subDivisionLevelChanged(int level);

private:
    QList<HxShape*> m_shapes;
    int m_current = -1;
    int m_level = 0;
    // The refined display mesh and what it was built from.
    mutable HxSharedPtr<HxFacetMesh> m_display;
    mutable QPointer<QObject> m_displayBase;
    mutable quint64 m_displayRevision = 0;
    mutable int m_displayLevel = 0;
};
