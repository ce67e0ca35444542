/*
 * Finds the records attached to nodes, objects and facet shapes, and lets the kind of each carry
 * it through merges, transfers and topology edits. The kinds sit in one ordered table, and
 * forEachOwner() matches each owner in the scene with the kinds that hold data on it. Listing,
 * checking and lookup by id build on that walk. setMeshAndRemap() uses it too, renumbering the
 * records while the old mesh is still installed and only then swapping in the new one.
 */
#include <hx/hxshapedata.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxindexchangeset.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxscenehost.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QCoreApplication>
#include <QSet>

#include <cstring>

HxRecordState::~HxRecordState() = default;
HxShapeDataKind::~HxShapeDataKind() = default;

// Judges by class alone. A kind whose data may be absent narrows this, as the selection map's kind
// does by asking for the map.
bool HxShapeDataKind::holds(const QObject* o) const
{
    switch (owner()) {
    case ShapeOwner: return qobject_cast<const HxFacetShape*>(o) != nullptr;
    case ObjectOwner: return qobject_cast<const HxObject*>(o) != nullptr;
    case NodeOwner: return qobject_cast<const HxNode*>(o) != nullptr;
    }
    return false;
}

bool HxShapeDataKind::renumbers(const HxRecordState&, const QObject*) const
{
    return false;
}

bool HxShapeDataKind::fits(const QObject*, const HxRecordState&) const
{
    return true;
}

void HxShapeDataKind::mergeMesh(HxMergeLayout&) const {}
void HxShapeDataKind::mergeRecords(HxMergeLayout&) const {}

QVector<HxGroupTransfer::Group> HxShapeDataKind::transferGroups(const HxFacetShape&) const
{
    return {};
}

void HxShapeDataKind::transfer(const HxFacetShape&, HxFacetShape&, const HxGroupTransfer::Group&) const {}

void HxShapeDataKind::transferByProximity(const HxFacetShape&, HxFacetShape&, const HxGroupTransfer::Group&,
                                          const HxProximityMap&, QVector<char>&) const
{
}

void HxShapeDataKind::transferValuesByProximity(const HxFacetShape&, HxFacetShape&, const HxProximityMap&, int*) const {}

// Without an installed host the text is dropped.
void HxMergeLayout::log(const QString& text) const
{
    if (HxSceneHost* host = HxSceneHost::instance())
        host->log(QCoreApplication::translate("HxFigure", "Merge into \"%1\": %2").arg(figure->getLabel(), text));
}

// Counts up from 2 until taken refuses no more: with "Skin" and "Skin 2" in use, "Skin" becomes
// "Skin 3". The name is not reserved, so the caller has to file it before asking for the next.
// Only a changed name is logged.
QString HxMergeLayout::uniqueName(const QString& name, const std::function<bool(const QString&)>& taken,
                                  const char* what, const Follower& from) const
{
    QString given = name;
    for (int n = 2; taken(given); ++n)
        given = QStringLiteral("%1 %2").arg(name).arg(n);
    if (given != name)
        log(QCoreApplication::translate("HxFigure", "%1 \"%2\" of \"%3\" is named \"%4\".")
                .arg(QCoreApplication::translate("HxFigure", what), name, from.figure->getLabel(), given));
    return given;
}

// Moves a follower's indices to where its elements start: {0, 2} with offset 100 gives {100, 102}.
QVector<int> HxMergeLayout::shifted(const QVector<int>& indices, int offset)
{
    QVector<int> out(indices.size());
    for (int i = 0; i < indices.size(); ++i)
        out[i] = indices[i] + offset;
    return out;
}

const QVector<const HxShapeDataKind*>& HxShapeData::kinds()
{
    // The one list. Surfaces and face groups come before the facet records
    // that index them, so that a merge has made the groups when it files the facets.
    static const QVector<const HxShapeDataKind*> table = [] {
        QVector<const HxShapeDataKind*> k;
        k += HxShape::dataKinds();
        k += HxFacetMesh::dataKinds();
        k += HxFacetShape::dataKinds();
        k += HxRigidityGroup::dataKinds();
        k += HxObject::dataKinds();
        k += HxMorph::dataKinds();
        k += HxConditionalGraftModifier::dataKinds();
        k += HxFigure::dataKinds();
        k += HxRigidFollowNode::dataKinds();
        k += HxSelectionMap::dataKinds();
        return k;
    }();
    return table;
}

