#pragma once

#include <hx/hxbasicdialog.h>
#include <hx/hxproximitytransfer.h>

#include <QPointer>
#include <QString>

class HxFacetShape;
class HxNode;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QTreeWidget;

// The choice of "Transfer Groups by Proximity..." ("Transfer Groups"): the
// source among the other objects with facet meshes (a combo box,
// "HxTransferSourceCombo"), what to carry from it (a tree of check boxes,
// "HxTransferGroupsTree": the selection, the hidden facets, each group of the
// source by kind, and the per-element values; all checked at first, rebuilt
// when the source changes) and how far an element may lie from the source to
// take anything ("HxTransferLimitCheck", "HxTransferDistanceSpin").
class HxTransferGroupsDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    HxTransferGroupsDlg(QWidget* parent, const QVector<HxNode*>& sources, const QString& targetName);
    ~HxTransferGroupsDlg() override;

    // The chosen source; null once it is deleted.
    HxNode* getSource() const;
    // What is checked, with the distance (infinite when unlimited).
    HxProximityTransfer::Request getRequest() const;

    QComboBox* getSourceCombo() const { return m_sources; }
    QTreeWidget* getTree() const { return m_tree; }
    QCheckBox* getLimitCheck() const { return m_limit; }
    QDoubleSpinBox* getDistanceSpin() const { return m_distance; }

private:
    void fillTree();

    QVector<QPointer<HxNode>> m_nodes;
    QComboBox* m_sources;
    QTreeWidget* m_tree;
    QCheckBox* m_limit;
    QDoubleSpinBox* m_distance;
};

// "Transfer Groups by Proximity...": onto the active selection tool's object,
// from another object with a facet mesh of any topology, what the Transfer
// Groups dialog checks (HxProximityTransfer). One undo step; the report goes
// to the status line and the log.
namespace HxTransferGroupsCommand {
// Why the command cannot run now; empty when it can.
QString unavailableReason();
// Runs it, its dialog parented to `parent`; a refusal is said in a warning
// and on the status line.
void run(QWidget* parent);
} // namespace HxTransferGroupsCommand
