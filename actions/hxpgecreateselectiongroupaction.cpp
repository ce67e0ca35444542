#include "actions/hxpgecreateselectiongroupaction.h"

HxPGECreateSelectionGroupAction::HxPGECreateSelectionGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Selection Set..."), tr("Creates a new selection set."))
{
}

HxPGECreateSelectionGroupAction::~HxPGECreateSelectionGroupAction() = default;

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
