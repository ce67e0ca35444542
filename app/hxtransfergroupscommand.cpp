/*
 * Carries groups, the selection, hidden facets and per-element values from one mesh object onto
 * the active selection tool's object, matching elements by proximity. The command first checks
 * that it can run, then shows a dialog over the candidate sources and, once accepted, looks up
 * both objects again before it hands the dialog's request to HxProximityTransfer inside one undo
 * gesture. In the dialog, the combo box and the node list share one order, so the current index
 * finds the source, and the tree of choices is rebuilt from that source.
 */
#include "app/hxtransfergroupscommand.h"

#include "app/hxgroupchoice.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxhostactions.h>
#include <hx/hxnode.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxprogress.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>

#include <limits>

namespace {
// Marks the per-element value rows in the tree; it starts where HxGroupChoice leaves numbers free
// for its callers.
constexpr int c_valuesItem = HxGroupChoice::FirstOwnItem;
// In the scene's units (centimetres): a garment a little off the body still takes its groups.
constexpr double c_defaultDistance = 2.0;

// Serves the free functions here. Inside HxTransferGroupsDlg the class's own tr() is found first,
// so the dialog's strings are translated under its class name instead.
QString tr(const char* text)
{
    return QCoreApplication::translate("HxTransferGroupsCommand", text);
}

// Nodes with a facet mesh that is not `target`'s, in scene order.
QVector<HxNode*> candidates(const HxFacetShape* target)
{
    // Comparing the meshes as well as the shapes drops an object that shares the target's mesh,
    // which would otherwise be offered as a source for itself.
    return hxFacetShapeNodes([target](const HxFacetShape& shape) {
        return &shape != target && shape.getFacetMesh() != target->getFacetMesh() && shape.getFacetMesh()->getNumFacets() > 0;
    });
}
} // namespace

HxTransferGroupsDlg::HxTransferGroupsDlg(QWidget* parent, const QVector<HxNode*>& sources, const QString& targetName)
    : HxBasicDialog(parent, QStringLiteral("HxTransferGroupsDlg")), m_sources(new QComboBox), m_tree(new QTreeWidget),
      m_limit(new QCheckBox(tr("Only onto elements within"))), m_distance(new QDoubleSpinBox)
{
    setWindowTitle(tr("Transfer Groups"));
    for (HxNode* node : sources) {
        // Filled in step with the combo box. A deleted node turns null here but keeps its place,
        // so later indexes still match their rows.
        m_nodes << node;
        m_sources->addItem(node->getName());
    }
    m_sources->setObjectName(QStringLiteral("HxTransferSourceCombo"));
    auto* from = new QWidget;
    auto* fromRow = new QHBoxLayout(from);
    fromRow->setContentsMargins(0, 0, 0, 0);
    fromRow->addWidget(new QLabel(tr("Onto %1 from:").arg(targetName)));
    fromRow->addWidget(m_sources, 1);
    addWidget(from);
    addWidget(new QLabel(tr("What to carry, from the nearest element of the source:")));
    m_tree->setObjectName(QStringLiteral("HxTransferGroupsTree"));
    m_tree->setHeaderHidden(true);
    addWidget(m_tree, 1);

    m_limit->setObjectName(QStringLiteral("HxTransferLimitCheck"));
    m_limit->setChecked(true);
    m_distance->setObjectName(QStringLiteral("HxTransferDistanceSpin"));
    m_distance->setRange(0.0, 1e6);
    m_distance->setDecimals(2);
    m_distance->setValue(c_defaultDistance);
    m_distance->setSuffix(tr(" cm"));
    m_distance->setToolTip(tr("Elements farther from the source keep what they have."));
    // The check box is already on and a new spin box is enabled, so the two agree without a first
    // call.
    connect(m_limit, &QCheckBox::toggled, m_distance, &QWidget::setEnabled);
    auto* limit = new QWidget;
    auto* limitRow = new QHBoxLayout(limit);
    limitRow->setContentsMargins(0, 0, 0, 0);
    limitRow->addWidget(m_limit);
    limitRow->addWidget(m_distance, 1);
    addWidget(limit);

    // Connected only after the combo box is filled, since its first item moves the index from -1
    // to 0 and would trigger a fill. The first fill is therefore called by hand.
    connect(m_sources, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { fillTree(); });
    fillTree();
    resize(380, 460);
}

