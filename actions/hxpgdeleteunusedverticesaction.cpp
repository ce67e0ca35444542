#include "actions/hxpgdeleteunusedverticesaction.h"

HxPGDeleteUnusedVerticesAction::HxPGDeleteUnusedVerticesAction()
    : HxAction(tr("Delete Unused Vertices"), tr("Deletes all unused vertices in the currently selected mesh."))
{
}

HxPGDeleteUnusedVerticesAction::~HxPGDeleteUnusedVerticesAction() = default;

QString HxPGDeleteUnusedVerticesAction::getActionGroup() const
{
    return QStringLiteral("Geometry Editing");
}
