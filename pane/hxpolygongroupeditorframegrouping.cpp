// The options frame's grouping page: the group tree for the current shape
// with its kept expansion, the target group lists and assign button, the
// tree's cells, its context menu and commands, and the highlight of the
// selected rows.
#include "pane/hxpolygongroupeditorframe.h"

#include "pane/hxgeometrygrouplistmodel.h"
#include "pane/hxpolygongroupeditorframe_p.h"
#include "pane/hxsimpletreeview.h"
#include "plugin/hxgeometryeditorconstants.h"
#include "tool/hxgroupkind.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmenu.h>
#include <hx/hxmenubutton.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {
using Model = HxGeometryGroupListModel;
using SelectionTool = HxPolygonSelectionTool;

// kindOfRow gets a kind by subtracting FaceGroupRow from a row's id, so both enumerations must
// list face groups, surfaces, regions and selection sets in step. A new group row needs its kind
// at the same place.
static_assert(Model::SelectionSetRow - Model::FaceGroupRow == HxGroupKind::SelectionSets,
              "group rows are in the order of the group kinds");

QString nameOf(const QModelIndex& row)
{
    // Goes through the sibling in the name column, so a click on any cell of the row gives the
    // group's name.
    return row.sibling(row.row(), Model::NameColumn).data(Qt::DisplayRole).toString();
}

// The rigidity group a "Participants" or "References" row belongs to.
QString rigidityGroupOf(const QModelIndex& partRow)
{
    return nameOf(partRow.parent());
}

bool isRigidityPart(const QModelIndex& row)
{
    // Part rows take the ids from FirstRigidityPartRow upwards, so this is a lower bound and not
    // one value. A new kind of row must get an id below it.
    return row.internalId() >= Model::FirstRigidityPartRow;
}

// The group a row stands for: a rigidity group for its two part rows.
QString groupNameOf(const QModelIndex& row)
{
    return isRigidityPart(row) ? rigidityGroupOf(row) : nameOf(row);
}

// The row selected when it is the only one; invalid otherwise.
QModelIndex onlySelectedRow(const QTreeView* view)
{
    // One index per selected row, however many cells the row has, so the size counts rows.
    const QModelIndexList rows = view->selectionModel()->selectedRows(Model::NameColumn);
    return rows.size() == 1 ? rows.first() : QModelIndex();
}

// The group kind (HxGroupKind) a row assigns to; -1 for a category and for a
// rigidity group's own row.
int kindOfRow(const QModelIndex& row)
{
    const quintptr id = row.internalId();
    if (id >= Model::FaceGroupRow && id <= Model::SelectionSetRow)
        return int(id - Model::FaceGroupRow);
    // The two part rows are told apart by position under their group: row 0 gives Participants,
    // row 1 gives References. The click and remove handlers rely on the same order.
    if (isRigidityPart(row))
        return row.row() == 0 ? HxGroupKind::Participants : HxGroupKind::References;
    return -1;
}

// The create actions of each category, by its number: from a name, and from the selection.
namespace Class = HxGeometryEditor::Class;
// The context menu indexes this table with the category's id, so the entries must stay in the
// order of the category numbers.
const char* const c_createActions[Model::CategoryCount][2] = {
    {Class::CreateFaceGroup.name, Class::CreateFaceGroupFromSelection.name},
    {Class::CreateMaterialGroup.name, Class::CreateMaterialGroupFromSelection.name},
    {Class::CreateRegionGroup.name, Class::CreateRegionGroupFromSelection.name},
    {Class::CreateSelectionGroup.name, Class::CreateSelectionGroupFromSelection.name},
    {Class::CreateRigidityGroup.name, Class::CreateRigidityGroupFromSelection.name},
};

