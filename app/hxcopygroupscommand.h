#pragma once

#include <hx/hxbasicdialog.h>
#include <hx/hxgrouptransfer.h>

#include <QString>

class HxFacetShape;
class HxNode;
class QTreeWidget;

// The choice of what "Copy Groups From..." copies ("Copy Groups"): a tree
// (object name "HxCopyGroupsTree") of check boxes: the selection, the hidden
// facets, and each group of the source by kind. Everything is checked at first.
class HxCopyGroupsDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    HxCopyGroupsDlg(QWidget* parent, const HxFacetShape& source, const QString& sourceName);
    ~HxCopyGroupsDlg() override;

    // What is checked.
    HxGroupTransfer::Request getRequest() const;
    QTreeWidget* getTree() const { return m_tree; }

private:
    QTreeWidget* m_tree;
};

// "Copy Groups From...": onto the active selection tool's object, from an
// object picked with the node picker among those whose meshes have as many
// facets and vertices, what the Copy Groups dialog checks. One undo step.
namespace HxCopyGroupsCommand {
// Why the command cannot run now; empty when it can.
QString unavailableReason();
// Runs it, its dialogs parented to `parent`; a refusal is said in a warning
// and on the status line.
void run(QWidget* parent);
} // namespace HxCopyGroupsCommand
