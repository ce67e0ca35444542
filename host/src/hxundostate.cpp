/*
 * Captures the undoable state of shapes, objects and node selection maps, compares a capture with
 * the live scene, and swaps the resulting difference back in. compareShape and compareObject store
 * the old values in a delta and add candidate texts to an HxUndoNames, which picks the wording for
 * the step. Mesh arrays are stored as runs of changed elements, while the smaller lists are stored
 * whole, selected by a bit mask. A swap leaves in the delta what was live before it, so the same
 * call undoes and redoes. Deltas therefore have to be swapped in history order, on the scene state
 * they were made from or last swapped into.
 */
#include "hxundostate.h"

#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <functional>

// Equal parts; found by QVector's comparison, so outside any namespace.
static bool operator==(const HxUndoGroupRef& a, const HxUndoGroupRef& b)
{
    // The capture and the scene point at the same group object, so the pointer alone would miss a
    // rename. The captured name shows it.
    return a.group == b.group && a.name == b.name;
}

static bool operator==(const HxUndoSetState& a, const HxUndoSetState& b)
{
    return a.group == b.group && a.name == b.name && a.members == b.members;
}

static bool operator==(const HxUndoMaterialState& a, const HxUndoMaterialState& b)
{
    // Colour and library entry take no part, so changing them alone does not mark the materials as
    // changed. They are stored so that a deleted surface can be made again.
    return a.material == b.material && a.name == b.name && a.label == b.label;
}

static bool operator==(const HxUndoProviderState& a, const HxUndoProviderState& b)
{
    return a.name == b.name && a.provider == b.provider && a.objectName == b.objectName;
}

static bool operator==(const HxUndoRegionState& a, const HxUndoRegionState& b)
{
    // Regions are compared by value, without a pointer. The parent is an index into the flattened
    // list, so two equal lists also describe the same tree.
    return a.name == b.name && a.label == b.label && a.parent == b.parent && a.facets == b.facets;
}

static bool operator==(const HxUndoRigidityState& a, const HxUndoRigidityState& b)
{
    return a.group == b.group && a.name == b.name && a.rigid == b.rigid && a.reference == b.reference
           && a.rigidFacets == b.rigidFacets && a.referenceFacets == b.referenceFacets;
}

namespace {

QString tr(const char* text)
{
    // One fixed context serves the free functions and HxUndoNames alike, so translations of these
    // texts have to be filed under it.
    return QCoreApplication::translate("HxUndoStack", text);
}

// Builds the runs of [0, n) where `differs` holds, storing `before(i)`; `seen(i)` is told each differing position.
template <class T, class Differs, class Before, class Seen>
HxUndoRuns<T> buildRuns(int n, Differs differs, Before before, Seen seen)
{
    // A run's bounds cost two ints: gaps up to that size are cheaper taken in.
    constexpr int maxGap = std::max<int>(1, int(2 * sizeof(int) / sizeof(T)));
    // Bounds holds pairs of start and exclusive end, and values holds the old elements of the runs
    // packed one after another. With a four-byte int, one-byte elements give a maxGap of 8 and
    // quint32 gives 2. For elements larger than 8 bytes the division yields 0, which max raises to
    // 1.
    HxUndoRuns<T> runs;
    int start = -1;
    int last = -1;
    // Also stores the unchanged elements inside a gap that was taken in. Swapping them later does
    // no harm, because their value is the same on both sides.
    auto close = [&] {
        runs.bounds << start << last + 1;
        for (int i = start; i <= last; ++i)
            runs.values << before(i);
    };
    for (int i = 0; i < n; ++i) {
        if (!differs(i))
            continue;
        // Called for differing positions alone, not for the gap elements stored with them, so
        // counts made by the callers are exact.
        seen(i);
        // For quint32 values that differ at 3, 5 and 9: the gap between 3 and 5 is one element, so
        // they share a run. The gap between 5 and 9 is three, more than the limit of 2, so [3, 6)
        // is closed and a new run starts at 9.
        if (start >= 0 && i - last - 1 > maxGap) {
            close();
            start = -1;
        }
        if (start < 0)
            start = i;
        last = i;
    }
    // The last run has no later difference to close it. If nothing differed, start is still -1 and
    // the result stays empty.
    if (start >= 0)
        close();
    return runs;
}

template <class T, class Seen>
HxUndoRuns<T> arrayRuns(const QVector<T>& before, const QVector<T>& after, Seen seen)
{
    // QVector copies share one buffer until either is written to, so an untouched array is
    // recognised here without reading an element.
    if (before.isSharedWith(after))
        return HxUndoRuns<T>();
    // Both arrays are indexed up to the size of after, so the caller has to pass arrays of equal
    // length.
    const T* b = before.constData();
    const T* a = after.constData();
    return buildRuns<T>(
        after.size(), [&](int i) { return !(b[i] == a[i]); }, [&](int i) { return b[i]; }, seen);
}

template <class T>
HxUndoRuns<T> arrayRuns(const QVector<T>& before, const QVector<T>& after)
{
    return arrayRuns(before, after, [](int) {});
}

// Swaps each run's values with the array's; the array may detach once.
template <class T>
void swapRuns(HxUndoRuns<T>& runs, QVector<T>& array)
{
    // Returning before data() matters: an array the step did not touch then stays shared with
    // whatever capture holds it.
    if (runs.isEmpty())
        return;
    T* live = array.data();
    // Runs on across the runs, since values is packed. Bounds of 3, 6, 9, 10 use values 0 to 2 for
    // the first run and value 3 for the second.
    int k = 0;
    for (int r = 0; r < runs.bounds.size(); r += 2) {
        for (int i = runs.bounds[r]; i < runs.bounds[r + 1]; ++i, ++k)
            std::swap(live[i], runs.values[k]);
    }
}

quint32 groupWord(const HxFacet& f)
{
    // Packs both indices into one word so that a single list of runs covers them: material 2 and
    // face group 5 give 0x00020005. swapShape unpacks the same layout, so the two must change
    // together.
    return quint32(f.m_materialIndex) << 16 | f.m_faceGroupIndex;
}

bool sameTopology(const HxFacet& a, const HxFacet& b)
{
    // The group indices are left out on purpose: they are recorded as runs, whereas a difference
    // found here makes compareShape give up on a delta.
    return std::memcmp(a.m_vertIndices, b.m_vertIndices, sizeof a.m_vertIndices) == 0
           && std::memcmp(a.m_edgeIndices, b.m_edgeIndices, sizeof a.m_edgeIndices) == 0
           && a.m_baseFacetIndex == b.m_baseFacetIndex;
}

bool sameEdges(const QVector<HxEdge>& a, const QVector<HxEdge>& b)
{
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (int e = 0; e < a.size(); ++e) {
        const HxEdge& x = a[e];
        const HxEdge& y = b[e];
        if (x.m_vertIndices[0] != y.m_vertIndices[0] || x.m_vertIndices[1] != y.m_vertIndices[1]
            || x.m_facetIndex != y.m_facetIndex || x.m_slotCode != y.m_slotCode)
            return false;
    }
    return true;
}

QVector<HxUndoGroupRef> groupRefs(const HxSelectionGroupList& groups)
{
    QVector<HxUndoGroupRef> refs;
    refs.reserve(groups.size());
    // The name is stored beside the pointer because setGroupList has to undo renames made to the
    // same group object.
    for (const HxSelectionGroupPtr& g : groups)
        refs.append({g, g->getName()});
    return refs;
}

void flattenRegions(const HxGeometryRegion* region, int parent, QVector<HxUndoRegionState>& out)
{
    // A missing tree leaves the list empty, which applyRegions reads as an order to remove the
    // region tree.
    if (!region)
        return;
    // The index is taken before appending, and children follow their parent. A root with children
    // A and B, where A has a child C, gives root 0, A 1, C 2 with parent 1, and B 3 with parent 0.
    // A parent therefore has a lower index than its children, and applyRegions depends on that.
    const int at = out.size();
    out.append({region->getName(), region->getLabel(), region->getRegionFacetList(), parent});
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        flattenRegions(it.next(), at, out);
}

bool sameRegionShape(const QVector<HxUndoRegionState>& a, const QVector<HxUndoRegionState>& b)
{
    // Facet lists are ignored here. Equal names, labels and parents are enough for applyRegions to
    // keep the existing region objects.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].label != b[i].label || a[i].parent != b[i].parent)
            return false;
    }
    return true;
}

