/*
 * Answers script calls on scene nodes, meshes and actions by turning host state into plain
 * numbers, texts, flat arrays and wrapped objects. The mesh readers share one path: an optional
 * index list is checked against the mesh's own count, then the values asked for are packed into
 * one array in the order of that list. Calls cast `self` without a check, so each may be reached
 * only with an object of its class. A helper that refuses throws in the script context and reports
 * failure, and its caller must then return at once with the pending exception.
 */
#include "app/hxscriptgeometry.h"

#include <hx/hxaction.h>
#include <hx/hxcamera.h>
#include <hx/hxclassfactory.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxsubdivision.h>
#include <hx/hxundostack.h>

#include <QScriptContext>
#include <QScriptEngine>
#include <QVector3D>

#include <cmath>

// The first test that matches decides the kind, and a plain node is told from a prop by whether it
// carries an object. A null node fails each cast and comes out as "node".
QString hxScriptNodeKind(const HxNode* node)
{
    if (qobject_cast<const HxBone*>(node))
        return QStringLiteral("bone");
    if (const auto* figure = qobject_cast<const HxSkeleton*>(node))
        return figure->getFollowTarget() ? QStringLiteral("follower") : QStringLiteral("figure");
    if (qobject_cast<const HxRigidFollowNode*>(node))
        return QStringLiteral("rigid follow node");
    if (qobject_cast<const HxCamera*>(node))
        return QStringLiteral("camera");
    return node && node->getObject() ? QStringLiteral("prop") : QStringLiteral("node");
}

// Fills `out` with the indices to read: a missing or undefined value means all of 0 to count - 1,
// while an empty array means none. Order and duplicates are kept, so results line up with what the
// script passed. With count 4, [1, 4] appends 1, then throws for element [1], as 4 is above 3;
// `out` still holds the 1, so use it only after true.
bool hxScriptIndexRange(QScriptContext* context, const QScriptValue& value, int count, const QString& what,
                        QVector<int>* out)
{
    out->clear();
    if (!value.isValid() || value.isUndefined()) {
        out->resize(count);
        for (int i = 0; i < count; ++i)
            (*out)[i] = i;
        return true;
    }
    // The row's kind has made it an array of whole numbers that fit an int.
    const quint32 n = value.property(QStringLiteral("length")).toUInt32();
    out->reserve(int(n));
    for (quint32 k = 0; k < n; ++k) {
        const int i = value.property(k).toInt32();
        if (i < 0 || i >= count) {
            context->throwError(QScriptContext::RangeError, QStringLiteral("%1[%2] %3 is out of range (0 to %4).")
                                                                .arg(what).arg(k).arg(i).arg(count - 1));
            return false;
        }
        out->append(i);
    }
    return true;
}

