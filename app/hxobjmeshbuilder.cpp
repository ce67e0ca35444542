#include "hxobjmeshbuilder.h"

#include "hxobjreader.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <cmath>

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

// Splits a face of more than four corners into pieces that face as it does
// and cover exactly it: ear clipping in its plane, seen along the axis its
// Newell normal leans on most (a view that keeps the face's shape up to an
// affine map, so convexity and containment are its own), then neighbouring
// triangles joined where they make a convex quad. Pieces are corner numbers
// of the face (-1 fourth for a triangle), each running as the face does; the
// first starts with the face's first edge, so that the mesh gives the face
// back from its first corner.
class PolygonSplitter
{
public:
    using Piece = std::array<int, 4>;

    const std::vector<Piece>& split(const QVector3D* const* p, int n)
    {
        double normal[3] = {0, 0, 0};
        for (int i = 0; i < n; ++i) {
            const QVector3D& a = *p[i];
            const QVector3D& b = *p[(i + 1) % n];
            normal[0] += (double(a.y()) - b.y()) * (double(a.z()) + b.z());
            normal[1] += (double(a.z()) - b.z()) * (double(a.x()) + b.x());
            normal[2] += (double(a.x()) - b.x()) * (double(a.y()) + b.y());
        }
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            axis = std::abs(normal[i]) > std::abs(normal[axis]) ? i : axis;
        const double flip = normal[axis] < 0 ? -1.0 : 1.0;
        m_points.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m_points[size_t(i)] = {double((*p[i])[(axis + 1) % 3]), flip * double((*p[i])[(axis + 2) % 3])};
        m_ring.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m_ring[size_t(i)] = i;
        m_triangles.clear();
        if (isConvex(n)) {
            // A fan of quads from the first corner, closed by a triangle when
            // one corner is left; a piece without area (corners on one line)
            // sends the face to ear clipping.
            m_pieces.clear();
            bool flat = false;
            for (int start = 1; n - start >= 2 && !flat;) {
                const bool quad = n - start >= 3;
                m_pieces.push_back({0, start, start + 1, quad ? start + 2 : -1});
                flat = cross(0, start, start + 1) + (quad ? cross(0, start + 1, start + 2) : 0.0) <= 0;
                start += quad ? 2 : 1;
            }
            if (!flat)
                return m_pieces;
        }
        clipEars();
        joinQuads();
        // The piece with the first edge goes first, starting with it.
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            Piece& piece = m_pieces[i];
            const int m = piece[3] < 0 ? 3 : 4;
            for (int k = 0; k < m; ++k) {
                if (piece[size_t(k)] == 0 && piece[size_t((k + 1) % m)] == 1) {
                    std::rotate(piece.begin(), piece.begin() + k, piece.begin() + m);
                    std::swap(m_pieces[0], piece);
                    return m_pieces;
                }
            }
        }
        return m_pieces;
    }

private:
    struct Point
    {
        double x, y;
    };
    double cross(int a, int b, int c) const
    {
        const Point& p = m_points[size_t(a)];
        const Point& q = m_points[size_t(b)];
        const Point& r = m_points[size_t(c)];
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    }
    bool same(int a, int b) const
    {
        return m_points[size_t(a)].x == m_points[size_t(b)].x && m_points[size_t(a)].y == m_points[size_t(b)].y;
    }
    // Every corner turns left or goes straight on, some turn, and the edges
    // go round once (their x direction changes sign twice, as their y
    // direction does: a star whose corners all turn left goes round more often).
    bool isConvex(int n) const
    {
        int turns = 0;
        int xChanges = 0;
        int yChanges = 0;
        double lastX = 0;
        double lastY = 0;
        for (int i = 0; i <= n; ++i) {
            if (i < n) {
                const double turn = cross(i, (i + 1) % n, (i + 2) % n);
                if (turn < 0)
                    return false;
                turns += turn > 0 ? 1 : 0;
            }
            const Point& a = m_points[size_t(i % n)];
            const Point& b = m_points[size_t((i + 1) % n)];
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            if (dx != 0) {
                xChanges += lastX * dx < 0 ? 1 : 0;
                lastX = dx;
            }
            if (dy != 0) {
                yChanges += lastY * dy < 0 ? 1 : 0;
                lastY = dy;
            }
        }
        return turns >= 3 && xChanges <= 2 && yChanges <= 2;
    }
    // Whether no other corner left lies in or on the triangle a, b, c.
    bool isEar(size_t i) const
    {
        const size_t m = m_ring.size();
        const int a = m_ring[(i + m - 1) % m], b = m_ring[i], c = m_ring[(i + 1) % m];
        if (cross(a, b, c) <= 0)
            return false;
        for (size_t j = 0; j < m; ++j) {
            const int r = m_ring[j];
            if (r == a || r == b || r == c || same(r, a) || same(r, b) || same(r, c))
                continue;
            if (cross(a, b, r) >= 0 && cross(b, c, r) >= 0 && cross(c, a, r) >= 0)
                return false;
        }
        return true;
    }
    void clipEars()
    {
        size_t at = 0;
        while (m_ring.size() > 3) {
            const size_t m = m_ring.size();
            size_t ear = m;
            for (size_t step = 0; step < m && ear == m; ++step) {
                if (isEar((at + step) % m))
                    ear = (at + step) % m;
            }
            // No ear (a face that folds over itself or has no area): the
            // corner that turns most goes, so that the pieces still close up.
            if (ear == m) {
                ear = 0;
                for (size_t i = 1; i < m; ++i) {
                    if (cross(m_ring[(i + m - 1) % m], m_ring[i], m_ring[(i + 1) % m])
                        > cross(m_ring[(ear + m - 1) % m], m_ring[ear], m_ring[(ear + 1) % m]))
                        ear = i;
                }
            }
            m_triangles.push_back({m_ring[(ear + m - 1) % m], m_ring[ear], m_ring[(ear + 1) % m], -1});
            m_ring.erase(m_ring.begin() + std::ptrdiff_t(ear));
            at = ear % m_ring.size();
        }
        m_triangles.push_back({m_ring[0], m_ring[1], m_ring[2], -1});
    }
    // Each triangle with the first later one across an edge of it, where the two make a convex quad.
    void joinQuads()
    {
        m_pieces.clear();
        m_used.assign(m_triangles.size(), 0);
        for (size_t i = 0; i < m_triangles.size(); ++i) {
            if (m_used[i])
                continue;
            const Piece& t = m_triangles[i];
            Piece joined = t;
            for (size_t j = i + 1; j < m_triangles.size() && joined[3] < 0; ++j) {
                if (m_used[j])
                    continue;
                const Piece& u = m_triangles[j];
                for (int k = 0; k < 3 && joined[3] < 0; ++k) {
                    for (int l = 0; l < 3; ++l) {
                        // Edge k of t runs back along edge l of u: u's third corner goes between.
                        if (t[size_t(k)] != u[size_t((l + 1) % 3)] || t[size_t((k + 1) % 3)] != u[size_t(l)])
                            continue;
                        const Piece quad{t[size_t(k)], u[size_t((l + 2) % 3)], t[size_t((k + 1) % 3)], t[size_t((k + 2) % 3)]};
                        bool convex = true;
                        for (int c = 0; c < 4 && convex; ++c)
                            convex = cross(quad[size_t(c)], quad[size_t((c + 1) % 4)], quad[size_t((c + 2) % 4)]) > 0;
                        if (convex) {
                            joined = quad;
                            m_used[j] = 1;
                        }
                        break;
                    }
                }
            }
            m_pieces.push_back(joined);
        }
    }

    std::vector<Point> m_points;
    std::vector<int> m_ring;
    std::vector<Piece> m_triangles;
    std::vector<Piece> m_pieces;
    std::vector<char> m_used;
};

