/*
 * Turns a scene document, a JSON object with or without block data beside it, into a tree of new
 * nodes held in roots, with the selected and primary nodes noted next to it. The version is
 * settled first because it picks the codecs and keys for the rest; meshes follow, then nodes with
 * their objects, shapes and modifiers, and last the references between them. Codecs handle the
 * individual records, while the reader holds what they share: the meshes, their counts, the nodes
 * by id and the work put off until the nodes exist. Failed checks go through fail(), which the
 * code relies on not to return.
 */
#include "hxscenereader.h"

#include "hxscenefile.h"
#include "hxscenekeys.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxparallel.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>

#include <QPair>
#include <QSet>
#include <QVector3D>

#include <algorithm>
#include <climits>
#include <cstring>

using namespace HxSceneKeys;

namespace {
// The codec of the table's entry `key` for a document of blocks, or for a
// JSON text of the versions before them.
const HxSceneCodec* codecFor(const char* key, bool text)
{
    // Can be null, when that form has no codec for the key; both callers test for it.
    return text ? hxSceneTextCodec(key) : hxSceneCodec(key);
}

// The codecs of the table's entries kept on owners of `part` (a mesh's are
// its shapes'), in table order.
const QVector<const HxSceneCodec*>& codecTable(HxSceneCodec::Part part, bool text)
{
    using ByOwner = std::array<QVector<const HxSceneCodec*>, 3>;
    // Built once, on the first call, so a kind added to HxShapeData::kinds() after that would not
    // appear. The first index is the form (0 blocks, 1 text), the second the owner. A kind that
    // has a codec in one form alone is simply absent from the other form's list.
    static const std::array<ByOwner, 2> byForm = [] {
        std::array<ByOwner, 2> out;
        for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
            for (const bool t : {false, true}) {
                if (const HxSceneCodec* codec = codecFor(kind->key(), t))
                    out[t][size_t(kind->owner())].append(codec);
            }
        }
        return out;
    }();
    // MeshPart and ShapePart both end at ShapeOwner, so the same codecs are asked once for the
    // mesh and once for each shape; the part passed to them tells the two apart.
    const HxShapeDataKind::Owner owner = part == HxSceneCodec::NodePart     ? HxShapeDataKind::NodeOwner
                                         : part == HxSceneCodec::ObjectPart ? HxShapeDataKind::ObjectOwner
                                                                            : HxShapeDataKind::ShapeOwner;
    return byForm[text][size_t(owner)];
}

// The key's position in c_meshFields, compared by content and not by pointer: "name" gives 0,
// "facets" 6. A key that is not in the table gives 17, the table's length, and so sorts behind the
// known ones.
int fieldRank(const char* key)
{
    const auto* end = std::end(c_meshFields);
    return int(std::find_if(std::begin(c_meshFields), end, [key](const char* f) { return std::strcmp(f, key) == 0; })
               - std::begin(c_meshFields));
}
} // namespace

HxSceneMeshRead::HxSceneMeshRead(HxSceneReader& r, const QJsonObject& object, HxFacetMesh* m)
    : reader(r), o(object), mesh(m)
{
}

HxSceneMeshRead::~HxSceneMeshRead() = default;

// Runs the mesh check of the key's codec, at most once per mesh. Since checkMesh gets this object,
// a codec that builds on another field can call need() for it first, whatever the table order; the
// loop in readMesh then passes over what is done. A key without a codec is ignored.
void HxSceneMeshRead::need(const char* key)
{
    const HxSceneCodec* codec = codecFor(key, reader.format().isText());
    if (codec && !checked.contains(codec)) {
        // Marked before the check runs, so that two codecs needing each other come to an end
        // instead of recursing forever.
        checked.insert(codec);
        codec->checkMesh(*this);
    }
}

// The current version stands in until readDocument has read the document's own.
HxSceneReader::HxSceneReader() : m_format(HxSceneFile::c_version) {}
HxSceneReader::~HxSceneReader() = default;

