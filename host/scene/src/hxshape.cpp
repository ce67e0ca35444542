/*
 * Keeps a shape's materials, regions, rigidity groups, simulation settings and selection groups.
 * Materials match the mesh's material groups by index, so creating or removing one goes through
 * hooks that the facet shape overrides to change its mesh in step. Materials, rigidity groups and
 * selection groups each have a parallel name list, which must see the same appends and removals at
 * the same positions. The leaf regions and the facet map are a cache, checked and, if stale,
 * rebuilt whenever they are read.
 */
#include <hx/hxshape.h>

#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>

HxMaterial::HxMaterial(const QString& name, QObject* parent) : HxElement(name, parent)
{
    setLabel(name);
}

HxMaterial::~HxMaterial() = default;

void HxMaterialSelectionSets::setSet(const QString& name, const QStringList& materials)
{
    m_sets.insert(name, materials);
}

void HxMaterialSelectionSets::updateMaterialNames(const QString& oldName, const QString& newName, bool all)
{
    for (auto it = m_sets.begin(); it != m_sets.end(); ++it) {
        if (!it.value().contains(oldName))
            continue;
        for (QString& m : it.value()) {
            if (m == oldName)
                m = newName;
        }
        // Without all, the renaming ends with the first set that contained the old name, though
        // every occurrence in that set is changed.
        if (!all)
            return;
    }
}

HxSimulationSettingsProvider::HxSimulationSettingsProvider(const QString& name, QObject* parent) : HxBase(name, parent) {}
HxSimulationSettingsProvider::~HxSimulationSettingsProvider() = default;

HxShape::HxShape(const QString& name, QObject* parent) : HxElement(name, parent) {}

HxShape::~HxShape()
{
    // The groups are also children of this object. Deleting them here takes them off its child
    // list, so the base destructor does not delete them again.
    qDeleteAll(m_rigidityGroups);
}

HxShape* HxShape::getCurrentShapeForNode(const HxNode* node)
{
    const HxObject* object = node ? node->getObject() : nullptr;
    return object ? object->getCurrentShape() : nullptr;
}

HxMaterial* HxShape::findMaterial(const QString& name) const
{
    // An unknown name gives index -1, for which value() returns null.
    return m_materials.value(findMaterialIndex(name));
}

int HxShape::findMaterialIndex(const QString& name) const
{
    return m_materialNames.indexOf(name);
}

QStringList HxShape::getMaterialNames() const
{
    QStringList names;
    for (const HxMaterial* m : m_materials)
        names << m->getName();
    return names;
}

// Returns 0 on success and 1 for an empty name or one already in use.
int HxShape::createMaterial(const QString& name)
{
    if (name.isEmpty() || findMaterialIndex(name) >= 0)
        return 1;
    m_materials.append(new HxMaterial(name, this));
    m_materialNames.append(m_materials.last());
    // Called last, because the facet shape's hook compares the material count, the new one
    // included, with the mesh's groups.
    materialCreated(name);
    return 0;
}

int HxShape::removeMaterial(const QString& name, const QString& replacement)
{
    const int index = findMaterialIndex(name);
    if (index < 0 || m_materials.size() < 2)
        return 1;
    // Without a replacement, material 0 hands over to material 1 and any other to material 0. The
    // size check above ensures that this second material exists.
    const int target = replacement.isEmpty() ? (index == 0 ? 1 : 0) : findMaterialIndex(replacement);
    if (target < 0 || target == index)
        return 1;
    // Both indices are in the numbering before the removal, so the hook must run first. A nonzero
    // result stops the removal with nothing changed.
    if (materialRemoving(index, target) != 0)
        return 1;
    // The name list points at the materials, so the entry goes before the material it refers to is
    // deleted.
    m_materialNames.removeAt(index);
    delete m_materials.takeAt(index);
    return 0;
}

HxMaterialSelectionSets* HxShape::getMaterialSelectionSets(bool create)
{
    if (!m_materialSets && create)
        m_materialSets = std::make_unique<HxMaterialSelectionSets>();
    return m_materialSets.get();
}

void HxShape::setMaterialType(const QString& material, const QString& type)
{
    m_materialTypes.insert(material, type);
}

void HxShape::updateMaterialTypesToNewName(const QString& oldName, const QString& newName)
{
    // A type already stored under the new name is overwritten.
    if (m_materialTypes.contains(oldName))
        m_materialTypes.insert(newName, m_materialTypes.take(oldName));
}

HxSimulationSettingsProvider* HxShape::findSimulationSettingsProvider(const QString& name) const
{
    for (const auto& p : m_providers) {
        if (p.first == name)
            return p.second;
    }
    return nullptr;
}

