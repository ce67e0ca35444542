#include "hxobjreader.h"

#include "hxobjsyntax.h"

#include <hx/hxfacetmesh.h>

#include <QByteArray>
#include <QHash>

#include <tiny_obj_loader.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <istream>
#include <streambuf>
#include <utility>

namespace {

// The records being read, and what the reader needs to know on the way.
struct Reading
{
    // The counts of values read before a face (see onFace), from face `face` on.
    struct ValuesBefore
    {
        int face;
        int vertices;
        int texCoords;
        int normals;
    };

    Reading(const QByteArray& bytes, HxObjRecords& records) : text(bytes), r(records)
    {
        r.faceGroups << HxFacetMesh::c_defaultFaceGroupName;
        r.materials << HxFacetMesh::c_defaultFaceGroupName;
        faceGroupIndex.insert(r.faceGroups[0], 0);
        materialIndex.insert(r.materials[0], 0);
    }

    // Only the first problem is kept: the parser cannot be stopped midway.
    void problem(const QString& what)
    {
        if (error.isEmpty())
            error = what;
    }

    // Groups are created when a face first uses them, so that a name that
    // names no face leaves no empty group behind.
    static int indexOf(const QString& name, QStringList& names, QHash<QString, int>& index)
    {
        if (name.isEmpty())
            return 0;
        auto it = index.find(name);
        if (it == index.end()) {
            it = index.insert(name, names.size());
            names << name;
        }
        return it.value();
    }

    const QByteArray& text; // the file as read
    HxObjRecords& r;
    // The value lines (v, vt, vn) are read by the pass before the parser,
    // correctly rounded, where the parser's own reading may miss the nearest
    // float by one unit, and the parser is not given them. That pass notes
    // how many values came before each face, wherever the count changed, for
    // indices counted back...
    std::vector<ValuesBefore> valuesBefore;
    size_t nextValuesBefore = 0;
    ValuesBefore valuesSoFar{0, 0, 0, 0};
    // ... and the first value line to refuse, with the number of faces
    // before it: refused when the parser reaches the next face (or the
    // end), so that refusals come in the order of their lines.
    QString valueProblem;
    int valueProblemFace = -1;
    int faceLineCount = 0;
    // Face lines the parser reports (those with a corner), by which `s`
    // lines are placed: the parser does not report `s` lines.
    int reportedFaceLines = 0;
    QHash<QString, int> faceGroupIndex;
    QHash<QString, int> materialIndex;
    QString currentFaceGroup;
    QString currentMaterial;
    // The indices of the two current names once a face used them; -1 before.
    int currentFaceGroupIndex = 0;
    int currentMaterialIndex = 0;
    QString error;
};

Reading& readingOf(void* data)
{
    return *static_cast<Reading*>(data);
}

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// How many digits, leading zeros not counted, the exponent of the number in
// [p, end) has, read as the parser reads it: [sign] digits [. digits] e [sign] digits.
int exponentDigits(const char* p, const char* end)
{
    const auto skipDigits = [&] {
        while (p < end && isDigit(*p))
            ++p;
    };
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    skipDigits();
    if (p < end && *p == '.') {
        ++p;
        skipDigits();
    }
    if (p == end || (*p != 'e' && *p != 'E'))
        return 0;
    if (++p < end && (*p == '+' || *p == '-'))
        ++p;
    while (p < end && *p == '0')
        ++p;
    const char* const first = p;
    skipDigits();
    return int(p - first);
}

// No floating-point format reaches an exponent of five digits. The parser
// misreads such numbers: as 0 once the exponent passes what an int holds,
// and on the way there its exponent overflows.
const int c_maxExponentDigits = 4;

// The first of a vertex line's three coordinates with an exponent out of
// range; empty when there is none.
QByteArray coordinateOutOfRange(const char* p, const char* const end)
{
    for (int word = 0; word < 4; ++word) { // "v", x, y, z
        while (p < end && hxObjIsBlank(*p))
            ++p;
        const char* const first = p;
        while (p < end && !hxObjIsBlank(*p))
            ++p;
        if (word > 0 && exponentDigits(first, p) > c_maxExponentDigits)
            return QByteArray(first, int(p - first));
    }
    return QByteArray();
}

// The first byte from `p` on that is not a blank.
const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && hxObjIsBlank(*p))
        ++p;
    return p;
}

// Whether a line, blanks (as QByteArray::trimmed() takes them) set aside, is "g" alone.
bool isBareGroupLine(const char* p, const char* end)
{
    const auto space = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    while (p < end && space(*p))
        ++p;
    while (end > p && space(end[-1]))
        --end;
    return end - p == 1 && *p == 'g';
}

