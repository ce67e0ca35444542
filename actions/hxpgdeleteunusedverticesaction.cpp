#include "actions/hxpgdeleteunusedverticesaction.h"

#include "actions/hxpgactionhelpers.h"
#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfacetmesh.h>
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
        newMesh = run.mesh()->removeUnusedVertices(false, &changes, false);
    }
    const HxIndexChangeMap* map = changes.getChangeMap(HxIndexChangeMap::VertexMap);
    if (!run.require(map && newMesh, tr("No unused vertices detected.")))
        return;

    const QString question = tr("You are about to delete %1 vertices from the base geometry.\nThis cannot be undone! "
                                "Would you like to continue?")
                                 .arg(map->getMapSize() - map->getNewCount());
    // Asked whatever the prompt setting says (a script answers it), under the undo lock.
    run.confirmAndInstall(text(), question,
                          HxSelectionRunner::AskAlways | HxSelectionRunner::UndoLockFromQuestion
                              | HxSelectionRunner::BusyCursor,
                          [&] { run.installMesh(changes, newMesh.get()); });
}
