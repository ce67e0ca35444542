/*
 * Carries an editing command through its lookups, its question and its install. The find methods
 * fill the shared private state in steps: the tool leads to the object, shape and mesh, and the
 * mesh to the facets, while findSceneSubject starts from the primary selection instead. The first
 * failure latches, so callers can chain lookups freely. confirmAndInstall then asks, checks the
 * subject again, takes the locks and calls the caller's install function, which may in turn use
 * installMesh.
 */
#include "actions/hxselectionrunner.h"

#include "actions/hxpgactionhelpers.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxbox3.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxindexchangeset.h>
#include <hx/hxmainwindow.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>
#include <hx/hxundostacklock.h>

#include <QMessageBox>
#include <QPointer>

#include <optional>

// Scene objects are held weakly, so a deleted one reads as null; the mesh is shared, so it stays
// alive even if its shape goes.
struct HxSelectionRunner::Private
{
    QString errorTitle;
    Prompts prompts;
    bool failed = false;

    QPointer<HxPolygonSelectionTool> tool;
    QPointer<HxNode> node;
    QPointer<HxObject> object;
    QPointer<HxFacetShape> shape;
    HxSharedPtr<HxFacetMesh> mesh;
    QVector<int> facets;

    // The scene subject as found, to check it again after a question.
    bool sceneSubject = false;
    QString subjectMissing;
    // Compared for scene subjects alone; lookups through the tool leave it at zero.
    quint64 revision = 0;

    // True unless the scene subject changed: a piece gone, another mesh on
    // the shape or on the node another object, or the mesh edited.
    bool subjectIntact() const
    {
        // Runs that never called findSceneSubject pass at once. For a scene subject found at
        // revision 7, an edit to revision 8 during the question fails the check, though the mesh
        // object is the same.
        return !sceneSubject
               || (node && object && shape && mesh && shape->getFacetMesh() == mesh.get() && node->getObject() == object
                   && mesh->getRevision() == revision);
    }
};

HxSelectionRunner::HxSelectionRunner(const QString& errorTitle, Prompts prompts) : d(std::make_unique<Private>())
{
    d->errorTitle = errorTitle;
    d->prompts = prompts;
}

HxSelectionRunner::~HxSelectionRunner() = default;

// Once a run has failed this returns false without a second box, even when found is true, so the
// user sees just the first reason.
bool HxSelectionRunner::require(bool found, const QString& missing)
{
    if (d->failed)
        return false;
    if (found)
        return true;
    d->failed = true;
    // An empty text fails quietly, with neither status line nor box.
    if (!missing.isEmpty()) {
        // Still there once the box is closed.
        if (hxApp)
            hxApp->statusLine(missing);
        QMessageBox::warning(promptParent(), d->errorTitle, missing, QMessageBox::Ok, QMessageBox::NoButton);
    }
    return false;
}

bool HxSelectionRunner::findTool(const QMetaObject& toolClass, const QString& missing)
{
    if (d->failed)
        return false;
    // The meta-object cast gives null when the active tool is of another class.
    d->tool = qobject_cast<HxPolygonSelectionTool*>(toolClass.cast(hxFindActiveTool()));
    return require(d->tool, missing);
}

bool HxSelectionRunner::findEditor()
{
    return findTool(HxPolygonGroupEditorTool::staticMetaObject);
}

bool HxSelectionRunner::findNode(const QString& missing)
{
    if (d->failed)
        return false;
    d->node = hxFindActionNode(d->tool);
    return require(d->node, missing);
}

bool HxSelectionRunner::findObject(const QString& missing)
{
    if (d->failed)
        return false;
    d->object = d->tool ? d->tool->getCurrentObject() : nullptr;
    return require(d->object, missing);
}

bool HxSelectionRunner::findMesh(const QString& missing)
{
    if (d->failed)
        return false;
    // A missing tool or a shape of another class ends as a null mesh, and so as one failure.
    d->shape = d->tool ? qobject_cast<HxFacetShape*>(d->tool->getCurrentShape()) : nullptr;
    d->mesh = HxSharedPtr<HxFacetMesh>(d->shape ? d->shape->getFacetMesh() : nullptr);
    return require(bool(d->mesh), missing);
}

