#include "actions/hxcreateselectiongroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxshape.h>

namespace {

// Only sets of the element kind being selected count; facet, edge and vertex
// sets may share names.
bool isNameTaken(const HxPolygonGroupEditorTool& tool, const QString& name)
{
    return tool.getSelectionGroupList(tool.getSelectionGeometryType()).contains(name);
}

// The tool has no slot that creates an empty set, so the shape is asked directly.
void createSet(HxPolygonGroupEditorTool& tool, const QString& name)
{
    auto* shape = qobject_cast<HxFacetShape*>(tool.getCurrentShape());
    if (!shape)
        return;
    const int type = tool.getSelectionGeometryType();
    if (type >= HxPolygonSelectionTool::FACET_SELECTION && type <= HxPolygonSelectionTool::VERTEX_SELECTION)
        shape->findSelectionGroup(HxFacetShape::SelectionKind(type), name, true);
    tool.emitCurrentShapeChanged();
}

// Read when the dialog has closed: the set is filled with the element kind being selected now.
void fillSet(HxPolygonGroupEditorTool& tool, const QString& name)
{
    switch (tool.getSelectionGeometryType()) {
    case HxPolygonSelectionTool::FACET_SELECTION:
        tool.addSelectedFacetsToFacetSelectionGroup(name);
        break;
    case HxPolygonSelectionTool::EDGE_SELECTION:
        tool.addSelectedEdgesToEdgeSelectionGroup(name);
        break;
    case HxPolygonSelectionTool::VERTEX_SELECTION:
        tool.addSelectedVerticesToVertexSelectionGroup(name);
        break;
    default:
        break;
    }
}

} // namespace

HxCreateSelectionGroupDlg::HxCreateSelectionGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxCreateGroupDlg(parent, tool, staticMetaObject,
                       {QT_TR_NOOP("Create Selection Set"), QT_TR_NOOP("Please enter a name for the selection set."),
                        isNameTaken, createSet, fillSet})
{
}
