#include "hxobjfile.h"

#include "hxfileio.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxshape.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector3D>

#include <tiny_obj_loader.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <cstring>
#include <istream>
#include <streambuf>
#include <vector>

namespace {

// What the reader collects, line by line, before any mesh is built.
struct ObjContent
{
    struct Face
    {
        int first; // into corners
        int count;
        int faceGroup;
        int material;
    };

    ObjContent()
    {
        faceGroups << HxFacetMesh::c_defaultFaceGroupName;
        materials << HxFacetMesh::c_defaultFaceGroupName;
        faceGroupIndex.insert(faceGroups[0], 0);
        materialIndex.insert(materials[0], 0);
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

    // Lines of one kind of value (v, vt or vn) as one pass over the lines
    // found them before the parser runs: how many there are, and the first
    // (counted from 0) holding a number the parser cannot read, with the
    // refusal that names it, reported when the parser reaches that value.
    struct ValueLines
    {
        int count = 0;
        int bad = -1;
        QString badProblem;
    };
    // A `t crease` (pairs of vertices, counted from 0) or `t corner` tag.
    struct Tag
    {
        int line;
        bool crease;
        std::vector<int> vertices;
        std::vector<float> weights; // one for all, or one per edge (vertex)
    };

    QByteArray text; // the file as read
    ValueLines vertexLines, texCoordLines, normalLines;
    int faceLineCount = 0;
    // Face lines the parser reports (those with a corner), and the smoothing
    // group from each `s` line on, by how many of them came before it: the
    // parser does not report `s` lines.
    int reportedFaceLines = 0;
    std::vector<std::pair<int, quint32>> smoothing;
    std::vector<Tag> tags;
    std::vector<QVector3D> vertices;
    std::vector<float> texCoords; // u, v
    std::vector<float> normals;   // x, y, z
    std::vector<int> corners;
    // Per corner, beside `corners`: its texture coordinate and normal (-1:
    // none); empty while no corner so far has one.
    std::vector<int> cornerTexCoords;
    std::vector<int> cornerNormals;
    std::vector<Face> faces;
    QStringList faceGroups;
    QHash<QString, int> faceGroupIndex;
    QStringList materials;
    QHash<QString, int> materialIndex;
    QString currentFaceGroup;
    QString currentMaterial;
    // The indices of the two current names once a face used them; -1 before.
    int currentFaceGroupIndex = 0;
    int currentMaterialIndex = 0;
    QString error;
};

ObjContent& contentOf(void* data)
{
    return *static_cast<ObjContent*>(data);
}

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t';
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
        while (p < end && isBlank(*p))
            ++p;
        const char* const first = p;
        while (p < end && !isBlank(*p))
            ++p;
        if (word > 0 && exponentDigits(first, p) > c_maxExponentDigits)
            return QByteArray(first, int(p - first));
    }
    return QByteArray();
}

// The file's lines as the parser ends them, at "\n", "\r\n" or "\r": `visit`
// gets each line's number (from 1) and its bytes without the end; a false
// answer stops the walk.
template <class Visit>
void forEachLine(const QByteArray& bytes, Visit visit)
{
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    for (int number = 1; p < end; ++number) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            lf = end;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(lf - p)));
        const char* const lineEnd = cr ? cr : lf;
        if (!visit(number, p, lineEnd))
            return;
        p = lineEnd + 1;
        if (cr && p < end && *p == '\n')
            ++p;
    }
}

const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && isBlank(*p))
        ++p;
    return p;
}

// Whether the line starts with the keyword ("v", "vt", "vn"; blanks before
// it skipped) and a blank after it, as the parser tells its value lines.
bool isValueLine(const char* p, const char* end, const char* keyword)
{
    p = skipBlanks(p, end);
    const int n = int(std::strlen(keyword));
    return end - p > n && std::memcmp(p, keyword, size_t(n)) == 0 && isBlank(p[n]);
}