// Whether a category row shows for a selection type.
bool categoryShown(int type, quintptr category)
{
    switch (type) {
    // Facets get the categories numbered up to the selection sets, which leaves out the rigidity
    // groups. This depends on the order of the category numbers.
    case SelectionTool::FACET_SELECTION: return category <= Model::CategorySelectionSets;
    case SelectionTool::EDGE_SELECTION: return category == Model::CategorySelectionSets;
    // Meant for vertices, but any other type lands here too; updateCurrentShape checks the type's
    // range before it asks.
    default: return category == Model::CategorySelectionSets || category == Model::CategoryRigidityGroups;
    }
}

// Adds the selection to the named group of that kind: a region by its label,
// a selection set of the tool's selection type.
void assignSelected(HxPolygonGroupEditorTool* tool, int kind, const QString& name)
{
    // The kind comes either from kindOfRow or straight from the type selector's index. A kind
    // outside the list, such as -1, does nothing.
    switch (kind) {
    case HxGroupKind::FaceGroups: tool->addSelectedFacetsToFaceGroup(name); break;
    case HxGroupKind::Surfaces: tool->addSelectedFacetsToMaterialGroup(name); break;
    case HxGroupKind::Regions: tool->addSelectedFacetsToRegion(name); break;
    case HxGroupKind::SelectionSets:
        switch (tool->getSelectionGeometryType()) {
        case SelectionTool::FACET_SELECTION: tool->addSelectedFacetsToFacetSelectionGroup(name); break;
        case SelectionTool::EDGE_SELECTION: tool->addSelectedEdgesToEdgeSelectionGroup(name); break;
        case SelectionTool::VERTEX_SELECTION: tool->addSelectedVerticesToVertexSelectionGroup(name); break;
        default: break;
        }
        break;
    // The flag picks the part of the rigidity group: true for participants, false for references.
    case HxGroupKind::Participants: tool->addSelectedVerticesToRigidityGroup(name, true); break;
    case HxGroupKind::References: tool->addSelectedVerticesToRigidityGroup(name, false); break;
    default: break;
    }
}
} // namespace

// The tree for the current shape

void HxPolygonGroupEditorFrame::updateCurrentShape(bool storeCollapsed)
{
    if (!d->tool)
        return;
    // Emptied now and refilled by updateGroupsForType at the end, once the model holds the new
    // shape.
    d->groupSelector->clear();
    // Must come before setShape, whose reset would make every row read as collapsed. Pass false
    // when the tree no longer shows the state worth keeping, or the saved bits are overwritten.
    if (storeCollapsed)
        storeCollapsedState();

    HxShape* shape = d->tool->getCurrentShape();
    const int type = d->tool->getSelectionGeometryType();
    // The model signals a reset, which collapses every row of the view.
    d->model->setShape(shape, type);

    const QModelIndex root;
    const int categories = d->model->rowCount(root);
    // With a type outside this range the rows, the column and the point size controls keep the
    // visibility they had.
    if (type >= SelectionTool::FACET_SELECTION && type <= SelectionTool::VERTEX_SELECTION) {
        // The top-level row number doubles as the category number, here and in the loops over the
        // saved state.
        for (int r = 0; r < categories; ++r)
            d->treeView->setRowHidden(r, root, !categoryShown(type, quintptr(r)));
        // Showing and hiding from the tree is offered for facets only; handlevVewItemClicked
        // likewise changes a selection set's visibility only for that type.
        d->treeView->setColumnHidden(Model::VisColumn, type != SelectionTool::FACET_SELECTION);
        d->pointSizeLabel->setVisible(type == SelectionTool::VERTEX_SELECTION);
        d->pointSizeSpin->setVisible(type == SelectionTool::VERTEX_SELECTION);
    }

    // The saved array may be empty or of another length than the new tree. Rows beyond it are not
    // touched and stay collapsed from the reset.
    const int restored = std::min(categories, int(d->collapsedCategories.size()));
    for (int r = 0; r < restored; ++r) {
        const QModelIndex category = d->model->index(r, 0, root);
        d->treeView->setExpanded(category, !d->collapsedCategories.testBit(r));
        // Skipping a hidden rigidity category also skips the clear below, so its groups' saved
        // state outlives a spell of facet or edge selection and is used when the category shows
        // again.
        if (quintptr(r) != Model::CategoryRigidityGroups || d->treeView->isRowHidden(r, root))
            continue;
        const int groups = d->model->rowCount(category);
        // Bits go by row position. With saved bits 0, 1 and three groups now, known is 2: the
        // first group expands, the second stays collapsed, and the third has no bit and expands.
        const int known = std::min(groups, int(d->collapsedRigidityGroups.size()));
        for (int c = 0; c < groups; ++c) {
            // A group added since the state was saved shows expanded.
            const bool collapsed = c < known && d->collapsedRigidityGroups.testBit(c);
            d->treeView->setExpanded(d->model->index(c, 0, category), !collapsed);
        }
        d->collapsedRigidityGroups.clear();
    }
    // The saved state is used up here. Without a new storeCollapsedState, the next refill finds an
    // empty array and expands no category.
    d->collapsedCategories.clear();

    updateGroupsForType();
    // Without a shape the tree is still refilled, from a null shape, but it takes no input.
    d->treeView->setEnabled(shape != nullptr);
}