// A null blockData means JSON text. An array that is there but empty still counts as binary, so
// the document must then be of version 4 or later.
void HxSceneReader::read(const QJsonObject& document, const QByteArray* blockData)
{
    if (blockData)
        setBlockData(blockData->constData(), blockData->size());
    readDocument(document, blockData != nullptr);
}

void HxSceneReader::read(const QJsonObject& document, QVector<Piece> pieces, qint64 size)
{
    setBlockPieces(std::move(pieces), size);
    readDocument(document, true);
}

// The order of the steps matters: codecsOf() and objectOf() depend on the version, shapes name
// meshes by index, and references may point to nodes further down the file.
void HxSceneReader::readDocument(const QJsonObject& document, bool blockData)
{
    {
        // Asked before the document's keys are checked as a whole, so that some other JSON file is
        // told it is not a scene file instead of getting a complaint about its keys.
        At at(*this, c_format);
        if (!document.contains(QLatin1String(c_format)))
            fail(QStringLiteral("missing: this is not a scene file"));
        const QString format = text(document.value(QLatin1String(c_format)));
        if (format != QLatin1String(HxSceneFile::c_formatName))
            fail(QStringLiteral("\"%1\" is not \"%2\": this is not a scene file").arg(format, QLatin1String(HxSceneFile::c_formatName)));
    }
    {
        At at(*this, c_version);
        if (!document.contains(QLatin1String(c_version)))
            fail(QStringLiteral("missing"));
        // The whole int range is let through here so that a version such as 0 or 99 gets the text
        // below, which names the supported versions, and not a plain range error.
        const int version = integer(document.value(QLatin1String(c_version)), INT_MIN, INT_MAX);
        if (version < HxSceneFile::c_oldestVersion || version > HxSceneFile::c_version)
            fail(QStringLiteral("version %1 is not supported; this build reads versions %2 to %3")
                     .arg(version)
                     .arg(HxSceneFile::c_oldestVersion)
                     .arg(HxSceneFile::c_version));
        // The one place the version is asked: from here on the document is
        // read as the current version, less what its own version lacks
        // (HxSceneVersion), with the text codecs for a JSON text.
        m_format = HxSceneVersion(version);
        // Blocks came with version 4, and every file of version 4 on has them.
        if (blockData && m_format.isText())
            fail(QStringLiteral("a file of version %1 is JSON text, not a binary file").arg(version));
        // With the check above, version 3 with blocks and version 4 without them are both refused,
        // so isText() alone can choose the codecs from here on.
        if (!blockData && !m_format.isText())
            fail(QStringLiteral("a file of version %1 is a binary file, not JSON text").arg(version));
    }
    const QJsonObject o = object(document, {c_format, c_version, c_meshes, c_nodes}, {c_primarySelection});

    const QJsonArray meshes = arrayOf(o, c_meshes);
    for (int i = 0; i < meshes.size(); ++i) {
        At at(*this, c_meshes, i);
        readMesh(meshes.at(i));
    }
    // One flag per mesh, set by readShape. It has to be sized after the last mesh and before the
    // first node.
    m_meshUsed.fill(false, int(m_meshes.size()));

    const QJsonArray nodes = arrayOf(o, c_nodes);
    for (int i = 0; i < nodes.size(); ++i) {
        At at(*this, c_nodes, i);
        readNode(nodes.at(i), nullptr);
    }
    // Can be judged only after the last node, as any shape may be the one that uses a mesh.
    for (int i = 0; i < m_meshUsed.size(); ++i) {
        At at(*this, c_meshes, i);
        if (!m_meshUsed[i])
            fail(QStringLiteral("no shape uses this mesh"));
    }
    resolveReferences();
    // Needs all nodes in m_nodes. Without the key, primary stays as it was.
    if (o.contains(QLatin1String(c_primarySelection))) {
        At at(*this, c_primarySelection);
        primary = nodeById(integer(o.value(QLatin1String(c_primarySelection)), 1, INT_MAX));
    }
}

