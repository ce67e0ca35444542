/*
 * Ties the shared group command to the face group dialog, with its third template argument
 * defaulted.
 */
#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreatefacegroupdlg.h"

// Creates an empty face group.
class HxPGECreateFaceGroupAction : public HxCreateGroupCommand<HxPGECreateFaceGroupAction, HxCreateFaceGroupDlg>
{
    Q_OBJECT
public:
    HxPGECreateFaceGroupAction();
};