// Whether the `n` numbers from `values` on are finite.
bool allFinite(const float* values, int n)
{
    return std::all_of(values, values + n, [](float x) { return std::isfinite(x); });
}

// A corner's texture coordinate or normal index as the file gives it (0:
// none, negative: counted back from the last value read so far) counted from
// 0; -1 for none, -2 for one before the first value.
int cornerValue(int raw, int readSoFar)
{
    if (raw == 0)
        return -1;
    const int index = raw > 0 ? raw - 1 : readSoFar + raw;
    return index < 0 ? -2 : index;
}

// Appends one corner's value to `perCorner`, made (all -1) when it is the first.
void addCornerValue(std::vector<int>& perCorner, int value, size_t corner)
{
    if (perCorner.empty() && value == -1)
        return;
    if (perCorner.size() < corner)
        perCorner.resize(corner, -1);
    perCorner.push_back(value);
}

void onFace(void* data, tinyobj::index_t* indices, int count)
{
    Reading& c = readingOf(data);
    const int number = int(c.r.faces.size()) + 1;
    if (c.valueProblemFace >= 0 && c.valueProblemFace < number) {
        c.problem(c.valueProblem);
        c.valueProblemFace = -1;
    }
    while (c.nextValuesBefore < c.valuesBefore.size() && c.valuesBefore[c.nextValuesBefore].face < number)
        c.valuesSoFar = c.valuesBefore[c.nextValuesBefore++];
    if (c.currentFaceGroupIndex < 0)
        c.currentFaceGroupIndex = Reading::indexOf(c.currentFaceGroup, c.r.faceGroups, c.faceGroupIndex);
    if (c.currentMaterialIndex < 0)
        c.currentMaterialIndex = Reading::indexOf(c.currentMaterial, c.r.materials, c.materialIndex);
    HxObjRecords::Face face{int(c.r.corners.size()), count, c.currentFaceGroupIndex, c.currentMaterialIndex};
    for (int k = 0; k < count; ++k) {
        const int raw = indices[k].vertex_index;
        // Negative indices count back from the last vertex read so far.
        const int vertex = raw > 0 ? raw - 1 : c.valuesSoFar.vertices + raw;
        if (raw == 0 || vertex < 0)
            c.problem(QStringLiteral("face %1 has a corner without a valid vertex index").arg(number));
        const int texCoord = cornerValue(indices[k].texcoord_index, c.valuesSoFar.texCoords);
        const int normal = cornerValue(indices[k].normal_index, c.valuesSoFar.normals);
        if (texCoord == -2 || normal == -2)
            c.problem(QStringLiteral("face %1 has a corner with a %2 index before the first")
                          .arg(number)
                          .arg(texCoord == -2 ? QStringLiteral("texture coordinate") : QStringLiteral("normal")));
        addCornerValue(c.r.cornerTexCoords, texCoord, c.r.corners.size());
        addCornerValue(c.r.cornerNormals, normal, c.r.corners.size());
        c.r.corners.push_back(vertex);
    }
    c.r.faces.push_back(face);
}

QString lineText(const char* text)
{
    return QString::fromUtf8(text).simplified();
}

void onGroup(void* data, const char** names, int count)
{
    // A face belongs to one face group here: several names on one line make one group.
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::fromUtf8(names[i]);
    Reading& c = readingOf(data);
    c.currentFaceGroup = parts.join(QLatin1Char(' ')).simplified();
    c.currentFaceGroupIndex = -1;
}

void onObject(void* data, const char* name)
{
    Reading& c = readingOf(data);
    c.currentFaceGroup = lineText(name);
    c.currentFaceGroupIndex = -1;
}

void onMaterial(void* data, const char* name, int)
{
    Reading& c = readingOf(data);
    c.currentMaterial = lineText(name);
    c.currentMaterialIndex = -1;
}

// An `s` line: the smoothing group of the faces after it, a whole number
// (0 or "off": none). A bare `s` turns smoothing off.
void readSmoothingLine(Reading& c, int number, const char* p, const char* end)
{
    const QByteArray word = QByteArray(p, int(end - p)).trimmed();
    quint32 group = 0;
    if (!word.isEmpty() && word != "off") {
        bool ok = false;
        const int value = word.toInt(&ok);
        if (!ok || value < 0) {
            c.problem(QStringLiteral("line %1: the smoothing group \"%2\" is not a whole number from 0 to %3 or \"off\"")
                          .arg(number)
                          .arg(QString::fromUtf8(word.left(40)))
                          .arg(INT_MAX));
            return;
        }
        group = quint32(value);
    }
    c.r.smoothing.emplace_back(c.reportedFaceLines, group);
}

