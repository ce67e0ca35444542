#pragma once

#include "actions/hxcreategroupdlg.h"

// Asks for the name of a new region and creates it on the tool's current shape.
class HxCreateRegionGroupDlg : public HxCreateGroupDlg
{
    Q_OBJECT
public:
    HxCreateRegionGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool);
};
