#pragma once

#include <QTreeWidget>

#include <memory>

class HxNode;
class QDockWidget;
class QMainWindow;

// The scene's nodes as a tree (object name "HxSceneTree"): each node's label
// with a box that shows or hides it, and its kind (figure, fitted figure,
// bone, rigid follow node, prop; the Kind tool tip names what a node follows). The primary selection is the current row,
// and choosing a row selects that node alone; double-clicking a label
// renames the node. The tree follows nodes added, taken off, renamed,
// deleted or merged away, rebuilt once after a burst of changes; it holds
// the nodes through guarded pointers.
class HxSceneTree : public QTreeWidget
{
    Q_OBJECT
public:
    enum Column { NameColumn, KindColumn };

    explicit HxSceneTree(QWidget* parent = nullptr);
    ~HxSceneTree() override;

    // The row of `node`, or null.
    QTreeWidgetItem* itemOf(const HxNode* node) const;
    HxNode* nodeOf(const QTreeWidgetItem* item) const;
    // What the Kind column says of `node`.
    static QString kindOf(const HxNode* node);
    // "Follows Mannequin" for a fitted figure or rigid follow node (its Kind tool tip); empty otherwise.
    static QString followedBy(const HxNode* node);

    // Puts a "Scene" dock holding a tree at the left of `window`.
    static QDockWidget* addDock(QMainWindow* window);

public slots:
    // Rebuilds now (otherwise a change waits for the event loop).
    void rebuild();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void scheduleRebuild();
    void showPrimarySelection();
    void watch(HxNode* node);

    struct Private;
    std::unique_ptr<Private> d;
};
