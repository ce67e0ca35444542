#include "actions/hxpgecreateregiongroupaction.h"

#include "actions/hxcreateregiongroupdlg.h"
#include "actions/hxpgactionhelpers.h"

HxPGECreateRegionGroupAction::HxPGECreateRegionGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Region..."), tr("Creates a new Region."))
{
}

QString HxPGECreateRegionGroupAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

QString HxPGECreateRegionGroupAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateRegionGroupAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateRegionGroupAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateRegionGroupAction::executeAction()
{
    // The dialog creates the group itself when the user confirms.
    hxRunCreateGroupCommand<HxPGECreateRegionGroupAction, HxCreateRegionGroupDlg>();
}
