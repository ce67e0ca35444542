#include "actions/hxpgecreaterigiditygroupfromselectionaction.h"

#include "actions/hxcreaterigiditygroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

HxPGECreateRigidityGroupFromSelectionAction::HxPGECreateRigidityGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Rigidity Group from Selected..."), tr("Creates a new Rigidity Group from the selected faces."))
{
}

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
    hxRunCreateGroupCommand<HxPGECreateRigidityGroupFromSelectionAction, HxCreateRigidityGroupDlg>(
        [](HxPolygonGroupEditorTool& tool, const QString& name) {
            tool.addSelectedVerticesToRigidityGroup(name, true);
        });
}
