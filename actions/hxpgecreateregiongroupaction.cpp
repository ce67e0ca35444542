#include "actions/hxpgecreateregiongroupaction.h"

#include "actions/hxcreateregiongroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateRegionGroupAction::HxPGECreateRegionGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Region..."), tr("Creates a new Region."))
{
}

HxPGECreateRegionGroupAction::~HxPGECreateRegionGroupAction() = default;

QString HxPGECreateRegionGroupAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateRegionGroupAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateRegionGroupAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateRegionGroupAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateRegionGroupAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateRegionGroupAction>(
            mainWindow, tr("This action requires a node with geometry to be selected."));
        return;
    }
    HxCreateRegionGroupDlg dialog(mainWindow, tool);
    // The dialog creates the group itself when the user confirms.
    dialog.exec();
}
