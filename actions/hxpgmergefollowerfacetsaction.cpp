/*
 * Merges the geometry of a figure's followers into the figure. The runner finds the subject and
 * asks the question, mergeFollowers does the work under a redraw lock, and the counts taken
 * beforehand are compared with the mesh found afterwards for the report. A refusal, a changed
 * scene and a failed merge each leave before the report.
 */
#include "actions/hxpgmergefollowerfacetsaction.h"

#include "actions/hxpgactionhelpers.h"
#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>

#include <QMessageBox>
#include <QPointer>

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
    auto run = hxSelectionRunner<HxPGMergeFollowerFacetsAction>(HxSelectionRunner::OverDialogParent);
    if (!run.findSceneSubject(subjectText))
        return;
    // Weak, because the figure may be deleted during the question or the merge; a selected node of
    // another class gives null and so zero followers.
    QPointer<HxFigure> figure = qobject_cast<HxFigure*>(run.node());
    const int followers = figure ? figure->getNumFollowSkeletons() : 0;
    if (!run.require(followers >= 1, subjectText))
        return;

    const QString question = tr("You are about to merge %1 figure(s) together into \"%2\".\nThis cannot be "
                                "undone! Would you like to continue?")
                                 .arg(followers)
                                 .arg(figure->getLabel());
    unsigned result = 0;
    // Read now, as the figure may have a different mesh after the merge.
    const int facetsBefore = run.mesh()->getNumFacets();
    const int verticesBefore = run.mesh()->getNumVertices();
    const QString label = figure->getLabel();
    const int steps = hxApp ? hxApp->getUndoStack()->count() : 0;
    // The last function is called after a yes and stops the merge if the followers have gone
    // meanwhile; with prompts off there is no question and it is not called.
    const bool merged = run.confirmAndInstall(
        text(), question, HxSelectionRunner::RedrawLock, [&] { result = figure->mergeFollowers(); },
        [&] { return figure && figure->getNumFollowSkeletons() >= 1; });
    if (!merged)
        return;

    // Nonzero means failure; this warning ignores the prompt setting, unlike the success box
    // below.
    if (result != 0) {
        QMessageBox::warning(run.promptParent(), text(), tr("Error during merge process. See log for details."),
                             QMessageBox::Ok);
        return;
    }
    // Looked up afresh through the figure's shape; a null mesh just drops the gain from the
    // report.
    const HxFacetMesh* mesh = figure ? qobject_cast<const HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)
                                                                             ? HxShape::getCurrentShapeForNode(figure)->getGeometry()
                                                                             : nullptr)
                                     : nullptr;
    // With 1200 facets before and 1500 after, 300 is passed on as the gain.
    hxReportLastingChange((followers == 1 ? tr("Merged 1 figure into \"%1\"").arg(label)
                                          : tr("Merged %1 figures into \"%2\"").arg(followers).arg(label))
                              + (mesh ? tr(", which gained %1")
                                            .arg(hxDescribeFacetsAndVertices(mesh->getNumFacets() - facetsBefore,
                                                                             mesh->getNumVertices() - verticesBefore))
                                      : QString()),
                          steps);
    if (!hxApp || hxApp->showPrompts())
        QMessageBox::information(run.promptParent(), text(), tr("Merge finished successfully."), QMessageBox::Ok);
}