// Lets each codec of the part add the keys it reads to the two lists, which then decide what the
// object must and may hold. The node type matters for nodes; the other parts pass an empty one.
void HxSceneReader::codecEntries(HxSceneCodec::Part part, const QString& nodeType, QVector<const char*>& required,
                                 QVector<const char*>& optional) const
{
    for (const HxSceneCodec* codec : codecsOf(part))
        codec->entries(part, *this, nodeType, required, optional);
}

// Follows m_format, so before the version is read this would give the block codecs even for a JSON
// text.
const QVector<const HxSceneCodec*>& HxSceneReader::codecsOf(HxSceneCodec::Part part) const
{
    return codecTable(part, m_format.isText());
}

// The lists are taken by value because dropLater() edits them: keys that came after the file's
// version are taken out, so an old file is not refused for lacking them.
QJsonObject HxSceneReader::objectOf(HxSceneVersion::Owner owner, const QJsonValue& v, QVector<const char*> required,
                                    QVector<const char*> optional)
{
    m_format.dropLater(owner, required, optional);
    return object(v, required, optional);
}

void HxSceneReader::readLabel(const QJsonObject& o, HxElement* element)
{
    // The label is set only where it differs from what getLabel() already answers, so an element
    // whose default label matches the file is left alone.
    const QString label = textOf(o, c_label);
    if (label != element->getLabel())
        element->setLabel(label);
}

// The mesh's records are its shapes' (the first shape listing it wrote
// them): its codecs check them in table order, then the mesh is built,
// then they put in what needs it built. Everything is checked before the
// mesh is built from it: the mesh answers a bad facet by leaving it out,
// which would shift every facet after it.
void HxSceneReader::readMesh(const QJsonValue& v)
{
    QVector<const char*> required{c_name}, optional;
    codecEntries(HxSceneCodec::MeshPart, QString(), required, optional);
    // The first missing field named is the first in the format's order.
    std::stable_sort(required.begin(), required.end(),
                     [](const char* a, const char* b) { return fieldRank(a) < fieldRank(b); });
    const QJsonObject o = objectOf(HxSceneVersion::Mesh, v, required, optional);
    auto* mesh = new HxFacetMesh(textOf(o, c_name));
    // Handed to m_meshes before the first check, so that a failure below does not leak it.
    m_meshes.emplace_back(mesh);

    HxSceneMeshRead m(*this, o, mesh);
    const QVector<const HxSceneCodec*>& codecs = codecsOf(HxSceneCodec::MeshPart);
    for (const HxSceneCodec* codec : codecs)
        m.need(codec->key());
    buildMesh(m);
    for (const HxSceneCodec* codec : codecs)
        codec->applyMesh(m);
    // Vertices, facets, edges, in this order; resolveReferences takes [1] for the facets. A mesh
    // left unbuilt has no counts of its own, so the checked numbers stand in and index lists can
    // still be range-checked.
    m_counts.insert(mesh, m.built ? std::array<int, 3>{mesh->getNumVertices(), mesh->getNumFacets(), mesh->getNumEdges()}
                                  : std::array<int, 3>{m.numVertices, m.facets.count, m.numEdges});
}

