#include "app/hxcopygroupscommand.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxhostactions.h>
#include <hx/hxnode.h>
#include <hx/hxnodedlg.h>
#include <hx/hxnodelistfilter.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTreeWidget>

#include <functional>

namespace {
constexpr int c_kindRole = Qt::UserRole;
constexpr int c_nameRole = Qt::UserRole + 1;
constexpr int c_selectionItem = -1;
constexpr int c_hiddenItem = -2;

QString tr(const char* text)
{
    return QCoreApplication::translate("HxCopyGroupsCommand", text);
}

HxFacetShape* facetShapeOf(const HxNode* node)
{
    auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    return shape && shape->getFacetMesh() ? shape : nullptr;
}

// The active tool's node and shape, when it has a mesh.
HxFacetShape* targetShape(HxNode** node)
{
    HxPolygonSelectionTool* tool = hxActiveSelectionTool();
    *node = tool ? tool->getCurrentNode() : nullptr;
    return tool ? qobject_cast<HxFacetShape*>(tool->getCurrentShape()) : nullptr;
}

// Nodes other than bones (a bone stands for its figure, offered once) whose
// mesh is another than `target`'s, with as many facets and vertices.
bool isCandidate(const HxNode* node, const HxFacetShape* target)
{
    const HxFacetShape* shape = qobject_cast<const HxBone*>(node) ? nullptr : facetShapeOf(node);
    if (!shape || shape == target || shape->getFacetMesh() == target->getFacetMesh())
        return false;
    const HxFacetMesh* a = shape->getFacetMesh();
    const HxFacetMesh* b = target->getFacetMesh();
    return a->getNumFacets() == b->getNumFacets() && a->getNumVertices() == b->getNumVertices();
}

bool anyCandidate(const HxFacetShape* target)
{
    std::function<bool(const HxNode*)> walk = [&](const HxNode* node) {
        if (isCandidate(node, target))
            return true;
        for (int i = 0; i < node->getNumNodeChildren(); ++i) {
            if (walk(node->getNodeChild(i)))
                return true;
        }
        return false;
    };
    for (int i = 0; i < hxScene->getNumNodes(); ++i) {
        if (walk(hxScene->getNode(i)))
            return true;
    }
    return false;
}

class SameCountsFilter : public HxNodeListFilter
{
public:
    explicit SameCountsFilter(const HxFacetShape* target) : m_target(target) {}
    bool acceptNode(HxNode* node) override { return m_target && isCandidate(node, m_target); }

private:
    QPointer<const HxFacetShape> m_target;
};

QTreeWidgetItem* checkItem(const QString& text, int kind, const QString& name = QString())
{
    auto* item = new QTreeWidgetItem({text});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    item->setCheckState(0, Qt::Checked);
    item->setData(0, c_kindRole, kind);
    item->setData(0, c_nameRole, name);
    return item;
}
} // namespace

HxCopyGroupsDlg::HxCopyGroupsDlg(QWidget* parent, const HxFacetShape& source, const QString& sourceName)
    : HxBasicDialog(parent, QStringLiteral("HxCopyGroupsDlg")), m_tree(new QTreeWidget)
{
    setWindowTitle(tr("Copy Groups"));
    addWidget(new QLabel(tr("What to copy from %1:").arg(sourceName)));
    m_tree->setObjectName(QStringLiteral("HxCopyGroupsTree"));
    m_tree->setHeaderHidden(true);
    m_tree->addTopLevelItem(checkItem(tr("Selection"), c_selectionItem));
    m_tree->addTopLevelItem(checkItem(tr("Hidden facets"), c_hiddenItem));
    QTreeWidgetItem* kinds[HxGroupTransfer::KindCount] = {};
    for (const HxGroupTransfer::Group& group : HxGroupTransfer::groupsOf(source)) {
        QTreeWidgetItem*& kind = kinds[group.kind];
        if (!kind) {
            kind = checkItem(HxGroupTransfer::kindLabel(group.kind) + QStringLiteral("s"), group.kind);
            m_tree->addTopLevelItem(kind);
        }
        kind->addChild(checkItem(group.name, group.kind, group.name));
    }
    m_tree->expandAll();
    addWidget(m_tree, 1);
    resize(360, 420);
}

