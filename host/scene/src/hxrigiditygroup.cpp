/*
 * A rigidity group keeps rigid and reference vertices of its owner's mesh, and rigid and reference
 * facets in tables keyed by a shape's element ID, so it can list facets of several shapes. The
 * record kind in this code enters the groups in the table of shape data and keeps their indexes
 * right when a mesh is renumbered, shapes are merged, or groups are transferred. It also turns a
 * shape's groups into plain states and back, reusing living groups where it can.
 * hxRigidityGroupReferences() lists the elements a group names.
 */
#include <hx/hxrigiditygroup.h>

#include <hx/hxshape.h>

#include "hxundostate.h"

#include <hx/hxindexchangeset.h>
#include <hx/hxproximitytransfer.h>
#include <hx/hxscene.h>

HxRigidityGroup::HxRigidityGroup(const QString& name) : HxBase(name) {}
HxRigidityGroup::~HxRigidityGroup() = default;

// Lists are keyed by ID and not by pointer, so a table holds nothing that dangles once a shape is
// deleted. A null shape has the key 0 and thus an entry of its own.
static quint64 keyOf(const HxShape* shape)
{
    return shape ? shape->getElementID() : 0;
}

static QSet<int> toSet(const QVector<int>& v)
{
    return QSet<int>(v.begin(), v.end());
}

QVector<int> HxRigidityGroup::getRigidFacetIndexes(const HxShape* shape) const
{
    // A shape without an entry gives an empty list, so here it looks the same as an entry that is
    // empty. The transfers below do tell the two apart, with contains().
    return m_rigidFacets.value(keyOf(shape));
}

QSet<int> HxRigidityGroup::getRigidFacetIndexesSet(const HxShape* shape) const
{
    return toSet(getRigidFacetIndexes(shape));
}

void HxRigidityGroup::setRigidFacetIndexes(const HxShape* shape, const int* indices, int count)
{
    // A negative count is taken as 0. Even then an entry is written, so the shape counts as having
    // a list.
    m_rigidFacets.insert(keyOf(shape), QVector<int>(indices, indices + std::max(count, 0)));
}

QVector<int> HxRigidityGroup::getReferenceFacetIndexes(const HxShape* shape) const
{
    return m_referenceFacets.value(keyOf(shape));
}

QSet<int> HxRigidityGroup::getReferenceFacetIndexesSet(const HxShape* shape) const
{
    return toSet(getReferenceFacetIndexes(shape));
}

void HxRigidityGroup::setReferenceFacetIndexes(const HxShape* shape, const int* indices, int count)
{
    // Sent while the old list can still be read; the second signal follows once the new one is in
    // place.
    emit referenceFacetsAboutToChange(shape);
    m_referenceFacets.insert(keyOf(shape), QVector<int>(indices, indices + std::max(count, 0)));
    emit referenceFacetsChanged(shape);
}

// The table's entry for the rigidity groups a shape owns.
struct HxRigidityGroupRecords
{
    // A full copy of one group. The pointer is guarded, so a state that outlives its group reads
    // null, and write() then makes a new group from the copy.
    struct GroupState
    {
        QPointer<HxRigidityGroup> group;
        QString name;
        QVector<int> rigid;
        QVector<int> reference;
        QHash<quint64, QVector<int>> rigidFacets;
        QHash<quint64, QVector<int>> referenceFacets;
        bool operator==(const GroupState& o) const
        {
            // The group itself is compared too, so a group replaced by another with the same
            // contents counts as a change.
            return group == o.group && name == o.name && rigid == o.rigid && reference == o.reference
                   && rigidFacets == o.rigidFacets && referenceFacets == o.referenceFacets;
        }
    };
    using Groups = QVector<GroupState>;

    static void remapFacets(QHash<quint64, QVector<int>>& lists, quint64 id, const HxIndexChangeMap& map)
    {
        // Looked up with find(), because operator[] would create an empty entry for a shape the
        // group never listed.
        auto it = lists.find(id);
        if (it != lists.end())
            *it = map.remapList(*it);
    }

    // Lists written for `from` move to `to`, shifted by `offset`.
    static void moveFacets(QHash<quint64, QVector<int>>& lists, quint64 from, quint64 to, int offset)
    {
        auto it = lists.find(from);
        if (it == lists.end())
            return;
        // With an offset of 100, a list {0, 4} under the old ID becomes {100, 104} under the new
        // one. It is worked out before erase(), which invalidates the iterator.
        const QVector<int> moved = HxMergeLayout::shifted(*it, offset);
        lists.erase(it);
        lists.insert(to, moved);
    }

