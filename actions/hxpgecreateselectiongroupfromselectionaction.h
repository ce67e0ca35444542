#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreateselectiongroupdlg.h"

// Creates a selection set and puts the current selection into it.
class HxPGECreateSelectionGroupFromSelectionAction : public HxCreateGroupCommand<HxPGECreateSelectionGroupFromSelectionAction, HxCreateSelectionGroupDlg, true>
{
    Q_OBJECT
public:
    HxPGECreateSelectionGroupFromSelectionAction();
};
