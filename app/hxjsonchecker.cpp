/*
 * Checks JSON values one at a time and turns them into C++ values, throwing on the first one that
 * does not fit. The path of keys and indices to the value in hand is kept in the checker: scope
 * objects add steps to it and take them off again, and a failure turns it into readable text.
 * Checks taking a bare value report the path as it stands, while those taking an object with a
 * key, or an array with a position, add that step first. Long runs of numbers can also come from
 * binary block data, where the JSON holds only type, components, count and offset. Block data has
 * to be set before such entries are read.
 */
#include "hxjsonchecker.h"

#include "hxscenekeys.h"

#include <QVector3D>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using HxSceneKeys::c_components;
using HxSceneKeys::c_count;
using HxSceneKeys::c_offset;
using HxSceneKeys::c_type;

// Remembers the path's length before adding its step, so that the destructor can cut back to it.
// Scopes therefore have to end in the reverse order of their creation, as nested locals do.
HxJsonChecker::At::At(HxJsonChecker& checker, const char* key, int index) : m_checker(checker), m_saved(checker.m_path.size())
{
    checker.m_path.append({key, index, QString()});
}

// A step with no key, for an element of an array: it adds only a bracketed index, so two in a row
// read "[2][1]".
HxJsonChecker::At::At(HxJsonChecker& checker, int index) : m_checker(checker), m_saved(checker.m_path.size())
{
    checker.m_path.append({nullptr, index, QString()});
}

// For a key that comes from the document. The step holds it as a QString, and the index of -1
// keeps where() from adding brackets.
HxJsonChecker::At::At(HxJsonChecker& checker, const QString& documentKey)
    : m_checker(checker), m_saved(checker.m_path.size())
{
    checker.m_path.append({nullptr, -1, documentKey});
}

HxJsonChecker::At::~At()
{
    m_checker.m_path.erase(m_checker.m_path.begin() + m_saved, m_checker.m_path.end());
}

// Swaps in a whole other path for the length of a scope, so that failures are reported at that
// place. The current path is kept as a copy and put back at the end, whatever was added in
// between.
HxJsonChecker::Back::Back(HxJsonChecker& checker, const Path& path) : m_checker(checker), m_saved(checker.m_path)
{
    checker.m_path = path;
}

HxJsonChecker::Back::~Back()
{
    m_checker.m_path = m_saved;
}

// Joins the steps into one text. A dot goes only between a key and what precedes it, so the steps
// ("nodes", 3), (no key, 2), ("name", -1) give "nodes[3][2].name". An empty path gives an empty
// string.
QString HxJsonChecker::where() const
{
    QString w;
    for (const Step& step : m_path) {
        const QString key = step.key ? QLatin1String(step.key) : step.documentKey;
        if (!key.isEmpty()) {
            if (!w.isEmpty())
                w += QLatin1Char('.');
            w += key;
        }
        if (step.index >= 0)
            w += QStringLiteral("[%1]").arg(step.index);
    }
    return w;
}

void HxJsonChecker::fail(const QString& what) const
{
    // The path is turned into text before the exception leaves, as unwinding destroys the At
    // scopes and shortens the path. The checks rely on this call not returning.
    throw HxJsonFailure{where(), what};
}

// Accepts an object only when every required key is there and no key is outside the two lists.
// Values are not looked at here.
QJsonObject HxJsonChecker::object(const QJsonValue& v, const QVector<const char*>& required,
                                  const QVector<const char*>& optional)
{
    if (!v.isObject())
        fail(QStringLiteral("expected an object"));
    const QJsonObject o = v.toObject();
    for (const char* key : required) {
        if (!o.contains(QLatin1String(key))) {
            // The missing key joins the path, so the failure names the entry and not just the
            // object around it.
            At at(*this, key);
            fail(QStringLiteral("missing"));
        }
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QByteArray key = it.key().toUtf8();
        const auto known = [&](const char* k) { return key == k; };
        if (std::none_of(required.begin(), required.end(), known)
            && std::none_of(optional.begin(), optional.end(), known)) {
            At at(*this, it.key());
            fail(QStringLiteral("not a known entry"));
        }
    }
    return o;
}

