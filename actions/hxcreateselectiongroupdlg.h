#pragma once

#include "actions/hxcreategroupdlg.h"

// Asks for the name of a new selection set of the element kind being selected
// and creates it on the tool's current shape; sets of other kinds may bear the
// same name.
class HxCreateSelectionGroupDlg : public HxCreateGroupDlg
{
    Q_OBJECT
public:
    HxCreateSelectionGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool);
};