void HxSceneReader::buildMesh(HxSceneMeshRead& m)
{
    // When only checking, a binary file's mesh stays empty and m.built false. A JSON text's mesh
    // is built even then.
    if (checkOnly && hasBlockData())
        return;
    HxFacetMesh* mesh = m.mesh;
    // Straight from the blocks into the mesh's own arrays, in pieces at once.
    constexpr qint64 c_grain = 1 << 16;
    // A vertex is three 4-byte floats, 12 bytes: vertex 100 starts at float 300 and byte 1200. The
    // data pointer is fetched once, before the pieces run, because QVector::data() may detach;
    // each piece writes its own range.
    QVector<float> positions = HxParallel::vectorOf<float>(3 * m.numVertices);
    float* p = positions.data();
    HxParallel::forPieces(m.numVertices, c_grain, [&](qint64 begin, qint64 end) {
        std::memcpy(p + 3 * begin, m.vertices.data + 12 * begin, size_t(12 * (end - begin)));
    });
    QVector<HxFacet> facets = HxParallel::vectorOf<HxFacet>(m.facets.count);
    HxFacet* f = facets.data();
    HxParallel::forPieces(m.facets.count, c_grain, [&](qint64 begin, qint64 end) {
        for (qint64 i = begin; i < end; ++i) {
            // A facet's row is six 32-bit integers, 24 bytes, so facet 2 starts at byte 48: four
            // vertex indexes, the face group, the material. It is copied out with memcpy since the
            // block data need not be aligned for qint32.
            qint32 r[6];
            std::memcpy(r, m.facets.data + 24 * i, sizeof r);
            std::copy(r, r + 4, f[i].m_vertIndices);
            // The narrowing to 16 bits relies on the earlier check of the facets: 65536 would turn
            // into group 0 here.
            f[i].m_faceGroupIndex = quint16(r[4]);
            f[i].m_materialIndex = quint16(r[5]);
            f[i].m_baseFacetIndex = qint32(i);
        }
    });
    mesh->beginEdit(true);
    // Every facet was checked as addFacet checks it (the Facets codec).
    mesh->takeContents(std::move(positions), std::move(facets));
    QString why;
    // Corner attributes go in after the facets whose corners they describe, and inside the same
    // edit.
    if (m.corners && !mesh->setCornerAttributes(*m.corners, &why))
        fail(why); // checked by their codec: not reached
    mesh->finishEdit();
    m.built = true;
}

// Reads an object of two blocks whose rows belong together, integers in the first and floats in
// the second. Both must have the same count: 3 vertices with 2 offsets fails with "2 entries for 3
// vertices". The floats must be finite; the integers are not range-checked here, which is left to
// the caller.
std::pair<HxJsonChecker::Block, HxJsonChecker::Block>
HxSceneReader::pairedBlocks(const QJsonObject& o, const char* key, const char* first, int components,
                            const char* second, int secondComponents)
{
    At at(*this, key);
    const QJsonObject pair = object(o.value(QLatin1String(key)), {first, second});
    const Block a = blockOf(pair, first, BlockType::Int32, components);
    const Block b = blockOf(pair, second, BlockType::Float32, secondComponents);
    {
        At at(*this, second);
        if (b.count != a.count)
            fail(QStringLiteral("%1 entries for %2 %3").arg(b.count).arg(a.count).arg(QLatin1String(first)));
        checkFinite(b, secondComponents);
    }
    return {a, b};
}

std::array<int, 3> HxSceneReader::countsOf(const HxGeometry* mesh) const
{
    // A mesh that was not read here counts as zero of each, so every index into it is out of
    // range.
    return m_counts.value(mesh, {0, 0, 0});
}

// A new mesh already has its default group, so the first name renames group 0 and the others
// create groups. With "a", "b", "a" the default becomes "a", "b" is added, and the third is
// refused at index 2.
void HxSceneReader::readGroupNames(const QJsonObject& o, const char* key, HxFacetMesh* mesh, bool faceGroups)
{
    At at(*this, key);
    const QStringList names = strings(o.value(QLatin1String(key)));
    if (names.isEmpty())
        fail(QStringLiteral("a mesh has at least its default group"));
    // The mesh refuses a name it holds already, through its own name lookup.
    for (int i = 0; i < names.size(); ++i) {
        At at(*this, i);
        if (names[i].isEmpty())
            fail(QStringLiteral("group names are unique and not empty"));
        if (i == 0) {
            (faceGroups ? mesh->getFaceGroup(0) : mesh->getMaterialGroup(0))->setName(names[0]);
            continue;
        }
        const bool created = faceGroups ? mesh->createFaceGroup(names[i]) : mesh->createMaterialGroup(names[i]) >= 0;
        if (created)
            continue;
        // Creation does not say why it failed: if the name can be found it was a duplicate,
        // otherwise the mesh has no room for more groups.
        const bool taken = (faceGroups ? mesh->findFaceGroupIndex(names[i]) : mesh->findMaterialGroupIndex(names[i])) >= 0;
        fail(taken ? QStringLiteral("group names are unique and not empty") : QStringLiteral("too many groups"));
    }
}