// Reads the expansion from the view into two bit arrays, one for the categories and one for the
// rigidity groups, where a set bit means collapsed. updateCurrentShape reads them back, so it must
// run while the view still shows the old tree.
void HxPolygonGroupEditorFrame::storeCollapsedState()
{
    const QModelIndex root;
    const int categories = d->model->rowCount(root);
    // A new bit array starts with every bit 0, which stands for expanded, so only collapsed rows
    // need marking.
    d->collapsedCategories = QBitArray(categories);
    for (int r = 0; r < categories; ++r) {
        const QModelIndex category = d->model->index(r, 0, root);
        if (!d->treeView->isExpanded(category)) {
            // The rigidity groups are read only while their category is expanded and visible.
            // Otherwise the bits saved earlier are left as they are.
            d->collapsedCategories.setBit(r);
        } else if (quintptr(r) == Model::CategoryRigidityGroups && !d->treeView->isRowHidden(r, root)) {
            d->collapsedRigidityGroups.clear();
            const int groups = d->model->rowCount(category);
            // With no groups the array stays empty, so groups that appear later have no bit and
            // show expanded.
            if (groups > 0) {
                d->collapsedRigidityGroups = QBitArray(groups);
                for (int c = 0; c < groups; ++c) {
                    if (!d->treeView->isExpanded(d->model->index(c, 0, category)))
                        d->collapsedRigidityGroups.setBit(c);
                }
            }
        }
    }
}

// Target group list

void HxPolygonGroupEditorFrame::setTargetGroups(const QStringList& texts)
{
    d->groupSelector->clear();
    if (texts.isEmpty()) {
        // The placeholder is an ordinary item. handleAssignToGroupClicked recognises it by this
        // same translated text, so the two must change together.
        d->groupSelector->insertItem(tr("None"), -1, -1);
        return;
    }
    for (const QString& text : texts)
        d->groupSelector->insertItem(text, -1, -1);
}

// Picks the list by the type selector's index, which is read as an HxGroupKind; the selector's
// entries must therefore keep that order. The same index later decides in
// handleAssignToGroupClicked where the selection goes.
void HxPolygonGroupEditorFrame::updateGroupsForType()
{
    switch (d->typeSelector->currentIndex()) {
    case HxGroupKind::Surfaces: updateMaterialGroups(); break;
    case HxGroupKind::Regions: updateRegions(); break;
    case HxGroupKind::SelectionSets: updateSelectionSets(); break;
    // Both parts offer the same list of rigidity groups; which part receives the vertices is
    // settled only on assigning.
    case HxGroupKind::Participants:
    case HxGroupKind::References: updateRigidityGroups(); break;
    // Face groups are the fallback as well, so an index that matches no other kind still fills the
    // list.
    default: updateFaceGroups(); break;
    }
}

