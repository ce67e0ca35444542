#pragma once

#include "actions/hxcreategroupcommand.h"
#include "actions/hxcreatefacegroupdlg.h"

// Creates a face group and puts the current selection into it.
class HxPGECreateFaceGroupFromSelectionAction : public HxCreateGroupCommand<HxPGECreateFaceGroupFromSelectionAction, HxCreateFaceGroupDlg, true>
{
    Q_OBJECT
public:
    HxPGECreateFaceGroupFromSelectionAction();
};
