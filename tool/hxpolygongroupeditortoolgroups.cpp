// The tool's operations that create, fill, empty and remove groups on the
// current shape. None reports an error: what it needs missing, it stops.
#include "tool/hxpolygongroupeditortool.h"
#include "tool/hxpolygongroupeditortool_p.h"

#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <algorithm>
#include <numeric>

namespace {

// Facets with the selected bit set and the hidden bit clear; `marks`, when
// given, gets one byte per facet, 1 for those.
QSet<int> selectedVisibleFacets(const HxFacetMesh* mesh, QByteArray* marks = nullptr)
{
    const int n = mesh->getNumFacets();
    QSet<int> facets;
    facets.reserve(n);
    if (marks)
        marks->fill(0, n);
    for (int i = 0; i < n; ++i) {
        if (mesh->hasElementFlag(HxFacetMesh::FacetElements, i, HxFacetMesh::c_facetSelected, true)) {
            facets.insert(i);
            if (marks)
                (*marks)[i] = 1;
        }
    }
    return facets;
}

// The order is whatever the hash gives, so callers get a list without duplicates but not a sorted
// one.
QVector<int> toVector(const QSet<int>& set)
{
    return QVector<int>(set.begin(), set.end());
}

// Selected vertices as bits; returns how many.
int selectedVertices(const HxFacetMesh* mesh, QBitArray& bits)
{
    const int n = mesh->getNumVertices();
    const quint8* flags = mesh->getVertexFlagsPtr();
    bits = QBitArray(n);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (flags[i] & HxVertexMesh::c_vertexSelected) {
            bits.setBit(i);
            ++count;
        }
    }
    return count;
}

// How one kind of selection set reads the mesh.
struct SelectionSetKind
{
    int count;
    const quint8* flags;
    quint8 selectedMask;
    // Members with one of these bits stay when the selection is removed.
    quint8 keptMask;
};

// The same number serves as a mesh element kind here and as a SelectionKind in the callers, so
// both enumerations must agree. For anything but facets the kept mask is 0 and holds no member
// back.
SelectionSetKind selectionSetKind(const HxFacetMesh* mesh, int kind)
{
    // A hidden member cannot be seen, so it is never removed unseen.
    return {mesh->getNumElements(kind), mesh->getElementFlagsPtr(kind), HxFacetMesh::selectedBit(kind),
            kind == HxFacetMesh::FacetElements ? HxFacetMesh::c_facetHidden : quint8(0)};
}

} // namespace

// Null when there is no shape or its geometry is not a facet mesh. A result thus also proves that
// getCurrentShape is not null, and several callers use the shape on the strength of that test
// alone. They wrap the pointer in an HxSharedPtr so that the mesh stays referenced while they edit
// it.
HxFacetMesh* HxPolygonGroupEditorTool::geometryMesh() const
{
    const HxShape* shape = getCurrentShape();
    return shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
}

// Used when the members of a group change. The cached element bits hold membership, so they are
// declared stale before listeners hear of the change. Operations that create or remove whole
// groups emit currentShapeChanged instead.
void HxPolygonGroupEditorTool::finishMembershipChange()
{
    invalidateHighlight();
    emit groupingChanged();
}

// Face groups

void HxPolygonGroupEditorTool::createFaceGroup(QString name)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    if (!mesh)
        return;
    mesh->createFaceGroup(name);
    emit currentShapeChanged(getCurrentShape());
}

void HxPolygonGroupEditorTool::addSelectedFacetsToFaceGroup(QString name)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    // Highlight flags are kept per face group, and each facet's group index is read at every
    // redraw, so changed membership leaves them valid.
    if (mesh && mesh->addSelectedFacetsToGroup(name))
        emit groupingChanged();
}

void HxPolygonGroupEditorTool::removeFaceGroups(QStringList names)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    if (!mesh)
        return;
    HxNode* node = getCurrentNode();
    // The selection map is taken from the figure: a skeleton is its own figure and a bone leads to
    // its skeleton. For another node there is no map, and just the groups are removed.
    HxNode* figure = qobject_cast<HxSkeleton*>(node) ? node
                     : qobject_cast<HxBone*>(node)   ? node->getSkeleton()
                                                     : nullptr;
    HxSelectionMap* map = figure ? figure->getSelectionMap() : nullptr;
    for (const QString& name : qAsConst(names)) {
        // The pair goes only after the mesh has answered 0 for the group; with another answer it
        // stays.
        if (mesh->removeFaceGroup(name, QString()) != 0 || !map)
            continue;
        const int pair = map->findPair(name);
        if (pair >= 0)
            map->removePair(pair);
    }
    emit currentShapeChanged(getCurrentShape());
}

