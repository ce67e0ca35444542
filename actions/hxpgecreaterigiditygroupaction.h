/*
 * Ties the shared group command to the rigidity group dialog, with its third template argument
 * defaulted.
 */
#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreaterigiditygroupdlg.h"

// Creates an empty rigidity group.
class HxPGECreateRigidityGroupAction : public HxCreateGroupCommand<HxPGECreateRigidityGroupAction, HxCreateRigidityGroupDlg>
{
    Q_OBJECT
public:
    HxPGECreateRigidityGroupAction();
};
