#include "actions/hxpgecreateregiongroupaction.h"

HxPGECreateRegionGroupAction::HxPGECreateRegionGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Region..."), tr("Creates a new Region."))
{
}

HxPGECreateRegionGroupAction::~HxPGECreateRegionGroupAction() = default;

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