// Surfaces

void HxPolygonGroupEditorTool::createMaterialGroup(QString name)
{
    HxShape* shape = getCurrentShape();
    if (!shape)
        return;
    // The script runs only if createMaterial answered 0 and the new material can be found; it gets
    // the material's element ID as its single argument. The signal below goes out whatever the
    // result.
    if (shape->createMaterial(name) == 0) {
        HxMaterial* material = shape->findMaterial(name);
        if (material && getCurrentNode()) {
            const QVariantList args{QVariant::fromValue<qulonglong>(material->getElementID())};
            HxScene::executeNodePostCreateScript(getCurrentNode(), QLatin1String(HxGeometryEditor::c_postCreateScriptKey), args);
        }
    }
    emit currentShapeChanged(shape);
}

void HxPolygonGroupEditorTool::addSelectedFacetsToMaterialGroup(QString name)
{
    HxShape* shape = getCurrentShape();
    if (!shape)
        return;
    const int index = shape->findMaterialIndex(name);
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    if (index < 0 || !mesh)
        return;
    mesh->addSelectedFacetsToMaterialGroup(index);
    emit groupingChanged();
}

void HxPolygonGroupEditorTool::removeMaterialGroups(QStringList names)
{
    HxShape* shape = getCurrentShape();
    if (!shape)
        return;
    for (const QString& name : qAsConst(names))
        shape->removeMaterial(name, QString());
    emit currentShapeChanged(getCurrentShape());
}

// Regions

void HxPolygonGroupEditorTool::createRegion(QString name)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    if (!mesh)
        return;
    HxShape* shape = getCurrentShape();
    HxGeometryRegion* root = shape->getGeometryRegion();
    // A region needs a root to hang under. A new root takes the constant as both name and label
    // and starts with the whole mesh, so with 4 facets its list is 0, 1, 2, 3. Facets leave it
    // when addSelectedFacetsToRegion moves them.
    if (!root) {
        const QString actor = QLatin1String(HxGeometryEditor::c_rootRegionName);
        root = new HxGeometryRegion(actor);
        root->setLabel(actor);
        shape->setGeometryRegion(root);
        const int n = mesh->getNumFacets();
        if (n > 0) {
            QVector<int> all(n);
            std::iota(all.begin(), all.end(), 0);
            root->setRegionFacetIndices(all);
        }
    }
    auto* region = new HxGeometryRegion(name);
    region->setLabel(name);
    root->addChildRegion(region);
    emit currentShapeChanged(shape);
}

// Moves the selected facets into the region with this label: they are first taken out of every
// region, the target included, then merged with what the target has left. With target 1, 2, 3 and
// selection 3, 7, the first step leaves 1, 2 and the second gives 1, 2, 3, 7 in no fixed order.
void HxPolygonGroupEditorTool::addSelectedFacetsToRegion(QString label)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    HxGeometryRegion* root = mesh ? getCurrentShape()->getGeometryRegion() : nullptr;
    HxGeometryRegion* target = root ? root->findRegionByLabel(label, true) : nullptr;
    if (!target)
        return;

    QByteArray marked;
    // The byte array serves the membership test in the walk, the set the merge at the end. With
    // nothing selected the tree stays untouched and no signal is sent.
    QSet<int> facets = selectedVisibleFacets(mesh.get(), &marked);
    if (facets.isEmpty())
        return;
    const int n = marked.size();
    auto isMarked = [&](int f) { return f >= 0 && f < n && marked[f]; };

    // A facet belongs to at most one region: take the moved ones out of every
    // region, root first, depth first in child order.
    QList<HxGeometryRegion*> pending{root};
    while (!pending.isEmpty()) {
        HxGeometryRegion* region = pending.takeFirst();
        int next = 0;
        for (auto it = region->geometryRegionChildItr(); it.hasNext();)
            pending.insert(next++, it.next());

        const QVector<int>& list = region->getRegionFacetList();
        if (std::none_of(list.begin(), list.end(), isMarked))
            continue;
        QVector<int> kept;
        kept.reserve(list.size());
        for (int f : list) {
            if (!isMarked(f))
                kept.append(f);
        }
        region->setRegionFacetIndices(kept);
    }

    for (int f : target->getRegionFacetList())
        facets.insert(f);
    target->setRegionFacetIndices(toVector(facets));
    finishMembershipChange();
}

