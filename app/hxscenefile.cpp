#include "hxscenefile.h"

#include "hxfileio.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>
#include <hx/hxsubdivision.h>

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QSet>
#include <QVector3D>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

const char* const HxSceneFile::c_formatName = "hxscene";

namespace {

const char* const c_figure = "figure";
const char* const c_bone = "bone";
const char* const c_rigidFollow = "rigidFollow";
const char* const c_node = "node";
const char* const c_selectionKinds[3] = {"facets", "edges", "vertices"};

// ---------------------------------------------------------------------------
// Text

// The shortest decimal that reads back as the same float, so that files say
// 0.1 rather than the double nearest to 0.1f.
double jsonFloat(float f)
{
    for (int precision = 1; precision < 9; ++precision) {
        const double d = QString::number(double(f), 'g', precision).toDouble();
        if (float(d) == f)
            return d;
    }
    return double(f);
}

int depthOf(const QJsonValue& v)
{
    int depth = 0;
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            depth = std::max(depth, depthOf(e));
        return depth + 1;
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            depth = std::max(depth, depthOf(it.value()));
        return depth + 1;
    }
    return 0;
}

// Keys in a fixed order, independent of how any JSON library stores them:
// what names a thing first, its children last.
QStringList orderedKeys(const QJsonObject& o)
{
    static const QStringList first = {QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("id"),
                                      QStringLiteral("type"),   QStringLiteral("name"),    QStringLiteral("label")};
    QStringList keys = o.keys();
    std::sort(keys.begin(), keys.end());
    QStringList ordered;
    for (const QString& k : first) {
        if (o.contains(k))
            ordered << k;
    }
    const QString last = QStringLiteral("children");
    for (const QString& k : keys) {
        if (!first.contains(k) && k != last)
            ordered << k;
    }
    if (o.contains(last))
        ordered << last;
    return ordered;
}

void writeString(QByteArray& out, const QString& s)
{
    out += '"';
    for (const char c : s.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20)
                out += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

void writeNumber(QByteArray& out, double d)
{
    if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0)
        out += QByteArray::number(qint64(d));
    else
        out += QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
}

// Short containers (a position, a facet, a named index list) go on one line,
// longer structure one entry per line, so that files diff well.
void writeValue(QByteArray& out, const QJsonValue& v, int indent)
{
    switch (v.type()) {
    case QJsonValue::Bool: out += v.toBool() ? "true" : "false"; return;
    case QJsonValue::Double: writeNumber(out, v.toDouble()); return;
    case QJsonValue::String: writeString(out, v.toString()); return;
    case QJsonValue::Array:
    case QJsonValue::Object: break;
    default: out += "null"; return;
    }
    const bool isObject = v.isObject();
    const QJsonObject o = v.toObject();
    const QJsonArray a = v.toArray();
    const QStringList keys = isObject ? orderedKeys(o) : QStringList();
    const int n = isObject ? keys.size() : a.size();
    out += isObject ? '{' : '[';
    if (n > 0) {
        const int depth = depthOf(v);
        const bool oneLine = depth <= 1 || (isObject && depth == 2);
        const QByteArray pad(oneLine ? 0 : indent + 2, ' ');
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                out += oneLine ? ", " : ",";
            if (!oneLine)
                out += '\n' + pad;
            if (isObject) {
                writeString(out, keys[i]);
                out += ": ";
            }
            writeValue(out, isObject ? o.value(keys[i]) : a.at(i), indent + 2);
        }
        if (!oneLine)
            out += '\n' + QByteArray(indent, ' ');
    }
    out += isObject ? '}' : ']';
}

QByteArray documentText(const QJsonObject& document)
{
    QByteArray out;
    writeValue(out, document, 0);
    out += '\n';
    return out;
}

// ---------------------------------------------------------------------------
// Writing: scene to JSON values

struct Failure
{
    QString where;
    QString what;
};

QString failureText(const Failure& f)
{
    return f.where.isEmpty() ? f.what : f.where + QStringLiteral(": ") + f.what;
}

