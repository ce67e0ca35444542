/*
 * Shows the groups of one shape as a tree: fixed category rows, the groups below them, and a
 * participants and a references row below each rigidity group. setShape() builds and sorts the
 * entry lists for a selection type, countLists() fills in their numbers, and data() turns these
 * into text, icons and states; refreshCounts() only recounts the entries already listed. Groups
 * are found in the shape by name, because a sorted row says nothing about a group's place there.
 * Indexes hold no pointers: index(), parent(), data() and resortCategory() share one numbering of
 * internal ids and must change together. The participants and references lists must keep the same
 * length and order.
 */
#include "pane/hxgeometrygrouplistmodel.h"

#include "tool/hxgroupkind.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxgrouprename.h>
#include <hx/hxnode.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <numeric>

namespace {
using Model = HxGeometryGroupListModel;
// The lists are kept by group kind, a category's list at its own number; the
// rigidity references run parallel to the participants.
static_assert(int(Model::CategoryRigidityGroups) == HxGroupKind::Participants, "a category's list is at its number");

constexpr int FACET_SELECTION = HxPolygonSelectionTool::FACET_SELECTION;
constexpr int EDGE_SELECTION = HxPolygonSelectionTool::EDGE_SELECTION;
constexpr int VERTEX_SELECTION = HxPolygonSelectionTool::VERTEX_SELECTION;

// Guards the casts to HxFacetShape::SelectionKind and the per-type flag lookups. It relies on the
// facet value being the lowest of the three and the vertex value the highest.
bool isSelectionType(int type)
{
    return type >= FACET_SELECTION && type <= VERTEX_SELECTION;
}

// Looked up by category number, so the order here must follow the Category values.
const QStringList& categoryNames()
{
    static const QStringList names{QStringLiteral("Face Groups"), QStringLiteral("Surfaces"),
                                   QStringLiteral("Regions"), QStringLiteral("Selection Sets"),
                                   QStringLiteral("Rigidity Groups")};
    return names;
}

// One text for each column, in column order: headerData() reads it with at(), which must stay in
// range. The empty last one belongs to the filler column.
const QStringList& headerTexts()
{
    static const QStringList texts{QStringLiteral("Group Name"), QStringLiteral("Add"), QStringLiteral("Sub"),
                                   QStringLiteral("Vis"), QStringLiteral("Count"), QString()};
    return texts;
}

const unsigned c_categoryIcons[Model::CategoryCount] = {HxStyle::SP_FaceGroups, HxStyle::SP_Surfaces,
                                                        HxStyle::SP_Regions, HxStyle::SP_SelectionSets,
                                                        HxStyle::SP_RigidityGroups};
// Indexed by a group row's id minus FaceGroupRow, which is its category number, so both icon
// tables need the order of the categories.
const unsigned c_groupIcons[Model::CategoryCount] = {HxStyle::SP_FaceGroup, HxStyle::SP_Surface, HxStyle::SP_Region,
                                                     HxStyle::SP_SelectionSet, HxStyle::SP_RigidityGroup};

QIcon styleIcon(unsigned id)
{
    return HxStyle::icon(QStyle::StandardPixmap(id));
}

// Being stable, the sort gives the participants and references lists, filled with the same names
// in the same order, the same result even when names repeat.
void sortList(QVector<GroupEntry>& list)
{
    std::stable_sort(list.begin(), list.end(), hxGroupEntryLessThan);
}

// Adds the region and then everything below it, depth first. The nesting is lost: a child region
// becomes a sibling row of its parent, and the later sort by name separates them further.
void collectRegions(const HxGeometryRegion* region, QVector<GroupEntry>& out)
{
    out.append({region->getName(), Model::RegionRow, 0, 0, region->getNumRegionFacetIndices()});
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        collectRegions(it.next(), out);
}

// Null for a null shape and for a shape whose geometry is not a facet mesh; callers take that as
// nothing to list, count or rename.
HxFacetMesh* facetMeshOf(const HxShape* shape)
{
    return shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
}

// Counts selected, visible and total elements of every listed group in one pass per element kind.
void countLists(QVector<GroupEntry>* lists, HxShape* shape, int type)
{
    // Clearing first lets the passes below simply add up. A listed group that the shape no longer
    // has therefore keeps its row and shows zero.
    for (int l = 0; l < HxGroupKind::Count; ++l) {
        for (GroupEntry& e : lists[l])
            e.selectedCount = e.visibleCount = e.totalCount = 0;
    }
    HxFacetMesh* mesh = facetMeshOf(shape);
    if (!mesh)
        return;

    // setShape() fills these three lists for the facet selection type only, so the walk over all
    // facets is skipped for edges and vertices.
    if (!lists[HxGroupKind::FaceGroups].isEmpty() || !lists[HxGroupKind::Surfaces].isEmpty()
        || !lists[HxGroupKind::Regions].isEmpty()) {
        const int n = mesh->getNumFacets();
        // Maps each facet to the row of its region in the list, -1 for none. Where two listed
        // regions name the same facet, the later row overwrites the earlier, so a facet counts for
        // one region at most.
        QVector<int> regionOf(n, -1);
        if (HxGeometryRegion* root = shape->getGeometryRegion()) {
            for (int i = 0; i < lists[HxGroupKind::Regions].size(); ++i) {
                const HxGeometryRegion* region = root->findRegion(lists[HxGroupKind::Regions][i].name);
                if (!region)
                    continue;
                for (int f : region->getRegionFacetList()) {
                    if (f >= 0 && f < n)
                        regionOf[f] = i;
                }
            }
        }
        // The tables point into the lists, which holds because no list is resized before the facet
        // loop ends. Of entries with equal names, the last one inserted is the one found.
        QHash<QString, GroupEntry*> faceGroupTable, surfaceTable;
        for (GroupEntry& e : lists[HxGroupKind::FaceGroups])
            faceGroupTable.insert(e.name, &e);
        for (GroupEntry& e : lists[HxGroupKind::Surfaces])
            surfaceTable.insert(e.name, &e);

        const HxFacet* facets = mesh->getFacetsPtr();
        const quint8* flags = mesh->getFacetFlagsPtr();
        // The region starts at -2 because -1 already means no region; this way the first facet
        // always sets it. Starting the other two at -1 is enough: a facet with index -1 skips the
        // lookup and its pointer stays null, as wanted.
        int lastMaterial = -1, lastFaceGroup = -1, lastRegion = -2;
        GroupEntry* surface = nullptr;
        GroupEntry* faceGroup = nullptr;
        GroupEntry* region = nullptr;
        for (int f = 0; f < n; ++f) {
            const HxFacet& facet = facets[f];
            // Neighbouring facets mostly share their groups: look up only on a change.
            if (facet.m_materialIndex != lastMaterial) {
                lastMaterial = facet.m_materialIndex;
                const HxMaterial* material = surfaceTable.isEmpty() ? nullptr : shape->getMaterial(lastMaterial);
                surface = material ? surfaceTable.value(material->getName()) : nullptr;
            }
            if (facet.m_faceGroupIndex != lastFaceGroup) {
                lastFaceGroup = facet.m_faceGroupIndex;
                const HxSelectionGroup* group = faceGroupTable.isEmpty() ? nullptr : mesh->getFaceGroup(lastFaceGroup);
                faceGroup = group ? faceGroupTable.value(group->getName()) : nullptr;
            }
            if (regionOf[f] != lastRegion) {
                lastRegion = regionOf[f];
                region = lastRegion >= 0 ? &lists[HxGroupKind::Regions][lastRegion] : nullptr;
            }
            const bool visible = !(flags[f] & HxFacetMesh::c_facetHidden);
            const bool selected = flags[f] & HxFacetMesh::c_facetSelected;
            // A facet adds to up to three entries, one per kind. A pointer is null when the facet
            // has no such group or the group is not listed.
            for (GroupEntry* e : {surface, faceGroup, region}) {
                if (!e)
                    continue;
                // The flags are added as 0 or 1. A hidden facet that is selected still raises the
                // selected count, so the Add and Sub states do not depend on visibility.
                e->visibleCount += visible;
                e->selectedCount += selected;
                ++e->totalCount;
            }
        }
    }

    const QVector<GroupEntry>& participants = lists[HxGroupKind::Participants];
    // Row r must mean the same rigidity group in both lists, so nothing is counted when their
    // lengths differ.
    if (!participants.isEmpty() && participants.size() == lists[HxGroupKind::References].size()) {
        const quint8* flags = mesh->getVertexFlagsPtr();
        const int n = mesh->getNumVertices();
        for (int r = 0; r < participants.size(); ++r) {
            const HxRigidityGroup* group = shape->findRigidityGroup(participants[r].name);
            if (!group)
                continue;
            // Counts selected and total only; the visible count of rigidity parts stays 0. Indices
            // outside the mesh are left out of the total too, so the total can be smaller than the
            // stored list.
            auto tally = [&](const QVector<int>& indices, GroupEntry& e) {
                for (int v : indices) {
                    if (v < 0 || v >= n)
                        continue;
                    e.selectedCount += (flags[v] & HxVertexMesh::c_vertexSelected) ? 1 : 0;
                    ++e.totalCount;
                }
            };
            tally(group->getRigidVertexIndexes(), lists[HxGroupKind::Participants][r]);
            tally(group->getReferenceVertexIndexes(), lists[HxGroupKind::References][r]);
        }
    }

    auto* facetShape = qobject_cast<HxFacetShape*>(shape);
    if (facetShape && !lists[HxGroupKind::SelectionSets].isEmpty() && isSelectionType(type)) {
        const quint8* flags = mesh->getElementFlagsPtr(type);
        const int n = mesh->getNumElements(type);
        // Only facets have a hidden bit here. For edges and vertices the mask is 0, so every
        // element counted is also counted as visible.
        const quint8 hiddenMask = type == FACET_SELECTION ? HxFacetMesh::c_facetHidden : 0;
        const quint8 selectedMask = HxFacetMesh::selectedBit(type);
        // Without flags for this type the sets keep the zeros from the start of the function.
        if (!flags)
            return;
        for (GroupEntry& e : lists[HxGroupKind::SelectionSets]) {
            const HxSelectionGroup* set = facetShape->findSelectionGroup(HxFacetShape::SelectionKind(type), e.name);
            if (!set)
                continue;
            const int* indices = set->getIndicesPtr();
            for (int k = 0; k < set->count(); ++k) {
                const int i = indices[k];
                if (i < 0 || i >= n)
                    break;
                e.visibleCount += (flags[i] & hiddenMask) ? 0 : 1;
                e.selectedCount += (flags[i] & selectedMask) ? 1 : 0;
                ++e.totalCount;
            }
        }
    }
}

// Gives 0 for off, 1 for half and 2 for on, or -1 for a negative total, which data() turns into no
// state. Sub mirrors Add: with 3 of 10 selected both are 1, with 10 of 10 Add is 2 and Sub is 0.
int stateOf(const GroupEntry& e, int column)
{
    if (e.totalCount < 0)
        return -1;
    // An empty group is on in all columns. This comes before the mirroring, so Sub does not turn
    // to 0 here.
    if (e.totalCount == 0)
        return 2;
    const int count = column == Model::VisColumn ? e.visibleCount : e.selectedCount;
    const int state = count == e.totalCount ? 2 : count == 0 ? 0 : 1;
    return column == Model::SubColumn ? 2 - state : state;
}

} // namespace

