/*
 * Supplies the shared name dialog with the face group texts and three tool calls: the list to test
 * names against, the creation and the filling from selected facets.
 */
#include "actions/hxcreatefacegroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

HxCreateFaceGroupDlg::HxCreateFaceGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxCreateGroupDlg(parent, tool, staticMetaObject,
                       {QT_TR_NOOP("Create Face Group"), QT_TR_NOOP("Please enter a name for the Face Group."),
                        hxNameListed<&Tool::getFaceGroupList>, hxCallWithName<&Tool::createFaceGroup>,
                        hxCallWithName<&Tool::addSelectedFacetsToFaceGroup>})
{
}