bool HxSelectionRunner::findSelectedFacets(const QString& missing, HxBox3* corners)
{
    if (d->failed)
        return false;
    // Needs a mesh from an earlier lookup; without one the list is empty, corners is left alone
    // and the lookup fails.
    d->facets = d->mesh ? hxCollectSelectedFacets(*d->mesh, corners) : QVector<int>();
    return require(!d->facets.isEmpty(), missing);
}

bool HxSelectionRunner::findSelectedNode(const QString& missing)
{
    if (d->failed)
        return false;
    d->node = hxScene ? hxScene->getPrimarySelection() : nullptr;
    return require(d->node, missing);
}

bool HxSelectionRunner::findSceneSubject(const QString& missing)
{
    if (d->failed)
        return false;
    d->sceneSubject = true;
    d->subjectMissing = missing;
    HxNode* found = hxScene ? hxScene->getPrimarySelection() : nullptr;
    // A bone without a skeleton is kept as the subject itself.
    if (qobject_cast<HxBone*>(found) && found->getSkeleton())
        found = found->getSkeleton();
    d->node = found;
    d->object = found ? found->getObject() : nullptr;
    d->shape = d->object ? qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(found)) : nullptr;
    // Shells show another shape's mesh and are never edited here.
    if (d->shape && d->shape->inherits("HxGeometryShellShape"))
        d->shape = nullptr;
    // A shape dropped above makes the mesh null, so the lookup fails with the caller's text.
    d->mesh = HxSharedPtr<HxFacetMesh>(d->shape ? d->shape->getFacetMesh() : nullptr);
    d->revision = d->mesh ? d->mesh->getRevision() : 0;
    return require(bool(d->mesh), missing);
}

HxPolygonSelectionTool* HxSelectionRunner::tool() const
{
    return d->tool;
}

HxPolygonGroupEditorTool* HxSelectionRunner::editor() const
{
    return qobject_cast<HxPolygonGroupEditorTool*>(d->tool);
}

HxNode* HxSelectionRunner::node() const
{
    return d->node;
}

HxObject* HxSelectionRunner::object() const
{
    return d->object;
}

HxFacetShape* HxSelectionRunner::shape() const
{
    return d->shape;
}

// The pointer stays valid while the runner lives and does no new mesh lookup, as the runner shares
// ownership.
HxFacetMesh* HxSelectionRunner::mesh() const
{
    return d->mesh.get();
}

const QVector<int>& HxSelectionRunner::facets() const
{
    return d->facets;
}

QWidget* HxSelectionRunner::promptParent() const
{
    if (d->prompts == OverMainWindow)
        return HxApp::getInterface();
    return hxPromptParent();
}

// Returns true when install has run, whatever came of it; false means an earlier failure, an
// answer other than Yes or a changed subject. stillApplies may be empty and is called only after a
// question.
bool HxSelectionRunner::confirmAndInstall(const QString& title, const QString& question, Ending ending,
                                          const std::function<void()>& install,
                                          const std::function<bool()>& stillApplies)
{
    if (d->failed)
        return false;
    std::optional<HxUndoStackLock> undoLock;
    // Taken before the box opens, so the lock covers the question as well as the install.
    if (ending.testFlag(UndoLockFromQuestion))
        undoLock.emplace();
    if (ending.testFlag(AskAlways) || !hxApp || hxApp->showPrompts()) {
        if (QMessageBox::question(promptParent(), title, question, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return false;
        // The question ran an event loop: the scene may have changed under it.
        if (!require(d->subjectIntact() && (!stillApplies || stillApplies()), d->subjectMissing))
            return false;
    }

    // Skipped if the lock is already held from the question.
    if (ending.testFlag(UndoLock) && !undoLock)
        undoLock.emplace();
    std::optional<HxBusyCursorScope> busy;
    if (ending.testFlag(BusyCursor))
        busy.emplace();
    // On return the scopes end in reverse order: redraw lock, busy cursor, undo lock.
    std::optional<HxRedrawLockScope> redraws;
    if (ending.testFlag(RedrawLock))
        redraws.emplace();
    install();
    return true;
}

bool HxSelectionRunner::installMesh(const HxIndexChangeSet& changes, HxFacetMesh* newMesh) const
{
    // Zero means success; the asset is marked as modified only then.
    if (HxShapeData::setMeshAndRemap(changes, d->node, d->object, d->shape, newMesh) != 0)
        return false;
    hxMarkAssetModified(d->node);
    return true;
}