// "line N: " for value `index` (counted from 0) of the keyword's lines, whose
// line the parser read; empty when the lines do not hold that many.
QString valueLinePlace(const QByteArray& text, const char* keyword, int index)
{
    QString place;
    int seen = 0;
    forEachLine(text, [&](int number, const char* p, const char* end) {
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
void checkValue(ObjContent& c, const ObjContent::ValueLines& lines, const char* keyword, int index, bool finite,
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

void onVertex(void* data, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t)
{
    ObjContent& c = contentOf(data);
    checkValue(c, c.vertexLines, "v", int(c.vertices.size()),
               std::isfinite(x) && std::isfinite(y) && std::isfinite(z), "vertex %1 is not a finite position");
    c.vertices.emplace_back(x, y, z);
}

void onTexCoord(void* data, tinyobj::real_t u, tinyobj::real_t v, tinyobj::real_t)
{
    ObjContent& c = contentOf(data);
    checkValue(c, c.texCoordLines, "vt", int(c.texCoords.size() / 2), std::isfinite(u) && std::isfinite(v),
               "texture coordinate %1 is not finite");
    c.texCoords.push_back(u);
    c.texCoords.push_back(v);
}

void onNormal(void* data, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z)
{
    ObjContent& c = contentOf(data);
    checkValue(c, c.normalLines, "vn", int(c.normals.size() / 3),
               std::isfinite(x) && std::isfinite(y) && std::isfinite(z), "normal %1 is not finite");
    c.normals.insert(c.normals.end(), {x, y, z});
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
    ObjContent& c = contentOf(data);
    const int number = int(c.faces.size()) + 1;
    if (c.currentFaceGroupIndex < 0)
        c.currentFaceGroupIndex = ObjContent::indexOf(c.currentFaceGroup, c.faceGroups, c.faceGroupIndex);
    if (c.currentMaterialIndex < 0)
        c.currentMaterialIndex = ObjContent::indexOf(c.currentMaterial, c.materials, c.materialIndex);
    ObjContent::Face face{int(c.corners.size()), count, c.currentFaceGroupIndex, c.currentMaterialIndex};
    for (int k = 0; k < count; ++k) {
        const int raw = indices[k].vertex_index;
        // Negative indices count back from the last vertex read so far.
        const int vertex = raw > 0 ? raw - 1 : int(c.vertices.size()) + raw;
        if (raw == 0 || vertex < 0)
            c.problem(QStringLiteral("face %1 has a corner without a valid vertex index").arg(number));
        const int texCoord = cornerValue(indices[k].texcoord_index, int(c.texCoords.size() / 2));
        const int normal = cornerValue(indices[k].normal_index, int(c.normals.size() / 3));
        if (texCoord == -2 || normal == -2)
            c.problem(QStringLiteral("face %1 has a corner with a %2 index before the first")
                          .arg(number)
                          .arg(texCoord == -2 ? QStringLiteral("texture coordinate") : QStringLiteral("normal")));
        addCornerValue(c.cornerTexCoords, texCoord, c.corners.size());
        addCornerValue(c.cornerNormals, normal, c.corners.size());
        c.corners.push_back(vertex);
    }
    c.faces.push_back(face);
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
    ObjContent& c = contentOf(data);
    c.currentFaceGroup = parts.join(QLatin1Char(' ')).simplified();
    c.currentFaceGroupIndex = -1;
}

void onObject(void* data, const char* name)
{
    ObjContent& c = contentOf(data);
    c.currentFaceGroup = lineText(name);
    c.currentFaceGroupIndex = -1;
}

void onMaterial(void* data, const char* name, int)
{
    ObjContent& c = contentOf(data);
    c.currentMaterial = lineText(name);
    c.currentMaterialIndex = -1;
}

QString importError(const QString& file, const QString& what)
{
    return QStringLiteral("Cannot import the OBJ file \"%1\": %2").arg(QDir::toNativeSeparators(file), what);
}

QString exportError(const QString& file, const QString& what)
{
    return QStringLiteral("Cannot export the OBJ file \"%1\": %2").arg(QDir::toNativeSeparators(file), what);
}

std::nullptr_t setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return nullptr;
}

bool exportFailed(QString* error, const QString& file, const QString& what)
{
    setError(error, exportError(file, what));
    return false;
}

// An `s` line: the smoothing group of the faces after it, a whole number
// (0 or "off": none). A bare `s` turns smoothing off.
void readSmoothingLine(ObjContent& c, int number, const char* p, const char* end)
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
    c.smoothing.emplace_back(c.reportedFaceLines, group);
}

// A `t` line: `crease` tags (pairs of vertices, counted from 0, with one
// sharpness for all or one per pair) and `corner` tags (vertices with one
// sharpness for all or one each) are kept; other tags are left alone.
void readTagLine(ObjContent& c, int number, const char* p, const char* end)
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
    ObjContent::Tag tag{number, crease, {}, {}};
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
    c.tags.push_back(std::move(tag));
}

// Notes in `c` what the parser needs known before it runs (see ObjContent),
// and returns the file as the parser is to be given it: the bytes as read,
// unless a line is a bare `g`. The parser takes a `g` line only when a blank
// follows the letter, and a bare one puts the faces after it back in the
// default group: such a line is given a blank, in a copy.
QByteArray readiedForParser(ObjContent& c)
{
    bool bareGroup = false;
    forEachLine(c.text, [&](int number, const char* p, const char* end) {
        const char* const first = skipBlanks(p, end);
        ObjContent::ValueLines* values = nullptr;
        if (end - first >= 2 && first[0] == 'v' && isBlank(first[1]))
            values = &c.vertexLines;
        else if (end - first >= 3 && first[0] == 'v' && first[1] == 't' && isBlank(first[2]))
            values = &c.texCoordLines;
        else if (end - first >= 3 && first[0] == 'v' && first[1] == 'n' && isBlank(first[2]))
            values = &c.normalLines;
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
        } else if (end - first >= 2 && first[0] == 'f' && isBlank(first[1])) {
            ++c.faceLineCount;
            // The parser reports a face line with something after the blanks; a NUL ends its line.
            const char* const rest = skipBlanks(first + 2, end);
            if (rest < end && *rest != '\0')
                ++c.reportedFaceLines;
        } else if (first < end && first[0] == 's' && (end - first == 1 || isBlank(first[1]))) {
            readSmoothingLine(c, number, first + 1, end);
        } else if (end - first >= 2 && first[0] == 't' && isBlank(first[1])) {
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
    forEachLine(c.text, [&](int, const char* p, const char* end) {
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

// Checks every face before anything is built; empty when all is sound.
QString checkFaces(const ObjContent& c)
{
    if (!c.error.isEmpty())
        return c.error;
    if (c.faces.empty())
        return QStringLiteral("it holds no faces");
    if (c.faceGroups.size() > 0x10000 || c.materials.size() > 0x10000)
        return QStringLiteral("it has more than 65536 groups or surfaces");
    const int numVertices = int(c.vertices.size());
    std::vector<int> sorted;
    for (size_t f = 0; f < c.faces.size(); ++f) {
        const ObjContent::Face& face = c.faces[f];
        if (face.count < 3)
            return QStringLiteral("face %1 has %2 corners; a face has at least 3").arg(f + 1).arg(face.count);
        sorted.assign(c.corners.begin() + face.first, c.corners.begin() + face.first + face.count);
        for (int v : sorted) {
            if (v >= numVertices)
                return QStringLiteral("face %1 refers to vertex %2, but the file has %3 vertices").arg(f + 1).arg(v + 1).arg(numVertices);
        }
        std::sort(sorted.begin(), sorted.end());
        const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
        if (twice != sorted.end())
            return QStringLiteral("face %1 uses vertex %2 twice").arg(f + 1).arg(*twice + 1);
        const auto outOfRange = [&](const std::vector<int>& perCorner, int count, const char* what) {
            // The list ends at the last corner that has a value.
            for (int k = 0; k < face.count && size_t(face.first + k) < perCorner.size(); ++k) {
                const int i = perCorner[size_t(face.first + k)];
                if (i >= count)
                    return QStringLiteral("face %1 refers to %2 %3, but the file has %4")
                        .arg(f + 1).arg(QLatin1String(what)).arg(i + 1).arg(count);
            }
            return QString();
        };
        QString problem = outOfRange(c.cornerTexCoords, int(c.texCoords.size() / 2), "texture coordinate");
        if (problem.isEmpty())
            problem = outOfRange(c.cornerNormals, int(c.normals.size() / 3), "normal");
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

// The crease and corner tags as edge and vertex weights; empty when all
// apply, else the refusal naming the tag's line.
QString applyTags(const ObjContent& c, HxFacetMesh* mesh)
{
    mesh->beginEdit(false);
    QString problem;
    for (const ObjContent::Tag& tag : c.tags) {
        for (size_t i = 0; i < tag.vertices.size() && problem.isEmpty(); i += tag.crease ? 2 : 1) {
            const size_t item = tag.crease ? i / 2 : i;
            const float w = tag.weights[tag.weights.size() == 1 ? 0 : item];
            const int v = tag.vertices[i];
            const int other = tag.crease ? tag.vertices[i + 1] : v;
            if (std::max(v, other) >= mesh->getNumVertices())
                problem = QStringLiteral("line %1: the %2 tag names vertex %3, but the file has %4 vertices (tags count from 0)")
                              .arg(tag.line).arg(tag.crease ? QStringLiteral("crease") : QStringLiteral("corner"))
                              .arg(std::max(v, other)).arg(mesh->getNumVertices());
            else if (!tag.crease)
                mesh->setVertexWeight(v, w);
            else if (!mesh->setEdgeWeight(v, other, w))
                problem = QStringLiteral("line %1: the crease tag joins vertices %2 and %3, which share no edge")
                              .arg(tag.line).arg(v).arg(other);
        }
    }
    mesh->finishEdit();
    return problem;
}

HxFacetMesh* buildMesh(const ObjContent& c, const QString& name)
{
    auto* mesh = new HxFacetMesh(name);
    mesh->beginEdit(true);
    // A face of n corners makes n / 2 - 1 facets, rounded up.
    int facets = 0;
    for (const ObjContent::Face& face : c.faces)
        facets += face.count / 2 - (face.count % 2 == 0 ? 1 : 0);
    mesh->reserve(int(c.vertices.size()), facets);
    for (const QVector3D& v : c.vertices)
        mesh->addVertex(v);
    // When every face names its group, the first group named takes the place
    // of the default one (group 0 always exists): no empty "default" is left.
    const bool defaultGroupUsed = std::any_of(c.faces.begin(), c.faces.end(), [](const ObjContent::Face& f) { return f.faceGroup == 0; });
    const int groupShift = defaultGroupUsed || c.faceGroups.size() < 2 ? 0 : 1;
    if (groupShift)
        mesh->getFaceGroup(0)->setName(c.faceGroups[1]);
    for (int g = 1 + groupShift; g < c.faceGroups.size(); ++g)
        mesh->createFaceGroup(c.faceGroups[g]);
    for (int m = 1; m < c.materials.size(); ++m)
        mesh->createMaterialGroup(c.materials[m]);
    bool defaultMaterialUsed = false;
    // Corner attributes are gathered beside the facets, only for what the file has.
    HxCornerAttributes corners;
    const bool hasTexCoords = !c.cornerTexCoords.empty();
    const bool hasNormals = !c.cornerNormals.empty();
    const bool hasSmoothing = std::any_of(c.smoothing.begin(), c.smoothing.end(), [](const auto& s) { return s.second != 0; });
    const auto cornerValues = [&](const std::vector<int>& perCorner, QVector<qint32>& out, int first, const int (&k)[4]) {
        for (int i = 0; i < 4; ++i) {
            const size_t at = size_t(first + k[i]);
            out.append(k[i] < 0 || at >= perCorner.size() ? -1 : perCorner[at]);
        }
    };
    if (hasTexCoords) {
        corners.texCoords = QVector<float>(c.texCoords.begin(), c.texCoords.end());
        corners.texCoordIndices.reserve(4 * facets);
    }
    if (hasNormals) {
        corners.normals = QVector<float>(c.normals.begin(), c.normals.end());
        corners.normalIndices.reserve(4 * facets);
    }
    size_t nextSmoothing = 0;
    quint32 smoothingGroup = 0;
    for (size_t f = 0; f < c.faces.size(); ++f) {
        const ObjContent::Face& face = c.faces[f];
        const int* v = c.corners.data() + face.first;
        while (nextSmoothing < c.smoothing.size() && size_t(c.smoothing[nextSmoothing].first) <= f)
            smoothingGroup = c.smoothing[nextSmoothing++].second;
        defaultMaterialUsed = defaultMaterialUsed || face.material == 0;
        // A fan of quads from the first corner, closed by a triangle when one corner is left.
        for (int start = 1; face.count - start >= 2;) {
            const bool quad = face.count - start >= 3;
            const int k[4] = {0, start, start + 1, quad ? start + 2 : -1};
            mesh->addFacet(v[0], v[start], v[start + 1], quad ? v[start + 2] : -1, face.material, face.faceGroup - groupShift);
            start += quad ? 2 : 1;
            if (hasTexCoords)
                cornerValues(c.cornerTexCoords, corners.texCoordIndices, face.first, k);
            if (hasNormals)
                cornerValues(c.cornerNormals, corners.normalIndices, face.first, k);
            if (hasSmoothing)
                corners.smoothingGroups.append(smoothingGroup);
        }
    }
    if (!corners.isEmpty())
        mesh->setCornerAttributes(corners);
    mesh->finishEdit();
    // Every face named its surface: the default one would be an empty surface nobody asked for.
    if (!defaultMaterialUsed && mesh->getNumMaterialGroups() > 1)
        mesh->removeMaterialGroup(0, 1);
    return mesh;
}

QByteArray floatText(float f)
{
    for (int precision = 1; precision < 9; ++precision) {
        const QByteArray text = QByteArray::number(double(f), 'g', precision);
        if (float(text.toDouble()) == f)
            return text;
    }
    return QByteArray::number(double(f), 'g', 9);
}

// Names go on one line of their own: line breaks and runs of blanks become one space.
QByteArray nameText(const QString& name)
{
    const QString simple = name.simplified();
    return (simple.isEmpty() ? HxFacetMesh::c_defaultFaceGroupName : simple).toUtf8();
}

// The entries of a material library by name: each one's lines after its
// `newmtl` line, as text; the first entry of a name counts.
QHash<QString, QString> libraryEntries(const QByteArray& text)
{
    QHash<QString, QString> entries;
    QString name;
    QStringList lines;
    bool inEntry = false;
    const auto close = [&] {
        // Blank and comment lines before the next `newmtl` introduce that one, not this.
        while (!lines.isEmpty() && (lines.last().trimmed().isEmpty() || lines.last().trimmed().startsWith(QLatin1Char('#'))))
            lines.removeLast();
        if (inEntry && !entries.contains(name))
            entries.insert(name, lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        lines.clear();
    };
    forEachLine(text, [&](int, const char* p, const char* end) {
        const QByteArray line(p, int(end - p));
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("newmtl") && (trimmed.size() == 6 || isBlank(trimmed[6]))) {
            close();
            name = QString::fromUtf8(trimmed.mid(6)).simplified();
            inEntry = true;
        } else if (inEntry) {
            lines << QString::fromUtf8(line);
        }
        return true;
    });
    close();
    return entries;
}

// The diffuse colour an entry's first `Kd` line gives (three numbers, or
// one for a grey); invalid when it has none it can be read from.
QColor entryColour(const QString& entry)
{
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.value(0) != QLatin1String("Kd"))
            continue;
        double rgb[3];
        const int n = words.size() - 1;
        if (n != 1 && n != 3)
            return QColor();
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            rgb[i] = words[1 + (n == 1 ? 0 : i)].toDouble(&ok);
            if (!ok || !std::isfinite(rgb[i]))
                return QColor();
            rgb[i] = std::clamp(rgb[i], 0.0, 1.0);
        }
        return QColor::fromRgbF(rgb[0], rgb[1], rgb[2]);
    }
    return QColor();
}

// Surfaces named in the material library beside `file` (same base name,
// ".mtl") keep their entry's text and take its diffuse colour (Kd); an entry
// without a Kd line leaves the surface without a colour of its own. A
// library named inside the file is never opened: the file does not choose
// what else is read. No library, or one that cannot be read, leaves the
// surfaces as they are.
void readMaterialLibrary(const QString& file, HxFacetShape* shape)
{
    QByteArray text;
    QString why;
    if (!hxReadWholeFile(HxObjFile::materialLibraryFile(file), &text, &why))
        return;
    const QHash<QString, QString> entries = libraryEntries(text);
    for (int i = 0; i < shape->getNumMaterials(); ++i) {
        HxMaterial* surface = shape->getMaterial(i);
        const auto it = entries.find(surface->getName());
        if (it == entries.end())
            continue;
        surface->setLibraryEntry(it.value());
        surface->setColor(entryColour(it.value()));
    }
}

} // namespace

HxNode* HxObjFile::importFile(const QString& file, QString* error)
{
    ObjContent content;
    QString why;
    if (!hxReadWholeFile(file, &content.text, &why))
        return setError(error, importError(file, why));

    QByteArray parsed = readiedForParser(content);
    tinyobj::callback_t callbacks;
    callbacks.vertex_cb = onVertex;
    callbacks.texcoord_cb = onTexCoord;
    callbacks.normal_cb = onNormal;
    callbacks.index_cb = onFace;
    callbacks.group_cb = onGroup;
    callbacks.object_cb = onObject;
    callbacks.usemtl_cb = onMaterial;
    content.vertices.reserve(size_t(content.vertexLines.count));
    content.texCoords.reserve(2 * size_t(content.texCoordLines.count));
    content.normals.reserve(3 * size_t(content.normalLines.count));
    content.faces.reserve(size_t(content.faceLineCount));
    // Mostly quads; a corner takes at least two bytes of the file.
    content.corners.reserve(std::min(4 * size_t(content.faceLineCount), size_t(content.text.size()) / 2));
    ByteStreamBuffer buffer(parsed);
    std::istream stream(&buffer);
    std::string warnings, errors;
    // No material reader: a path named inside the file is never opened.
    if (!tinyobj::LoadObjWithCallback(stream, callbacks, &content, nullptr, &warnings, &errors))
        return setError(error, importError(file, QString::fromStdString(errors).trimmed()));
    // The text is not needed any more: the mesh is built without it at hand.
    parsed.clear();
    content.text.clear();
    const QString problem = checkFaces(content);
    if (!problem.isEmpty())
        return setError(error, importError(file, problem));

    const QString baseName = QFileInfo(file).completeBaseName();
    const QString name = baseName.isEmpty() ? QStringLiteral("Object") : baseName;
    HxSharedPtr<HxFacetMesh> mesh(buildMesh(content, name));
    const QString tagProblem = applyTags(content, mesh.get());
    if (!tagProblem.isEmpty())
        return setError(error, importError(file, tagProblem));
    auto* shape = new HxFacetShape(QStringLiteral("Default"), mesh.get());
    readMaterialLibrary(file, shape);
    auto* object = new HxObject(name);
    object->addShape(shape);
    auto* node = new HxNode(name);
    node->setObject(object);
    HxSceneAssetData::setSource(node, QFileInfo(file).absoluteFilePath());
    return node;
}

HxNode* HxObjFile::importFile(HxScene& scene, const QString& file, QString* error)
{
    HxNode* node = importFile(file, error);
    if (node)
        scene.addNode(node);
    return node;
}

QString HxObjFile::materialLibraryFile(const QString& file)
{
    const QFileInfo info(file);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".mtl"));
}

const char* const HxObjFile::c_neutralGrey = "0.8 0.8 0.8";

bool HxObjFile::exportFile(const HxFacetShape& shape, const QString& file, QString* error)
{
    return exportObjects({Object{QString(), &shape}}, file, error);
}

QList<HxObjFile::Object> HxObjFile::sceneObjects(const HxScene& scene, bool visibleOnly)
{
    QList<Object> out;
    std::function<void(HxNode*)> walk = [&](HxNode* node) {
        // Bones show their figure's object: the figure is written once.
        if (!qobject_cast<HxBone*>(node)) {
            const auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
            const HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
            bool shown = false;
            for (int f = 0; mesh && f < mesh->getNumFacets() && !shown; ++f)
                shown = !(mesh->getFacetFlagsPtr()[f] & HxFacetMesh::c_facetHidden);
            if (mesh && (!visibleOnly || shown))
                out.append({node->getName(), shape});
        }
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            walk(node->getNodeChild(i));
    };
    for (int i = 0; i < scene.getNumNodes(); ++i)
        walk(scene.getNode(i));
    return out;
}

QList<HxObjFile::Object> HxObjFile::nodeObject(HxNode* node)
{
    if (auto* bone = qobject_cast<HxBone*>(node))
        node = bone->getSkeleton();
    const auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    if (!shape || !shape->getFacetMesh())
        return {};
    return {Object{node->getName(), shape}};
}

namespace {
// Crease sharpness (edge weights) and corner sharpness (vertex weights) as
// `t crease` and `t corner` tags, vertices counted from 0 after `firstVertex`.
QByteArray sharpnessTags(const HxFacetMesh& mesh, int firstVertex)
{
    QByteArray out;
    for (int e = 0; e < mesh.getNumEdges(); ++e) {
        const HxEdge& edge = mesh.getEdge(e);
        if (const float w = mesh.getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]); w != 0.0f)
            out += "t crease 2/1/0 " + QByteArray::number(edge.m_vertIndices[0] + firstVertex) + ' '
                   + QByteArray::number(edge.m_vertIndices[1] + firstVertex) + ' ' + floatText(w) + '\n';
    }
    for (int v = 0; v < mesh.getNumVertices(); ++v) {
        if (const float w = mesh.getVertexWeight(v); w != 0.0f)
            out += "t corner 1/1/0 " + QByteArray::number(v + firstVertex) + ' ' + floatText(w) + '\n';
    }
    return out;
}

// A kept library entry as an export writes it: its own lines, unless the
// surface's colour is no longer the one its Kd line gives; that line then
// says the surface's colour (`colourText`), or one is added after the name.
QByteArray keptEntryText(const QString& entry, const QColor& colour, const QByteArray& colourText)
{
    // Compared as a scene file keeps colours: eight bits a channel.
    if (!colour.isValid() || entryColour(entry).rgb() == colour.rgb())
        return entry.toUtf8();
    QStringList lines = entry.split(QLatin1Char('\n'));
    const QString kd = QStringLiteral("Kd ") + QString::fromLatin1(colourText);
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [](const QString& l) { return l.simplified().startsWith(QLatin1String("Kd ")); });
    if (it != lines.end())
        *it = kd;
    else
        lines.prepend(kd);
    QByteArray out = lines.join(QLatin1Char('\n')).toUtf8();
    if (!out.endsWith('\n'))
        out += '\n';
    return out;
}

