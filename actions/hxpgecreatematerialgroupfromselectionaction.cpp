#include "actions/hxpgecreatematerialgroupfromselectionaction.h"

#include "actions/hxcreatematerialgroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

HxPGECreateMaterialGroupFromSelectionAction::HxPGECreateMaterialGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Surface from Selected..."), tr("Creates a new Surface from the selected faces."))
{
}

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

void HxPGECreateMaterialGroupFromSelectionAction::executeAction()
{
    hxRunCreateGroupCommand<HxPGECreateMaterialGroupFromSelectionAction, HxCreateMaterialGroupDlg>(
        &HxPolygonGroupEditorTool::addSelectedFacetsToMaterialGroup);
}
