#include "actions/hxpgecreatefacegroupaction.h"

#include "actions/hxcreatefacegroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateFaceGroupAction::HxPGECreateFaceGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Face Group..."), tr("Creates a new Face Group."))
{
}

HxPGECreateFaceGroupAction::~HxPGECreateFaceGroupAction() = default;

QString HxPGECreateFaceGroupAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateFaceGroupAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateFaceGroupAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateFaceGroupAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateFaceGroupAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateFaceGroupAction>(
            mainWindow, tr("This action requires a node with geometry to be selected."));
        return;
    }
    HxCreateFaceGroupDlg dialog(mainWindow, tool);
    // The dialog creates the group itself when the user confirms.
    dialog.exec();
}
