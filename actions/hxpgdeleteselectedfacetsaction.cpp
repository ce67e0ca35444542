/*
 * Fills in the deletion command for selected facets: the base class does the deleting, and this
 * constructor names the command and picks the selected flag as its mask.
 */
#include "actions/hxpgdeleteselectedfacetsaction.h"

#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfacetmesh.h>

HxPGDeleteSelectedFacetsAction::HxPGDeleteSelectedFacetsAction()
    : HxPGDeleteFacetsAction(tr("Delete Selected Polygon(s)"), tr("Deletes all polygons/vertices currently selected by the Geometry Editor tool."))
{
    setObjectName(QLatin1String(HxGeometryEditor::Class::DeleteSelectedFacets.name));
    setFacetFlagMask(HxFacetMesh::c_facetSelected);
}

HxPGDeleteSelectedFacetsAction::~HxPGDeleteSelectedFacetsAction() = default;
