#include "actions/hxpgesetgrafttargetfacesaction.h"

#include "actions/hxassignselectedfacestofollower.h"
#include "actions/hxpgactionhelpers.h"
#include "plugin/hxgeometryeditorconstants.h"

HxPGESetGraftTargetFacesAction::HxPGESetGraftTargetFacesAction()
    : HxPolygonGroupEditorAction(tr("Set Graft Faces for Attachment..."), tr("Sets which faces in the target (stock) figure to graft to when the chosen attaching (scion) figure is fit to it."))
{
}

HxPGESetGraftTargetFacesAction::~HxPGESetGraftTargetFacesAction() = default;

QString HxPGESetGraftTargetFacesAction::getActionGroup() const
{
    return QLatin1String(HxGeometryEditor::c_groupGeometryAssignment);
}

void HxPGESetGraftTargetFacesAction::executeAction()
{
    assignSelectedFacesToFollower(hxFindActiveGeometryEditor(), true);
}