namespace {
// What a row's elements are: facets, or for selection sets the current type's, or a rigidity group's vertices.
QString elementsOf(quintptr id, int type)
{
    // Part ids run upward without a limit from FirstRigidityPartRow, one for each rigidity group,
    // so the test must be a lower bound and not an equality.
    if (id >= Model::FirstRigidityPartRow || (id == Model::SelectionSetRow && type == VERTEX_SELECTION))
        return Model::tr("vertices");
    if (id == Model::SelectionSetRow && type == EDGE_SELECTION)
        return Model::tr("edges");
    return Model::tr("facets");
}

QString categoryToolTip(quintptr id)
{
    switch (id) {
    case Model::CategoryFaceGroups:
        return Model::tr("Face Groups: every facet is in exactly one face group.");
    case Model::CategorySurfaces:
        return Model::tr("Surfaces: every facet is on exactly one surface (material group).");
    case Model::CategoryRegions:
        return Model::tr("Regions: a tree of named parts; a facet is in at most one region.");
    case Model::CategorySelectionSets:
        return Model::tr("Selection Sets: named sets of facets, edges or vertices, of the current selection type.");
    default:
        return Model::tr("Rigidity Groups: participant vertices that move rigidly with their reference vertices.");
    }
}
} // namespace

// The tool tip of every cell: the full name, what a click on Add, Sub and Vis
// does and what the cell's state means now.
QString hxGroupCellToolTip(quintptr id, int column, int row, const GroupEntry* entry, int type)
{
    if (id <= Model::CategoryRigidityGroups)
        return categoryToolTip(id);
    if (!entry)
        return QString();
    // For a part row the entry carries the name of its rigidity group, and the row number, 0 or 1,
    // tells participants from references.
    const bool isPart = id >= Model::FirstRigidityPartRow;
    const QString elements = elementsOf(id, type);
    const QString name = isPart ? Model::tr("the %1 of %2").arg(row == 0 ? Model::tr("participants") : Model::tr("references"), entry->name)
                                : entry->name;
    // Group rows up to the selection sets and the rigidity parts have counts and states; a
    // rigidity group's own row has none and falls back to its name.
    const bool hasCells = (id >= Model::FaceGroupRow && id <= Model::SelectionSetRow) || isPart;
    const QString of = Model::tr("%1 of %2").arg(entry->selectedCount).arg(entry->totalCount);
    switch (column) {
    case Model::NameColumn:
        if (id == Model::RigidityGroupRow)
            return entry->name;
        if (isPart)
            return row == 0 ? Model::tr("Participants of %1: the vertices that move rigidly.").arg(entry->name)
                            : Model::tr("References of %1: the vertices the participants follow.").arg(entry->name);
        return Model::tr("%1: %2 %3").arg(entry->name).arg(entry->totalCount).arg(elements);
    case Model::AddColumn:
        if (!hasCells)
            return entry->name;
        // The three-string arg() fills all places in one pass, so a group name that happens to
        // contain something like %3 is not expanded.
        return Model::tr("Add: click to select the %1 of %2.\nOn: all are selected; half: some are; off: none is. Now %3 are selected.")
            .arg(elements, name, of);
    case Model::SubColumn:
        if (!hasCells)
            return entry->name;
        return Model::tr("Sub: click to deselect the %1 of %2.\nOn: none is selected; half: some are; off: all are. Now %3 are selected.")
            .arg(elements, name, of);
    case Model::VisColumn:
        // Rigidity parts have no visible count, so this column gives them just the name.
        if (!hasCells || isPart)
            return entry->name;
        return Model::tr("Vis: click to hide %1 when any of it shows, or to show it all when it is hidden.\n"
                         "On: all shown; half: some hidden; off: all hidden. Now %2 of %3 facets show.")
            .arg(name).arg(entry->visibleCount).arg(entry->totalCount);
    case Model::CountColumn:
        return hasCells ? Model::tr("%1 %2 in %3").arg(entry->totalCount).arg(elements, name) : entry->name;
    default:
        return entry->name;
    }
}

