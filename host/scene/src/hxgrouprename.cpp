/*
 * Renames one group of a shape and carries the new name to whatever is keyed by the old one. The
 * functions share a pattern: look up the old name, refuse with an empty string if it is missing or
 * the new name is taken, and only then change anything. Renaming a group to its present name is
 * therefore refused as well.
 */
#include <hx/hxgrouprename.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

QString hxRenameFaceGroup(HxShape* shape, HxFacetMesh* mesh, const QString& old, const QString& name)
{
    HxSelectionGroup* group = mesh->findFaceGroup(old);
    if (mesh->findFaceGroup(name) || !group)
        return QString();
    mesh->beginEdit(true);
    group->setName(name);
    mesh->finishEdit();
    mesh->emitChanged();
    HxNode* node = nullptr;
    // Climbs the element parents to the nearest node, whose selection map pairs face group names
    // with other nodes.
    for (HxElement* e = shape->getElementParent(); e && !node; e = e->getElementParent())
        node = qobject_cast<HxNode*>(e);
    HxSelectionMap* map = node ? node->getSelectionMap() : nullptr;
    const int pair = map ? map->findPair(old) : -1;
    if (pair >= 0) {
        // The paired node is read before removePair, as the index no longer stands for this pair
        // afterwards.
        HxNode* paired = map->getPairNode(pair);
        map->removePair(pair);
        if (paired)
            map->addPair(group->objectName(), paired, true);
    }
    return name;
}

// A surface is a material and a facet group at the same index, so both must exist before either is
// renamed. Selection sets, material types and simulation settings look the surface up by name and
// are moved along.
QString hxRenameSurface(HxShape* shape, HxFacetMesh* mesh, const QString& old, const QString& name)
{
    const int materialIndex = shape->findMaterialIndex(old);
    if (shape->findMaterial(name) || materialIndex < 0)
        return QString();
    HxMaterial* material = shape->getMaterial(materialIndex);
    HxSelectionGroup* group = mesh->getMaterialGroup(materialIndex);
    if (!material || !group)
        return QString();
    shape->emitMaterialListChanged();
    material->setName(name);
    material->setLabel(name);
    if (HxMaterialSelectionSets* sets = shape->getMaterialSelectionSets(false))
        sets->updateMaterialNames(old, name, true);
    shape->updateMaterialTypesToNewName(old, name);
    // The provider is stored under the surface name, so it is taken out and put back under the new
    // one. For "Skin" its own name becomes "HX__SPS_Skin".
    if (HxSimulationSettingsProvider* provider = shape->removeSimulationSettingsProvider(old)) {
        provider->setName(QStringLiteral("HX__SPS_") + name);
        shape->insertSimulationSettingsProvider(name, provider, nullptr);
    }
    group->setName(name);
    mesh->emitChanged();
    return name;
}

QString hxRenameRegion(HxShape* shape, const QString& old, const QString& name)
{
    HxGeometryRegion* root = shape->getGeometryRegion();
    HxGeometryRegion* region = root ? root->findRegion(old) : nullptr;
    if (!root || root->findRegion(name) || !region)
        return QString();
    // Setting the label is enough: the region's labelChanged handler copies it to the name and
    // voids the lookup tables.
    region->setLabel(name);
    return region->getName();
}

QString hxRenameSelectionSet(HxFacetShape* shape, int type, const QString& old, const QString& name)
{
    // The range is checked on the plain int, before the cast turns it into a SelectionKind.
    if (!shape || type < HxFacetShape::FacetSelection || type > HxFacetShape::VertexSelection)
        return QString();
    const auto kind = HxFacetShape::SelectionKind(type);
    HxSelectionGroup* group = shape->findSelectionGroup(kind, old);
    if (!group || shape->findSelectionGroup(kind, name))
        return QString();
    group->setName(name);
    return group->getName();
}

QString hxRenameRigidityGroup(HxShape* shape, const QString& old, const QString& name)
{
    HxRigidityGroup* group = shape->findRigidityGroup(old);
    if (shape->findRigidityGroup(name) || !group)
        return QString();
    group->setName(name);
    return name;
}
