/*
 * Hands the active tool's selected faces to a follower as the faces to graft to.
 */
#include "actions/hxpgesetgrafttargetfacesaction.h"

#include "actions/hxassignselectedfacestofollower.h"
#include "actions/hxpgactionhelpers.h"

HxPGESetGraftTargetFacesAction::HxPGESetGraftTargetFacesAction()
    : HxPolygonGroupEditorAction(tr("Set Graft Faces for Attachment..."), tr("Sets which faces in the target (stock) figure to graft to when the chosen attaching (scion) figure is fit to it."))
{
}

HxPGESetGraftTargetFacesAction::~HxPGESetGraftTargetFacesAction() = default;

QString HxPGESetGraftTargetFacesAction::getActionGroup() const
{
    return QStringLiteral("Geometry Assignment");
}

void HxPGESetGraftTargetFacesAction::executeAction()
{
    // True selects the graft faces; the auto-hide command calls the same helper with false.
    assignSelectedFacesToFollower(hxFindActiveGeometryEditor(), true);
}