void setNames(HxNameIndex& names, const QList<QObject*>& members)
{
    // The index is emptied and refilled in the order of the list it belongs to, so that positions
    // in the two agree.
    while (names.size() > 0)
        names.removeAt(names.size() - 1);
    for (QObject* m : members)
        names.append(m);
}

void setGroupList(HxSelectionGroupList& groups, HxNameIndex& names, const QVector<HxUndoGroupRef>& refs)
{
    // The refs hold their own pointers to the groups, so emptying the list does not lose those
    // about to be put back.
    groups.clear();
    QList<QObject*> members;
    for (const HxUndoGroupRef& r : refs) {
        // The stored name is restored first, so that the index is built from groups already
        // carrying it.
        r.group->setName(r.name);
        groups.append(r.group);
        members << r.group.get();
    }
    setNames(names, members);
}

template <class State, class Ptr>
void describeList(const QVector<State>& before, const QVector<State>& after, Ptr ptr, const char* kind,
                  HxUndoNames* names)
{
    for (const State& a : after) {
        // An object deleted since the capture has a null pointer and must match nothing. It is
        // then reported as removed by the second loop.
        auto match = std::find_if(before.begin(), before.end(), [&](const State& b) { return ptr(b) && ptr(b) == ptr(a); });
        if (match == before.end())
            names->add(0, tr("Create %1 %2").arg(tr(kind), a.name));
        else if (match->name != a.name)
            names->add(0, tr("Rename %1 %2 to %3").arg(tr(kind), match->name, a.name));
    }
    for (const State& b : before) {
        if (std::none_of(after.begin(), after.end(), [&](const State& a) { return ptr(b) && ptr(a) == ptr(b); }))
            names->add(0, tr("Remove %1 %2").arg(tr(kind), b.name));
    }
}

void describeGroups(const QVector<HxUndoGroupRef>& before, const QVector<HxUndoGroupRef>& after, const char* kind,
                    HxUndoNames* names)
{
    describeList(before, after, [](const HxUndoGroupRef& r) { return r.group.get(); }, kind, names);
}

// How many of the sorted lists' elements one has and the other lacks.
QPair<int, int> listDifference(const QVector<int>& before, const QVector<int>& after)
{
    // Sorts copies, so the stored lists keep their order. Before {3, 1, 2} and after {2, 3, 7, 8}
    // give two added and one removed. Duplicates count singly: going from {4, 4} to {4} is one
    // removal.
    QVector<int> b = before;
    QVector<int> a = after;
    std::sort(b.begin(), b.end());
    std::sort(a.begin(), a.end());
    QVector<int> added;
    QVector<int> removed;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(added));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(removed));
    return {added.size(), removed.size()};
}

void describeMembership(const QString& kind, const QString& group, const QVector<int>& before, const QVector<int>& after,
                        const char* one, const char* many, HxUndoNames* names)
{
    const QPair<int, int> d = listDifference(before, after);
    // The three-argument form of arg() replaces the markers in one pass, so a percent sign
    // followed by a digit in a group name is not taken for another marker.
    if (d.first > 0)
        names->add(2, tr("Add %1 to %2 %3").arg(hxUndoCount(d.first, one, many), kind, group));
    if (d.second > 0)
        names->add(2, tr("Remove %1 from %2 %3").arg(hxUndoCount(d.second, one, many), kind, group));
}