// A `t` line: `crease` tags (pairs of vertices, counted from 0, with one
// sharpness for all or one per pair) and `corner` tags (vertices with one
// sharpness for all or one each) are kept; other tags are left alone.
void readTagLine(Reading& c, int number, const char* p, const char* end)
{
    const QList<QByteArray> words = QByteArray(p, int(end - p)).simplified().split(' ');
    const bool crease = words.value(0) == "crease";
    if (!crease && words.value(0) != "corner")
        return;
    const auto refuse = [&](const QString& why) {
        c.problem(QStringLiteral("line %1: the %2 tag %3").arg(number).arg(QString::fromLatin1(words[0])).arg(why));
    };
    const QList<QByteArray> counts = words.value(1).split('/');
    bool ok[3] = {false, false, false};
    const int ints = counts.value(0).toInt(&ok[0]);
    const int floats = counts.value(1).toInt(&ok[1]);
    const int strings = counts.value(2, "0").toInt(&ok[2]);
    if (counts.size() < 2 || counts.size() > 3 || !ok[0] || !ok[1] || !ok[2] || ints < 0 || floats < 0 || strings < 0
        || qint64(ints) + floats + strings != words.size() - 2)
        return refuse(QStringLiteral("does not hold the values its counts \"%1\" name").arg(QString::fromUtf8(words.value(1).left(40))));
    const int items = crease ? ints / 2 : ints;
    if (ints == 0 || (crease && ints % 2 != 0))
        return refuse(crease ? QStringLiteral("needs pairs of vertices") : QStringLiteral("needs a vertex"));
    if (floats != 1 && floats != items)
        return refuse(QStringLiteral("needs one sharpness, or one for each %1").arg(crease ? QStringLiteral("pair") : QStringLiteral("vertex")));
    HxObjRecords::Tag tag{number, crease, {}, {}};
    for (int i = 0; i < ints; ++i) {
        bool isInt = false;
        const int v = words[2 + i].toInt(&isInt);
        if (!isInt || v < 0)
            return refuse(QStringLiteral("names \"%1\", which is no vertex number").arg(QString::fromUtf8(words[2 + i].left(40))));
        tag.vertices.push_back(v);
    }
    for (int i = 0; i < floats; ++i) {
        bool isFloat = false;
        const float w = words[2 + ints + i].toFloat(&isFloat);
        if (!isFloat || !std::isfinite(w) || w < 0.0f)
            return refuse(QStringLiteral("has the sharpness \"%1\"; a sharpness is a number of at least 0")
                              .arg(QString::fromUtf8(words[2 + ints + i].left(40))));
        tag.weights.push_back(w);
    }
    c.r.tags.push_back(std::move(tag));
}

// The first `n` numbers of a value line from `p` on (after its keyword),
// split as the parser splits them: at blanks, a NUL ending the line. One
// that is missing or cannot be read is 0, as the parser has it.
void readValues(const char* p, const char* end, float* values, int n)
{
    if (const void* nul = std::memchr(p, '\0', size_t(end - p)))
        end = static_cast<const char*>(nul);
    for (int i = 0; i < n; ++i) {
        p = skipBlanks(p, end);
        const char* const word = p;
        while (p < end && !hxObjIsBlank(*p))
            ++p;
        values[i] = 0.0f;
        hxObjReadFloat(word, p, &values[i]);
    }
}

// Parts of a text, one after another.
using Pieces = std::vector<std::pair<const char*, const char*>>;

