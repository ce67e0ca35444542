/*
 * Mirrors the scene's nodes as rows and carries edits of those rows back to the nodes. Signals and
 * child events from the nodes end in scheduleRebuild, which queues one rebuild; rebuild throws the
 * rows away, makes them anew and refills the two maps that lead from row to node and back. The
 * filling flag marks the tree's own writes, so that the handlers of the constructor do not take
 * them for edits.
 */
#include "app/hxscenetree.h"

#include <hx/hxapp.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>

#include <QChildEvent>
#include <QDockWidget>
#include <QHash>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

struct HxSceneTree::Private
{
    // Guarded, so a row whose node has been deleted gives null until the next rebuild takes the
    // row away.
    QHash<const QTreeWidgetItem*, QPointer<HxNode>> nodes;
    QHash<const HxNode*, QTreeWidgetItem*> items;
    QPointer<HxScene> scene;
    bool pending = false;
    // A rebuild waits for the rename field to close: it belongs to a row that would go.
    bool afterEdit = false;
    // Set while the tree itself writes rows, so that its own writes are not taken as the person's.
    bool filling = false;
};

HxSceneTree::HxSceneTree(QWidget* parent) : QTreeWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("HxSceneTree"));
    setColumnCount(2);
    setHeaderLabels({tr("Node"), tr("Kind")});
    // The names whole; the kinds take what is left.
    header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setToolTip(tr("The scene's nodes: choose one to select it, double-click a name to rename it, "
                  "and the box shows or hides it."));

    // A row whose node is already primary stops here, so the other selected nodes stay selected.
    // Otherwise everything is deselected first, which leaves this node as the only one.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        HxNode* node = nodeOf(item);
        if (d->filling || !node || !d->scene || d->scene->getPrimarySelection() == node)
            return;
        d->scene->selectAllNodes(false);
        node->select(true);
    });
    // A tick and a rename both arrive here, so each value is compared with the node's: a tick
    // alone stops at the unchanged name. The name is trimmed, and one of spaces alone counts as
    // empty.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        HxNode* node = nodeOf(item);
        if (d->filling || !node || column != NameColumn)
            return;
        const bool shown = item->checkState(NameColumn) != Qt::Unchecked;
        if (shown != node->isVisible())
            node->setVisible(shown);
        const QString name = item->text(NameColumn).trimmed();
        if (name == node->getLabel())
            return;
        if (name.isEmpty()) {
            if (hxApp)
                hxApp->statusLine(tr("\"%1\" keeps its name: a node needs a name.").arg(node->getLabel()));
            // Writing the old label back would emit itemChanged and enter this handler again.
            const QSignalBlocker block(this);
            item->setText(NameColumn, node->getLabel());
            return;
        }
        const QString old = node->getLabel();
        node->setLabel(name);
        if (hxApp)
            hxApp->statusLine(tr("Renamed \"%1\" to \"%2\".").arg(old, name));
    });
    // Without a scene the tree stays empty. The filter hears nodes that become or cease to be
    // direct children of the scene.
    if ((d->scene = hxScene)) {
        connect(d->scene, &HxScene::primarySelectionChanged, this, &HxSceneTree::showPrimarySelection);
        d->scene->installEventFilter(this);
    }
    rebuild();
}

HxSceneTree::~HxSceneTree()
{
    if (d->scene)
        d->scene->removeEventFilter(this);
    for (const QPointer<HxNode>& node : qAsConst(d->nodes)) {
        if (node)
            node->removeEventFilter(this);
    }
}

