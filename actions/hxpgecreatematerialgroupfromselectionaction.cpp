/*
 * Supplies the texts, which say Surface for a material group; behaviour comes from the
 * HxCreateGroupCommand base.
 */
#include "actions/hxpgecreatematerialgroupfromselectionaction.h"

HxPGECreateMaterialGroupFromSelectionAction::HxPGECreateMaterialGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Surface from Selected..."), tr("Creates a new Surface from the selected faces."))
{
}
