/*
 * Lists the selected facets, edges or vertices of the tool's current facet shape, with editable
 * weights for edges and vertices. Tool signals do not rebuild the list directly: they post one
 * event, and a pending flag merges further requests until the rebuild has run. A hidden view keeps
 * the flag set and rebuilds when shown. In the other direction, rows selected here are turned into
 * vertex numbers and handed to the tool. Weight changes from the context menu go through the row
 * items inside a single mesh edit.
 */
#include "pane/hxgeometryweightdisplayview.h"

#include "pane/hxedgeweightitem.h"
#include "pane/hxfacetweightitem.h"
#include "pane/hxpolygonweightdisplayfullrebuildevent.h"
#include "pane/hxvertexweightitem.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxshape.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStandardItemModel>

struct HxGeometryWeightDisplayView::Private
{
    // Guarded: the frame, and so this view, may outlive the tool at shutdown.
    QPointer<HxPolygonGroupEditorTool> tool;
    bool autoUpdates = true;
    // True from the posting of a rebuild event until a rebuild has run; while it is set no second
    // event is posted.
    bool rebuildPending = false;
    QStandardItemModel* model = nullptr;
    // Becomes null by itself when the shape is destroyed, and is also null when the tool's current
    // shape is not a facet shape.
    QPointer<HxFacetShape> shape;
};

HxGeometryWeightDisplayView::HxGeometryWeightDisplayView(HxPolygonGroupEditorTool* tool, QWidget* parent)
    : QTreeView(parent), d(std::make_unique<Private>())
{
    d->tool = tool;
    d->model = new QStandardItemModel(this);
    setModel(d->model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);

    if (!tool)
        return;
    // Picks up a shape that was already current before the connections below exist.
    checkShape();
    connect(tool, &HxPolygonSelectionTool::currentShapeChanged, this, &HxGeometryWeightDisplayView::shapeChanged);
    connect(tool, &HxPolygonSelectionTool::selectionChanged, this,
            &HxGeometryWeightDisplayView::polygonSelectionChanged);
    connect(tool, &HxPolygonSelectionTool::currentTopologyChanged, this,
            &HxGeometryWeightDisplayView::polygonSelectionChanged);
    connect(tool, &HxViewTool::activated, this, &HxGeometryWeightDisplayView::toolActivated);
    connect(tool, &HxViewTool::deactivated, this, &HxGeometryWeightDisplayView::toolDeactivated);
    connect(tool, &HxPolygonSelectionTool::selectionGeometryTypeChanged, this,
            &HxGeometryWeightDisplayView::selectionTypeChanged);
}

HxGeometryWeightDisplayView::~HxGeometryWeightDisplayView() = default;

void HxGeometryWeightDisplayView::shapeChanged()
{
    checkShape();
}

void HxGeometryWeightDisplayView::polygonSelectionChanged()
{
    // Only selection and topology changes obey the automatic update switch; a change of shape or
    // of selection type posts a rebuild regardless.
    if (d->autoUpdates)
        postFullRebuildEvent();
}

void HxGeometryWeightDisplayView::toolActivated()
{
    checkShape();
}

void HxGeometryWeightDisplayView::toolDeactivated()
{
    if (!d->tool || !d->shape)
        return;
    d->shape.clear();
    postFullRebuildEvent();
}

void HxGeometryWeightDisplayView::refreshView()
{
    if (d->tool)
        postFullRebuildEvent();
}

void HxGeometryWeightDisplayView::setAutoUpdatesEnabled(bool onOff)
{
    // Changes that arrived while updates were off were dropped, so switching back on needs a
    // rebuild to catch up. Switching on twice posts nothing extra.
    if (onOff && !d->autoUpdates) {
        d->autoUpdates = true;
        postFullRebuildEvent();
        return;
    }
    d->autoUpdates = onOff;
}

void HxGeometryWeightDisplayView::selectionTypeChanged()
{
    postFullRebuildEvent();
}

bool HxGeometryWeightDisplayView::autoUpdatesEnabled()
{
    return d->autoUpdates;
}

