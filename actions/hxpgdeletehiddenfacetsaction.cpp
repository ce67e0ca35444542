/*
 * Sets up facet deletion for hidden facets; the base class does the rest.
 */
#include "actions/hxpgdeletehiddenfacetsaction.h"

#include <hx/hxfacetmesh.h>

HxPGDeleteHiddenFacetsAction::HxPGDeleteHiddenFacetsAction()
    : HxPGDeleteFacetsAction(tr("Delete Hidden Polygon(s)"), tr("Deletes all polygons/vertices currently hidden by the Geometry Editor tool."))
{
    // Replaces the name the base constructor took from its own class.
    setObjectName(QStringLiteral("HxPGDeleteHiddenFacetsAction"));
    setFacetFlagMask(HxFacetMesh::c_facetHidden);
}

HxPGDeleteHiddenFacetsAction::~HxPGDeleteHiddenFacetsAction() = default;
