#include "hxobjmeshbuilder.h"

#include "hxobjreader.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>

#include <algorithm>

namespace {

// Checks every face before anything is built; empty when all is sound.
QString checkFaces(const HxObjRecords& c)
{
    if (c.faces.empty())
        return QStringLiteral("it holds no faces");
    if (c.faceGroups.size() > 0x10000 || c.materials.size() > 0x10000)
        return QStringLiteral("it has more than 65536 groups or surfaces");
    const int numVertices = int(c.vertices.size());
    std::vector<int> sorted;
    for (size_t f = 0; f < c.faces.size(); ++f) {
        const HxObjRecords::Face& face = c.faces[f];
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

HxFacetMesh* buildMesh(const HxObjRecords& c, const QString& name)
{
    auto* mesh = new HxFacetMesh(name);
    mesh->beginEdit(true);
    // A face of n corners makes n / 2 - 1 facets, rounded up.
    int facets = 0;
    for (const HxObjRecords::Face& face : c.faces)
        facets += face.count / 2 - (face.count % 2 == 0 ? 1 : 0);
    mesh->reserve(int(c.vertices.size()), facets);
    for (const QVector3D& v : c.vertices)
        mesh->addVertex(v);
    // When every face names its group, the first group named takes the place
    // of the default one (group 0 always exists): no empty "default" is left.
    const bool defaultGroupUsed = std::any_of(c.faces.begin(), c.faces.end(), [](const HxObjRecords::Face& f) { return f.faceGroup == 0; });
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
    // Only a group some face is in makes smoothing groups: an `s` line with
    // no face before the next one (or the end) leaves nothing behind.
    bool hasSmoothing = false;
    for (size_t i = 0; i < c.smoothing.size() && !hasSmoothing; ++i) {
        const size_t until = i + 1 < c.smoothing.size() ? size_t(c.smoothing[i + 1].first) : c.faces.size();
        hasSmoothing = c.smoothing[i].second != 0 && size_t(c.smoothing[i].first) < until;
    }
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
        const HxObjRecords::Face& face = c.faces[f];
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
} // namespace

HxSharedPtr<HxFacetMesh> HxObjMeshBuilder::build(const HxObjRecords& records, const QString& name, QString* problem)
{
    *problem = checkFaces(records);
    if (!problem->isEmpty())
        return {};
    HxSharedPtr<HxFacetMesh> mesh(buildMesh(records, name));
    *problem = applyTags(records, mesh.get());
    if (!problem->isEmpty())
        return {};
    return mesh;
}