void HxSceneReader::readNode(const QJsonValue& v, HxNode* parent)
{
    // The entries a node may have depend on its type.
    const QString peeked = v.toObject().value(QLatin1String(c_type)).toString();
    // The peeked type is empty when v is no object or its type no string; that only affects which
    // codec keys are added, and the checks below report the error.
    QVector<const char*> required{c_id, c_type, c_name, c_label, c_position, c_selected, c_children};
    QVector<const char*> optional{c_followTarget, c_followBone, c_object, c_visible};
    codecEntries(HxSceneCodec::NodePart, peeked, required, optional);
    const QJsonObject o = objectOf(HxSceneVersion::Node, v, required, optional);
    const QString type = textOf(o, c_type);
    const QString name = textOf(o, c_name);
    // Left unset in the last branch, which is fine only because fail() does not return.
    HxNode* node;
    if (type == QLatin1String(c_node)) {
        node = new HxNode(name);
    } else if (type == QLatin1String(c_figure)) {
        node = new HxFigure(name);
    } else if (type == QLatin1String(c_bone)) {
        node = new HxBone(name);
    } else if (type == QLatin1String(c_rigidFollow)) {
        node = new HxRigidFollowNode(name);
    } else {
        At at(*this, c_type);
        fail(QStringLiteral("\"%1\" is not a node type (node, figure, bone, rigidFollow)").arg(type));
    }
    // Owned from here on, so that a failure further down frees it.
    if (parent)
        parent->addNodeChild(node);
    else
        roots.emplace_back(node);

    // Ids start at 1, which keeps 0 free to mean "no node" in resolveNode().
    const int id = integerOf(o, c_id, 1, INT_MAX);
    if (m_nodes.contains(id)) {
        At at(*this, c_id);
        fail(QStringLiteral("id %1 is used twice").arg(id));
    }
    m_nodes.insert(id, node);
    readLabel(o, node);
    {
        At at(*this, c_position);
        node->setWSPos(vector(o.value(QLatin1String(c_position))));
    }
    // Only noted here; the node's own selection flag is not touched while reading.
    if (booleanOf(o, c_selected))
        selected << node;
    if (o.contains(QLatin1String(c_visible)))
        node->setVisible(booleanOf(o, c_visible));

    if (o.contains(QLatin1String(c_followTarget))) {
        At at(*this, c_followTarget);
        const QString refusal = m_format.followTargetRefusal(qobject_cast<HxSkeleton*>(node), qobject_cast<HxRigidFollowNode*>(node));
        if (!refusal.isEmpty())
            fail(refusal);
        // The target may come later in the file, so the id is kept with the current path, and an
        // error found later still names this place.
        m_references.push_back({path(), node, integer(o.value(QLatin1String(c_followTarget)), 1, INT_MAX)});
    }
    if (o.contains(QLatin1String(c_followBone))) {
        At at(*this, c_followBone);
        if (!qobject_cast<HxBone*>(node))
            fail(QStringLiteral("only bones have a follow bone"));
        m_references.push_back({path(), node, integer(o.value(QLatin1String(c_followBone)), 1, INT_MAX)});
    }
    // Each node codec is called for each node, also for types it added no keys for.
    for (const HxSceneCodec* codec : codecsOf(HxSceneCodec::NodePart))
        codec->read(*this, o, node);
    if (o.contains(QLatin1String(c_object))) {
        At at(*this, c_object);
        readObject(o.value(QLatin1String(c_object)), node, id);
    }
    const QJsonArray children = arrayOf(o, c_children);
    for (int i = 0; i < children.size(); ++i) {
        At at(*this, c_children, i);
        readNode(children.at(i), node);
    }
}

