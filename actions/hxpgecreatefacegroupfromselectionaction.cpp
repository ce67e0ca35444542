/*
 * Supplies the texts for the selection variant; its behaviour comes from the HxCreateGroupCommand
 * base.
 */
#include "actions/hxpgecreatefacegroupfromselectionaction.h"

HxPGECreateFaceGroupFromSelectionAction::HxPGECreateFaceGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Face Group from Selected..."), tr("Creates a new Face Group from the selected faces."))
{
}