namespace {

// A null object becomes script null, so a script can test for a missing parent or mesh.
QScriptValue wrap(QScriptEngine* engine, QObject* object)
{
    return object ? HxClassFactory::scriptObject(engine, object) : QScriptValue(QScriptValue::NullValue);
}

// `per` numbers for each of `indices`, `value(index, k)` the k-th: one array, filled in one pass.
template <class Value>
QScriptValue flat(QScriptEngine* engine, const QVector<int>& indices, int per, Value value)
{
    // The value k of the i-th listed index lands at i * per + k. With per 3 and indices {5, 2},
    // slots 0 to 2 hold element 5 and slots 3 to 5 hold element 2.
    QScriptValue array = engine->newArray(uint(indices.size() * per));
    quint32 at = 0;
    for (int i : indices) {
        for (int k = 0; k < per; ++k)
            array.setProperty(at++, QScriptValue(double(value(i, k))));
    }
    return array;
}

QScriptValue numbers(QScriptEngine* engine, const QVector<float>& values)
{
    QScriptValue array = engine->newArray(uint(values.size()));
    for (int i = 0; i < values.size(); ++i)
        array.setProperty(quint32(i), QScriptValue(double(values[i])));
    return array;
}

QScriptValue vector(QScriptEngine* engine, const QVector3D& v)
{
    QScriptValue array = engine->newArray(3);
    for (int k = 0; k < 3; ++k)
        array.setProperty(quint32(k), QScriptValue(double(v[k])));
    return array;
}

QString label(QObject* self, const char* name)
{
    const auto* node = qobject_cast<const HxNode*>(self);
    return QStringLiteral("node.%1 (\"%2\")").arg(QLatin1String(name), node ? node->getName() : QString());
}

// Returns null only after throwing, so a caller that gets null must not throw again or go on.
HxObject* objectOf(QScriptContext* context, QObject* self, const char* name)
{
    HxObject* object = static_cast<HxNode*>(self)->getObject();
    if (!object)
        context->throwError(QScriptContext::ReferenceError, QStringLiteral("%1: the node has no object.").arg(label(self, name)));
    return object;
}

// Depth first, each parent ahead of its children: A with children B and C, where B has child D,
// gives A, B, D, C.
void collect(HxNode* node, QList<HxNode*>& out)
{
    out << node;
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collect(node->getNodeChild(i), out);
}

// Ends in a colon and a space so that the argument's name can follow directly, as in
// "mesh.getPositions: vertices".
QString meshLabel(const char* name)
{
    return QStringLiteral("mesh.%1: ").arg(QLatin1String(name));
}

// The indices a mesh reader was given (all when none), or null after throwing.
bool readerIndices(QScriptContext* context, const QScriptValueList& args, int count, const char* name, const char* what,
                   QVector<int>* out)
{
    // A left-off argument is read as undefined, which the range check takes as a request for every
    // element.
    return hxScriptIndexRange(context, args.value(0, QScriptValue(QScriptValue::UndefinedValue)), count,
                              meshLabel(name) + QLatin1String(what), out);
}

// Vertices are packed as three floats each, so vertex 2 starts at float 6. `v` is not checked here
// and must be a valid index of this mesh.
QVector3D position(const HxVertexMesh* mesh, int v)
{
    const float* p = mesh->getVerticesPtr() + 3 * v;
    return QVector3D(p[0], p[1], p[2]);
}

} // namespace

