#pragma once

#include "hxjsonchecker.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <functional>

class HxFacetMesh;
class HxFacetShape;
class HxModifier;
class HxNode;
class HxObject;
class HxRigidityGroup;
class HxScene;
class HxShape;
class HxShapeDataKind;
class QObject;

// The scene as a scene file's description (docs/scene-format.md), the values
// only (the text comes from HxJsonPrinter), and the block data its index
// lists, positions, flags, weights and offsets point into. Nodes are numbered
// 1, 2, 3 ... depth first; meshes are listed once each, in the order shapes
// first use them; blocks follow one another in the order they are written,
// a mesh's in the order of its fields. The records of each owner are
// written by the codecs of the table of a shape's data (hxscenecodecs.h).
//
// A record whose element numbers do not fit the mesh they index (which no
// file could load) is left out, and named in leftOut().
class HxSceneWriter
{
public:
    // Throws an HxJsonFailure for a shape of a kind the format lacks. One
    // writer writes one scene.
    QJsonObject write(const HxScene& scene);
    // The block data of the description written: the blocks at their
    // offsets, each starting on a multiple of 8 bytes, zeros between them.
    // Blocks of the scene's own arrays point into them, so the scene must
    // not change while these are read.
    struct Block
    {
        qint64 offset;
        QByteArray bytes;
    };
    const QVector<Block>& blocks() const { return m_blocks; }
    // The size of the block data: the end of the last block.
    qint64 blockDataSize() const { return m_size; }
    // The blocks as the checker reads them (HxJsonChecker::setBlockPieces).
    QVector<HxJsonChecker::Piece> blockPieces() const;
    // The block data in one array.
    QByteArray blockData() const;
    // The records left out, one line each: the record and its owner.
    const QStringList& leftOut() const { return m_leftOut; }

    // For the codecs.
    // Appends `count` elements of `components` values each and answers its
    // reference. Within a mesh's object the blocks are not copied: `values`
    // must stay put until the blocks are written out (the scene's own arrays
    // do); values made for the file go in as bytes.
    QJsonObject block(HxJsonChecker::BlockType type, int components, const void* values, int count);
    QJsonObject block(HxJsonChecker::BlockType type, int components, QByteArray bytes, int count);
    QJsonObject indices(const QVector<int>& list);
    // The bytes of `count` elements of `components` values; throws an
    // HxJsonFailure past what one file can hold.
    static int blockBytes(HxJsonChecker::BlockType type, int components, int count);
    // The node's id, or null for a node outside the scene.
    QJsonValue nodeRef(const HxNode* n) const;
    // The group's facet lists per shape of the scene, by node id and shape
    // index, as {"node", "shape", "participantFacets", "referenceFacets"};
    // participants only when asked. `keeps` says whether a list is written;
    // an entry left without lists is left out.
    QJsonArray shapeFacets(const HxRigidityGroup* g, bool participants,
                           const std::function<bool(const HxShape* shape, const QVector<int>& list, bool participant)>& keeps);
    // Whether the record of `kind` that `owner` keeps, holding `indices` of
    // elements of `elementType` (as HxRecordRef) of `shape`'s mesh, fits below
    // `limit` (-1: the mesh's count), and with `meshToo` below the mesh's
    // count as well. One that does not is named in leftOut() by the name the
    // table gives it, and the codec leaves it out.
    bool fits(const HxShapeDataKind& kind, const QObject* owner, const HxShape* shape, int elementType,
              const QVector<int>& indices, int limit = -1, bool meshToo = false);

private:
    void number(HxNode* n);
    QJsonObject node(HxNode* n);
    QJsonObject object(const HxObject* obj, const HxNode* n);
    QJsonObject modifier(const HxObject* obj, const HxModifier* m, const HxNode* n);
    QJsonObject shape(HxFacetShape* sh);
    QJsonObject mesh(const HxFacetMesh* m, const HxFacetShape* first);
    // Lays out the blocks staged for a mesh's fields, in the format's order.
    void layOut(QJsonObject& o);
    QJsonValue placed(const QJsonValue& v);

    QHash<const HxNode*, int> m_ids;
    // Every shape of the scene by element id, with its node id and index.
    QHash<quint64, QPair<const HxShape*, QPair<int, int>>> m_shapes;
    // Meshes, each with the shape that lists it first.
    QList<QPair<const HxFacetMesh*, const HxFacetShape*>> m_meshes;
    QHash<const HxFacetMesh*, int> m_meshIndex;
    // Places a block at the next multiple of 8 bytes; answers its offset.
    qint64 append(QByteArray bytes);

    QVector<Block> m_blocks;
    qint64 m_size = 0;
    // While a mesh's object is written: its blocks, by the offset their references hold until laid out.
    bool m_staging = false;
    QList<QByteArray> m_staged;
    QStringList m_leftOut;
};
