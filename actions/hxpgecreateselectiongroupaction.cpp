#include "actions/hxpgecreateselectiongroupaction.h"

#include "actions/hxcreateselectiongroupdlg.h"
#include "actions/hxpgactionhelpers.h"

HxPGECreateSelectionGroupAction::HxPGECreateSelectionGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Selection Set..."), tr("Creates a new selection set."))
{
}

QString HxPGECreateSelectionGroupAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateSelectionGroupAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateSelectionGroupAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateSelectionGroupAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateSelectionGroupAction::executeAction()
{
    // The dialog creates the group itself when the user confirms.
    hxRunCreateGroupCommand<HxPGECreateSelectionGroupAction, HxCreateSelectionGroupDlg>();
}
