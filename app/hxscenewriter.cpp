/*
 * Turns a scene into a JSON description and a run of binary blocks that the description refers to
 * by byte offset. write numbers the nodes, writes them depth-first while shape collects the meshes
 * it meets, and writes those meshes last. The codecs add the records of each owner and call back
 * into the writer to store their bytes; a mesh's blocks are staged first and then laid out in the
 * format's order. Ids, meshes and blocks pile up and write resets none of them, so one writer
 * serves one scene.
 */
#include "hxscenewriter.h"

#include "hxjsonfailure.h"
#include "hxjsonprinter.h"
#include "hxscenecodecs.h"
#include "hxscenefile.h"
#include "hxscenekeys.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxmodifier.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>

#include <QJsonArray>
#include <QMap>
#include <QVector3D>

#include <algorithm>
#include <climits>
#include <cstring>

using namespace HxSceneKeys;

namespace {

QJsonArray jsonVector(const QVector3D& v)
{
    return {HxJsonPrinter::shortestFloat(v.x()), HxJsonPrinter::shortestFloat(v.y()),
            HxJsonPrinter::shortestFloat(v.z())};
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

// The kinds of the table kept on `owner` (of that level), in table order, each with its codec.
template <typename Visit>
void forEachKind(HxShapeDataKind::Owner level, const QObject* owner, Visit visit)
{
    for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
        if (kind->owner() != level || !kind->holds(owner))
            continue;
        // A kind without a codec is passed over and nothing is thrown, so a kind reaches the file
        // only once it has one.
        if (const HxSceneCodec* codec = hxSceneCodec(kind->key()))
            visit(*kind, *codec);
    }
}

// A record's owner for people: `shape "Default" of node "Figure"`, `node "Hat"`.
QString ownerText(const QObject* owner)
{
    const auto nodeText = [](const QObject* node) {
        return node ? QStringLiteral("node \"%1\"").arg(static_cast<const HxNode*>(node)->getName()) : QStringLiteral("no node");
    };
    if (const auto* shape = qobject_cast<const HxShape*>(owner))
        return QStringLiteral("shape \"%1\" of %2").arg(shape->getName(), nodeText(HxShapeData::nodeOf(qobject_cast<const HxObject*>(shape->parent()))));
    if (const auto* object = qobject_cast<const HxObject*>(owner))
        return nodeText(HxShapeData::nodeOf(object));
    return nodeText(qobject_cast<const HxNode*>(owner));
}

// Goes by the four fields that block writes, no more and no fewer. placed takes the offset of such
// an object as an index into m_staged, so a codec must not give a mesh any other object with just
// these fields.
bool isBlockReference(const QJsonObject& o)
{
    return o.size() == 4 && o.contains(QLatin1String(c_type)) && o.contains(QLatin1String(c_components))
           && o.contains(QLatin1String(c_count)) && o.contains(QLatin1String(c_offset));
}

} // namespace

// Blocks are copied as they lie in memory: little-endian.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the scene file's blocks are little-endian");

namespace {
[[noreturn]] void tooLarge()
{
    throw HxJsonFailure{QString(), QStringLiteral("the scene is too large for one file (over 2 GiB of blocks)")};
}
} // namespace

// The product is formed in 64 bits, since it can pass the range of int: 100,000,000 elements of 6
// int32 values are 2,400,000,000 bytes, which is refused here instead of wrapping to a negative
// size.
int HxSceneWriter::blockBytes(HxJsonChecker::BlockType type, int components, int count)
{
    const qint64 bytes = qint64(count) * components * HxJsonChecker::blockTypeSize(type);
    if (bytes > INT_MAX)
        tooLarge();
    return int(bytes);
}

