#include "actions/hxcreateregiongroupdlg.h"

#include "plugin/hxgeometryeditorconstants.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxgeometryregion.h>
#include <hx/hxshape.h>

namespace {

bool isNameTaken(const HxPolygonGroupEditorTool& tool, const QString& name)
{
    const HxShape* shape = tool.getCurrentShape();
    if (!shape)
        return false;
    if (HxGeometryRegion* root = shape->getGeometryRegion())
        return root->findRegionByLabel(name, true) != nullptr;
    // Creating the first region also creates the root: a child of the root's
    // label could never be found by its label again.
    return name == QLatin1String(HxGeometryEditor::c_rootRegionName);
}

} // namespace

HxCreateRegionGroupDlg::HxCreateRegionGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxCreateGroupDlg(parent, tool, staticMetaObject,
                       {QT_TR_NOOP("Create Region"), QT_TR_NOOP("Please enter a name for the Region."), isNameTaken,
                        hxCallWithName<&Tool::createRegion>,
                        hxCallWithName<&Tool::addSelectedFacetsToRegion>})
{
}
