/*
 * Supplies the command's texts; its behaviour comes from the HxCreateGroupCommand base.
 */
#include "actions/hxpgecreateselectiongroupaction.h"

HxPGECreateSelectionGroupAction::HxPGECreateSelectionGroupAction()
    : HxCreateGroupCommand(tr("Create Selection Set..."), tr("Creates a new selection set."))
{
}