// Removes the named regions but keeps what they held: child regions move up to the parent, and
// facets go to the root's list, which is collected in a copy and written back once. The root
// itself goes only if it was named and has no children left after the loop, so its place among the
// labels does not matter.
void HxPolygonGroupEditorTool::removeRegions(QStringList labels)
{
    HxShape* shape = getCurrentShape();
    HxGeometryRegion* root = shape ? shape->getGeometryRegion() : nullptr;
    if (!root)
        return;
    QVector<int> rootFacets = root->getRegionFacetList();
    bool rootNamed = false;
    bool rootFacetsChanged = false;

    for (const QString& label : qAsConst(labels)) {
        HxGeometryRegion* region = root->findRegionByLabel(label, true);
        if (!region)
            continue;
        if (region == root) {
            rootNamed = true;
            continue;
        }
        HxGeometryRegion* parent = region->getGeometryRegionParent();
        if (!parent)
            continue;
        // Counting down keeps the indices still to come valid even when a move takes the child out
        // of this region's list. The children need their new parent before the region is deleted
        // below.
        for (int i = region->getNumChildRegions() - 1; i >= 0; --i)
            parent->addChildRegion(region->getChildRegion(i));
        parent->removeChildRegion(region);
        if (region->getNumRegionFacetIndices() > 0) {
            rootFacets += region->getRegionFacetList();
            rootFacetsChanged = true;
        }
        // By now the parent has let go of the region and its facets are copied, so it is not used
        // again.
        delete region;
    }

    bool dropped = false;
    if (rootNamed && root->getNumChildRegions() == 0) {
        shape->setGeometryRegion(nullptr);
        dropped = true;
    }
    // Once dropped, the root is no longer the shape's region and must not be written to.
    if (rootFacetsChanged && !dropped)
        root->setRegionFacetIndices(rootFacets);
    emit currentShapeChanged(getCurrentShape());
}

// Rigidity groups

void HxPolygonGroupEditorTool::createRigidityGroup(QString name)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    if (!mesh)
        return;
    HxShape* shape = getCurrentShape();
    if (shape->findRigidityGroup(name))
        return;
    auto* group = new HxRigidityGroup(name);
    // A group the shape turns down still belongs to this method and is deleted; an accepted one is
    // left to the shape.
    if (!shape->addRigidityGroup(group))
        delete group;
    emit currentShapeChanged(shape);
}

// A rigidity group has a rigid and a reference list; asRigid picks the one that is read and
// written. The new content is the union of the stored and the selected facets, and the set keeps a
// facet found in both from being listed twice.
void HxPolygonGroupEditorTool::addSelectedFacetsToRigidityGroup(QString name, bool asRigid)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    HxShape* shape = getCurrentShape();
    HxRigidityGroup* group = mesh ? shape->findRigidityGroup(name) : nullptr;
    if (!group)
        return;
    QSet<int> facets = selectedVisibleFacets(mesh.get());
    if (facets.isEmpty())
        return;
    const QVector<int> stored = asRigid ? group->getRigidFacetIndexes(shape) : group->getReferenceFacetIndexes(shape);
    for (int f : stored)
        facets.insert(f);
    const QVector<int> result = toVector(facets);
    if (asRigid)
        group->setRigidFacetIndexes(shape, result.constData(), result.size());
    else
        group->setReferenceFacetIndexes(shape, result.constData(), result.size());
    finishMembershipChange();
}

// Selected facets that are not stored make no difference. If all stored ones are selected, an
// empty list is written back and the group itself remains.
void HxPolygonGroupEditorTool::removeSelectedFacetsFromRigidityGroup(QString name, bool asRigid)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    HxShape* shape = getCurrentShape();
    HxRigidityGroup* group = mesh ? shape->findRigidityGroup(name) : nullptr;
    if (!group)
        return;
    const QSet<int> facets = selectedVisibleFacets(mesh.get());
    if (facets.isEmpty())
        return;
    QSet<int> stored = asRigid ? group->getRigidFacetIndexesSet(shape) : group->getReferenceFacetIndexesSet(shape);
    stored.subtract(facets);
    const QVector<int> result = toVector(stored);
    if (asRigid)
        group->setRigidFacetIndexes(shape, result.constData(), result.size());
    else
        group->setReferenceFacetIndexes(shape, result.constData(), result.size());
    finishMembershipChange();
}

