/*
 * Implements the host's commands that work on the active polygon selection tool: choosing the
 * selection type, changing the corner order of selected facets and editing a shape's regions. Each
 * command looks the tool up afresh through hxActiveSelectionTool() and gives a reason when it
 * cannot apply. The selection type actions also follow tool changes, so that their check marks
 * match the tool. The region editor changes the shape directly while its dialog is open and
 * announces the shape when the dialog closes.
 */
#include <hx/hxhostactions.h>

#include <hx/hxactiongroups.h>
#include <hx/hxapp.h>
#include <hx/hxbasicdialog.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmainwindow.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

// Null without a window, a viewport manager or an active tool, and also when the active tool is of
// another kind.
HxPolygonSelectionTool* hxActiveSelectionTool()
{
    HxMainWindow* window = HxApp::getInterface();
    HxViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    return mgr ? qobject_cast<HxPolygonSelectionTool*>(mgr->getActiveTool()) : nullptr;
}

HxSelectionTypeAction::HxSelectionTypeAction(int type, const QString& text, const QString& description)
    : HxAction(text, description), m_type(type)
{
    setCheckable(true);
}

HxSelectionTypeAction::~HxSelectionTypeAction() = default;

QString HxSelectionTypeAction::getActionGroup() const
{
    return QLatin1String(HxActionGroups::c_selectionType);
}

void HxSelectionTypeAction::init()
{
    HxMainWindow* window = HxApp::getInterface();
    // This is the only place where the action is linked to tool changes, so the window must
    // already offer its viewport manager when init() runs.
    if (HxViewportMgr* mgr = window ? window->getViewportMgr() : nullptr)
        connect(mgr, &HxViewportMgr::activeToolChanged, this, &HxSelectionTypeAction::followActiveTool);
    HxAction::init();
    // A tool may be active already, and no signal will come for it.
    followActiveTool();
}

QKeySequence HxSelectionTypeAction::getDefaultAccel() const
{
    // The types 0, 1 and 2 get the keys 1, 2 and 3, as the digit key codes are consecutive.
    return QKeySequence(Qt::Key_1 + m_type);
}

QString HxSelectionTypeAction::getUnavailableReason() const
{
    return hxActiveSelectionTool() ? QString() : tr("The active tool does not select facets, edges or vertices.");
}

void HxSelectionTypeAction::executeAction()
{
    if (HxPolygonSelectionTool* tool = hxActiveSelectionTool())
        tool->setSelectionGeometryType(m_type);
    // Triggering has already flipped the check mark, so it is read back from the tool: choosing
    // the current type again must not uncheck it.
    sync();
}

void HxSelectionTypeAction::toggleAction(bool)
{
    executeAction();
}

void HxSelectionTypeAction::followActiveTool()
{
    // The link to the former tool is dropped first; otherwise its type changes would still reach
    // this action, and a tool activated twice would be connected twice.
    disconnect(m_toolConnection);
    if (HxPolygonSelectionTool* tool = hxActiveSelectionTool()) {
        m_toolConnection = connect(tool, &HxPolygonSelectionTool::selectionGeometryTypeChanged, this, [this] {
            sync();
            // What the tool draws depends on the type: the viewports show the new one at once.
            HxMainWindow* window = HxApp::getInterface();
            if (HxViewportMgr* mgr = window ? window->getViewportMgr() : nullptr)
                mgr->requestRedraw();
        });
    }
    // This also runs without a selection tool, which unchecks and disables the action.
    sync();
}

void HxSelectionTypeAction::sync()
{
    // Exactly one of the three is on while a selection tool is active, in the menus and tool bars alike.
    HxPolygonSelectionTool* tool = hxActiveSelectionTool();
    setChecked(tool && tool->getSelectionGeometryType() == m_type);
    // Availability rests on the same active tool as the check mark, so both are refreshed
    // together.
    updateAvailability();
}

Hx3DBrushFacetSelectionTypeAction::Hx3DBrushFacetSelectionTypeAction()
    : HxSelectionTypeAction(0, tr("Facets"), tr("Select facets."))
{
}

