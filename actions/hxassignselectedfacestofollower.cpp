/*
 * Chained checks on the selection runner gather the editor, figure, mesh and selected facets, and
 * the first that fails ends the command. The dialog then offers the possible receivers, and the
 * index it returns picks one out of a guarded copy of its entries. Facets and mesh counts are read
 * before the dialog opens, so what is recorded describes the selection as it stood then.
 */
#include "actions/hxassignselectedfacestofollower.h"

#include "actions/hxfigureandconditionalgraftdlg.h"
#include "actions/hxselectionrunner.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>

void assignSelectedFacesToFollower(bool graft)
{
    using Tool = HxPolygonGroupEditorTool;
    const QString noFacets = Tool::tr(
        "This action requires a single-skin figure with geometry, as well as some of its faces, to be selected.");
    auto run = hxSelectionRunner<Tool>(HxSelectionRunner::OverMainWindow);
    // A node that is no figure: quietly nothing.
    if (!run.findEditor() || !run.findNode(noFacets) || !run.require(qobject_cast<HxFigure*>(run.node()), QString())
        || !run.findMesh(Tool::tr("This action requires a node with geometry to be selected."))
        || !run.findSelectedFacets(noFacets))
        return;
    auto* target = qobject_cast<HxFigure*>(run.node());
    const QVector<int> faces = run.facets();
    const int numFacets = run.mesh()->getNumFacets();
    const int numVertices = run.mesh()->getNumVertices();

    HxFigureAndConditionalGraftDlg dialog(run.promptParent(), target, graft);
    // The figures and modifiers listed may go while the dialog is open.
    QVector<QPair<QPointer<HxFigure>, QPointer<HxConditionalGraftModifier>>> guards;
    for (const HxFigureAndConditionalGraftDlg::Entry& entry : dialog.getEntries())
        guards.append({entry.first, entry.second});
    QPointer<HxFigure> guardedTarget(target);
    const int result = dialog.exec();
    const int chosen = dialog.getChosenIndex();
    // The guards were filled in entry order, so the dialog's index fits both lists; -1 means no
    // row was chosen.
    if (result != QDialog::Accepted || chosen < 0 || chosen >= guards.size() || !guards[chosen].first || !guardedTarget)
        return;
    HxFigure* figure = guards[chosen].first;
    HxConditionalGraftModifier* modifier = guards[chosen].second;
    // A null guard means either a figure row or a modifier deleted meanwhile. The entry's raw
    // pointer, compared with null but not followed, tells them apart; without this test the facets
    // of a deleted modifier would land on its figure.
    if (dialog.getEntries()[chosen].second && !modifier)
        return;

    if (!modifier) {
        figure->setFollowTargetFaceCount(numFacets);
        figure->setFollowTargetVertexCount(numVertices);
        if (graft)
            figure->setWeldPointsFromFaceList(target, faces);
        else
            figure->setFollowTargetHiddenFaces(faces);
    } else if (graft || figure != target) {
        modifier->setFollowTargetFaceCount(numFacets);
        modifier->setFollowTargetVertexCount(numVertices);
        if (graft)
            modifier->setWeldPointsFromFaceList(target, faces);
        else
            modifier->setFollowTargetHiddenFaces(faces);
    } else {
        // Reached only when hiding faces with a modifier of the target itself, so the indices
        // refer to the figure's own mesh.
        modifier->setSelfCullTargetFacetCount(numFacets);
        modifier->setSelfCullFaces(faces);
    }
}
