#include "actions/hxpgecreateregiongroupfromselectionaction.h"

#include "actions/hxcreateregiongroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateRegionGroupFromSelectionAction::HxPGECreateRegionGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Region from Selected..."), tr("Creates a new Region from the selected faces."))
{
}

HxPGECreateRegionGroupFromSelectionAction::~HxPGECreateRegionGroupFromSelectionAction() = default;

QString HxPGECreateRegionGroupFromSelectionAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateRegionGroupFromSelectionAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateRegionGroupFromSelectionAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateRegionGroupFromSelectionAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateRegionGroupFromSelectionAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateRegionGroupFromSelectionAction>(
            mainWindow, tr("This action requires a node with geometry, as well as some of its faces, to be selected."));
        return;
    }
    HxCreateRegionGroupDlg dialog(mainWindow, tool);
    if (dialog.exec() != QDialog::Accepted)
        return;
    tool->addSelectedFacetsToRegion(dialog.getName());
}