    class Kind : public HxWholeKind<HxShape, Groups>
    {
    public:
        const char* key() const override { return "rigidityGroups"; }
        // Limited to facet shapes, the type whose meshes the remapping and the transfers work on.
        bool holds(const QObject* owner) const override { return qobject_cast<const HxFacetShape*>(owner); }
        int effects() const override { return GroupEffect; }

        // Vertex lists number the owner's own mesh; facet lists, kept per
        // shape, may number any shape's (a prop's group lists the figure's facets).
        void remap(QObject* owner, const HxFacetShape& shape, const HxIndexChangeSet& changes, const HxFacetMesh&) const override
        {
            // Either map can be null, and the lists of that sort are then left alone.
            const HxIndexChangeMap* vertices = changes.getChangeMap(HxIndexChangeMap::VertexMap);
            const HxIndexChangeMap* facets = changes.getChangeMap(HxIndexChangeMap::FacetMap);
            for (HxRigidityGroup* group : static_cast<HxShape*>(owner)->m_rigidityGroups) {
                // When another shape's mesh was renumbered, the owner's vertices have not changed,
                // and remapping them would corrupt the lists.
                if (vertices && owner == &shape) {
                    group->m_rigidVertices = vertices->remapList(group->m_rigidVertices);
                    group->m_referenceVertices = vertices->remapList(group->m_referenceVertices);
                }
                if (facets) {
                    // Chosen by the ID of the renumbered shape and not the owner's, so lists for
                    // other shapes are untouched.
                    remapFacets(group->m_rigidFacets, shape.getElementID(), *facets);
                    remapFacets(group->m_referenceFacets, shape.getElementID(), *facets);
                }
            }
        }

        void mergeRecords(HxMergeLayout& layout) const override
        {
            HxShape& shape = *layout.shape;
            const quint64 merged = shape.getElementID();
            for (const HxMergeLayout::Follower& f : layout.followers) {
                const quint64 from = f.shape->getElementID();
                for (const HxRigidityGroup* group : f.shape->getRigidityGroups()) {
                    // Transfers find groups by name, so the name must be free on the merged shape.
                    // Each copy is added before the next name is chosen, which also keeps apart
                    // groups of the same name from two followers.
                    const QString given = layout.uniqueName(
                        group->getName(), [&](const QString& n) { return shape.findRigidityGroup(n) != nullptr; },
                        "rigidity group", f);
                    auto* copy = new HxRigidityGroup(given);
                    // Entry 0 of the offsets shifts vertices and entry 1 facets. With a vertex
                    // offset of 500, the follower's vertex 3 becomes 503.
                    copy->m_rigidVertices = HxMergeLayout::shifted(group->m_rigidVertices, f.offsets[0]);
                    copy->m_referenceVertices = HxMergeLayout::shifted(group->m_referenceVertices, f.offsets[0]);
                    // The whole tables are copied, so lists for other shapes come along unchanged;
                    // just the follower's own entry is then moved and shifted.
                    copy->m_rigidFacets = group->m_rigidFacets;
                    copy->m_referenceFacets = group->m_referenceFacets;
                    moveFacets(copy->m_rigidFacets, from, merged, f.offsets[1]);
                    moveFacets(copy->m_referenceFacets, from, merged, f.offsets[1]);
                    shape.addRigidityGroup(copy);
                }
            }
            // Lists other shapes' groups keep of a follower's facets now number the merged mesh.
            HxShapeData::forEachOwner(hxScene, [&](const HxShapeDataKind& kind, QObject* owner) {
                // Owners of other kinds need not be shapes (the subdivision level belongs to an
                // HxObject), so this test must come before the cast.
                if (&kind != this)
                    return;
                for (HxRigidityGroup* group : static_cast<HxShape*>(owner)->m_rigidityGroups) {
                    for (const HxMergeLayout::Follower& f : layout.followers) {
                        // The copies made above no longer have an entry under their own follower's
                        // ID, so that list is not shifted twice. A list they hold for another
                        // follower is moved here.
                        moveFacets(group->m_rigidFacets, f.shape->getElementID(), merged, f.offsets[1]);
                        moveFacets(group->m_referenceFacets, f.shape->getElementID(), merged, f.offsets[1]);
                    }
                }
            });
        }