// While staging, the bytes are not copied: the array points into the caller's memory, and still
// does once append has taken it over. What a codec passes for a mesh must therefore stay alive and
// unchanged until the blocks have been read.
QJsonObject HxSceneWriter::block(HxJsonChecker::BlockType type, int components, const void* values, int count)
{
    // Outside a mesh's object the values may be the caller's own, gone once it returns.
    const char* data = static_cast<const char*>(values);
    const int bytes = blockBytes(type, components, count);
    return block(type, components, m_staging ? QByteArray::fromRawData(data, bytes) : QByteArray(data, bytes), count);
}

QJsonObject HxSceneWriter::block(HxJsonChecker::BlockType type, int components, QByteArray bytes, int count)
{
    int offset;
    // While staging, the offset is only the block's index in m_staged, 2 for the third; placed
    // later puts the byte offset in its stead.
    if (m_staging) {
        offset = m_staged.size();
        m_staged.append(bytes);
    } else {
        offset = int(append(std::move(bytes)));
    }
    return QJsonObject{{QLatin1String(c_type), QLatin1String(HxJsonChecker::blockTypeName(type))},
                       {QLatin1String(c_components), components},
                       {QLatin1String(c_count), count},
                       {QLatin1String(c_offset), offset}};
}

QJsonObject HxSceneWriter::indices(const QVector<int>& list)
{
    // Inside a mesh the list may be a temporary of the codec, so it is copied here, where block
    // would only point at it; outside, block makes the copy.
    if (m_staging)
        return block(HxJsonChecker::BlockType::Int32, 1, QByteArray(reinterpret_cast<const char*>(list.constData()), 4 * list.size()), list.size());
    return block(HxJsonChecker::BlockType::Int32, 1, list.constData(), list.size());
}

QJsonObject HxSceneWriter::write(const HxScene& scene)
{
    // All nodes are numbered first, since a node may refer to one that comes later.
    for (int i = 0; i < scene.getNumNodes(); ++i)
        number(scene.getNode(i));
    // Nodes go before meshes: writing their shapes is what fills m_meshes. Their blocks therefore
    // also lie ahead of the meshes' blocks.
    QJsonArray nodes;
    for (int i = 0; i < scene.getNumNodes(); ++i)
        nodes.append(node(scene.getNode(i)));
    QJsonArray meshes;
    for (const auto& m : qAsConst(m_meshes))
        meshes.append(mesh(m.first, m.second));

    QJsonObject document;
    document.insert(QLatin1String(c_format), QLatin1String(HxSceneFile::c_formatName));
    document.insert(QLatin1String(c_version), HxSceneFile::c_version);
    document.insert(QLatin1String(c_meshes), meshes);
    document.insert(QLatin1String(c_nodes), nodes);
    if (HxNode* primary = scene.getPrimarySelection(); primary && m_ids.contains(primary))
        document.insert(QLatin1String(c_primarySelection), m_ids.value(primary));
    return document;
}

// Ids in depth-first order, and where each shape sits, before anything
// refers to them.
void HxSceneWriter::number(HxNode* n)
{
    // Counting from 1 leaves 0 free for no node. A node with children A and C, where A has a child
    // B, gets 1, then A 2, B 3 and C 4.
    const int id = m_ids.size() + 1;
    m_ids.insert(n, id);
    // Asked of HxNode itself: a bone would answer with its figure's object, and the insert below
    // would then replace the place of the figure's shapes with the bone's id.
    if (const HxObject* object = n->HxNode::getObject()) {
        for (int s = 0; s < object->getNumShapes(); ++s) {
            const HxShape* shape = object->getShape(s);
            m_shapes.insert(shape->getElementID(), {shape, {id, s}});
        }
    }
    for (int i = 0; i < n->getNumNodeChildren(); ++i)
        number(n->getNodeChild(i));
}

// Null for no node and for one outside the scene; node then leaves the field out, so that it does
// not name an id the file lacks.
QJsonValue HxSceneWriter::nodeRef(const HxNode* n) const
{
    return n && m_ids.contains(n) ? QJsonValue(m_ids.value(n)) : QJsonValue();
}