void HxPolygonGroupEditorFrame::updateFaceGroups()
{
    if (d->tool)
        setTargetGroups(d->tool->getFaceGroupList());
}

void HxPolygonGroupEditorFrame::updateMaterialGroups()
{
    if (d->tool)
        setTargetGroups(d->tool->getMaterialGroupList());
}

void HxPolygonGroupEditorFrame::updateRegions()
{
    if (!d->tool)
        return;
    const HxShape* shape = d->tool->getCurrentShape();
    const HxGeometryRegion* root = shape ? shape->getGeometryRegion() : nullptr;
    // Fills in labels and not names, since the tool's region calls take labels. No shape or no
    // region tree gives an empty list, and so the placeholder.
    setTargetGroups(root ? root->getLabels() : QStringList());
}

void HxPolygonGroupEditorFrame::updateSelectionSets()
{
    // Sets are kept per selection type, so this list depends on the type in use and must be
    // refilled when it changes.
    if (d->tool)
        setTargetGroups(d->tool->getSelectionGroupList(d->tool->getSelectionGeometryType()));
}

void HxPolygonGroupEditorFrame::updateRigidityGroups()
{
    if (!d->tool)
        return;
    const HxShape* shape = d->tool->getCurrentShape();
    QStringList names;
    if (shape) {
        for (const HxRigidityGroup* group : shape->getRigidityGroups())
            names << group->getName();
    }
    setTargetGroups(names);
}

// Turns a region name, as the tree shows it, into the label the tool's region calls take. Without
// a tool, a shape, a region tree or a match it returns the text it was given, so callers need no
// check of their own.
QString HxPolygonGroupEditorFrame::getRegionLabel(QString grp)
{
    const HxShape* shape = d->tool ? d->tool->getCurrentShape() : nullptr;
    HxGeometryRegion* root = shape ? shape->getGeometryRegion() : nullptr;
    const HxGeometryRegion* region = root ? root->findRegion(grp) : nullptr;
    return region ? region->getLabel() : grp;
}

void HxPolygonGroupEditorFrame::handleAssignToGroupClicked()
{
    // A selection ID of -1 means that no item is chosen.
    if (!d->tool || d->groupSelector->getSelectionID() == -1)
        return;
    const QString name = d->groupSelector->getButtonText();
    if (name == tr("None"))
        return;
    // Region items carry labels, as the tool's region slot takes.
    assignSelected(d->tool, d->typeSelector->currentIndex(), name);
}

// Group tree: cells, context menu, highlight