// A surface's colour as a material library writes it; empty when it has none.
QByteArray colourText(const HxFacetShape& shape, int surface)
{
    const HxMaterial* material = shape.getMaterial(surface);
    const QColor colour = material ? material->getColor() : QColor();
    if (!colour.isValid())
        return QByteArray();
    return floatText(float(colour.redF())) + ' ' + floatText(float(colour.greenF())) + ' ' + floatText(float(colour.blueF()));
}
} // namespace

bool HxObjFile::exportObjects(const QList<Object>& objects, const QString& file, QString* error, QStringList* uncoloured)
{
    for (const Object& o : objects) {
        if (!o.shape || !o.shape->getFacetMesh())
            return exportFailed(error, file, QStringLiteral("the shape has no mesh"));
    }
    if (objects.isEmpty())
        return exportFailed(error, file, QStringLiteral("there is no object to write"));
    const QString library = materialLibraryFile(file);
    if (QFileInfo(library).absoluteFilePath() == QFileInfo(file).absoluteFilePath())
        return exportFailed(error, file, QStringLiteral("the material library would overwrite the file itself"));
    const QString libraryName = QFileInfo(library).fileName();
    if (std::any_of(libraryName.begin(), libraryName.end(), [](QChar ch) { return ch.unicode() < 0x20; }))
        return exportFailed(error, file, QStringLiteral("the file name holds a control character"));

    // Surfaces by name, once each: objects may share surface names.
    QByteArray mtl = "# Surfaces written by hxhost\n";
    QSet<QByteArray> written;
    for (const Object& o : objects) {
        const HxFacetMesh* mesh = o.shape->getFacetMesh();
        for (int m = 0; m < mesh->getNumMaterialGroups(); ++m) {
            const QByteArray name = nameText(mesh->getMaterialGroup(m)->getName());
            if (written.contains(name))
                continue;
            written.insert(name);
            const HxMaterial* surface = o.shape->getMaterial(m);
            const QString entry = surface ? surface->getLibraryEntry() : QString();
            QByteArray colour = colourText(*o.shape, m);
            mtl += "\nnewmtl " + name + '\n';
            if (!entry.isEmpty()) {
                mtl += keptEntryText(entry, surface->getColor(), colour);
                continue;
            }
            if (colour.isEmpty()) {
                colour = c_neutralGrey;
                if (uncoloured)
                    *uncoloured << QString::fromUtf8(name);
            }
            mtl += "Kd " + colour + "\nKa 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
        }
    }

    QByteArray obj = "# Written by hxhost\nmtllib " + libraryName.toUtf8() + '\n';
    int firstVertex = 1;
    int firstTexCoord = 1;
    int firstNormal = 1;
    // The smoothing group goes on from one object to the next, as a reader takes it.
    quint32 smoothing = 0;
    for (const Object& o : objects) {
        const HxFacetMesh* mesh = o.shape->getFacetMesh();
        const HxCornerAttributes* corners = mesh->getCornerAttributes();
        obj.reserve(obj.size() + mesh->getNumVertices() * 32 + mesh->getNumFacets() * (corners ? 64 : 24));
        if (objects.size() > 1)
            obj += "o " + nameText(o.name) + '\n';
        const float* p = mesh->getVerticesPtr();
        for (int v = 0; v < mesh->getNumVertices(); ++v, p += 3)
            obj += "v " + floatText(p[0]) + ' ' + floatText(p[1]) + ' ' + floatText(p[2]) + '\n';
        if (corners) {
            for (int t = 0; t < corners->getNumTexCoords(); ++t)
                obj += "vt " + floatText(corners->texCoords[2 * t]) + ' ' + floatText(corners->texCoords[2 * t + 1]) + '\n';
            for (int n = 0; n < corners->getNumNormals(); ++n) {
                const float* x = corners->normals.constData() + 3 * n;
                obj += "vn " + floatText(x[0]) + ' ' + floatText(x[1]) + ' ' + floatText(x[2]) + '\n';
            }
        }
        int faceGroup = -1;
        int material = -1;
        for (int f = 0; f < mesh->getNumFacets(); ++f) {
            const HxFacet& facet = mesh->getFacet(f);
            if (facet.m_faceGroupIndex != faceGroup) {
                faceGroup = facet.m_faceGroupIndex;
                obj += "g " + nameText(mesh->getFaceGroup(faceGroup)->getName()) + '\n';
            }
            if (facet.m_materialIndex != material) {
                material = facet.m_materialIndex;
                obj += "usemtl " + nameText(mesh->getMaterialGroup(material)->getName()) + '\n';
            }
            if (const quint32 group = mesh->getSmoothingGroup(f); group != smoothing) {
                smoothing = group;
                obj += group ? "s " + QByteArray::number(group) + '\n' : QByteArray("s off\n");
            }
            obj += 'f';
            for (int k = 0; k < facet.getNumVertices(); ++k) {
                obj += ' ' + QByteArray::number(facet.m_vertIndices[k] + firstVertex);
                const int t = mesh->getCornerTexCoord(f, k);
                const int n = mesh->getCornerNormal(f, k);
                if (t >= 0 || n >= 0)
                    obj += '/' + (t >= 0 ? QByteArray::number(t + firstTexCoord) : QByteArray());
                if (n >= 0)
                    obj += '/' + QByteArray::number(n + firstNormal);
            }
            obj += '\n';
        }
        obj += sharpnessTags(*mesh, firstVertex - 1);
        firstVertex += mesh->getNumVertices();
        if (corners) {
            firstTexCoord += corners->getNumTexCoords();
            firstNormal += corners->getNumNormals();
        }
    }

    // The file names its library: one is never replaced without the other.
    QString why;
    int failed = 0;
    if (hxWriteFilesTogether({HxFileContent{file, obj}, HxFileContent{library, mtl}}, &failed, &why))
        return true;
    if (failed == 1)
        return exportFailed(error, file, QStringLiteral("the material library \"%1\" cannot be written: %2")
                                             .arg(QDir::toNativeSeparators(library), why));
    return exportFailed(error, file, why);
}
