/*
 * Fills in the deletion command for hidden facets: the base class does the deleting, and this
 * constructor names the command and picks the hidden flag as its mask.
 */
#include "actions/hxpgdeletehiddenfacetsaction.h"

#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfacetmesh.h>

HxPGDeleteHiddenFacetsAction::HxPGDeleteHiddenFacetsAction()
    : HxPGDeleteFacetsAction(tr("Delete Hidden Polygon(s)"), tr("Deletes all polygons/vertices currently hidden by the Geometry Editor tool."))
{
    setObjectName(QLatin1String(HxGeometryEditor::Class::DeleteHiddenFacets.name));
    setFacetFlagMask(HxFacetMesh::c_facetHidden);
}

HxPGDeleteHiddenFacetsAction::~HxPGDeleteHiddenFacetsAction() = default;
