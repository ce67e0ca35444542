/*
 * Finds facet shapes in the scene or under the active tool, and turns a tree of check boxes into a
 * transfer request. fill() and addItem() build rows that carry an id and a name in two item roles;
 * request() later reads those roles and the check states, so the tree itself holds the whole
 * choice. A group row's id is its HxGroupTransfer kind, while the negative ids of
 * HxGroupChoice::Item mark rows that stand for no group.
 */
#include "app/hxgroupchoice.h"

#include <hx/hxapp.h>
#include <hx/hxhostactions.h>
#include <hx/hxnode.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QTreeWidget>

namespace {
constexpr int c_kindRole = Qt::UserRole;
constexpr int c_nameRole = Qt::UserRole + 1;

QTreeWidgetItem* checkItem(const QString& text, int kind, const QString& name)
{
    auto* item = new QTreeWidgetItem({text});
    // Auto-tristate ties a kind's box to its children: unticking one of three groups leaves the
    // kind partially checked, and ticking the kind ticks all three.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    item->setCheckState(0, Qt::Checked);
    item->setData(0, c_kindRole, kind);
    item->setData(0, c_nameRole, name);
    return item;
}
} // namespace

HxFacetShape* hxFacetShapeOf(const HxNode* node)
{
    auto* shape = node ? qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node)) : nullptr;
    return shape && shape->getFacetMesh() ? shape : nullptr;
}

HxFacetShape* hxToolFacetShape(HxNode** node)
{
    HxPolygonSelectionTool* tool = hxActiveSelectionTool();
    *node = tool ? tool->getCurrentNode() : nullptr;
    auto* shape = tool ? qobject_cast<HxFacetShape*>(tool->getCurrentShape()) : nullptr;
    return shape && shape->getFacetMesh() ? shape : nullptr;
}

QVector<HxNode*> hxFacetShapeNodes(const std::function<bool(const HxFacetShape&)>& accept)
{
    QVector<HxNode*> out;
    std::function<void(HxNode*)> walk = [&](HxNode* node) {
        const HxFacetShape* shape = qobject_cast<const HxBone*>(node) ? nullptr : hxFacetShapeOf(node);
        if (shape && accept(*shape))
            out << node;
        // The children are walked even when the node itself was passed over, so an object parented
        // to a bone is still found.
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            walk(node->getNodeChild(i));
    };
    for (int i = 0; i < hxScene->getNumNodes(); ++i)
        walk(hxScene->getNode(i));
    return out;
}

void hxRefuseCommand(QWidget* parent, const QString& title, const QString& why)
{
    hxApp->statusLine(why);
    if (hxApp->showPrompts())
        QMessageBox::warning(parent, title, why);
}

void HxGroupChoice::fill(QTreeWidget* tree, const HxFacetShape& source)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("HxGroupChoice", text); };
    tree->addTopLevelItem(checkItem(tr("Selection"), SelectionItem, QString()));
    tree->addTopLevelItem(checkItem(tr("Hidden facets"), HiddenItem, QString()));
    QTreeWidgetItem* kinds[HxGroupTransfer::KindCount] = {};
    for (const HxGroupTransfer::Group& group : HxGroupTransfer::groupsOf(source)) {
        // A reference into the array: the first group of a kind creates the parent row, later ones
        // find it there, and a kind without groups gets no row.
        QTreeWidgetItem*& kind = kinds[group.kind];
        if (!kind) {
            kind = checkItem(HxGroupTransfer::kindLabel(group.kind) + QStringLiteral("s"), group.kind, QString());
            tree->addTopLevelItem(kind);
        }
        kind->addChild(checkItem(group.name, group.kind, group.name));
    }
}

QTreeWidgetItem* HxGroupChoice::addItem(QTreeWidget* tree, const QString& text, int id, const QString& name)
{
    QTreeWidgetItem* item = checkItem(text, id, name);
    tree->addTopLevelItem(item);
    return item;
}

HxGroupTransfer::Request HxGroupChoice::request(const QTreeWidget* tree,
                                                const std::function<void(int, const QString&)>& own)
{
    HxGroupTransfer::Request request;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = tree->topLevelItem(i);
        const int kind = top->data(0, c_kindRole).toInt();
        const bool checked = top->checkState(0) == Qt::Checked;
        // The caller's ids count down from FirstOwnItem, so the last test takes -3, -4 and below;
        // group kinds, which index an array in fill(), are never negative.
        if (kind == SelectionItem)
            request.selection = checked;
        else if (kind == HiddenItem)
            request.hidden = checked;
        else if (kind <= FirstOwnItem && checked && own)
            own(kind, top->data(0, c_nameRole).toString());
        // Each group is judged by its own box, not its parent's, so a partially checked kind still
        // yields the children that are ticked.
        for (int k = 0; k < top->childCount(); ++k) {
            if (top->child(k)->checkState(0) == Qt::Checked)
                request.groups.append({HxGroupTransfer::Kind(kind), top->child(k)->data(0, c_nameRole).toString()});
        }
    }
    return request;
}