void HxGeometryWeightDisplayView::selectionChanged(const QItemSelection& selected, const QItemSelection& previous)
{
    QTreeView::selectionChanged(selected, previous);
    if (!d->tool)
        return;

    // The whole selection is read, not just the difference passed in, because the tool receives a
    // complete list each time. The set merges shared vertices: edges (3, 7) and (7, 9) give 3, 7
    // and 9, in no fixed order.
    const QModelIndexList indexes = selectedIndexes();
    QSet<int> vertices;
    vertices.reserve(indexes.size());
    for (const QModelIndex& index : indexes) {
        const QStandardItem* item = d->model->itemFromIndex(index);
        if (!item)
            continue;
        // The item type decides the cast, so it has to be tested first. Name cells are plain items
        // and fall through to the default; row selection brings in the weight cell beside them.
        switch (item->type()) {
        case HxEdgeWeightItem::Type: {
            const auto* edge = static_cast<const HxEdgeWeightItem*>(item);
            vertices.insert(edge->getFirstVertex());
            vertices.insert(edge->getSecondVertex());
            break;
        }
        case HxVertexWeightItem::Type:
            vertices.insert(static_cast<const HxVertexWeightItem*>(item)->getVertex());
            break;
        case HxFacetWeightItem::Type: {
            const auto* facet = static_cast<const HxFacetWeightItem*>(item);
            for (int i = 0; i < 4; ++i) {
                // Negative corners are unused: corners 4, 5, 6 and -1 add three vertices.
                if (facet->getCornerIndex(i) >= 0)
                    vertices.insert(facet->getCornerIndex(i));
            }
            break;
        }
        default:
            break;
        }
    }
    d->tool->setDetailVertices(vertices.values());
}

void HxGeometryWeightDisplayView::doViewShown()
{
    runPendingRebuild();
}

void HxGeometryWeightDisplayView::postFullRebuildEvent()
{
    if (d->rebuildPending)
        return;
    // Without the application object there is nothing left to show.
    const HxApp* app = hxApp;
    if (!app || app->isClosing())
        return;
    // Set only once the checks above have passed, so a request that posts no event does not block
    // later ones.
    d->rebuildPending = true;
    QCoreApplication::postEvent(this, new HxPolygonWeightDisplayFullRebuildEvent);
}

bool HxGeometryWeightDisplayView::event(QEvent* e)
{
    if (e->type() == HxPolygonWeightDisplayFullRebuildEvent::eventType()) {
        // A hidden list keeps the request; showing the view runs it.
        if (isVisible()) {
            rebuildWithBusyCursor();
            // Cleared after the rebuild, so requests raised while it runs do not post another
            // event.
            d->rebuildPending = false;
        }
        return true;
    }
    return QTreeView::event(e);
}

void HxGeometryWeightDisplayView::showEvent(QShowEvent* e)
{
    QTreeView::showEvent(e);
    runPendingRebuild();
}

void HxGeometryWeightDisplayView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    QAction* selectAll = menu.addAction(tr("Select All Indices"));
    QAction* setWeight = nullptr;
    QAction* addWeight = nullptr;

    // Persistent, so that a rebuild running while the menu or a dialog is
    // open invalidates them instead of leaving them pointing at freed items.
    const QModelIndexList selected = selectedIndexes();
    QList<QPersistentModelIndex> indexes;
    indexes.reserve(selected.size());
    for (const QModelIndex& index : selected)
        indexes.append(QPersistentModelIndex(index));

    // Only the edge and vertex lists have a second column, so the weight actions are not offered
    // for facets.
    if (!indexes.isEmpty() && d->model->columnCount() > 1) {
        menu.addSeparator();
        setWeight = menu.addAction(tr("Set Selected Weight..."));
        addWeight = menu.addAction(tr("Add To Selected Weight..."));
    }

    QAction* chosen = menu.exec(e->globalPos());
    // A dismissed menu gives null. Without this return, null would match setWeight whenever the
    // weight actions were not added.
    if (!chosen)
        return;
    if (chosen == selectAll) {
        const QItemSelection all(d->model->index(0, 0),
                                 d->model->index(d->model->rowCount() - 1, d->model->columnCount() - 1));
        selectionModel()->select(all, QItemSelectionModel::Select);
    } else if (chosen == setWeight) {
        changeSelectedWeights(indexes, false);
    } else if (chosen == addWeight) {
        changeSelectedWeights(indexes, true);
    }
}

