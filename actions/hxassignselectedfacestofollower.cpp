/*
 * Takes the facets selected on the tool's figure and writes them onto a follower that the user
 * picks in a modal dialog. The checks run first, so the dialog opens only with a figure, a facet
 * mesh and at least one selected facet. The choice comes back as an index, which is looked up in a
 * list of guarded pointers, since the dialog's own entries are raw pointers. Then either the
 * figure or the modifier gets the target's facet and vertex counts, followed by the facet list.
 */
#include "actions/hxassignselectedfacestofollower.h"

#include "actions/hxfigureandconditionalgraftdlg.h"
#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxfigure.h>
#include <hx/hxfitting.h>

void assignSelectedFacesToFollower(HxPolygonGroupEditorTool* tool, bool graft)
{
    using Tool = HxPolygonGroupEditorTool;
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    const QString noGeometry = Tool::tr("This action requires a node with geometry to be selected.");
    const QString noFacets = Tool::tr(
        "This action requires a single-skin figure with geometry, as well as some of its faces, to be selected.");
    HxNode* node = hxFindActionNode(tool);
    if (!node) {
        hxShowSelectionError<Tool>(mainWindow, noFacets);
        return;
    }
    auto* target = qobject_cast<HxFigure*>(node);
    if (!target)
        return;
    HxShape* shape = tool->getCurrentShape();
    const auto* mesh = shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
    if (!mesh) {
        hxShowSelectionError<Tool>(mainWindow, noGeometry);
        return;
    }
    const QVector<int> faces = hxCollectSelectedFacets(*mesh);
    if (faces.isEmpty()) {
        hxShowSelectionError<Tool>(mainWindow, noFacets);
        return;
    }
    const int numFacets = mesh->getNumFacets();
    const int numVertices = mesh->getNumVertices();

    HxFigureAndConditionalGraftDlg dialog(mainWindow, target, graft);
    // The figures and modifiers listed may go while the dialog is open.
    QVector<QPair<QPointer<HxFigure>, QPointer<HxConditionalGraftModifier>>> guards;
    // Filled before exec() in the order of the dialog's entries, so that the chosen index fits
    // both lists.
    for (const HxFigureAndConditionalGraftDlg::Entry& entry : dialog.getEntries())
        guards.append({entry.first, entry.second});
    QPointer<HxFigure> guardedTarget(target);
    const int result = dialog.exec();
    const int chosen = dialog.getChosenIndex();
    if (result != QDialog::Accepted || chosen < 0 || chosen >= guards.size() || !guards[chosen].first || !guardedTarget)
        return;
    HxFigure* figure = guards[chosen].first;
    HxConditionalGraftModifier* modifier = guards[chosen].second;
    // A null modifier can mean two things: the row was the figure itself, or the modifier was
    // deleted meanwhile. The raw entry pointer is only tested for null to tell them apart; without
    // this, the faces meant for a deleted modifier would land on its figure.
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
        // Reached only in auto-hide mode, for a modifier of the target itself.
        modifier->setSelfCullTargetFacetCount(numFacets);
        modifier->setSelfCullFaces(faces);
    }
}