void HxPolygonGroupEditorFrame::handlevVewItemClicked(QModelIndex index)
{
    if (!d->tool)
        return;
    const QModelIndex parent = index.parent();
    const int column = index.column();
    // Category rows have no parent and are ignored here. The range test needs the add, subtract
    // and visibility columns to lie side by side, in that order.
    if (!parent.isValid() || column < Model::AddColumn || column > Model::VisColumn)
        return;
    QString name = groupNameOf(index);
    if (name.isEmpty())
        return;
    // The parent's id tells what was clicked: a category for a group row, RigidityGroupRow for a
    // part row. A rigidity group's own row has CategoryRigidityGroups as its parent, which no case
    // below handles, so its cells do nothing.
    const quintptr parentId = parent.internalId();
    if (parentId == Model::CategoryRegions)
        name = getRegionLabel(name);

    HxPolygonGroupEditorTool* tool = d->tool;
    const int type = tool->getSelectionGeometryType();
    if (column == Model::AddColumn || column == Model::SubColumn) {
        // One switch serves both columns: the add cell selects the group's elements, the subtract
        // cell deselects them.
        const bool select = column == Model::AddColumn;
        switch (parentId) {
        case Model::CategoryFaceGroups:
            select ? tool->selectFaceGroupFacets(name) : tool->deselectFaceGroupFacets(name);
            break;
        case Model::CategorySurfaces:
            select ? tool->selectMaterialGroupFacets(name) : tool->deselectMaterialGroupFacets(name);
            break;
        case Model::CategoryRegions:
            select ? tool->selectRegionFacets(name) : tool->deselectRegionFacets(name);
            break;
        case Model::CategorySelectionSets:
            if (type == SelectionTool::FACET_SELECTION)
                tool->selectFacetSelectionGroup(name, select);
            else if (type == SelectionTool::EDGE_SELECTION)
                tool->selectEdgeSelectionGroup(name, select);
            else if (type == SelectionTool::VERTEX_SELECTION)
                tool->selectVertexSelectionGroup(name, select);
            break;
        case Model::RigidityGroupRow:
            // Row 0 "Participants", row 1 "References".
            tool->selectRigidityGroupVertices(name, index.row() == 0, select);
            break;
        default:
            break;
        }
        return;
    }

    // Shown now, in part or whole: the host's setters toggle from there.
    const bool visible = index.data(Model::GroupStateRole).toInt() != 0;
    // Rigidity parts have no case here, so a click in their visibility cell has no effect.
    switch (parentId) {
    case Model::CategoryFaceGroups: tool->setFaceGroupVisibility(name, visible); break;
    case Model::CategorySurfaces: tool->setMaterialGroupVisibility(name, visible); break;
    case Model::CategoryRegions: tool->setRegionVisibility(name, visible); break;
    case Model::CategorySelectionSets:
        if (type == SelectionTool::FACET_SELECTION)
            tool->setFacetSelectionGroupVisibility(name, visible);
        break;
    default: break;
    }
}

