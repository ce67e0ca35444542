#pragma once

#include <hx/hxbasicdialog.h>

#include <QAbstractItemView>
#include <QList>

#include <memory>

class HxNode;
class HxNodeListFilter;
class QTreeWidget;

// The node picker: a modal dialog ("Select Node") listing the scene's nodes
// in a tree (object name "HxNodeDlgTree", each item the node's label). A node
// is offered when it inherits `className` and the filter (none: every node)
// accepts it. With `showHierarchy` the tree keeps the scene's nesting, and a
// node not offered but holding offered ones below it stands in the tree
// greyed out, so that one sees where they are; without it, the offered nodes
// form a flat list in scene order (depth first). The dialog owns the filter.
class HX_CORE_EXPORT HxNodeDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    HxNodeDlg(QWidget* parent, HxNode* preselected, const char* className, bool showHierarchy,
              QAbstractItemView::SelectionMode selectionMode, HxNodeListFilter* filter = nullptr);
    ~HxNodeDlg() override;

    // The chosen node after OK (the first chosen one); null when none was
    // chosen or it is gone.
    HxNode* getNode() const;
    // Every chosen node still alive, in tree order.
    QList<HxNode*> getNodes() const;
    QTreeWidget* getTree() const;
    // A line above the list saying what the choice is for (object name
    // "HxNodeDlgPrompt"); none by default.
    void setPrompt(const QString& text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
