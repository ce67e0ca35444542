#include "actions/hxpgecreaterigidfollownodefromselectionaction.h"

HxPGECreateRigidFollowNodeFromSelectionAction::HxPGECreateRigidFollowNodeFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Rigid Follow Node from Selected..."), tr("Creates a new Rigid Follow Node from the selected faces."))
{
}

HxPGECreateRigidFollowNodeFromSelectionAction::~HxPGECreateRigidFollowNodeFromSelectionAction() = default;

QString HxPGECreateRigidFollowNodeFromSelectionAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateRigidFollowNodeFromSelectionAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateRigidFollowNodeFromSelectionAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateRigidFollowNodeFromSelectionAction::getDefaultAccel() const
{
    return QKeySequence();
}
