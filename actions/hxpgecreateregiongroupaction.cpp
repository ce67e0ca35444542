/*
 * Supplies the command's texts; its behaviour comes from the HxCreateGroupCommand base.
 */
#include "actions/hxpgecreateregiongroupaction.h"

HxPGECreateRegionGroupAction::HxPGECreateRegionGroupAction()
    : HxCreateGroupCommand(tr("Create Region..."), tr("Creates a new Region."))
{
}
