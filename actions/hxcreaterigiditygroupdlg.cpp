/*
 * Fits the shared name dialog to rigidity groups, looking names up on the tool's current shape and
 * filling the new group with selected vertices, not facets.
 */
#include "actions/hxcreaterigiditygroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxshape.h>

namespace {

// Without a current shape no name counts as taken.
bool isNameTaken(const HxPolygonGroupEditorTool& tool, const QString& name)
{
    const HxShape* shape = tool.getCurrentShape();
    return shape && shape->findRigidityGroup(name);
}

} // namespace

HxCreateRigidityGroupDlg::HxCreateRigidityGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxCreateGroupDlg(parent, tool, staticMetaObject,
                       {QT_TR_NOOP("Create Rigidity Group"), QT_TR_NOOP("Please enter a name for the Rigidity Group."),
                        isNameTaken, hxCallWithName<&Tool::createRigidityGroup>,
                        [](Tool& t, const QString& name) { t.addSelectedVerticesToRigidityGroup(name, true); }})
{
}