// Puts the default name ahead of all others, then compares by character code, so "Zeta" comes
// before "arm". Two default names compare as equal, which keeps this a valid order for sorting.
bool hxGroupEntryLessThan(const GroupEntry& a, const GroupEntry& b)
{
    const bool aDefault = a.name == HxFacetMesh::c_defaultFaceGroupName;
    const bool bDefault = b.name == HxFacetMesh::c_defaultFaceGroupName;
    if (aDefault != bDefault)
        return aDefault;
    return a.name < b.name;
}

struct HxGeometryGroupListModel::Private
{
    // Sorted by hxGroupEntryLessThan(); a group's row is its place in its list. The model answers
    // from these copies, so they may be changed only between the matching begin and end signals.
    QVector<GroupEntry> lists[HxGroupKind::Count];
    // Becomes null when the shape is deleted. The lists then still show their rows, but
    // refreshCounts() and setData() do nothing.
    QPointer<HxShape> shape;
    int type = FACET_SELECTION;

    // For the rigidity category this is the participants list, which therefore decides how many
    // rigidity group rows there are.
    const QVector<GroupEntry>& categoryList(int k) const { return lists[k]; }
};

HxGeometryGroupListModel::HxGeometryGroupListModel(QObject* parent)
    : QAbstractItemModel(parent), d(std::make_unique<Private>())
{
}

