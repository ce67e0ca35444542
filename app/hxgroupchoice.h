#pragma once

#include <hx/hxgrouptransfer.h>

#include <QString>
#include <QVector>

#include <functional>

class HxFacetShape;
class HxNode;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the commands that carry groups between objects share: finding the
// shapes, choosing what to carry, and saying why a run is refused.

// The node's current shape when it is a facet shape with a mesh.
HxFacetShape* hxFacetShapeOf(const HxNode* node);
// The active tool's node and its shape, when that has a mesh.
HxFacetShape* hxToolFacetShape(HxNode** node);
// The scene's nodes other than bones (a bone stands for its figure, offered
// once) whose facet shape `accept` takes, in scene order.
QVector<HxNode*> hxFacetShapeNodes(const std::function<bool(const HxFacetShape&)>& accept);
// Says `why` on the status line and, where prompts are shown, in a warning titled `title`.
void hxRefuseCommand(QWidget* parent, const QString& title, const QString& why);

// A tree of checkable items: the selection, the hidden facets, then the
// source's groups under their kinds, all checked.
class HxGroupChoice
{
public:
    // Ids of items that name no group kind.
    enum Item { SelectionItem = -1, HiddenItem = -2, FirstOwnItem = -3 };

    static void fill(QTreeWidget* tree, const HxFacetShape& source);
    // A checked item under an id of the caller's (FirstOwnItem and below), naming `name`.
    static QTreeWidgetItem* addItem(QTreeWidget* tree, const QString& text, int id, const QString& name = QString());
    // What is checked; `own` is told of each checked top item with an id of the caller's.
    static HxGroupTransfer::Request request(const QTreeWidget* tree,
                                            const std::function<void(int id, const QString& name)>& own = {});
};
