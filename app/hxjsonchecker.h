#pragma once

#include "hxjsonfailure.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVector>

#include <hx/hxparallel.h>

#include <algorithm>
#include <atomic>
#include <vector>

class QVector3D;

// The first of `count` values that `bad(i)` answers true for, or -1; the
// values are looked at in pieces at once, so `bad` must only read.
template <class Bad>
qint64 hxFirstBad(qint64 count, Bad bad)
{
    // Values a piece: a small block is looked at in one, on the calling thread.
    constexpr qint64 c_grain = 1 << 16;
    const qint64 pieces = (count + c_grain - 1) / c_grain;
    std::vector<qint64> first(size_t(std::max<qint64>(pieces, 0)), -1);
    std::atomic<qint64> found{pieces};
    HxParallel::forPieces(count, c_grain, [&](qint64 begin, qint64 end) {
        const qint64 piece = begin / c_grain;
        // A piece past one that found a bad value has nothing to add.
        if (piece > found.load(std::memory_order_relaxed))
            return;
        for (qint64 i = begin; i < end; ++i) {
            if (bad(i)) {
                first[size_t(piece)] = i;
                qint64 seen = found.load(std::memory_order_relaxed);
                while (piece < seen && !found.compare_exchange_weak(seen, piece, std::memory_order_relaxed)) {
                }
                return;
            }
        }
    });
    for (const qint64 i : first) {
        if (i >= 0)
            return i;
    }
    return -1;
}


// Reads the values of a JSON document checked for type and range. It keeps
// the place in the document being read: a value that is not what is
// expected throws an HxJsonFailure naming that place, as in
// "meshes[0].facets[3].corners[2]".
//
// A document may come with block data, binary arrays its block references
// point into (docs/scene-format.md); index lists are then blocks.
class HxJsonChecker
{
public:
    // The value types of a block.
    enum class BlockType { UInt8, Int32, Float32 };
    // "uint8", "int32", "float32": as the file names them.
    static const char* blockTypeName(BlockType type);
    static int blockTypeSize(BlockType type);
    // Where a block's values lie, checked to be within the block data.
    struct Block
    {
        const char* data;
        int count; // elements, each of the components asked for
    };

    // One step of a place in the document: a key, an index, or both. A key
    // is a literal (kept as a pointer, so an accepted document formats
    // nothing), or a key read from the document, which the step keeps a copy of.
    struct Step
    {
        const char* key;
        int index;
        QString documentKey;
    };
    using Path = QVector<Step>;

    // Names the place in the document an error is about, for the duration of a scope.
    class At
    {
    public:
        At(HxJsonChecker& checker, const char* key, int index = -1);
        At(HxJsonChecker& checker, int index);
        // A key read from the document (a map's own key).
        At(HxJsonChecker& checker, const QString& documentKey);
        ~At();
        At(const At&) = delete;
        At& operator=(const At&) = delete;

    private:
        HxJsonChecker& m_checker;
        int m_saved;
    };

    // Returns to a place recorded earlier, for references checked after the whole tree is built.
    class Back
    {
    public:
        Back(HxJsonChecker& checker, const Path& path);
        ~Back();
        Back(const Back&) = delete;
        Back& operator=(const Back&) = delete;

    private:
        HxJsonChecker& m_checker;
        Path m_saved;
    };

    // The place being read, to come Back to.
    const Path& path() const { return m_path; }
    // Throws an HxJsonFailure: `what` is wrong at the place being read.
    [[noreturn]] void fail(const QString& what) const;

    // An object with every `required` key and no key that is neither required nor `optional`.
    QJsonObject object(const QJsonValue& v, const QVector<const char*>& required,
                       const QVector<const char*>& optional = {});
    // An object whose keys are names (a surface's, a set's) rather than entries of the format.
    QJsonObject map(const QJsonValue& v) const;
    QString text(const QJsonValue& v) const;
    bool boolean(const QJsonValue& v) const;
    int integer(const QJsonValue& v, int min, int max) const;
    // An index into `count` things, named in the error text ("facets in the mesh").
    int index(const QJsonValue& v, int count, const QString& things) const;
    // A finite single-precision number.
    float real(const QJsonValue& v) const;
    // A number from `min` to `max`, kept at double precision.
    double number(const QJsonValue& v, double min, double max) const;
    // An array, of `size` entries unless it is negative.
    QJsonArray array(const QJsonValue& v, int size = -1) const;
    QVector3D vector(const QJsonValue& v);
    // Indices into `count` things: a JSON array, or with block data an int32 block.
    QVector<int> indices(const QJsonValue& v, int count, const QString& things);
    QStringList strings(const QJsonValue& v);

    // The bytes block references point into; null before a document of blocks.
    void setBlockData(const char* data, qint64 size);
    // Block data of `size` bytes that lies in pieces, each at its offset
    // (ascending), the bytes between them zero: each block lies within one piece.
    struct Piece
    {
        qint64 offset;
        const char* data;
        qint64 size;
    };
    void setBlockPieces(QVector<Piece> pieces, qint64 size);
    bool hasBlockData() const { return m_hasBlockData; }
    // A block reference {"type", "components", "count", "offset"} to values
    // of `type`, `components` per element, lying within the block data.
    Block block(const QJsonValue& v, BlockType type, int components);
    Block blockOf(const QJsonObject& o, const char* key, BlockType type, int components);
    // The finite single-precision numbers of a float32 block.
    void checkFinite(const Block& b, int components);
    // The values of an int32 block, indices into `count` things.
    void checkIndices(const Block& b, int components, int count, const QString& things);

    // The same for the entry `key` of `o`, the key added to the place.
    QString textOf(const QJsonObject& o, const char* key);
    QJsonArray arrayOf(const QJsonObject& o, const char* key);
    int integerOf(const QJsonObject& o, const char* key, int min, int max);
    bool booleanOf(const QJsonObject& o, const char* key);
    double numberOf(const QJsonObject& o, const char* key, double min, double max);
    int indexOf(const QJsonObject& o, const char* key, int count, const QString& things);
    QVector<int> indicesOf(const QJsonObject& o, const char* key, int count, const QString& things);

    // The same for entry `i` of `a`.
    int indexAt(const QJsonArray& a, int i, int count, const QString& things);
    float realAt(const QJsonArray& a, int i);

private:
    QString where() const;
    // Fails at value `i` of a block of `components` per element: at [element] or [element][component].
    [[noreturn]] void failAtValue(qint64 i, int components, const QString& what);
    double wholeNumber(const QJsonValue& v) const;

    // Formatted only when something is refused: most documents are accepted.
    Path m_path; // meshes [0] facets ...
    bool m_hasBlockData = false;
    const char* m_blockData = nullptr;
    qint64 m_blockSize = 0;
    QVector<Piece> m_pieces;
};
