#include "actions/hxpgecreatefacegroupfromselectionaction.h"

#include "actions/hxcreatefacegroupdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

HxPGECreateFaceGroupFromSelectionAction::HxPGECreateFaceGroupFromSelectionAction()
    : HxPolygonGroupEditorAction(tr("Create Face Group from Selected..."), tr("Creates a new Face Group from the selected faces."))
{
}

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
    hxRunCreateGroupCommand<HxPGECreateFaceGroupFromSelectionAction, HxCreateFaceGroupDlg>(
        &HxPolygonGroupEditorTool::addSelectedFacetsToFaceGroup);
}
