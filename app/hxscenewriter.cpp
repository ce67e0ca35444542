#include "hxscenewriter.h"

#include "hxjsonfailure.h"
#include "hxjsonprinter.h"
#include "hxscenefile.h"
#include "hxscenekeys.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QJsonArray>
#include <QMap>
#include <QVector3D>

using namespace HxSceneKeys;

namespace {

QJsonArray jsonVector(const QVector3D& v)
{
    return {HxJsonPrinter::shortestFloat(v.x()), HxJsonPrinter::shortestFloat(v.y()),
            HxJsonPrinter::shortestFloat(v.z())};
}

QJsonArray jsonIndices(const QVector<int>& indices)
{
    QJsonArray a;
    for (int i : indices)
        a.append(i);
    return a;
}

QJsonArray jsonBytes(const quint8* bytes, int count)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(int(bytes[i]));
    return a;
}

QJsonObject fitting(const HxFittingData& data)
{
    return QJsonObject{{QStringLiteral("targetFacets"), data.getFollowTargetFaceCount()},
                       {QStringLiteral("targetVertices"), data.getFollowTargetVertexCount()},
                       {QStringLiteral("hiddenFacets"), jsonIndices(data.getFollowTargetHiddenFaces())},
                       {QStringLiteral("weldTargetFacets"), data.getWeldPointsFaceCount()},
                       {QStringLiteral("weldTargetVertices"), data.getWeldPointsVertexCount()},
                       {QStringLiteral("weldPoints"), jsonIndices(data.getWeldPoints())}};
}

QString nodeType(const HxNode* node)
{
    if (qobject_cast<const HxBone*>(node))
        return QLatin1String(c_bone);
    if (qobject_cast<const HxSkeleton*>(node))
        return QLatin1String(c_figure);
    if (qobject_cast<const HxRigidFollowNode*>(node))
        return QLatin1String(c_rigidFollow);
    return QLatin1String(c_node);
}

} // namespace

QJsonObject HxSceneWriter::write(const HxScene& scene)
{
    for (int i = 0; i < scene.getNumNodes(); ++i)
        number(scene.getNode(i));
    QJsonArray nodes;
    for (int i = 0; i < scene.getNumNodes(); ++i)
        nodes.append(node(scene.getNode(i)));
    QJsonArray meshes;
    for (const HxFacetMesh* m : qAsConst(m_meshes))
        meshes.append(mesh(m));

    QJsonObject document;
    document.insert(QStringLiteral("format"), QLatin1String(HxSceneFile::c_formatName));
    document.insert(QStringLiteral("version"), HxSceneFile::c_version);
    document.insert(QStringLiteral("meshes"), meshes);
    document.insert(QStringLiteral("nodes"), nodes);
    if (HxNode* primary = scene.getPrimarySelection(); primary && m_ids.contains(primary))
        document.insert(QStringLiteral("primarySelection"), m_ids.value(primary));
    return document;
}

// Ids in depth-first order, and where each shape sits, before anything
// refers to them.
void HxSceneWriter::number(HxNode* n)
{
    const int id = m_ids.size() + 1;
    m_ids.insert(n, id);
    if (const HxObject* object = n->HxNode::getObject()) {
        for (int s = 0; s < object->getNumShapes(); ++s) {
            const HxShape* shape = object->getShape(s);
            m_shapes.insert(shape->getElementID(), {shape, {id, s}});
        }
    }
    for (int i = 0; i < n->getNumNodeChildren(); ++i)
        number(n->getNodeChild(i));
}

QJsonValue HxSceneWriter::nodeRef(const HxNode* n) const
{
    return n && m_ids.contains(n) ? QJsonValue(m_ids.value(n)) : QJsonValue();
}

