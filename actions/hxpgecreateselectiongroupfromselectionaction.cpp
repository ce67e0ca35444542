#include "actions/hxpgecreateselectiongroupfromselectionaction.h"

#include "tool/hxpolygongroupeditortool.h"

HxPGECreateSelectionGroupFromSelectionAction::HxPGECreateSelectionGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Selection Set from Selected..."), tr("Creates a new selection set from the current selection."))
{
}

void HxPGECreateSelectionGroupFromSelectionAction::fill(HxPolygonGroupEditorTool& tool, const QString& name)
{
    // Read when the dialog has closed: the set is filled with the element kind being selected now.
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