HxGeometryGroupListModel::~HxGeometryGroupListModel() = default;

// Removes the old rows, collects and counts the new entries away from the model, then inserts
// them. Facet mode lists face groups, surfaces and regions, vertex mode lists rigidity groups, and
// each of the three selection types lists its own selection sets.
void HxGeometryGroupListModel::setShape(HxShape* shape, int selectionGeometryType)
{
    d->shape = shape;
    d->type = selectionGeometryType;

    for (int k = 0; k < CategoryCount; ++k) {
        const int n = d->categoryList(k).size();
        if (n == 0)
            continue;
        // Must come before the lists are cleared: rowCount() reads them, and views expect the old
        // rows until endRemoveRows().
        beginRemoveRows(index(k, 0), 0, n - 1);
        // Both lists go inside one removal, since a rigidity group's two part rows leave the tree
        // along with it.
        if (k == CategoryRigidityGroups) {
            d->lists[HxGroupKind::Participants].clear();
            d->lists[HxGroupKind::References].clear();
        } else {
            d->lists[k].clear();
        }
        endRemoveRows();
    }

    HxFacetMesh* mesh = facetMeshOf(shape);
    if (!mesh) {
        beginResetModel();
        endResetModel();
        return;
    }

    QVector<GroupEntry> fresh[HxGroupKind::Count];
    if (selectionGeometryType == FACET_SELECTION) {
        for (int i = 0; i < mesh->getNumFaceGroups(); ++i) {
            const HxSelectionGroup* group = mesh->getFaceGroup(i);
            fresh[HxGroupKind::FaceGroups].append({group->getName(), FaceGroupRow, 0, 0, group->count()});
        }
        for (int i = 0; i < shape->getNumMaterials(); ++i) {
            const HxSelectionGroup* group = mesh->getMaterialGroup(i);
            const HxMaterial* material = shape->getMaterial(i);
            // A material without a facet group is left out, so a surface row is not a material
            // index even before sorting.
            if (group && material)
                fresh[HxGroupKind::Surfaces].append({material->getName(), SurfaceRow, 0, 0, group->count()});
        }
        if (const HxGeometryRegion* root = shape->getGeometryRegion())
            collectRegions(root, fresh[HxGroupKind::Regions]);
    }
    auto* facetShape = qobject_cast<HxFacetShape*>(shape);
    if (facetShape && isSelectionType(selectionGeometryType)) {
        const auto kind = HxFacetShape::SelectionKind(selectionGeometryType);
        for (const HxSelectionGroupPtr& set : facetShape->getSelectionGroups(kind))
            fresh[HxGroupKind::SelectionSets].append({set->getName(), SelectionSetRow, 0, 0, set->count()});
    }
    if (selectionGeometryType == VERTEX_SELECTION) {
        for (const HxRigidityGroup* group : shape->getRigidityGroups()) {
            // The total starts at 0 and is filled in by countLists(), which counts only vertices
            // the mesh really has.
            fresh[HxGroupKind::Participants].append({group->getName(), RigidityGroupRow, 0, 0, 0});
            fresh[HxGroupKind::References].append({group->getName(), RigidityGroupRow, 0, 0, 0});
        }
    }
    bool any = false;
    for (QVector<GroupEntry>& list : fresh) {
        if (!list.isEmpty()) {
            sortList(list);
            any = true;
        }
    }
    if (any)
        countLists(fresh, shape, selectionGeometryType);

    // The lists are moved in one category at a time, so that rowCount() changes only for the
    // parent just announced.
    for (int k = 0; k < CategoryCount; ++k) {
        const QVector<GroupEntry>& list = fresh[k];
        if (list.isEmpty())
            continue;
        beginInsertRows(index(k, 0), 0, list.size() - 1);
        if (k == CategoryRigidityGroups) {
            d->lists[HxGroupKind::Participants] = fresh[HxGroupKind::Participants];
            d->lists[HxGroupKind::References] = fresh[HxGroupKind::References];
        } else {
            d->lists[k] = list;
        }
        endInsertRows();
    }
    // A Qt reset invalidates the persistent indexes, so a view's selection and expanded rows do
    // not outlast this call, even if the same groups came back.
    beginResetModel();
    endResetModel();
}

