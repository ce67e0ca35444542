#include "actions/hxpgecreaterigiditygroupaction.h"

#include "actions/hxcreaterigiditygroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateRigidityGroupAction::HxPGECreateRigidityGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Rigidity Group..."), tr("Creates a new Rigidity Group."))
{
}

HxPGECreateRigidityGroupAction::~HxPGECreateRigidityGroupAction() = default;

QString HxPGECreateRigidityGroupAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateRigidityGroupAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateRigidityGroupAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateRigidityGroupAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateRigidityGroupAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateRigidityGroupAction>(
            mainWindow, tr("This action requires a node with geometry to be selected."));
        return;
    }
    HxCreateRigidityGroupDlg dialog(mainWindow, tool);
    // The dialog creates the group itself when the user confirms.
    dialog.exec();
}