Hx3DBrushEdgeSelectionTypeAction::Hx3DBrushEdgeSelectionTypeAction()
    : HxSelectionTypeAction(1, tr("Edges"), tr("Select edges."))
{
}

Hx3DBrushVertexSelectionTypeAction::Hx3DBrushVertexSelectionTypeAction()
    : HxSelectionTypeAction(2, tr("Vertices"), tr("Select vertices."))
{
}

namespace {
// Null when there is no selection tool or current shape, or when the shape's geometry is not a
// facet mesh.
HxFacetMesh* activeMesh()
{
    HxPolygonSelectionTool* tool = hxActiveSelectionTool();
    HxShape* shape = tool ? tool->getCurrentShape() : nullptr;
    return shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
}

// Why the winding order commands cannot apply: no mesh, or no selected visible facet.
QString windingUnavailableReason()
{
    const HxFacetMesh* mesh = activeMesh();
    if (!mesh)
        return QCoreApplication::translate("HxFacetSelReverseWindingOrderAction", "Select an object with a mesh first.");
    // This counts the same facets that reorderSelectedFacets() changes, so an available command
    // has something to work on.
    if (mesh->countElementsWithFlag(HxFacetMesh::FacetElements, HxFacetMesh::c_facetSelected, true) > 0)
        return QString();
    return QCoreApplication::translate("HxFacetSelReverseWindingOrderAction", "Select the facets to change first.");
}

// Re-orders the corners of every selected visible facet by `order` (indices into its corners).
void reorderSelectedFacets(const int (&triangle)[3], const int (&quad)[4])
{
    // The mesh is looked up again, because the command runs separately from the check for
    // availability.
    HxFacetMesh* mesh = activeMesh();
    if (!mesh)
        return;
    // All facets are changed between one beginEdit() and finishEdit() pair, so the mesh handles
    // them as a single edit.
    mesh->beginEdit(true);
    for (int f : mesh->selectedElements(HxFacetMesh::FacetElements, true)) {
        const HxFacet facet = mesh->getFacet(f);
        const int* v = facet.m_vertIndices;
        // Triangles and quads need their own index order, so a mixed selection can be handled in
        // one pass.
        if (facet.isTriangle())
            mesh->setFacetVertices(f, v[triangle[0]], v[triangle[1]], v[triangle[2]]);
        else
            mesh->setFacetVertices(f, v[quad[0]], v[quad[1]], v[quad[2]], v[quad[3]]);
    }
    mesh->finishEdit();
    // The tool draws from the mesh, so it is told only after the edit is finished.
    if (HxPolygonSelectionTool* tool = hxActiveSelectionTool())
        tool->drawnDataChanged();
}
} // namespace

HxFacetSelReverseWindingOrderAction::HxFacetSelReverseWindingOrderAction()
    : HxAction(tr("Reverse Winding Order"), tr("Flips the facing of the selected facets."))
{
}

QString HxFacetSelReverseWindingOrderAction::getActionGroup() const
{
    return QLatin1String(HxActionGroups::c_geometryEditing);
}

QString HxFacetSelReverseWindingOrderAction::getUnavailableReason() const
{
    return windingUnavailableReason();
}

void HxFacetSelReverseWindingOrderAction::executeAction()
{
    // The first corner stays and the rest run backwards: a triangle 5, 6, 7 becomes 5, 7, 6, and a
    // quad 5, 6, 7, 8 becomes 5, 8, 7, 6. Applying it twice gives the old order back.
    reorderSelectedFacets({0, 2, 1}, {0, 3, 2, 1});
}

HxFacetSelRotateWindingOrderAction::HxFacetSelRotateWindingOrderAction()
    : HxAction(tr("Rotate Winding Order"), tr("Moves the first corner of the selected facets one corner on."))
{
}

QString HxFacetSelRotateWindingOrderAction::getActionGroup() const
{
    return QLatin1String(HxActionGroups::c_geometryEditing);
}