void describeSets(const QVector<HxUndoSetState>& before, const QVector<HxUndoSetState>& after, int kind,
                  HxUndoNames* names)
{
    // These tables follow the order of m_selectionGroups and of the bits FacetSets << k: facets,
    // edges, vertices. Changing one order means changing the others.
    static const char* const kinds[3] = {"facet selection set", "edge selection set", "vertex selection set"};
    static const char* const ones[3] = {"facet", "edge", "vertex"};
    static const char* const manies[3] = {"facets", "edges", "vertices"};
    describeList(before, after, [](const HxUndoSetState& s) { return s.group.get(); }, kinds[kind], names);
    for (const HxUndoSetState& a : after) {
        for (const HxUndoSetState& b : before) {
            // A set whose members were merely reordered passes this test, but listDifference
            // ignores order and finds nothing, so no text is added for it.
            if (b.group == a.group && b.members != a.members)
                describeMembership(tr(kinds[kind]), a.name, b.members, a.members, ones[kind], manies[kind], names);
        }
    }
}

void describeRegions(const QVector<HxUndoRegionState>& before, const QVector<HxUndoRegionState>& after,
                     HxUndoNames* names)
{
    QStringList made;
    QStringList gone;
    for (const HxUndoRegionState& a : after) {
        // Regions are matched by name, because their states hold no pointer and applyRegions may
        // have rebuilt the tree with new objects.
        if (std::none_of(before.begin(), before.end(), [&](const HxUndoRegionState& b) { return b.name == a.name; }))
            made << a.label;
    }
    for (const HxUndoRegionState& b : before) {
        if (std::none_of(after.begin(), after.end(), [&](const HxUndoRegionState& a) { return a.name == b.name; }))
            gone << b.label;
    }
    // One name gone, one new and an unchanged count are taken as a rename: from {A, B} to {A, C}
    // the text is that B became C. The return also leaves out texts about facet membership.
    if (made.size() == 1 && gone.size() == 1 && before.size() == after.size()) {
        names->add(0, tr("Rename region %1 to %2").arg(gone.first(), made.first()));
        return;
    }
    for (const QString& label : made)
        names->add(0, tr("Create region %1").arg(label));
    for (const QString& label : gone)
        names->add(0, tr("Remove region %1").arg(label));
    // Membership: the region that gained facets is the one they were assigned to.
    for (const HxUndoRegionState& a : after) {
        for (const HxUndoRegionState& b : before) {
            if (b.name != a.name || b.facets == a.facets)
                continue;
            // Losses get no text. Moving 12 facets from region A to region B changes both lists,
            // but the step reads just as assigning 12 facets to B.
            const QPair<int, int> d = listDifference(b.facets, a.facets);
            if (d.first > 0 && !made.contains(a.label))
                names->add(2, tr("Assign %1 to region %2").arg(hxUndoCount(d.first, "facet", "facets"), a.label));
        }
    }
}

void describeRigidity(const QVector<HxUndoRigidityState>& before, const QVector<HxUndoRigidityState>& after,
                      HxUndoNames* names)
{
    describeList(before, after, [](const HxUndoRigidityState& s) { return s.group.data(); }, "rigidity group", names);
    for (const HxUndoRigidityState& a : after) {
        for (const HxUndoRigidityState& b : before) {
            if (b.group != a.group || b == a)
                continue;
            if (b.rigid != a.rigid || b.reference != a.reference) {
                // The two lists are joined first, so a vertex that moves between them cancels out.
                // Rigid {1, 2} with reference {3} and rigid {1} with reference {2, 3} both come to
                // {1, 2, 3}, and no text is added.
                describeMembership(tr("the vertices of rigidity group"), a.name, b.rigid + b.reference,
                                   a.rigid + a.reference, "vertex", "vertices", names);
            }
            if (b.rigidFacets != a.rigidFacets || b.referenceFacets != a.referenceFacets)
                names->add(2, tr("Change the facets of rigidity group %1").arg(a.name));
        }
    }
}

// The facets' group changes: "Assign 186 facets to Shirt".
void describeAssignments(const QVector<HxFacet>& before, const QVector<HxFacet>& after, const QVector<int>& changed,
                         const QVector<HxUndoGroupRef>& faceGroups, const QVector<HxUndoGroupRef>& surfaces,
                         HxUndoNames* names)
{
    // Counts facets by the index they have now, and a facet that changed both its indices counts
    // in both maps. QMap iterates in key order, so the texts come in index order.
    QMap<int, int> toFaceGroup;
    QMap<int, int> toSurface;
    for (int f : changed) {
        if (before[f].m_faceGroupIndex != after[f].m_faceGroupIndex)
            ++toFaceGroup[after[f].m_faceGroupIndex];
        if (before[f].m_materialIndex != after[f].m_materialIndex)
            ++toSurface[after[f].m_materialIndex];
    }
    for (auto it = toFaceGroup.cbegin(); it != toFaceGroup.cend(); ++it) {
        // value() returns a default entry with an empty name for an index outside the list, where
        // operator[] would not be allowed.
        const QString group = faceGroups.value(it.key()).name;
        names->add(2, tr("Assign %1 to %2").arg(hxUndoCount(it.value(), "facet", "facets"), group));
    }
    for (auto it = toSurface.cbegin(); it != toSurface.cend(); ++it) {
        const QString surface = surfaces.value(it.key()).name;
        names->add(2, tr("Assign %1 to surface %2").arg(hxUndoCount(it.value(), "facet", "facets"), surface));
    }
}

} // namespace

void HxUndoNames::add(int priority, const QString& text)
{
    // A text already present is dropped whatever its priority, so the priority it was first added
    // with stands.
    for (const auto& e : qAsConst(m_entries)) {
        if (e.second == text)
            return;
    }
    m_entries.append({priority, text});
}

QString HxUndoNames::text() const
{
    if (m_entries.isEmpty())
        return QString();
    // The lowest number wins and the other texts are dropped. This file uses 0 for creating,
    // renaming and removing, 2 for membership, 3 for geometry, weights and object settings, 4 for
    // visibility and 5 for selection. An assignment that also changed the selection is thus named
    // after the assignment.
    int best = m_entries.first().first;
    for (const auto& e : m_entries)
        best = std::min(best, e.first);
    QStringList texts;
    for (const auto& e : m_entries) {
        if (e.first == best)
            texts << e.second;
    }
    // Four texts A, B, C and D of equal priority become "A, B and 2 more".
    if (texts.size() > 2)
        return tr("%1, %2 and %3 more").arg(texts[0], texts[1]).arg(texts.size() - 2);
    return texts.join(QStringLiteral(", "));
}

