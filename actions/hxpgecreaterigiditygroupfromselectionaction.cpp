#include "actions/hxpgecreaterigiditygroupfromselectionaction.h"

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