// For changes of selection or visibility. Rows are neither added nor removed, so new groups in the
// shape show up only after setShape(), while selection and expansion in the views are kept.
void HxGeometryGroupListModel::refreshCounts()
{
    if (!facetMeshOf(d->shape))
        return;
    if (std::all_of(std::begin(d->lists), std::end(d->lists), [](const QVector<GroupEntry>& l) { return l.isEmpty(); }))
        return;
    countLists(d->lists, d->shape, d->type);

    // One range per parent, top to bottom: a range may not span parents.
    for (int k = 0; k < CategoryCount; ++k) {
        const int n = d->categoryList(k).size();
        if (n == 0)
            continue;
        const QModelIndex category = index(k, 0);
        emit dataChanged(index(0, NameColumn, category), index(n - 1, FillerColumn, category));
        if (k == CategoryRigidityGroups) {
            for (int r = 0; r < n; ++r) {
                const QModelIndex group = index(r, 0, category);
                // Each rigidity group is a parent of its own and always has exactly two rows.
                emit dataChanged(index(0, NameColumn, group), index(1, FillerColumn, group));
            }
        }
    }
}

// A category's id is its row, a group's id is FaceGroupRow plus its category, and a part's id is
// FirstRigidityPartRow plus its group's row. So row 3 under category 2 gets FaceGroupRow + 2, and
// the references of rigidity group 3 are row 1 with FirstRigidityPartRow + 3.
QModelIndex HxGeometryGroupListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!parent.isValid())
        return row >= 0 && row < CategoryCount ? createIndex(row, column, quintptr(row)) : QModelIndex();
    if (parent.column() != NameColumn)
        return QModelIndex();
    const quintptr id = parent.internalId();
    // The row is not checked against the list at this point; data() and setData() compare it with
    // the list size before using it.
    if (id <= CategoryRigidityGroups)
        return createIndex(row, column, FaceGroupRow + id);
    if (id == RigidityGroupRow && (row == 0 || row == 1))
        return createIndex(row, column, FirstRigidityPartRow + quintptr(parent.row()));
    return QModelIndex();
}

