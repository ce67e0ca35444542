#include "actions/hxpgecreatefacegroupfromselectionaction.h"

#include "actions/hxcreatefacegroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>

HxPGECreateFaceGroupFromSelectionAction::HxPGECreateFaceGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Face Group from Selected..."), tr("Creates a new Face Group from the selected faces."))
{
}

HxPGECreateFaceGroupFromSelectionAction::~HxPGECreateFaceGroupFromSelectionAction() = default;

QString HxPGECreateFaceGroupFromSelectionAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateFaceGroupFromSelectionAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateFaceGroupFromSelectionAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateFaceGroupFromSelectionAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateFaceGroupFromSelectionAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        hxShowSelectionError<HxPGECreateFaceGroupFromSelectionAction>(
            mainWindow, tr("This action requires a node with geometry, as well as some of its faces, to be selected."));
        return;
    }
    HxCreateFaceGroupDlg dialog(mainWindow, tool);
    if (dialog.exec() != QDialog::Accepted)
        return;
    tool->addSelectedFacetsToFaceGroup(dialog.getName());
}
