// The facet mesh's entries in the table of a shape's data: its face group
// list, its facet records' group indices, its flag bytes, vertex positions,
// subdivision weights and corner attributes. All of them travel with the
// mesh through its own topology edits, so their remap does nothing.

#include <hx/hxfacetmesh.h>

#include "hxundostate.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxindexchangeset.h>
#include <hx/hxproximitytransfer.h>
#include <hx/hxshape.h>

#include <QMap>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {
// Null both for an owner that is no facet shape and for a shape without a mesh, so holds and fits
// can pass any owner through here. Callers that use the result unchecked rely on the entry having
// been found to hold records on that owner.
HxFacetMesh* meshOf(QObject* owner)
{
    auto* shape = qobject_cast<HxFacetShape*>(owner);
    return shape ? shape->getFacetMesh() : nullptr;
}

const HxFacetMesh* meshOf(const QObject* owner)
{
    const auto* shape = qobject_cast<const HxFacetShape*>(owner);
    return shape ? shape->getFacetMesh() : nullptr;
}

// Nine significant digits are enough to tell any two different floats apart, so values that differ
// get different texts and do not fall into one group in refsByValue. 0.1f, for example, comes out
// as 0.100000001.
QString number(float v)
{
    return QString::number(double(v), 'g', 9);
}

// Elements grouped by a text of their value, each group ascending.
void refsByValue(const QObject* owner, int type, int n, const std::function<QString(int)>& text,
                 QVector<HxRecordRef>& out)
{
    // The map sorts by text, so the records come out in the same order for the same mesh. It is
    // text order and not numeric order: a weight of 10 stands before a weight of 2.
    QMap<QString, QVector<int>> groups;
    for (int i = 0; i < n; ++i) {
        const QString t = text(i);
        // An empty text leaves the element out; callers use this to skip plain values such as zero
        // flags or zero weights.
        if (!t.isEmpty())
            groups[t].append(i);
    }
    // Appends to what the list already holds. The first two fields, kind and owner, stay null here
    // because the table's walks fill them.
    for (auto it = groups.begin(); it != groups.end(); ++it)
        out.append({nullptr, nullptr, it.key(), qobject_cast<const HxShape*>(owner), type, it.value()});
}
} // namespace

// Groups the entries and their helpers in one struct, through which they reach the mesh's own
// arrays directly. The order in which the entries are listed at the end, in dataKinds, matters to
// merges.
struct HxFacetMeshRecords
{
    // A face group or material group by identity and name.
    struct GroupRef
    {
        // Holding the group itself and not just its name lets an undo step put the same object
        // back into the list after it was removed.
        HxSelectionGroupPtr group;
        QString name;
        // The name is compared with the copy taken at capture time and not through the pointer: a
        // rename changes the group in place, so the pointer alone would look unchanged.
        bool operator==(const GroupRef& o) const { return group == o.group && name == o.name; }
    };

    // Copies each name as it is now, so that a later rename leaves the captured list untouched.
    static QVector<GroupRef> groupRefs(const HxSelectionGroupList& groups)
    {
        QVector<GroupRef> refs;
        refs.reserve(groups.size());
        for (const HxSelectionGroupPtr& g : groups)
            refs.append({g, g->getName()});
        return refs;
    }

    // Replaces the whole list of face groups or of material groups, and the name index beside it.
    // Facets refer to groups by position in the list, so this alone can change which group a
    // facet's number means; the facet records have to be brought to the matching state by their
    // own entry.
    static void setGroupList(HxFacetMesh& mesh, bool faceGroups, const QVector<GroupRef>& refs)
    {
        HxSelectionGroupList& groups = faceGroups ? mesh.m_faceGroups : mesh.m_materialGroups;
        HxNameIndex& names = faceGroups ? mesh.m_faceGroupNames : mesh.m_materialGroupNames;
        groups.clear();
        // The index is emptied from its end, so no remaining entry has to move up.
        while (names.size() > 0)
            names.removeAt(names.size() - 1);
        for (const GroupRef& r : refs) {
            // The name goes back onto the group first, so the index is handed a group that already
            // bears it. List and index are filled in step and keep the same positions.
            r.group->setName(r.name);
            groups.append(r.group);
            names.append(r.group.get());
        }
        // Raised after every write here to a group list or to the facets' group indices; a new
        // writer has to raise it too.
        mesh.m_groupRecordsChanged = true;
    }