// Reverses the numbering of index(). For a group, subtracting FaceGroupRow gives the category,
// which is both row and id of the parent; for a part, subtracting FirstRigidityPartRow gives the
// row of its group. Parents are in column 0, where index() accepts children.
QModelIndex HxGeometryGroupListModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    const quintptr id = index.internalId();
    if (id >= FaceGroupRow && id <= RigidityGroupRow)
        return createIndex(int(id - FaceGroupRow), 0, id - FaceGroupRow);
    if (id >= FirstRigidityPartRow)
        return createIndex(int(id - FirstRigidityPartRow), 0, quintptr(RigidityGroupRow));
    return QModelIndex();
}

int HxGeometryGroupListModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return CategoryCount;
    // Only the name column has children, as in every Qt tree.
    if (parent.column() != NameColumn)
        return 0;
    // A category has as many rows as its list, a rigidity group has two, and all other rows are
    // leaves.
    const quintptr id = parent.internalId();
    if (id <= CategoryRigidityGroups)
        return d->categoryList(int(id)).size();
    if (id == RigidityGroupRow)
        return 2;
    return 0;
}

int HxGeometryGroupListModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant HxGeometryGroupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const quintptr id = index.internalId();
    const int column = index.column();
    const int row = index.row();

    // The entry a row shows: a group, or a rigidity group's Participants or References.
    const GroupEntry* entry = nullptr;
    if (id >= FaceGroupRow && id <= RigidityGroupRow) {
        const QVector<GroupEntry>& list = d->categoryList(int(id - FaceGroupRow));
        entry = row < list.size() ? &list[row] : nullptr;
    } else if (id >= FirstRigidityPartRow) {
        // The other way round from a group row: here the id picks the entry and the row picks the
        // list.
        const int r = int(id - FirstRigidityPartRow);
        const QVector<GroupEntry>& list = d->lists[row == 0 ? HxGroupKind::Participants : HxGroupKind::References];
        entry = r < list.size() ? &list[r] : nullptr;
    }
    const bool isCategory = id <= CategoryRigidityGroups;
    const bool isPart = id >= FirstRigidityPartRow;
    const bool hasCells = (id >= FaceGroupRow && id <= SelectionSetRow) || isPart;

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == NameColumn) {
            if (isCategory)
                return categoryNames().value(int(id));
            if (isPart)
                return row == 0 ? QStringLiteral("Participants") : QStringLiteral("References");
            return entry ? QVariant(entry->name) : QVariant();
        }
        // Categories and rigidity group rows leave the count blank; a rigidity group's numbers
        // appear on its two part rows.
        if (column == CountColumn && hasCells && entry)
            return entry->totalCount;
        return QVariant();
    case Qt::DecorationRole:
        if (column == NameColumn) {
            if (isCategory)
                return styleIcon(c_categoryIcons[id]);
            if (id >= FaceGroupRow && id <= RigidityGroupRow)
                return styleIcon(c_groupIcons[id - FaceGroupRow]);
            return QVariant();
        }
        if (!hasCells)
            return QVariant();
        if (column == AddColumn)
            return styleIcon(HxStyle::SP_AddSelection);
        if (column == SubColumn)
            return styleIcon(HxStyle::SP_SubSelection);
        // Selection sets of edges or vertices get no icon here, in line with countLists(), which
        // knows a hidden bit for facets only.
        if (column == VisColumn && (id != SelectionSetRow || d->type == FACET_SELECTION))
            return styleIcon(HxStyle::SP_Visible);
        return QVariant();
    case Qt::TextAlignmentRole:
        if (column >= AddColumn && column <= FillerColumn && id >= FaceGroupRow && id <= RigidityGroupRow)
            return int(Qt::AlignCenter);
        return QVariant();
    case Qt::ToolTipRole:
        return hxGroupCellToolTip(id, column, row, entry, d->type);
    case GroupStateRole:
        if (column >= AddColumn && column <= VisColumn && hasCells && entry) {
            // An invalid value means the cell has no state, which differs from 0, the state for
            // off.
            const int state = stateOf(*entry, column);
            return state < 0 ? QVariant() : QVariant(state);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant HxGeometryGroupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return headerTexts().at(section);
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal) {
        switch (section) {
        case NameColumn: return tr("The groups of the current shape, by kind.");
        case AddColumn: return tr("Add: select a group's elements. On: all selected; half: some; off: none.");
        case SubColumn: return tr("Sub: deselect a group's elements. On: none selected; half: some; off: all.");
        case VisColumn: return tr("Vis: hide or show a group's facets. On: all shown; half: some hidden; off: all hidden.");
        case CountColumn: return tr("How many elements a group has.");
        default: break;
        }
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

// Adds editing to the name column only. Face groups and surfaces bearing the default name stay
// read-only; category and part rows are never editable.
Qt::ItemFlags HxGeometryGroupListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    if (!index.isValid() || index.column() != NameColumn)
        return f;
    const quintptr id = index.internalId();
    if (id == RegionRow || id == SelectionSetRow || id == RigidityGroupRow)
        return f | Qt::ItemIsEditable;
    if (id == FaceGroupRow || id == SurfaceRow) {
        if (index.data(Qt::DisplayRole).toString() != HxFacetMesh::c_defaultFaceGroupName)
            return f | Qt::ItemIsEditable;
    }
    return f;
}

