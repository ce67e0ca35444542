#pragma once

#include "actions/hxcreategroupdlg.h"

// Asks for the name of a new face group and creates it on the tool's current shape.
class HxCreateFaceGroupDlg : public HxCreateGroupDlg
{
    Q_OBJECT
public:
    HxCreateFaceGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool);
};
