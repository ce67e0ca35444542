/*
 * Supplies the texts for the selection variant; its behaviour comes from the HxCreateGroupCommand
 * base.
 */
#include "actions/hxpgecreaterigiditygroupfromselectionaction.h"

HxPGECreateRigidityGroupFromSelectionAction::HxPGECreateRigidityGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Rigidity Group from Selected..."), tr("Creates a new Rigidity Group from the selected faces."))
{
}