// Renames the group in the shape first and then in the lists. Returns false, leaving the lists
// alone, for an empty or unchanged name, a row out of range, a missing mesh or a rename that
// yields no name.
bool HxGeometryGroupListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != NameColumn)
        return false;
    HxShape* shape = d->shape;
    HxFacetMesh* mesh = facetMeshOf(shape);
    if (!mesh)
        return false;
    const QString name = value.toString().trimmed();
    const quintptr id = index.internalId();
    if (id < FaceGroupRow || id > RigidityGroupRow)
        return false;
    const int category = int(id - FaceGroupRow);
    const int row = index.row();
    if (row < 0 || row >= d->categoryList(category).size())
        return false;
    // The old name is what identifies the group to the rename functions.
    const QString old = d->categoryList(category)[row].name;
    if (name.isEmpty() || name == old)
        return false;

    QString shown;
    switch (id) {
    case FaceGroupRow: shown = hxRenameFaceGroup(shape, mesh, old, name); break;
    case SurfaceRow: shown = hxRenameSurface(shape, mesh, old, name); break;
    case RegionRow: shown = hxRenameRegion(shape, old, name); break;
    case SelectionSetRow: shown = hxRenameSelectionSet(qobject_cast<HxFacetShape*>(shape), d->type, old, name); break;
    case RigidityGroupRow: shown = hxRenameRigidityGroup(shape, old, name); break;
    default: break;
    }
    // An empty result means that the rename did not happen. Otherwise the returned name is shown,
    // which need not be the one typed.
    if (shown.isEmpty())
        return false;
    d->lists[category][row].name = shown;
    // The references entry must take the new name too, because countLists() and the tool tips work
    // by name.
    if (id == RigidityGroupRow && row < d->lists[HxGroupKind::References].size())
        d->lists[HxGroupKind::References][row].name = shown;
    // The group may move to another row here, so the index passed in can point at a different
    // group afterwards; persistent indexes are moved along.
    resortCategory(category);
    return true;
}

