#include "actions/hxpgecreatematerialgroupaction.h"

HxPGECreateMaterialGroupAction::HxPGECreateMaterialGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Surface..."), tr("Creates a new Surface."))
{
}

HxPGECreateMaterialGroupAction::~HxPGECreateMaterialGroupAction() = default;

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
