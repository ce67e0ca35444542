#include "actions/hxpgecreateregiongroupfromselectionaction.h"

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
