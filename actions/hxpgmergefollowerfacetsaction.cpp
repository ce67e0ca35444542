#include "actions/hxpgmergefollowerfacetsaction.h"

#include "actions/hxpgactionhelpers.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfigure.h>
#include <hx/hxviewportmgr.h>

HxPGMergeFollowerFacetsAction::HxPGMergeFollowerFacetsAction()
    : HxGroupedAction(tr("Merge Fitted Figure(s) Geometry"), tr("Merges all polygons/edges/vertices of figures currently following the current figure."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryEditing))
{
}

HxPGMergeFollowerFacetsAction::~HxPGMergeFollowerFacetsAction() = default;

void HxPGMergeFollowerFacetsAction::executeAction()
{
    const QString subjectText =
        tr("This action requires a selected Omnix figure in the scene, with geometry and one or more followers.");
    // The subject lookup moves a bone to its figure and refuses shells and nodes without a facet mesh.
    HxGeometrySubject subject;
    const bool found = subject.find();
    QPointer<HxFigure> figure = found ? qobject_cast<HxFigure*>(subject.node.data()) : nullptr;
    const int followers = figure ? figure->getNumFollowSkeletons() : 0;
    if (followers < 1) {
        hxShowSelectionError<HxPGMergeFollowerFacetsAction>(hxPromptParent(), subjectText);
        return;
    }
    if (!hxApp || hxApp->showPrompts()) {
        const QString question = tr("You are about to merge %1 figure(s) together into \"%2\".\nThis cannot be "
                                    "undone! Would you like to continue?")
                                     .arg(followers)
                                     .arg(figure->getLabel());
        if (QMessageBox::question(hxPromptParent(), text(), question, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // The question ran an event loop: the scene may have changed under it.
        if (!figure || !subject.isIntact() || figure->getNumFollowSkeletons() < 1) {
            hxShowSelectionError<HxPGMergeFollowerFacetsAction>(hxPromptParent(), subjectText);
            return;
        }
    }

    HxMainWindow* window = HxApp::getInterface();
    QPointer<HxViewportMgr> viewports = window ? window->getViewportMgr() : nullptr;
    if (viewports)
        viewports->lockRedraws();
    const unsigned result = figure->mergeFollowers();
    if (viewports)
        viewports->unlockRedraws();

    if (result != 0) {
        QMessageBox::warning(hxPromptParent(), text(), tr("Error during merge process. See log for details."),
                             QMessageBox::Ok);
        return;
    }
    if (!hxApp || hxApp->showPrompts())
        QMessageBox::information(hxPromptParent(), text(), tr("Merge finished successfully."), QMessageBox::Ok);
}
