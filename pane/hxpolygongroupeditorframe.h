#pragma once

#include <QFrame>
#include <QModelIndex>
#include <QPoint>
#include <QString>

#include <memory>

class HxPolygonGroupEditorTool;

// The Geometry Editor's options pane: a tool bar with the selection types and
// the brush radius, a "Grouping" page (symmetry, highlight colour and point
// size, the target group, the group tree and the assign button) and a
// "Details" page (detail vertex colour and point size, the weight view).
//
// The setting widgets mirror the tool's display properties both ways. The
// tool's frequent notifications only request a recount or a rebuild of the
// group tree; requests merge into one posted event of each kind.
class HxPolygonGroupEditorFrame : public QFrame
{
    Q_OBJECT
public:
    // `tool` must not be null. Either may be deleted first: without its tool
    // the frame's controls do nothing.
    HxPolygonGroupEditorFrame(QWidget* parent, HxPolygonGroupEditorTool* tool);
    ~HxPolygonGroupEditorFrame() override;

    // The tool is about to become active: refills the group tree, restoring
    // the expansion saved at deactivation.
    void handleToolActivated();
    // The tool is about to become inactive: saves the expansion and empties the tree.
    void handleToolDeactivated();
    // The widget holding the assign button, which the host may show elsewhere.
    QWidget* getAssignContainer() const;
    // The saved settings were forgotten: the group tree's columns take their first widths again.
    void handleSettingsReset();

public slots:
    void updateState();
    QString getRegionLabel(QString grp);

protected slots:
    void handleCurrentTopologyChanged();
    void handleSymmetryAxisChanged();
    void handlevVewItemClicked(QModelIndex index);
    void handlevViewContextMenuRequested(QPoint pnt);
    void handleAssignToSelectedClicked();
    void handleRemoveSelectedClicked();
    void handleRemoveFromSelectedClicked();
    void handleViewSelectionChanged();
    void handleOuterRadiusChanged();
    void handleToolOuterRadiusChanged();
    void handleHighlightColorChanged();
    void handleToolHighlightColorChanged();
    void handlePointSizeChanged();
    void handleToolPointSizeChanged();
    void handleDetailVertexColorChanged();
    void handleToolDetailVertexColorChanged();
    void handleDetailPointSizeChanged();
    void handleToolDetailPointSizeChanged();
    void handleAssignToGroupClicked();
    void updateCurrentShape(bool storeCollapsed = true);
    void storeCollapsedState();
    void updateGroupsForType();
    void updateFaceGroups();
    void updateMaterialGroups();
    void updateRegions();
    void updateSelectionSets();
    void updateRigidityGroups();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildWidgets();
    QWidget* buildGroupingPage();
    QWidget* buildDetailsPage();
    // Takes back the posted refreshes and clears their pending flags.
    void dropPendingRefreshes();
    void fillToolBar();
    // Refills the target group button with `texts`, or the placeholder when there are none.
    void setTargetGroups(const QStringList& texts);

    struct Private;
    std::unique_ptr<Private> d;
};
