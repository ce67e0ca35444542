/*
 * A facet shape over its own mesh that also remembers the shape given as its source.
 */
#include <hx/hxgeometryshellshape.h>

HxGeometryShellShape::HxGeometryShellShape(const QString& name, HxFacetShape* source, HxFacetMesh* mesh,
                                           QObject* parent)
    : HxFacetShape(name, mesh, parent), m_source(source)
{
}

HxGeometryShellShape::~HxGeometryShellShape() = default;