// indicesOf() checks the range first, then each index must be greater than the one before, which
// also rules out duplicates: 3, 5, 5 fails at position 2. Empty and single-entry lists pass.
QVector<int> HxSceneReader::ascendingIndicesOf(const QJsonObject& o, const char* key, int count, const QString& things)
{
    const QVector<int> list = indicesOf(o, key, count, things);
    for (int i = 1; i < list.size(); ++i) {
        if (list[i] <= list[i - 1]) {
            At at(*this, key, i);
            fail(QStringLiteral("%1 comes after %2: the list is ascending, each index once").arg(list[i]).arg(list[i - 1]));
        }
    }
    return list;
}

void HxSceneReader::readObject(const QJsonValue& v, HxNode* node, int nodeId)
{
    QVector<const char*> required{c_name}, optional{c_currentShape};
    codecEntries(HxSceneCodec::ObjectPart, QString(), required, optional);
    // Listed as required, though objectOf() takes out what the file's version does not have.
    required << c_shapes << c_modifiers;
    const QJsonObject o = objectOf(HxSceneVersion::Object, v, required, optional);
    auto* obj = new HxObject(textOf(o, c_name));
    node->setObject(obj);
    for (const HxSceneCodec* codec : codecsOf(HxSceneCodec::ObjectPart))
        codec->read(*this, o, obj);
    const QJsonArray shapes = arrayOf(o, c_shapes);
    for (int i = 0; i < shapes.size(); ++i) {
        At at(*this, c_shapes, i);
        readShape(shapes.at(i), obj);
    }
    // Kept by node id because rigidity groups name a shape by its node and its index there.
    m_objects.insert(nodeId, obj);
    {
        // Optional in the key list because the rule depends on the shapes: with none the key must
        // be absent, otherwise it must be there and in range, so two shapes allow 0 and 1.
        At at(*this, c_currentShape);
        if (shapes.isEmpty()) {
            if (o.contains(QLatin1String(c_currentShape)))
                fail(QStringLiteral("an object without shapes has no current shape"));
        } else {
            if (!o.contains(QLatin1String(c_currentShape)))
                fail(QStringLiteral("missing"));
            obj->setCurrentShape(index(o.value(QLatin1String(c_currentShape)), shapes.size(), QStringLiteral("shapes")));
        }
    }
    // Modifiers come after the shapes, so readModifier() gets an object that has them all. The key
    // is absent in versions that had no modifiers yet.
    if (o.contains(QLatin1String(c_modifiers)))
        readModifiers(o, obj);
}

