/*
 * Supplies the texts, which say selection set for a selection group; behaviour comes from the
 * HxCreateGroupCommand base.
 */
#include "actions/hxpgecreateselectiongroupfromselectionaction.h"

HxPGECreateSelectionGroupFromSelectionAction::HxPGECreateSelectionGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Selection Set from Selected..."), tr("Creates a new selection set from the current selection."))
{
}