void HxGeometryWeightDisplayView::changeSelectedWeights(const QList<QPersistentModelIndex>& indexes, bool add)
{
    const double max = HxFacetMesh::getInfiniteSharpValueWeightValue();
    bool ok = false;
    // Adding accepts negative amounts; setting starts at zero.
    const double amount = add
        ? QInputDialog::getDouble(this, tr("Add Weight"), tr("Weight :"), 0.0, -max, max, 4, &ok)
        : QInputDialog::getDouble(this, tr("Set Weight"), tr("Weight :"), 0.0, 0.0, max, 4, &ok);
    // Adding zero would change nothing, but setting zero is a real edit and goes on.
    if (!ok || (add && amount == 0.0))
        return;
    // Looked up after the dialog has closed, since the shape can change or vanish while it is
    // open.
    HxFacetShape* shape = d->shape.data();
    HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
    if (!mesh)
        return;

    // One bracket for all rows. Weights change no topology, so the edit is
    // not opened as a topology edit.
    mesh->beginEdit(false);
    for (const QPersistentModelIndex& index : indexes) {
        // Rows are skipped with continue, never by returning, so that finishEdit always closes the
        // bracket.
        if (!index.isValid())
            continue;
        QStandardItem* item = d->model->itemFromIndex(index);
        if (!item || (item->type() != HxEdgeWeightItem::Type && item->type() != HxVertexWeightItem::Type))
            continue;
        double value = amount;
        // The sum is held between 0 and max: 2.5 plus -4 gives -1.5, which is stored as 0.
        if (add)
            value = qMax(qMin(item->data(Qt::DisplayRole).toDouble() + amount, max), 0.0);
        item->setData(value, Qt::DisplayRole);
    }
    mesh->finishEdit();
}

void HxGeometryWeightDisplayView::checkShape()
{
    if (!d->tool)
        return;
    HxShape* current = d->tool->getCurrentShape();
    if (current == static_cast<HxShape*>(d->shape.data()))
        return;
    // Any other kind of shape is stored as null, and the rebuild then leaves the list empty.
    d->shape = qobject_cast<HxFacetShape*>(current);
    postFullRebuildEvent();
}

// Both showEvent and doViewShown come here; whichever runs second finds the flag cleared and does
// nothing.
void HxGeometryWeightDisplayView::runPendingRebuild()
{
    if (d->rebuildPending)
        rebuildWithBusyCursor();
    d->rebuildPending = false;
}

void HxGeometryWeightDisplayView::rebuildWithBusyCursor()
{
    HxApp* app = hxApp;
    if (app)
        app->setBusyCursor();
    // rebuild can return early, so the cursor is set and cleared around it here to keep the two
    // calls paired.
    rebuild();
    if (app)
        app->clearBusyCursor();
}

void HxGeometryWeightDisplayView::rebuild()
{
    // Deletes the old items and drops the columns too, which also invalidates persistent indexes
    // held by an open context menu.
    d->model->clear();
    if (!d->shape && d->tool)
        d->shape = qobject_cast<HxFacetShape*>(d->tool->getCurrentShape());
    HxFacetShape* shape = d->shape.data();
    HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
    if (!mesh)
        return;

    // Clearing the model dropped the selection without telling the tool.
    int type = HxPolygonSelectionTool::FACET_SELECTION;
    if (d->tool) {
        d->tool->setDetailVertices(HxIntList());
        type = d->tool->getSelectionGeometryType();
    }

    switch (type) {
    case HxPolygonSelectionTool::FACET_SELECTION: {
        const HxFacet* facets = mesh->getFacetsPtr();
        for (int i : mesh->selectedElements(HxFacetMesh::FacetElements, false))
            d->model->appendRow(new HxFacetWeightItem(i, mesh, facets[i].m_vertIndices));
        // Set explicitly because the model has no columns after clearing, and an empty selection
        // appends no row that would create them.
        d->model->setColumnCount(1);
        d->model->setHorizontalHeaderLabels({tr("Indices")});
        break;
    }
    case HxPolygonSelectionTool::EDGE_SELECTION: {
        const HxEdge* edges = mesh->getEdgesPtr();
        for (int e : mesh->selectedElements(HxFacetMesh::EdgeElements, false)) {
            const int first = edges[e].m_vertIndices[0];
            const int second = edges[e].m_vertIndices[1];
            // Edge 12 between vertices 3 and 7 reads "Edge-12 (3, 7)".
            auto* name = new QStandardItem(QStringLiteral("Edge-%1 (%2, %3)").arg(e).arg(first).arg(second));
            // Leaving out the editable flag makes the name read-only.
            name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            d->model->appendRow({name, new HxEdgeWeightItem(mesh, first, second)});
        }
        d->model->setColumnCount(2);
        d->model->setHorizontalHeaderLabels({tr("Indices"), tr("SubD Weight")});
        break;
    }
    case HxPolygonSelectionTool::VERTEX_SELECTION: {
        for (int v : mesh->selectedElements(HxFacetMesh::VertexElements, false)) {
            auto* name = new QStandardItem(QStringLiteral("Vertex-%1").arg(v));
            name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            d->model->appendRow({name, new HxVertexWeightItem(mesh, v)});
        }
        d->model->setColumnCount(2);
        d->model->setHorizontalHeaderLabels({tr("Indices"), tr("SubD Weight")});
        break;
    }
    // Other selection types leave the cleared model without rows or columns.
    default:
        break;
    }
    resizeColumnToContents(0);
}