// Compares the text of the keys, not their addresses. An unknown key gives null.
const HxShapeDataKind* HxShapeData::find(const char* key)
{
    for (const HxShapeDataKind* kind : kinds()) {
        if (std::strcmp(kind->key(), key) == 0)
            return kind;
    }
    return nullptr;
}

HxNode* HxShapeData::nodeOf(const HxObject* object)
{
    return object ? qobject_cast<HxNode*>(object->parent()) : nullptr;
}

// Null if the node, its object or its current shape is missing, or if that shape is not a facet
// shape.
HxFacetShape* HxShapeData::currentShapeOf(const HxNode* node)
{
    const HxObject* object = node ? node->getObject() : nullptr;
    return object ? qobject_cast<HxFacetShape*>(object->getCurrentShape()) : nullptr;
}

namespace {
void visitNode(HxNode* node, QSet<const QObject*>& seen,
               const std::function<void(const HxShapeDataKind&, QObject*)>& visit)
{
    const auto& kinds = HxShapeData::kinds();
    auto each = [&](QObject* owner, HxShapeDataKind::Owner type) {
        // Owners reached by two paths are visited once. Null also ends here, which covers shapes
        // that failed the cast to a facet shape.
        if (!owner || seen.contains(owner))
            return;
        seen.insert(owner);
        for (const HxShapeDataKind* kind : kinds) {
            // The owner type is compared first, so a kind is asked only about objects of the sort
            // it is meant for.
            if (kind->owner() == type && kind->holds(owner))
                visit(*kind, owner);
        }
    };
    each(node, HxShapeDataKind::NodeOwner);
    // The node's own object: a bone answers its figure's, which the figure visits.
    if (HxObject* object = node->HxNode::getObject()) {
        each(object, HxShapeDataKind::ObjectOwner);
        for (int i = 0; i < object->getNumShapes(); ++i)
            each(qobject_cast<HxFacetShape*>(object->getShape(i)), HxShapeDataKind::ShapeOwner);
    }
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        visitNode(node->getNodeChild(i), seen, visit);
}
} // namespace

// The walk reads the live node and child lists, so visit must not add or remove nodes.
void HxShapeData::forEachOwner(const HxScene* scene,
                               const std::function<void(const HxShapeDataKind& kind, QObject* owner)>& visit)
{
    if (!scene)
        return;
    QSet<const QObject*> seen;
    for (int i = 0; i < scene->getNumNodes(); ++i)
        visitNode(scene->getNode(i), seen, visit);
}

// Searches the current scene only, and finds a shape only if some kind holds data on it. The walk
// cannot be cut short, so later matches are ignored instead.
HxShape* HxShapeData::shapeById(quint64 id)
{
    HxShape* found = nullptr;
    forEachOwner(hxScene, [&](const HxShapeDataKind& kind, QObject* owner) {
        auto* shape = qobject_cast<HxShape*>(owner);
        if (!found && shape && kind.owner() == HxShapeDataKind::ShapeOwner && shape->getElementID() == id)
            found = shape;
    });
    return found;
}

QVector<HxRecordRef> HxShapeData::references(const HxScene* scene, bool values)
{
    QVector<HxRecordRef> out;
    forEachOwner(scene, [&](const HxShapeDataKind& kind, QObject* owner) {
        // The kinds append to a shared list; everything from this position on came from the
        // present call and gets its kind and owner below.
        const int from = out.size();
        kind.references(owner, out, values);
        for (int i = from; i < out.size(); ++i) {
            out[i].kind = &kind;
            out[i].owner = owner;
        }
    });
    return out;
}

