#pragma once

#include <hx/hxshape.h>

#include <QPointer>

// A shell: a facet shape whose mesh is an outer layer made from another
// shape's geometry. Its facets follow that shape, so commands that edit
// topology leave shells alone.
class HX_CORE_EXPORT HxGeometryShellShape : public HxFacetShape
{
    Q_OBJECT
public:
    HxGeometryShellShape(const QString& name, HxFacetShape* source, HxFacetMesh* mesh, QObject* parent = nullptr);
    ~HxGeometryShellShape() override;

    // The shape the shell was made from; null when it is gone.
    HxFacetShape* getSourceShape() const { return m_source; }

private:
    QPointer<HxFacetShape> m_source;
};
