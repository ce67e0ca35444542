/*
 * Supplies the command's texts; its behaviour comes from the HxCreateGroupCommand base.
 */
#include "actions/hxpgecreaterigiditygroupaction.h"

HxPGECreateRigidityGroupAction::HxPGECreateRigidityGroupAction()
    : HxCreateGroupCommand(tr("Create Rigidity Group..."), tr("Creates a new Rigidity Group."))
{
}