QJsonArray jsonVector(const QVector3D& v)
{
    return {jsonFloat(v.x()), jsonFloat(v.y()), jsonFloat(v.z())};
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

QJsonArray jsonStrings(const QStringList& strings)
{
    QJsonArray a;
    for (const QString& s : strings)
        a.append(s);
    return a;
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

class Writer
{
public:
    QJsonObject write(const HxScene& scene)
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

private:
    // Ids in depth-first order, and where each shape sits, before anything
    // refers to them.
    void number(HxNode* n)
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

    QJsonValue nodeRef(const HxNode* n) const
    {
        return n && m_ids.contains(n) ? QJsonValue(m_ids.value(n)) : QJsonValue();
    }

    QJsonObject node(HxNode* n)
    {
        QJsonObject o;
        o.insert(QStringLiteral("id"), m_ids.value(n));
        o.insert(QStringLiteral("type"), nodeType(n));
        o.insert(QStringLiteral("name"), n->getName());
        o.insert(QStringLiteral("label"), n->getLabel());
        o.insert(QStringLiteral("position"), jsonVector(n->getWSPos()));
        o.insert(QStringLiteral("selected"), n->isSelected());
        if (auto* bone = qobject_cast<HxBone*>(n)) {
            if (const QJsonValue target = nodeRef(bone->getFollowBone()); !target.isNull())
                o.insert(QStringLiteral("followBone"), target);
        } else if (auto* figure = qobject_cast<HxSkeleton*>(n)) {
            if (const QJsonValue target = nodeRef(figure->getFollowTarget()); !target.isNull())
                o.insert(QStringLiteral("followTarget"), target);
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

    QJsonObject object(const HxObject* obj, const HxNode* n)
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
                throw Failure{QStringLiteral("node \"%1\"").arg(n->getName()),
                              QStringLiteral("shape \"%1\" is not a facet shape").arg(sh->getName())};
            shapes.append(shape(facetShape));
        }
        o.insert(QStringLiteral("shapes"), shapes);
        if (current >= 0)
            o.insert(QStringLiteral("currentShape"), current);
        return o;
    }

    QJsonObject shape(HxFacetShape* sh)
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
            surfaces.append(QJsonObject{{QStringLiteral("name"), material->getName()},
                                        {QStringLiteral("label"), material->getLabel()}});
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
                s.insert(name, jsonStrings(sets->getSet(name)));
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

    QJsonObject rigidityGroup(const HxRigidityGroup* g) const
    {
        QJsonObject o;
        o.insert(QStringLiteral("name"), g->getName());
        o.insert(QStringLiteral("participantVertices"), jsonIndices(g->getRigidVertexIndexes()));
        o.insert(QStringLiteral("referenceVertices"), jsonIndices(g->getReferenceVertexIndexes()));
        // Lists kept for shapes outside the scene (since deleted) cannot be referred to and are left out.
        const QList<quint64> rigidIds = g->getRigidFacetShapeIDs();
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
        o.insert(QStringLiteral("shapeFacets"), entries);
        return o;
    }

    QJsonObject region(const HxGeometryRegion* r) const
    {
        QJsonArray children;
        for (int i = 0; i < r->getNumChildRegions(); ++i)
            children.append(region(r->getChildRegion(i)));
        return QJsonObject{{QStringLiteral("name"), r->getName()},
                           {QStringLiteral("label"), r->getLabel()},
                           {QStringLiteral("facets"), jsonIndices(r->getRegionFacetList())},
                           {QStringLiteral("children"), children}};
    }

    QJsonObject mesh(const HxFacetMesh* m) const
    {
        QJsonObject o;
        o.insert(QStringLiteral("name"), m->getName());
        QJsonArray vertices;
        QJsonArray vertexWeights;
        for (int v = 0; v < m->getNumVertices(); ++v) {
            vertices.append(jsonVector(m->getVertex(v)));
            if (const float w = m->getVertexWeight(v); w != 0.0f)
                vertexWeights.append(QJsonArray{v, jsonFloat(w)});
        }
        o.insert(QStringLiteral("vertices"), vertices);
        o.insert(QStringLiteral("vertexFlags"), jsonBytes(m->getVertexFlagsPtr(), m->getNumVertices()));
        o.insert(QStringLiteral("vertexWeights"), vertexWeights);

        QStringList faceGroups, materialGroups;
        for (int g = 0; g < m->getNumFaceGroups(); ++g)
            faceGroups << m->getFaceGroup(g)->getName();
        for (int g = 0; g < m->getNumMaterialGroups(); ++g)
            materialGroups << m->getMaterialGroup(g)->getName();
        o.insert(QStringLiteral("faceGroups"), jsonStrings(faceGroups));
        o.insert(QStringLiteral("materialGroups"), jsonStrings(materialGroups));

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
                edgeWeights.append(QJsonArray{edge.m_vertIndices[0], edge.m_vertIndices[1], jsonFloat(w)});
        }
        o.insert(QStringLiteral("edgeWeights"), edgeWeights);
        return o;
    }

private:
    QHash<const HxNode*, int> m_ids;
    // Every shape of the scene by element id, with its node id and index.
    QHash<quint64, QPair<const HxShape*, QPair<int, int>>> m_shapes;
    QList<const HxFacetMesh*> m_meshes;
    QHash<const HxFacetMesh*, int> m_meshIndex;
};

// ---------------------------------------------------------------------------
// Reading: JSON values to new nodes, checking everything on the way

class Reader
{
public:
    // Nodes built from the document, not yet in any scene.
    std::vector<std::unique_ptr<HxNode>> roots;
    QList<HxNode*> selected;
    HxNode* primary = nullptr;

    void read(const QJsonObject& document)
    {
        {
            At at(*this, "format");
            if (!document.contains(QLatin1String("format")))
                fail(QStringLiteral("missing: this is not a scene file"));
            const QString format = text(document.value(QLatin1String("format")));
            if (format != QLatin1String(HxSceneFile::c_formatName))
                fail(QStringLiteral("\"%1\" is not \"%2\": this is not a scene file").arg(format, QLatin1String(HxSceneFile::c_formatName)));
        }
        {
            At at(*this, "version");
            if (!document.contains(QLatin1String("version")))
                fail(QStringLiteral("missing"));
            const int version = integer(document.value(QLatin1String("version")), INT_MIN, INT_MAX);
            if (version != HxSceneFile::c_version)
                fail(QStringLiteral("version %1 is not supported; this build reads version %2").arg(version).arg(HxSceneFile::c_version));
        }
        const QJsonObject o = object(document, {"format", "version", "meshes", "nodes"}, {"primarySelection"});

        const QJsonArray meshes = arrayOf(o, "meshes");
        for (int i = 0; i < meshes.size(); ++i) {
            At at(*this, "meshes", i);
            readMesh(meshes.at(i));
        }
        m_meshUsed.fill(false, int(m_meshes.size()));

        const QJsonArray nodes = arrayOf(o, "nodes");
        for (int i = 0; i < nodes.size(); ++i) {
            At at(*this, "nodes", i);
            readNode(nodes.at(i), nullptr);
        }
        for (int i = 0; i < m_meshUsed.size(); ++i) {
            At at(*this, "meshes", i);
            if (!m_meshUsed[i])
                fail(QStringLiteral("no shape uses this mesh"));
        }
        resolveReferences();
        if (o.contains(QLatin1String("primarySelection"))) {
            At at(*this, "primarySelection");
            primary = nodeById(integer(o.value(QLatin1String("primarySelection")), 1, INT_MAX));
        }
    }

private:
    // Names the place in the document an error is about, for the duration of a scope.
    class At
    {
    public:
        At(Reader& r, const char* key, int index = -1) : m_r(r), m_saved(r.m_path.size())
        {
            r.m_path << QLatin1String(key);
            if (index >= 0)
                r.m_path << QStringLiteral("[%1]").arg(index);
        }
        At(Reader& r, int index) : m_r(r), m_saved(r.m_path.size()) { r.m_path << QStringLiteral("[%1]").arg(index); }
        ~At() { m_r.m_path.erase(m_r.m_path.begin() + m_saved, m_r.m_path.end()); }
        At(const At&) = delete;
        At& operator=(const At&) = delete;

    private:
        Reader& m_r;
        int m_saved;
    };

    // Returns to a place recorded earlier, for references checked after the whole tree is built.
    class Back
    {
    public:
        Back(Reader& r, const QStringList& path) : m_r(r), m_saved(r.m_path) { r.m_path = path; }
        ~Back() { m_r.m_path = m_saved; }
        Back(const Back&) = delete;
        Back& operator=(const Back&) = delete;

    private:
        Reader& m_r;
        QStringList m_saved;
    };

    QString where() const
    {
        QString w;
        for (const QString& piece : m_path) {
            if (!w.isEmpty() && !piece.startsWith(QLatin1Char('[')))
                w += QLatin1Char('.');
            w += piece;
        }
        return w;
    }

    [[noreturn]] void fail(const QString& what) const { throw Failure{where(), what}; }

    // -- values

    QJsonObject object(const QJsonValue& v, std::initializer_list<const char*> required,
                       std::initializer_list<const char*> optional = {})
    {
        if (!v.isObject())
            fail(QStringLiteral("expected an object"));
        const QJsonObject o = v.toObject();
        for (const char* key : required) {
            if (!o.contains(QLatin1String(key))) {
                At at(*this, key);
                fail(QStringLiteral("missing"));
            }
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QByteArray key = it.key().toUtf8();
            const auto known = [&](const char* k) { return key == k; };
            if (std::none_of(required.begin(), required.end(), known)
                && std::none_of(optional.begin(), optional.end(), known)) {
                At at(*this, key.constData());
                fail(QStringLiteral("not a known entry"));
            }
        }
        return o;
    }

    // An object whose keys are names (a surface's, a set's) rather than entries of the format.
    QJsonObject map(const QJsonValue& v) const
    {
        if (!v.isObject())
            fail(QStringLiteral("expected an object"));
        return v.toObject();
    }

    QString text(const QJsonValue& v) const
    {
        if (!v.isString())
            fail(QStringLiteral("expected a string"));
        return v.toString();
    }

    bool boolean(const QJsonValue& v) const
    {
        if (!v.isBool())
            fail(QStringLiteral("expected true or false"));
        return v.toBool();
    }

    int integer(const QJsonValue& v, int min, int max) const
    {
        if (!v.isDouble() || std::floor(v.toDouble()) != v.toDouble())
            fail(QStringLiteral("expected a whole number"));
        const double d = v.toDouble();
        if (d < min || d > max)
            fail(QStringLiteral("%1 is out of range (%2 to %3)").arg(d, 0, 'g', 17).arg(min).arg(max));
        return int(d);
    }

    // An index into `count` things, named in the error text ("facets in the mesh").
    int index(const QJsonValue& v, int count, const QString& things) const
    {
        if (!v.isDouble() || std::floor(v.toDouble()) != v.toDouble())
            fail(QStringLiteral("expected a whole number"));
        const double d = v.toDouble();
        if (d < 0 || d >= count)
            fail(QStringLiteral("index %1 is out of range: there are %2 %3").arg(d, 0, 'g', 17).arg(count).arg(things));
        return int(d);
    }

    float real(const QJsonValue& v) const
    {
        if (!v.isDouble())
            fail(QStringLiteral("expected a number"));
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
            fail(QStringLiteral("%1 is not a finite single-precision number").arg(d));
        return float(d);
    }

    QJsonArray array(const QJsonValue& v, int size = -1) const
    {
        if (!v.isArray())
            fail(size < 0 ? QStringLiteral("expected an array") : QStringLiteral("expected an array of %1").arg(size));
        const QJsonArray a = v.toArray();
        if (size >= 0 && a.size() != size)
            fail(QStringLiteral("expected %1 entries, not %2").arg(size).arg(a.size()));
        return a;
    }

    QVector3D vector(const QJsonValue& v)
    {
        const QJsonArray a = array(v, 3);
        float c[3];
        for (int i = 0; i < 3; ++i) {
            At at(*this, i);
            c[i] = real(a.at(i));
        }
        return QVector3D(c[0], c[1], c[2]);
    }

    QVector<int> indices(const QJsonValue& v, int count, const QString& things)
    {
        const QJsonArray a = array(v);
        QVector<int> out;
        out.reserve(a.size());
        for (int i = 0; i < a.size(); ++i) {
            At at(*this, i);
            out << index(a.at(i), count, things);
        }
        return out;
    }

    QStringList strings(const QJsonValue& v)
    {
        const QJsonArray a = array(v);
        QStringList out;
        for (int i = 0; i < a.size(); ++i) {
            At at(*this, i);
            out << text(a.at(i));
        }
        return out;
    }

    QString textOf(const QJsonObject& o, const char* key)
    {
        At at(*this, key);
        return text(o.value(QLatin1String(key)));
    }
    QJsonArray arrayOf(const QJsonObject& o, const char* key)
    {
        At at(*this, key);
        return array(o.value(QLatin1String(key)));
    }
    int integerOf(const QJsonObject& o, const char* key, int min, int max)
    {
        At at(*this, key);
        return integer(o.value(QLatin1String(key)), min, max);
    }
    bool booleanOf(const QJsonObject& o, const char* key)
    {
        At at(*this, key);
        return boolean(o.value(QLatin1String(key)));
    }
    QVector<int> indicesOf(const QJsonObject& o, const char* key, int count, const QString& things)
    {
        At at(*this, key);
        return indices(o.value(QLatin1String(key)), count, things);
    }

    // Sets the label only when it differs, so that a label never set keeps following the name.
    void readLabel(const QJsonObject& o, HxElement* element)
    {
        const QString label = textOf(o, "label");
        if (label != element->getLabel())
            element->setLabel(label);
    }

    // -- meshes

    void readMesh(const QJsonValue& v)
    {
        const QJsonObject o = object(v, {"name", "vertices", "vertexFlags", "vertexWeights", "faceGroups",
                                         "materialGroups", "facets", "facetFlags", "edgeFlags", "edgeWeights"});
        auto* mesh = new HxFacetMesh(textOf(o, "name"));
        m_meshes.emplace_back(mesh);

        mesh->beginEdit(true);
        const QJsonArray vertices = arrayOf(o, "vertices");
        for (int i = 0; i < vertices.size(); ++i) {
            At at(*this, "vertices", i);
            mesh->addVertex(vector(vertices.at(i)));
        }
        readGroupNames(o, "faceGroups", mesh, true);
        readGroupNames(o, "materialGroups", mesh, false);

        const int numVertices = mesh->getNumVertices();
        const QString vertexThings = QStringLiteral("vertices in the mesh");
        const QJsonArray facets = arrayOf(o, "facets");
        for (int f = 0; f < facets.size(); ++f) {
            At at(*this, "facets", f);
            const QJsonObject facet = object(facets.at(f), {"corners", "faceGroup", "material"});
            const QVector<int> corners = indicesOf(facet, "corners", numVertices, vertexThings);
            if (corners.size() != 3 && corners.size() != 4) {
                At at(*this, "corners");
                fail(QStringLiteral("a facet has 3 or 4 corners, not %1").arg(corners.size()));
            }
            for (int k = 1; k < corners.size(); ++k) {
                if (corners.indexOf(corners[k]) < k) {
                    At at(*this, "corners");
                    fail(QStringLiteral("vertex %1 is used twice").arg(corners[k]));
                }
            }
            int faceGroup, material;
            {
                At at(*this, "faceGroup");
                faceGroup = index(facet.value(QLatin1String("faceGroup")), mesh->getNumFaceGroups(), QStringLiteral("face groups"));
            }
            {
                At at(*this, "material");
                material = index(facet.value(QLatin1String("material")), mesh->getNumMaterialGroups(), QStringLiteral("material groups"));
            }
            mesh->addFacet(corners[0], corners[1], corners[2], corners.value(3, -1), material, faceGroup);
        }
        mesh->finishEdit();

        readFlags(o, "vertexFlags", mesh->getVertexFlagsPtr(), mesh->getNumVertices(), QStringLiteral("vertices"));
        readFlags(o, "facetFlags", mesh->getFacetFlagsPtr(), mesh->getNumFacets(), QStringLiteral("facets"));
        readFlags(o, "edgeFlags", mesh->getEdgeFlagsPtr(), mesh->getNumEdges(), QStringLiteral("edges"));

        // One bracket: every weight set on its own would refresh the mesh each time.
        mesh->beginEdit(false);
        const QJsonArray vertexWeights = arrayOf(o, "vertexWeights");
        for (int i = 0; i < vertexWeights.size(); ++i) {
            At at(*this, "vertexWeights", i);
            const QJsonArray entry = array(vertexWeights.at(i), 2);
            int vertex;
            {
                At at(*this, 0);
                vertex = index(entry.at(0), numVertices, vertexThings);
            }
            At at1(*this, 1);
            mesh->setVertexWeight(vertex, real(entry.at(1)));
        }
        const QJsonArray edgeWeights = arrayOf(o, "edgeWeights");
        for (int i = 0; i < edgeWeights.size(); ++i) {
            At at(*this, "edgeWeights", i);
            const QJsonArray entry = array(edgeWeights.at(i), 3);
            int ends[2];
            for (int k = 0; k < 2; ++k) {
                At at(*this, k);
                ends[k] = index(entry.at(k), numVertices, vertexThings);
            }
            float weight;
            {
                At at(*this, 2);
                weight = real(entry.at(2));
            }
            if (!mesh->setEdgeWeight(ends[0], ends[1], weight))
                fail(QStringLiteral("vertices %1 and %2 share no edge").arg(ends[0]).arg(ends[1]));
        }
        mesh->finishEdit();
    }

    // Group 0 of each kind exists in every mesh; the file may have renamed it.
    void readGroupNames(const QJsonObject& o, const char* key, HxFacetMesh* mesh, bool faceGroups)
    {
        At at(*this, key);
        const QStringList names = strings(o.value(QLatin1String(key)));
        if (names.isEmpty())
            fail(QStringLiteral("a mesh has at least its default group"));
        for (int i = 0; i < names.size(); ++i) {
            At at(*this, i);
            if (names[i].isEmpty() || names.indexOf(names[i]) < i)
                fail(QStringLiteral("group names are unique and not empty"));
            if (i == 0) {
                (faceGroups ? mesh->getFaceGroup(0) : mesh->getMaterialGroup(0))->setName(names[0]);
                continue;
            }
            const bool created = faceGroups ? mesh->createFaceGroup(names[i]) : mesh->createMaterialGroup(names[i]) >= 0;
            if (!created)
                fail(QStringLiteral("too many groups"));
        }
    }

    void readFlags(const QJsonObject& o, const char* key, quint8* flags, int count, const QString& things)
    {
        At at(*this, key);
        const QJsonArray a = array(o.value(QLatin1String(key)));
        if (a.size() != count)
            fail(QStringLiteral("%1 flag bytes for %2 %3").arg(a.size()).arg(count).arg(things));
        for (int i = 0; i < count; ++i) {
            At at(*this, i);
            flags[i] = quint8(integer(a.at(i), 0, 255));
        }
    }

    // -- nodes

    void readNode(const QJsonValue& v, HxNode* parent)
    {
        const QJsonObject o = object(v, {"id", "type", "name", "label", "position", "selected", "children"},
                                     {"followTarget", "followBone", "object", "selectionMap"});
        const QString type = textOf(o, "type");
        const QString name = textOf(o, "name");
        HxNode* node;
        if (type == QLatin1String(c_node)) {
            node = new HxNode(name);
        } else if (type == QLatin1String(c_figure)) {
            node = new HxSkeleton(name);
        } else if (type == QLatin1String(c_bone)) {
            node = new HxBone(name);
        } else if (type == QLatin1String(c_rigidFollow)) {
            node = new HxRigidFollowNode(name);
        } else {
            At at(*this, "type");
            fail(QStringLiteral("\"%1\" is not a node type (node, figure, bone, rigidFollow)").arg(type));
        }
        // Owned from here on, so that a failure further down frees it.
        if (parent)
            parent->addNodeChild(node);
        else
            roots.emplace_back(node);

        const int id = integerOf(o, "id", 1, INT_MAX);
        if (m_nodes.contains(id)) {
            At at(*this, "id");
            fail(QStringLiteral("id %1 is used twice").arg(id));
        }
        m_nodes.insert(id, node);
        readLabel(o, node);
        {
            At at(*this, "position");
            node->setWSPos(vector(o.value(QLatin1String("position"))));
        }
        if (booleanOf(o, "selected"))
            selected << node;

        auto* figure = qobject_cast<HxSkeleton*>(node);
        auto* bone = qobject_cast<HxBone*>(node);
        if (o.contains(QLatin1String("followTarget"))) {
            At at(*this, "followTarget");
            if (!figure)
                fail(QStringLiteral("only figures have a follow target"));
            m_references.push_back({m_path, node, integer(o.value(QLatin1String("followTarget")), 1, INT_MAX)});
        }
        if (o.contains(QLatin1String("followBone"))) {
            At at(*this, "followBone");
            if (!bone)
                fail(QStringLiteral("only bones have a follow bone"));
            m_references.push_back({m_path, node, integer(o.value(QLatin1String("followBone")), 1, INT_MAX)});
        }
        if (bone && o.contains(QLatin1String("selectionMap"))) {
            At at(*this, "selectionMap");
            fail(QStringLiteral("a bone has no selection map; its figure's holds its pairs"));
        }
        if (!bone)
            readSelectionMap(o, node);
        if (o.contains(QLatin1String("object"))) {
            At at(*this, "object");
            readObject(o.value(QLatin1String("object")), node, id);
        }
        const QJsonArray children = arrayOf(o, "children");
        for (int i = 0; i < children.size(); ++i) {
            At at(*this, "children", i);
            readNode(children.at(i), node);
        }
    }

    void readSelectionMap(const QJsonObject& o, HxNode* node)
    {
        At at(*this, "selectionMap");
        if (!o.contains(QLatin1String("selectionMap")))
            fail(QStringLiteral("missing"));
        const QJsonArray pairs = array(o.value(QLatin1String("selectionMap")));
        for (int i = 0; i < pairs.size(); ++i) {
            At at(*this, i);
            const QJsonObject pair = object(pairs.at(i), {"faceGroup", "node", "active"});
            PairReference ref{m_path, node->getSelectionMap(), textOf(pair, "faceGroup"), 0, booleanOf(pair, "active")};
            At atNode(*this, "node");
            ref.path = m_path;
            const QJsonValue target = pair.value(QLatin1String("node"));
            if (!target.isNull())
                ref.id = integer(target, 1, INT_MAX);
            m_pairs.push_back(ref);
        }
    }

    void readObject(const QJsonValue& v, HxNode* node, int nodeId)
    {
        const QJsonObject o = object(v, {"name", "subdivisionLevel", "shapes"}, {"currentShape"});
        auto* obj = new HxObject(textOf(o, "name"));
        node->setObject(obj);
        obj->setSubDivisionLevel(integerOf(o, "subdivisionLevel", 0, c_maxSubdivisionLevel));
        const QJsonArray shapes = arrayOf(o, "shapes");
        for (int i = 0; i < shapes.size(); ++i) {
            At at(*this, "shapes", i);
            readShape(shapes.at(i), obj);
        }
        m_objects.insert(nodeId, obj);
        At at(*this, "currentShape");
        if (shapes.isEmpty()) {
            if (o.contains(QLatin1String("currentShape")))
                fail(QStringLiteral("an object without shapes has no current shape"));
            return;
        }
        if (!o.contains(QLatin1String("currentShape")))
            fail(QStringLiteral("missing"));
        obj->setCurrentShape(index(o.value(QLatin1String("currentShape")), shapes.size(), QStringLiteral("shapes")));
    }

    void readShape(const QJsonValue& v, HxObject* obj)
    {
        const QJsonObject o = object(v, {"name", "label", "surfaces", "materialTypes", "simulationSettings",
                                         "selectionSets", "rigidityGroups"},
                                     {"mesh", "materialSelectionSets", "regions"});
        auto* shape = new HxFacetShape(textOf(o, "name"));
        obj->addShape(shape);
        readLabel(o, shape);

        // Surfaces before the mesh: setting the mesh adds a surface for every group the shape lacks.
        const QJsonArray surfaces = arrayOf(o, "surfaces");
        for (int i = 0; i < surfaces.size(); ++i) {
            At at(*this, "surfaces", i);
            const QJsonObject surface = object(surfaces.at(i), {"name", "label"});
            const QString name = textOf(surface, "name");
            if (shape->createMaterial(name) != 0) {
                At at(*this, "name");
                fail(QStringLiteral("surface names are unique and not empty"));
            }
            readLabel(surface, shape->getMaterial(i));
        }
        if (o.contains(QLatin1String("mesh"))) {
            At at(*this, "mesh");
            const int m = index(o.value(QLatin1String("mesh")), int(m_meshes.size()), QStringLiteral("meshes in the file"));
            shape->setFacetMesh(m_meshes[size_t(m)].get());
            m_meshUsed[m] = true;
        }
        const HxFacetMesh* mesh = shape->getFacetMesh();
        const int numFacets = mesh ? mesh->getNumFacets() : 0;
        const int numEdges = mesh ? mesh->getNumEdges() : 0;
        const int numVertices = mesh ? mesh->getNumVertices() : 0;

        {
            At at(*this, "materialTypes");
            const QJsonObject types = map(o.value(QLatin1String("materialTypes")));
            for (auto it = types.begin(); it != types.end(); ++it) {
                At at(*this, it.key().toUtf8().constData());
                shape->setMaterialType(it.key(), text(it.value()));
            }
        }
        if (o.contains(QLatin1String("materialSelectionSets"))) {
            At at(*this, "materialSelectionSets");
            const QJsonObject sets = map(o.value(QLatin1String("materialSelectionSets")));
            HxMaterialSelectionSets* target = shape->getMaterialSelectionSets(true);
            for (auto it = sets.begin(); it != sets.end(); ++it) {
                At at(*this, it.key().toUtf8().constData());
                target->setSet(it.key(), strings(it.value()));
            }
        }
        const QJsonArray providers = arrayOf(o, "simulationSettings");
        for (int i = 0; i < providers.size(); ++i) {
            At at(*this, "simulationSettings", i);
            const QJsonObject p = object(providers.at(i), {"name", "provider"});
            const QString name = textOf(p, "name");
            if (shape->findSimulationSettingsProvider(name)) {
                At at(*this, "name");
                fail(QStringLiteral("\"%1\" is listed twice").arg(name));
            }
            shape->insertSimulationSettingsProvider(name, new HxSimulationSettingsProvider(textOf(p, "provider")), nullptr);
        }
        if (o.contains(QLatin1String("regions"))) {
            At at(*this, "regions");
            shape->setGeometryRegion(readRegion(o.value(QLatin1String("regions")), numFacets).release());
        }
        {
            At at(*this, "selectionSets");
            const QJsonObject sets = object(o.value(QLatin1String("selectionSets")), {"facets", "edges", "vertices"});
            const int counts[3] = {numFacets, numEdges, numVertices};
            for (int kind = 0; kind < 3; ++kind) {
                const QString things = QStringLiteral("%1 in the mesh").arg(QLatin1String(c_selectionKinds[kind]));
                const QJsonArray list = arrayOf(sets, c_selectionKinds[kind]);
                for (int i = 0; i < list.size(); ++i) {
                    At at(*this, c_selectionKinds[kind], i);
                    const QJsonObject set = object(list.at(i), {"name", "indices"});
                    const QString name = textOf(set, "name");
                    const auto k = HxFacetShape::SelectionKind(kind);
                    if (name.isEmpty() || shape->findSelectionGroup(k, name)) {
                        At at(*this, "name");
                        fail(QStringLiteral("set names are unique and not empty"));
                    }
                    const QVector<int> members = indicesOf(set, "indices", counts[kind], things);
                    shape->findSelectionGroup(k, name, true)->setIndices(members);
                }
            }
        }
        const QJsonArray groups = arrayOf(o, "rigidityGroups");
        for (int i = 0; i < groups.size(); ++i) {
            At at(*this, "rigidityGroups", i);
            const QJsonObject g = object(groups.at(i), {"name", "participantVertices", "referenceVertices", "shapeFacets"});
            auto group = std::make_unique<HxRigidityGroup>(textOf(g, "name"));
            const QString things = QStringLiteral("vertices in the mesh");
            group->setRigidVertexIndexes(indicesOf(g, "participantVertices", numVertices, things));
            group->setReferenceVertexIndexes(indicesOf(g, "referenceVertices", numVertices, things));
            HxRigidityGroup* kept = group.get();
            if (!shape->addRigidityGroup(group.get())) {
                At at(*this, "name");
                fail(QStringLiteral("rigidity group names are unique"));
            }
            group.release();
            const QJsonArray entries = arrayOf(g, "shapeFacets");
            for (int e = 0; e < entries.size(); ++e) {
                At at(*this, "shapeFacets", e);
                const QJsonObject entry = object(entries.at(e), {"node", "shape"}, {"participantFacets", "referenceFacets"});
                ShapeFacets ref{m_path, kept, integerOf(entry, "node", 1, INT_MAX), integerOf(entry, "shape", 0, INT_MAX), entry};
                m_shapeFacets.push_back(ref);
            }
        }
    }

    std::unique_ptr<HxGeometryRegion> readRegion(const QJsonValue& v, int numFacets)
    {
        const QJsonObject o = object(v, {"name", "label", "facets", "children"});
        // A region's name follows its label; a name set apart from it is put back afterwards.
        auto region = std::make_unique<HxGeometryRegion>(textOf(o, "label"));
        const QString name = textOf(o, "name");
        if (name != region->getName())
            region->setName(name);
        region->setRegionFacetIndices(indicesOf(o, "facets", numFacets, QStringLiteral("facets in the mesh")));
        const QJsonArray children = arrayOf(o, "children");
        for (int i = 0; i < children.size(); ++i) {
            At at(*this, "children", i);
            region->addChildRegion(readRegion(children.at(i), numFacets).release());
        }
        return region;
    }

    // -- references, once every node exists

    HxNode* nodeById(int id) const
    {
        HxNode* node = m_nodes.value(id);
        if (!node)
            fail(QStringLiteral("there is no node with id %1").arg(id));
        return node;
    }

    void resolveReferences()
    {
        for (const NodeReference& ref : m_references) {
            Back back(*this, ref.path);
            HxNode* target = nodeById(ref.id);
            if (auto* figure = qobject_cast<HxSkeleton*>(ref.node)) {
                auto* targetFigure = qobject_cast<HxSkeleton*>(target);
                if (!targetFigure)
                    fail(QStringLiteral("node %1 is not a figure").arg(ref.id));
                figure->setFollowTarget(targetFigure);
            } else {
                auto* targetBone = qobject_cast<HxBone*>(target);
                if (!targetBone)
                    fail(QStringLiteral("node %1 is not a bone").arg(ref.id));
                static_cast<HxBone*>(ref.node)->setFollowBone(targetBone);
            }
        }
        for (const PairReference& ref : m_pairs) {
            Back back(*this, ref.path);
            ref.map->addPair(ref.name, ref.id ? nodeById(ref.id) : nullptr, ref.active);
        }
        QSet<QPair<HxRigidityGroup*, QPair<int, int>>> seen;
        for (const ShapeFacets& ref : m_shapeFacets) {
            Back back(*this, ref.path);
            HxObject* obj = nullptr;
            {
                At at(*this, "node");
                nodeById(ref.nodeId);
                obj = m_objects.value(ref.nodeId);
                if (!obj)
                    fail(QStringLiteral("node %1 has no object").arg(ref.nodeId));
            }
            if (ref.shapeIndex >= obj->getNumShapes()) {
                At at(*this, "shape");
                fail(QStringLiteral("index %1 is out of range: node %2 has %3 shapes").arg(ref.shapeIndex).arg(ref.nodeId).arg(obj->getNumShapes()));
            }
            if (seen.contains({ref.group, {ref.nodeId, ref.shapeIndex}}))
                fail(QStringLiteral("shape %1 of node %2 is listed twice").arg(ref.shapeIndex).arg(ref.nodeId));
            seen.insert({ref.group, {ref.nodeId, ref.shapeIndex}});
            const HxShape* shape = obj->getShape(ref.shapeIndex);
            const auto* mesh = qobject_cast<const HxFacetMesh*>(shape->getGeometry());
            const int numFacets = mesh ? mesh->getNumFacets() : 0;
            const QString things = QStringLiteral("facets in that shape's mesh");
            if (ref.entry.contains(QLatin1String("participantFacets"))) {
                const QVector<int> list = indicesOf(ref.entry, "participantFacets", numFacets, things);
                ref.group->setRigidFacetIndexes(shape, list.constData(), list.size());
            }
            if (ref.entry.contains(QLatin1String("referenceFacets"))) {
                const QVector<int> list = indicesOf(ref.entry, "referenceFacets", numFacets, things);
                ref.group->setReferenceFacetIndexes(shape, list.constData(), list.size());
            }
        }
    }

    struct NodeReference
    {
        QStringList path;
        HxNode* node; // a figure's follow target or a bone's follow bone
        int id;
    };
    struct PairReference
    {
        QStringList path;
        HxSelectionMap* map;
        QString name;
        int id; // 0: the pair names no node
        bool active;
    };
    struct ShapeFacets
    {
        QStringList path;
        HxRigidityGroup* group;
        int nodeId;
        int shapeIndex;
        QJsonObject entry;
    };

    QStringList m_path;
    std::vector<HxSharedPtr<HxFacetMesh>> m_meshes;
    QVector<bool> m_meshUsed;
    QHash<int, HxNode*> m_nodes;
    QHash<int, HxObject*> m_objects; // a node's own object, by node id
    std::vector<NodeReference> m_references;
    std::vector<PairReference> m_pairs;
    std::vector<ShapeFacets> m_shapeFacets;
};

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString loadError(const QString& source, const QString& what)
{
    return QStringLiteral("Cannot load the scene file \"%1\": %2").arg(source, what);
}

QString saveError(const QString& file, const QString& what)
{
    return QStringLiteral("Cannot save the scene file \"%1\": %2").arg(QDir::toNativeSeparators(file), what);
}

} // namespace

