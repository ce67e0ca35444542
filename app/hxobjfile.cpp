#include "hxobjfile.h"

#include "hxfileio.h"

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

    QByteArray text; // the file as read
    // What one pass over the lines found before the parser runs: how many
    // vertex and face lines there are, and the first vertex (counted from 0)
    // whose line holds a number the parser cannot read, with the refusal
    // that names it; its problem is reported when the parser reaches it.
    int vertexLineCount = 0;
    int faceLineCount = 0;
    int badExponentVertex = -1;
    QString badExponentProblem;
    std::vector<QVector3D> vertices;
    std::vector<int> corners;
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

bool isVertexLine(const char* p, const char* end)
{
    p = skipBlanks(p, end);
    return end - p >= 2 && p[0] == 'v' && isBlank(p[1]);
}

// "line N: " for the vertex (counted from 0), whose line the parser read; empty
// when the lines do not hold that many vertex lines.
QString vertexLinePlace(const QByteArray& text, int vertex)
{
    QString place;
    int seen = 0;
    forEachLine(text, [&](int number, const char* p, const char* end) {
        if (!isVertexLine(p, end))
            return true;
        if (seen++ < vertex)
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

void onVertex(void* data, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t)
{
    ObjContent& c = contentOf(data);
    const int vertex = int(c.vertices.size());
    if (vertex == c.badExponentVertex)
        c.problem(c.badExponentProblem);
    // The place is looked for only when the vertex is refused.
    if ((!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) && c.error.isEmpty()) {
        // Always there, unless the parser split the lines otherwise.
        const QString where = vertex < c.vertexLineCount ? vertexLinePlace(c.text, vertex) : QString();
        c.problem(where + QStringLiteral("vertex %1 is not a finite position").arg(vertex + 1));
    }
    c.vertices.emplace_back(x, y, z);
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
        if (end - first >= 2 && first[0] == 'v' && isBlank(first[1])) {
            // Only a number with an exponent can be out of range.
            const int vertex = c.vertexLineCount++;
            if (c.badExponentVertex < 0 && (std::memchr(first, 'e', size_t(end - first)) || std::memchr(first, 'E', size_t(end - first)))) {
                const QByteArray text = coordinateOutOfRange(p, end);
                if (!text.isEmpty()) {
                    const QString shown = text.size() > 40 ? QString::fromUtf8(text.left(40)) + QStringLiteral("...")
                                                           : QString::fromUtf8(text);
                    c.badExponentVertex = vertex;
                    c.badExponentProblem = QStringLiteral("line %1: the number \"%2\" has an exponent out of range").arg(number).arg(shown);
                }
            }
        } else if (end - first >= 2 && first[0] == 'f' && isBlank(first[1])) {
            ++c.faceLineCount;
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
    }
    return QString();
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
    for (const ObjContent::Face& face : c.faces) {
        const int* v = c.corners.data() + face.first;
        defaultMaterialUsed = defaultMaterialUsed || face.material == 0;
        // A fan of quads from the first corner, closed by a triangle when one corner is left.
        for (int start = 1; face.count - start >= 2;) {
            if (face.count - start >= 3) {
                mesh->addFacet(v[0], v[start], v[start + 1], v[start + 2], face.material, face.faceGroup - groupShift);
                start += 2;
            } else {
                mesh->addFacet(v[0], v[start], v[start + 1], -1, face.material, face.faceGroup - groupShift);
                start += 1;
            }
        }
    }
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

// Surfaces named in the material library beside `file` (same base name,
// ".mtl") take its diffuse colour (Kd). A library named inside the file is
// never opened: the file does not choose what else is read. No library, or one
// that cannot be read, leaves the surfaces without colours.
void readLibraryColours(const QString& file, HxFacetShape* shape)
{
    QByteArray text;
    QString why;
    if (!hxReadWholeFile(HxObjFile::materialLibraryFile(file), &text, &why))
        return;
    std::map<std::string, int> byName;
    std::vector<tinyobj::material_t> materials;
    ByteStreamBuffer buffer(text);
    std::istream stream(&buffer);
    std::string warnings, errors;
    tinyobj::LoadMtl(&byName, &materials, &stream, &warnings, &errors);
    for (int i = 0; i < shape->getNumMaterials(); ++i) {
        HxMaterial* surface = shape->getMaterial(i);
        const auto it = byName.find(surface->getName().toStdString());
        if (it == byName.end() || it->second < 0 || size_t(it->second) >= materials.size())
            continue;
        const auto& kd = materials[size_t(it->second)].diffuse;
        if (std::isfinite(kd[0]) && std::isfinite(kd[1]) && std::isfinite(kd[2]))
            surface->setColor(QColor::fromRgbF(std::clamp(double(kd[0]), 0.0, 1.0), std::clamp(double(kd[1]), 0.0, 1.0),
                                               std::clamp(double(kd[2]), 0.0, 1.0)));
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
    callbacks.index_cb = onFace;
    callbacks.group_cb = onGroup;
    callbacks.object_cb = onObject;
    callbacks.usemtl_cb = onMaterial;
    content.vertices.reserve(size_t(content.vertexLineCount));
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
    auto* shape = new HxFacetShape(QStringLiteral("Default"), buildMesh(content, name));
    readLibraryColours(file, shape);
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
            QByteArray colour = colourText(*o.shape, m);
            if (colour.isEmpty()) {
                colour = c_neutralGrey;
                if (uncoloured)
                    *uncoloured << QString::fromUtf8(name);
            }
            mtl += "\nnewmtl " + name + '\n';
            mtl += "Kd " + colour + "\nKa 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
        }
    }

    QByteArray obj = "# Written by hxhost\nmtllib " + libraryName.toUtf8() + '\n';
    int firstVertex = 1;
    for (const Object& o : objects) {
        const HxFacetMesh* mesh = o.shape->getFacetMesh();
        obj.reserve(obj.size() + mesh->getNumVertices() * 32 + mesh->getNumFacets() * 24);
        if (objects.size() > 1)
            obj += "o " + nameText(o.name) + '\n';
        const float* p = mesh->getVerticesPtr();
        for (int v = 0; v < mesh->getNumVertices(); ++v, p += 3)
            obj += "v " + floatText(p[0]) + ' ' + floatText(p[1]) + ' ' + floatText(p[2]) + '\n';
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
            obj += 'f';
            for (int k = 0; k < facet.getNumVertices(); ++k)
                obj += ' ' + QByteArray::number(facet.m_vertIndices[k] + firstVertex);
            obj += '\n';
        }
        firstVertex += mesh->getNumVertices();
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
