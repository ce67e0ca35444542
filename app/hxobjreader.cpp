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

namespace {

// The records being read, and what the reader needs to know on the way.
struct Reading
{
    // Lines of one kind of value (v, vt or vn) as one pass over the lines
    // found them before the parser runs: how many there are, and the first
    // (counted from 0) holding a number the parser cannot read, with the
    // refusal that names it, reported when the parser reaches that value.
    // That pass reads their numbers too, correctly rounded, where the
    // parser's own reading may miss the nearest float by one unit; the
    // parser's calls only say how many values came before a face.
    struct ValueLines
    {
        int count = 0;
        int bad = -1;
        QString badProblem;
        int reported = 0; // by the parser so far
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
    ValueLines vertexLines, texCoordLines, normalLines;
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

// The file's lines as the parser ends them, at "\n", "\r\n" or "\r": `visit`
// gets each line's number (from 1) and its bytes without the end; a false
const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && hxObjIsBlank(*p))
        ++p;
    return p;
}

// Whether the line starts with the keyword ("v", "vt", "vn"; blanks before
// it skipped) and a blank after it, as the parser tells its value lines.
bool isValueLine(const char* p, const char* end, const char* keyword)
{
    p = skipBlanks(p, end);
    const int n = int(std::strlen(keyword));
    return end - p > n && std::memcmp(p, keyword, size_t(n)) == 0 && hxObjIsBlank(p[n]);
}

// "line N: " for value `index` (counted from 0) of the keyword's lines, whose
// line the parser read; empty when the lines do not hold that many.
QString valueLinePlace(const QByteArray& text, const char* keyword, int index)
{
    QString place;
    int seen = 0;
    hxObjForEachLine(text, [&](int number, const char* p, const char* end) {
        if (!isValueLine(p, end, keyword))
            return true;
        if (seen++ < index)
            return true;
        place = QStringLiteral("line %1: ").arg(number);
        return false;
    });
    return place;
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

// Refuses value `index` of the keyword's lines when its line holds a number
// out of range or its values are not finite (`refusal` says so, %1 its number from 1).
void checkValue(Reading& c, const Reading::ValueLines& lines, const char* keyword, int index, bool finite,
                const char* refusal)
{
    if (index == lines.bad)
        c.problem(lines.badProblem);
    // The place is looked for only when the value is refused.
    if (!finite && c.error.isEmpty()) {
        // Always there, unless the parser split the lines otherwise.
        const QString where = index < lines.count ? valueLinePlace(c.text, keyword, index) : QString();
        c.problem(where + QString::fromLatin1(refusal).arg(index + 1));
    }
}

// Whether the `n` numbers from `values` on are finite.
bool allFinite(const float* values, int n)
{
    return std::all_of(values, values + n, [](float x) { return std::isfinite(x); });
}

// The parser's values are left aside: the pass before it read them (see Reading::ValueLines).
void onVertex(void* data, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t)
{
    Reading& c = readingOf(data);
    const int index = c.vertexLines.reported++;
    const QVector3D* v = size_t(index) < c.r.vertices.size() ? &c.r.vertices[size_t(index)] : nullptr;
    const bool finite = !v || (std::isfinite(v->x()) && std::isfinite(v->y()) && std::isfinite(v->z()));
    checkValue(c, c.vertexLines, "v", index, finite, "vertex %1 is not a finite position");
}

void onTexCoord(void* data, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t)
{
    Reading& c = readingOf(data);
    const int index = c.texCoordLines.reported++;
    const bool finite = 2 * size_t(index) >= c.r.texCoords.size() || allFinite(&c.r.texCoords[2 * size_t(index)], 2);
    checkValue(c, c.texCoordLines, "vt", index, finite, "texture coordinate %1 is not finite");
}

void onNormal(void* data, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t)
{
    Reading& c = readingOf(data);
    const int index = c.normalLines.reported++;
    const bool finite = 3 * size_t(index) >= c.r.normals.size() || allFinite(&c.r.normals[3 * size_t(index)], 3);
    checkValue(c, c.normalLines, "vn", index, finite, "normal %1 is not finite");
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
    if (c.currentFaceGroupIndex < 0)
        c.currentFaceGroupIndex = Reading::indexOf(c.currentFaceGroup, c.r.faceGroups, c.faceGroupIndex);
    if (c.currentMaterialIndex < 0)
        c.currentMaterialIndex = Reading::indexOf(c.currentMaterial, c.r.materials, c.materialIndex);
    HxObjRecords::Face face{int(c.r.corners.size()), count, c.currentFaceGroupIndex, c.currentMaterialIndex};
    for (int k = 0; k < count; ++k) {
        const int raw = indices[k].vertex_index;
        // Negative indices count back from the last vertex read so far.
        const int vertex = raw > 0 ? raw - 1 : c.vertexLines.reported + raw;
        if (raw == 0 || vertex < 0)
            c.problem(QStringLiteral("face %1 has a corner without a valid vertex index").arg(number));
        const int texCoord = cornerValue(indices[k].texcoord_index, c.texCoordLines.reported);
        const int normal = cornerValue(indices[k].normal_index, c.normalLines.reported);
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

// Notes in `c` what the parser needs known before it runs (see Reading),
// and returns the file as the parser is to be given it: the bytes as read,
// unless a line is a bare `g`. The parser takes a `g` line only when a blank
// follows the letter, and a bare one puts the faces after it back in the
// default group: such a line is given a blank, in a copy.
QByteArray readiedForParser(Reading& c)
{
    bool bareGroup = false;
    hxObjForEachLine(c.text, [&](int number, const char* p, const char* end) {
        const char* const first = skipBlanks(p, end);
        Reading::ValueLines* values = nullptr;
        float read[3];
        if (end - first >= 2 && first[0] == 'v' && hxObjIsBlank(first[1])) {
            values = &c.vertexLines;
            readValues(first + 2, end, read, 3);
            c.r.vertices.emplace_back(read[0], read[1], read[2]);
        } else if (end - first >= 3 && first[0] == 'v' && first[1] == 't' && hxObjIsBlank(first[2])) {
            values = &c.texCoordLines;
            readValues(first + 3, end, read, 2);
            c.r.texCoords.insert(c.r.texCoords.end(), read, read + 2);
        } else if (end - first >= 3 && first[0] == 'v' && first[1] == 'n' && hxObjIsBlank(first[2])) {
            values = &c.normalLines;
            readValues(first + 3, end, read, 3);
            c.r.normals.insert(c.r.normals.end(), read, read + 3);
        }
        if (values) {
            // Only a number with an exponent can be out of range.
            const int index = values->count++;
            if (values->bad < 0 && (std::memchr(first, 'e', size_t(end - first)) || std::memchr(first, 'E', size_t(end - first)))) {
                const QByteArray text = coordinateOutOfRange(p, end);
                if (!text.isEmpty()) {
                    const QString shown = text.size() > 40 ? QString::fromUtf8(text.left(40)) + QStringLiteral("...")
                                                           : QString::fromUtf8(text);
                    values->bad = index;
                    values->badProblem = QStringLiteral("line %1: the number \"%2\" has an exponent out of range").arg(number).arg(shown);
                }
            }
        } else if (end - first >= 2 && first[0] == 'f' && hxObjIsBlank(first[1])) {
            ++c.faceLineCount;
            // The parser reports a face line with something after the blanks; a NUL ends its line.
            const char* const rest = skipBlanks(first + 2, end);
            if (rest < end && *rest != '\0')
                ++c.reportedFaceLines;
        } else if (first < end && first[0] == 's' && (end - first == 1 || hxObjIsBlank(first[1]))) {
            readSmoothingLine(c, number, first + 1, end);
        } else if (end - first >= 2 && first[0] == 't' && hxObjIsBlank(first[1])) {
            readTagLine(c, number, first + 2, end);
        } else if (!bareGroup && first < end) {
            bareGroup = isBareGroupLine(p, end);
        }
        return true;
    });
    if (!bareGroup)
        return c.text;

    QByteArray out;
    out.reserve(c.text.size() + 16);
    const char* copied = c.text.constData();
    hxObjForEachLine(c.text, [&](int, const char* p, const char* end) {
        if (isBareGroupLine(p, end)) {
            out.append(copied, int(p - copied));
            out.append("g ");
            copied = end;
        }
        return true;
    });
    out.append(copied, int(c.text.constData() + c.text.size() - copied));
    return out;
}

// The parser reads from a stream: this one reads the bytes in place.
class ByteStreamBuffer : public std::streambuf
{
public:
    explicit ByteStreamBuffer(const QByteArray& bytes)
    {
        char* begin = const_cast<char*>(bytes.constData());
        setg(begin, begin, begin + bytes.size());
    }
};

} // namespace

bool HxObjReader::read(const QByteArray& text, HxObjRecords* records, QString* problem)
{
    *records = HxObjRecords();
    Reading reading(text, *records);
    const QByteArray parsed = readiedForParser(reading);
    tinyobj::callback_t callbacks;
    callbacks.vertex_cb = onVertex;
    callbacks.texcoord_cb = onTexCoord;
    callbacks.normal_cb = onNormal;
    callbacks.index_cb = onFace;
    callbacks.group_cb = onGroup;
    callbacks.object_cb = onObject;
    callbacks.usemtl_cb = onMaterial;
    records->faces.reserve(size_t(reading.faceLineCount));
    // Mostly quads; a corner takes at least two bytes of the file.
    records->corners.reserve(std::min(4 * size_t(reading.faceLineCount), size_t(text.size()) / 2));
    ByteStreamBuffer buffer(parsed);
    std::istream stream(&buffer);
    std::string warnings, errors;
    // No material reader: a path named inside the file is never opened.
    if (!tinyobj::LoadObjWithCallback(stream, callbacks, &reading, nullptr, &warnings, &errors)) {
        *problem = QString::fromStdString(errors).trimmed();
        return false;
    }
    if (!reading.error.isEmpty()) {
        *problem = reading.error;
        return false;
    }
    return true;
}
