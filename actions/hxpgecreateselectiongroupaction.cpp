#include "actions/hxpgecreateselectiongroupaction.h"

#include "actions/hxcreateselectiongroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateSelectionGroupAction::HxPGECreateSelectionGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Selection Set..."), tr("Creates a new selection set."))
{
}

HxPGECreateSelectionGroupAction::~HxPGECreateSelectionGroupAction() = default;

QString HxPGECreateSelectionGroupAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateSelectionGroupAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateSelectionGroupAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateSelectionGroupAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateSelectionGroupAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateSelectionGroupAction>(
            mainWindow, tr("This action requires a node with geometry to be selected."));
        return;
    }
    HxCreateSelectionGroupDlg dialog(mainWindow, tool);
    // The dialog creates the group itself when the user confirms.
    dialog.exec();
}
