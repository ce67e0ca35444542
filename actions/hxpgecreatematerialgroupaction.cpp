#include "actions/hxpgecreatematerialgroupaction.h"

#include "actions/hxcreatematerialgroupdlg.h"
#include "actions/hxpgactionhelpers.h"

HxPGECreateMaterialGroupAction::HxPGECreateMaterialGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Surface..."), tr("Creates a new Surface."))
{
}

QString HxPGECreateMaterialGroupAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateMaterialGroupAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateMaterialGroupAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateMaterialGroupAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateMaterialGroupAction::executeAction()
{
    // The dialog creates the group itself when the user confirms.
    hxRunCreateGroupCommand<HxPGECreateMaterialGroupAction, HxCreateMaterialGroupDlg>();
}