QJsonObject HxSceneWriter::node(HxNode* n)
{
    QJsonObject o;
    o.insert(QLatin1String(c_id), m_ids.value(n));
    o.insert(QLatin1String(c_type), nodeType(n));
    o.insert(QLatin1String(c_name), n->getName());
    o.insert(QLatin1String(c_label), n->getLabel());
    o.insert(QLatin1String(c_position), jsonVector(n->getWSPos()));
    o.insert(QLatin1String(c_selected), n->isSelected());
    // Only a hidden node has the field; its absence means visible.
    if (!n->isVisible())
        o.insert(QLatin1String(c_visible), false);
    if (auto* bone = qobject_cast<HxBone*>(n)) {
        if (const QJsonValue target = nodeRef(bone->getFollowBone()); !target.isNull())
            o.insert(QLatin1String(c_followBone), target);
    } else if (auto* figure = qobject_cast<HxSkeleton*>(n)) {
        if (const QJsonValue target = nodeRef(figure->getFollowTarget()); !target.isNull())
            o.insert(QLatin1String(c_followTarget), target);
    } else if (auto* follower = qobject_cast<HxRigidFollowNode*>(n)) {
        if (const QJsonValue target = nodeRef(follower->getFollowTarget()); !target.isNull())
            o.insert(QLatin1String(c_followTarget), target);
    }
    forEachKind(HxShapeDataKind::NodeOwner, n, [&](const HxShapeDataKind& kind, const HxSceneCodec& codec) {
        codec.write(*this, kind, n, o);
    });
    // The node's own object: a bone answers its figure's through getObject().
    if (HxObject* obj = n->HxNode::getObject())
        o.insert(QLatin1String(c_object), object(obj, n));
    QJsonArray children;
    for (int i = 0; i < n->getNumNodeChildren(); ++i)
        children.append(node(n->getNodeChild(i)));
    o.insert(QLatin1String(c_children), children);
    return o;
}

QJsonObject HxSceneWriter::object(const HxObject* obj, const HxNode* n)
{
    QJsonObject o;
    o.insert(QLatin1String(c_name), obj->getName());
    QJsonArray shapes;
    int current = -1;
    for (int s = 0; s < obj->getNumShapes(); ++s) {
        HxShape* sh = obj->getShape(s);
        if (sh == obj->getCurrentShape())
            current = s;
        auto* facetShape = qobject_cast<HxFacetShape*>(sh);
        // One shape of another class stops the whole file, with the node named, rather than going
        // missing from it.
        if (!facetShape)
            throw HxJsonFailure{QStringLiteral("node \"%1\"").arg(n->getName()),
                          QStringLiteral("shape \"%1\" is not a facet shape").arg(sh->getName())};
        shapes.append(shape(facetShape));
    }
    o.insert(QLatin1String(c_shapes), shapes);
    if (current >= 0)
        o.insert(QLatin1String(c_currentShape), current);
    forEachKind(HxShapeDataKind::ObjectOwner, obj, [&](const HxShapeDataKind& kind, const HxSceneCodec& codec) {
        codec.write(*this, kind, obj, o);
    });
    QJsonArray modifiers;
    for (HxModifierIterator it = obj->modifierIterator(); it.hasNext();)
        modifiers.append(modifier(obj, it.next(), n));
    o.insert(QLatin1String(c_modifiers), modifiers);
    return o;
}

// A skin binding keeps no records: it marks where the modifiers a figure was
// fitted with end. Every other modifier is kept by a kind of the table.
QJsonObject HxSceneWriter::modifier(const HxObject* obj, const HxModifier* m, const HxNode* n)
{
    QJsonObject o{{QLatin1String(c_name), m->getName()}, {QLatin1String(c_label), m->getLabel()}};
    if (qobject_cast<const HxSkinBinding*>(m)) {
        o.insert(QLatin1String(c_type), QLatin1String(c_skinBinding));
        return o;
    }
    // forEachKind cannot be stopped, so the flag makes the kinds after the first taker pass. A
    // codec that returns false has left the modifier to the others.
    bool written = false;
    forEachKind(HxShapeDataKind::ObjectOwner, obj, [&](const HxShapeDataKind& kind, const HxSceneCodec& codec) {
        if (!written && codec.modifierType() && codec.writeModifier(*this, kind, *obj, *m, o)) {
            o.insert(QLatin1String(c_type), QLatin1String(codec.modifierType()));
            written = true;
        }
    });
    if (!written)
        throw HxJsonFailure{QStringLiteral("node \"%1\"").arg(n->getName()),
                            QStringLiteral("modifier \"%1\" is of a kind the format lacks").arg(m->getName())};
    return o;
}