// For objects whose keys are free: unlike object(), it refuses no key.
QJsonObject HxJsonChecker::map(const QJsonValue& v) const
{
    if (!v.isObject())
        fail(QStringLiteral("expected an object"));
    return v.toObject();
}

QString HxJsonChecker::text(const QJsonValue& v) const
{
    if (!v.isString())
        fail(QStringLiteral("expected a string"));
    return v.toString();
}

bool HxJsonChecker::boolean(const QJsonValue& v) const
{
    if (!v.isBool())
        fail(QStringLiteral("expected true or false"));
    return v.toBool();
}

// Returns a double so that callers can compare it with their limits before narrowing. 3000000000
// passes here and is then refused by integer(), where converting it to int first would be
// undefined.
double HxJsonChecker::wholeNumber(const QJsonValue& v) const
{
    if (!v.isDouble() || std::floor(v.toDouble()) != v.toDouble())
        fail(QStringLiteral("expected a whole number"));
    return v.toDouble();
}

int HxJsonChecker::integer(const QJsonValue& v, int min, int max) const
{
    const double d = wholeNumber(v);
    if (d < min || d > max)
        fail(QStringLiteral("%1 is out of range (%2 to %3)").arg(d, 0, 'g', 17).arg(min).arg(max));
    return int(d);
}

// Valid indices run from 0 to count - 1, so with a count of 0 every index is refused.
int HxJsonChecker::index(const QJsonValue& v, int count, const QString& things) const
{
    const double d = wholeNumber(v);
    if (d < 0 || d >= count)
        fail(QStringLiteral("index %1 is out of range: there are %2 %3").arg(d, 0, 'g', 17).arg(count).arg(things));
    return int(d);
}

float HxJsonChecker::real(const QJsonValue& v) const
{
    if (!v.isDouble())
        fail(QStringLiteral("expected a number"));
    const double d = v.toDouble();
    // Tested as a double, before the conversion: 1e39 is a finite double but beyond the range of a
    // float.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        fail(QStringLiteral("%1 is not a finite single-precision number").arg(d));
    return float(d);
}

double HxJsonChecker::number(const QJsonValue& v, double min, double max) const
{
    if (!v.isDouble())
        fail(QStringLiteral("expected a number"));
    const double d = v.toDouble();
    // Written as a negated "inside the range" so that a NaN, for which both comparisons are false,
    // fails too.
    if (!(d >= min && d <= max))
        fail(QStringLiteral("%1 is out of range (%2 to %3)").arg(d, 0, 'g', 17).arg(min).arg(max));
    return d;
}

// A negative size accepts any length; otherwise the length has to match exactly, which lets
// callers such as vector() read fixed positions.
QJsonArray HxJsonChecker::array(const QJsonValue& v, int size) const
{
    if (!v.isArray())
        fail(size < 0 ? QStringLiteral("expected an array") : QStringLiteral("expected an array of %1").arg(size));
    const QJsonArray a = v.toArray();
    if (size >= 0 && a.size() != size)
        fail(QStringLiteral("expected %1 entries, not %2").arg(size).arg(a.size()));
    return a;
}

QVector3D HxJsonChecker::vector(const QJsonValue& v)
{
    const QJsonArray a = array(v, 3);
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = realAt(a, i);
    return QVector3D(c[0], c[1], c[2]);
}

// Reads a list of indices in one of two forms: a block description once block data has been set, a
// plain JSON array otherwise. Each index is checked against count in both.
QVector<int> HxJsonChecker::indices(const QJsonValue& v, int count, const QString& things)
{
    if (m_hasBlockData) {
        const Block b = block(v, BlockType::Int32, 1);
        // Checked in place before copying. With one component per element, the block's count is
        // also the number of values.
        checkIndices(b, 1, count, things);
        QVector<int> out(b.count);
        std::memcpy(out.data(), b.data, size_t(b.count) * sizeof(qint32));
        return out;
    }
    const QJsonArray a = array(v);
    QVector<int> out;
    out.reserve(a.size());
    for (int i = 0; i < a.size(); ++i)
        out << indexAt(a, i, count, things);
    return out;
}

