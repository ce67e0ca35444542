#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreateregiongroupdlg.h"

// Creates a region and puts the current selection into it.
class HxPGECreateRegionGroupFromSelectionAction : public HxCreateGroupCommand<HxPGECreateRegionGroupFromSelectionAction, HxCreateRegionGroupDlg, true>
{
    Q_OBJECT
public:
    HxPGECreateRegionGroupFromSelectionAction();
};