        QVector<HxGroupTransfer::Kind> transferKinds() const override { return {HxGroupTransfer::RigidityGroup}; }
        QVector<HxGroupTransfer::Group> transferGroups(const HxFacetShape& shape) const override
        {
            QVector<HxGroupTransfer::Group> out;
            for (const HxRigidityGroup* group : shape.getRigidityGroups())
                out.append({HxGroupTransfer::RigidityGroup, group->getName()});
            return out;
        }
        void transfer(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& g) const override
        {
            // Used without a test, so the caller must name a group the source has.
            const HxRigidityGroup* source = from.findRigidityGroup(g.name);
            HxRigidityGroup* target = to.findRigidityGroup(g.name);
            // A group of the same name on the target is overwritten; a second one is not added.
            if (!target) {
                target = new HxRigidityGroup(g.name);
                to.addRigidityGroup(target);
            }
            // The indexes are copied as they are, so this is right just for meshes that number
            // their vertices alike. transferByProximity() translates them instead.
            target->m_rigidVertices = source->m_rigidVertices;
            target->m_referenceVertices = source->m_referenceVertices;
            // Lists the source never wrote stay unwritten on the target, unless it has some to replace.
            const quint64 f = from.getElementID();
            const quint64 t = to.getElementID();
            // If the source has no entry but the target lists {1, 2}, the target ends up with an
            // empty list. If neither has one, no entry is made.
            if (source->m_rigidFacets.contains(f) || target->m_rigidFacets.contains(t))
                target->m_rigidFacets.insert(t, source->m_rigidFacets.value(f));
            if (source->m_referenceFacets.contains(f) || target->m_referenceFacets.contains(t))
                target->m_referenceFacets.insert(t, source->m_referenceFacets.value(f));
        }
        // Vertex lists by the vertex map, the facet lists for the shapes by the facet map.
        void transferByProximity(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& g,
                                 const HxProximityMap& map, QVector<char>& took) const override
        {
            const HxRigidityGroup* source = from.findRigidityGroup(g.name);
            HxRigidityGroup* target = to.findRigidityGroup(g.name);
            if (!target) {
                target = new HxRigidityGroup(g.name);
                to.addRigidityGroup(target);
            }
            const int vertices = from.getFacetMesh()->getNumVertices();
            const int facets = from.getFacetMesh()->getNumFacets();
            // The target's old list goes in as well, because vertices too far from the source keep
            // their membership. Both vertex lists share the same marks, so a vertex taken into
            // both counts once.
            target->m_rigidVertices = HxProximityMap::carry(source->m_rigidVertices, vertices, target->m_rigidVertices,
                                                            map.vertices, &took);
            target->m_referenceVertices = HxProximityMap::carry(source->m_referenceVertices, vertices,
                                                                target->m_referenceVertices, map.vertices, &took);
            const quint64 f = from.getElementID();
            const quint64 t = to.getElementID();
            if (source->m_rigidFacets.contains(f) || target->m_rigidFacets.contains(t)) {
                // Facets are not marked: the marks for rigidity groups are sized by vertex count,
                // and a facet index could fall outside them.
                target->m_rigidFacets.insert(t, HxProximityMap::carry(source->m_rigidFacets.value(f), facets,
                                                                      target->m_rigidFacets.value(t), map.facets, nullptr));
            }
            if (source->m_referenceFacets.contains(f) || target->m_referenceFacets.contains(t)) {
                target->m_referenceFacets.insert(t, HxProximityMap::carry(source->m_referenceFacets.value(f), facets,
                                                                          target->m_referenceFacets.value(t), map.facets, nullptr));
            }
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const auto* shape = static_cast<const HxShape*>(owner);
            for (const HxRigidityGroup* group : shape->getRigidityGroups())
                hxRigidityGroupReferences(*group, QStringLiteral("rigidity group %1").arg(group->getName()), shape, out);
        }

