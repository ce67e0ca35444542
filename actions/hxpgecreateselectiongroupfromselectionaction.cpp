#include "actions/hxpgecreateselectiongroupfromselectionaction.h"

#include "actions/hxcreateselectiongroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateSelectionGroupFromSelectionAction::HxPGECreateSelectionGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Selection Set from Selected..."), tr("Creates a new selection set from the current selection."))
{
}

HxPGECreateSelectionGroupFromSelectionAction::~HxPGECreateSelectionGroupFromSelectionAction() = default;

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

void HxPGECreateSelectionGroupFromSelectionAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateSelectionGroupFromSelectionAction>(
            mainWindow, tr("This action requires a node with geometry, as well as some of its faces, to be selected."));
        return;
    }
    HxCreateSelectionGroupDlg dialog(mainWindow, tool);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.getName();
    // Read again: the set is filled with the element kind being selected now.
    switch (tool->getSelectionGeometryType()) {
    case HxPolygonSelectionTool::FACET_SELECTION:
        tool->addSelectedFacetsToFacetSelectionGroup(name);
        break;
    case HxPolygonSelectionTool::EDGE_SELECTION:
        tool->addSelectedEdgesToEdgeSelectionGroup(name);
        break;
    case HxPolygonSelectionTool::VERTEX_SELECTION:
        tool->addSelectedVerticesToVertexSelectionGroup(name);
        break;
    default:
        break;
    }
}