void HxPolygonGroupEditorFrame::handlevViewContextMenuRequested(QPoint pnt)
{
    // The point is in the viewport's coordinates, which indexAt expects and which the mapping
    // below starts from. Below the last row there is no index and no menu.
    const QModelIndex index = d->treeView->indexAt(pnt);
    if (!index.isValid())
        return;
    const QPoint global = d->treeView->viewport()->mapToGlobal(pnt);
    QItemSelectionModel* selection = d->treeView->selectionModel();
    // A command acts on the group the person pointed at: a group row outside
    // the selection becomes the selection, one inside keeps the rows chosen
    // with it. Category rows only offer to create, and leave it alone.
    const QModelIndex pointed = index.sibling(index.row(), Model::NameColumn);
    // HxSimpleTreeView ignores right button presses, so the view does not move the selection
    // itself and it has to be done here. Ids below FaceGroupRow are the categories.
    if (index.internalId() >= Model::FaceGroupRow && !selection->isRowSelected(pointed.row(), pointed.parent()))
        selection->setCurrentIndex(pointed, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Counted after the selection may have changed, so the menu matches the rows its commands will
    // find.
    const bool oneRow = selection->selectedRows(Model::NameColumn).size() == 1;
    const bool anySelected = !selection->selectedIndexes().isEmpty();

    HxMenu menu;
    const quintptr id = index.internalId();
    switch (id) {
    case Model::CategoryFaceGroups:
    case Model::CategorySurfaces:
    case Model::CategoryRegions:
    case Model::CategorySelectionSets:
    case Model::CategoryRigidityGroups:
        // Adds the category's two create actions by name, first the one that asks for a name, then
        // the one that starts from the selection.
        for (const char* action : c_createActions[id])
            menu.addAction(QLatin1String(action), 0);
        break;
    case Model::FaceGroupRow:
    case Model::SurfaceRow:
    case Model::RegionRow:
        // Assigning needs one target, so it is offered for a single row only, while removal takes
        // any number of rows.
        if (oneRow)
            menu.addItem(tr("Assign Selected Faces to Group"), this, SLOT(handleAssignToSelectedClicked()), 0);
        if (anySelected)
            menu.addItem(tr("Remove Selected Group(s)"), this, SLOT(handleRemoveSelectedClicked()), 0);
        break;
    case Model::SelectionSetRow:
        if (oneRow) {
            menu.addItem(tr("Assign Selected to Set"), this, SLOT(handleAssignToSelectedClicked()), 0);
            menu.addItem(tr("Remove Selected From Set"), this, SLOT(handleRemoveFromSelectedClicked()), 0);
            menu.addSeparator(0);
        }
        if (anySelected)
            menu.addItem(tr("Remove Selected Set(s)"), this, SLOT(handleRemoveSelectedClicked()), 0);
        break;
    // The group's own row offers no assigning, because the vertices go to one of its two parts and
    // kindOfRow gives -1 here.
    case Model::RigidityGroupRow:
        if (anySelected)
            menu.addItem(tr("Remove Selected Group(s)"), this, SLOT(handleRemoveSelectedClicked()), 0);
        break;
    // Part rows end up here, as their ids are a range and not one value. They can gain and lose
    // vertices but cannot be removed apart from their group.
    default:
        if (oneRow) {
            menu.addItem(tr("Assign Selected Vertices to Group"), this, SLOT(handleAssignToSelectedClicked()), 0);
            menu.addItem(tr("Remove Selected Vertices From Group"), this, SLOT(handleRemoveFromSelectedClicked()), 0);
        }
        break;
    }
    // Run even when empty, as the host's menus are.
    menu.exec(global);
}

void HxPolygonGroupEditorFrame::handleAssignToSelectedClicked()
{
    const QModelIndex row = onlySelectedRow(d->treeView);
    // A kind of -1 covers every case without a target: no row or several rows selected, a
    // category, or a rigidity group's own row.
    const int kind = row.isValid() ? kindOfRow(row) : -1;
    if (!d->tool || kind < 0)
        return;
    const QString name = groupNameOf(row);
    // The tree holds region names, so the label is looked up first; the other kinds go by the name
    // shown.
    assignSelected(d->tool, kind, kind == HxGroupKind::Regions ? getRegionLabel(name) : name);
}

void HxPolygonGroupEditorFrame::handleRemoveFromSelectedClicked()
{
    const QModelIndex row = onlySelectedRow(d->treeView);
    if (!d->tool || !row.isValid())
        return;
    HxPolygonGroupEditorTool* tool = d->tool;
    // Only selection sets and rigidity parts can lose elements this way; for other rows nothing
    // happens.
    if (row.internalId() == Model::SelectionSetRow) {
        const QString name = nameOf(row);
        switch (tool->getSelectionGeometryType()) {
        case SelectionTool::FACET_SELECTION: tool->removeSelectedFacetsFromFacetSelectionGroup(name); break;
        case SelectionTool::EDGE_SELECTION: tool->removeSelectedEdgesFromEdgeSelectionGroup(name); break;
        case SelectionTool::VERTEX_SELECTION: tool->removeSelectedVerticesFromVertexSelectionGroup(name); break;
        default: break;
        }
    } else if (isRigidityPart(row)) {
        tool->removeSelectedVerticesFromRigidityGroup(rigidityGroupOf(row), row.row() == 0);
    }
}

void HxPolygonGroupEditorFrame::handleRemoveSelectedClicked()
{
    if (!d->tool)
        return;
    const QModelIndexList rows = d->treeView->selectionModel()->selectedRows(Model::NameColumn);
    if (rows.isEmpty())
        return;
    // Every name first: each remove rebuilds the tree and drops these indexes.
    QStringList faceGroups, surfaces, regions, rigidityGroups, selectionSets;
    // The selection may mix kinds, so the names are sorted into one list per kind. Categories and
    // rigidity part rows fall through to the default and are left out.
    for (const QModelIndex& row : rows) {
        const QString name = nameOf(row);
        switch (row.internalId()) {
        case Model::FaceGroupRow: faceGroups << name; break;
        case Model::SurfaceRow: surfaces << name; break;
        case Model::RegionRow: regions << getRegionLabel(name); break;
        case Model::RigidityGroupRow: rigidityGroups << name; break;
        case Model::SelectionSetRow: selectionSets << name; break;
        default: break;
        }
    }
    // With prompts switched off, the removal goes ahead without a question.
    if (hxApp && hxApp->showPrompts()) {
        // What goes, by name: a removal cannot be told from the tree afterwards.
        QStringList going;
        // Adds one phrase per kind and skips empty kinds. Face groups a and b with surface s give:
        // Remove the face groups "a", "b"; the surface "s"?
        const auto name = [&going](const QStringList& names, const QString& one, const QString& many) {
            if (names.isEmpty())
                return;
            QStringList quoted;
            for (const QString& n : names)
                quoted << QLatin1Char('"') + n + QLatin1Char('"');
            going << (names.size() == 1 ? one : many) + QLatin1Char(' ') + quoted.join(QStringLiteral(", "));
        };
        name(faceGroups, tr("the face group"), tr("the face groups"));
        name(surfaces, tr("the surface"), tr("the surfaces"));
        name(regions, tr("the region"), tr("the regions"));
        name(rigidityGroups, tr("the rigidity group"), tr("the rigidity groups"));
        name(selectionSets, tr("the selection set"), tr("the selection sets"));
        // Only categories or rigidity parts were selected, so there is nothing to ask about.
        if (going.isEmpty())
            return;
        QMessageBox box(QMessageBox::Question, tr("Remove Groups"), tr("Remove %1?").arg(going.join(QStringLiteral("; "))),
                        QMessageBox::Cancel, this);
        box.setInformativeText(tr("Undo brings them back."));
        QPushButton* remove = box.addButton(tr("Remove"), QMessageBox::DestructiveRole);
        box.setDefaultButton(remove);
        box.exec();
        // The clicked button is compared because exec gives no standard value for a button added
        // by hand. Cancel and closing the box both count as a refusal.
        if (box.clickedButton() != remove) {
            hxApp->statusLine(tr("Nothing was removed."));
            return;
        }
    }
    HxPolygonGroupEditorTool* tool = d->tool;
    // Each kind goes to the tool as one call with all its names, and kinds without names are
    // skipped.
    if (!faceGroups.isEmpty())
        tool->removeFaceGroups(faceGroups);
    if (!surfaces.isEmpty())
        tool->removeMaterialGroups(surfaces);
    if (!regions.isEmpty())
        tool->removeRegions(regions);
    if (!rigidityGroups.isEmpty())
        tool->removeRigidityGroups(rigidityGroups);
    if (!selectionSets.isEmpty()) {
        // The tree was filled with the sets of one selection type, so the names are removed from
        // the sets of that type.
        switch (tool->getSelectionGeometryType()) {
        case SelectionTool::FACET_SELECTION: tool->removeFacetSelectionGroups(selectionSets); break;
        case SelectionTool::EDGE_SELECTION: tool->removeEdgeSelectionGroups(selectionSets); break;
        case SelectionTool::VERTEX_SELECTION: tool->removeVertexSelectionGroups(selectionSets); break;
        default: break;
        }
    }
}

void HxPolygonGroupEditorFrame::handleViewSelectionChanged()
{
    if (!d->tool)
        return;
    // The highlight works with region names, not labels.
    QStringList names[HxGroupKind::Count];
    for (const QModelIndex& row : d->treeView->selectionModel()->selectedRows(Model::NameColumn)) {
        // Categories and a rigidity group's own row give -1 and add nothing; selecting a group's
        // part rows is what highlights its vertices.
        if (const int kind = kindOfRow(row); kind >= 0)
            names[kind] << groupNameOf(row);
    }
    // The six lists have the same type, so a swapped pair would still compile; keep them in the
    // order the tool takes. With nothing selected all six are passed empty, so the tool hears of
    // that too.
    d->tool->setHighlightGeometry(names[HxGroupKind::FaceGroups], names[HxGroupKind::Surfaces],
                                  names[HxGroupKind::Regions], names[HxGroupKind::SelectionSets],
                                  names[HxGroupKind::Participants], names[HxGroupKind::References]);
}
