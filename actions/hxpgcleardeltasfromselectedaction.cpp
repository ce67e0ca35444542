#include "actions/hxpgcleardeltasfromselectedaction.h"

HxPGClearDeltasFromSelectedAction::HxPGClearDeltasFromSelectedAction()
    : HxAction(tr("Clear Selected Deltas from Favorites"), tr("Removes the selected vertices from the Favorite Morphs"))
{
    setObjectName(QStringLiteral("HxPGClearDeltasFromSelectedAction"));
}

HxPGClearDeltasFromSelectedAction::~HxPGClearDeltasFromSelectedAction() = default;

QString HxPGClearDeltasFromSelectedAction::getActionGroup() const
{
    return QStringLiteral("Morph Editing");
}