QByteArray HxSceneFile::toJson(const HxScene& scene, QString* error)
{
    try {
        const QJsonObject document = Writer().write(scene);
        // Read back what is about to be written, so that no file is saved that loading would refuse.
        Reader().read(document);
        return documentText(document);
    } catch (const Failure& f) {
        setError(error, QStringLiteral("the scene holds data the file cannot keep: %1").arg(failureText(f)));
        return QByteArray();
    }
}

bool HxSceneFile::fromJson(HxScene& scene, const QByteArray& json, const QString& source, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
        return setError(error, loadError(source, QStringLiteral("not a JSON document (%1 at byte %2)")
                                                     .arg(parse.errorString()).arg(parse.offset)));
    if (!document.isObject())
        return setError(error, loadError(source, QStringLiteral("not a scene file (the document is not a JSON object)")));

    Reader reader;
    try {
        reader.read(document.object());
    } catch (const Failure& f) {
        return setError(error, loadError(source, failureText(f)));
    }

    // Everything is sound: only now does the open scene change.
    scene.clear();
    // Selection flags go on before the nodes join the scene: replacing the
    // primary selection drops every connection from the replaced node's
    // destroyed() to the scene, the one that keeps the scene's node list
    // right included.
    for (HxNode* node : qAsConst(reader.selected))
        node->select(true);
    scene.setPrimarySelection(nullptr);
    for (std::unique_ptr<HxNode>& node : reader.roots)
        scene.addNode(node.release());
    scene.setPrimarySelection(reader.primary);
    return true;
}

bool HxSceneFile::save(const HxScene& scene, const QString& file, QString* error)
{
    QString why;
    const QByteArray text = toJson(scene, &why);
    if (text.isEmpty() || !hxWriteFileAtomically(file, text, &why))
        return setError(error, saveError(file, why));
    return true;
}

bool HxSceneFile::load(HxScene& scene, const QString& file, QString* error)
{
    const QString source = QDir::toNativeSeparators(file);
    QByteArray json;
    QString why;
    if (!hxReadWholeFile(file, &json, &why))
        return setError(error, loadError(source, why));
    return fromJson(scene, json, source, error);
}