QString HxFacetSelRotateWindingOrderAction::getUnavailableReason() const
{
    return windingUnavailableReason();
}

void HxFacetSelRotateWindingOrderAction::executeAction()
{
    // The corners move round by one, so the facing is kept: 5, 6, 7 becomes 6, 7, 5, and 5, 6, 7,
    // 8 becomes 6, 7, 8, 5. Three runs bring a triangle back to its start, four a quad.
    reorderSelectedFacets({1, 2, 0}, {1, 2, 3, 0});
}

namespace {
// Fills one item and then, by recursion, an item for each child region, so the tree mirrors the
// region nesting.
void fillRegionTree(QTreeWidgetItem* item, HxGeometryRegion* region)
{
    item->setText(0, region->getLabel());
    item->setText(1, QString::number(region->getNumRegionFacetIndices()));
    // The item holds a bare pointer and does not own the region, so the tree must be refilled once
    // a region has been deleted.
    item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(region));
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        fillRegionTree(new QTreeWidgetItem(item), it.next());
}
} // namespace

HxFSRegionEditorAction::HxFSRegionEditorAction()
    : HxAction(tr("Region Editor..."), tr("Renames, moves and deletes the regions of the current shape."))
{
}

QString HxFSRegionEditorAction::getActionGroup() const
{
    return QLatin1String(HxActionGroups::c_geometryAssignment);
}

QString HxFSRegionEditorAction::getUnavailableReason() const
{
    HxPolygonSelectionTool* tool = hxActiveSelectionTool();
    HxShape* shape = tool ? tool->getCurrentShape() : nullptr;
    if (!shape)
        return tr("Select an object first.");
    // A shape can lack a root region, and then there is nothing to edit.
    return shape->getGeometryRegion() ? QString() : tr("The current shape has no regions.");
}

