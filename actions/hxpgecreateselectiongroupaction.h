/*
 * Ties the shared group command to the selection group dialog, with its third template argument
 * defaulted.
 */
#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreateselectiongroupdlg.h"

// Creates an empty selection set.
class HxPGECreateSelectionGroupAction : public HxCreateGroupCommand<HxPGECreateSelectionGroupAction, HxCreateSelectionGroupDlg>
{
    Q_OBJECT
public:
    HxPGECreateSelectionGroupAction();
};