HxCopyGroupsDlg::~HxCopyGroupsDlg() = default;

HxGroupTransfer::Request HxCopyGroupsDlg::getRequest() const
{
    HxGroupTransfer::Request request;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = m_tree->topLevelItem(i);
        const int kind = top->data(0, c_kindRole).toInt();
        const bool checked = top->checkState(0) == Qt::Checked;
        if (kind == c_selectionItem)
            request.selection = checked;
        else if (kind == c_hiddenItem)
            request.hidden = checked;
        for (int k = 0; k < top->childCount(); ++k) {
            if (top->child(k)->checkState(0) == Qt::Checked)
                request.groups.append({HxGroupTransfer::Kind(kind), top->child(k)->data(0, c_nameRole).toString()});
        }
    }
    return request;
}

QString HxCopyGroupsCommand::unavailableReason()
{
    HxNode* node = nullptr;
    const HxFacetShape* target = targetShape(&node);
    if (!hxActiveSelectionTool())
        return tr("The active tool does not select facets, edges or vertices.");
    if (!target || !target->getFacetMesh())
        return tr("Select an object with a mesh first.");
    if (!anyCandidate(target))
        return tr("No other object has a mesh with as many facets and vertices as %1.").arg(node ? node->getName() : QString());
    return QString();
}

void HxCopyGroupsCommand::run(QWidget* parent)
{
    const QString title = tr("Copy Groups From");
    auto refuse = [&](const QString& why) {
        hxApp->statusLine(why);
        if (hxApp->showPrompts())
            QMessageBox::warning(parent, title, why);
    };
    const QString reason = unavailableReason();
    if (!reason.isEmpty()) {
        refuse(reason);
        return;
    }
    HxNode* node = nullptr;
    QPointer<HxFacetShape> target = targetShape(&node);
    QPointer<HxNode> targetNode = node;
    HxNodeDlg picker(parent, nullptr, "HxNode", true, QAbstractItemView::SingleSelection, new SameCountsFilter(target));
    picker.setWindowTitle(title);
    picker.setPrompt(tr("The object to copy groups from onto %1:").arg(node ? node->getName() : QString()));
    if (picker.exec() != QDialog::Accepted || !target)
        return;
    QPointer<HxNode> sourceNode = picker.getNode();
    QPointer<HxFacetShape> source = facetShapeOf(sourceNode);
    if (!source)
        return;
    HxCopyGroupsDlg choice(parent, *source, sourceNode->getName());
    if (choice.exec() != QDialog::Accepted || !source || !target || !targetNode)
        return;
    QString error;
    {
        // The step ends before the word on the status line, which would otherwise give way to the step's name.
        HxUndoGesture step(tr("Copy Groups From %1").arg(sourceNode->getName()));
        error = HxGroupTransfer::copy(*source, *target, choice.getRequest());
    }
    if (!error.isEmpty()) {
        refuse(tr("Cannot copy from %1 to %2: %3").arg(sourceNode->getName(), targetNode->getName(), error));
        return;
    }
    // The tool editing the target lists and draws its groups afresh, as after any regrouping.
    if (HxPolygonSelectionTool* tool = hxActiveSelectionTool(); tool && target && tool->getCurrentShape() == target) {
        emit tool->currentShapeChanged(target);
        emit tool->visiblityChanged();
        emit tool->selectionChanged();
        tool->drawnDataChanged();
    }
    hxApp->statusLine(tr("Copied groups from %1 to %2.").arg(sourceNode->getName(), targetNode->getName()));
}
