#include "actions/hxpgdeletefacetsaction.h"

HxPGDeleteFacetsAction::HxPGDeleteFacetsAction(const QString& text, const QString& description)
    : HxAction(text, description)
{
    setObjectName(QString::fromLatin1(metaObject()->className()));
}

HxPGDeleteFacetsAction::~HxPGDeleteFacetsAction() = default;

QString HxPGDeleteFacetsAction::getActionGroup() const
{
    return tr("Geometry Editing");
}
