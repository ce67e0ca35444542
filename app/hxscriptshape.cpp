/*
 * Gives scripts a guarded way to read and edit the groups, surfaces, regions and vertices of one
 * node's facet shape. A call first checks that the node, shape and, where needed, mesh are still
 * there, then turns script values into checked indices, and only then reads or changes data.
 * Failures go through one refusal helper that raises a script error, after which the method
 * returns an empty value or does nothing. Facet assignments share one routine and renames share
 * another, so edit bracketing and name rules are kept in one place.
 */
#include "app/hxscriptshape.h"

#include "app/hxscriptgeometry.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxgrouprename.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>
#include <hx/hxundostack.h>

#include <QMap>
#include <QScriptEngine>

#include <algorithm>
#include <cmath>

// The result is always false, so a checking function can refuse and return in one statement.
// Raising a script error does not unwind the C++ stack: the caller still has to return by itself.
// Without a context, as in a call made from C++, the refusal is silent and shows only in the
// return value.
bool hxScriptRefuse(QScriptContext* context, QScriptContext::Error kind, const QString& text)
{
    if (context)
        context->throwError(kind, text);
    return false;
}

// Checks the whole array before writing to out, so a refusal at the last entry leaves the caller's
// list as it was. Order and duplicates are kept, and an empty array is accepted. With a count of
// 12, an entry of 3 passes, 2.5 is a type error and 12 is a range error that names 0 to 11 as the
// limits.
bool hxScriptIndices(QScriptContext* context, const QVariant& value, int count, const QString& what, QVector<int>* out)
{
    if (value.userType() != QMetaType::QVariantList)
        return hxScriptRefuse(context, QScriptContext::TypeError, QStringLiteral("%1 must be an array of indices.").arg(what));
    const QVariantList list = value.toList();
    QVector<int> indices;
    indices.reserve(list.size());
    for (int k = 0; k < list.size(); ++k) {
        const QVariant& v = list[k];
        const bool number = v.userType() == QMetaType::Double || v.userType() == QMetaType::Int;
        const double d = v.toDouble();
        // Infinity equals its own floor, so without the finite test it would get past this check
        // and be reported as out of range instead.
        if (!number || !std::isfinite(d) || d != std::floor(d)) {
            return hxScriptRefuse(context, QScriptContext::TypeError,
                                  QStringLiteral("%1: entry %2 (%3) is not a whole number.").arg(what).arg(k).arg(v.toString()));
        }
        // The range is tested while the value is still a double, because casting one that does not
        // fit an int is undefined.
        if (d < 0 || d >= count) {
            // Fifteen digits print an index such as 1234567 in full, where the default six would
            // give 1.23457e+06.
            return hxScriptRefuse(context, QScriptContext::RangeError,
                                  QStringLiteral("%1: index %2 is out of range (0 to %3).").arg(what, QString::number(d, 'g', 15)).arg(count - 1));
        }
        indices.append(int(d));
    }
    *out = indices;
    return true;
}

// Refuses unknown keys so that a misspelt one is reported instead of being ignored. Missing keys
// are allowed, even an empty object, and the values are left for the caller to check. As with the
// index check, out is written on success only.
bool hxScriptKeys(QScriptContext* context, const QVariant& value, const QStringList& allowed, const QString& what,
                  QVariantMap* out)
{
    if (value.userType() != QMetaType::QVariantMap)
        return hxScriptRefuse(context, QScriptContext::TypeError,
                              QStringLiteral("%1 must be an object with any of %2.").arg(what, allowed.join(QStringLiteral(", "))));
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!allowed.contains(it.key()))
            return hxScriptRefuse(context, QScriptContext::ReferenceError,
                                  QStringLiteral("%1: no key \"%2\"; the keys are %3.").arg(what, it.key(), allowed.join(QStringLiteral(", "))));
    }
    *out = map;
    return true;
}

namespace {
QVariantList toList(const QVector<int>& indices)
{
    QVariantList list;
    list.reserve(indices.size());
    for (int i : indices)
        list << i;
    return list;
}

// Recurses depth first and nests the result as the regions are nested. A region without children
// gets an empty list, so scripts can walk the tree without testing for the key.
QVariantMap regionTree(const HxGeometryRegion* region)
{
    QVariantList children;
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        children << regionTree(it.next());
    return {{QStringLiteral("name"), region->getName()},
            {QStringLiteral("label"), region->getLabel()},
            {QStringLiteral("facets"), toList(region->getRegionFacetList())},
            {QStringLiteral("children"), children}};
}

// Lists a region before its descendants. countFacetGroups depends on this order when two regions
// share a name, as it takes the first match.
void collectRegions(const HxGeometryRegion* region, QVector<const HxGeometryRegion*>& out)
{
    out.append(region);
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        collectRegions(it.next(), out);
}

// The position is the element type number that scripts pass: 0 for facets, 1 for edges, 2 for
// vertices. The names also form result keys and error texts.
const QString c_kindNames[3] = {QStringLiteral("facet"), QStringLiteral("edge"), QStringLiteral("vertex")};

// A tally for one row of the group tree. The three numbers are independent: a selected but hidden
// facet adds 1 to selected, 0 to visible and 1 to total.
struct Counts
{
    int selected = 0;
    int visible = 0;
    int total = 0;