// Each entry is of a type a codec keeps, or a skin binding, which keeps no
// records: it marks where the modifiers a figure was fitted with end.
void HxSceneReader::readModifiers(const QJsonObject& o, HxObject* obj)
{
    const QStringList known = m_format.modifierTypes();
    const QVector<const HxSceneCodec*>& codecs = codecsOf(HxSceneCodec::ObjectPart);
    const QJsonArray modifiers = arrayOf(o, c_modifiers);
    for (int i = 0; i < modifiers.size(); ++i) {
        At at(*this, c_modifiers, i);
        // The entries a modifier has depend on its type.
        const QJsonValue typeValue = modifiers.at(i).toObject().value(QLatin1String(c_type));
        if (typeValue.isString() && !known.contains(typeValue.toString())) {
            At at(*this, c_type);
            fail(QStringLiteral("\"%1\" is not a modifier type (%2)").arg(typeValue.toString(), known.join(QStringLiteral(", "))));
        }
        // A missing or non-string type borrows the keys of the first known type for now; the key
        // check and textOf() below are what judge the entry.
        const QString type = typeValue.isString() ? typeValue.toString() : known.first();
        const HxSceneCodec* codec = nullptr;
        for (const HxSceneCodec* c : codecs) {
            if (c->modifierType() && type == QLatin1String(c->modifierType()))
                codec = c;
        }
        QVector<const char*> keys{c_type, c_name, c_label};
        if (codec)
            keys += codec->modifierEntries();
        const QJsonObject m = object(modifiers.at(i), keys);
        // Called for its check alone: the type must be text.
        textOf(m, c_type);
        const QString name = textOf(m, c_name);
        // Without a codec the modifier becomes a skin binding. A new modifier type therefore needs
        // a codec whose modifierType() matches its name, or it would be built as one here.
        HxModifier* modifier = codec ? codec->newModifier(name) : new HxSkinBinding(name);
        obj->addModifier(modifier); // owned from here on
        readLabel(m, modifier);
        if (codec)
            codec->readModifier(*this, m, *obj, *modifier);
    }
}

void HxSceneReader::readShape(const QJsonValue& v, HxObject* obj)
{
    QVector<const char*> required{c_name, c_label}, optional{c_mesh};
    codecEntries(HxSceneCodec::ShapePart, QString(), required, optional);
    const QJsonObject o = object(v, required, optional);
    auto* shape = new HxFacetShape(textOf(o, c_name));
    obj->addShape(shape);
    readLabel(o, shape);

    const QVector<const HxSceneCodec*>& codecs = codecsOf(HxSceneCodec::ShapePart);
    // Two passes over the same codecs: those that say readsBeforeMesh() run before the mesh is set
    // on the shape, the others after it, when they can rely on it. Both passes run for a shape
    // without a mesh too.
    for (const HxSceneCodec* codec : codecs) {
        if (codec->readsBeforeMesh())
            codec->read(*this, o, shape);
    }
    if (o.contains(QLatin1String(c_mesh))) {
        // Several shapes may name the same mesh; each then gets the same object.
        const int m = indexOf(o, c_mesh, int(m_meshes.size()), QStringLiteral("meshes in the file"));
        shape->setFacetMesh(m_meshes[size_t(m)].get());
        m_meshUsed[m] = true;
    }
    for (const HxSceneCodec* codec : codecs) {
        if (!codec->readsBeforeMesh())
            codec->read(*this, o, shape);
    }
}

// Puts the entry off, since its node may not have been read yet. Later only the upper bound of
// shapeIndex is checked, so the caller must not pass a negative one.
void HxSceneReader::addShapeFacets(HxRigidityGroup* group, int nodeId, int shapeIndex, const QJsonObject& entry)
{
    m_shapeFacets.push_back({path(), group, nodeId, shapeIndex, entry});
}

// Calls `then` with the node once all nodes are read, or with null for id 0. Any other id without
// a node fails under the path that was current at this call.
void HxSceneReader::resolveNode(int id, std::function<void(HxNode*)> then)
{
    m_deferredNodes.push_back({path(), id, std::move(then)});
}

// These run last of all, in the order they were added, when follow targets, deferred nodes and
// rigidity facets are in place.
void HxSceneReader::whenResolved(std::function<void()> then)
{
    m_whenResolved.push_back(std::move(then));
}

HxNode* HxSceneReader::nodeById(int id) const
{
    HxNode* node = m_nodes.value(id);
    if (!node)
        fail(QStringLiteral("there is no node with id %1").arg(id));
    return node;
}

