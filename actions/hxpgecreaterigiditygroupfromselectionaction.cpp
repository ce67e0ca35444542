#include "actions/hxpgecreaterigiditygroupfromselectionaction.h"

#include "actions/hxcreaterigiditygroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateRigidityGroupFromSelectionAction::HxPGECreateRigidityGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Rigidity Group from Selected..."), tr("Creates a new Rigidity Group from the selected faces."))
{
}

HxPGECreateRigidityGroupFromSelectionAction::~HxPGECreateRigidityGroupFromSelectionAction() = default;

QString HxPGECreateRigidityGroupFromSelectionAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateRigidityGroupFromSelectionAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateRigidityGroupFromSelectionAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateRigidityGroupFromSelectionAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateRigidityGroupFromSelectionAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateRigidityGroupFromSelectionAction>(
            mainWindow, tr("This action requires a node with geometry, as well as some of its faces, to be selected."));
        return;
    }
    HxCreateRigidityGroupDlg dialog(mainWindow, tool);
    if (dialog.exec() != QDialog::Accepted)
        return;
    tool->addSelectedVerticesToRigidityGroup(dialog.getName(), true);
}
