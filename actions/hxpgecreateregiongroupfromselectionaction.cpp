#include "actions/hxpgecreateregiongroupfromselectionaction.h"

#include "actions/hxcreateregiongroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

HxPGECreateRegionGroupFromSelectionAction::HxPGECreateRegionGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Region from Selected..."), tr("Creates a new Region from the selected faces."))
{
}

QString HxPGECreateRegionGroupFromSelectionAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateRegionGroupFromSelectionAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateRegionGroupFromSelectionAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateRegionGroupFromSelectionAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateRegionGroupFromSelectionAction::executeAction()
{
    hxRunCreateGroupCommand<HxPGECreateRegionGroupFromSelectionAction, HxCreateRegionGroupDlg>(
        &HxPolygonGroupEditorTool::addSelectedFacetsToRegion);
}
