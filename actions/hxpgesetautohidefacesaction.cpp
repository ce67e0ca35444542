/*
 * Runs the shared assignment of the selected facets to a follower, for the facets to hide.
 */
#include "actions/hxpgesetautohidefacesaction.h"

#include "actions/hxassignselectedfacestofollower.h"
#include "plugin/hxgeometryeditorconstants.h"

HxPGESetAutoHideFacesAction::HxPGESetAutoHideFacesAction()
    : HxGroupedAction(tr("Set Auto-Hide Faces for Attachment..."), tr("Sets which faces in the target (rootstock) figure to hide when the chosen attaching (scion) figure is a fit to it (and activated)."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryAssignment))
{
}

HxPGESetAutoHideFacesAction::~HxPGESetAutoHideFacesAction() = default;

void HxPGESetAutoHideFacesAction::executeAction()
{
    // False is the auto-hide case; the graft command passes true to the same function.
    assignSelectedFacesToFollower(false);
}