QJsonObject HxSceneWriter::node(HxNode* n)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), m_ids.value(n));
    o.insert(QStringLiteral("type"), nodeType(n));
    o.insert(QStringLiteral("name"), n->getName());
    o.insert(QStringLiteral("label"), n->getLabel());
    o.insert(QStringLiteral("position"), jsonVector(n->getWSPos()));
    o.insert(QStringLiteral("selected"), n->isSelected());
    if (!n->isVisible())
        o.insert(QStringLiteral("visible"), false);
    if (auto* bone = qobject_cast<HxBone*>(n)) {
        if (const QJsonValue target = nodeRef(bone->getFollowBone()); !target.isNull())
            o.insert(QStringLiteral("followBone"), target);
    } else if (auto* figure = qobject_cast<HxSkeleton*>(n)) {
        if (const QJsonValue target = nodeRef(figure->getFollowTarget()); !target.isNull())
            o.insert(QStringLiteral("followTarget"), target);
        if (auto* fitted = qobject_cast<HxFigure*>(n); fitted && !fitted->getFittingData().isEmpty())
            o.insert(QStringLiteral("fitting"), fitting(fitted->getFittingData()));
    } else if (auto* follower = qobject_cast<HxRigidFollowNode*>(n)) {
        if (const QJsonValue target = nodeRef(follower->getFollowTarget()); !target.isNull())
            o.insert(QStringLiteral("followTarget"), target);
        o.insert(QStringLiteral("vertexCount"), follower->getVertexCount());
        o.insert(QStringLiteral("facetCount"), follower->getFacetCount());
        o.insert(QStringLiteral("reference"), shapeFacets(follower->getGroup(), false));
    }
    // The node's own object: a bone answers its figure's through getObject().
    if (HxObject* obj = n->HxNode::getObject())
        o.insert(QStringLiteral("object"), object(obj, n));
    if (!qobject_cast<HxBone*>(n)) {
        QJsonArray pairs;
        if (const HxSelectionMap* map = n->getSelectionMap()) {
            for (int i = 0; i < map->getNumPairs(); ++i) {
                QJsonObject pair;
                pair.insert(QStringLiteral("faceGroup"), map->getPairName(i));
                pair.insert(QStringLiteral("node"), nodeRef(map->getPairNode(i)));
                pair.insert(QStringLiteral("active"), map->isPairActive(i));
                pairs.append(pair);
            }
        }
        o.insert(QStringLiteral("selectionMap"), pairs);
    }
    QJsonArray children;
    for (int i = 0; i < n->getNumNodeChildren(); ++i)
        children.append(node(n->getNodeChild(i)));
    o.insert(QStringLiteral("children"), children);
    return o;
}

QJsonObject HxSceneWriter::object(const HxObject* obj, const HxNode* n)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), obj->getName());
    o.insert(QStringLiteral("subdivisionLevel"), obj->getSubDivisionLevel());
    QJsonArray shapes;
    int current = -1;
    for (int s = 0; s < obj->getNumShapes(); ++s) {
        HxShape* sh = obj->getShape(s);
        if (sh == obj->getCurrentShape())
            current = s;
        auto* facetShape = qobject_cast<HxFacetShape*>(sh);
        if (!facetShape)
            throw HxJsonFailure{QStringLiteral("node \"%1\"").arg(n->getName()),
                          QStringLiteral("shape \"%1\" is not a facet shape").arg(sh->getName())};
        shapes.append(shape(facetShape));
    }
    o.insert(QStringLiteral("shapes"), shapes);
    if (current >= 0)
        o.insert(QStringLiteral("currentShape"), current);
    QJsonArray modifiers;
    for (HxModifierIterator it = obj->modifierIterator(); it.hasNext();)
        modifiers.append(modifier(it.next(), n));
    o.insert(QStringLiteral("modifiers"), modifiers);
    return o;
}

QJsonObject HxSceneWriter::modifier(const HxModifier* m, const HxNode* n) const
{
    if (qobject_cast<const HxSkinBinding*>(m)) {
        return QJsonObject{{QStringLiteral("type"), QLatin1String(c_skinBinding)},
                           {QStringLiteral("name"), m->getName()},
                           {QStringLiteral("label"), m->getLabel()}};
    }
    if (const auto* graft = qobject_cast<const HxConditionalGraftModifier*>(m)) {
        const HxProperty* enable = graft->getEnableControl();
        return QJsonObject{
            {QStringLiteral("type"), QLatin1String(c_conditionalGraft)},
            {QStringLiteral("name"), graft->getName()},
            {QStringLiteral("label"), graft->getLabel()},
            {QStringLiteral("enable"), QJsonObject{{QStringLiteral("name"), enable->getName()},
                                                   {QStringLiteral("label"), enable->getLabel()},
                                                   {QStringLiteral("value"), enable->getValue()}}},
            {QStringLiteral("fitting"), fitting(graft->getFittingData())},
            {QStringLiteral("selfCull"), QJsonObject{{QStringLiteral("targetFacets"), graft->getSelfCullTargetFacetCount()},
                                                     {QStringLiteral("facets"), jsonIndices(graft->getSelfCullFaces())}}}};
    }
    const auto* morph = qobject_cast<const HxMorph*>(m);
    if (!morph)
        throw HxJsonFailure{QStringLiteral("node \"%1\"").arg(n->getName()),
                            QStringLiteral("modifier \"%1\" is of a kind the format lacks").arg(m->getName())};
    QJsonArray deltas;
    const int* vertices = morph->getDeltaVerticesPtr();
    const float* offsets = morph->getDeltaOffsetsPtr();
    for (int i = 0; i < morph->getNumDeltas(); ++i) {
        deltas.append(QJsonArray{vertices[i], HxJsonPrinter::shortestFloat(offsets[3 * i]),
                                 HxJsonPrinter::shortestFloat(offsets[3 * i + 1]),
                                 HxJsonPrinter::shortestFloat(offsets[3 * i + 2])});
    }
    const HxProperty* value = morph->getValueControl();
    return QJsonObject{{QStringLiteral("type"), QLatin1String(c_morph)},
                       {QStringLiteral("name"), morph->getName()},
                       {QStringLiteral("label"), morph->getLabel()},
                       {QStringLiteral("value"), value->getValue()},
                       {QStringLiteral("favorite"), value->isFavorite()},
                       {QStringLiteral("deltas"), deltas}};
}