    protected:
        Groups read(const HxShape& s) const override
        {
            Groups out;
            // The states are taken in list order, which write() restores along with the contents.
            for (HxRigidityGroup* g : s.m_rigidityGroups)
                out.append({g, g->getName(), g->m_rigidVertices, g->m_referenceVertices, g->m_rigidFacets, g->m_referenceFacets});
            return out;
        }
        void write(HxShape& shape, const Groups& value) const override
        {
            QList<HxRigidityGroup*> next;
            for (const GroupState& st : value) {
                HxRigidityGroup* group = st.group;
                // A group that still belongs to this shape is filled in again, so pointers to it
                // held elsewhere stay valid. One that was deleted, or is no longer on the shape,
                // is made anew.
                if (!group || !shape.m_rigidityGroups.contains(group)) {
                    group = new HxRigidityGroup(st.name);
                    group->setParent(&shape);
                }
                group->setName(st.name);
                group->m_rigidVertices = st.rigid;
                group->m_referenceVertices = st.reference;
                group->m_rigidFacets = st.rigidFacets;
                group->m_referenceFacets = st.referenceFacets;
                next << group;
            }
            // The old list is kept until the end, so groups that drop out are deleted after the
            // shape has stopped listing them.
            const QList<HxRigidityGroup*> old = shape.m_rigidityGroups;
            shape.m_rigidityGroups = next;
            // The second list is emptied from the back and refilled below, so that it has the same
            // groups in the same order as m_rigidityGroups.
            while (shape.m_rigidityGroupNames.size() > 0)
                shape.m_rigidityGroupNames.removeAt(shape.m_rigidityGroupNames.size() - 1);
            for (HxRigidityGroup* group : next)
                shape.m_rigidityGroupNames.append(group);
            for (HxRigidityGroup* group : old) {
                if (!next.contains(group))
                    delete group;
            }
        }
        void describe(const Groups& before, const Groups& after, const HxShape&, HxUndoNames& names) const override
        {
            hxDescribeList(
                before, after, [](const GroupState& s) { return s.group.data(); }, [](const GroupState& s) { return s.name; },
                "rigidity group", names);
            for (const GroupState& a : after) {
                for (const GroupState& b : before) {
                    // Just groups found in both states with different contents go further; one
                    // that was added or removed has no partner here.
                    if (b.group != a.group || b == a)
                        continue;
                    if (b.rigid != a.rigid || b.reference != a.reference) {
                        // Rigid and reference vertices are joined into one list for each side, so
                        // the text speaks of the group's vertices as a whole.
                        hxDescribeMembership(hxUndoTr("the vertices of rigidity group"), a.name, b.rigid + b.reference,
                                             a.rigid + a.reference, "vertex", "vertices", names);
                    }
                    if (b.rigidFacets != a.rigidFacets || b.referenceFacets != a.referenceFacets)
                        names.add(2, hxUndoTr("Change the facets of rigidity group %1").arg(a.name));
                }
            }
        }
        qint64 bytesOf(const Groups& v) const override
        {
            // Counts the index lists alone, leaving out names and the tables' own overhead. With
            // 4-byte integers, 100 rigid and 20 reference vertices come to 480 bytes.
            qint64 n = 0;
            for (const GroupState& g : v) {
                n += (g.rigid.size() + g.reference.size()) * qint64(sizeof(int));
                for (const QVector<int>& l : g.rigidFacets)
                    n += l.size() * qint64(sizeof(int));
                for (const QVector<int>& l : g.referenceFacets)
                    n += l.size() * qint64(sizeof(int));
            }
            return n;
        }
    };
};

void hxRigidityGroupReferences(const HxRigidityGroup& group, const QString& record, const HxShape* vertexShape,
                               QVector<HxRecordRef>& out)
{
    // Vertex lists do not say which mesh they number, so without a shape from the caller they are
    // left out. Facet lists bring their own shape ID and are listed either way.
    if (vertexShape) {
        // The number after the shape is 0 for vertex lists and 1 for facet lists. Empty lists add
        // no entry here, while the facet loops below test just the shape.
        if (!group.m_rigidVertices.isEmpty())
            out.append({nullptr, nullptr, record + QStringLiteral(" participants"), vertexShape, 0, group.m_rigidVertices});
        if (!group.m_referenceVertices.isEmpty())
            out.append({nullptr, nullptr, record + QStringLiteral(" references"), vertexShape, 0, group.m_referenceVertices});
    }
    // Lists kept for shapes no longer in the scene name nothing that can be shown or saved.
    for (auto it = group.m_rigidFacets.begin(); it != group.m_rigidFacets.end(); ++it) {
        if (const HxShape* shape = HxShapeData::shapeById(it.key()))
            out.append({nullptr, nullptr, record + QStringLiteral(" participant facets of %1").arg(shape->getName()), shape, 1, it.value()});
    }
    for (auto it = group.m_referenceFacets.begin(); it != group.m_referenceFacets.end(); ++it) {
        if (const HxShape* shape = HxShapeData::shapeById(it.key()))
            out.append({nullptr, nullptr, record + QStringLiteral(" reference facets of %1").arg(shape->getName()), shape, 1, it.value()});
    }
}

QVector<const HxShapeDataKind*> HxRigidityGroup::dataKinds()
{
    // There must be a single instance, since mergeRecords() recognises its own kind by address.
    // Being static, it also stays valid for callers that keep the pointer.
    static const HxRigidityGroupRecords::Kind kind;
    return {&kind};
}