// Reads the value lines into `c` and notes what the parser needs known
// before it runs (see Reading), and returns the file as the parser is to be
// given it, in pieces of the text as read: its lines without the value
// lines, and a bare `g` line given a blank. The parser takes a `g` line only
// when a blank follows the letter, and a bare one puts the faces after it
// back in the default group.
Pieces readiedForParser(Reading& c)
{
    Pieces out;
    const auto append = [&out](const char* from, const char* to) {
        if (from != to)
            out.emplace_back(from, to);
    };
    // The start of the bytes not yet in `out`; null while in value lines.
    const char* copied = c.text.constData();
    bool valuesSinceFace = false;
    hxObjForEachLine(c.text, [&](int number, const char* p, const char* end) {
        if (!copied)
            copied = p;
        const char* const first = skipBlanks(p, end);
        // A value line: how many numbers it holds, its value's number (from 1) and the refusal of one not finite.
        int count = 0;
        size_t index = 0;
        const char* notFinite = nullptr;
        float read[3];
        if (end - first >= 2 && first[0] == 'v' && hxObjIsBlank(first[1])) {
            count = 3;
            readValues(first + 2, end, read, count);
            c.r.vertices.emplace_back(read[0], read[1], read[2]);
            index = c.r.vertices.size();
            notFinite = "vertex %1 is not a finite position";
        } else if (end - first >= 3 && first[0] == 'v' && (first[1] == 't' || first[1] == 'n') && hxObjIsBlank(first[2])) {
            const bool texCoord = first[1] == 't';
            count = texCoord ? 2 : 3;
            readValues(first + 3, end, read, count);
            std::vector<float>& values = texCoord ? c.r.texCoords : c.r.normals;
            values.insert(values.end(), read, read + count);
            index = values.size() / size_t(count);
            notFinite = texCoord ? "texture coordinate %1 is not finite" : "normal %1 is not finite";
        }
        if (count > 0) {
            append(copied, p);
            copied = nullptr;
            valuesSinceFace = true;
            if (!c.valueProblem.isEmpty())
                return true;
            // Only a number with an exponent can be out of range.
            const QByteArray text = std::memchr(first, 'e', size_t(end - first)) || std::memchr(first, 'E', size_t(end - first))
                                        ? coordinateOutOfRange(p, end)
                                        : QByteArray();
            if (!text.isEmpty()) {
                const QString shown = text.size() > 40 ? QString::fromUtf8(text.left(40)) + QStringLiteral("...") : QString::fromUtf8(text);
                c.valueProblem = QStringLiteral("line %1: the number \"%2\" has an exponent out of range").arg(number).arg(shown);
            } else if (!allFinite(read, count)) {
                c.valueProblem = QStringLiteral("line %1: ").arg(number) + QString::fromLatin1(notFinite).arg(index);
            }
            if (!c.valueProblem.isEmpty())
                c.valueProblemFace = c.reportedFaceLines;
        } else if (end - first >= 2 && first[0] == 'f' && hxObjIsBlank(first[1])) {
            ++c.faceLineCount;
            // The parser reports a face line with something after the blanks; a NUL ends its line.
            const char* const rest = skipBlanks(first + 2, end);
            if (rest < end && *rest != '\0') {
                if (valuesSinceFace)
                    c.valuesBefore.push_back({c.reportedFaceLines, int(c.r.vertices.size()), int(c.r.texCoords.size() / 2),
                                              int(c.r.normals.size() / 3)});
                valuesSinceFace = false;
                ++c.reportedFaceLines;
            }
        } else if (first < end && first[0] == 's' && (end - first == 1 || hxObjIsBlank(first[1]))) {
            readSmoothingLine(c, number, first + 1, end);
        } else if (end - first >= 2 && first[0] == 't' && hxObjIsBlank(first[1])) {
            readTagLine(c, number, first + 2, end);
        } else if (isBareGroupLine(p, end)) {
            static const char blankGroup[] = "g ";
            append(copied, p);
            append(blankGroup, blankGroup + 2);
            copied = end;
        }
        return true;
    });
    if (copied)
        append(copied, c.text.constData() + c.text.size());
    return out;
}

// The parser reads from a stream: this one reads the pieces in place, one after another.
class PiecesStreamBuffer : public std::streambuf
{
public:
    explicit PiecesStreamBuffer(const Pieces& pieces) : m_pieces(pieces) {}

protected:
    int_type underflow() override
    {
        if (m_next == m_pieces.size())
            return traits_type::eof();
        char* const begin = const_cast<char*>(m_pieces[m_next].first);
        setg(begin, begin, const_cast<char*>(m_pieces[m_next].second));
        ++m_next;
        return traits_type::to_int_type(*begin);
    }

private:
    const Pieces& m_pieces;
    size_t m_next = 0;
};

} // namespace

bool HxObjReader::read(const QByteArray& text, HxObjRecords* records, QString* problem)
{
    *records = HxObjRecords();
    Reading reading(text, *records);
    const Pieces parsed = readiedForParser(reading);
    tinyobj::callback_t callbacks;
    callbacks.index_cb = onFace;
    callbacks.group_cb = onGroup;
    callbacks.object_cb = onObject;
    callbacks.usemtl_cb = onMaterial;
    records->faces.reserve(size_t(reading.faceLineCount));
    // Mostly quads; a corner takes at least two bytes of the file.
    records->corners.reserve(std::min(4 * size_t(reading.faceLineCount), size_t(text.size()) / 2));
    PiecesStreamBuffer buffer(parsed);
    std::istream stream(&buffer);
    std::string warnings, errors;
    // No material reader: a path named inside the file is never opened.
    if (!tinyobj::LoadObjWithCallback(stream, callbacks, &reading, nullptr, &warnings, &errors)) {
        *problem = QString::fromStdString(errors).trimmed();
        return false;
    }
    // A value line after the last face.
    if (reading.valueProblemFace >= 0)
        reading.problem(reading.valueProblem);
    if (!reading.error.isEmpty()) {
        *problem = reading.error;
        return false;
    }
    return true;
}