    void add(bool isSelected, bool isVisible)
    {
        selected += isSelected;
        visible += isVisible;
        ++total;
    }
    QVariantMap toMap() const
    {
        return {{QStringLiteral("selected"), selected}, {QStringLiteral("visible"), visible}, {QStringLiteral("total"), total}};
    }
};

QVariantMap toMap(const QMap<QString, Counts>& counts)
{
    QVariantMap out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.insert(it.key(), it.value().toMap());
    return out;
}

// The group tree's order of names: the default face group name first.
bool treeLess(const QString& a, const QString& b)
{
    // When both names or neither are the default, plain string order decides. Equal names then
    // compare as not less, which the sort requires of its ordering.
    const bool aDefault = a == HxFacetMesh::c_defaultFaceGroupName;
    const bool bDefault = b == HxFacetMesh::c_defaultFaceGroupName;
    return aDefault != bDefault ? aDefault : a < b;
}

// Facets by face group, surface and region. A facet listed by several
// regions counts for the last of them in the tree's order, as the tree counts it.
void countFacetGroups(const HxFacetShape& shape, const HxFacetMesh& mesh, QVariantMap& out)
{
    const int n = mesh.getNumFacets();
    QVector<const HxGeometryRegion*> regions;
    if (const HxGeometryRegion* root = shape.getGeometryRegion())
        collectRegions(root, regions);
    QStringList regionNames;
    for (const HxGeometryRegion* r : regions)
        regionNames << r->getName();
    std::stable_sort(regionNames.begin(), regionNames.end(), treeLess);
    // A facet keeps -1 when no region lists it, and is then left out of the region counts.
    QVector<int> regionOf(n, -1);
    // Later rows overwrite earlier ones. If facet 7 is listed by "Arm" (row 0) and "Hand" (row 1),
    // it ends with 1 and counts for "Hand" alone. A name that occurs twice sits in adjacent rows
    // and resolves to the same region both times, so the repeat does not change the counts.
    for (int i = 0; i < regionNames.size(); ++i) {
        // The first region of the name holds the facets of that row.
        const auto first = std::find_if(regions.cbegin(), regions.cend(),
                                        [&](const HxGeometryRegion* r) { return r->getName() == regionNames[i]; });
        for (int f : (*first)->getRegionFacetList()) {
            if (f >= 0 && f < n)
                regionOf[f] = i;
        }
    }

    // Rows are entered with zero counts before the facets are walked, so that groups without
    // facets still appear in the result. The maps are keyed by name, so groups of one kind that
    // share a name share a row.
    QMap<QString, Counts> faceGroups, surfaces, regionCounts;
    for (int g = 0; g < mesh.getNumFaceGroups(); ++g)
        faceGroups.insert(mesh.getFaceGroup(g)->getName(), Counts());
    // The shape's surfaces and the mesh's material groups are separate lists that may differ in
    // length. Only positions present in both are counted, and facets with a material index beyond
    // them are left out of the surface counts.
    const int numSurfaces = std::min(shape.getNumMaterials(), mesh.getNumMaterialGroups());
    for (int s = 0; s < numSurfaces; ++s)
        surfaces.insert(shape.getMaterial(s)->getName(), Counts());
    for (const QString& name : regionNames)
        regionCounts.insert(name, Counts());
    for (int f = 0; f < n; ++f) {
        const HxFacet& facet = mesh.getFacet(f);
        const quint8 flags = mesh.getFacetFlagsPtr()[f];
        const bool selected = flags & HxFacetMesh::c_facetSelected;
        const bool visible = !(flags & HxFacetMesh::c_facetHidden);
        faceGroups[mesh.getFaceGroup(facet.m_faceGroupIndex)->getName()].add(selected, visible);
        if (facet.m_materialIndex < numSurfaces)
            surfaces[shape.getMaterial(facet.m_materialIndex)->getName()].add(selected, visible);
        if (regionOf[f] >= 0)
            regionCounts[regionNames[regionOf[f]]].add(selected, visible);
    }
    out.insert(QStringLiteral("faceGroups"), toMap(faceGroups));
    out.insert(QStringLiteral("surfaces"), toMap(surfaces));
    out.insert(QStringLiteral("regions"), toMap(regionCounts));
}

// Uses one number as selection kind, element type and index of the kind name, so the three orders
// must agree. The results go under "facetSets", "edgeSets" and "vertexSets".
void countSelectionSets(const HxFacetShape& shape, const HxFacetMesh& mesh, QVariantMap& out)
{
    for (int type = 0; type < 3; ++type) {
        QMap<QString, Counts> sets;
        const quint8 selected = HxFacetMesh::selectedBit(type);
        for (const HxSelectionGroupPtr& set : shape.getSelectionGroups(HxFacetShape::SelectionKind(type))) {
            // Looking the name up creates its row, so an empty set is reported with zeros.
            Counts& c = sets[set->getName()];
            for (int i : set->getIndices()) {
                // A set may hold indices the mesh does not have. They are skipped before the
                // tally, so they do not add to the total either.
                if (i < 0 || i >= mesh.getNumElements(type))
                    continue;
                c.add(mesh.hasElementFlag(type, i, selected, false), mesh.hasElementFlag(type, i, 0, true));
            }
        }
        out.insert(c_kindNames[type] + QStringLiteral("Sets"), toMap(sets));
    }
}

// Counts vertices, not facets, for both lists of a group. Visibility is passed as true throughout,
// so the visible number equals the total here.
void countRigidityGroups(const HxFacetShape& shape, const HxFacetMesh& mesh, QVariantMap& out)
{
    QMap<QString, Counts> participants, references;
    const int n = mesh.getNumVertices();
    const quint8* flags = mesh.getVertexFlagsPtr();
    // The masked flag turns into a bool on the way into the tally, so a selected vertex adds 1
    // whatever the value of its bit.
    auto tally = [&](const QVector<int>& indices, Counts& c) {
        for (int v : indices) {
            if (v >= 0 && v < n)
                c.add(flags[v] & HxVertexMesh::c_vertexSelected, true);
        }
    };
    for (const HxRigidityGroup* group : shape.getRigidityGroups()) {
        tally(group->getRigidVertexIndexes(), participants[group->getName()]);
        tally(group->getReferenceVertexIndexes(), references[group->getName()]);
    }
    out.insert(QStringLiteral("participants"), toMap(participants));
    out.insert(QStringLiteral("references"), toMap(references));
}
} // namespace