// Merges on one bit per vertex: stored 5, 2 and selected 2, 3 set bits 2, 3 and 5, which are
// written back as 2, 3, 5. Stored indices outside the mesh's vertex range are left out of the
// result.
void HxPolygonGroupEditorTool::addSelectedVerticesToRigidityGroup(QString name, bool asRigid)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    HxRigidityGroup* group = mesh ? getCurrentShape()->findRigidityGroup(name) : nullptr;
    if (!group)
        return;
    QBitArray bits;
    if (selectedVertices(mesh.get(), bits) == 0)
        return;
    const int n = bits.size();
    for (int v : asRigid ? group->getRigidVertexIndexes() : group->getReferenceVertexIndexes()) {
        if (v >= 0 && v < n)
            bits.setBit(v);
    }
    // Walking the bits gives an ascending list without duplicates.
    QVector<int> result;
    for (int v = 0; v < n; ++v) {
        if (bits.testBit(v))
            result.append(v);
    }
    if (asRigid)
        group->setRigidVertexIndexes(result);
    else
        group->setReferenceVertexIndexes(result);
    finishMembershipChange();
}

void HxPolygonGroupEditorTool::removeSelectedVerticesFromRigidityGroup(QString name, bool asRigid)
{
    HxSharedPtr<HxFacetMesh> mesh(geometryMesh());
    HxRigidityGroup* group = mesh ? getCurrentShape()->findRigidityGroup(name) : nullptr;
    if (!group)
        return;
    QBitArray bits;
    if (selectedVertices(mesh.get(), bits) == 0)
        return;
    const int n = bits.size();
    QVector<int> list = asRigid ? group->getRigidVertexIndexes() : group->getReferenceVertexIndexes();
    // Walking from the end keeps the positions still to be visited valid after removeAt. From 2,
    // 3, 5 with 3 selected, 2, 5 remain in their old order; indices outside the mesh go as well.
    for (int i = list.size() - 1; i >= 0; --i) {
        const int v = list[i];
        if (v < 0 || v >= n || bits.testBit(v))
            list.removeAt(i);
    }
    if (asRigid)
        group->setRigidVertexIndexes(list);
    else
        group->setReferenceVertexIndexes(list);
    finishMembershipChange();
}

void HxPolygonGroupEditorTool::removeRigidityGroups(QStringList names)
{
    HxShape* shape = getCurrentShape();
    if (!shape)
        return;
    for (const QString& name : qAsConst(names)) {
        if (HxRigidityGroup* group = shape->findRigidityGroup(name))
            shape->removeRigidityGroup(group);
    }
    emit currentShapeChanged(getCurrentShape());
}

// Selection sets

void HxPolygonGroupEditorTool::addSelectedToSelectionSet(int kind, const QString& name)
{
    auto* shape = qobject_cast<HxFacetShape*>(getCurrentShape());
    HxSharedPtr<HxFacetMesh> mesh(shape ? shape->getFacetMesh() : nullptr);
    // A null mesh also stands for a missing shape, so this test keeps the lookup from going
    // through a null pointer.
    HxSelectionGroupPtr set(mesh ? shape->findSelectionGroup(HxFacetShape::SelectionKind(kind), name) : nullptr);
    if (!set)
        return;
    const SelectionSetKind k = selectionSetKind(mesh.get(), kind);
    for (int i = 0; i < k.count; ++i) {
        if (k.flags[i] & k.selectedMask)
            set->addIndex(i);
    }
    finishMembershipChange();
}

// Rebuilds the set from a copy instead of taking members out singly. A member returns if it is not
// selected or carries a kept bit. For facets 1, 4, 9 with 4 and 9 selected and 9 hidden, 1 and 9
// come back; in an edge set, where the kept mask is 0, a selected 9 would go too.
void HxPolygonGroupEditorTool::removeSelectedFromSelectionSet(int kind, const QString& name)
{
    auto* shape = qobject_cast<HxFacetShape*>(getCurrentShape());
    HxSharedPtr<HxFacetMesh> mesh(shape ? shape->getFacetMesh() : nullptr);
    HxSelectionGroupPtr set(mesh ? shape->findSelectionGroup(HxFacetShape::SelectionKind(kind), name) : nullptr);
    if (!set)
        return;
    const SelectionSetKind k = selectionSetKind(mesh.get(), kind);
    const HxIndexList members(*set);
    set->clear();
    for (int i = 0; i < members.count(); ++i) {
        const int index = members.getIndicesPtr()[i];
        // An index outside the mesh has no flag byte to read, so such members are dropped from the
        // set along the way.
        if (index < 0 || index >= k.count)
            continue;
        const quint8 flags = k.flags[index];
        if (!(flags & k.selectedMask) || (flags & k.keptMask))
            set->addSortedIndex(index);
    }
    finishMembershipChange();
}

