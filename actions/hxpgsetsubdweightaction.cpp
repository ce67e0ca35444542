#include "actions/hxpgsetsubdweightaction.h"

HxPGSetSubDWeightAction::HxPGSetSubDWeightAction()
    : HxPolygonGroupEditorAction(tr("Set Subdivision Weight..."), tr("Sets the subdivision weight for the selected edges/vertices."))
{
}

HxPGSetSubDWeightAction::~HxPGSetSubDWeightAction() = default;

QString HxPGSetSubDWeightAction::getActionGroup() const
{
    return QStringLiteral("Geometry Editing");
}
