/*
 * Runs the shared assignment of the selected facets to a follower, for the facets to graft to.
 */
#include "actions/hxpgesetgrafttargetfacesaction.h"

#include "actions/hxassignselectedfacestofollower.h"
#include "plugin/hxgeometryeditorconstants.h"

HxPGESetGraftTargetFacesAction::HxPGESetGraftTargetFacesAction()
    : HxGroupedAction(tr("Set Graft Faces for Attachment..."), tr("Sets which faces in the target (stock) figure to graft to when the chosen attaching (scion) figure is fit to it."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryAssignment))
{
}

HxPGESetGraftTargetFacesAction::~HxPGESetGraftTargetFacesAction() = default;

void HxPGESetGraftTargetFacesAction::executeAction()
{
    // True is the graft case; the auto-hide command passes false to the same function.
    assignSelectedFacesToFollower(true);
}
