#pragma once

#include <hx/hxbase.h>

#include <QList>

class HxGeometry;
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
    // geometry.
    virtual HxGeometry* getCurrentGeometry() const;

signals:
    void currentShapeChanged(HxShape* shape);

private:
    QList<HxShape*> m_shapes;
    int m_current = -1;
};