// The node's name is stored now so that error messages can still use it once the node is gone. A
// null node gives an empty name.
HxScriptShape::HxScriptShape(HxNode* node, HxFacetShape* shape, QObject* parent)
    : QObject(parent), m_node(node), m_shape(shape), m_nodeName(node ? node->getName() : QString())
{
}

HxScriptShape::~HxScriptShape() = default;

// A script can hold on to this object for longer than the node or shape exists, so both pointers
// are tested on each call and the result should not be kept between calls. A null result means
// that the error has been raised already.
HxFacetShape* HxScriptShape::liveShape() const
{
    if (!m_node || !m_shape) {
        hxScriptRefuse(context(), QScriptContext::ReferenceError,
                       QStringLiteral("The shape of node \"%1\" is gone.").arg(m_nodeName));
        return nullptr;
    }
    return m_shape;
}

// A non-null result also proves that the node and shape are there, which is why callers go on to
// use m_shape and m_node without testing them again. A lost shape and a shape without a mesh give
// different errors.
HxFacetMesh* HxScriptShape::liveMesh() const
{
    HxFacetShape* shape = liveShape();
    if (shape && !shape->getFacetMesh())
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("Node \"%1\" has no mesh.").arg(m_nodeName));
    return shape ? shape->getFacetMesh() : nullptr;
}

// Returns -1 once the error is raised, so callers need only test for a negative number. The value
// must be a number equal to 0, 1 or 2: a string "1" is refused, and 1.5 is refused rather than cut
// to 1.
int HxScriptShape::elementType(const QVariant& type) const
{
    const bool number = type.userType() == QMetaType::Double || type.userType() == QMetaType::Int;
    const double t = type.toDouble();
    if (number && (t == 0 || t == 1 || t == 2))
        return int(t);
    hxScriptRefuse(context(), QScriptContext::RangeError,
                   QStringLiteral("Element type %1 is not 0 (facets), 1 (edges) or 2 (vertices).").arg(type.toString()));
    return -1;
}

QString HxScriptShape::getNodeName() const
{
    return m_nodeName;
}

QObject* HxScriptShape::getMesh() const
{
    return liveMesh();
}

QStringList HxScriptShape::getFaceGroupNames() const
{
    const HxFacetMesh* mesh = liveMesh();
    return mesh ? mesh->getFaceGroupNames() : QStringList();
}

QVariantList HxScriptShape::getFaceGroupFacets(const QString& name) const
{
    const HxFacetMesh* mesh = liveMesh();
    const HxSelectionGroup* group = mesh ? mesh->findFaceGroup(name) : nullptr;
    // The mesh is part of the test because liveMesh has already raised an error when it is
    // missing, and a second one would hide the real cause. The lookups below follow the same
    // pattern.
    if (mesh && !group)
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no face group \"%1\".").arg(name));
    return group ? toList(group->getIndices()) : QVariantList();
}

QStringList HxScriptShape::getSurfaceNames() const
{
    const HxFacetShape* shape = liveShape();
    return shape ? shape->getMaterialNames() : QStringList();
}

// The name is resolved on the shape, but the facets come from the mesh's material group at the
// same position. An unknown name gives -1, and the code counts on a null group for it.
QVariantList HxScriptShape::getSurfaceFacets(const QString& name) const
{
    const HxFacetMesh* mesh = liveMesh();
    const int index = mesh ? m_shape->findMaterialIndex(name) : -1;
    const HxSelectionGroup* group = mesh ? mesh->getMaterialGroup(index) : nullptr;
    if (mesh && !group)
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no surface \"%1\".").arg(name));
    return group ? toList(group->getIndices()) : QVariantList();
}

QVariantList HxScriptShape::getHiddenFacets() const
{
    const HxFacetMesh* mesh = liveMesh();
    QVariantList out;
    for (int f : mesh ? mesh->elementsWithFlag(HxFacetMesh::FacetElements, HxFacetMesh::c_facetHidden, false) : QVector<int>())
        out << f;
    return out;
}

