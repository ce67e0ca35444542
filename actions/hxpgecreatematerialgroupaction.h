/*
 * Ties the shared group command to the material group dialog, with its third template argument
 * defaulted.
 */
#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreatematerialgroupdlg.h"

// Creates an empty surface.
class HxPGECreateMaterialGroupAction : public HxCreateGroupCommand<HxPGECreateMaterialGroupAction, HxCreateMaterialGroupDlg>
{
    Q_OBJECT
public:
    HxPGECreateMaterialGroupAction();
};