QString hxUndoCount(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(tr(n == 1 ? one : many));
}

bool HxUndoShapeDelta::isEmpty() const
{
    // The shape, mesh and element counts are not looked at. They are filled in even when nothing
    // changed.
    return groups.isEmpty() && facetFlags.isEmpty() && edgeFlags.isEmpty() && vertexFlags.isEmpty()
           && positions.isEmpty() && edgeWeights.isEmpty() && vertexWeights.isEmpty() && changedParts == 0;
}

qint64 HxUndoShapeDelta::bytes() const
{
    // An estimate of the memory held. Names, pointers, container overhead and the parts not
    // visited below are not counted.
    qint64 n = groups.bytes() + facetFlags.bytes() + edgeFlags.bytes() + vertexFlags.bytes() + positions.bytes()
               + edgeWeights.bytes() + vertexWeights.bytes();
    // The small structures: their lists, not the elements they share with the scene.
    if (changedParts & (HxUndoShapeParts::FacetSets | HxUndoShapeParts::EdgeSets | HxUndoShapeParts::VertexSets)) {
        for (const auto& sets : parts.sets) {
            // The cast makes the multiplication 64-bit. A set of 1000 members adds 4000 bytes with
            // a four-byte int.
            for (const HxUndoSetState& s : sets)
                n += s.members.size() * qint64(sizeof(int));
        }
    }
    if (changedParts & HxUndoShapeParts::Regions) {
        for (const HxUndoRegionState& r : parts.regions)
            n += r.facets.size() * qint64(sizeof(int));
    }
    if (changedParts & HxUndoShapeParts::Rigidity) {
        for (const HxUndoRigidityState& g : parts.rigidity) {
            n += (g.rigid.size() + g.reference.size()) * qint64(sizeof(int));
            for (const QVector<int>& l : g.rigidFacets)
                n += l.size() * qint64(sizeof(int));
            for (const QVector<int>& l : g.referenceFacets)
                n += l.size() * qint64(sizeof(int));
        }
    }
    return n;
}

bool HxUndoShapeDelta::onlyFlags() const
{
    // Also true for an empty delta. swapShape uses it to decide whether the mesh needs an edit
    // bracket.
    return groups.isEmpty() && positions.isEmpty() && edgeWeights.isEmpty() && vertexWeights.isEmpty()
           && changedParts == 0;
}

namespace {
// Only the parts a delta holds, so that it keeps nothing of the rest alive.
HxUndoShapeParts partsOf(const HxUndoShapeParts& p, int mask)
{
    // The region root and revision have no bit and are not copied. They serve just the shortcut in
    // compareShape, between a full capture and the live tree.
    HxUndoShapeParts out;
    if (mask & HxUndoShapeParts::Materials)
        out.materials = p.materials;
    if (mask & HxUndoShapeParts::MaterialTypes)
        out.materialTypes = p.materialTypes;
    if (mask & HxUndoShapeParts::MaterialSets) {
        out.hasMaterialSets = p.hasMaterialSets;
        out.materialSets = p.materialSets;
    }
    if (mask & HxUndoShapeParts::Providers)
        out.providers = p.providers;
    if (mask & HxUndoShapeParts::Regions)
        out.regions = p.regions;
    if (mask & HxUndoShapeParts::Rigidity)
        out.rigidity = p.rigidity;
    for (int k = 0; k < 3; ++k) {
        // Relies on the bits for edge and vertex sets being the next two above FacetSets.
        if (mask & (HxUndoShapeParts::FacetSets << k))
            out.sets[k] = p.sets[k];
    }
    if (mask & HxUndoShapeParts::FaceGroups)
        out.faceGroups = p.faceGroups;
    if (mask & HxUndoShapeParts::MaterialGroups)
        out.materialGroups = p.materialGroups;
    return out;
}
} // namespace

HxUndoShapeParts HxUndoState::captureParts(const HxFacetShape* s)
{
    HxUndoShapeParts p;
    for (HxMaterial* m : s->m_materials)
        p.materials.append({m, m->getName(), m->getLabel(), m->getColor(), m->getLibraryEntry()});
    p.materialTypes = s->m_materialTypes;
    // Tells a shape without a sets object from one whose object is empty, so that swapShape can
    // remove the object again.
    p.hasMaterialSets = bool(s->m_materialSets);
    if (s->m_materialSets)
        p.materialSets = s->m_materialSets->m_sets;
    for (const auto& pr : s->m_providers)
        p.providers.append({pr.first, pr.second, pr.second->objectName()});
    const HxGeometryRegion* root = s->m_rootRegion.get();
    // If the root and its revision are both unchanged, compareShape takes the regions as equal
    // without comparing their lists. A missing tree counts as revision 0.
    p.regionRoot = root;
    p.regionRevision = root ? root->getTreeRevision() : 0;
    flattenRegions(root, -1, p.regions);
    for (HxRigidityGroup* g : s->m_rigidityGroups) {
        p.rigidity.append({g, g->getName(), g->m_rigidVertices, g->m_referenceVertices, g->m_rigidFacets,
                           g->m_referenceFacets});
    }
    for (int k = 0; k < 3; ++k) {
        // Name and indices are copied beside the pointer because swapShape overwrites them in the
        // group object itself.
        for (const HxSelectionGroupPtr& set : s->m_selectionGroups[k])
            p.sets[k].append({set, set->getName(), set->m_indices});
    }
    if (const HxFacetMesh* m = s->m_mesh.get()) {
        p.faceGroups = groupRefs(m->m_faceGroups);
        p.materialGroups = groupRefs(m->m_materialGroups);
    }
    return p;
}

