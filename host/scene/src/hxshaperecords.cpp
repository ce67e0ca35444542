// The shape's entries in the table of a shape's data: surfaces and what is
// kept by surface name (material types, material selection sets, simulation
// settings), the region tree, and a facet shape's selection sets.

#include <hx/hxshape.h>

#include "hxundostate.h"

#include <hx/hxfigure.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxindexchangeset.h>
#include <hx/hxproximitytransfer.h>

#include <QColor>
#include <QMap>

#include <functional>

namespace {
const HxShape* asShape(const QObject* owner)
{
    // Gives null for an object that is not an HxShape, and the callers below dereference the
    // result without a test, so an owner passed to them must be a shape.
    return qobject_cast<const HxShape*>(owner);
}

HxRecordRef nameRef(const QObject* owner, const QString& record)
{
    // An empty index list and -1 in place of an element type mark a record that is tied to a name
    // and holds no facets, edges or vertices of its own.
    return {nullptr, nullptr, record, asShape(owner), -1, {}};
}

// The merged surface name of a follower's surface.
QString mergedSurface(const HxMergeLayout& layout, const HxMergeLayout::Follower& f, const QString& name)
{
    // The name is turned into the follower's group index, then through f.surfaces into the merged
    // group, whose name may differ. If "skin" is group 2 and f.surfaces[2] is 5, the result is the
    // name of merged group 5. SurfaceKind::mergeMesh must have filled f.surfaces before this is
    // called. A name that is no group of the follower's mesh comes back unchanged.
    const int i = f.mesh->findMaterialGroupIndex(name);
    return i >= 0 ? layout.merged->getMaterialGroup(f.surfaces.value(i))->getName() : name;
}
} // namespace

// Holds one nested class for each sort of record, together with the plain value that class works
// on. In each class read copies the live records into a value, write puts such a value back on the
// shape, and describe turns the difference between two values into undo texts. Merging runs in two
// stages that depend on each other: mergeMesh creates the merged material groups and notes their
// indices per follower, and the mergeRecords methods then use those indices to rename whatever is
// kept by surface name.
struct HxShapeRecords
{
    struct SurfaceState
    {
        // A QPointer becomes null when its object is deleted, which is how write can tell that a
        // remembered surface no longer exists.
        QPointer<HxMaterial> material;
        QString name;
        QString label;
        // Not compared: only given back to a surface that comes back after removal.
        QColor color;
        QString libraryEntry;
        bool operator==(const SurfaceState& o) const
        {
            // Two states that differ in colour or library entry alone are equal, so a recolouring
            // does not count as a change of this record.
            return material == o.material && name == o.name && label == o.label;
        }
    };
    // Remembers a group and the name it had at the time, since the live group may be renamed
    // later. The members are left out, so a change of membership alone leaves two of these equal.
    struct GroupRef
    {
        HxSelectionGroupPtr group;
        QString name;
        bool operator==(const GroupRef& o) const { return group == o.group && name == o.name; }
    };
    struct Surfaces
    {
        QVector<SurfaceState> surfaces;
        // The mesh's material groups (names; members follow the facet records).
        QVector<GroupRef> groups;
        // The vectors compare in order, so the same surfaces in another order count as a change;
        // the order matters because the position is the material index stored in the facets.
        bool operator==(const Surfaces& o) const { return surfaces == o.surfaces && groups == o.groups; }
    };

    // Empties the index in place from its end and appends the members in list order, so that entry
    // i of the index again stands for member i. It has to run after any wholesale replacement of
    // the list it mirrors, or lookups by name would give positions from the old list.
    static void rebuildNames(HxNameIndex& names, const QList<QObject*>& members)
    {
        while (names.size() > 0)
            names.removeAt(names.size() - 1);
        for (QObject* m : members)
            names.append(m);
    }

    // The shape's surfaces and the mesh's material groups, index for index.
    class SurfaceKind : public HxWholeKind<HxFacetShape, Surfaces>
    {
    public:
        const char* key() const override { return "surfaces"; }
        // All three flags are given because write replaces the mesh's material group list as well
        // as the shape's surfaces.
        int effects() const override { return MeshEffect | GroupEffect | SurfaceEffect; }
        // Material groups travel with the mesh's records.
        void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}