bool HxShapeData::fits(const HxRecordRef& ref)
{
    const auto* mesh = ref.shape ? qobject_cast<const HxFacetMesh*>(ref.shape->getGeometry()) : nullptr;
    // A record that numbers nothing fits even without a mesh.
    if (ref.indices.isEmpty())
        return true;
    // Has to precede the count below, which reads the mesh whenever no limit is given.
    if (!mesh && ref.limit < 0)
        return false;
    // A limit of 0 or more takes the place of the mesh's count. Otherwise type 0 counts vertices,
    // 1 facets and the rest edges: with 10 facets, facet index 9 fits and 10 does not.
    const int count = ref.limit >= 0             ? ref.limit
                      : ref.elementType == 0 ? mesh->getNumVertices()
                      : ref.elementType == 1 ? mesh->getNumFacets()
                                             : mesh->getNumEdges();
    return std::all_of(ref.indices.begin(), ref.indices.end(), [count](int i) { return i >= 0 && i < count; });
}

QVector<HxRecordRef> HxShapeData::misfits(const HxScene* scene)
{
    QVector<HxRecordRef> out;
    for (const HxRecordRef& ref : references(scene)) {
        if (!fits(ref))
            out.append(ref);
    }
    return out;
}

// Returns 0 when the mesh was swapped and 1 when the call was refused, in which case no record has
// been touched.
int HxShapeData::setMeshAndRemap(const HxIndexChangeSet& changes, HxNode* node, HxObject* object, HxFacetShape* shape,
                                 HxFacetMesh* newMesh)
{
    if (!object && node)
        object = node->getObject();
    // Held so that neither mesh can go while listeners run.
    const HxSharedPtr<HxFacetMesh> installed(newMesh);
    const HxSharedPtr<HxFacetMesh> old(shape ? shape->getFacetMesh() : nullptr);
    // The change set must match both meshes, since the kinds renumber by it without a way to turn
    // back.
    if (!shape || !newMesh || !old || old == installed || !changes.fits(*old, *newMesh))
        return 1;

    // Every record of every owner that may number this shape's mesh, while
    // the old mesh is still in place: the scene's, and the shape's own
    // object and node when they are not (yet) in a scene.
#ifdef HX_ASSERTIONS
    // Records of this shape that fit before the edit fit after it.
    auto misfitsOf = [shape] {
        QSet<QString> out;
        for (const HxRecordRef& ref : HxShapeData::misfits(hxScene)) {
            if (ref.shape == shape)
                out.insert(QLatin1String(ref.kind->key()) + QLatin1Char(' ') + ref.record);
        }
        return out;
    };
    const QSet<QString> misfitBefore = misfitsOf();
#endif
    // Keeps an owner from being remapped twice. If vertex 3 is deleted, index 5 becomes 4; a
    // second pass would wrongly make it 3.
    QSet<const QObject*> seen;
    HxShapeData::forEachOwner(hxScene, [&](const HxShapeDataKind& kind, QObject* owner) {
        kind.remap(owner, *shape, changes, *newMesh);
        seen.insert(owner);
    });
    const std::pair<QObject*, HxShapeDataKind::Owner> own[] = {
        {shape, HxShapeDataKind::ShapeOwner}, {object, HxShapeDataKind::ObjectOwner}, {node, HxShapeDataKind::NodeOwner}};
    for (const auto& [owner, type] : own) {
        if (!owner || seen.contains(owner))
            continue;
        for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
            if (kind->owner() == type && kind->holds(owner))
                kind->remap(owner, *shape, changes, *newMesh);
        }
    }

    // The tools renumber what they keep before the new mesh tells them the topology changed.
    emit shape->topologyRemapped(changes);
    // This emits geometryChanged(), so listeners find records that already use the new numbering.
    shape->setFacetMesh(newMesh);
    if (object && object->getCurrentShape() == shape)
        object->getCurrentGeometry();
#ifdef HX_ASSERTIONS
    // Each misfit found now must have been one before the edit. An old misfit may disappear, but
    // no new one may arise.
    HX_ASSERT(misfitBefore.contains(misfitsOf()));
#endif
    return 0;
}