QJsonObject HxSceneWriter::shape(HxFacetShape* sh)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), sh->getName());
    o.insert(QStringLiteral("label"), sh->getLabel());
    if (const HxFacetMesh* m = sh->getFacetMesh()) {
        if (!m_meshIndex.contains(m)) {
            m_meshIndex.insert(m, m_meshes.size());
            m_meshes.append(m);
        }
        o.insert(QStringLiteral("mesh"), m_meshIndex.value(m));
    }

    QJsonArray surfaces;
    for (int i = 0; i < sh->getNumMaterials(); ++i) {
        const HxMaterial* material = sh->getMaterial(i);
        QJsonObject surface{{QStringLiteral("name"), material->getName()},
                            {QStringLiteral("label"), material->getLabel()}};
        if (material->getColor().isValid())
            surface.insert(QStringLiteral("color"), material->getColor().name());
        surfaces.append(surface);
    }
    o.insert(QStringLiteral("surfaces"), surfaces);

    QJsonObject types;
    const QHash<QString, QString>& materialTypes = sh->getMaterialTypes();
    for (auto it = materialTypes.begin(); it != materialTypes.end(); ++it)
        types.insert(it.key(), it.value());
    o.insert(QStringLiteral("materialTypes"), types);

    if (const HxMaterialSelectionSets* sets = sh->getMaterialSelectionSets(false)) {
        QJsonObject s;
        for (const QString& name : sets->getSetNames())
            s.insert(name, QJsonArray::fromStringList(sets->getSet(name)));
        o.insert(QStringLiteral("materialSelectionSets"), s);
    }

    QJsonArray providers;
    for (const QString& name : sh->getSimulationSettingsProviderNames()) {
        providers.append(QJsonObject{{QStringLiteral("name"), name},
                                     {QStringLiteral("provider"), sh->findSimulationSettingsProvider(name)->getName()}});
    }
    o.insert(QStringLiteral("simulationSettings"), providers);

    if (const HxGeometryRegion* root = sh->getGeometryRegion())
        o.insert(QStringLiteral("regions"), region(root));

    QJsonObject sets;
    for (int kind = 0; kind < 3; ++kind) {
        QJsonArray list;
        for (const HxSelectionGroupPtr& g : sh->getSelectionGroups(HxFacetShape::SelectionKind(kind))) {
            list.append(QJsonObject{{QStringLiteral("name"), g->getName()},
                                    {QStringLiteral("indices"), jsonIndices(g->getIndices())}});
        }
        sets.insert(QLatin1String(c_selectionKinds[kind]), list);
    }
    o.insert(QStringLiteral("selectionSets"), sets);

    QJsonArray rigidity;
    for (const HxRigidityGroup* g : sh->getRigidityGroups())
        rigidity.append(rigidityGroup(g));
    o.insert(QStringLiteral("rigidityGroups"), rigidity);
    return o;
}

QJsonObject HxSceneWriter::rigidityGroup(const HxRigidityGroup* g) const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), g->getName());
    o.insert(QStringLiteral("participantVertices"), jsonIndices(g->getRigidVertexIndexes()));
    o.insert(QStringLiteral("referenceVertices"), jsonIndices(g->getReferenceVertexIndexes()));
    o.insert(QStringLiteral("shapeFacets"), shapeFacets(g, true));
    return o;
}

