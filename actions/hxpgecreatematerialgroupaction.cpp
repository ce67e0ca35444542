/*
 * Supplies the command's texts; its behaviour comes from the HxCreateGroupCommand base.
 */
#include "actions/hxpgecreatematerialgroupaction.h"

HxPGECreateMaterialGroupAction::HxPGECreateMaterialGroupAction()
    : HxCreateGroupCommand(tr("Create Surface..."), tr("Creates a new Surface."))
{
}
