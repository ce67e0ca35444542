#pragma once

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmainwindow.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>

class HxBox3;
class HxPolygonGroupEditorTool;
class QWidget;

// The active Geometry Editor: main window, its viewport manager, the active
// tool if it is the Geometry Editor. Null when any step is missing.
HxPolygonGroupEditorTool* hxFindActiveGeometryEditor();

// The node an action works on: the tool's current node, or a bone's figure.
HxNode* hxFindActionNode(const HxPolygonGroupEditorTool* tool);

// What the geometry editing commands work on: the scene's primary selection
// (a bone's figure), its object, its current facet shape and that shape's
// mesh, held while in use.
struct HxGeometrySubject
{
    QPointer<HxNode> node;
    QPointer<HxObject> object;
    QPointer<HxFacetShape> shape;
    HxSharedPtr<HxFacetMesh> mesh;

    // Fills the record; false when a piece is missing or the shape is a shell
    // (shells are never edited here).
    bool find();
    // True while every piece is alive and the shape still has the mesh, unchanged since find().
    bool isIntact() const;

private:
    quint64 m_revision = 0;
};

// The selected facets of `mesh` (flag bit 0x04), ascending, found in one pass
// over its facet flag bytes into a vector reserved for every facet and shrunk
// to its size after. `corners`, when given, grows in the same pass to include
// the stored position of each corner of each selected facet (three for a
// triangle, four for a quad).
QVector<int> hxCollectSelectedFacets(const HxFacetMesh& mesh, HxBox3* corners = nullptr);

// After a destructive edit: the node differs from its asset file and no longer points to it.
void hxMarkAssetModified(HxNode* node);

// The parent of the commands' prompts (hxApp's dialog parent; none without an application).
QWidget* hxPromptParent();

// Shows the busy cursor while it lives.
class HxBusyCursorScope
{
public:
    HxBusyCursorScope();
    ~HxBusyCursorScope();
    HxBusyCursorScope(const HxBusyCursorScope&) = delete;
    HxBusyCursorScope& operator=(const HxBusyCursorScope&) = delete;

private:
    QPointer<HxApp> m_app;
};

// Shows a selection error titled in the translation context of the calling class.
template <class Caller>
void hxShowSelectionError(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, Caller::tr("Selection Error"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

// Runs a create-group command of the calling action class: does nothing
// unless the Geometry Editor is active, reports a selection error when it has
// no node, else runs the name dialog over the main window; the dialog creates
// the group. A from-selection command then has the dialog fill the new group
// with the selection, once the user confirmed.
template <class Caller, class Dialog>
void hxRunCreateGroupCommand(bool fromSelection)
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!hxFindActionNode(tool)) {
        // Only the node is checked, not its geometry or a selection.
        hxShowSelectionError<Caller>(
            mainWindow,
            fromSelection
                ? Caller::tr("This action requires a node with geometry, as well as some of its faces, to be selected.")
                : Caller::tr("This action requires a node with geometry to be selected."));
        return;
    }
    Dialog dialog(mainWindow, tool);
    if (dialog.exec() == QDialog::Accepted && fromSelection)
        dialog.fillFromSelection();
}