    // Makes the facets of `members` exactly those of group `index` in the
    // field; the others it held go to group `fallback`.
    static void assignFacets(HxFacetMesh& mesh, quint16 HxFacet::*field, const QVector<int>& members, int index,
                             int fallback)
    {
        // A mask over the facets makes repeated members harmless and drops numbers outside the
        // mesh, and it keeps the pass below linear in the facet count.
        QVector<bool> in(mesh.getNumFacets(), false);
        for (int f : members) {
            if (f >= 0 && f < in.size())
                in[f] = true;
        }
        for (int f = 0; f < in.size(); ++f) {
            HxFacet& facet = mesh.m_facets[f];
            // With index 3, fallback 0 and members 1 and 4, facet groups 3 0 3 5 3 become 0 3 0 5
            // 3: facet 3 belongs to another group and is left alone. When the group is the
            // fallback itself, its non-members stay in it, since there is no other group to send
            // them to.
            if (in[f])
                facet.*field = quint16(index);
            else if (facet.*field == index && index != fallback)
                facet.*field = quint16(fallback);
        }
        mesh.m_groupRecordsChanged = true;
    }

    // The face group list (names; members follow the facet records).
    class FaceGroups : public HxWholeKind<HxFacetShape, QVector<GroupRef>>
    {
    public:
        const char* key() const override { return "faceGroups"; }
        int effects() const override { return MeshEffect | GroupEffect; }
        void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}

        // Fills each follower's faceGroups table, which the facet entry's mergeMesh reads to
        // renumber the facets. This entry therefore has to run before that one.
        void mergeMesh(HxMergeLayout& layout) const override
        {
            HxFacetMesh& merged = *layout.merged;
            for (HxMergeLayout::Follower& f : layout.followers) {
                // One slot for each of the follower's groups. Slot 0 is written unconditionally,
                // so a mesh is expected to have at least its default group.
                f.faceGroups.resize(f.mesh->getNumFaceGroups());
                f.faceGroups[0] = 0; // the default group is shared
                for (int g = 1; g < f.mesh->getNumFaceGroups(); ++g) {
                    // The check runs against the merged mesh as it grows, so names also stay
                    // distinct between followers: if the figure and two followers each have a
                    // "Sleeve", the followers' become "Sleeve 2" and "Sleeve 3".
                    const QString given = layout.uniqueName(
                        f.mesh->getFaceGroup(g)->getName(),
                        [&](const QString& n) { return merged.findFaceGroupIndex(n) >= 0; },
                        "face group", f);
                    merged.createFaceGroup(given);
                    // Relies on the new group standing last in the list. If the merged mesh had
                    // groups 0 to 3, the follower's first own group gets number 4.
                    f.faceGroups[g] = merged.getNumFaceGroups() - 1;
                }
            }
        }

        QVector<HxGroupTransfer::Kind> transferKinds() const override { return {HxGroupTransfer::FaceGroup}; }
        QVector<HxGroupTransfer::Group> transferGroups(const HxFacetShape& shape) const override
        {
            QVector<HxGroupTransfer::Group> out;
            const HxFacetMesh* mesh = shape.getFacetMesh();
            for (int i = 0; mesh && i < mesh->getNumFaceGroups(); ++i)
                out.append({HxGroupTransfer::FaceGroup, mesh->getFaceGroup(i)->getName()});
            return out;
        }
        // The two meshes share one topology, so the source's facet numbers are used on the target
        // unchanged. The group's position may differ between the lists, which is why it is looked
        // up by name in each mesh. Facets that were in the target's group but not in the source's
        // go to the default group 0.
        void transfer(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group) const override
        {
            HxFacetMesh& mesh = *to.getFacetMesh();
            mesh.createFaceGroup(group.name);
            assignFacets(mesh, &HxFacet::m_faceGroupIndex, from.getFacetMesh()->findFaceGroup(group.name)->getIndices(),
                         mesh.findFaceGroupIndex(group.name), 0);
        }
        void transferByProximity(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group,
                                 const HxProximityMap& map, QVector<char>& took) const override
        {
            HxFacetMesh& mesh = *to.getFacetMesh();
            mesh.createFaceGroup(group.name);
            const int index = mesh.findFaceGroupIndex(group.name);
            // Numbers are compared within their own mesh only: source is a position in the
            // source's list, index one in the target's.
            const int source = from.getFacetMesh()->findFaceGroupIndex(group.name);
            const HxFacet* fromFacets = from.getFacetMesh()->getFacetsPtr();
            QVector<int> members;
            for (int f = 0; f < map.facets.size(); ++f) {
                const int s = map.facets[f];
                // A near facet is a member if its counterpart is, whatever it was before; a far
                // one, with a negative entry, keeps its own state. So a near facet already in the
                // group whose counterpart is elsewhere is left out of members, and assignFacets
                // then moves it to group 0.
                if (s >= 0 ? fromFacets[s].m_faceGroupIndex == source : mesh.m_facets[f].m_faceGroupIndex == index) {
                    members << f;
                    took[f] = 1;
                }
            }
            assignFacets(mesh, &HxFacet::m_faceGroupIndex, members, index, 0);
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const HxFacetMesh* mesh = meshOf(owner);
            for (int g = 0; mesh && g < mesh->getNumFaceGroups(); ++g) {
                out.append({nullptr, nullptr, QStringLiteral("face group %1").arg(mesh->getFaceGroup(g)->getName()),
                            qobject_cast<const HxShape*>(owner), 1, mesh->getFaceGroup(g)->getIndices()});
            }
        }

