#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreatematerialgroupdlg.h"

// Creates a surface and puts the current selection into it.
class HxPGECreateMaterialGroupFromSelectionAction : public HxCreateGroupCommand<HxPGECreateMaterialGroupFromSelectionAction, HxCreateMaterialGroupDlg, true>
{
    Q_OBJECT
public:
    HxPGECreateMaterialGroupFromSelectionAction();
};
