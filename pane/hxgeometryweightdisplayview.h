#pragma once

#include <QTreeView>

#include <memory>

class HxPolygonGroupEditorTool;
class QStandardItemModel;

// The Details page: one row per selected facet, edge or vertex of the tool's
// current shape, following the tool's selection type, with the subdivision
// weight of edges and vertices in a second, editable column. Selecting rows
// makes their vertices the tool's detail vertices.
//
// The list is rebuilt, never patched. Every trigger only requests a rebuild;
// requests merge into one posted event, and the rebuild runs when the view is
// visible.
class HxGeometryWeightDisplayView : public QTreeView
{
    Q_OBJECT
public:
    // `tool` may be null: the view then stays empty.
    HxGeometryWeightDisplayView(HxPolygonGroupEditorTool* tool, QWidget* parent);
    ~HxGeometryWeightDisplayView() override;

    bool event(QEvent* e) override;

public slots:
    void shapeChanged();
    void polygonSelectionChanged();
    void toolActivated();
    void toolDeactivated();
    void refreshView();
    void setAutoUpdatesEnabled(bool onOff);
    void selectionTypeChanged();
    bool autoUpdatesEnabled();

protected slots:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& previous) override;
    void doViewShown();
    void postFullRebuildEvent();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Stores the tool's current shape when it differs from the stored one and requests a rebuild.
    void checkShape();
    void runPendingRebuild();
    // Rebuild under the busy cursor.
    void rebuildWithBusyCursor();
    void rebuild();
    // "Set Selected Weight..." (add false) and "Add To Selected Weight..." (add true).
    void changeSelectedWeights(const QList<QPersistentModelIndex>& indexes, bool add);

    struct Private;
    std::unique_ptr<Private> d;
};
