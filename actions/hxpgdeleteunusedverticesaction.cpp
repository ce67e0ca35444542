/*
 * Builds a mesh without the unused vertices first, then asks whether to put it in place of the
 * current one. The change set links both halves: its vertex map gives the count for the question,
 * and installMesh uses it to remap the scene's data. A report follows only when the install
 * succeeded.
 */
#include "actions/hxpgdeleteunusedverticesaction.h"

#include "actions/hxpgactionhelpers.h"
#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxundostack.h>
#include <hx/hxindexchangeset.h>

HxPGDeleteUnusedVerticesAction::HxPGDeleteUnusedVerticesAction()
    : HxGroupedAction(tr("Delete Unused Vertices"), tr("Deletes all unused vertices in the currently selected mesh."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryEditing))
{
}

HxPGDeleteUnusedVerticesAction::~HxPGDeleteUnusedVerticesAction() = default;

void HxPGDeleteUnusedVerticesAction::executeAction()
{
    auto run = hxSelectionRunner<HxPGDeleteUnusedVerticesAction>(HxSelectionRunner::OverDialogParent);
    if (!run.findSceneSubject(tr("This action requires an object in the scene, with geometry be selected.")))
        return;

    HxIndexChangeSet changes;
    HxSharedPtr<HxFacetMesh> newMesh;
    {
        HxBusyCursorScope busy;
        // The shape gets this mesh only in installMesh, after the user's yes.
        newMesh = run.mesh()->removeUnusedVertices(false, &changes, false);
    }
    const HxIndexChangeMap* map = changes.getChangeMap(HxIndexChangeMap::VertexMap);
    if (!run.require(map && newMesh, tr("No unused vertices detected.")))
        return;

    const QString question = tr("You are about to delete %1 vertices from the base geometry.\nThis cannot be undone! "
                                "Would you like to continue?")
                                 .arg(map->getMapSize() - map->getNewCount());
    // Old vertices less kept ones: a map of 1000 entries with 990 new vertices means 10 removed.
    const int removed = map->getMapSize() - map->getNewCount();
    const QString label = run.node()->getLabel();
    // Read before the install, so that the report gets the undo count from before the change.
    const int steps = hxApp ? hxApp->getUndoStack()->count() : 0;
    // confirmAndInstall returns true once the install has run, even if installMesh failed, so the
    // outcome is kept here.
    bool installed = false;
    // Asked whatever the prompt setting says (a script answers it), under the undo lock.
    run.confirmAndInstall(text(), question,
                          HxSelectionRunner::AskAlways | HxSelectionRunner::UndoLockFromQuestion
                              | HxSelectionRunner::BusyCursor,
                          [&] { installed = run.installMesh(changes, newMesh.get()); });
    if (installed)
        hxReportLastingChange(tr("Deleted %1 from %2").arg(hxDescribeFacetsAndVertices(0, removed), label), steps);
}