// A shape without regions is a normal case and gives null with no error. Null is also returned
// when there is no script engine to build the value with.
QScriptValue HxScriptShape::getRegionTree() const
{
    const HxFacetShape* shape = liveShape();
    const HxGeometryRegion* root = shape ? shape->getGeometryRegion() : nullptr;
    if (!root || !engine())
        return QScriptValue(QScriptValue::NullValue);
    return engine()->toScriptValue(QVariant(regionTree(root)));
}

// Here a shape without regions leads to a refusal, unlike in getRegionTree, because a requested
// name cannot match anything.
QVariantList HxScriptShape::getRegionFacets(const QString& name) const
{
    const HxFacetShape* shape = liveShape();
    HxGeometryRegion* root = shape ? shape->getGeometryRegion() : nullptr;
    const HxGeometryRegion* region = root ? root->findRegion(name) : nullptr;
    if (shape && !region)
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no region \"%1\".").arg(name));
    return region ? toList(region->getRegionFacetList()) : QVariantList();
}

// The type is checked only once the shape is known to be there, so a single call does not raise
// two errors.
QStringList HxScriptShape::getSelectionSetNames(const QVariant& type) const
{
    const HxFacetShape* shape = liveShape();
    const int t = shape ? elementType(type) : -1;
    return t >= 0 ? shape->getSelectionGroupNames(HxFacetShape::SelectionKind(t)) : QStringList();
}

// An empty list is returned for an empty set and for an unknown one. The script error is what
// tells them apart.
QVariantList HxScriptShape::getSelectionSetMembers(const QVariant& type, const QString& name) const
{
    HxFacetShape* shape = liveShape();
    const int t = shape ? elementType(type) : -1;
    if (t < 0)
        return QVariantList();
    const HxSelectionGroup* set = shape->findSelectionGroup(HxFacetShape::SelectionKind(t), name);
    if (!set)
        hxScriptRefuse(context(), QScriptContext::ReferenceError,
                       QStringLiteral("There is no %1 selection set \"%2\".").arg(c_kindNames[t], name));
    return set ? toList(set->getIndices()) : QVariantList();
}

QStringList HxScriptShape::getRigidityGroupNames() const
{
    QStringList out;
    if (const HxFacetShape* shape = liveShape()) {
        for (const HxRigidityGroup* group : shape->getRigidityGroups())
            out << group->getName();
    }
    return out;
}

// The keys are the same four that setRigidityGroup accepts. The facet lists need the shape to be
// worked out, while the vertex lists come from the group alone.
QVariantMap HxScriptShape::getRigidityGroup(const QString& name) const
{
    const HxFacetShape* shape = liveShape();
    const HxRigidityGroup* group = shape ? shape->findRigidityGroup(name) : nullptr;
    if (shape && !group)
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no rigidity group \"%1\".").arg(name));
    if (!group)
        return QVariantMap();
    return {{QStringLiteral("participants"), toList(group->getRigidVertexIndexes())},
            {QStringLiteral("references"), toList(group->getReferenceVertexIndexes())},
            {QStringLiteral("participantFacets"), toList(group->getRigidFacetIndexes(shape))},
            {QStringLiteral("referenceFacets"), toList(group->getReferenceFacetIndexes(shape))}};
}

QVariantList HxScriptShape::getSelectionMap() const
{
    QVariantList out;
    if (!liveShape())
        return out;
    // A bone keeps no map of its own: its figure's is the one it works by.
    HxNode* owner = m_node->getSkeleton() ? m_node->getSkeleton() : m_node.data();
    const HxSelectionMap* map = owner->getSelectionMap();
    // The map is tested in the loop condition, so an owner without one gives an empty list and no
    // error. A pair without a node is still listed, with an empty node name.
    for (int i = 0; map && i < map->getNumPairs(); ++i) {
        const HxNode* node = map->getPairNode(i);
        out << QVariantMap{{QStringLiteral("faceGroup"), map->getPairName(i)},
                           {QStringLiteral("node"), node ? node->getName() : QString()},
                           {QStringLiteral("active"), map->isPairActive(i)}};
    }
    return out;
}