HxUndoShapeState HxUndoState::captureShape(HxFacetShape* shape)
{
    HxUndoShapeState s;
    s.shape = shape;
    HxFacetMesh* m = shape->getFacetMesh();
    s.mesh = m;
    if (m) {
        // These assignments share the mesh's buffers and copy no elements until one side is
        // written to. That keeps a capture cheap and lets compareShape pass over untouched arrays
        // by testing for sharing.
        s.facets = m->m_facets;
        s.edges = m->m_edges;
        s.facetFlags = m->m_facetFlags;
        s.edgeFlags = m->m_edgeFlags;
        s.vertexFlags = m->m_vertexFlags;
        s.positions = m->m_positions;
        s.edgeWeights = m->m_edgeWeights;
        s.vertexWeights = m->m_vertexWeights;
        s.hasCorners = m->m_corners != nullptr;
        if (m->m_corners)
            s.corners = *m->m_corners;
    }
    s.parts = captureParts(shape);
    return s;
}

HxUndoState::Comparison HxUndoState::compareShape(const HxUndoShapeState& before, HxFacetShape* shape,
                                                  HxUndoShapeDelta* delta, HxUndoNames* names)
{
    HxFacetMesh* m = shape->getFacetMesh();
    // A replaced mesh cannot be expressed as runs. Two null pointers do match, and a shape without
    // a mesh is then compared by its parts alone.
    if (m != before.mesh.data())
        return Topology;
    const HxUndoShapeParts now = captureParts(shape);
    const HxUndoShapeParts& was = before.parts;
    int parts = 0;
    if (now.materials != was.materials)
        parts |= HxUndoShapeParts::Materials;
    if (now.materialTypes != was.materialTypes)
        parts |= HxUndoShapeParts::MaterialTypes;
    if (now.hasMaterialSets != was.hasMaterialSets || now.materialSets != was.materialSets)
        parts |= HxUndoShapeParts::MaterialSets;
    if (now.providers != was.providers)
        parts |= HxUndoShapeParts::Providers;
    // The root and revision are a quick test, not the verdict. When either differs the lists
    // decide, so a tree that was changed and changed back is not recorded.
    if ((now.regionRoot != was.regionRoot || now.regionRevision != was.regionRevision) && now.regions != was.regions)
        parts |= HxUndoShapeParts::Regions;
    if (now.rigidity != was.rigidity)
        parts |= HxUndoShapeParts::Rigidity;
    for (int k = 0; k < 3; ++k) {
        if (now.sets[k] != was.sets[k])
            parts |= HxUndoShapeParts::FacetSets << k;
    }
    if (now.faceGroups != was.faceGroups)
        parts |= HxUndoShapeParts::FaceGroups;
    if (now.materialGroups != was.materialGroups)
        parts |= HxUndoShapeParts::MaterialGroups;

    if (m) {
        // Equal sizes are needed for more than detecting an edit: the comparisons of facets and
        // positions below index both sides by the live size.
        if (m->m_facets.size() != before.facets.size() || m->m_positions.size() != before.positions.size()
            || m->m_edges.size() != before.edges.size() || !sameEdges(m->m_edges, before.edges))
            return Topology;
        // Corner attributes have no runs of their own: a step that changed
        // them in place starts the history afresh, as a topology edit does.
        if ((m->m_corners != nullptr) != before.hasCorners
            || (m->m_corners && !m->m_corners->isSharedWith(before.corners) && *m->m_corners != before.corners))
            return Topology;
    }

    delta->shape = shape;
    delta->mesh = m;
    if (m) {
        // Kept so that swapShape can refuse a mesh whose element counts no longer fit the stored
        // runs.
        delta->facetCount = m->m_facets.size();
        delta->edgeCount = m->m_edges.size();
        delta->vertexCount = m->m_vertexFlags.size();
        // Facet records: only the two group indices may change without a change of topology.
        if (!m->m_facets.isSharedWith(before.facets)) {
            const HxFacet* b = before.facets.constData();
            const HxFacet* a = m->m_facets.constData();
            const int n = m->m_facets.size();
            for (int f = 0; f < n; ++f) {
                // By now the delta already carries the shape, mesh and counts, so the caller must
                // not use it when the result is Topology.
                if (!sameTopology(a[f], b[f]))
                    return Topology;
            }
            // Filled by the callback while the runs are built, so that describeAssignments counts
            // the changed facets and not those stored as gaps.
            QVector<int> changed;
            delta->groups = buildRuns<quint32>(
                n, [&](int f) { return groupWord(a[f]) != groupWord(b[f]); }, [&](int f) { return groupWord(b[f]); },
                [&](int f) { changed << f; });
            describeAssignments(before.facets, m->m_facets, changed, now.faceGroups, now.materialGroups, names);
        }
        int selected = 0, deselected = 0, hidden = 0, shown = 0;
        const quint8* bf = before.facetFlags.constData();
        const quint8* af = m->m_facetFlags.constData();
        delta->facetFlags = arrayRuns(before.facetFlags, m->m_facetFlags, [&](int f) {
            // Separates bits gained from bits lost. A byte going from 0101 to 0110 has 0010 in on
            // and 0001 in off, and bits that stayed the same drop out of both.
            const quint8 on = af[f] & ~bf[f];
            const quint8 off = bf[f] & ~af[f];
            selected += (on & HxFacetMesh::c_facetSelected) ? 1 : 0;
            deselected += (off & HxFacetMesh::c_facetSelected) ? 1 : 0;
            hidden += (on & HxFacetMesh::c_facetHidden) ? 1 : 0;
            shown += (off & HxFacetMesh::c_facetHidden) ? 1 : 0;
        });
        if (hidden)
            names->add(4, tr("Hide %1").arg(hxUndoCount(hidden, "facet", "facets")));
        if (shown)
            names->add(4, tr("Show %1").arg(hxUndoCount(shown, "facet", "facets")));
        if (selected)
            names->add(5, tr("Select %1").arg(hxUndoCount(selected, "facet", "facets")));
        // When a step hides 20 facets and clears the selection of the same 20, the deselection is
        // a side effect and gets no text. It is mentioned when more facets were deselected than
        // hidden.
        if (deselected && deselected > hidden)
            names->add(5, tr("Deselect %1").arg(hxUndoCount(deselected, "facet", "facets")));

        // Edges and vertices are counted by bit 0x01 alone. A change in another bit is still
        // stored in the runs but adds no text. Inside the lambda, was means the old flag array and
        // hides the outer variable of that name.
        auto selectionRuns = [&](const QVector<quint8>& was, const QVector<quint8>& is, const char* one, const char* many) {
            int on = 0, off = 0;
            const quint8* b = was.constData();
            const quint8* a = is.constData();
            HxUndoRuns<quint8> runs = arrayRuns(was, is, [&](int i) {
                on += (a[i] & ~b[i] & 0x01) ? 1 : 0;
                off += (b[i] & ~a[i] & 0x01) ? 1 : 0;
            });
            if (on)
                names->add(5, tr("Select %1").arg(hxUndoCount(on, one, many)));
            if (off)
                names->add(5, tr("Deselect %1").arg(hxUndoCount(off, one, many)));
            return runs;
        };
        delta->edgeFlags = selectionRuns(before.edgeFlags, m->m_edgeFlags, "edge", "edges");
        delta->vertexFlags = selectionRuns(before.vertexFlags, m->m_vertexFlags, "vertex", "vertices");

        int moved = 0, edgeWeights = 0, vertexWeights = 0;
        // The comparison is exact, so the smallest change of a coordinate is recorded. The count
        // just tells whether to add the text.
        delta->positions = arrayRuns(before.positions, m->m_positions, [&](int) { ++moved; });
        delta->edgeWeights = arrayRuns(before.edgeWeights, m->m_edgeWeights, [&](int) { ++edgeWeights; });
        delta->vertexWeights = arrayRuns(before.vertexWeights, m->m_vertexWeights, [&](int) { ++vertexWeights; });
        if (moved)
            names->add(3, tr("Move vertices"));
        if (edgeWeights)
            names->add(3, tr("Set the weight of %1").arg(hxUndoCount(edgeWeights, "edge", "edges")));
        if (vertexWeights)
            names->add(3, tr("Set the weight of %1").arg(hxUndoCount(vertexWeights, "vertex", "vertices")));
    }

    delta->changedParts = parts;
    // Holds the old side of the changed lists, while the names below are worked out from both
    // sides.
    delta->parts = partsOf(was, parts);
    if (parts & HxUndoShapeParts::FaceGroups)
        describeGroups(was.faceGroups, now.faceGroups, "face group", names);
    if (parts & HxUndoShapeParts::Materials)
        describeList(was.materials, now.materials, [](const HxUndoMaterialState& s) { return s.material.data(); },
                     "surface", names);
    if (parts & HxUndoShapeParts::Regions)
        describeRegions(was.regions, now.regions, names);
    if (parts & HxUndoShapeParts::Rigidity)
        describeRigidity(was.rigidity, now.rigidity, names);
    for (int k = 0; k < 3; ++k) {
        if (parts & (HxUndoShapeParts::FacetSets << k))
            describeSets(was.sets[k], now.sets[k], k, names);
    }
    // A fallback for changes the describe functions have no words for, such as a reordered list, a
    // new surface label or a change to the material groups alone. Providers, material types and
    // material sets do not trigger it by themselves, so such a step may end up without a text.
    if (parts & ~(HxUndoShapeParts::Providers | HxUndoShapeParts::MaterialTypes | HxUndoShapeParts::MaterialSets)
        && names->isEmpty())
        names->add(3, tr("Change the groups of %1").arg(shape->getName()));
    // Decided by what the delta stores, not by the texts, so a change without a name still counts
    // as Changed.
    return delta->isEmpty() ? Same : Changed;
}

