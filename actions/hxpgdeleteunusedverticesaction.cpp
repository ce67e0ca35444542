#include "actions/hxpgdeleteunusedverticesaction.h"

#include "actions/hxpgactionhelpers.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxindexchangeset.h>
#include <hx/hxshape.h>
#include <hx/hxundostacklock.h>

#include <QMessageBox>

HxPGDeleteUnusedVerticesAction::HxPGDeleteUnusedVerticesAction()
    : HxGroupedAction(tr("Delete Unused Vertices"), tr("Deletes all unused vertices in the currently selected mesh."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryEditing))
{
}

HxPGDeleteUnusedVerticesAction::~HxPGDeleteUnusedVerticesAction() = default;

void HxPGDeleteUnusedVerticesAction::executeAction()
{
    const QString subjectText = tr("This action requires an object in the scene, with geometry be selected.");
    HxGeometrySubject subject;
    if (!subject.find()) {
        hxShowSelectionError<HxPGDeleteUnusedVerticesAction>(hxPromptParent(), subjectText);
        return;
    }

    HxIndexChangeSet changes;
    HxSharedPtr<HxFacetMesh> newMesh;
    {
        HxBusyCursorScope busy;
        newMesh = subject.mesh->removeUnusedVertices(false, &changes, false);
    }
    const HxIndexChangeMap* map = changes.getChangeMap(HxIndexChangeMap::VertexMap);
    if (!map || !newMesh) {
        hxShowSelectionError<HxPGDeleteUnusedVerticesAction>(hxPromptParent(), tr("No unused vertices detected."));
        return;
    }

    HxUndoStackLock undoLock;
    // Asked whatever the prompt setting says: a script answers it.
    const QString question = tr("You are about to delete %1 vertices from the base geometry.\nThis cannot be undone! "
                                "Would you like to continue?")
                                 .arg(map->getMapSize() - map->getNewCount());
    if (QMessageBox::question(hxPromptParent(), text(), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The question ran an event loop: the scene may have changed under it.
    if (!subject.isIntact()) {
        hxShowSelectionError<HxPGDeleteUnusedVerticesAction>(hxPromptParent(), subjectText);
        return;
    }

    HxBusyCursorScope busy;
    if (changes.setMeshAndRemap(subject.node, subject.object, subject.shape, newMesh.get()) == 0)
        hxMarkAssetModified(subject.node);
}