// Needs no mesh, since sets are removed from the shape by name. Listeners get one signal for the
// whole batch.
void HxPolygonGroupEditorTool::removeSelectionSets(int kind, const QStringList& names)
{
    auto* shape = qobject_cast<HxFacetShape*>(getCurrentShape());
    if (!shape)
        return;
    for (const QString& name : names)
        shape->removeSelectionGroup(HxFacetShape::SelectionKind(kind), name);
    emit currentShapeChanged(getCurrentShape());
}

// This and the per-kind methods that follow only fix the kind and leave the work to the three
// methods above.
void HxPolygonGroupEditorTool::addSelectedFacetsToFacetSelectionGroup(QString name)
{
    addSelectedToSelectionSet(HxFacetShape::FacetSelection, name);
}

void HxPolygonGroupEditorTool::addSelectedEdgesToEdgeSelectionGroup(QString name)
{
    addSelectedToSelectionSet(HxFacetShape::EdgeSelection, name);
}

void HxPolygonGroupEditorTool::addSelectedVerticesToVertexSelectionGroup(QString name)
{
    addSelectedToSelectionSet(HxFacetShape::VertexSelection, name);
}

void HxPolygonGroupEditorTool::removeSelectedFacetsFromFacetSelectionGroup(QString name)
{
    removeSelectedFromSelectionSet(HxFacetShape::FacetSelection, name);
}

void HxPolygonGroupEditorTool::removeSelectedEdgesFromEdgeSelectionGroup(QString name)
{
    removeSelectedFromSelectionSet(HxFacetShape::EdgeSelection, name);
}

void HxPolygonGroupEditorTool::removeSelectedVerticesFromVertexSelectionGroup(QString name)
{
    removeSelectedFromSelectionSet(HxFacetShape::VertexSelection, name);
}

void HxPolygonGroupEditorTool::removeFacetSelectionGroups(QStringList names)
{
    removeSelectionSets(HxFacetShape::FacetSelection, names);
}

void HxPolygonGroupEditorTool::removeEdgeSelectionGroups(QStringList names)
{
    removeSelectionSets(HxFacetShape::EdgeSelection, names);
}

void HxPolygonGroupEditorTool::removeVertexSelectionGroups(QStringList names)
{
    removeSelectionSets(HxFacetShape::VertexSelection, names);
}

// Node selection maps

void HxPolygonGroupEditorTool::addNodeSelectionMap(QString faceGroup, QString nodeName)
{
    HxNode* node = getCurrentNode();
    if (faceGroup.isEmpty() || nodeName.isEmpty() || faceGroup == QLatin1String("None") || !node)
        return;
    if (!getFaceGroupList().contains(faceGroup, Qt::CaseSensitive))
        return;
    HxNode* found = node->findNodeChild(nodeName, true);
    HxSelectionMap* map = node->getSelectionMap();
    if (!map)
        return;
    // An earlier pair for the group is removed first, so the new node replaces the old one instead
    // of joining it.
    const int pair = map->findPair(faceGroup);
    if (pair >= 0)
        map->removePair(pair);
    map->addPair(faceGroup, found, true);
}

// Takes the node itself, so nothing is searched by name. The group is not looked up in the face
// group list, and an earlier pair is not removed here.
void HxPolygonGroupEditorTool::addNodeSelectionMap(QString faceGroup, HxNode* node)
{
    HxNode* current = getCurrentNode();
    if (!node || faceGroup.isEmpty() || !current)
        return;
    if (HxSelectionMap* map = current->getSelectionMap())
        map->addPair(faceGroup, node, true);
}

QString HxPolygonGroupEditorTool::getSelectionMapNodeNameForFaceGroup(QString groupName)
{
    const QString none = QStringLiteral("None");
    HxNode* node = getCurrentNode();
    HxSelectionMap* map = node ? node->getSelectionMap() : nullptr;
    // A missing node or map becomes pair -1, and a negative pair becomes a null node, so each gap
    // in the chain ends in None, as does a pair without a node.
    const int pair = map ? map->findPair(groupName) : -1;
    HxNode* paired = pair >= 0 ? map->getPairNode(pair) : nullptr;
    return paired ? paired->getName() : none;
}
