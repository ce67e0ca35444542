#include <hx/hxshapedata.h>

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QCoreApplication>
#include <QSet>

#include <cstring>

HxRecordState::~HxRecordState() = default;
HxShapeDataKind::~HxShapeDataKind() = default;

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

void HxMergeLayout::log(const QString& text) const
{
    if (hxApp)
        hxApp->log(QCoreApplication::translate("HxFigure", "Merge into \"%1\": %2").arg(figure->getLabel(), text));
}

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
        if (!owner || seen.contains(owner))
            return;
        seen.insert(owner);
        for (const HxShapeDataKind* kind : kinds) {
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

void HxShapeData::forEachOwner(const HxScene* scene,
                               const std::function<void(const HxShapeDataKind& kind, QObject* owner)>& visit)
{
    if (!scene)
        return;
    QSet<const QObject*> seen;
    for (int i = 0; i < scene->getNumNodes(); ++i)
        visitNode(scene->getNode(i), seen, visit);
}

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
    if (ref.indices.isEmpty())
        return true;
    if (!mesh && ref.limit < 0)
        return false;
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
