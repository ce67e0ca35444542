/*
 * Sets up facet deletion for selected facets; the base class does the rest.
 */
#include "actions/hxpgdeleteselectedfacetsaction.h"

#include <hx/hxfacetmesh.h>

HxPGDeleteSelectedFacetsAction::HxPGDeleteSelectedFacetsAction()
    : HxPGDeleteFacetsAction(tr("Delete Selected Polygon(s)"), tr("Deletes all polygons/vertices currently selected by the Geometry Editor tool."))
{
    // Replaces the name the base constructor took from its own class.
    setObjectName(QStringLiteral("HxPGDeleteSelectedFacetsAction"));
    setFacetFlagMask(HxFacetMesh::c_facetSelected);
}

HxPGDeleteSelectedFacetsAction::~HxPGDeleteSelectedFacetsAction() = default;
