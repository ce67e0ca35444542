/*
 * Lets the user pick scene nodes of a given class, optionally narrowed by a filter, from a tree.
 * The constructor walks the scene once and builds either nested items or a flat list, recording in
 * a hash which node each item stands for. getNodes() maps the selected items back through that
 * hash, so the tree itself holds nothing but labels.
 */
#include <hx/hxnodedlg.h>

#include <hx/hxnode.h>
#include <hx/hxnodelistfilter.h>
#include <hx/hxscene.h>

#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

struct HxNodeDlg::Private
{
    std::unique_ptr<HxNodeListFilter> filter;
    QTreeWidget* tree = nullptr;
    QLabel* prompt = nullptr;
    // Guarded pointers: a node deleted while the dialog is up reads as null here, and getNodes()
    // skips its item.
    QHash<const QTreeWidgetItem*, QPointer<HxNode>> nodes;
    QByteArray className;

    // The class is tested first, so the filter is asked just about nodes of the requested class.
    bool offers(HxNode* node) const
    {
        return node->inherits(className.constData()) && (!filter || filter->acceptNode(node));
    }
    QTreeWidgetItem* item(HxNode* node, bool offered)
    {
        auto* item = new QTreeWidgetItem(QStringList{node->getLabel()});
        nodes.insert(item, node);
        // Such an item is there to hold its children: enabled, so that it can be expanded, but not
        // selectable, and drawn in the disabled colour.
        if (!offered) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setForeground(0, tree->palette().brush(QPalette::Disabled, QPalette::Text));
        }
        return item;
    }
    // The node's item with its subtree; null when nothing in it is offered.
    QTreeWidgetItem* nested(HxNode* node)
    {
        const bool offered = offers(node);
        QList<QTreeWidgetItem*> children;
        for (int i = 0; i < node->getNumNodeChildren(); ++i) {
            if (QTreeWidgetItem* child = nested(node->getNodeChild(i)))
                children << child;
        }
        // Children are built before their parent because they decide whether it is needed: a
        // rejected group with one offered child stays as a grey parent, with none it vanishes.
        if (!offered && children.isEmpty())
            return nullptr;
        QTreeWidgetItem* own = item(node, offered);
        own->addChildren(children);
        return own;
    }
    void flat(HxNode* node)
    {
        // A rejected node is left out, but its children are still visited and may be listed.
        if (offers(node))
            tree->addTopLevelItem(item(node, true));
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            flat(node->getNodeChild(i));
    }
};

HxNodeDlg::HxNodeDlg(QWidget* parent, HxNode* preselected, const char* className, bool showHierarchy,
                     QAbstractItemView::SelectionMode selectionMode, HxNodeListFilter* filter)
    : HxBasicDialog(parent, QStringLiteral("HxNodeDlg")), d(std::make_unique<Private>())
{
    // The dialog takes ownership of the filter and deletes it with its private data.
    d->filter.reset(filter);
    d->className = className ? QByteArray(className) : QByteArray("HxNode");
    setWindowTitle(tr("Select Node"));

    d->prompt = new QLabel;
    d->prompt->setObjectName(QStringLiteral("HxNodeDlgPrompt"));
    d->prompt->setWordWrap(true);
    d->prompt->hide();
    addWidget(d->prompt);
    d->tree = new QTreeWidget;
    d->tree->setObjectName(QStringLiteral("HxNodeDlgTree"));
    d->tree->setHeaderHidden(true);
    d->tree->setSelectionMode(selectionMode);
    addWidget(d->tree, 1);

    // The two notifications bracket the whole fill, so a filter can prepare for a run of
    // acceptNode() calls and clean up after it.
    if (d->filter)
        d->filter->nodeAddStarting();
    if (HxScene* scene = hxScene) {
        for (int i = 0; i < scene->getNumNodes(); ++i) {
            if (!showHierarchy)
                d->flat(scene->getNode(i));
            else if (QTreeWidgetItem* top = d->nested(scene->getNode(i)))
                d->tree->addTopLevelItem(top);
        }
    }
    if (d->filter)
        d->filter->nodeAddEnded();
    d->tree->expandAll();
    requireChoice(d->tree, tr("Choose a node first."));

    for (auto it = d->nodes.constBegin(); it != d->nodes.constEnd(); ++it) {
        // The flag test keeps a node shown just as a grey parent from being preselected.
        if (preselected && it.value() == preselected && (it.key()->flags() & Qt::ItemIsSelectable)) {
            auto* item = const_cast<QTreeWidgetItem*>(it.key());
            d->tree->setCurrentItem(item);
            item->setSelected(true);
        }
    }
}

HxNodeDlg::~HxNodeDlg() = default;

QTreeWidget* HxNodeDlg::getTree() const
{
    return d->tree;
}

QList<HxNode*> HxNodeDlg::getNodes() const
{
    QList<HxNode*> chosen;
    // The iterator goes through the tree from top to bottom, so getNode() returns the uppermost
    // selected node.
    for (QTreeWidgetItemIterator it(d->tree, QTreeWidgetItemIterator::Selected); *it; ++it) {
        if (HxNode* node = d->nodes.value(*it))
            chosen << node;
    }
    return chosen;
}

HxNode* HxNodeDlg::getNode() const
{
    const QList<HxNode*> chosen = getNodes();
    return chosen.isEmpty() ? nullptr : chosen.first();
}

void HxNodeDlg::setPrompt(const QString& text)
{
    d->prompt->setText(text);
    d->prompt->setVisible(!text.isEmpty());
}
