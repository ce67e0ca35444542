#pragma once

#include "actions/hxcreategroupdlg.h"

// Asks for the name of a new rigidity group and creates it on the tool's current shape.
class HxCreateRigidityGroupDlg : public HxCreateGroupDlg
{
    Q_OBJECT
public:
    HxCreateRigidityGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool);
};
