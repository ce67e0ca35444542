#include "actions/hxpgecreateselectiongroupfromselectionaction.h"

#include "actions/hxcreateselectiongroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

HxPGECreateSelectionGroupFromSelectionAction::HxPGECreateSelectionGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Selection Set from Selected..."), tr("Creates a new selection set from the current selection."))
{
}

QString HxPGECreateSelectionGroupFromSelectionAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateSelectionGroupFromSelectionAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateSelectionGroupFromSelectionAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateSelectionGroupFromSelectionAction::getDefaultAccel() const
{
    return QKeySequence();
}

namespace {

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

void HxPGECreateSelectionGroupFromSelectionAction::executeAction()
{
    hxRunCreateGroupCommand<HxPGECreateSelectionGroupFromSelectionAction, HxCreateSelectionGroupDlg>(fillSet);
}