    protected:
        // The mesh pointer serves as the answer. read and write use the mesh without a check, so a
        // shape without one has to be turned away here.
        bool holdsOwner(const HxFacetShape& shape) const override { return shape.getFacetMesh(); }
        QVector<GroupRef> read(const HxFacetShape& shape) const override { return groupRefs(shape.getFacetMesh()->m_faceGroups); }
        void write(HxFacetShape& shape, const QVector<GroupRef>& refs) const override
        {
            setGroupList(*shape.getFacetMesh(), true, refs);
        }
        void describe(const QVector<GroupRef>& before, const QVector<GroupRef>& after, const HxFacetShape&,
                      HxUndoNames& names) const override
        {
            // The group pointer serves as the identity and the name as the label, so one group
            // under a new name can be told apart from two different groups.
            hxDescribeList(
                before, after, [](const GroupRef& r) { return r.group.get(); }, [](const GroupRef& r) { return r.name; },
                "face group", names);
        }
    };

    // The facet records: their corners are the topology (a change renumbers),
    // their face group and surface indices are kept as runs of (surface << 16 | face group).
    class Facets : public HxShapeDataKind
    {
    public:
        // Used in two ways. A capture fills facets and edges, which share their arrays with the
        // mesh until one side is written to; a compare result leaves those empty and fills groups.
        // bytes counts the runs alone for that reason.
        struct State : HxMeshState
        {
            QVector<HxFacet> facets;
            QVector<HxEdge> edges;
            HxUndoRuns<quint32> groups;
            qint64 bytes() const override { return groups.bytes(); }
        };

        const char* key() const override { return "facets"; }
        Owner owner() const override { return ShapeOwner; }
        bool holds(const QObject* owner) const override { return meshOf(owner); }
        int effects() const override { return MeshEffect | GroupEffect; }

        // Surface 3 and face group 5 give 3 * 65536 + 5 = 196613. The widening to 32 unsigned bits
        // comes before the shift, so surface numbers from 32768 up do not run into a sign bit.
        static quint32 word(const HxFacet& f) { return quint32(f.m_materialIndex) << 16 | f.m_faceGroupIndex; }
        // Leaves out the face group and surface indices on purpose: a difference there is what
        // compare can record, while a difference here means the topology changed.
        static bool sameCorners(const HxFacet& a, const HxFacet& b)
        {
            return std::memcmp(a.m_vertIndices, b.m_vertIndices, sizeof a.m_vertIndices) == 0
                   && std::memcmp(a.m_edgeIndices, b.m_edgeIndices, sizeof a.m_edgeIndices) == 0
                   && a.m_baseFacetIndex == b.m_baseFacetIndex;
        }
        static bool sameEdges(const QVector<HxEdge>& a, const QVector<HxEdge>& b)
        {
            // Arrays that still share their data are equal without a scan, which is the usual case
            // when a step did not touch the edges.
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

        // Copying the vectors costs no element copies now. The mesh's first write afterwards
        // detaches its own array and leaves the captured one with the old values.
        std::unique_ptr<HxRecordState> capture(QObject* owner) const override
        {
            auto s = std::make_unique<State>();
            HxFacetMesh* mesh = meshOf(owner);
            s->take(mesh);
            s->facets = mesh->m_facets;
            s->edges = mesh->m_edges;
            return s;
        }
        bool renumbers(const HxRecordState& before, const QObject* owner) const override
        {
            const State& was = static_cast<const State&>(before);
            const HxFacetMesh* mesh = meshOf(owner);
            // The fit is tested first because the facet loop below runs to the mesh's count while
            // reading both arrays; a mesh of another size has to be answered here.
            if (!was.fits(mesh) || !sameEdges(mesh->m_edges, was.edges))
                return true;
            if (mesh->m_facets.isSharedWith(was.facets))
                return false;
            const HxFacet* b = was.facets.constData();
            const HxFacet* a = mesh->m_facets.constData();
            for (int f = 0; f < mesh->m_facets.size(); ++f) {
                if (!sameCorners(a[f], b[f]))
                    return true;
            }
            return false;
        }
        std::unique_ptr<HxRecordState> compare(const HxRecordState& before, QObject* owner, HxUndoNames* names,
                                               bool* renumbered) const override
        {
            const State& was = static_cast<const State&>(before);
            HxFacetMesh* mesh = meshOf(owner);
            // Past this point both sides have the same facets with the same corners, so facet f
            // means the same element in a and b and only the packed group words can differ.
            if (renumbers(before, owner)) {
                *renumbered = true;
                return nullptr;
            }
            if (mesh->m_facets.isSharedWith(was.facets))
                return nullptr;
            const HxFacet* b = was.facets.constData();
            const HxFacet* a = mesh->m_facets.constData();
            const int n = mesh->m_facets.size();
            auto delta = std::make_unique<State>();
            delta->take(mesh);
            QMap<int, int> toFaceGroup;
            QMap<int, int> toSurface;
            // The runs store the old words, from b, since the result has to hold the side that is
            // not live. The last callback sees each changed facet once and counts it under the
            // group or surface it went to.
            delta->groups = hxBuildRuns<quint32>(
                n, [&](int f) { return word(a[f]) != word(b[f]); }, [&](int f) { return word(b[f]); },
                [&](int f) {
                    // Without names nothing is counted, so both maps stay empty and the naming
                    // loops below do not run; that is what keeps them from using a null names.
                    if (!names)
                        return;
                    if (a[f].m_faceGroupIndex != b[f].m_faceGroupIndex)
                        ++toFaceGroup[a[f].m_faceGroupIndex];
                    if (a[f].m_materialIndex != b[f].m_materialIndex)
                        ++toSurface[a[f].m_materialIndex];
                });
            // The array can have been detached by a write that put the same values back; such a
            // step has changed nothing.
            if (delta->groups.isEmpty())
                return nullptr;
            // "Assign 186 facets to Shirt".
            for (auto it = toFaceGroup.cbegin(); it != toFaceGroup.cend(); ++it) {
                // Facet indices are looked up in the mesh's live group list, and a number without
                // a group yields an empty name.
                const HxSelectionGroup* g = mesh->getFaceGroup(it.key());
                names->add(2, hxUndoTr("Assign %1 to %2").arg(hxUndoCount(it.value(), "facet", "facets"), g ? g->getName() : QString()));
            }
            for (auto it = toSurface.cbegin(); it != toSurface.cend(); ++it) {
                const HxSelectionGroup* g = mesh->getMaterialGroup(it.key());
                names->add(2, hxUndoTr("Assign %1 to surface %2").arg(hxUndoCount(it.value(), "facet", "facets"), g ? g->getName() : QString()));
            }
            return delta;
        }
        bool fits(const QObject* owner, const HxRecordState& delta) const override
        {
            return static_cast<const State&>(delta).fits(meshOf(owner));
        }
        // Writes the stored words into the facets and keeps what was there, so calling it twice
        // restores the first state. Nothing is touched when the mesh no longer fits.
        bool swap(QObject* owner, HxRecordState& delta) const override
        {
            if (!fits(owner, delta))
                return false;
            State& d = static_cast<State&>(delta);
            HxFacetMesh& mesh = *meshOf(owner);
            // data() detaches the array if a captured state still shares it, so that state keeps
            // its own values while the facets are written.
            HxFacet* facets = mesh.m_facets.data();
            // The values of all runs lie one after another, so k runs on across runs while f jumps
            // from run to run.
            int k = 0;
            hxForEachRun(d.groups, [&](int f) {
                // If the facet holds surface 3, group 7 (196615) and the delta 196613, the facet
                // ends with surface 3, group 5 and the delta with 196615, ready for the way back.
                const quint32 was = word(facets[f]);
                facets[f].m_materialIndex = quint16(d.groups.values[k] >> 16);
                facets[f].m_faceGroupIndex = quint16(d.groups.values[k] & 0xFFFF);
                d.groups.values[k++] = was;
            });
            mesh.m_groupRecordsChanged = true;
            return true;
        }
        void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}

        // The followers' facets take their groups' new numbers.
        void mergeMesh(HxMergeLayout& layout) const override
        {
            HxFacet* facets = layout.merged->m_facets.data();
            for (const HxMergeLayout::Follower& f : layout.followers) {
                const HxFacet* from = f.mesh->getFacetsPtr();
                for (int i = 0; i < f.mesh->getNumFacets(); ++i) {
                    // A follower's facets lie in one block from offsets[1]: with an offset of
                    // 1000, its facet 12 is merged facet 1012, and group 2 there becomes whatever
                    // faceGroups[2] says. A number beyond a table reads as 0, the default group or
                    // the first surface.
                    HxFacet& to = facets[f.offsets[1] + i];
                    to.m_faceGroupIndex = quint16(f.faceGroups.value(from[i].m_faceGroupIndex));
                    to.m_materialIndex = quint16(f.surfaces.value(from[i].m_materialIndex));
                }
            }
            layout.merged->m_groupRecordsChanged = true;
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const HxFacetMesh* mesh = meshOf(owner);
            // Every facet is listed, whatever values says: one record for each pair of face group
            // and surface in use, so moving a facet between groups moves its number between
            // records.
            refsByValue(owner, 1, mesh->getNumFacets(), [mesh](int f) {
                const HxFacet& facet = mesh->getFacet(f);
                return QStringLiteral("facet in face group %1 on surface %2")
                    .arg(mesh->getFaceGroup(facet.m_faceGroupIndex)->getName(),
                         mesh->getMaterialGroup(facet.m_materialIndex)->getName());
            }, out);
        }
    };

    // Three byte arrays, one byte per element, for facets, edges and vertices in that order. The
    // order is shared by array, typeOf and the name tables below, so a change to it has to be made
    // in all of them.
    class Flags : public HxArraysKind<quint8, 3>
    {
    public:
        const char* key() const override { return "flags"; }
        int effects() const override { return FlagEffect; }

        // A merge appends the followers' flags with their elements (HxFacetMesh::appendDisjoint).

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            // array returns a writable reference because swapping needs one, hence the cast; the
            // arrays are only read here, through a const reference that does not detach them.
            auto* mesh = const_cast<HxFacetMesh*>(meshOf(owner));
            static const char* const names[3] = {"facet", "edge", "vertex"};
            for (int i = 0; i < 3; ++i) {
                const QVector<quint8>& flags = array(*mesh, i);
                // An element whose flags are all clear gets no text and is left out; a facet with
                // the value 5 is listed under "facet flags 0x05".
                refsByValue(owner, typeOf(i), flags.size(), [&](int e) {
                    return flags[e] ? QStringLiteral("%1 flags 0x%2").arg(QLatin1String(names[i])).arg(flags[e], 2, 16, QLatin1Char('0'))
                                    : QString();
                }, out);
            }
        }

    protected:
        // Arrays: facets, edges, vertices.
        static int typeOf(int i) { return i == 0 ? 1 : i == 1 ? 2 : 0; }
        // The index is the array's place and not an element type: place 0 holds facets, whose type
        // is 1, and typeOf converts between the two.
        QVector<quint8>& array(HxFacetMesh& mesh, int i) const override
        {
            return i == 0 ? mesh.m_facetFlags : i == 1 ? mesh.m_edgeFlags : mesh.m_vertexFlags;
        }
        void describe(int i, const QVector<quint8>& before, const QVector<quint8>& after, const QVector<int>& changed,
                      HxUndoNames& names) const override
        {
            static const char* const ones[3] = {"facet", "edge", "vertex"};
            static const char* const manies[3] = {"facets", "edges", "vertices"};
            // Facets have a selection bit of their own; edges and vertices both use bit 0x01.
            const quint8 selectedBit = i == 0 ? HxFacetMesh::c_facetSelected : 0x01;
            int selected = 0, deselected = 0, hidden = 0, shown = 0;
            for (int e : changed) {
                // Bits that went on and bits that went off are separated, so one element can count
                // on both sides. From 0x01 to 0x02, on is 0x02 and off is 0x01.
                const quint8 on = after[e] & ~before[e];
                const quint8 off = before[e] & ~after[e];
                selected += (on & selectedBit) ? 1 : 0;
                deselected += (off & selectedBit) ? 1 : 0;
                if (i == 0) {
                    hidden += (on & HxFacetMesh::c_facetHidden) ? 1 : 0;
                    shown += (off & HxFacetMesh::c_facetHidden) ? 1 : 0;
                }
            }
            // Hiding 10 selected facets gives hidden 10 and deselected 10, and only the hiding is
            // named; with 12 deselected the second text appears as well and says 12. For edges and
            // vertices hidden stays 0, so any deselection is named.
            if (hidden)
                names.add(4, hxUndoTr("Hide %1").arg(hxUndoCount(hidden, "facet", "facets")));
            if (shown)
                names.add(4, hxUndoTr("Show %1").arg(hxUndoCount(shown, "facet", "facets")));
            if (selected)
                names.add(5, hxUndoTr("Select %1").arg(hxUndoCount(selected, ones[i], manies[i])));
            // Hiding a facet deselects it: that is the hiding's doing.
            if (deselected && deselected > hidden)
                names.add(5, hxUndoTr("Deselect %1").arg(hxUndoCount(deselected, ones[i], manies[i])));
        }
    };

    // Vertex positions; a merge places the followers' vertices as it builds the mesh.
    class Positions : public HxArraysKind<float, 1>
    {
    public:
        const char* key() const override { return "positions"; }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool values) const override
        {
            // Nearly every vertex has a position of its own, so listing them makes about one
            // record per vertex; this is done on request only.
            if (!values)
                return;
            const HxFacetMesh* mesh = meshOf(owner);
            const float* p = mesh->getVerticesPtr();
            // Vertices at exactly the same place share one record. The array holds x, y, z per
            // vertex, so vertex v starts at 3 * v.
            refsByValue(owner, 0, mesh->getNumVertices(), [p](int v) {
                return QStringLiteral("vertex at (%1, %2, %3)").arg(number(p[3 * v]), number(p[3 * v + 1]), number(p[3 * v + 2]));
            }, out);
        }

    protected:
        QVector<float>& array(HxFacetMesh& mesh, int) const override { return mesh.m_positions; }
        void describe(int, const QVector<float>&, const QVector<float>&, const QVector<int>&,
                      HxUndoNames& names) const override
        {
            // An entry of this array is one coordinate and not one vertex, so the number of
            // changed entries would not be a count of vertices; the text gives none.
            names.add(3, hxUndoTr("Move vertices"));
        }
    };

    // Subdivision weights: per edge and per vertex.
    class Weights : public HxArraysKind<float, 2>
    {
    public:
        const char* key() const override { return "weights"; }

        // A merge appends the followers' weights with their elements (HxFacetMesh::appendDisjoint).

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            auto* mesh = const_cast<HxFacetMesh*>(meshOf(owner));
            for (int i = 0; i < 2; ++i) {
                const QVector<float>& w = array(*mesh, i);
                // Zero weights are left out, so a mesh without any weights adds no records. Array
                // 0 holds the edges, element type 2, and array 1 the vertices, type 0.
                refsByValue(owner, i == 0 ? 2 : 0, w.size(), [&](int e) {
                    return w[e] != 0.0f ? QStringLiteral("%1 weight %2").arg(QLatin1String(i == 0 ? "edge" : "vertex"), number(w[e]))
                                        : QString();
                }, out);
            }
        }

        // By proximity a vertex takes the weights of the closest point's
        // corners, weighted as the point lies among them; an edge the weight
        // of the source edge its ends agree on, 0 where they agree on none.
        QString proximityValuesLabel() const override { return QCoreApplication::translate("HxProximityTransfer", "Subdivision weights"); }
        // Adds to counts without clearing them, so the caller sets them to zero first. An element
        // counts when it took a value, even one equal to what it had.
        void transferValuesByProximity(const HxFacetShape& from, HxFacetShape& to, const HxProximityMap& map,
                                       int counts[2]) const override
        {
            HxFacetMesh& mesh = *to.getFacetMesh();
            const HxFacetMesh& source = *from.getFacetMesh();
            const float* edgeWeights = source.m_edgeWeights.constData();
            const float* vertexWeights = source.m_vertexWeights.constData();
            const HxFacet* facets = source.getFacetsPtr();
            for (int e = 0; e < map.edges.size() && e < mesh.m_edgeWeights.size(); ++e) {
                const int s = map.edges[e];
                // The far mark is tested before the sign because the two negative cases differ: a
                // far edge keeps its weight, while a near edge without a matching source edge is
                // set to 0.
                if (s == HxProximityMap::c_far)
                    continue;
                const float w = s >= 0 ? edgeWeights[s] : 0.0f;
                if (mesh.m_edgeWeights[e] != w)
                    mesh.m_edgeWeights[e] = w;
                ++counts[0];
            }
            for (int v = 0; v < map.vertexFacets.size() && v < mesh.m_vertexWeights.size(); ++v) {
                const int f = map.vertexFacets[v];
                if (f < 0)
                    continue;
                const HxFacet& facet = facets[f];
                // The weighted sum over the source facet's corners is not normalised, so it relies
                // on the map's weights adding up to 1. With weights 0.5, 0.3, 0.2 and corner
                // values 1, 0, 0.5 the vertex gets 0.5 + 0 + 0.1 = 0.6.
                float w = 0.0f;
                for (int k = 0; k < facet.getNumVertices(); ++k)
                    w += map.vertexWeights[v][size_t(k)] * vertexWeights[facet.m_vertIndices[k]];
                if (mesh.m_vertexWeights[v] != w)
                    mesh.m_vertexWeights[v] = w;
                ++counts[1];
            }
        }

    protected:
        QVector<float>& array(HxFacetMesh& mesh, int i) const override { return i == 0 ? mesh.m_edgeWeights : mesh.m_vertexWeights; }
        void describe(int i, const QVector<float>&, const QVector<float>&, const QVector<int>& changed,
                      HxUndoNames& names) const override
        {
            const int n = changed.size();
            names.add(3, hxUndoTr("Set the weight of %1").arg(i == 0 ? hxUndoCount(n, "edge", "edges") : hxUndoCount(n, "vertex", "vertices")));
        }
    };

    // Texture coordinates, normals and smoothing groups. They have no runs
    // of their own: a step that changed them in place starts the history
    // afresh, as a topology edit does.
    struct Corners
    {
        // Tells a mesh without corner data from one whose corner data is empty; gaining or losing
        // the data is a change in itself.
        bool has = false;
        HxCornerAttributes attributes;
        bool operator==(const Corners& o) const
        {
            // When neither side has data the attributes are not looked at. The test for shared
            // arrays comes before the full comparison, which would walk all values.
            return has == o.has && (!has || attributes.isSharedWith(o.attributes) || attributes == o.attributes);
        }
    };
    // Takes part in undo by detection only: the records are read and compared, but write does
    // nothing, since renumbers reports any difference before a step could be recorded.
    class CornerAttributes : public HxWholeKind<HxFacetShape, Corners>
    {
    public:
        const char* key() const override { return "cornerAttributes"; }
        int effects() const override { return MeshEffect; }
        void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}

        // Each follower's shared values go after those before it, its
        // corners' indices shifted to match; the merged mesh's own arrays
        // already cover the followers' facets (added without corner data).
        void mergeMesh(HxMergeLayout& layout) const override
        {
            HxFacetMesh& merged = *layout.merged;
            const HxCornerAttributes* own = merged.getCornerAttributes();
            // Works on a copy and hands it over at the end, so own is not written through while
            // the followers are appended.
            HxCornerAttributes out = own ? *own : HxCornerAttributes();
            bool any = own != nullptr;
            const int numFacets = merged.getNumFacets();
            const auto append = [numFacets](QVector<float>& values, QVector<qint32>& indices, const QVector<float>& from,
                                            const QVector<qint32>& fromIndices, int per, int facetOffset) {
                // A follower without this channel adds nothing, and its corners keep the -1 they
                // have, if the channel exists at all.
                if (fromIndices.isEmpty())
                    return;
                // The first mesh to bring the channel creates it for the whole merged mesh, four
                // slots per facet, with -1 for the corners of everything that has none.
                if (indices.isEmpty())
                    indices.fill(-1, 4 * numFacets);
                // Has to be read before the values are appended. With 200 floats of texture
                // coordinates, two per entry, base is 100 and the follower's index 7 becomes 107;
                // -1 stays -1, or it would turn into a valid index.
                const int base = values.size() / per;
                values += from;
                qint32* to = indices.data() + 4 * facetOffset;
                for (int i = 0; i < fromIndices.size(); ++i)
                    to[i] = fromIndices[i] < 0 ? -1 : fromIndices[i] + base;
            };
            for (const HxMergeLayout::Follower& f : layout.followers) {
                const HxCornerAttributes* a = f.mesh->getCornerAttributes();
                if (!a)
                    continue;
                any = true;
                append(out.texCoords, out.texCoordIndices, a->texCoords, a->texCoordIndices, 2, f.offsets[1]);
                append(out.normals, out.normalIndices, a->normals, a->normalIndices, 3, f.offsets[1]);
                // Smoothing groups are one number per facet, not per corner, so the plain facet
                // offset applies and the values need no shift. Facets of meshes without them get
                // 0.
                if (!a->smoothingGroups.isEmpty()) {
                    if (out.smoothingGroups.isEmpty())
                        out.smoothingGroups.fill(0, numFacets);
                    std::copy(a->smoothingGroups.cbegin(), a->smoothingGroups.cend(), out.smoothingGroups.begin() + f.offsets[1]);
                }
            }
            // If no mesh had corner data the merged one gets none either, rather than an empty
            // set.
            if (any)
                merged.setCornerAttributes(out);
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool values) const override
        {
            const HxFacetMesh* mesh = meshOf(owner);
            if (!values || !mesh->getCornerAttributes())
                return;
            const HxCornerAttributes* a = mesh->getCornerAttributes();
            // By value: the shared arrays' numbering is the mesh's own business.
            refsByValue(owner, 1, mesh->getNumFacets(), [mesh, a](int f) {
                QStringList corners;
                // A triangle with texture coordinates but no normals, in smoothing group 1, reads
                // "facet with corners (0,0)/- (1,0)/- (1,1)/- s1". Facets with the same text share
                // a record.
                for (int k = 0; k < mesh->getFacet(f).getNumVertices(); ++k) {
                    const int t = mesh->getCornerTexCoord(f, k);
                    const int n = mesh->getCornerNormal(f, k);
                    corners << QStringLiteral("%1/%2").arg(t < 0 ? QStringLiteral("-") : QStringLiteral("(%1,%2)").arg(number(a->texCoords[2 * t]), number(a->texCoords[2 * t + 1])),
                                                           n < 0 ? QStringLiteral("-") : QStringLiteral("(%1,%2,%3)").arg(number(a->normals[3 * n]), number(a->normals[3 * n + 1]), number(a->normals[3 * n + 2])));
                }
                return QStringLiteral("facet with corners %1 s%2").arg(corners.join(QLatin1Char(' '))).arg(mesh->getSmoothingGroup(f));
            }, out);
        }

    protected:
        // True for a mesh without corner data too, so that data added to it later is noticed.
        bool holdsOwner(const HxFacetShape& shape) const override { return shape.getFacetMesh(); }
        Corners read(const HxFacetShape& shape) const override
        {
            const HxFacetMesh* mesh = shape.getFacetMesh();
            Corners c;
            c.has = mesh->m_corners != nullptr;
            if (c.has)
                c.attributes = *mesh->m_corners;
            return c;
        }
        void write(HxFacetShape&, const Corners&) const override {}
        void describe(const Corners&, const Corners&, const HxFacetShape&, HxUndoNames&) const override {}
        // Any change of them.
        bool renumbers(const HxRecordState& before, const QObject* owner) const override
        {
            // Any difference counts as renumbering, which no step can record. The cast is
            // unchecked: the owner has to be a facet shape with a mesh.
            return !same(static_cast<const State&>(before).value, read(*static_cast<const HxFacetShape*>(owner)));
        }
    };

    // Polygons kept as the facets they were split into. Like corner
    // attributes they change only with the topology: a step that changed
    // them starts the history afresh.
    struct Polygons
    {
        // Per facet, the first facet of the polygon it belongs to; a polygon's facets are
        // consecutive. A polygon of facets 0 to 2 followed by a single facet gives 0 0 0 3. Empty
        // when the mesh keeps no polygons.
        QVector<qint32> starts;
        bool operator==(const Polygons& o) const { return starts.isSharedWith(o.starts) || starts == o.starts; }
    };
    class PolygonRecords : public HxWholeKind<HxFacetShape, Polygons>
    {
    public:
        const char* key() const override { return "polygons"; }
        int effects() const override { return MeshEffect; }
        void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}

        // The followers' polygons land where their facets did.
        void mergeMesh(HxMergeLayout& layout) const override
        {
            HxFacetMesh& merged = *layout.merged;
            // If neither the merged mesh nor any follower keeps polygons, the array stays empty
            // instead of being filled with one entry per facet.
            const bool any = !merged.m_polygonStarts.isEmpty()
                             || std::any_of(layout.followers.begin(), layout.followers.end(),
                                            [](const HxMergeLayout::Follower& f) { return !f.mesh->m_polygonStarts.isEmpty(); });
            if (!any)
                return;
            QVector<qint32> starts(merged.getNumFacets());
            // Starts from what the merged mesh answers for every facet, so the facets of a
            // follower without polygons have an entry as well.
            for (int f = 0; f < starts.size(); ++f)
                starts[f] = merged.getPolygonStart(f);
            // Both the place and the value move by the facet offset, since the value is itself a
            // facet number: at offset 1000, 0 0 0 3 becomes 1000 1000 1000 1003.
            for (const HxMergeLayout::Follower& f : layout.followers) {
                for (int i = 0; i < f.mesh->m_polygonStarts.size(); ++i)
                    starts[f.offsets[1] + i] = f.mesh->m_polygonStarts[i] + f.offsets[1];
            }
            merged.setPolygonStarts(starts);
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const HxFacetMesh* mesh = meshOf(owner);
            // Steps from polygon to polygon, not facet to facet: f jumps to the end, which lies
            // one past the polygon's last facet.
            for (int f = 0; mesh && f < mesh->m_polygonStarts.size();) {
                const int end = mesh->getPolygonEnd(f);
                // A polygon of one facet is just that facet and is not listed. One from 4 to an
                // end of 7 is listed as 4, 5, 6.
                if (end - f > 1) {
                    QVector<int> facets(end - f);
                    std::iota(facets.begin(), facets.end(), f);
                    out.append({nullptr, nullptr, QStringLiteral("polygon"), qobject_cast<const HxShape*>(owner), 1, facets});
                }
                f = end;
            }
        }

    protected:
        bool holdsOwner(const HxFacetShape& shape) const override { return shape.getFacetMesh(); }
        Polygons read(const HxFacetShape& shape) const override { return {shape.getFacetMesh()->m_polygonStarts}; }
        void write(HxFacetShape&, const Polygons&) const override {}
        void describe(const Polygons&, const Polygons&, const HxFacetShape&, HxUndoNames&) const override {}
        // Written as for the corner attributes: any difference is reported here, so the empty
        // write above has nothing to put back.
        bool renumbers(const HxRecordState& before, const QObject* owner) const override
        {
            return !same(static_cast<const State&>(before).value, read(*static_cast<const HxFacetShape*>(owner)));
        }
    };
};

