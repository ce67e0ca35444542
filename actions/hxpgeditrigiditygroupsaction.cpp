#include "actions/hxpgeditrigiditygroupsaction.h"

HxPGEditRigidityGroupsAction::HxPGEditRigidityGroupsAction()
    : HxAction(tr("Rigidity Group Editor..."), tr("Allows you to edit the Rigidity Groups of the selected object."))
{
}

HxPGEditRigidityGroupsAction::~HxPGEditRigidityGroupsAction() = default;

QString HxPGEditRigidityGroupsAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}
