#include "actions/hxpgecreaterigiditygroupaction.h"

#include "actions/hxcreaterigiditygroupdlg.h"
#include "actions/hxpgactionhelpers.h"

HxPGECreateRigidityGroupAction::HxPGECreateRigidityGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Rigidity Group..."), tr("Creates a new Rigidity Group."))
{
}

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
    // The dialog creates the group itself when the user confirms.
    hxRunCreateGroupCommand<HxPGECreateRigidityGroupAction, HxCreateRigidityGroupDlg>();
}