// The provider is handed to the caller, who must delete it or give it a new parent.
HxSimulationSettingsProvider* HxShape::removeSimulationSettingsProvider(const QString& name)
{
    for (int i = 0; i < m_providers.size(); ++i) {
        if (m_providers[i].first == name) {
            HxSimulationSettingsProvider* provider = m_providers.takeAt(i).second;
            provider->setParent(nullptr);
            return provider;
        }
    }
    return nullptr;
}

void HxShape::insertSimulationSettingsProvider(const QString& name, HxSimulationSettingsProvider* provider,
                                               HxSimulationSettingsProvider* before)
{
    if (!provider)
        return;
    delete removeSimulationSettingsProvider(name);
    provider->setParent(this);
    // The position is sought after the old entry has gone, so it suits the shortened list.
    // Replacing b before c in a, b, c leaves a, c, finds c at 1 and gives a, b, c again. A null or
    // unknown before appends.
    int at = m_providers.size();
    for (int i = 0; i < m_providers.size(); ++i) {
        if (before && m_providers[i].second == before)
            at = i;
    }
    m_providers.insert(at, {name, provider});
}

QStringList HxShape::getSimulationSettingsProviderNames() const
{
    QStringList names;
    for (const auto& p : m_providers)
        names << p.first;
    return names;
}

void HxShape::materialCreated(const QString&) {}

int HxShape::materialRemoving(int, int)
{
    return 0;
}

void HxShape::setGeometryRegion(HxGeometryRegion* root)
{
    if (root == m_rootRegion.get())
        return;
    // The shape takes over root, so its former parent region must let go of it first.
    if (root && root->getGeometryRegionParent())
        root->getGeometryRegionParent()->removeChildRegion(root);
    m_rootRegion.reset(root);
    // The value -2 equals neither a facet count nor the -1 that stands for no facet mesh, so the
    // next read has to rebuild.
    m_leavesFacetCount = -2; // a new tree may sit where the old one was
}

int HxShape::getNumLeafRegions() const
{
    updateLeafRegions();
    return m_leaves.size();
}

HxGeometryRegion* HxShape::getLeafRegion(int i) const
{
    updateLeafRegions();
    return m_leaves.value(i);
}

// Null without a region tree or a facet mesh. The pointer goes stale at the next rebuild, so fetch
// it anew after changing regions or mesh.
const quint8* HxShape::getFacetToLeafMap() const
{
    updateLeafRegions();
    return m_rootRegion && m_leavesFacetCount >= 0 ? m_facetToLeaf.constData() : nullptr;
}

// The depth-first order found here fixes the leaf numbers used by getLeafRegion() and the facet
// map.
static void collectLeaves(HxGeometryRegion* region, QList<HxGeometryRegion*>& leaves)
{
    if (region->isLeaf())
        leaves.append(region);
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        collectLeaves(it.next(), leaves);
}

void HxShape::updateLeafRegions() const
{
    const auto* mesh = qobject_cast<const HxFacetMesh*>(getGeometry());
    const int facets = mesh ? mesh->getNumFacets() : -1;
    const HxGeometryRegion* root = m_rootRegion.get();
    const quint64 revision = root ? root->getTreeRevision() : 0;
    if (root == m_leavesRoot && revision == m_leavesRevision && facets == m_leavesFacetCount)
        return;
    m_leavesRoot = root;
    m_leavesRevision = revision;
    m_leavesFacetCount = facets;
    m_leaves.clear();
    m_facetToLeaf.clear();
    if (!root)
        return;
    collectLeaves(m_rootRegion.get(), m_leaves);
    if (facets < 0)
        return;
    // Facets that no leaf claims keep this marker.
    m_facetToLeaf.fill(c_noLeafRegion, facets);
    // A leaf number has to fit in a byte and differ from the marker. Leaves from c_noLeafRegion on
    // stay in the list but do not appear in the map. A facet listed by two mapped leaves ends up
    // with the later one.
    for (int i = 0; i < std::min<int>(m_leaves.size(), c_noLeafRegion); ++i) {
        for (int f : m_leaves[i]->getRegionFacetList()) {
            // A region may list facets that the present mesh does not have; writing those would
            // run outside the map.
            if (f >= 0 && f < facets)
                m_facetToLeaf[f] = quint8(i);
        }
    }
}

QListIterator<HxRigidityGroup*> HxShape::rigidityGroupIterator() const
{
    return QListIterator<HxRigidityGroup*>(m_rigidityGroups);
}

HxRigidityGroup* HxShape::findRigidityGroup(const QString& name) const
{
    return m_rigidityGroups.value(m_rigidityGroupNames.indexOf(name));
}

