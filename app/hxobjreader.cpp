#include "hxobjreader.h"

#include "hxobjsyntax.h"

#include <hx/hxfacetmesh.h>

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

void HxObjNotes::append(const HxObjNotes& other)
{
    first.insert(first.end(), other.first.begin(), other.first.end());
    std::stable_sort(first.begin(), first.end(), [](const Note& a, const Note& b) { return a.line < b.line; });
    if (int(first.size()) > c_kept)
        first.resize(size_t(c_kept));
    total += other.total;
}

QString HxObjNotes::text() const
{
    QStringList lines;
    for (const Note& note : first)
        lines << QStringLiteral("line %1: %2").arg(note.line).arg(note.what);
    if (total > int(first.size()))
        lines << QStringLiteral("and %1 more.").arg(total - int(first.size()));
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The records being read, and what the reader needs to know on the way.
struct Reading
{
    explicit Reading(HxObjRecords& records) : r(records)
    {
        r.faceGroups << HxFacetMesh::c_defaultFaceGroupName;
        r.materials << HxFacetMesh::c_defaultFaceGroupName;
        faceGroupIndex.insert(r.faceGroups[0], 0);
        materialIndex.insert(r.materials[0], 0);
    }

    // Only the first problem is kept: it is the first by its line.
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

    // The face group of the faces after an `o` or `g` line.
    void setFaceGroup()
    {
        currentFaceGroup = currentObject.isEmpty() || currentGroup.isEmpty()
                               ? currentObject + currentGroup
                               : currentObject + QLatin1Char('/') + currentGroup;
        currentFaceGroupIndex = -1;
    }

    HxObjRecords& r;
    QHash<QString, int> faceGroupIndex;
    QHash<QString, int> materialIndex;
    QString currentObject;
    QString currentGroup;
    QString currentFaceGroup;
    QString currentMaterial;
    // The indices of the two current names once a face used them; -1 before.
    int currentFaceGroupIndex = 0;
    int currentMaterialIndex = 0;
    QString error;
};

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// How many digits, leading zeros not counted, the exponent of the number in
// [p, end) has, read as numbers are read: [sign] digits [. digits] e [sign] digits.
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

// No floating-point format reaches an exponent of five digits: such a
// number is refused rather than read as 0 or infinite by accident.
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

// [p, end) without the blanks (as QByteArray::trimmed() takes them) around it.
std::pair<const char*, const char*> trimmed(const char* p, const char* end)
{
    const auto space = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    while (p < end && space(*p))
        ++p;
    while (end > p && space(end[-1]))
        --end;
    return {p, end};
}

// Whether the `n` numbers from `values` on are finite.
bool allFinite(const float* values, int n)
{
    return std::all_of(values, values + n, [](float x) { return std::isfinite(x); });
}

// A line's end: a NUL ends it, as it ends a line for C text.
const char* lineEnd(const char* p, const char* end)
{
    const void* nul = std::memchr(p, '\0', size_t(end - p));
    return nul ? static_cast<const char*>(nul) : end;
}

// Whether [p, end) starts, after a sign, with "nan" or "inf" in any case.
bool namesNonFinite(const char* p, const char* end)
{
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    if (end - p < 3)
        return false;
    const auto is = [p](const char* word) {
        for (int i = 0; i < 3; ++i) {
            if ((p[i] | 0x20) != word[i])
                return false;
        }
        return true;
    };
    return is("nan") || is("inf");
}

// The first `n` numbers of a value line from `p` on (after its keyword),
// split at blanks. One that is missing or cannot be read is 0; `nan` and
// `inf` read as what they name, to be refused.
void readValues(const char* p, const char* end, float* values, int n)
{
    end = lineEnd(p, end);
    for (int i = 0; i < n; ++i) {
        p = skipBlanks(p, end);
        const char* const word = p;
        while (p < end && !hxObjIsBlank(*p))
            ++p;
        values[i] = 0.0f;
        if (!hxObjReadFloat(word, p, &values[i]) && namesNonFinite(word, p))
            values[i] = std::numeric_limits<float>::quiet_NaN();
    }
}

// A name's text: the rest of its line, its blanks simplified, byte for byte.
QString nameText(const char* p, const char* end)
{
    end = lineEnd(p, end);
    return hxObjText(p, end).simplified();
}

// A whole number [sign] digits in [p, end) that an int holds; false for anything else.
bool readIndex(const char* p, const char* end, int* value)
{
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    if (p == end)
        return false;
    long long v = 0;
    for (; p < end; ++p) {
        if (!isDigit(*p) || v > INT_MAX)
            return false;
        v = 10 * v + (*p - '0');
    }
    if (v > INT_MAX)
        return false;
    *value = int(negative ? -v : v);
    return true;
}

// Text of a file shown in a message: at most 40 bytes of it.
QString shown(const char* p, const char* end)
{
    return end - p > 40 ? hxObjText(p, p + 40) + QStringLiteral("...") : hxObjText(p, end);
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

// A face line from `p` on, after its keyword: its corners, or a note of why it is left out.
void readFaceLine(Reading& c, int number, const char* p, const char* end)
{
    end = lineEnd(p, end);
    HxObjRecords& r = c.r;
    const size_t first = r.corners.size();
    const size_t firstTexCoords = r.cornerTexCoords.size();
    const size_t firstNormals = r.cornerNormals.size();
    const int numVertices = int(r.vertices.size());
    const int numTexCoords = int(r.texCoords.size() / 2);
    const int numNormals = int(r.normals.size() / 3);
    // The first corner value that was dropped, for the note.
    QString dropped;
    int numDropped = 0;
    QString refusal;
    int count = 0;
    for (p = skipBlanks(p, end); p < end && refusal.isEmpty(); p = skipBlanks(p, end), ++count) {
        const char* const word = p;
        while (p < end && !hxObjIsBlank(*p))
            ++p;
        // The slots of `v/vt/vn`, empty ones included.
        const char* part[3][2] = {{word, p}, {p, p}, {p, p}};
        int numParts = 1;
        for (const char* q = word; q < p; ++q) {
            if (*q != '/')
                continue;
            if (numParts == 3) {
                numParts = 4;
                break;
            }
            part[numParts - 1][1] = q;
            part[numParts][0] = q + 1;
            part[numParts][1] = p;
            ++numParts;
        }
        int raw = 0;
        if (numParts > 3) {
            refusal = QStringLiteral("corner %1 (\"%2\") has more than three slots").arg(count + 1).arg(shown(word, p));
            break;
        }
        if (!readIndex(part[0][0], part[0][1], &raw) || raw == 0 || (raw < 0 && numVertices + raw < 0)) {
            refusal = QStringLiteral("corner %1 (\"%2\") has no valid vertex index").arg(count + 1).arg(shown(word, p));
            break;
        }
        r.corners.push_back(raw > 0 ? raw - 1 : numVertices + raw);
        const auto value = [&](int slot, int readSoFar, const char* what) {
            const char* const from = part[slot][0];
            const char* const to = part[slot][1];
            if (slot >= numParts || from == to)
                return -1;
            int index = 0;
            if (readIndex(from, to, &index) && index != 0 && (index > 0 || readSoFar + index >= 0))
                return index > 0 ? index - 1 : readSoFar + index;
            if (numDropped++ == 0)
                dropped = QStringLiteral("the %1 \"%2\" of corner %3 is no valid index").arg(QLatin1String(what)).arg(shown(from, to)).arg(count + 1);
            return -1;
        };
        addCornerValue(r.cornerTexCoords, value(1, numTexCoords, "texture coordinate"), first + size_t(count));
        addCornerValue(r.cornerNormals, value(2, numNormals, "normal"), first + size_t(count));
    }
    if (refusal.isEmpty() && count < 3)
        refusal = count == 1 ? QStringLiteral("it has 1 corner; a face has at least 3") : QStringLiteral("it has %1 corners; a face has at least 3").arg(count);
    if (!refusal.isEmpty()) {
        r.corners.resize(first);
        r.cornerTexCoords.resize(std::min(r.cornerTexCoords.size(), firstTexCoords));
        r.cornerNormals.resize(std::min(r.cornerNormals.size(), firstNormals));
        r.notes.add(number, [&] { return QStringLiteral("the face is left out: ") + refusal; });
        return;
    }
    if (numDropped > 0)
        r.notes.add(number, [&] {
            return dropped + (numDropped > 1 ? QStringLiteral(", and %1 more values of the face are not").arg(numDropped - 1) : QString())
                   + QStringLiteral(": left out");
        });
    if (c.currentFaceGroupIndex < 0)
        c.currentFaceGroupIndex = Reading::indexOf(c.currentFaceGroup, r.faceGroups, c.faceGroupIndex);
    if (c.currentMaterialIndex < 0)
        c.currentMaterialIndex = Reading::indexOf(c.currentMaterial, r.materials, c.materialIndex);
    r.faces.push_back({int(first), count, c.currentFaceGroupIndex, c.currentMaterialIndex, number});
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
    c.r.smoothing.emplace_back(int(c.r.faces.size()), group);
}

// A `t` line: `crease` tags (pairs of vertices, counted from 0, with one
// sharpness for all or one per pair) and `corner` tags (vertices with one
// sharpness for all or one each) are kept; other tags are left alone.
void readTagLine(Reading& c, int number, const char* p, const char* end)
{
    const QList<QByteArray> words = QByteArray(p, int(end - p)).simplified().split(' ');
    if (words.value(0) == "interpolateboundary") {
        // One whole number, as OpenSubdiv's shapes write it: 0 none, 1 edges and corners, 2 edges only.
        static const int rules[3] = {HxObjRecords::BoundaryNone, HxObjRecords::BoundaryEdgeAndCorner, HxObjRecords::BoundaryEdgeOnly};
        const QList<QByteArray> counts = words.value(1).split('/');
        bool ok = false;
        const int value = words.size() == 3 && counts.value(0) == "1" && counts.value(1) == "0" && counts.value(2, "0") == "0"
                              ? words[2].toInt(&ok) : -1;
        if (!ok || value < 0 || value > 2) {
            c.r.notes.add(number, [&] {
                return QStringLiteral("the interpolateboundary tag is left out: it needs one whole number, 0 (none), 1 (edges and corners) or 2 (edges only)");
            });
            return;
        }
        c.r.boundaryInterpolation = rules[value];
        return;
    }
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

// Whether [first, end) starts with `keyword` and a blank, or is the keyword alone.
bool isKeyword(const char* first, const char* end, const char* keyword, int length)
{
    return end - first >= length && std::memcmp(first, keyword, size_t(length)) == 0
        && (end - first == length || hxObjIsBlank(first[length]));
}

// Reads every line into `c`.
void readLines(Reading& c, const QByteArray& text)
{
    HxObjRecords& r = c.r;
    hxObjForEachJoinedLine(text, [&](int number, const char* p, const char* end) {
        const char* const first = skipBlanks(p, end);
        if (first == end)
            return true;
        // A value line: how many numbers it holds, its value's number (from 1) and the refusal of one not finite.
        int count = 0;
        size_t index = 0;
        const char* notFinite = nullptr;
        float read[3];
        const char k = first[0];
        if (k == 'f' && end - first >= 2 && hxObjIsBlank(first[1])) {
            readFaceLine(c, number, first + 2, end);
            return true;
        }
        if (k == 'v' && end - first >= 2 && hxObjIsBlank(first[1])) {
            count = 3;
            readValues(first + 2, end, read, count);
            r.vertices.emplace_back(read[0], read[1], read[2]);
            index = r.vertices.size();
            notFinite = "vertex %1 is not a finite position";
        } else if (k == 'v' && end - first >= 3 && (first[1] == 't' || first[1] == 'n') && hxObjIsBlank(first[2])) {
            const bool texCoord = first[1] == 't';
            count = texCoord ? 2 : 3;
            readValues(first + 3, end, read, count);
            std::vector<float>& values = texCoord ? r.texCoords : r.normals;
            values.insert(values.end(), read, read + count);
            index = values.size() / size_t(count);
            notFinite = texCoord ? "texture coordinate %1 is not finite" : "normal %1 is not finite";
        }
        if (count > 0) {
            // Only a number with an exponent can be out of range.
            const QByteArray word = std::memchr(first, 'e', size_t(end - first)) || std::memchr(first, 'E', size_t(end - first))
                                        ? coordinateOutOfRange(p, lineEnd(p, end))
                                        : QByteArray();
            if (!word.isEmpty())
                c.problem(QStringLiteral("line %1: the number \"%2\" has an exponent out of range")
                              .arg(number)
                              .arg(shown(word.constData(), word.constData() + word.size())));
            else if (!allFinite(read, count))
                c.problem(QStringLiteral("line %1: ").arg(number) + QString::fromLatin1(notFinite).arg(index));
        } else if (k == 's' && isKeyword(first, end, "s", 1)) {
            readSmoothingLine(c, number, first + 1, lineEnd(first, end));
        } else if (k == 't' && end - first >= 2 && hxObjIsBlank(first[1])) {
            readTagLine(c, number, first + 2, lineEnd(first, end));
        } else if (k == 'g' && isKeyword(first, end, "g", 1)) {
            // Several names on one line make one group: a face is in one face group here.
            c.currentGroup = nameText(first + 1, end);
            c.setFaceGroup();
        } else if (k == 'o' && end - first >= 2 && hxObjIsBlank(first[1])) {
            c.currentObject = nameText(first + 2, end);
            c.currentGroup.clear();
            c.setFaceGroup();
        } else if (k == 'u' && end - first > 7 && isKeyword(first, end, "usemtl", 6)) {
            c.currentMaterial = nameText(first + 7, end);
            c.currentMaterialIndex = -1;
        } else if (k == 'm' && end - first > 7 && isKeyword(first, end, "mtllib", 6)) {
            const auto path = trimmed(first + 7, lineEnd(first, end));
            if (path.first != path.second)
                r.libraries.push_back({number, QByteArray(path.first, int(path.second - path.first))});
        }
        return true;
    });
}

// The text as UTF-8: UTF-16 with a byte-order mark converted, a UTF-8 mark
// dropped; false with `problem` when UTF-16 text ends in half a character.
bool asUtf8(const QByteArray& text, QByteArray* utf8, QString* problem)
{
    const bool little = text.startsWith("\xff\xfe");
    if (!little && !text.startsWith("\xfe\xff")) {
        *utf8 = text.startsWith("\xef\xbb\xbf") ? text.mid(3) : text;
        return true;
    }
    if (text.size() % 2 != 0) {
        *problem = QStringLiteral("it is UTF-16 text (it starts with a byte-order mark), but ends in half a character");
        return false;
    }
    QString decoded;
    decoded.resize(text.size() / 2 - 1);
    const auto* bytes = reinterpret_cast<const uchar*>(text.constData()) + 2;
    for (int i = 0; i < decoded.size(); ++i, bytes += 2)
        decoded[i] = QChar(little ? ushort(bytes[0] | bytes[1] << 8) : ushort(bytes[0] << 8 | bytes[1]));
    *utf8 = hxObjBytes(decoded);
    return true;
}

} // namespace

bool HxObjReader::read(const QByteArray& text, HxObjRecords* records, QString* problem)
{
    *records = HxObjRecords();
    QByteArray utf8;
    if (!asUtf8(text, &utf8, problem))
        return false;
    Reading reading(*records);
    // Mostly quad faces of at least 16 bytes and corners of at least 2: a
    // guess that saves the copies of growing, and costs memory only in
    // proportion to the text.
    records->faces.reserve(size_t(utf8.size()) / 32);
    records->corners.reserve(size_t(utf8.size()) / 8);
    readLines(reading, utf8);
    if (!reading.error.isEmpty()) {
        *problem = reading.error;
        return false;
    }
    return true;
}