namespace {

template <class List, class Ptr>
void rebuildIndex(HxNameIndex& names, const List& list, Ptr ptr)
{
    QList<QObject*> members;
    for (const auto& item : list)
        members << ptr(item);
    setNames(names, members);
}

void applyRegions(HxFacetShape* shape, const QVector<HxUndoRegionState>& stored)
{
    QVector<HxUndoRegionState> live;
    flattenRegions(shape->getGeometryRegion(), -1, live);
    // The list of a shape that had no region tree is empty, so the tree is removed. This also
    // guarantees an element for made.first() at the end.
    if (stored.isEmpty()) {
        shape->setGeometryRegion(nullptr);
        return;
    }
    if (sameRegionShape(live, stored)) {
        // The same tree: its regions keep their identity, only facet lists change.
        QVector<HxGeometryRegion*> regions;
        // Has to visit regions in the order of flattenRegions, parent before children, because
        // regions[i] is paired with stored[i]. std::function is used so that the lambda can call
        // itself.
        std::function<void(HxGeometryRegion*)> walk = [&](HxGeometryRegion* r) {
            regions << r;
            for (auto it = r->geometryRegionChildItr(); it.hasNext();)
                walk(it.next());
        };
        walk(shape->getGeometryRegion());
        for (int i = 0; i < stored.size(); ++i) {
            if (regions[i]->getRegionFacetList() != stored[i].facets)
                regions[i]->setRegionFacetIndices(stored[i].facets);
        }
        return;
    }
    QVector<HxGeometryRegion*> made;
    for (const HxUndoRegionState& st : stored) {
        auto* region = new HxGeometryRegion(st.name);
        // Setting the label names the region after it; a name of its own comes after.
        region->setLabel(st.label);
        region->setName(st.name);
        region->setRegionFacetIndices(st.facets);
        // The parent has already been made, since it stands earlier in the list. The root has
        // parent -1 and is not attached to another region.
        if (st.parent >= 0)
            made[st.parent]->addChildRegion(region);
        made << region;
    }
    shape->setGeometryRegion(made.first());
}

} // namespace

