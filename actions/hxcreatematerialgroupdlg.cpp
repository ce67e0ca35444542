#include "actions/hxcreatematerialgroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

HxCreateMaterialGroupDlg::HxCreateMaterialGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxCreateGroupDlg(parent, tool, staticMetaObject,
                       {QT_TR_NOOP("Create Surface"), QT_TR_NOOP("Please enter a name for the Surface."),
                        [](const Tool& t, const QString& name) { return t.getMaterialGroupList().contains(name); },
                        [](Tool& t, const QString& name) { t.createMaterialGroup(name); }})
{
}