QJsonObject HxSceneWriter::shape(HxFacetShape* sh)
{
    QJsonObject o;
    o.insert(QLatin1String(c_name), sh->getName());
    o.insert(QLatin1String(c_label), sh->getLabel());
    if (const HxFacetMesh* m = sh->getFacetMesh()) {
        // Shapes that share a mesh get the same index, and the mesh is written once. The shape met
        // first is kept with it, since mesh reads the data through that shape's kinds.
        if (!m_meshIndex.contains(m)) {
            m_meshIndex.insert(m, m_meshes.size());
            m_meshes.append({m, sh});
        }
        o.insert(QLatin1String(c_mesh), m_meshIndex.value(m));
    }
    forEachKind(HxShapeDataKind::ShapeOwner, sh, [&](const HxShapeDataKind& kind, const HxSceneCodec& codec) {
        codec.write(*this, kind, sh, o);
    });
    return o;
}

// Gives one entry for each shape with a list that is kept. keeps decides on each list, its last
// argument telling participant (true) from reference (false) facets, and a block is stored only
// for a list it accepts.
QJsonArray HxSceneWriter::shapeFacets(const HxRigidityGroup* g, bool participants,
                                      const std::function<bool(const HxShape*, const QVector<int>&, bool)>& keeps)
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
        const HxShape* shape = it.value();
        const quint64 id = shape->getElementID();
        QJsonObject e;
        e.insert(QLatin1String(c_nodeRef), it.key().first);
        e.insert(QLatin1String(c_shape), it.key().second);
        bool any = false;
        if (rigidIds.contains(id)) {
            const QVector<int> list = g->getRigidFacetIndexes(shape);
            if (keeps(shape, list, true)) {
                e.insert(QLatin1String(c_participantFacets), indices(list));
                any = true;
            }
        }
        if (referenceIds.contains(id)) {
            const QVector<int> list = g->getReferenceFacetIndexes(shape);
            if (keeps(shape, list, false)) {
                e.insert(QLatin1String(c_referenceFacets), indices(list));
                any = true;
            }
        }
        if (any)
            entries.append(e);
    }
    return entries;
}

// Tells whether a record may be written; one that may not is noted in m_leftOut, and the writing
// goes on. With meshToo the record must pass with its own limit and again with -1 in its place.
bool HxSceneWriter::fits(const HxShapeDataKind& kind, const QObject* owner, const HxShape* shape, int elementType,
                         const QVector<int>& list, int limit, bool meshToo)
{
    HxRecordRef ref;
    ref.kind = &kind;
    ref.owner = owner;
    ref.shape = shape;
    ref.elementType = elementType;
    ref.indices = list;
    ref.limit = limit;
    HxRecordRef onMesh = ref;
    onMesh.limit = -1;
    if (HxShapeData::fits(ref) && (!meshToo || HxShapeData::fits(onMesh)))
        return true;
    // Named as the table names it; of records alike, the first not named yet.
    QVector<HxRecordRef> refs;
    kind.references(owner, refs, false);
    QString line;
    // Two alike records that both fail give two lines: the second call finds the first line noted
    // and goes on to the next match. Once all are noted the loop ends on the last one, and nothing
    // is added.
    for (const HxRecordRef& r : qAsConst(refs)) {
        if (r.shape != shape || r.elementType != elementType || r.limit != limit || r.indices != list)
            continue;
        line = QStringLiteral("%1 (%2)").arg(r.record, ownerText(owner));
        if (!m_leftOut.contains(line))
            break;
    }
    if (line.isEmpty())
        line = QStringLiteral("%1 (%2)").arg(QLatin1String(kind.key()), ownerText(owner));
    if (!m_leftOut.contains(line))
        m_leftOut.append(line);
    return false;
}