// The mesh of the faces `kept` names (all when it is empty).
HxFacetMesh* buildMesh(const HxObjRecords& c, const std::vector<char>& kept, const QString& name)
{
    const auto isKept = [&kept](size_t f) { return kept.empty() || kept[f]; };
    auto* mesh = new HxFacetMesh(name);
    mesh->beginEdit(true);
    // A face of n corners makes at most n - 2 facets, most about n / 2.
    int facets = 0;
    for (size_t f = 0; f < c.faces.size(); ++f)
        facets += isKept(f) ? (c.faces[f].count <= 4 ? 1 : c.faces[f].count / 2) : 0;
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
    const auto cornerValues = [&](const std::vector<int>& perCorner, int count, QVector<qint32>& out, int first, const std::array<int, 4>& k) {
        for (int i = 0; i < 4; ++i) {
            const size_t at = size_t(first + k[size_t(i)]);
            const int value = k[size_t(i)] < 0 || at >= perCorner.size() ? -1 : perCorner[at];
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
    PolygonSplitter splitter;
    std::vector<std::array<int, 4>> single(1);
    std::vector<const QVector3D*> cornerPositions;
    // Made at the first face of more than four corners.
    QVector<qint32> polygonStarts;
    bool hasPolygons = false;
    for (size_t f = 0; f < c.faces.size(); ++f) {
        const HxObjRecords::Face& face = c.faces[f];
        const int* v = c.corners.data() + face.first;
        while (nextSmoothing < c.smoothing.size() && size_t(c.smoothing[nextSmoothing].first) <= f)
            smoothingGroup = c.smoothing[nextSmoothing++].second;
        if (!isKept(f))
            continue;
        defaultMaterialUsed = defaultMaterialUsed || face.material == 0;
        const int first = mesh->getNumFacets();
        const std::vector<std::array<int, 4>>* pieces = &single;
        if (face.count <= 4) {
            single[0] = {0, 1, 2, face.count == 4 ? 3 : -1};
        } else {
            cornerPositions.resize(size_t(face.count));
            for (int k = 0; k < face.count; ++k)
                cornerPositions[size_t(k)] = &c.vertices[size_t(v[k])];
            pieces = &splitter.split(cornerPositions.data(), face.count);
            if (!hasPolygons) {
                hasPolygons = true;
                polygonStarts.resize(first);
                std::iota(polygonStarts.begin(), polygonStarts.end(), 0);
            }
        }
        for (const std::array<int, 4>& k : *pieces) {
            mesh->addFacet(v[k[0]], v[k[1]], v[k[2]], k[3] < 0 ? -1 : v[k[3]], materialIndex[size_t(face.material)],
                           groupIndex[size_t(face.faceGroup)]);
            if (hasPolygons)
                polygonStarts.append(first);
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
    // The splitter's pieces form their polygons by construction.
    mesh->setPolygonStarts(polygonStarts, nullptr, false);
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
    if (records.boundaryInterpolation >= 0)
        mesh->setBoundaryInterpolation(records.boundaryInterpolation);
    *problem = applyTags(records, mesh.get());
    if (!problem->isEmpty())
        return {};
    return mesh;
}

static_assert(int(HxObjRecords::BoundaryNone) == int(HxFacetMesh::BoundaryNone)
                  && int(HxObjRecords::BoundaryEdgeOnly) == int(HxFacetMesh::BoundaryEdgeOnly)
                  && int(HxObjRecords::BoundaryEdgeAndCorner) == int(HxFacetMesh::BoundaryEdgeAndCorner),
              "the reader numbers boundary rules as the mesh does");