QJsonArray HxSceneWriter::shapeFacets(const HxRigidityGroup* g, bool participants) const
{
    // Lists kept for shapes outside the scene (since deleted) cannot be referred to and are left out.
    const QList<quint64> rigidIds = participants ? g->getRigidFacetShapeIDs() : QList<quint64>();
    const QList<quint64> referenceIds = g->getReferenceFacetShapeIDs();
    QMap<QPair<int, int>, const HxShape*> shapes; // by node id, shape index: a fixed order
    for (quint64 id : rigidIds + referenceIds) {
        if (m_shapes.contains(id))
            shapes.insert(m_shapes.value(id).second, m_shapes.value(id).first);
    }
    QJsonArray entries;
    for (auto it = shapes.begin(); it != shapes.end(); ++it) {
        const quint64 id = it.value()->getElementID();
        QJsonObject e;
        e.insert(QStringLiteral("node"), it.key().first);
        e.insert(QStringLiteral("shape"), it.key().second);
        if (rigidIds.contains(id))
            e.insert(QStringLiteral("participantFacets"), jsonIndices(g->getRigidFacetIndexes(it.value())));
        if (referenceIds.contains(id))
            e.insert(QStringLiteral("referenceFacets"), jsonIndices(g->getReferenceFacetIndexes(it.value())));
        entries.append(e);
    }
    return entries;
}

QJsonObject HxSceneWriter::region(const HxGeometryRegion* r) const
{
    QJsonArray children;
    for (int i = 0; i < r->getNumChildRegions(); ++i)
        children.append(region(r->getChildRegion(i)));
    return QJsonObject{{QStringLiteral("name"), r->getName()},
                       {QStringLiteral("label"), r->getLabel()},
                       {QStringLiteral("facets"), jsonIndices(r->getRegionFacetList())},
                       {QStringLiteral("children"), children}};
}

QJsonObject HxSceneWriter::mesh(const HxFacetMesh* m) const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), m->getName());
    QJsonArray vertices;
    QJsonArray vertexWeights;
    for (int v = 0; v < m->getNumVertices(); ++v) {
        vertices.append(jsonVector(m->getVertex(v)));
        if (const float w = m->getVertexWeight(v); w != 0.0f)
            vertexWeights.append(QJsonArray{v, HxJsonPrinter::shortestFloat(w)});
    }
    o.insert(QStringLiteral("vertices"), vertices);
    o.insert(QStringLiteral("vertexFlags"), jsonBytes(m->getVertexFlagsPtr(), m->getNumVertices()));
    o.insert(QStringLiteral("vertexWeights"), vertexWeights);

    QStringList faceGroups, materialGroups;
    for (int g = 0; g < m->getNumFaceGroups(); ++g)
        faceGroups << m->getFaceGroup(g)->getName();
    for (int g = 0; g < m->getNumMaterialGroups(); ++g)
        materialGroups << m->getMaterialGroup(g)->getName();
    o.insert(QStringLiteral("faceGroups"), QJsonArray::fromStringList(faceGroups));
    o.insert(QStringLiteral("materialGroups"), QJsonArray::fromStringList(materialGroups));

    QJsonArray facets;
    for (int f = 0; f < m->getNumFacets(); ++f) {
        const HxFacet& facet = m->getFacet(f);
        QJsonArray corners;
        for (int k = 0; k < facet.getNumVertices(); ++k)
            corners.append(facet.m_vertIndices[k]);
        facets.append(QJsonObject{{QStringLiteral("corners"), corners},
                                  {QStringLiteral("faceGroup"), int(facet.m_faceGroupIndex)},
                                  {QStringLiteral("material"), int(facet.m_materialIndex)}});
    }
    o.insert(QStringLiteral("facets"), facets);
    o.insert(QStringLiteral("facetFlags"), jsonBytes(m->getFacetFlagsPtr(), m->getNumFacets()));
    o.insert(QStringLiteral("edgeFlags"), jsonBytes(m->getEdgeFlagsPtr(), m->getNumEdges()));

    QJsonArray edgeWeights;
    for (int e = 0; e < m->getNumEdges(); ++e) {
        const HxEdge& edge = m->getEdge(e);
        if (const float w = m->getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]); w != 0.0f)
            edgeWeights.append(QJsonArray{edge.m_vertIndices[0], edge.m_vertIndices[1], HxJsonPrinter::shortestFloat(w)});
    }
    o.insert(QStringLiteral("edgeWeights"), edgeWeights);
    return o;
}
