#include "actions/hxcreatefacegroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

HxCreateFaceGroupDlg::HxCreateFaceGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxCreateGroupDlg(parent, tool, staticMetaObject,
                       {QT_TR_NOOP("Create Face Group"), QT_TR_NOOP("Please enter a name for the Face Group."),
                        [](const Tool& t, const QString& name) { return t.getFaceGroupList().contains(name); },
                        [](Tool& t, const QString& name) { t.createFaceGroup(name); }})
{
}