// Block data as one continuous run. Only the pointer is kept, so the bytes have to outlive the
// checker's use of them and of the blocks it returns. A null pointer switches indices() back to
// plain arrays.
void HxJsonChecker::setBlockData(const char* data, qint64 size)
{
    m_hasBlockData = data != nullptr;
    m_blockData = data;
    m_blockSize = size;
    m_pieces.clear();
}

// Block data spread over several buffers, each with its offset in the whole. The pieces have to be
// in ascending order of offset, as block() searches them by bisection. The null m_blockData is
// what sends block() to them.
void HxJsonChecker::setBlockPieces(QVector<Piece> pieces, qint64 size)
{
    m_hasBlockData = true;
    m_blockData = nullptr;
    m_blockSize = size;
    m_pieces = std::move(pieces);
}

namespace {

// Both tables are indexed by the value of BlockType, so their order has to follow the enum.
const char* const c_blockTypeNames[] = {"uint8", "int32", "float32"};
const int c_blockTypeSizes[] = {1, 4, 4};

} // namespace

const char* HxJsonChecker::blockTypeName(BlockType type)
{
    return c_blockTypeNames[int(type)];
}

int HxJsonChecker::blockTypeSize(BlockType type)
{
    return c_blockTypeSizes[int(type)];
}

// Resolves a block description to a pointer and an element count, after checking that type and
// components are what the caller expects and that the bytes lie inside the data. The values
// themselves are not checked; checkFinite() and checkIndices() do that. Nothing is copied.
HxJsonChecker::Block HxJsonChecker::block(const QJsonValue& v, BlockType type, int components)
{
    const int t = int(type);
    if (!v.isObject())
        fail(QStringLiteral("expected a block of %1 values").arg(QLatin1String(c_blockTypeNames[t])));
    const QJsonObject o = object(v, {c_type, c_components, c_count, c_offset});
    {
        // The braces end this scope before the next entry is read, so that its key does not stay
        // in the path.
        At at(*this, c_type);
        const QString name = text(o.value(QLatin1String(c_type)));
        if (name != QLatin1String(c_blockTypeNames[t]))
            fail(QStringLiteral("expected \"%1\" values here, not \"%2\"").arg(QLatin1String(c_blockTypeNames[t]), name));
    }
    {
        At at(*this, c_components);
        const int n = integer(o.value(QLatin1String(c_components)), 1, INT_MAX);
        if (n != components)
            fail(QStringLiteral("expected %1 values per element here, not %2").arg(components).arg(n));
    }
    const int count = integerOf(o, c_count, 0, INT_MAX);
    const int offset = integerOf(o, c_offset, 0, INT_MAX);
    // 64 bits: a count from the file times the element size cannot wrap.
    const qint64 bytes = qint64(count) * components * c_blockTypeSizes[t];
    // The offset is tested first, so the subtraction cannot go negative. For 10 elements of 3
    // float32 values, 120 bytes are needed: at offset 100 of 200 bytes only 100 remain, and the
    // block is refused.
    if (offset > m_blockSize || bytes > m_blockSize - offset)
        fail(QStringLiteral("the block's %1 bytes at offset %2 run past the end of the block data (%3 bytes)")
                 .arg(bytes).arg(offset).arg(m_blockSize));
    if (m_blockData)
        return Block{m_blockData + offset, count};
    // Pieces: the last one starting at or before the offset.
    static const char c_nothing = 0;
    // An empty block needs no piece to hold it; it gets a valid address from which nothing is to
    // be read.
    if (bytes == 0)
        return Block{&c_nothing, count};
    // upper_bound finds the first piece starting after the offset, so the one before it is the
    // candidate. With pieces at 0 (16 bytes) and 16 (40 bytes), offset 20 picks the second, 4
    // bytes in. A block reaching beyond its piece is refused, even if another piece follows
    // directly, since a single pointer could not span both.
    const auto piece = std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), qint64(offset),
                                        [](qint64 at, const Piece& p) { return at < p.offset; });
    if (piece == m_pieces.cbegin() || offset + bytes > (piece - 1)->offset + (piece - 1)->size)
        fail(QStringLiteral("the block's %1 bytes at offset %2 do not lie within one block of the data written")
                 .arg(bytes).arg(offset));
    return Block{(piece - 1)->data + (offset - (piece - 1)->offset), count};
}

