#include "actions/hxpgdeletehiddenfacetsaction.h"

HxPGDeleteHiddenFacetsAction::HxPGDeleteHiddenFacetsAction()
    : HxPGDeleteFacetsAction(tr("Delete Hidden Polygon(s)"), tr("Deletes all polygons/vertices currently hidden by the Geometry Editor tool."))
{
    setObjectName(QStringLiteral("HxPGDeleteHiddenFacetsAction"));
    setFacetFlagMask(2);
}

HxPGDeleteHiddenFacetsAction::~HxPGDeleteHiddenFacetsAction() = default;
