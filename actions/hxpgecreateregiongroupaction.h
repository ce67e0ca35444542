/*
 * Ties the shared group command to the region group dialog, with its third template argument
 * defaulted.
 */
#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreateregiongroupdlg.h"

// Creates an empty region.
class HxPGECreateRegionGroupAction : public HxCreateGroupCommand<HxPGECreateRegionGroupAction, HxCreateRegionGroupDlg>
{
    Q_OBJECT
public:
    HxPGECreateRegionGroupAction();
};
