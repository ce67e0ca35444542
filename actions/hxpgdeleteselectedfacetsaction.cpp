#include "actions/hxpgdeleteselectedfacetsaction.h"

HxPGDeleteSelectedFacetsAction::HxPGDeleteSelectedFacetsAction()
    : HxPGDeleteFacetsAction(tr("Delete Selected Polygon(s)"), tr("Deletes all polygons/vertices currently hidden by the Geometry Editor tool."))
{
    setObjectName(QStringLiteral("HxPGDeleteSelectedFacetsAction"));
    setFacetFlagMask(4);
}

HxPGDeleteSelectedFacetsAction::~HxPGDeleteSelectedFacetsAction() = default;