HxJsonChecker::Block HxJsonChecker::blockOf(const QJsonObject& o, const char* key, BlockType type, int components)
{
    At at(*this, key);
    return block(o.value(QLatin1String(key)), type, components);
}

namespace {

// The first value of `b` that `bad` answers true for, or -1.
template <class T, class Bad>
qint64 firstBad(const HxJsonChecker::Block& b, int components, Bad bad)
{
    // Counts single values, not elements: 4 elements of 3 components are 12 values.
    return hxFirstBad(qint64(b.count) * components, [&](qint64 i) {
        T value;
        // Copied out with memcpy because a block may start at any byte offset, so the address need
        // not be aligned for T.
        std::memcpy(&value, b.data + sizeof(T) * i, sizeof value);
        return bad(value);
    });
}

} // namespace

// Turns a position among all values into path steps. With 3 components, value 7 is reported as
// "[2][1]"; with one component the element index alone is enough, "[7]".
void HxJsonChecker::failAtValue(qint64 i, int components, const QString& what)
{
    At at(*this, int(i / components));
    if (components == 1)
        fail(what);
    At component(*this, int(i % components));
    fail(what);
}

// Expects a block read as float32, and reads the offending value again to quote it.
void HxJsonChecker::checkFinite(const Block& b, int components)
{
    const qint64 i = firstBad<float>(b, components, [](float f) { return !std::isfinite(f); });
    if (i >= 0) {
        float f;
        std::memcpy(&f, b.data + 4 * i, sizeof f);
        failAtValue(i, components, QStringLiteral("%1 is not a finite single-precision number").arg(double(f)));
    }
}

// Expects a block read as int32. The limits are those of index(): 0 to count - 1.
void HxJsonChecker::checkIndices(const Block& b, int components, int count, const QString& things)
{
    const qint64 i = firstBad<qint32>(b, components, [count](qint32 n) { return n < 0 || n >= count; });
    if (i >= 0) {
        qint32 n;
        std::memcpy(&n, b.data + 4 * i, sizeof n);
        failAtValue(i, components, QStringLiteral("index %1 is out of range: there are %2 %3").arg(n).arg(count).arg(things));
    }
}

QStringList HxJsonChecker::strings(const QJsonValue& v)
{
    const QJsonArray a = array(v);
    QStringList out;
    for (int i = 0; i < a.size(); ++i) {
        At at(*this, i);
        out << text(a.at(i));
    }
    return out;
}

QString HxJsonChecker::textOf(const QJsonObject& o, const char* key)
{
    At at(*this, key);
    // QJsonObject::value() gives an undefined value for an absent key, so a missing entry fails as
    // the wrong type, with the key in the path. The other functions taking an object and a key
    // behave alike.
    return text(o.value(QLatin1String(key)));
}

QJsonArray HxJsonChecker::arrayOf(const QJsonObject& o, const char* key)
{
    At at(*this, key);
    return array(o.value(QLatin1String(key)));
}

int HxJsonChecker::integerOf(const QJsonObject& o, const char* key, int min, int max)
{
    At at(*this, key);
    return integer(o.value(QLatin1String(key)), min, max);
}

bool HxJsonChecker::booleanOf(const QJsonObject& o, const char* key)
{
    At at(*this, key);
    return boolean(o.value(QLatin1String(key)));
}

double HxJsonChecker::numberOf(const QJsonObject& o, const char* key, double min, double max)
{
    At at(*this, key);
    return number(o.value(QLatin1String(key)), min, max);
}

int HxJsonChecker::indexOf(const QJsonObject& o, const char* key, int count, const QString& things)
{
    At at(*this, key);
    return index(o.value(QLatin1String(key)), count, things);
}

QVector<int> HxJsonChecker::indicesOf(const QJsonObject& o, const char* key, int count, const QString& things)
{
    At at(*this, key);
    return indices(o.value(QLatin1String(key)), count, things);
}

// The position joins the path before the check, so a bad entry is reported with its place in the
// array.
int HxJsonChecker::indexAt(const QJsonArray& a, int i, int count, const QString& things)
{
    At at(*this, i);
    return index(a.at(i), count, things);
}

float HxJsonChecker::realAt(const QJsonArray& a, int i)
{
    At at(*this, i);
    return real(a.at(i));
}
