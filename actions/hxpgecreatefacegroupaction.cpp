#include "actions/hxpgecreatefacegroupaction.h"

HxPGECreateFaceGroupAction::HxPGECreateFaceGroupAction()
    : HxPolygonGroupEditorAction(tr("Create Face Group..."), tr("Creates a new Face Group."))
{
}

HxPGECreateFaceGroupAction::~HxPGECreateFaceGroupAction() = default;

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
