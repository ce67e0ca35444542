/*
 * Fits the shared name dialog to surfaces: a name counts as taken when the tool's material group
 * list holds it, and selected facets fill the new group.
 */
#include "actions/hxcreatematerialgroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

HxCreateMaterialGroupDlg::HxCreateMaterialGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxCreateGroupDlg(parent, tool, staticMetaObject,
                       {QT_TR_NOOP("Create Surface"), QT_TR_NOOP("Please enter a name for the Surface."),
                        hxNameListed<&Tool::getMaterialGroupList>, hxCallWithName<&Tool::createMaterialGroup>,
                        hxCallWithName<&Tool::addSelectedFacetsToMaterialGroup>})
{
}