void HxSceneReader::resolveReferences()
{
    for (const NodeReference& ref : m_references) {
        Back back(*this, ref.path);
        HxNode* target = nodeById(ref.id);
        // The follower's type decides what its target must be: a rigid follow node takes any node
        // but itself, a figure another figure, a bone another bone.
        if (auto* follower = qobject_cast<HxRigidFollowNode*>(ref.node)) {
            if (target == follower)
                fail(QStringLiteral("a rigid follow node does not follow itself"));
            follower->getFollowTargetControl()->setValue(target);
        } else if (auto* figure = qobject_cast<HxSkeleton*>(ref.node)) {
            auto* targetFigure = qobject_cast<HxSkeleton*>(target);
            if (!targetFigure)
                fail(QStringLiteral("node %1 is not a figure").arg(ref.id));
            if (targetFigure == figure)
                fail(QStringLiteral("a figure does not follow itself"));
            // Links are made one by one, so the one that closes a loop is refused: if figure 1
            // already follows 2, the reference from 2 to 1 fails. Following itself is tested
            // before this to get its own text.
            if (!figure->setFollowTarget(targetFigure))
                fail(QStringLiteral("node %1 follows this figure, directly or through others: following it would make a loop").arg(ref.id));
        } else {
            auto* targetBone = qobject_cast<HxBone*>(target);
            if (!targetBone)
                fail(QStringLiteral("node %1 is not a bone").arg(ref.id));
            if (targetBone == ref.node)
                fail(QStringLiteral("a bone does not follow itself"));
            // The cast relies on readNode, which queues follow bones for bones alone and follow
            // targets only where followTargetRefusal() has no objection.
            if (!static_cast<HxBone*>(ref.node)->setFollowBone(targetBone))
                fail(QStringLiteral("node %1 follows this bone, directly or through others: following it would make a loop").arg(ref.id));
        }
    }
    for (const DeferredNode& ref : m_deferredNodes) {
        Back back(*this, ref.path);
        ref.then(ref.id ? nodeById(ref.id) : nullptr);
    }
    // Keyed by group, node and shape: different groups may list the same shape, one group may list
    // it once.
    QSet<QPair<HxRigidityGroup*, QPair<int, int>>> seen;
    for (const ShapeFacets& ref : m_shapeFacets) {
        Back back(*this, ref.path);
        HxObject* obj = nullptr;
        {
            At at(*this, c_nodeRef);
            // Called only to fail on an unknown id, so that it is told apart from a node that
            // exists but has no object.
            nodeById(ref.nodeId);
            obj = m_objects.value(ref.nodeId);
            if (!obj)
                fail(QStringLiteral("node %1 has no object").arg(ref.nodeId));
        }
        if (ref.shapeIndex >= obj->getNumShapes()) {
            At at(*this, c_shape);
            fail(QStringLiteral("index %1 is out of range: node %2 has %3 shapes").arg(ref.shapeIndex).arg(ref.nodeId).arg(obj->getNumShapes()));
        }
        if (seen.contains({ref.group, {ref.nodeId, ref.shapeIndex}}))
            fail(QStringLiteral("shape %1 of node %2 is listed twice").arg(ref.shapeIndex).arg(ref.nodeId));
        seen.insert({ref.group, {ref.nodeId, ref.shapeIndex}});
        const HxShape* shape = obj->getShape(ref.shapeIndex);
        // Taken from countsOf() and not from the mesh, which stays empty when a binary file is
        // only checked.
        const int numFacets = countsOf(shape->getGeometry())[1];
        const QString things = QStringLiteral("facets in that shape's mesh");
        if (ref.entry.contains(QLatin1String(c_participantFacets))) {
            const QVector<int> list = indicesOf(ref.entry, c_participantFacets, numFacets, things);
            ref.group->setRigidFacetIndexes(shape, list.constData(), list.size());
        }
        if (ref.entry.contains(QLatin1String(c_referenceFacets))) {
            const QVector<int> list = indicesOf(ref.entry, c_referenceFacets, numFacets, things);
            ref.group->setReferenceFacetIndexes(shape, list.constData(), list.size());
        }
    }
    for (const std::function<void()>& then : m_whenResolved)
        then();
}
