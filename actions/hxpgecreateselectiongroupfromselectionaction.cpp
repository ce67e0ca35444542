#include "actions/hxpgecreateselectiongroupfromselectionaction.h"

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
