#include "actions/hxpgecreatematerialgroupfromselectionaction.h"

HxPGECreateMaterialGroupFromSelectionAction::HxPGECreateMaterialGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Surface from Selected..."), tr("Creates a new Surface from the selected faces."))
{
}

HxPGECreateMaterialGroupFromSelectionAction::~HxPGECreateMaterialGroupFromSelectionAction() = default;

QString HxPGECreateMaterialGroupFromSelectionAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateMaterialGroupFromSelectionAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateMaterialGroupFromSelectionAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateMaterialGroupFromSelectionAction::getDefaultAccel() const
{
    return QKeySequence();
}