QDockWidget* HxSceneTree::addDock(QMainWindow* window)
{
    auto* dock = new QDockWidget(tr("Scene"), window);
    dock->setObjectName(QStringLiteral("HxHostSceneDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    dock->setWidget(new HxSceneTree(dock));
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);
    return dock;
}

// Bones go first: a bone's getObject answers its figure's object, and the last test would call it
// a prop. A null node fails each cast and comes out as a plain node.
QString HxSceneTree::kindOf(const HxNode* node)
{
    if (qobject_cast<const HxBone*>(node))
        return tr("Bone");
    if (qobject_cast<const HxRigidFollowNode*>(node))
        return tr("Rigid follow node");
    if (const auto* figure = qobject_cast<const HxSkeleton*>(node))
        return figure->getFollowTarget() ? tr("Fitted figure") : tr("Figure");
    return node && node->getObject() ? tr("Prop") : tr("Node");
}

QString HxSceneTree::followedBy(const HxNode* node)
{
    const HxNode* target = nullptr;
    if (const auto* rigid = qobject_cast<const HxRigidFollowNode*>(node))
        target = rigid->getFollowTarget();
    else if (const auto* figure = qobject_cast<const HxSkeleton*>(node))
        target = figure->getFollowTarget();
    return target ? tr("Follows %1").arg(target->getLabel()) : QString();
}

QTreeWidgetItem* HxSceneTree::itemOf(const HxNode* node) const
{
    return d->items.value(node);
}

HxNode* HxSceneTree::nodeOf(const QTreeWidgetItem* item) const
{
    return item ? d->nodes.value(item).data() : nullptr;
}

void HxSceneTree::watch(HxNode* node)
{
    // A node's children are its QObject children: one added or taken is heard here.
    node->installEventFilter(this);
    // Every rebuild watches the nodes again; a unique connection keeps a node that stays from
    // being connected twice.
    connect(node, &HxElement::labelChanged, this, &HxSceneTree::scheduleRebuild, Qt::UniqueConnection);
    connect(node, &HxNode::visibilityChanged, this, &HxSceneTree::scheduleRebuild, Qt::UniqueConnection);
    connect(node, &QObject::destroyed, this, &HxSceneTree::scheduleRebuild, Qt::UniqueConnection);
    if (auto* figure = qobject_cast<HxSkeleton*>(node))
        connect(figure, &HxSkeleton::followTargetChanged, this, &HxSceneTree::scheduleRebuild, Qt::UniqueConnection);
}

// A node that loses its parent only in ~QObject is no longer an HxNode to the cast, so its
// ChildRemoved is passed over; the destroyed signal connected in watch covers that case.
bool HxSceneTree::eventFilter(QObject* watched, QEvent* event)
{
    // Only nodes make rows: the objects and helpers nodes hold come and go unseen.
    if ((event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
        && qobject_cast<HxNode*>(static_cast<QChildEvent*>(event)->child()))
        scheduleRebuild();
    return QTreeWidget::eventFilter(watched, event);
}

// The base class closes the field first, so that the queued rebuild finds the tree out of its
// editing state. If the hint opened another field, rebuild puts itself off again.
void HxSceneTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    if (d->afterEdit)
        scheduleRebuild();
}

// The zero timer fires once control is back in the event loop. Ten nodes hidden in a row give one
// rebuild: the first signal sets pending and the other nine return.
void HxSceneTree::scheduleRebuild()
{
    if (d->pending)
        return;
    d->pending = true;
    QTimer::singleShot(0, this, &HxSceneTree::rebuild);
}

void HxSceneTree::rebuild()
{
    // Cleared before the editing test: left set, it would make the scheduleRebuild of closeEditor
    // return at once, and the tree would stay stale.
    d->pending = false;
    if (state() == QAbstractItemView::EditingState) {
        d->afterEdit = true;
        return;
    }
    d->afterEdit = false;
    d->filling = true;
    // The collapsed rows are the ones remembered, so a node new to the tree comes out expanded.
    QSet<const HxNode*> collapsed;
    for (auto it = d->items.constBegin(); it != d->items.constEnd(); ++it) {
        if (!it.value()->isExpanded())
            collapsed.insert(it.key());
    }
    // This deletes the rows, so their state had to be read before, and both maps hold dangling
    // items until they are emptied.
    clear();
    d->nodes.clear();
    d->items.clear();
    const std::function<QTreeWidgetItem*(HxNode*)> add = [&](HxNode* node) {
        auto* item = new QTreeWidgetItem(QStringList{node->getLabel(), kindOf(node)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        item->setCheckState(NameColumn, node->isVisible() ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(NameColumn, node->getName());
        item->setToolTip(KindColumn, followedBy(node));
        d->nodes.insert(item, node);
        d->items.insert(node, item);
        watch(node);
        for (int i = 0; i < node->getNumNodeChildren(); ++i) {
            if (HxNode* child = node->getNodeChild(i))
                item->addChild(add(child));
        }
        return item;
    };
    if (d->scene) {
        for (int i = 0; i < d->scene->getNumNodes(); ++i) {
            if (HxNode* node = d->scene->getNode(i))
                addTopLevelItem(add(node));
        }
    }
    expandAll();
    for (const HxNode* node : qAsConst(collapsed)) {
        if (QTreeWidgetItem* item = d->items.value(node))
            item->setExpanded(false);
    }
    // showPrimarySelection sets the flag and clears it again itself, so it runs after the filling
    // is over.
    d->filling = false;
    showPrimarySelection();
}

void HxSceneTree::showPrimarySelection()
{
    HxNode* primary = d->scene ? d->scene->getPrimarySelection() : nullptr;
    QTreeWidgetItem* item = d->items.value(primary);
    // A primary node may have no row yet: the rebuild makes it and then calls this again.
    if (primary && !item)
        return scheduleRebuild();
    d->filling = true;
    setCurrentItem(item);
    if (item)
        scrollToItem(item);
    else
        clearSelection();
    d->filling = false;
}