        // Makes one new merged group for each group of each follower and stores its index in
        // f.surfaces, the table that mergeRecords and mergedSurface read later. If a follower's
        // groups 0 and 1 become merged groups 4 and 5, f.surfaces is {4, 5}.
        void mergeMesh(HxMergeLayout& layout) const override
        {
            HxFacetMesh& merged = *layout.merged;
            for (HxMergeLayout::Follower& f : layout.followers) {
                f.surfaces.resize(f.mesh->getNumMaterialGroups());
                for (int m = 0; m < f.mesh->getNumMaterialGroups(); ++m) {
                    // The test looks at the merged mesh as it stands now, including groups just
                    // made for earlier followers. Two followers that both bring a "skin" therefore
                    // get different names.
                    const QString given = layout.uniqueName(
                        f.mesh->getMaterialGroup(m)->getName(),
                        [&](const QString& n) { return merged.findMaterialGroupIndex(n) >= 0; }, "surface", f);
                    f.surfaces[m] = merged.createMaterialGroup(given);
                }
            }
        }
        // The merged shape made a surface for each new material group; they take the followers' colours.
        void mergeRecords(HxMergeLayout& layout) const override
        {
            // Surfaces are paired by group name on both sides, going through f.surfaces for the
            // merged one because its name may have been changed to keep it unique. A group without
            // a surface of its name on either side is skipped.
            for (const HxMergeLayout::Follower& f : layout.followers) {
                for (int m = 0; m < f.mesh->getNumMaterialGroups(); ++m) {
                    const HxMaterial* from = f.shape->findMaterial(f.mesh->getMaterialGroup(m)->getName());
                    HxMaterial* to = layout.shape->findMaterial(layout.merged->getMaterialGroup(f.surfaces[m])->getName());
                    if (from && to) {
                        to->setColor(from->getColor());
                        to->setLibraryEntry(from->getLibraryEntry());
                    }
                }
            }
            // Sent once after the loops, so listeners see the list when all the colours are in
            // place.
            layout.shape->emitMaterialListChanged();
        }

        QVector<HxGroupTransfer::Kind> transferKinds() const override { return {HxGroupTransfer::Surface}; }
        QVector<HxGroupTransfer::Group> transferGroups(const HxFacetShape& shape) const override
        {
            QVector<HxGroupTransfer::Group> out;
            for (const QString& name : shape.getMaterialNames())
                out.append({HxGroupTransfer::Surface, name});
            return out;
        }
        // Copies membership facet for facet, without any mapping of indices. Both meshes must
        // number their facets alike, and each member index must be below the target's facet count,
        // as it is used directly as a position in the flag vector.
        void transfer(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group) const override
        {
            HxFacetMesh& mesh = *to.getFacetMesh();
            // Comes before the index lookup so that the target has a surface of this name to find.
            to.createMaterial(group.name);
            const int index = to.findMaterialIndex(group.name);
            const QVector<int>& members = from.getFacetMesh()->getMaterialGroup(from.findMaterialIndex(group.name))->getIndices();
            QVector<bool> in(mesh.getNumFacets(), false);
            for (int f : members)
                in[f] = true;
            // A facet belongs to one surface at a time, so membership is set from both sides:
            // source members are moved in, and facets that are in the target surface but not in
            // the source's are moved out to surface 0. With source members {2, 5} and target
            // members {5, 7}, facet 2 moves in, 5 is left alone and 7 goes to surface 0. If the
            // target surface is itself surface 0, nothing is moved out, as there is no other place
            // to put it.
            for (int f = 0; f < in.size(); ++f) {
                const int current = mesh.getFacet(f).m_materialIndex;
                if (in[f] && current != index)
                    mesh.setFacetMaterialGroup(f, index);
                else if (!in[f] && current == index && index != 0)
                    mesh.setFacetMaterialGroup(f, 0);
            }
        }
        // Like transfer, but each target facet asks its matching source facet, so the two meshes
        // may differ. The map needs one entry per target facet and took must be at least as long;
        // took is marked for the target facets that match a member or that keep their membership
        // for want of a match.
        void transferByProximity(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group,
                                 const HxProximityMap& map, QVector<char>& took) const override
        {
            HxFacetMesh& mesh = *to.getFacetMesh();
            to.createMaterial(group.name);
            const int index = to.findMaterialIndex(group.name);
            const int source = from.findMaterialIndex(group.name);
            const HxFacet* fromFacets = from.getFacetMesh()->getFacetsPtr();
            // With map.facets {4, -1, 9}, where source facet 4 is in the surface and 9 is not,
            // facet 0 moves in and is marked, facet 1 keeps its surface and is marked if that is
            // already this one, and facet 2 goes to surface 0 if it was in this one.
            for (int f = 0; f < map.facets.size(); ++f) {
                const int s = map.facets[f];
                const int current = mesh.getFacet(f).m_materialIndex;
                // A negative entry means that no source facet matches. There is nothing to judge
                // by, so the facet stays as it is.
                if (s < 0) {
                    if (current == index)
                        took[f] = 1;
                    continue;
                }
                const bool in = fromFacets[s].m_materialIndex == source;
                if (in) {
                    took[f] = 1;
                    if (current != index)
                        mesh.setFacetMaterialGroup(f, index);
                } else if (current == index && index != 0) {
                    mesh.setFacetMaterialGroup(f, 0);
                }
            }
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const auto* shape = qobject_cast<const HxFacetShape*>(owner);
            const HxFacetMesh* mesh = shape->getFacetMesh();
            for (int i = 0; i < shape->getNumMaterials(); ++i) {
                // Surface i and material group i belong together, so one index serves both lists.
                // Without a mesh or a group the surface is still listed, with no facets.
                const HxSelectionGroup* group = mesh ? mesh->getMaterialGroup(i) : nullptr;
                out.append({nullptr, nullptr, QStringLiteral("surface %1").arg(shape->getMaterial(i)->getName()), shape, 1,
                            group ? group->getIndices() : QVector<int>()});
            }
        }

