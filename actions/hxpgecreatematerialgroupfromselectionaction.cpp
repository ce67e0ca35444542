#include "actions/hxpgecreatematerialgroupfromselectionaction.h"

#include "actions/hxcreatematerialgroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateMaterialGroupFromSelectionAction::HxPGECreateMaterialGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Surface from Selected..."), tr("Creates a new Surface from the selected faces."))
{
}

HxPGECreateMaterialGroupFromSelectionAction::~HxPGECreateMaterialGroupFromSelectionAction() = default;

QString HxPGECreateMaterialGroupFromSelectionAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateMaterialGroupFromSelectionAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateMaterialGroupFromSelectionAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateMaterialGroupFromSelectionAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateMaterialGroupFromSelectionAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateMaterialGroupFromSelectionAction>(
            mainWindow, tr("This action requires a node with geometry, as well as some of its faces, to be selected."));
        return;
    }
    HxCreateMaterialGroupDlg dialog(mainWindow, tool);
    if (dialog.exec() != QDialog::Accepted)
        return;
    tool->addSelectedFacetsToMaterialGroup(dialog.getName());
}
