/*
 * Supplies the command's texts; its behaviour comes from the HxCreateGroupCommand base.
 */
#include "actions/hxpgecreatefacegroupaction.h"

HxPGECreateFaceGroupAction::HxPGECreateFaceGroupAction()
    : HxCreateGroupCommand(tr("Create Face Group..."), tr("Creates a new Face Group."))
{
}
