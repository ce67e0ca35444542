/*
 * Copies facet groups onto the shape the active selection tool works on, from another object whose
 * mesh has equal facet and vertex counts. The run goes from the availability check to a node
 * picker narrowed by those counts, then to a check-box tree whose request is handed to
 * HxGroupTransfer inside one undo step. Both dialogs run their own event loop, so shapes and nodes
 * are held in QPointers and the target is looked at again after each.
 */
#include "app/hxcopygroupscommand.h"

#include "app/hxgroupchoice.h"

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
#include <QPointer>
#include <QTreeWidget>

namespace {
// The command's functions belong to a namespace, which has no tr() of its own, so this one gives
// them a fixed context. Inside HxCopyGroupsDlg the class's own tr() is found first, and its
// strings are looked up under the dialog's context instead.
QString tr(const char* text)
{
    return QCoreApplication::translate("HxCopyGroupsCommand", text);
}

// A shape whose mesh is another than `target`'s, with as many facets and vertices.
bool isCandidate(const HxFacetShape& shape, const HxFacetShape* target)
{
    // Two shapes can hold the same mesh, whose groups would then be copied onto themselves.
    if (&shape == target || shape.getFacetMesh() == target->getFacetMesh())
        return false;
    const HxFacetMesh* a = shape.getFacetMesh();
    const HxFacetMesh* b = target->getFacetMesh();
    // Counts alone decide: two meshes of 500 facets and 260 vertices match even when their facets
    // join different vertices, while 260 against 261 vertices does not.
    return a->getNumFacets() == b->getNumFacets() && a->getNumVertices() == b->getNumVertices();
}

class SameCountsFilter : public HxNodeListFilter
{
public:
    explicit SameCountsFilter(const HxFacetShape* target) : m_target(target) {}
    bool acceptNode(HxNode* node) override
    {
        // A bone counts as having no shape here, so it is not offered. If the target is deleted
        // while the picker is open, m_target turns null and no node is accepted.
        const HxFacetShape* shape = qobject_cast<const HxBone*>(node) ? nullptr : hxFacetShapeOf(node);
        return m_target && shape && isCandidate(*shape, m_target);
    }

private:
    QPointer<const HxFacetShape> m_target;
};
} // namespace

HxCopyGroupsDlg::HxCopyGroupsDlg(QWidget* parent, const HxFacetShape& source, const QString& sourceName)
    : HxBasicDialog(parent, QStringLiteral("HxCopyGroupsDlg")), m_tree(new QTreeWidget)
{
    setWindowTitle(tr("Copy Groups"));
    addWidget(new QLabel(tr("What to copy from %1:").arg(sourceName)));
    m_tree->setObjectName(QStringLiteral("HxCopyGroupsTree"));
    m_tree->setHeaderHidden(true);
    HxGroupChoice::fill(m_tree, source);
    m_tree->expandAll();
    addWidget(m_tree, 1);
    resize(360, 420);
}

HxCopyGroupsDlg::~HxCopyGroupsDlg() = default;

HxGroupTransfer::Request HxCopyGroupsDlg::getRequest() const
{
    return HxGroupChoice::request(m_tree);
}

QString HxCopyGroupsCommand::unavailableReason()
{
    HxNode* node = nullptr;
    const HxFacetShape* target = hxToolFacetShape(&node);
    if (!hxActiveSelectionTool())
        return tr("The active tool does not select facets, edges or vertices.");
    if (!target)
        return tr("Select an object with a mesh first.");
    // Asked after target is known to be there, since isCandidate() dereferences it; the picker's
    // filter applies the same test.
    if (hxFacetShapeNodes([target](const HxFacetShape& shape) { return isCandidate(shape, target); }).isEmpty())
        return tr("No other object has a mesh with as many facets and vertices as %1.").arg(node ? node->getName() : QString());
    return QString();
}

void HxCopyGroupsCommand::run(QWidget* parent)
{
    const QString title = tr("Copy Groups From");
    const auto refuse = [&](const QString& why) { hxRefuseCommand(parent, title, why); };
    const QString reason = unavailableReason();
    if (!reason.isEmpty()) {
        refuse(reason);
        return;
    }
    HxNode* node = nullptr;
    QPointer<HxFacetShape> target = hxToolFacetShape(&node);
    QPointer<HxNode> targetNode = node;
    HxNodeDlg picker(parent, nullptr, "HxNode", true, QAbstractItemView::SingleSelection, new SameCountsFilter(target));
    picker.setWindowTitle(title);
    picker.setPrompt(tr("The object to copy groups from onto %1:").arg(node ? node->getName() : QString()));
    // A target deleted under the picker ends the command quietly, like a cancel.
    if (picker.exec() != QDialog::Accepted || !target)
        return;
    QPointer<HxNode> sourceNode = picker.getNode();
    QPointer<HxFacetShape> source = hxFacetShapeOf(sourceNode);
    if (!source)
        return;
    HxCopyGroupsDlg choice(parent, *source, sourceNode->getName());
    if (choice.exec() != QDialog::Accepted || !source || !target || !targetNode)
        return;
    QString error;
    {
        // The step ends before the word on the status line, which would otherwise give way to the step's name.
        HxUndoGesture step(tr("Copy Groups From %1").arg(sourceNode->getName()));
        // The accepted dialog still exists here, so its tree can be read for the request.
        error = HxGroupTransfer::copy(*source, *target, choice.getRequest());
    }
    if (!error.isEmpty()) {
        // One arg() call fills the three places in a single pass, so an object named "%3" keeps
        // its name instead of taking in the error text.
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
