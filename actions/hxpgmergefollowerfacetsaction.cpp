#include "actions/hxpgmergefollowerfacetsaction.h"

HxPGMergeFollowerFacetsAction::HxPGMergeFollowerFacetsAction()
    : HxAction(tr("Merge Fitted Figure(s) Geometry"), tr("Merges all polygons/edges/vertices of figures currently following the current figure."))
{
}

HxPGMergeFollowerFacetsAction::~HxPGMergeFollowerFacetsAction() = default;

QString HxPGMergeFollowerFacetsAction::getActionGroup() const
{
    return QStringLiteral("Geometry Editing");
}