// Walks the registered kinds of shape data, asks each for the mesh elements its records refer to,
// and flattens the answers into one script array. Without a shape or an engine it returns an
// invalid value, not an empty array.
QScriptValue HxScriptShape::getRecords(bool values) const
{
    HxFacetShape* shape = liveShape();
    if (!shape || !engine())
        return QScriptValue();
    // A bone's shape is its figure's, and so are the object and node records.
    const auto* object = qobject_cast<const HxObject*>(shape->parent());
    const HxNode* node = HxShapeData::nodeOf(object);
    QScriptValue out = engine()->newArray();
    quint32 n = 0;
    for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
        // A kind keeps its records on the shape, the object or the node, and must be asked about
        // that owner. If the object or node is missing, kinds that belong to it are passed over
        // and the rest are still reported.
        const QObject* owner = kind->owner() == HxShapeDataKind::ShapeOwner    ? static_cast<const QObject*>(shape)
                               : kind->owner() == HxShapeDataKind::ObjectOwner ? static_cast<const QObject*>(object)
                                                                                : static_cast<const QObject*>(node);
        if (!owner || !kind->holds(owner))
            continue;
        QVector<HxRecordRef> refs;
        kind->references(owner, refs, values);
        for (const HxRecordRef& ref : qAsConst(refs)) {
            // This order differs from c_kindNames: here 0 is a vertex and 1 a facet, while for
            // selection sets 0 is a facet. Swapping one table for the other would label records
            // wrongly, so scripts get the name and not the number.
            static const char* const types[3] = {"vertex", "facet", "edge"};
            // A record may point at a shape other than this one, so the node reported is found
            // from the referenced shape. Without such a shape, the node and shape names are empty.
            const auto* of = ref.shape ? qobject_cast<const HxObject*>(ref.shape->parent()) : nullptr;
            const HxNode* meshNode = HxShapeData::nodeOf(of);
            QScriptValue record = engine()->newObject();
            record.setProperty(QStringLiteral("kind"), QLatin1String(kind->key()));
            record.setProperty(QStringLiteral("record"), ref.record);
            // An element type outside 0 to 2 is given as null, which also keeps the table lookup
            // within its bounds.
            record.setProperty(QStringLiteral("elementType"), ref.elementType >= 0 && ref.elementType < 3
                                                                  ? QScriptValue(QLatin1String(types[ref.elementType]))
                                                                  : QScriptValue(QScriptValue::NullValue));
            record.setProperty(QStringLiteral("node"), meshNode ? meshNode->getName() : QString());
            record.setProperty(QStringLiteral("shape"), ref.shape ? ref.shape->getName() : QString());
            record.setProperty(QStringLiteral("indices"), engine()->toScriptValue(toList(ref.indices)));
            // The counter runs on across kinds, so the array has no gaps.
            out.setProperty(n++, record);
        }
    }
    return out;
}

// The three helpers write to different keys of one map, so their order does not matter. A missing
// mesh gives an empty map along with the error.
QVariantMap HxScriptShape::getGroupCounts() const
{
    const HxFacetMesh* mesh = liveMesh();
    QVariantMap out;
    if (!mesh)
        return out;
    countFacetGroups(*m_shape, *mesh, out);
    countSelectionSets(*m_shape, *mesh, out);
    countRigidityGroups(*m_shape, *mesh, out);
    return out;
}

// Replaces the members as a whole, so an empty array empties the set. The set must exist already;
// createSelectionSet makes new ones.
void HxScriptShape::setSelectionSetMembers(const QVariant& type, const QString& name, const QVariant& indices)
{
    HxFacetMesh* mesh = liveMesh();
    const int t = mesh ? elementType(type) : -1;
    if (t < 0)
        return;
    HxSelectionGroup* set = m_shape->findSelectionGroup(HxFacetShape::SelectionKind(t), name);
    if (!set) {
        hxScriptRefuse(context(), QScriptContext::ReferenceError,
                       QStringLiteral("There is no %1 selection set \"%2\".").arg(c_kindNames[t], name));
        return;
    }
    // The order must follow the element type numbers, since the type picks the limit that the
    // indices are checked against.
    const int counts[3] = {mesh->getNumFacets(), mesh->getNumEdges(), mesh->getNumVertices()};
    QVector<int> members;
    if (!hxScriptIndices(context(), indices, counts[t], QStringLiteral("The members of \"%1\"").arg(name), &members))
        return;
    set->setIndices(members);
    // The members live in the set and not in the mesh, so the mesh's change signal has to be
    // raised by hand.
    mesh->emitChanged();
}

// Replaces those lists whose keys are given. An omitted key leaves its list alone, whereas a key
// with an empty array passes on an empty list.
void HxScriptShape::setRigidityGroup(const QString& name, const QVariant& lists)
{
    HxFacetMesh* mesh = liveMesh();
    HxRigidityGroup* group = mesh ? m_shape->findRigidityGroup(name) : nullptr;
    if (!mesh)
        return;
    if (!group) {
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no rigidity group \"%1\".").arg(name));
        return;
    }
    const QStringList keys{QStringLiteral("participants"), QStringLiteral("references"),
                           QStringLiteral("participantFacets"), QStringLiteral("referenceFacets")};
    QVariantMap map;
    if (!hxScriptKeys(context(), lists, keys, QStringLiteral("The lists of \"%1\"").arg(name), &map))
        return;
    QVector<int> values[4];
    // The four lists are checked before the first is stored, so an error in the last does not
    // leave the group half changed. The first two hold vertices and the others facets: with 8
    // vertices and 6 facets, index 7 is valid for "participants" but out of range for
    // "participantFacets". The key test comes first because an absent value would be refused as
    // not being an array.
    for (int k = 0; k < 4; ++k) {
        const int count = k < 2 ? mesh->getNumVertices() : mesh->getNumFacets();
        if (map.contains(keys[k])
            && !hxScriptIndices(context(), map.value(keys[k]), count, QStringLiteral("%1 of \"%2\"").arg(keys[k], name), &values[k]))
            return;
    }
    if (map.contains(keys[0]))
        group->setRigidVertexIndexes(values[0]);
    if (map.contains(keys[1]))
        group->setReferenceVertexIndexes(values[1]);
    if (map.contains(keys[2]))
        group->setRigidFacetIndexes(m_shape, values[2].constData(), values[2].size());
    if (map.contains(keys[3]))
        group->setReferenceFacetIndexes(m_shape, values[3].constData(), values[3].size());
    mesh->emitChanged();
}

