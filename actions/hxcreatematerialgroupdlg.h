#pragma once

#include "actions/hxcreategroupdlg.h"

// Asks for the name of a new surface and creates it on the tool's current shape.
class HxCreateMaterialGroupDlg : public HxCreateGroupDlg
{
    Q_OBJECT
public:
    HxCreateMaterialGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool);
};