bool HxUndoState::swapShape(HxUndoShapeDelta& delta)
{
    HxFacetShape* shape = delta.shape;
    HxFacetMesh* m = delta.mesh;
    // The shape pointer is null once the shape is deleted, and a replaced mesh fails the
    // comparison. Both refusals come before the first write, so a false result leaves scene and
    // delta as they were.
    if (!shape || shape->getFacetMesh() != m)
        return false;
    // The runs address elements by index and are applied without further checks, so a mesh of
    // another size must be turned away here.
    if (m && (m->m_facets.size() != delta.facetCount || m->m_edges.size() != delta.edgeCount
              || m->m_vertexFlags.size() != delta.vertexCount))
        return false;

    // Has to come before the first write, since it becomes the delta's other side at the end. It
    // also keeps its own pointers to the live groups while their lists are replaced.
    const HxUndoShapeParts live = captureParts(shape);
    const int parts = delta.changedParts;
    // A step that changed flags alone, such as a selection, goes without beginEdit() and
    // finishEdit() and ends in emitChanged() instead.
    const bool bracket = m && !delta.onlyFlags();
    if (bracket)
        m->beginEdit(false);

    if (m) {
        // The facets' group indices point into these lists, so lists and indices are both put back
        // before the edit is finished.
        if (parts & HxUndoShapeParts::FaceGroups)
            setGroupList(m->m_faceGroups, m->m_faceGroupNames, delta.parts.faceGroups);
        if (parts & HxUndoShapeParts::MaterialGroups)
            setGroupList(m->m_materialGroups, m->m_materialGroupNames, delta.parts.materialGroups);
        if (!delta.groups.isEmpty()) {
            HxFacet* facets = m->m_facets.data();
            int k = 0;
            for (int r = 0; r < delta.groups.bounds.size(); r += 2) {
                for (int f = delta.groups.bounds[r]; f < delta.groups.bounds[r + 1]; ++f, ++k) {
                    // Read before the facet is overwritten, so that the delta keeps the live
                    // indices for the next swap. The stored word is split the way groupWord packed
                    // it.
                    const quint32 was = groupWord(facets[f]);
                    facets[f].m_materialIndex = quint16(delta.groups.values[k] >> 16);
                    facets[f].m_faceGroupIndex = quint16(delta.groups.values[k] & 0xFFFF);
                    delta.groups.values[k] = was;
                }
            }
        }
        // The facet records and group lists are written directly above, so the flag is set by
        // hand, before the edit is finished.
        if (!delta.groups.isEmpty() || (parts & (HxUndoShapeParts::FaceGroups | HxUndoShapeParts::MaterialGroups)))
            m->m_groupRecordsChanged = true;
        swapRuns(delta.facetFlags, m->m_facetFlags);
        swapRuns(delta.edgeFlags, m->m_edgeFlags);
        swapRuns(delta.vertexFlags, m->m_vertexFlags);
        swapRuns(delta.positions, m->m_positions);
        swapRuns(delta.edgeWeights, m->m_edgeWeights);
        swapRuns(delta.vertexWeights, m->m_vertexWeights);
    }

    if (parts & HxUndoShapeParts::Materials) {
        QList<HxMaterial*> next;
        for (const HxUndoMaterialState& st : delta.parts.materials) {
            HxMaterial* material = st.material;
            // A removed surface was deleted: it comes back as a new one of the same name.
            if (!material || !shape->m_materials.contains(material)) {
                material = new HxMaterial(st.name, shape);
                material->setColor(st.color);
                material->setLibraryEntry(st.libraryEntry);
            }
            // Applies to surviving surfaces as well, which may have been renamed. Their colour is
            // left as it is, since just a surface made anew takes the stored one.
            material->setName(st.name);
            material->setLabel(st.label);
            next << material;
        }
        // The old list is held until the new list and its index are in place, so neither refers to
        // a surface by the time it is deleted. What is needed to make it again is already in live.
        const QList<HxMaterial*> old = shape->m_materials;
        shape->m_materials = next;
        rebuildIndex(shape->m_materialNames, next, [](HxMaterial* x) { return x; });
        for (HxMaterial* material : old) {
            if (!next.contains(material))
                delete material;
        }
    }
    if (parts & HxUndoShapeParts::MaterialTypes)
        shape->m_materialTypes = delta.parts.materialTypes;
    if (parts & HxUndoShapeParts::MaterialSets) {
        // With the flag false the sets object itself goes. Otherwise it is fetched through the
        // getter, because the member may be null when the live side has no sets.
        if (!delta.parts.hasMaterialSets)
            shape->m_materialSets.reset();
        else
            shape->getMaterialSelectionSets(true)->m_sets = delta.parts.materialSets;
    }
    if (parts & HxUndoShapeParts::Providers) {
        QList<QPair<QString, HxSimulationSettingsProvider*>> next;
        for (const HxUndoProviderState& st : delta.parts.providers) {
            // A provider deleted since the capture cannot be made again from its name, so its
            // entry is skipped.
            if (!st.provider)
                continue;
            st.provider->setObjectName(st.objectName);
            st.provider->setParent(shape);
            next.append({st.name, st.provider});
        }
        // Providers only move between names; one the other side lacks stays.
        for (const auto& pr : shape->m_providers) {
            // Compared by pointer and not by name, so a renamed provider is not listed twice.
            // Stored A for p, with live B for p and C for q, gives A for p and C for q.
            if (std::none_of(next.begin(), next.end(), [&](const auto& n) { return n.second == pr.second; }))
                next.append(pr);
        }
        shape->m_providers = next;
    }
    if (parts & HxUndoShapeParts::Regions)
        applyRegions(shape, delta.parts.regions);
    if (parts & HxUndoShapeParts::Rigidity) {
        QList<HxRigidityGroup*> next;
        for (const HxUndoRigidityState& st : delta.parts.rigidity) {
            HxRigidityGroup* group = st.group;
            // As with surfaces, a group that was removed has been deleted, so it is made anew from
            // the stored name and lists and parented to the shape.
            if (!group || !shape->m_rigidityGroups.contains(group)) {
                group = new HxRigidityGroup(st.name);
                group->setParent(shape);
            }
            group->setName(st.name);
            group->m_rigidVertices = st.rigid;
            group->m_referenceVertices = st.reference;
            group->m_rigidFacets = st.rigidFacets;
            group->m_referenceFacets = st.referenceFacets;
            next << group;
        }
        // Kept for the same reason as the old surfaces: groups are deleted after the list and the
        // index have let go of them.
        const QList<HxRigidityGroup*> old = shape->m_rigidityGroups;
        shape->m_rigidityGroups = next;
        rebuildIndex(shape->m_rigidityGroupNames, next, [](HxRigidityGroup* x) { return x; });
        for (HxRigidityGroup* group : old) {
            if (!next.contains(group))
                delete group;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (!(parts & (HxUndoShapeParts::FacetSets << k)))
            continue;
        HxSelectionGroupList next;
        for (const HxUndoSetState& st : delta.parts.sets[k]) {
            // Sets are held by pointer in the delta and are not deleted, so a removed set returns
            // as the same object. Its name and indices are overwritten here, which is why live
            // took copies of them first.
            st.group->setName(st.name);
            st.group->m_indices = st.members;
            next.append(st.group);
        }
        shape->m_selectionGroups[k] = next;
        rebuildIndex(shape->m_selectionGroupNames[k], next, [](const HxSelectionGroupPtr& g) { return g.get(); });
    }

    // Closes the bracket opened above. A mesh with flag changes alone just announces them, and a
    // shape without a mesh does neither.
    if (bracket)
        m->finishEdit();
    else if (m)
        m->emitChanged();
    // Sent after the mesh edit is closed, when surfaces, material groups and the facets' indices
    // agree again.
    if (parts & (HxUndoShapeParts::Materials | HxUndoShapeParts::MaterialGroups))
        shape->emitMaterialListChanged();

    // The other side of every part is now the one that was live.
    delta.parts = partsOf(live, parts);
    return true;
}

HxUndoObjectState HxUndoState::captureObject(HxObject* object)
{
    HxUndoObjectState s;
    s.object = object;
    s.level = object->getSubDivisionLevel();
    for (HxModifierIterator it = object->modifierIterator(); it.hasNext();) {
        // Modifiers of other types are passed over, so morphs are the one kind of modifier
        // recorded.
        if (auto* morph = qobject_cast<HxMorph*>(it.next()))
            s.morphs.append({morph, morph->getValue(), morph->isFavorite(), morph->m_vertices, morph->m_offsets});
    }
    return s;
}

bool HxUndoState::compareObject(const HxUndoObjectState& before, HxObject* object, HxUndoObjectState* delta,
                                HxUndoNames* names)
{
    delta->object = object;
    // A level of -1 means unchanged, and swapObject then leaves the level alone. The delta is
    // reset here, so the caller may reuse one.
    delta->level = -1;
    delta->morphs.clear();
    if (object->getSubDivisionLevel() != before.level) {
        // The delta takes the old level and the text the new one: going from 1 to 2 stores 1 and
        // reads "to 2".
        delta->level = before.level;
        names->add(3, tr("Set the subdivision level of %1 to %2").arg(object->getName()).arg(object->getSubDivisionLevel()));
    }
    const HxUndoObjectState now = captureObject(object);
    // Morphs are paired by pointer, so one that exists on a single side gives no entry. A morph
    // deleted since the capture is null and matches none.
    for (const HxUndoMorphState& was : before.morphs) {
        for (const HxUndoMorphState& is : now.morphs) {
            if (is.morph != was.morph)
                continue;
            if (is.value == was.value && is.favorite == was.favorite && is.vertices == was.vertices && is.offsets == was.offsets)
                break;
            // The whole old state is stored even if one field changed, because swapObject writes
            // back the value and favourite mark together.
            delta->morphs.append(was);
            const QString label = is.morph->getValueControl() ? is.morph->getValueControl()->getLabel() : is.morph->getName();
            if (is.value != was.value)
                names->add(3, tr("Set morph %1 to %2").arg(label).arg(is.value, 0, 'g', 3));
            if (is.favorite != was.favorite)
                names->add(3, is.favorite ? tr("Mark morph %1 as a favourite").arg(label) : tr("Unmark morph %1 as a favourite").arg(label));
            if (is.vertices != was.vertices || is.offsets != was.offsets)
                names->add(3, tr("Change the deltas of morph %1").arg(label));
            break;
        }
    }
    return delta->level >= 0 || !delta->morphs.isEmpty();
}

bool HxUndoState::swapObject(HxUndoObjectState& delta)
{
    HxObject* object = delta.object;
    // The object may have been deleted since. Nothing has been touched at this point.
    if (!object)
        return false;
    if (delta.level >= 0) {
        const int live = object->getSubDivisionLevel();
        object->setSubDivisionLevel(delta.level);
        delta.level = live;
    }
    for (HxUndoMorphState& st : delta.morphs) {
        HxMorph* morph = st.morph;
        // A deleted morph is passed over and its entry left as it is, while the rest of the step
        // still applies.
        if (!morph)
            continue;
        // Taken before the setters run and then stored in the entry, which makes the next swap the
        // reverse of this one.
        HxUndoMorphState live{morph, morph->getValue(), morph->isFavorite(), morph->m_vertices, morph->m_offsets};
        // The deltas are set just when they differ, so changing a value or favourite mark does not
        // replace the vertex and offset lists.
        if (live.vertices != st.vertices || live.offsets != st.offsets)
            morph->setDeltas(st.vertices, st.offsets);
        morph->setValue(st.value);
        morph->setFavorite(st.favorite);
        st = live;
    }
    return true;
}

bool HxUndoState::sameMap(const HxSelectionMap& a, const HxSelectionMap& b)
{
    if (a.getNumPairs() != b.getNumPairs())
        return false;
    // Pairs are compared by position, so the same pairs in another order count as a change. The
    // equal counts checked above keep the index valid for both maps.
    for (int i = 0; i < a.getNumPairs(); ++i) {
        if (a.getPairName(i) != b.getPairName(i) || a.getPairNode(i) != b.getPairNode(i)
            || a.isPairActive(i) != b.isPairActive(i))
            return false;
    }
    return true;
}

bool HxUndoState::swapMap(HxUndoMapState& delta)
{
    HxNode* node = delta.node;
    // A deleted node and a node without a map are treated alike: the result is false and the delta
    // keeps its map.
    HxSelectionMap* map = node ? node->getSelectionMap() : nullptr;
    if (!map)
        return false;
    // Exchanges the contents, so the node keeps the same map object and the delta receives what
    // was live.
    std::swap(*map, delta.map);
    return true;
}