    protected:
        Surfaces read(const HxFacetShape& s) const override
        {
            Surfaces out;
            // The list order is kept, because write rebuilds both the material list and the name
            // index from it.
            for (HxMaterial* m : s.m_materials)
                out.surfaces.append({m, m->getName(), m->getLabel(), m->getColor(), m->getLibraryEntry()});
            if (const HxFacetMesh* mesh = s.getFacetMesh()) {
                for (int g = 0; g < mesh->getNumMaterialGroups(); ++g)
                    out.groups.append({HxSelectionGroupPtr(mesh->getMaterialGroup(g)), mesh->getMaterialGroup(g)->getName()});
            }
            return out;
        }
        void write(HxFacetShape& shape, const Surfaces& value) const override
        {
            // A shape without a mesh has no groups to restore, but its surfaces are still put back
            // below.
            if (HxFacetMesh* mesh = shape.getFacetMesh()) {
                QVector<QPair<HxSelectionGroupPtr, QString>> groups;
                for (const GroupRef& r : value.groups)
                    groups.append({r.group, r.name});
                hxSetGroupList(*mesh, false, groups);
            }
            QList<HxMaterial*> next;
            for (const SurfaceState& st : value.surfaces) {
                // A live surface is reused, so pointers to it held elsewhere stay valid. The
                // second test catches one that still exists but is no longer in this shape's list.
                HxMaterial* material = st.material;
                // A removed surface was deleted: it comes back as a new one of the same name.
                if (!material || !shape.m_materials.contains(material)) {
                    // The remembered colour and library entry are set here alone; a surface that
                    // was kept retains its present ones, which fits their being left out of the
                    // comparison.
                    material = new HxMaterial(st.name, &shape);
                    material->setColor(st.color);
                    material->setLibraryEntry(st.libraryEntry);
                }
                material->setName(st.name);
                material->setLabel(st.label);
                next << material;
            }
            // The old list is copied before it is replaced, and surfaces are deleted last, when
            // neither the list nor the name index refers to them. With A and B live and A and a
            // deleted C stored, A is kept, C is made anew and B is deleted.
            const QList<HxMaterial*> old = shape.m_materials;
            shape.m_materials = next;
            rebuildNames(shape.m_materialNames, QList<QObject*>(next.begin(), next.end()));
            for (HxMaterial* material : old) {
                if (!next.contains(material))
                    delete material;
            }
        }
        void describe(const Surfaces& before, const Surfaces& after, const HxFacetShape&, HxUndoNames& names) const override
        {
            // Entries are matched by the surface object, not by name, so a renamed surface can be
            // recognised as the same one.
            hxDescribeList(
                before.surfaces, after.surfaces, [](const SurfaceState& s) { return s.material.data(); },
                [](const SurfaceState& s) { return s.name; }, "surface", names);
        }
    };

    // Types are keyed by surface name and hold no facet indices, so a renumbering of the mesh
    // leaves them alone and remap is empty.
    class MaterialTypes : public HxWholeKind<HxShape, QHash<QString, QString>>
    {
    public:
        const char* key() const override { return "materialTypes"; }
        int effects() const override { return 0; }
        void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}
        void mergeRecords(HxMergeLayout& layout) const override
        {
            for (const HxMergeLayout::Follower& f : layout.followers) {
                // Each key is translated to the merged surface name first. Without that, a
                // follower's type for "skin" would land on the figure's own "skin" whenever the
                // follower's surface had been renamed.
                const auto& types = f.shape->getMaterialTypes();
                for (auto it = types.begin(); it != types.end(); ++it)
                    layout.shape->setMaterialType(mergedSurface(layout, f, it.key()), it.value());
            }
        }
        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const auto& types = asShape(owner)->getMaterialTypes();
            for (auto it = types.begin(); it != types.end(); ++it)
                out.append(nameRef(owner, QStringLiteral("material type of %1: %2").arg(it.key(), it.value())));
        }

    protected:
        // QHash is implicitly shared, so this copy costs little until either side is changed.
        QHash<QString, QString> read(const HxShape& s) const override { return s.m_materialTypes; }
        void write(HxShape& s, const QHash<QString, QString>& v) const override { s.m_materialTypes = v; }
        void describe(const QHash<QString, QString>&, const QHash<QString, QString>&, const HxShape& s,
                      HxUndoNames& names) const override
        {
            names.add(3, hxUndoTr("Change the material types of %1").arg(s.getName()));
        }
    };

    // The flag keeps a shape with no set object apart from one whose set object is empty. Both
    // have an empty map, yet they compare unequal and write restores them differently.
    struct MaterialSets
    {
        bool has = false;
        QMap<QString, QStringList> sets;
        bool operator==(const MaterialSets& o) const { return has == o.has && sets == o.sets; }
    };
    class MaterialSelectionSets : public HxWholeKind<HxShape, MaterialSets>
    {
    public:
        const char* key() const override { return "materialSelectionSets"; }
        int effects() const override { return 0; }
        void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}
        // A follower's sets join the figure's, under names of their own, naming the merged surfaces.
        void mergeRecords(HxMergeLayout& layout) const override
        {
            for (const HxMergeLayout::Follower& f : layout.followers) {
                // Followers without sets are passed over before the merged shape is asked for its
                // set object, so a merge in which no follower has any does not create one.
                const HxMaterialSelectionSets* from = f.shape->m_materialSets.get();
                if (!from)
                    continue;
                HxMaterialSelectionSets* to = layout.shape->getMaterialSelectionSets(true);
                for (auto it = from->m_sets.begin(); it != from->m_sets.end(); ++it) {
                    // The name is tested against the merged shape's sets as they grow, so sets of
                    // the same name from two followers are kept apart as well.
                    const QString given = layout.uniqueName(it.key(), [&](const QString& n) { return to->m_sets.contains(n); },
                                                            "material selection set", f);
                    QStringList surfaces;
                    // The member names are translated one by one, because any of the follower's
                    // surfaces may have been given another name in the merged mesh.
                    for (const QString& s : it.value())
                        surfaces << mergedSurface(layout, f, s);
                    to->setSet(given, surfaces);
                }
            }
        }
        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            if (const HxMaterialSelectionSets* sets = asShape(owner)->m_materialSets.get()) {
                for (auto it = sets->m_sets.begin(); it != sets->m_sets.end(); ++it)
                    out.append(nameRef(owner, QStringLiteral("material selection set %1: %2").arg(it.key(), it.value().join(QLatin1Char(',')))));
            }
        }

    protected:
        bool holdsOwner(const HxShape&) const override { return true; }
        MaterialSets read(const HxShape& s) const override
        {
            return {bool(s.m_materialSets), s.m_materialSets ? s.m_materialSets->m_sets : QMap<QString, QStringList>()};
        }
        void write(HxShape& s, const MaterialSets& v) const override
        {
            // A value taken when there was no set object removes the present one; otherwise just
            // the map inside the shape's set object is replaced.
            if (!v.has)
                s.m_materialSets.reset();
            else
                s.getMaterialSelectionSets(true)->m_sets = v.sets;
        }
        void describe(const MaterialSets&, const MaterialSets&, const HxShape& s, HxUndoNames& names) const override
        {
            names.add(3, hxUndoTr("Change the material selection sets of %1").arg(s.getName()));
        }
    };

    // Two names are kept: name is the surface the provider is filed under, objectName is the
    // provider's own. The QPointer becomes null when the provider is deleted.
    struct ProviderState
    {
        QString name;
        QPointer<HxSimulationSettingsProvider> provider;
        QString objectName;
        bool operator==(const ProviderState& o) const
        {
            return name == o.name && provider == o.provider && objectName == o.objectName;
        }
    };
    class SimulationSettings : public HxWholeKind<HxShape, QVector<ProviderState>>
    {
    public:
        const char* key() const override { return "simulationSettings"; }
        int effects() const override { return 0; }
        void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}
        // A follower's settings come along under the merged surface names (a name taken keeps the figure's).
        void mergeRecords(HxMergeLayout& layout) const override
        {
            for (const HxMergeLayout::Follower& f : layout.followers) {
                for (const auto& pr : f.shape->m_providers) {
                    // The translated name is the one tested for a clash, and the test sees what
                    // earlier followers added. If two followers end up with the same name, the
                    // first one's settings stay.
                    const QString name = mergedSurface(layout, f, pr.first);
                    if (!layout.shape->findSimulationSettingsProvider(name))
                        layout.shape->insertSimulationSettingsProvider(name, new HxSimulationSettingsProvider(pr.second->getName()), nullptr);
                }
            }
        }
        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            for (const auto& pr : asShape(owner)->m_providers)
                out.append(nameRef(owner, QStringLiteral("simulation settings of %1: %2").arg(pr.first, pr.second->getName())));
        }

    protected:
        QVector<ProviderState> read(const HxShape& s) const override
        {
            QVector<ProviderState> out;
            // Entries are dereferenced without a test, so the shape's provider list must not hold
            // null pointers.
            for (const auto& pr : s.m_providers)
                out.append({pr.first, pr.second, pr.second->objectName()});
            return out;
        }
        void write(HxShape& shape, const QVector<ProviderState>& value) const override
        {
            QList<QPair<QString, HxSimulationSettingsProvider*>> next;
            // Copied before the shape's list is replaced; the copy serves both to recognise
            // providers that can be reused and to find those to delete at the end.
            const auto live = shape.m_providers;
            for (const ProviderState& st : value) {
                HxSimulationSettingsProvider* provider = st.provider;
                // A provider removed was deleted: it comes back as a new one of the same name.
                if (!provider || std::none_of(live.begin(), live.end(), [&](const auto& pr) { return pr.second == provider; }))
                    provider = new HxSimulationSettingsProvider(st.objectName);
                provider->setObjectName(st.objectName);
                // Makes the shape the QObject parent, so that a provider created here is destroyed
                // together with the shape.
                provider->setParent(&shape);
                next.append({st.name, provider});
            }
            // The list is replaced before the leftovers are deleted, so the shape does not point
            // at a provider that is being destroyed.
            shape.m_providers = next;
            for (const auto& pr : live) {
                if (std::none_of(next.begin(), next.end(), [&](const auto& n) { return n.second == pr.second; }))
                    delete pr.second;
            }
        }
        void describe(const QVector<ProviderState>&, const QVector<ProviderState>&, const HxShape& s,
                      HxUndoNames& names) const override
        {
            names.add(3, hxUndoTr("Change the simulation settings of %1").arg(s.getName()));
        }
    };

    // One region of a tree flattened depth first; `parent` indexes the list (-1 for the root).
    struct RegionState
    {
        QString name;
        QString label;
        QVector<int> facets;
        // A parent's position is lower than its children's, since flatten appends a region before
        // going into its children. The rebuild in write depends on this.
        int parent = -1;
        bool operator==(const RegionState& o) const
        {
            // The facet lists are compared last, so their cost arises just where names and
            // structure already agree.
            return name == o.name && label == o.label && parent == o.parent && facets == o.facets;
        }
    };
    // Appends parents before children, with siblings in order. A root with children A and B, where
    // A has a child A1, gives root (-1), A (0), A1 (1), B (0), the number being the parent's
    // position.
    static void flatten(const HxGeometryRegion* region, int parent, QVector<RegionState>& out)
    {
        if (!region)
            return;
        // The size before the append is the position the new entry gets, and is what the children
        // store as their parent.
        const int at = out.size();
        out.append({region->getName(), region->getLabel(), region->getRegionFacetList(), parent});
        for (auto it = region->geometryRegionChildItr(); it.hasNext();)
            flatten(it.next(), at, out);
    }
    // Visits regions in the same order as flatten, so the nth call matches the nth entry of a
    // flattened list; write counts on that. The callback runs before the children are listed. A
    // null tree is allowed and does nothing.
    static void walk(HxGeometryRegion* region, const std::function<void(HxGeometryRegion*)>& f)
    {
        if (!region)
            return;
        f(region);
        for (auto it = region->geometryRegionChildItr(); it.hasNext();)
            walk(it.next(), f);
    }
    // A copy of a tree: facets moved by `offset`, labels made unique against `taken`.
    static HxGeometryRegion* copyTree(const HxGeometryRegion* region, int offset, HxMergeLayout& layout,
                                      const HxMergeLayout::Follower& f, QStringList& taken)
    {
        const QString label = layout.uniqueName(region->getLabel(), [&](const QString& l) { return taken.contains(l); },
                                                "region", f);
        // Added before the recursion, and the list is shared by reference, so children and later
        // siblings are also kept from taking this label.
        taken << label;
        auto* copy = new HxGeometryRegion(label);
        copy->setLabel(label);
        // Follower facets lie behind others in the merged mesh: with an offset of 100, facets {0,
        // 3} become {100, 103}.
        copy->setRegionFacetIndices(HxMergeLayout::shifted(region->getRegionFacetList(), offset));
        for (int i = 0; i < region->getNumChildRegions(); ++i)
            copy->addChildRegion(copyTree(region->getChildRegion(i), offset, layout, f, taken));
        return copy;
    }

    class Regions : public HxWholeKind<HxShape, QVector<RegionState>>
    {
    public:
        const char* key() const override { return "regions"; }
        int effects() const override { return GroupEffect; }

        void remap(QObject* owner, const HxFacetShape& shape, const HxIndexChangeSet& changes, const HxFacetMesh&) const override
        {
            const HxIndexChangeMap* facets = changes.getChangeMap(HxIndexChangeMap::FacetMap);
            // Nothing is done when the change belongs to another shape or when facets were not
            // renumbered, as regions hold facet indices and nothing else that could go stale.
            if (owner != &shape || !facets)
                return;
            walk(shape.getGeometryRegion(), [facets](HxGeometryRegion* r) {
                r->setRegionFacetIndices(facets->remapList(r->getRegionFacetList()));
            });
        }
        // A follower's tree goes under the figure's root, its labels (the
        // names regions are found by) made unique against the whole tree.
        void mergeRecords(HxMergeLayout& layout) const override
        {
            HxShape& shape = *layout.shape;
            for (const HxMergeLayout::Follower& f : layout.followers) {
                const HxGeometryRegion* regions = f.shape->getGeometryRegion();
                if (!regions)
                    continue;
                // A figure without regions first gets an empty root with its own label, so that
                // follower trees have something to hang under.
                if (!shape.getGeometryRegion())
                    shape.setGeometryRegion(new HxGeometryRegion(layout.figure->getLabel()));
                // Read again for each follower, so the labels brought in by the ones before it are
                // counted as taken too.
                QStringList taken = shape.getGeometryRegion()->getLabels();
                // Offset 1 is the facet offset, by the same numbering that SelectionSets::typeOf
                // uses.
                shape.getGeometryRegion()->addChildRegion(copyTree(regions, f.offsets[1], layout, f, taken));
            }
        }

        QVector<HxGroupTransfer::Kind> transferKinds() const override { return {HxGroupTransfer::Region}; }
        QVector<HxGroupTransfer::Group> transferGroups(const HxFacetShape& shape) const override
        {
            QVector<HxGroupTransfer::Group> out;
            // Parents are listed before their children, so when all groups are transferred in this
            // order an ancestor is handled before the regions below it.
            walk(shape.getGeometryRegion(), [&](HxGeometryRegion* r) { out.append({HxGroupTransfer::Region, r->getName()}); });
            return out;
        }
        void transfer(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group) const override
        {
            // The group must name a region of the source, since the result is used without a test.
            // The facet list is taken over as it stands, which requires both meshes to number
            // their facets alike.
            const HxGeometryRegion* source = from.getGeometryRegion()->findRegion(group.name);
            regionFor(*source, to)->setRegionFacetIndices(source->getRegionFacetList());
        }
        void transferByProximity(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group,
                                 const HxProximityMap& map, QVector<char>& took) const override
        {
            const HxGeometryRegion* source = from.getGeometryRegion()->findRegion(group.name);
            HxGeometryRegion* target = regionFor(*source, to);
            // The target's present list goes in next to the source's, and the result replaces it.
            // For a region that regionFor has just made, the present list is that of a new region.
            target->setRegionFacetIndices(HxProximityMap::carry(source->getRegionFacetList(), from.getFacetMesh()->getNumFacets(),
                                                                target->getRegionFacetList(), map.facets, &took));
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const HxShape* shape = asShape(owner);
            walk(shape->getGeometryRegion(), [&](HxGeometryRegion* r) {
                out.append({nullptr, nullptr, QStringLiteral("region %1").arg(r->getLabel()), shape, 1, r->getRegionFacetList()});
            });
        }

    protected:
        // The target's region of that name, made (with its missing ancestors) where the source has it.
        static HxGeometryRegion* regionFor(const HxGeometryRegion& source, HxShape& to)
        {
            HxGeometryRegion* root = to.getGeometryRegion();
            // This lookup is also what ends the recursion below. A region found by name is used
            // where it is, even if the target has it under another parent.
            if (HxGeometryRegion* found = root ? root->findRegion(source.getName()) : nullptr)
                return found;
            auto* made = new HxGeometryRegion(source.getName());
            made->setLabel(source.getLabel());
            // Climbs the source tree until an ancestor exists in the target, then attaches the
            // missing ones on the way back. For root, arm, hand against a target that has the root
            // alone, hand asks for arm, arm asks for root and finds it, arm is added under root
            // and hand under arm.
            if (const HxGeometryRegion* parent = source.getGeometryRegionParent())
                regionFor(*parent, to)->addChildRegion(made);
            else if (root)
                root->addChildRegion(made); // the target's tree has another root: the region goes under it
            else
                to.setGeometryRegion(made);
            return made;
        }

        QVector<RegionState> read(const HxShape& s) const override
        {
            QVector<RegionState> out;
            // The root gets parent -1, and a shape without regions gives an empty list, which
            // write takes as the sign to remove the tree.
            flatten(s.getGeometryRegion(), -1, out);
            return out;
        }
        void write(HxShape& shape, const QVector<RegionState>& stored) const override
        {
            QVector<RegionState> live = read(shape);
            if (stored.isEmpty()) {
                shape.setGeometryRegion(nullptr);
                return;
            }
            // Compares names, labels and parents but not facets. The sizes are tested first
            // because std::equal with three iterators needs the second list to be at least as long
            // as the first.
            const bool sameShape = live.size() == stored.size()
                                   && std::equal(live.begin(), live.end(), stored.begin(), [](const RegionState& a, const RegionState& b) {
                                          return a.name == b.name && a.label == b.label && a.parent == b.parent;
                                      });
            if (sameShape) {
                // The same tree: its regions keep their identity, only facet lists change.
                int i = 0;
                // The counter can index the stored list because walk and flatten visit regions in
                // the same order and the sizes were found equal. Lists that have not changed are
                // not set again.
                walk(shape.getGeometryRegion(), [&](HxGeometryRegion* r) {
                    if (r->getRegionFacetList() != stored[i].facets)
                        r->setRegionFacetIndices(stored[i].facets);
                    ++i;
                });
                return;
            }
            QVector<HxGeometryRegion*> made;
            for (const RegionState& st : stored) {
                auto* region = new HxGeometryRegion(st.name);
                // Setting the label names the region after it; a name of its own comes after.
                region->setLabel(st.label);
                region->setName(st.name);
                region->setRegionFacetIndices(st.facets);
                // The parent has already been made, because it stands earlier in the list than its
                // children.
                if (st.parent >= 0)
                    made[st.parent]->addChildRegion(region);
                made << region;
            }
            // The first entry is the root, and the others hang below it. The list cannot be empty
            // here, as that case returned above.
            shape.setGeometryRegion(made.first());
        }
        void describe(const QVector<RegionState>& before, const QVector<RegionState>& after, const HxShape&,
                      HxUndoNames& names) const override
        {
            QStringList made;
            QStringList gone;
            for (const RegionState& a : after) {
                // Regions are matched by name but reported by label, the text the user is shown.
                if (std::none_of(before.begin(), before.end(), [&](const RegionState& b) { return b.name == a.name; }))
                    made << a.label;
            }
            for (const RegionState& b : before) {
                if (std::none_of(after.begin(), after.end(), [&](const RegionState& a) { return a.name == b.name; }))
                    gone << b.label;
            }
            // One new name and one missing name in trees of equal size are read as a rename:
            // {root, arm} becoming {root, forearm} gives a single entry, not a removal and a
            // creation. The return leaves out the membership texts below.
            if (made.size() == 1 && gone.size() == 1 && before.size() == after.size()) {
                names.add(0, hxUndoTr("Rename region %1 to %2").arg(gone.first(), made.first()));
                return;
            }
            for (const QString& label : made)
                names.add(0, hxUndoTr("Create region %1").arg(label));
            for (const QString& label : gone)
                names.add(0, hxUndoTr("Remove region %1").arg(label));
            // Membership: the region that gained facets is the one they were assigned to.
            for (const RegionState& a : after) {
                for (const RegionState& b : before) {
                    if (b.name != a.name || b.facets == a.facets)
                        continue;
                    // The first number is the count of facets gained: going from {1, 2} to {1, 2,
                    // 5, 6} reports 2 facets assigned. A region that merely lost facets gets no
                    // text, since the region that received them is the one to name.
                    const QPair<int, int> d = hxListDifference(b.facets, a.facets);
                    if (d.first > 0 && !made.contains(a.label))
                        names.add(2, hxUndoTr("Assign %1 to region %2").arg(hxUndoCount(d.first, "facet", "facets"), a.label));
                }
            }
        }
        qint64 bytesOf(const QVector<RegionState>& v) const override
        {
            // Counts the facet indices and leaves out names and labels. The multiplication is done
            // in 64 bits; with a 4-byte int, 1000 facets count as 4000 bytes.
            qint64 n = 0;
            for (const RegionState& r : v)
                n += r.facets.size() * qint64(sizeof(int));
            return n;
        }
    };

    // Unlike GroupRef, this holds the members too, so changing what a set contains counts as a
    // change of the record. The group itself is kept and written back to, not made anew, so it
    // must not be null.
    struct SetState
    {
        HxSelectionGroupPtr group;
        QString name;
        QVector<int> members;
        bool operator==(const SetState& o) const { return group == o.group && name == o.name && members == o.members; }
    };
    using Sets = std::array<QVector<SetState>, 3>;

    // Selection sets of facets, edges and vertices.
    class SelectionSets : public HxWholeKind<HxFacetShape, Sets>
    {
    public:
        const char* key() const override { return "selectionSets"; }
        int effects() const override { return GroupEffect; }

        void remap(QObject* owner, const HxFacetShape& shape, const HxIndexChangeSet& changes, const HxFacetMesh&) const override
        {
            if (owner != &shape)
                return;
            for (int kind = 0; kind < 3; ++kind) {
                // Facets, edges and vertices are renumbered independently; a kind without a change
                // map keeps its indices.
                if (const HxIndexChangeMap* map = changes.getChangeMap(typeOf(kind))) {
                    for (const HxSelectionGroupPtr& set : shape.getSelectionGroups(HxFacetShape::SelectionKind(kind)))
                        set->setIndices(map->remapList(set->getIndices()));
                }
            }
        }
        void mergeRecords(HxMergeLayout& layout) const override
        {
            static const char* const what[3] = {"facet selection set", "edge selection set", "vertex selection set"};
            HxFacetShape& shape = *layout.shape;
            for (const HxMergeLayout::Follower& f : layout.followers) {
                for (int kind = 0; kind < 3; ++kind) {
                    const auto k = HxFacetShape::SelectionKind(kind);
                    for (const HxSelectionGroupPtr& group : f.shape->getSelectionGroups(k)) {
                        // The name has to be unique within its own kind only, so a facet set and
                        // an edge set may share one. Sets added for earlier followers are included
                        // in the test.
                        const QString given = layout.uniqueName(
                            group->getName(), [&](const QString& n) { return shape.findSelectionGroup(k, n) != nullptr; },
                            what[kind], f);
                        // The group is created under the new name, and its indices are moved by
                        // the offset for its own kind of element, as the merged mesh has separate
                        // offsets for facets, edges and vertices.
                        shape.findSelectionGroup(k, given, true)->setIndices(HxMergeLayout::shifted(group->getIndices(), f.offsets[typeOf(kind)]));
                    }
                }
            }
        }

        QVector<HxGroupTransfer::Kind> transferKinds() const override
        {
            return {HxGroupTransfer::FacetSet, HxGroupTransfer::EdgeSet, HxGroupTransfer::VertexSet};
        }
        QVector<HxGroupTransfer::Group> transferGroups(const HxFacetShape& shape) const override
        {
            QVector<HxGroupTransfer::Group> out;
            for (int kind = 0; kind < 3; ++kind) {
                for (const QString& name : shape.getSelectionGroupNames(HxFacetShape::SelectionKind(kind)))
                    out.append({HxGroupTransfer::Kind(HxGroupTransfer::FacetSet + kind), name});
            }
            return out;
        }
        void transfer(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group) const override
        {
            const auto k = HxFacetShape::SelectionKind(group.kind - HxGroupTransfer::FacetSet);
            // Indices are copied unchanged, so the elements of both meshes must be numbered alike.
            // If the source has no set of this name, the target is not touched and no empty set is
            // made.
            for (const HxSelectionGroupPtr& set : from.getSelectionGroups(k)) {
                if (set->getName() == group.name)
                    to.findSelectionGroup(k, group.name, true)->setIndices(set->getIndices());
            }
        }
        void transferByProximity(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group,
                                 const HxProximityMap& map, QVector<char>& took) const override
        {
            const auto k = HxFacetShape::SelectionKind(group.kind - HxGroupTransfer::FacetSet);
            const HxFacetMesh& source = *from.getFacetMesh();
            // The map and the element count must be of the same kind as the set, because its
            // indices refer to facets, edges or vertices accordingly.
            const QVector<int>& byElement = k == HxFacetShape::FacetSelection ? map.facets
                                            : k == HxFacetShape::EdgeSelection ? map.edges
                                                                                : map.vertices;
            const int sourceCount = k == HxFacetShape::FacetSelection ? source.getNumFacets()
                                    : k == HxFacetShape::EdgeSelection ? source.getNumEdges()
                                                                        : source.getNumVertices();
            for (const HxSelectionGroupPtr& set : from.getSelectionGroups(k)) {
                if (set->getName() != group.name)
                    continue;
                HxSelectionGroup* target = to.findSelectionGroup(k, group.name, true);
                target->setIndices(HxProximityMap::carry(set->getIndices(), sourceCount, target->getIndices(), byElement, &took));
            }
        }

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            static const char* const what[3] = {"facet", "edge", "vertex"};
            const auto* shape = qobject_cast<const HxFacetShape*>(owner);
            for (int kind = 0; kind < 3; ++kind) {
                for (const HxSelectionGroupPtr& set : shape->getSelectionGroups(HxFacetShape::SelectionKind(kind))) {
                    out.append({nullptr, nullptr, QStringLiteral("%1 selection set %2").arg(QLatin1String(what[kind]), set->getName()),
                                shape, typeOf(kind), set->getIndices()});
                }
            }
        }

    protected:
        // Selection kinds (facets, edges, vertices) to map types.
        static int typeOf(int kind) { return kind == 0 ? 1 : kind == 1 ? 2 : 0; }

        Sets read(const HxFacetShape& s) const override
        {
            Sets out;
            for (int k = 0; k < 3; ++k) {
                for (const HxSelectionGroupPtr& set : s.m_selectionGroups[k])
                    out[size_t(k)].append({set, set->getName(), set->getIndices()});
            }
            return out;
        }
        void write(HxFacetShape& shape, const Sets& value) const override
        {
            for (int k = 0; k < 3; ++k) {
                HxSelectionGroupList next;
                QList<QObject*> members;
                for (const SetState& st : value[size_t(k)]) {
                    // The name and members go back into the same group object, so whoever holds
                    // that group sees the restored state.
                    st.group->setName(st.name);
                    if (st.group->getIndices() != st.members)
                        st.group->setIndices(st.members);
                    next.append(st.group);
                    members << st.group.get();
                }
                shape.m_selectionGroups[k] = next;
                // The list and its name index are replaced together, from the same sequence. A set
                // that is not in the stored value simply drops out of both.
                rebuildNames(shape.m_selectionGroupNames[k], members);
            }
        }
        void describe(const Sets& before, const Sets& after, const HxFacetShape&, HxUndoNames& names) const override
        {
            static const char* const kinds[3] = {"facet selection set", "edge selection set", "vertex selection set"};
            static const char* const ones[3] = {"facet", "edge", "vertex"};
            static const char* const manies[3] = {"facets", "edges", "vertices"};
            for (size_t k = 0; k < 3; ++k) {
                hxDescribeList(
                    before[k], after[k], [](const SetState& s) { return s.group.get(); },
                    [](const SetState& s) { return s.name; }, kinds[k], names);
                for (const SetState& a : after[k]) {
                    for (const SetState& b : before[k]) {
                        // Sets are paired by group object, so a set that was renamed and changed
                        // in one step still has its membership change reported, under the new
                        // name.
                        if (b.group == a.group && b.members != a.members)
                            hxDescribeMembership(hxUndoTr(kinds[k]), a.name, b.members, a.members, ones[k], manies[k], names);
                    }
                }
            }
        }
        qint64 bytesOf(const Sets& v) const override
        {
            // Adds up the member indices of all three kinds; the names are not counted.
            qint64 n = 0;
            for (const auto& sets : v) {
                for (const SetState& s : sets)
                    n += s.members.size() * qint64(sizeof(int));
            }
            return n;
        }
    };
};

QVector<const HxShapeDataKind*> HxShape::dataKinds()
{
    // Function-local statics are constructed on the first call and last until the program ends, so
    // the returned pointers stay valid and must not be deleted by the caller.
    static const HxShapeRecords::SurfaceKind surfaces;
    static const HxShapeRecords::MaterialTypes types;
    static const HxShapeRecords::MaterialSelectionSets sets;
    static const HxShapeRecords::SimulationSettings providers;
    static const HxShapeRecords::Regions regions;
    return {&surfaces, &types, &sets, &providers, &regions};
}

QVector<const HxShapeDataKind*> HxFacetShape::dataKinds()
{
    static const HxShapeRecords::SelectionSets sets;
    // Lists the kind added for facet shapes and does not repeat those from HxShape::dataKinds, so
    // a caller that needs them all has to combine both lists.
    return {&sets};
}
