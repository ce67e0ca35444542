/*
 * Supplies the texts for the selection variant; its behaviour comes from the HxCreateGroupCommand
 * base.
 */
#include "actions/hxpgecreateregiongroupfromselectionaction.h"

HxPGECreateRegionGroupFromSelectionAction::HxPGECreateRegionGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Region from Selected..."), tr("Creates a new Region from the selected faces."))
{
}