QJsonObject HxSceneWriter::mesh(const HxFacetMesh* m, const HxFacetShape* first)
{
    QJsonObject o;
    o.insert(QLatin1String(c_name), m->getName());
    // The codecs run with staging on, so that block keeps their bytes aside. layOut reads m_staged
    // through the indexes left in the object, so it is emptied only afterwards.
    m_staging = true;
    forEachKind(HxShapeDataKind::ShapeOwner, first, [&](const HxShapeDataKind& kind, const HxSceneCodec& codec) {
        codec.writeMesh(*this, kind, *first, o);
    });
    m_staging = false;
    layOut(o);
    m_staged.clear();
    return o;
}

// A mesh's blocks lie in the order of its fields in the format (c_meshFields;
// within a field, by key), whatever order the codecs wrote them in.
void HxSceneWriter::layOut(QJsonObject& o)
{
    QStringList keys;
    for (const char* field : c_meshFields) {
        if (o.contains(QLatin1String(field)))
            keys << QLatin1String(field);
    }
    // Fields that c_meshFields lacks follow in key order. They must not be skipped, or their
    // offsets would remain staging indexes.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!keys.contains(it.key()))
            keys << it.key();
    }
    for (const QString& key : qAsConst(keys))
        o[key] = placed(o.value(key));
}

// Returns a copy of the value in which each block reference has its final offset. The bytes are
// appended as the walk meets them, array items by position and object fields by key, and that
// order is the file's.
QJsonValue HxSceneWriter::placed(const QJsonValue& v)
{
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i)
            a[i] = placed(a.at(i));
        return a;
    }
    if (!v.isObject())
        return v;
    QJsonObject o = v.toObject();
    if (!isBlockReference(o)) {
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = placed(it.value());
        return o;
    }
    const QByteArray& bytes = m_staged.at(o.value(QLatin1String(c_offset)).toInt());
    o.insert(QLatin1String(c_offset), int(append(bytes)));
    return o;
}

// Returns where the block starts. With 13 bytes so far, (13 + 7) / 8 * 8 gives 16 and leaves 3
// bytes of padding; with 16 it stays 16.
qint64 HxSceneWriter::append(QByteArray bytes)
{
    // Every block starts on a multiple of 8 bytes, the padding zero.
    const qint64 offset = (m_size + 7) / 8 * 8;
    if (offset + qint64(bytes.size()) > INT_MAX)
        tooLarge();
    m_size = offset + bytes.size();
    // An empty block still gets an offset for its reference, but no piece.
    if (!bytes.isEmpty())
        m_blocks.append({offset, std::move(bytes)});
    return offset;
}

// The pieces point into the writer's blocks, so they hold only while it keeps them. The padding
// belongs to no piece: after a first block of 13 bytes the next starts at 16, and whoever writes
// the pieces out has to fill bytes 13 to 15 with zeros.
QVector<HxJsonChecker::Piece> HxSceneWriter::blockPieces() const
{
    QVector<HxJsonChecker::Piece> pieces;
    pieces.reserve(m_blocks.size());
    for (const Block& b : m_blocks)
        pieces.append({b.offset, b.bytes.constData(), b.bytes.size()});
    return pieces;
}

QByteArray HxSceneWriter::blockData() const
{
    // Filled with zeros first, which is what makes the padding zero. The size fits an int because
    // append refuses blocks that end past INT_MAX.
    QByteArray data(int(m_size), '\0');
    for (const Block& b : m_blocks)
        std::memcpy(data.data() + b.offset, b.bytes.constData(), size_t(b.bytes.size()));
    return data;
}
