#include "actions/hxpgesetrigidfollowreferenceaction.h"

HxPGESetRigidFollowReferenceAction::HxPGESetRigidFollowReferenceAction()
    : HxPolygonGroupEditorAction(tr("Set Rigid Follow Node Reference from Selected..."), tr("Sets which faces in the target figure are used as a reference in the selected Rigid Follow Node."))
{
}

HxPGESetRigidFollowReferenceAction::~HxPGESetRigidFollowReferenceAction() = default;

QString HxPGESetRigidFollowReferenceAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}
