#include "actions/hxpgecreaterigiditygroupaction.h"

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
