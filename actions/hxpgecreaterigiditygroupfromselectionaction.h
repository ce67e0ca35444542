#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreaterigiditygroupdlg.h"

// Creates a rigidity group and puts the current selection into it.
class HxPGECreateRigidityGroupFromSelectionAction : public HxCreateGroupCommand<HxPGECreateRigidityGroupFromSelectionAction, HxCreateRigidityGroupDlg, true>
{
    Q_OBJECT
public:
    HxPGECreateRigidityGroupFromSelectionAction();
};
