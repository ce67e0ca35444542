#include "hxobjmeshbuilder.h"

#include "hxobjreader.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>

#include <algorithm>

namespace {

// Checks every face before anything is built: which ones are kept (empty
// when all are), with a note for each one left out or with values past the
// last; the refusal when nothing is to be built.
QString checkFaces(const HxObjRecords& c, std::vector<char>* kept, HxObjNotes* notes)
{
    if (c.faceGroups.size() > 0x10000 || c.materials.size() > 0x10000)
        return QStringLiteral("it has more than 65536 groups or surfaces");
    const int numVertices = int(c.vertices.size());
    const int numTexCoords = int(c.texCoords.size() / 2);
    const int numNormals = int(c.normals.size() / 3);
    std::vector<int> sorted;
    size_t numKept = 0;
    for (size_t f = 0; f < c.faces.size(); ++f) {
        const HxObjRecords::Face& face = c.faces[f];
        const int* const v = c.corners.data() + face.first;
        QString leftOut;
        for (int k = 0; k < face.count && leftOut.isEmpty(); ++k) {
            if (v[k] >= numVertices)
                leftOut = QStringLiteral("the face is left out: it refers to vertex %1, but the file has %2").arg(v[k] + 1).arg(numVertices);
        }
        if (leftOut.isEmpty()) {
            sorted.assign(v, v + face.count);
            std::sort(sorted.begin(), sorted.end());
            const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
            if (twice != sorted.end())
                leftOut = QStringLiteral("the face is left out: it uses vertex %1 twice").arg(*twice + 1);
        }
        if (!leftOut.isEmpty()) {
            if (kept->empty())
                kept->assign(c.faces.size(), 1);
            (*kept)[f] = 0;
            notes->add(face.line, [&] { return leftOut; });
            continue;
        }
        ++numKept;
        // A value past the last is dropped from its corner when the mesh is built.
        const auto past = [&](const std::vector<int>& perCorner, int count, const char* what) {
            int first = -1;
            int n = 0;
            // The list ends at the last corner that has a value.
            for (int k = 0; k < face.count && size_t(face.first + k) < perCorner.size(); ++k) {
                if (const int i = perCorner[size_t(face.first + k)]; i >= count) {
                    first = first < 0 ? i : first;
                    ++n;
                }
            }
            if (n > 0)
                notes->add(face.line, [&] {
                    return QStringLiteral("the face refers to %1 %2, but the file has %3: %4 left out")
                        .arg(QLatin1String(what)).arg(first + 1).arg(count)
                        .arg(n == 1 ? QStringLiteral("that value is") : QStringLiteral("%1 such values are").arg(n));
                });
        };
        past(c.cornerTexCoords, numTexCoords, "texture coordinate");
        past(c.cornerNormals, numNormals, "normal");
    }
    if (numKept == 0)
        return c.faces.empty() && c.notes.isEmpty() ? QStringLiteral("it holds no faces") : QStringLiteral("it holds no face that can be read");
    return QString();
}

// The crease and corner tags as edge and vertex weights; empty when all
// apply, else the refusal naming the tag's line.
QString applyTags(const HxObjRecords& c, HxFacetMesh* mesh)
{
    mesh->beginEdit(false);
    QString problem;
    for (const HxObjRecords::Tag& tag : c.tags) {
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

// The mesh of the faces `kept` names (all when it is empty).
HxFacetMesh* buildMesh(const HxObjRecords& c, const std::vector<char>& kept, const QString& name)
{
    const auto isKept = [&kept](size_t f) { return kept.empty() || kept[f]; };
    auto* mesh = new HxFacetMesh(name);
    mesh->beginEdit(true);
    // A face of n corners makes n / 2 - 1 facets, rounded up.
    int facets = 0;
    for (size_t f = 0; f < c.faces.size(); ++f)
        facets += isKept(f) ? c.faces[f].count / 2 - (c.faces[f].count % 2 == 0 ? 1 : 0) : 0;
    mesh->reserve(int(c.vertices.size()), facets);
    for (const QVector3D& v : c.vertices)
        mesh->addVertex(v);
    // Groups and surfaces of the faces kept, in the order of the records
    // (the order faces first use them): one that only faces left out use
    // makes none. When no face kept is in the default group, the first group
    // takes its place (group 0 always exists): no empty "default" is left.
    std::vector<char> groupUsed(size_t(c.faceGroups.size()), 0);
    std::vector<char> materialUsed(size_t(c.materials.size()), 0);
    for (size_t f = 0; f < c.faces.size(); ++f) {
        if (isKept(f)) {
            groupUsed[size_t(c.faces[f].faceGroup)] = 1;
            materialUsed[size_t(c.faces[f].material)] = 1;
        }
    }
    std::vector<int> groupIndex(groupUsed.size(), 0);
    int numGroups = groupUsed[0] ? 1 : 0;
    for (size_t g = 1; g < groupUsed.size(); ++g) {
        if (!groupUsed[g])
            continue;
        groupIndex[g] = numGroups;
        if (numGroups++ == 0)
            mesh->getFaceGroup(0)->setName(c.faceGroups[int(g)]);
        else
            mesh->createFaceGroup(c.faceGroups[int(g)]);
    }
    std::vector<int> materialIndex(materialUsed.size(), 0);
    for (size_t m = 1; m < materialUsed.size(); ++m) {
        if (materialUsed[m])
            materialIndex[m] = mesh->createMaterialGroup(c.materials[int(m)]);
    }
    bool defaultMaterialUsed = false;
    // Corner attributes are gathered beside the facets, only for what the file has.
    HxCornerAttributes corners;
    const bool hasTexCoords = !c.cornerTexCoords.empty();
    const bool hasNormals = !c.cornerNormals.empty();
    // Only a group some face is in makes smoothing groups: an `s` line with
    // no face before the next one (or the end) leaves nothing behind.
    bool hasSmoothing = false;
    for (size_t i = 0; i < c.smoothing.size() && !hasSmoothing; ++i) {
        const size_t until = i + 1 < c.smoothing.size() ? size_t(c.smoothing[i + 1].first) : c.faces.size();
        hasSmoothing = c.smoothing[i].second != 0 && size_t(c.smoothing[i].first) < until;
    }
    // A value past the last is none (checkFaces noted it).
    const auto cornerValues = [&](const std::vector<int>& perCorner, int count, QVector<qint32>& out, int first, const int (&k)[4]) {
        for (int i = 0; i < 4; ++i) {
            const size_t at = size_t(first + k[i]);
            const int value = k[i] < 0 || at >= perCorner.size() ? -1 : perCorner[at];
            out.append(value < count ? value : -1);
        }
    };
    const int numTexCoords = int(c.texCoords.size() / 2);
    const int numNormals = int(c.normals.size() / 3);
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
        const HxObjRecords::Face& face = c.faces[f];
        const int* v = c.corners.data() + face.first;
        while (nextSmoothing < c.smoothing.size() && size_t(c.smoothing[nextSmoothing].first) <= f)
            smoothingGroup = c.smoothing[nextSmoothing++].second;
        if (!isKept(f))
            continue;
        defaultMaterialUsed = defaultMaterialUsed || face.material == 0;
        // A fan of quads from the first corner, closed by a triangle when one corner is left.
        for (int start = 1; face.count - start >= 2;) {
            const bool quad = face.count - start >= 3;
            const int k[4] = {0, start, start + 1, quad ? start + 2 : -1};
            mesh->addFacet(v[0], v[start], v[start + 1], quad ? v[start + 2] : -1, materialIndex[size_t(face.material)],
                           groupIndex[size_t(face.faceGroup)]);
            start += quad ? 2 : 1;
            if (hasTexCoords)
                cornerValues(c.cornerTexCoords, numTexCoords, corners.texCoordIndices, face.first, k);
            if (hasNormals)
                cornerValues(c.cornerNormals, numNormals, corners.normalIndices, face.first, k);
            if (hasSmoothing)
                corners.smoothingGroups.append(smoothingGroup);
        }
    }
    // Values no corner kept are not kept either: an export would write them
    // with nothing referring to them, which reads back as none.
    const auto dropUnused = [](QVector<qint32>& indices, QVector<float>& values) {
        if (std::all_of(indices.begin(), indices.end(), [](qint32 i) { return i < 0; })) {
            indices.clear();
            values.clear();
        }
    };
    dropUnused(corners.texCoordIndices, corners.texCoords);
    dropUnused(corners.normalIndices, corners.normals);
    // Likewise smoothing groups that only faces left out were in.
    if (std::all_of(corners.smoothingGroups.begin(), corners.smoothingGroups.end(), [](quint32 g) { return g == 0; }))
        corners.smoothingGroups.clear();
    if (!corners.isEmpty())
        mesh->setCornerAttributes(corners);
    mesh->finishEdit();
    // Every face named its surface: the default one would be an empty surface nobody asked for.
    if (!defaultMaterialUsed && mesh->getNumMaterialGroups() > 1)
        mesh->removeMaterialGroup(0, 1);
    return mesh;
}
} // namespace

HxSharedPtr<HxFacetMesh> HxObjMeshBuilder::build(const HxObjRecords& records, const QString& name, QString* problem,
                                                 HxObjNotes* notes)
{
    HxObjNotes found;
    std::vector<char> kept;
    *problem = checkFaces(records, &kept, &found);
    if (notes)
        *notes = found;
    if (!problem->isEmpty())
        return {};
    HxSharedPtr<HxFacetMesh> mesh(buildMesh(records, kept, name));
    *problem = applyTags(records, mesh.get());
    if (!problem->isEmpty())
        return {};
    return mesh;
}