// Sorts one category again after a rename and keeps selection, expansion and current row on the
// same groups. The order matters: announce, permute the lists, remap the persistent indexes, then
// announce the end.
void HxGeometryGroupListModel::resortCategory(int category)
{
    emit layoutAboutToBeChanged();
    QVector<GroupEntry>& rows = d->lists[category];
    QVector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers, not entries, so the move of each row is known afterwards. For names b, c,
    // a the order becomes 2, 0, 1 and newRowOf becomes 1, 2, 0: b moves to row 1, c to row 2, a to
    // row 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return hxGroupEntryLessThan(rows[a], rows[b]); });
    QVector<int> newRowOf(rows.size());
    for (int r = 0; r < order.size(); ++r)
        newRowOf[order[r]] = r;
    auto permute = [&](QVector<GroupEntry>& l) {
        QVector<GroupEntry> sorted(l.size());
        for (int r = 0; r < l.size(); ++r)
            sorted[newRowOf[r]] = l[r];
        l = sorted;
    };
    permute(rows);
    // Reuses the participants' permutation instead of sorting again, which keeps the two lists
    // parallel.
    if (category == CategoryRigidityGroups)
        permute(d->lists[HxGroupKind::References]);

    QModelIndexList from, to;
    for (const QModelIndex& p : persistentIndexList()) {
        const quintptr pid = p.internalId();
        // A group's index changes its row and keeps its id, which names only the category.
        if (pid == FaceGroupRow + quintptr(category) && p.row() < newRowOf.size()) {
            from << p;
            to << createIndex(newRowOf[p.row()], p.column(), pid);
        } else if (category == CategoryRigidityGroups && pid >= FirstRigidityPartRow
                   && int(pid - FirstRigidityPartRow) < newRowOf.size()) {
            from << p;
            // A part keeps its row, 0 or 1, while its id follows the group: when group 0 moves to
            // row 1, FirstRigidityPartRow + 0 becomes FirstRigidityPartRow + 1. Without this, an
            // index on a part would end up under another group.
            to << createIndex(p.row(), p.column(), FirstRigidityPartRow + quintptr(newRowOf[int(pid - FirstRigidityPartRow)]));
        }
    }
    changePersistentIndexList(from, to);
    emit layoutChanged();
}