// Makes setGroupList available outside the struct, for material groups as well as face groups. The
// given order becomes the list order, and so the numbers facets refer to.
void hxSetGroupList(HxFacetMesh& mesh, bool faceGroups, const QVector<QPair<HxSelectionGroupPtr, QString>>& groups)
{
    QVector<HxFacetMeshRecords::GroupRef> refs;
    for (const auto& g : groups)
        refs.append({g.first, g.second});
    HxFacetMeshRecords::setGroupList(mesh, faceGroups, refs);
}

// The entries are built once, on the first call, and live until the program ends, so the pointers
// stay valid and the same across calls. The face groups come before the facets because a merge
// runs the entries in order and the facets need the group tables filled.
QVector<const HxShapeDataKind*> HxFacetMesh::dataKinds()
{
    static const HxFacetMeshRecords::FaceGroups faceGroups;
    static const HxFacetMeshRecords::Facets facets;
    static const HxFacetMeshRecords::Flags flags;
    static const HxFacetMeshRecords::Positions positions;
    static const HxFacetMeshRecords::Weights weights;
    static const HxFacetMeshRecords::CornerAttributes corners;
    static const HxFacetMeshRecords::PolygonRecords polygons;
    return {&faceGroups, &facets, &flags, &positions, &weights, &corners, &polygons};
}