void HxScriptShape::setFacetsHidden(const QVariant& facets, bool hidden)
{
    HxFacetMesh* mesh = liveMesh();
    QVector<int> indices;
    // The mesh test must come first, since the limit for the indices is read from the mesh in the
    // same condition.
    if (!mesh || !hxScriptIndices(context(), facets, mesh->getNumFacets(), QStringLiteral("The facets"), &indices))
        return;
    mesh->setFacetsHidden(indices, hidden);
    mesh->emitChanged();
}

void HxScriptShape::setPositions(const QScriptValue& positions, const QScriptValue& vertices)
{
    HxFacetMesh* mesh = liveMesh();
    QVector<int> indices;
    if (!mesh || !hxScriptIndexRange(context(), vertices, mesh->getNumVertices(), QStringLiteral("shape.setPositions: vertices"), &indices))
        return;
    // Positions are one flat run of numbers, read in place by index. A value without a length
    // counts as 0 and is refused unless no vertices are to be moved.
    const quint32 n = positions.property(QStringLiteral("length")).toUInt32();
    if (n != quint32(3 * indices.size())) {
        hxScriptRefuse(context(), QScriptContext::RangeError,
                       QStringLiteral("shape.setPositions: positions holds %1 numbers, not 3 for each of %2 vertices.").arg(n).arg(indices.size()));
        return;
    }
    // Opened after the checks, so a refused call does not start an undo step. It stays in scope
    // until the method returns and so spans the whole edit.
    HxUndoGesture step(QStringLiteral("Move Vertices"));
    mesh->beginEdit(false);
    // The triple is chosen by place in the list, not by vertex number: for vertices 4 and 9,
    // numbers 0 to 2 go to vertex 4 and numbers 3 to 5 to vertex 9.
    for (int k = 0; k < indices.size(); ++k) {
        mesh->setVertex(indices[k], QVector3D(float(positions.property(quint32(3 * k)).toNumber()),
                                              float(positions.property(quint32(3 * k + 1)).toNumber()),
                                              float(positions.property(quint32(3 * k + 2)).toNumber())));
    }
    mesh->finishEdit();
}

// The mesh must not be null. Callers ensure this by testing it earlier in the same condition or by
// returning before.
bool HxScriptShape::facetList(HxFacetMesh* mesh, const QVariant& value, const QString& what, QVector<int>* out) const
{
    return hxScriptIndices(context(), value, mesh->getNumFacets(), what, out);
}

// The caller looks the name up among groups of its own kind and passes the answer as taken, so a
// surface and a face group may share a name. An empty name is refused before that answer is
// considered.
bool HxScriptShape::newName(const QString& name, bool taken, const QString& kind) const
{
    if (name.isEmpty())
        return hxScriptRefuse(context(), QScriptContext::UnknownError, QStringLiteral("A %1 needs a name.").arg(kind));
    if (taken)
        return hxScriptRefuse(context(), QScriptContext::UnknownError,
                              QStringLiteral("Node \"%1\" has a %2 \"%3\" already.").arg(m_nodeName, kind, name));
    return true;
}

// The group number indexes either the material groups or the face groups, depending on surface, so
// a number from one must not be passed with the flag for the other. A facet holds one index of
// each sort, so assigning it replaces its former group. The list must be checked beforehand.
void HxScriptShape::assign(HxFacetMesh* mesh, const QVector<int>& facets, int group, bool surface)
{
    mesh->beginEdit(false);
    for (int f : facets) {
        if (surface)
            mesh->setFacetMaterialGroup(f, group);
        else
            mesh->setFacetFaceGroup(f, group);
    }
    mesh->finishEdit();
    mesh->emitChanged();
}

void HxScriptShape::createFaceGroup(const QString& name, const QVariant& facets)
{
    HxFacetMesh* mesh = liveMesh();
    QVector<int> list;
    // The conditions run from left to right and stop at the first failure, so one error is raised
    // and the mesh is unchanged when any of them fails.
    if (!mesh || !newName(name, mesh->findFaceGroup(name), QStringLiteral("face group"))
        || !facetList(mesh, facets, QStringLiteral("shape.createFaceGroup: facets"), &list))
        return;
    HxUndoGesture step(QStringLiteral("Create Face Group"));
    mesh->createFaceGroup(name);
    // The index is looked up after the creation, so nothing is assumed about where the new group
    // is placed. An empty facet list leaves the group without members.
    assign(mesh, list, mesh->findFaceGroupIndex(name), false);
}

void HxScriptShape::addToFaceGroup(const QString& name, const QVariant& facets)
{
    HxFacetMesh* mesh = liveMesh();
    const int group = mesh ? mesh->findFaceGroupIndex(name) : -1;
    QVector<int> list;
    if (mesh && group < 0)
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no face group \"%1\".").arg(name));
    // A negative group covers both a missing mesh and an unknown name. Testing it first keeps
    // facetList from being given a null mesh.
    if (group < 0 || !facetList(mesh, facets, QStringLiteral("shape.addToFaceGroup: facets"), &list))
        return;
    HxUndoGesture step(QStringLiteral("Assign Face Group"));
    assign(mesh, list, group, false);
}