HxTransferGroupsDlg::~HxTransferGroupsDlg() = default;

// Starts from an empty tree each time, so what the user unchecked for one source is not kept for
// the next.
void HxTransferGroupsDlg::fillTree()
{
    m_tree->clear();
    const HxFacetShape* source = hxFacetShapeOf(getSource());
    if (!source)
        return;
    HxGroupChoice::fill(m_tree, *source);
    for (const auto& values : HxProximityTransfer::valueKinds())
        HxGroupChoice::addItem(m_tree, values.second, c_valuesItem, values.first);
    m_tree->expandAll();
}

HxNode* HxTransferGroupsDlg::getSource() const
{
    // An index of -1 (an empty combo box) gives a null pointer rather than an access out of range.
    return m_nodes.value(m_sources->currentIndex());
}

HxProximityTransfer::Request HxTransferGroupsDlg::getRequest() const
{
    HxProximityTransfer::Request request;
    // The call returns the groups' part, while the callback adds the names of the dialog's own
    // rows to the same request.
    request.what = HxGroupChoice::request(m_tree, [&request](int, const QString& name) { request.values << name; });
    // With the box unchecked the spin box's value is ignored: 2.00 still in it gives infinity,
    // which no finite distance exceeds.
    request.maxDistance = m_limit->isChecked() ? float(m_distance->value()) : std::numeric_limits<float>::infinity();
    return request;
}

QString HxTransferGroupsCommand::unavailableReason()
{
    HxNode* node = nullptr;
    const HxFacetShape* target = hxToolFacetShape(&node);
    // Tested before the target, so that without a tool the message names the tool and not the
    // object.
    if (!hxActiveSelectionTool())
        return tr("The active tool does not select facets, edges or vertices.");
    if (!target)
        return tr("Select an object with a mesh first.");
    if (candidates(target).isEmpty())
        return tr("No other object has a mesh with facets to transfer from.");
    return QString();
}

void HxTransferGroupsCommand::run(QWidget* parent)
{
    const QString title = tr("Transfer Groups by Proximity");
    const auto refuse = [&](const QString& why) { hxRefuseCommand(parent, title, why); };
    const QString reason = unavailableReason();
    if (!reason.isEmpty()) {
        refuse(reason);
        return;
    }
    HxNode* node = nullptr;
    QPointer<HxFacetShape> target = hxToolFacetShape(&node);
    QPointer<HxNode> targetNode = node;
    // Copied now because the refusals after the dialog need the name even when the node is gone.
    const QString targetName = node->getName();
    HxTransferGroupsDlg choice(parent, candidates(target), targetName);
    if (choice.exec() != QDialog::Accepted)
        return;
    // Either may have gone while the dialog was open (a script, an event the dialog let through).
    QPointer<HxNode> sourceNode = choice.getSource();
    QPointer<HxFacetShape> source = hxFacetShapeOf(sourceNode);
    if (!targetNode || !target || !target->getFacetMesh()) {
        refuse(tr("Cannot transfer: %1 was deleted while the dialog was open.").arg(targetName));
        return;
    }
    if (!source) {
        refuse(tr("Cannot transfer onto %1: the source was deleted while the dialog was open.").arg(targetName));
        return;
    }
    const QString sourceName = sourceNode->getName();
    HxProximityTransfer::Request request = choice.getRequest();
    // The target's position relative to the source's: x = 10 and x = 4 give an offset of 6.
    request.targetOffset = targetNode->getObjectWSPos() - sourceNode->getObjectWSPos();
    HxProgress progress(tr("Transferring groups from %1 to %2...").arg(sourceName, targetName), 4, false, true);
    // The transfer reports a running total and the progress takes increments: a report of 3 after
    // 1 step done advances it by 2.
    request.progress = [&progress](int done, int) { progress.step(done - progress.getStepsDone()); };
    HxProximityTransfer::Report report;
    {
        // The inner block ends the gesture as soon as the transfer returns, before any refusal or
        // announcement below.
        HxUndoGesture step(tr("Transfer Groups From %1").arg(sourceName));
        report = HxProximityTransfer::transfer(*source, *target, request);
    }
    const QString text = report.text(sourceName, targetName);
    if (!report.ok()) {
        refuse(text);
        return;
    }
    // The tools editing the target show its new groups.
    HxPolygonSelectionTool::announceShapeEdit(target, true);
    hxApp->statusLine(text);
    hxApp->log(text);
}
