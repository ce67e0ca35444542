#include "actions/hxpgecreatefacegroupaction.h"

#include "actions/hxcreatefacegroupdlg.h"
#include "actions/hxpgactionhelpers.h"

HxPGECreateFaceGroupAction::HxPGECreateFaceGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Face Group..."), tr("Creates a new Face Group."))
{
}

QString HxPGECreateFaceGroupAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateFaceGroupAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateFaceGroupAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateFaceGroupAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateFaceGroupAction::executeAction()
{
    // The dialog creates the group itself when the user confirms.
    hxRunCreateGroupCommand<HxPGECreateFaceGroupAction, HxCreateFaceGroupDlg>();
}