// On true the shape owns the group; on false the caller keeps it.
bool HxShape::addRigidityGroup(HxRigidityGroup* group)
{
    // A group already in the list is found by its own name, so the name check covers it.
    if (!group || findRigidityGroup(group->getName()))
        return false;
    group->setParent(this);
    m_rigidityGroups.append(group);
    m_rigidityGroupNames.append(group);
    return true;
}

// On true the group has been deleted, so the pointer passed in is dead.
bool HxShape::removeRigidityGroup(HxRigidityGroup* group)
{
    const int index = group ? m_rigidityGroups.indexOf(group) : -1;
    if (index < 0)
        return false;
    m_rigidityGroupNames.removeAt(index);
    m_rigidityGroups.removeAt(index);
    delete group;
    return true;
}

HxFacetShape::HxFacetShape(const QString& name, HxFacetMesh* mesh, QObject* parent) : HxShape(name, parent)
{
    setFacetMesh(mesh);
}

HxFacetShape::~HxFacetShape() = default;

void HxFacetShape::setFacetMesh(HxFacetMesh* mesh)
{
    if (mesh == m_mesh.get())
        return;
    m_mesh = HxSharedPtr<HxFacetMesh>(mesh);
    // Only missing materials are added: a shape with 2 materials given a mesh of 5 groups takes
    // names from groups 2, 3 and 4. The mesh is already in place, so the creation hook finds
    // groups enough and adds none.
    if (mesh) {
        // Surfaces follow the mesh's material groups by index; the mesh names them.
        for (int i = getNumMaterials(); i < mesh->getNumMaterialGroups(); ++i)
            HxShape::createMaterial(mesh->getMaterialGroup(i)->getName());
    }
    emit geometryChanged();
}

void HxFacetShape::materialCreated(const QString& name)
{
    // During setFacetMesh() the group already exists and nothing happens. When a fourth material
    // joins a mesh of 3 groups, 3 < 4 and the matching group is made.
    if (m_mesh && m_mesh->getNumMaterialGroups() < getNumMaterials())
        m_mesh->createMaterialGroup(name);
}

int HxFacetShape::materialRemoving(int index, int replacement)
{
    // A material without a mesh group has no facets to hand over, so its removal may go ahead.
    if (!m_mesh || index >= m_mesh->getNumMaterialGroups())
        return 0;
    return m_mesh->removeMaterialGroup(index, replacement);
}

// Each kind has its own list, so a facet group and an edge group may share a name. Even with
// create set, an empty name makes no group.
HxSelectionGroup* HxFacetShape::findSelectionGroup(SelectionKind kind, const QString& name, bool create)
{
    HxSelectionGroupList& groups = m_selectionGroups[kind];
    if (HxSelectionGroup* found = groups.value(m_selectionGroupNames[kind].indexOf(name)).get())
        return found;
    if (!create || name.isEmpty())
        return nullptr;
    groups.append(HxSelectionGroupPtr(new HxSelectionGroup(name)));
    m_selectionGroupNames[kind].append(groups.last().get());
    return groups.last().get();
}

bool HxFacetShape::removeSelectionGroup(SelectionKind kind, const QString& name)
{
    const int index = m_selectionGroupNames[kind].indexOf(name);
    if (index < 0)
        return false;
    m_selectionGroupNames[kind].removeAt(index);
    m_selectionGroups[kind].removeAt(index);
    return true;
}

QStringList HxFacetShape::getSelectionGroupNames(SelectionKind kind) const
{
    QStringList names;
    for (const HxSelectionGroupPtr& g : m_selectionGroups[kind])
        names << g->getName();
    return names;
}

HxSelectionGroup* HxFacetShape::findFacetSelectionGroup(const QString& name, bool create)
{
    return findSelectionGroup(FacetSelection, name, create);
}

HxSelectionGroup* HxFacetShape::findEdgeSelectionGroup(const QString& name, bool create)
{
    return findSelectionGroup(EdgeSelection, name, create);
}

HxSelectionGroup* HxFacetShape::findVertexSelectionGroup(const QString& name, bool create)
{
    return findSelectionGroup(VertexSelection, name, create);
}

bool HxFacetShape::removeFacetSelectionGroup(const QString& name)
{
    return removeSelectionGroup(FacetSelection, name);
}

bool HxFacetShape::removeEdgeSelectionGroup(const QString& name)
{
    return removeSelectionGroup(EdgeSelection, name);
}

bool HxFacetShape::removeVertexSelectionGroup(const QString& name)
{
    return removeSelectionGroup(VertexSelection, name);
}
