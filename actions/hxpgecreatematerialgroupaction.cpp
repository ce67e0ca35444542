#include "actions/hxpgecreatematerialgroupaction.h"

#include "actions/hxcreatematerialgroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateMaterialGroupAction::HxPGECreateMaterialGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Surface..."), tr("Creates a new Surface."))
{
}

HxPGECreateMaterialGroupAction::~HxPGECreateMaterialGroupAction() = default;

QString HxPGECreateMaterialGroupAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateMaterialGroupAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateMaterialGroupAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateMaterialGroupAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateMaterialGroupAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateMaterialGroupAction>(
            mainWindow, tr("This action requires a node with geometry to be selected."));
        return;
    }
    HxCreateMaterialGroupDlg dialog(mainWindow, tool);
    // The dialog creates the group itself when the user confirms.
    dialog.exec();
}