// The triggered handler in HxAction keeps its undo gesture open for the whole call, so everything
// done in the dialog falls inside one gesture. The lambdas capture local variables by reference,
// which holds because exec() does not return until the dialog is closed.
void HxFSRegionEditorAction::executeAction()
{
    HxPolygonSelectionTool* tool = hxActiveSelectionTool();
    HxShape* shape = tool ? tool->getCurrentShape() : nullptr;
    if (!shape || !shape->getGeometryRegion())
        return;

    HxBasicDialog dialog(hxApp->getDialogParent(), QStringLiteral("HxRegionEditorDlg"));
    dialog.setWindowTitle(tr("Region Editor"));
    auto* tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("HxRegionEditorDlgTree"));
    tree->setHeaderLabels({tr("Region"), tr("Facets")});
    // The tree is rebuilt from the shape after each change, so labels, nesting and facet counts
    // are read anew. Clearing it destroys the items, so no QTreeWidgetItem pointer may be kept
    // across a refill.
    auto refill = [&] {
        tree->clear();
        if (HxGeometryRegion* root = shape->getGeometryRegion())
            fillRegionTree(new QTreeWidgetItem(tree), root);
        tree->expandAll();
    };
    refill();
    // Null while no row is current; the button handlers then ask for a choice instead of acting.
    auto regionOf = [&]() -> HxGeometryRegion* {
        QTreeWidgetItem* item = tree->currentItem();
        return item ? static_cast<HxGeometryRegion*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
    };

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto* rename = new QPushButton(tr("Rename..."));
    auto* moveUp = new QPushButton(tr("Move Up a Level"));
    auto* remove = new QPushButton(tr("Delete"));
    for (QPushButton* b : {rename, moveUp, remove})
        row->addWidget(b);
    // A refusal is said in the dialog, where the person looks, and on the status line.
    auto* note = new QLabel;
    note->setObjectName(QStringLiteral("HxRegionEditorDlgNote"));
    note->setWordWrap(true);
    // The label takes no room in the dialog until there is something to say.
    note->hide();
    const auto say = [note](const QString& text) {
        note->setText(text);
        note->setVisible(!text.isEmpty());
        if (!text.isEmpty())
            hxApp->statusLine(text);
    };
    // Moving to another row clears the note, which was about the earlier choice.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, note, [say] { say(QString()); });
    QObject::connect(rename, &QPushButton::clicked, &dialog, [&] {
        HxGeometryRegion* region = regionOf();
        if (!region) {
            say(tr("Choose the region to rename first."));
            return;
        }
        // The label holds the text offered in the next prompt, and the reason for the last refusal
        // is shown above the field.
        QString label = region->getLabel();
        QString why;
        // Asked again with what was typed until the name is free, or the person gives up.
        for (;;) {
            bool ok = false;
            label = QInputDialog::getText(&dialog, tr("Rename Region"), why.isEmpty() ? tr("Name:") : why + QLatin1Char('\n') + tr("Name:"),
                                          QLineEdit::Normal, label, &ok).trimmed();
            // The input is trimmed before it is compared, so adding only spaces around the old
            // name counts as no change. Cancel and an unchanged name both leave without touching
            // the region.
            if (!ok || label == region->getLabel())
                return;
            // The empty name is tested first, and the search for a duplicate starts from the root,
            // so a name must be unique in the whole shape and not just among siblings.
            if (label.isEmpty())
                why = tr("A region needs a name.");
            else if (shape->getGeometryRegion()->findRegion(label))
                why = tr("\"%1\" is taken by another region.").arg(label);
            else
                break;
            say(tr("\"%1\" keeps its name: %2").arg(region->getLabel(), why));
            // After an empty input the field starts again from the old name; a taken name is left
            // in place to be edited.
            if (label.isEmpty())
                label = region->getLabel();
        }
        say(QString());
        // Reached only through the break, with a name that is neither empty nor taken.
        region->setLabel(label);
        refill();
    });
    QObject::connect(moveUp, &QPushButton::clicked, &dialog, [&] {
        HxGeometryRegion* region = regionOf();
        // Moving up makes the region a child of its grandparent: with A holding B and B holding C,
        // C goes from B to A. B has no grandparent and is refused, because moving it would put it
        // beside the root.
        HxGeometryRegion* parent = region ? region->getGeometryRegionParent() : nullptr;
        HxGeometryRegion* grandParent = parent ? parent->getGeometryRegionParent() : nullptr;
        // The missing choice is tested first, since without a region the grandparent is null too
        // and the second message would need a label.
        if (!region)
            say(tr("Choose the region to move first."));
        else if (!grandParent)
            say(tr("\"%1\" cannot move up: it is at the top already.").arg(region->getLabel()));
        else if (grandParent->addChildRegion(region))
            refill();
    });
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        HxGeometryRegion* region = regionOf();
        HxGeometryRegion* parent = region ? region->getGeometryRegionParent() : nullptr;
        if (!region) {
            say(tr("Choose the region to delete first."));
            return;
        }
        // The root has no parent to take over its children and facets, so it cannot be deleted.
        if (!parent) {
            say(tr("\"%1\" stays: it holds every other region.").arg(region->getLabel()));
            return;
        }
        // Children and facets go to the parent, so nothing is lost.
        while (region->getNumChildRegions() > 0)
            parent->addChildRegion(region->getChildRegion(0));
        // The facets are joined to the parent's own before the region goes: a parent with facet 1
        // and a region with 4 and 5 leave the parent with 1, 4, 5.
        parent->setRegionFacetIndices(parent->getRegionFacetList() + region->getRegionFacetList());
        delete region;
        // The refill follows the deletion at once, because the old item still holds the deleted
        // region's pointer.
        refill();
    });
    // Only the tree has a stretch factor, so it takes the spare height when the dialog grows.
    dialog.addWidget(tree, 1);
    dialog.addWidget(buttons);
    dialog.addWidget(note);
    dialog.resize(360, 320);
    // The result is not looked at: renames, moves and deletions take effect as they are made,
    // whichever button closes the dialog.
    dialog.exec();
    // The tool's listeners hear of the shape once, after the dialog has closed, and not after each
    // change.
    if (tool)
        emit tool->currentShapeChanged(shape);
}