namespace HxScriptCalls {

// Gathers the nodes first and wraps them afterwards, so the array can be made at its final length.
QScriptValue sceneNodes(QScriptContext*, QScriptEngine* engine, QObject* self, const QScriptValueList&)
{
    const auto* scene = static_cast<const HxScene*>(self);
    QList<HxNode*> nodes;
    for (int i = 0; i < scene->getNumNodes(); ++i)
        collect(scene->getNode(i), nodes);
    QScriptValue array = engine->newArray(uint(nodes.size()));
    for (int i = 0; i < nodes.size(); ++i)
        array.setProperty(quint32(i), wrap(engine, nodes[i]));
    return array;
}

QScriptValue nodeKind(QScriptContext*, QScriptEngine*, QObject* self, const QScriptValueList&)
{
    return hxScriptNodeKind(static_cast<const HxNode*>(self));
}

QScriptValue nodeParent(QScriptContext*, QScriptEngine* engine, QObject* self, const QScriptValueList&)
{
    return wrap(engine, static_cast<const HxNode*>(self)->getNodeParent());
}

// Direct children only, in the node's own order; deeper descendants take further calls.
QScriptValue nodeChildren(QScriptContext*, QScriptEngine* engine, QObject* self, const QScriptValueList&)
{
    const auto* node = static_cast<const HxNode*>(self);
    QScriptValue array = engine->newArray(uint(node->getNumNodeChildren()));
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        array.setProperty(quint32(i), wrap(engine, node->getNodeChild(i)));
    return array;
}

QScriptValue nodePosition(QScriptContext*, QScriptEngine* engine, QObject* self, const QScriptValueList&)
{
    return vector(engine, static_cast<const HxNode*>(self)->getWSPos());
}

QScriptValue nodeLocalPosition(QScriptContext*, QScriptEngine* engine, QObject* self, const QScriptValueList&)
{
    return vector(engine, static_cast<const HxNode*>(self)->getLocalPos());
}

// The pending exception is fetched through the context because the engine parameter is unnamed
// here.
QScriptValue nodeSubdivisionLevel(QScriptContext* context, QScriptEngine*, QObject* self, const QScriptValueList&)
{
    const HxObject* object = objectOf(context, self, "getSubdivisionLevel");
    return object ? QScriptValue(object->getSubDivisionLevel()) : context->engine()->uncaughtException();
}

QScriptValue nodeSetSubdivisionLevel(QScriptContext* context, QScriptEngine* engine, QObject* self, const QScriptValueList& args)
{
    HxObject* object = objectOf(context, self, "setSubdivisionLevel");
    if (!object)
        return engine->uncaughtException();
    const int level = args.value(0).toInt32();
    // A missing argument converts to 0, which is a valid level, so the empty list has to be tested
    // for separately.
    if (args.isEmpty() || level < 0 || level > c_maxSubdivisionLevel) {
        return context->throwError(QScriptContext::RangeError, QStringLiteral("%1: level %2 is not 0 to %3.")
                                                                   .arg(label(self, "setSubdivisionLevel"), args.value(0).toString())
                                                                   .arg(c_maxSubdivisionLevel));
    }
    // Created only once the checks have passed, so a refused call starts no gesture, and kept in
    // scope until the level has been set.
    HxUndoGesture step(QStringLiteral("Subdivision Level"));
    object->setSubDivisionLevel(level);
    return QScriptValue(QScriptValue::UndefinedValue);
}

QScriptValue nodeDisplayMesh(QScriptContext* context, QScriptEngine* engine, QObject* self, const QScriptValueList&)
{
    const HxObject* object = objectOf(context, self, "getDisplayMesh");
    if (!object)
        return engine->uncaughtException();
    // Geometry that is not a facet mesh fails the cast and reaches the script as null.
    return wrap(engine, qobject_cast<HxFacetMesh*>(object->getCurrentGeometry()));
}

QScriptValue meshPositions(QScriptContext* context, QScriptEngine* engine, QObject* self, const QScriptValueList& args)
{
    const auto* mesh = static_cast<const HxVertexMesh*>(self);
    QVector<int> vertices;
    if (!readerIndices(context, args, mesh->getNumVertices(), "getPositions", "vertices", &vertices))
        return engine->uncaughtException();
    const float* p = mesh->getVerticesPtr();
    // Vertex 2 reads floats 6, 7 and 8. The pointer is used only within this call, and the script
    // gets copies of the numbers.
    return flat(engine, vertices, 3, [p](int v, int k) { return p[3 * v + k]; });
}

QScriptValue meshFacetCorners(QScriptContext* context, QScriptEngine* engine, QObject* self, const QScriptValueList& args)
{
    const auto* mesh = static_cast<const HxFacetMesh*>(self);
    QVector<int> facets;
    if (!readerIndices(context, args, mesh->getNumFacets(), "getFacetCorners", "facets", &facets))
        return engine->uncaughtException();
    const HxFacet* f = mesh->getFacetsPtr();
    // Triangles are padded with -1, so the n-th listed facet starts at 4 * n whatever its shape.
    // The test on k comes first, and a triangle's fourth stored index is never read.
    return flat(engine, facets, 4, [f](int i, int k) { return k == 3 && f[i].isTriangle() ? -1 : f[i].m_vertIndices[k]; });
}

QScriptValue meshEdgeEnds(QScriptContext* context, QScriptEngine* engine, QObject* self, const QScriptValueList& args)
{
    const auto* mesh = static_cast<const HxFacetMesh*>(self);
    QVector<int> edges;
    if (!readerIndices(context, args, mesh->getNumEdges(), "getEdgeEnds", "edges", &edges))
        return engine->uncaughtException();
    const HxEdge* e = mesh->getEdgesPtr();
    // Two vertex indices per edge, so the n-th listed edge starts at 2 * n.
    return flat(engine, edges, 2, [e](int i, int k) { return e[i].m_vertIndices[k]; });
}

// The centre is the plain mean of the corners, not weighted by area. Corners (0,0,0), (2,0,0),
// (2,2,0) and (0,2,0) sum to (4,4,0), and a quarter of that is (1,1,0).
QScriptValue meshFacetCentres(QScriptContext* context, QScriptEngine* engine, QObject* self, const QScriptValueList& args)
{
    const auto* mesh = static_cast<const HxFacetMesh*>(self);
    QVector<int> facets;
    if (!readerIndices(context, args, mesh->getNumFacets(), "getFacetCentres", "facets", &facets))
        return engine->uncaughtException();
    QVector<float> centres;
    centres.reserve(3 * facets.size());
    for (int i : facets) {
        const HxFacet& f = mesh->getFacet(i);
        const int corners = f.isTriangle() ? 3 : 4;
        QVector3D sum;
        for (int k = 0; k < corners; ++k)
            sum += position(mesh, f.m_vertIndices[k]);
        sum /= float(corners);
        centres << sum.x() << sum.y() << sum.z();
    }
    return numbers(engine, centres);
}

QScriptValue meshFacetNormals(QScriptContext* context, QScriptEngine* engine, QObject* self, const QScriptValueList& args)
{
    const auto* mesh = static_cast<const HxFacetMesh*>(self);
    QVector<int> facets;
    if (!readerIndices(context, args, mesh->getNumFacets(), "getFacetNormals", "facets", &facets))
        return engine->uncaughtException();
    QVector<float> normals;
    normals.reserve(3 * facets.size());
    for (int i : facets) {
        // Newell's sum: the area-weighted normal, right for a bent quad too; zero for a degenerate facet.
        const HxFacet& f = mesh->getFacet(i);
        // A triangle must stop at three, or its unused fourth index would enter the sum.
        const int corners = f.isTriangle() ? 3 : 4;
        QVector3D n;
        for (int k = 0; k < corners; ++k) {
            const QVector3D a = position(mesh, f.m_vertIndices[k]);
            // The modulo pairs the last corner with the first, which closes the loop.
            const QVector3D b = position(mesh, f.m_vertIndices[(k + 1) % corners]);
            // For (0,0,0), (1,0,0), (0,1,0) only the second edge adds anything, (1 - 0) * (0 + 1)
            // = 1 in z, giving (0,0,1). Listing the corners the other way round flips the sign, so
            // the normal follows the winding.
            n += QVector3D((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()), (a.x() - b.x()) * (a.y() + b.y()));
        }
        // Qt leaves a vector of nearly zero length as it is, so a degenerate facet causes no
        // division by zero.
        n.normalize();
        normals << n.x() << n.y() << n.z();
    }
    return numbers(engine, normals);
}

QScriptValue actionAvailable(QScriptContext*, QScriptEngine*, QObject* self, const QScriptValueList&)
{
    auto* action = static_cast<HxAction*>(self);
    // Must run before isEnabled(), so that the answer reflects the state at the time of the call.
    action->updateAvailability();
    return action->isEnabled();
}

QScriptValue actionUnavailableReason(QScriptContext*, QScriptEngine*, QObject* self, const QScriptValueList&)
{
    return static_cast<HxAction*>(self)->getUnavailableReason();
}

QScriptValue actionStatusTip(QScriptContext*, QScriptEngine*, QObject* self, const QScriptValueList&)
{
    auto* action = static_cast<HxAction*>(self);
    // Refreshed before the tip is read, so a tip that depends on availability is up to date.
    action->updateAvailability();
    return action->statusTip();
}
} // namespace HxScriptCalls