// A facet has to belong to some face group, so emptying one means moving its facets to group 0,
// the default. That group itself is therefore refused.
void HxScriptShape::emptyFaceGroup(const QString& name)
{
    HxFacetMesh* mesh = liveMesh();
    const int group = mesh ? mesh->findFaceGroupIndex(name) : -1;
    if (mesh && group < 0)
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no face group \"%1\".").arg(name));
    if (group == 0)
        hxScriptRefuse(context(), QScriptContext::UnknownError,
                       QStringLiteral("The face group \"%1\" is the default one: its facets have no other to go to.").arg(name));
    if (group <= 0)
        return;
    // The members are taken into a list of their own before the assignment, which changes the
    // group's membership as it goes.
    const QVector<int> members = mesh->getFaceGroup(group)->getIndices();
    HxUndoGesture step(QStringLiteral("Empty Face Group"));
    assign(mesh, members, 0, false);
}

void HxScriptShape::removeFaceGroup(const QString& name)
{
    HxFacetMesh* mesh = liveMesh();
    const int group = mesh ? mesh->findFaceGroupIndex(name) : -1;
    if (mesh && group < 0)
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no face group \"%1\".").arg(name));
    if (group == 0)
        hxScriptRefuse(context(), QScriptContext::UnknownError,
                       QStringLiteral("The face group \"%1\" is the default one and cannot be removed.").arg(name));
    if (group <= 0)
        return;
    HxUndoGesture step(QStringLiteral("Remove Face Group"));
    mesh->removeFaceGroup(name, QString());
    mesh->emitChanged();
    // A bone keeps no map of its own: its figure's holds the pair.
    HxNode* owner = m_node->getSkeleton() ? m_node->getSkeleton() : m_node.data();
    // Map pairs are found by face group name, so one left behind would refer to a group that no
    // longer exists. Having no map or no pair for the name is normal and needs no error.
    HxSelectionMap* map = owner->getSelectionMap();
    const int pair = map ? map->findPair(name) : -1;
    if (pair >= 0)
        map->removePair(pair);
}

void HxScriptShape::createSurface(const QString& name, const QVariant& facets)
{
    HxFacetMesh* mesh = liveMesh();
    QVector<int> list;
    if (!mesh || !newName(name, m_shape->findMaterial(name), QStringLiteral("surface"))
        || !facetList(mesh, facets, QStringLiteral("shape.createSurface: facets"), &list))
        return;
    HxUndoGesture step(QStringLiteral("Create Surface"));
    m_shape->createMaterial(name);
    // The surface is created on the shape, while the facets are assigned on the mesh. The shape's
    // index for the surface is used as the mesh's material group number, so the two lists have to
    // line up.
    assign(mesh, list, m_shape->findMaterialIndex(name), true);
}

void HxScriptShape::addToSurface(const QString& name, const QVariant& facets)
{
    HxFacetMesh* mesh = liveMesh();
    const int surface = mesh ? m_shape->findMaterialIndex(name) : -1;
    QVector<int> list;
    // The shape may list a surface for which the mesh has no material group. Facets could not be
    // assigned to it, so it is refused like an unknown name.
    if (mesh && (surface < 0 || surface >= mesh->getNumMaterialGroups()))
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no surface \"%1\".").arg(name));
    // Repeats the test to leave after the error. A missing mesh gives -1, which ends the condition
    // before the mesh is dereferenced.
    if (surface < 0 || surface >= mesh->getNumMaterialGroups()
        || !facetList(mesh, facets, QStringLiteral("shape.addToSurface: facets"), &list))
        return;
    HxUndoGesture step(QStringLiteral("Assign Surface"));
    assign(mesh, list, surface, true);
}

void HxScriptShape::removeSurface(const QString& name)
{
    HxFacetMesh* mesh = liveMesh();
    if (!mesh)
        return;
    if (!m_shape->findMaterial(name)) {
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no surface \"%1\".").arg(name));
        return;
    }
    // At least one surface has to remain for the facets. The name is checked first, so an unknown
    // one is reported as such even when a single surface is left.
    if (m_shape->getNumMaterials() < 2) {
        hxScriptRefuse(context(), QScriptContext::UnknownError,
                       QStringLiteral("The surface \"%1\" is the only one and cannot be removed.").arg(name));
        return;
    }
    HxUndoGesture step(QStringLiteral("Remove Surface"));
    m_shape->removeMaterial(name, QString());
    mesh->emitChanged();
}

void HxScriptShape::setRegionFacets(const QString& name, const QVariant& facets)
{
    HxFacetMesh* mesh = liveMesh();
    HxGeometryRegion* root = mesh ? m_shape->getGeometryRegion() : nullptr;
    HxGeometryRegion* region = root ? root->findRegion(name) : nullptr;
    QVector<int> list;
    if (mesh && !region)
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no region \"%1\".").arg(name));
    // A missing region also covers a missing mesh and a shape without regions, so the facet check
    // runs with a valid mesh.
    if (!region || !facetList(mesh, facets, QStringLiteral("shape.setRegionFacets: facets"), &list))
        return;
    HxUndoGesture step(QStringLiteral("Assign Region"));
    region->setRegionFacetIndices(list);
    mesh->emitChanged();
}

void HxScriptShape::createSelectionSet(const QVariant& type, const QString& name, const QVariant& members)
{
    HxFacetMesh* mesh = liveMesh();
    const int t = mesh ? elementType(type) : -1;
    if (t < 0)
        return;
    const auto kind = HxFacetShape::SelectionKind(t);
    QVector<int> list;
    if (!newName(name, m_shape->findSelectionGroup(kind, name), c_kindNames[t] + QStringLiteral(" selection set"))
        || !hxScriptIndices(context(), members, mesh->getNumElements(t), QStringLiteral("shape.createSelectionSet: members"), &list))
        return;
    HxUndoGesture step(QStringLiteral("Create Selection Set"));
    // Passing true makes the lookup create the set. The name check above has already established
    // that none of this kind and name exists, so no existing members are overwritten.
    m_shape->findSelectionGroup(kind, name, true)->setIndices(list);
    mesh->emitChanged();
}

void HxScriptShape::removeSelectionSet(const QVariant& type, const QString& name)
{
    HxFacetMesh* mesh = liveMesh();
    const int t = mesh ? elementType(type) : -1;
    if (t < 0)
        return;
    HxUndoGesture step(QStringLiteral("Remove Selection Set"));
    // The removal's own result serves as the existence test, so no lookup comes before it. The
    // change is signalled only if a set was removed.
    if (!m_shape->removeSelectionGroup(HxFacetShape::SelectionKind(t), name))
        hxScriptRefuse(context(), QScriptContext::ReferenceError,
                       QStringLiteral("There is no %1 selection set \"%2\".").arg(c_kindNames[t], name));
    else
        mesh->emitChanged();
}

void HxScriptShape::createRigidityGroup(const QString& name)
{
    HxFacetMesh* mesh = liveMesh();
    if (!mesh || !newName(name, m_shape->findRigidityGroup(name), QStringLiteral("rigidity group")))
        return;
    HxUndoGesture step(QStringLiteral("Create Rigidity Group"));
    // The new group is handed over to the shape and starts without members given here;
    // setRigidityGroup fills it.
    m_shape->addRigidityGroup(new HxRigidityGroup(name));
    mesh->emitChanged();
}

void HxScriptShape::removeRigidityGroup(const QString& name)
{
    HxFacetMesh* mesh = liveMesh();
    HxRigidityGroup* group = mesh ? m_shape->findRigidityGroup(name) : nullptr;
    if (mesh && !group)
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no rigidity group \"%1\".").arg(name));
    if (!group)
        return;
    HxUndoGesture step(QStringLiteral("Remove Rigidity Group"));
    m_shape->removeRigidityGroup(group);
    mesh->emitChanged();
}

// Runs the checks common to the renames and then the kind's own renaming function. Existence is
// checked before the new name, so an unknown old name is the error reported when both are wrong.
// Renaming a group to its present name is refused as taken, because the lookup finds the group
// itself.
void HxScriptShape::rename(const QString& kind, bool exists, bool taken, const QString& old, const QString& name,
                           const std::function<QString()>& rename)
{
    if (!exists) {
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no %1 \"%2\".").arg(kind, old));
        return;
    }
    if (!newName(name, taken, kind))
        return;
    HxUndoGesture step(QStringLiteral("Rename Group"));
    rename();
}

void HxScriptShape::renameFaceGroup(const QString& old, const QString& name)
{
    if (HxFacetMesh* mesh = liveMesh())
        rename(QStringLiteral("face group"), mesh->findFaceGroup(old), mesh->findFaceGroup(name), old, name,
               [&] { return hxRenameFaceGroup(m_shape, mesh, old, name); });
}

void HxScriptShape::renameSurface(const QString& old, const QString& name)
{
    if (HxFacetMesh* mesh = liveMesh())
        rename(QStringLiteral("surface"), m_shape->findMaterial(old), m_shape->findMaterial(name), old, name,
               [&] { return hxRenameSurface(m_shape, mesh, old, name); });
}

void HxScriptShape::renameRegion(const QString& old, const QString& name)
{
    if (!liveMesh())
        return;
    HxGeometryRegion* root = m_shape->getGeometryRegion();
    // Without a root both answers are false, so the rename is refused because the old region does
    // not exist.
    rename(QStringLiteral("region"), root && root->findRegion(old), root && root->findRegion(name), old, name,
           [&] { return hxRenameRegion(m_shape, old, name); });
}

void HxScriptShape::renameSelectionSet(const QVariant& type, const QString& old, const QString& name)
{
    HxFacetMesh* mesh = liveMesh();
    const int t = mesh ? elementType(type) : -1;
    if (t < 0)
        return;
    const auto kind = HxFacetShape::SelectionKind(t);
    // The old and new names are looked up within one selection kind, so a facet set may take a
    // name that an edge set already has.
    rename(c_kindNames[t] + QStringLiteral(" selection set"), m_shape->findSelectionGroup(kind, old),
           m_shape->findSelectionGroup(kind, name), old, name, [&] { return hxRenameSelectionSet(m_shape, t, old, name); });
}

void HxScriptShape::renameRigidityGroup(const QString& old, const QString& name)
{
    // The mesh itself is not used here. The call is made for its check, which also makes m_shape
    // usable in the lookups and the callback.
    if (liveMesh())
        rename(QStringLiteral("rigidity group"), m_shape->findRigidityGroup(old), m_shape->findRigidityGroup(name), old,
               name, [&] { return hxRenameRigidityGroup(m_shape, old, name); });
}
