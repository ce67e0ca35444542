/*
 * Computes element selections on a facet mesh: growing, shrinking, linking, loops and rings,
 * similarity, mirroring, inversion and boundaries. The operations that change a selection read the
 * selected bits into a byte mask, edit a mask with the connectivity from HxMeshAdjacency, and pass
 * it to writeSelection, which drops hidden elements and returns the count. The adjacency has to be
 * built from the same mesh first, and rebuilt when the connectivity changes. Arguments these
 * operations reject give -1 and leave the flags as they were, while the loop and ring queries
 * answer with an empty list.
 */
#include <hx/hxselectops.h>

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {
constexpr int FacetType = HxFacetMesh::FacetElements;
constexpr int EdgeType = HxFacetMesh::EdgeElements;
constexpr int VertexType = HxFacetMesh::VertexElements;

// Counting sort of (key, item) pairs into start/items arrays of `keys` runs.
template <class Each>
void buildRuns(int keys, std::vector<int>& start, std::vector<int>& items, Each each)
{
    // Counts go one slot up, so that the running sum turns start[k] into the beginning of run k
    // and start[k + 1] into its end. Three keys with 2, 0 and 1 items give start = 0, 2, 2, 3; the
    // empty run has equal bounds.
    start.assign(size_t(keys) + 1, 0);
    each([&](int key, int) { ++start[size_t(key) + 1]; });
    for (int k = 0; k < keys; ++k)
        start[size_t(k) + 1] += start[size_t(k)];
    items.resize(size_t(start[size_t(keys)]));
    // The write positions advance in a copy, because start has to keep the run bounds. `each` is
    // called twice and must deliver the same pairs both times; within a run the items keep the
    // order of delivery.
    std::vector<int> next(start.begin(), start.end() - 1);
    each([&](int key, int item) { items[size_t(next[size_t(key)]++)] = item; });
}

// Hidden elements that carry the bit are set in the mask too, so callers that walk from selected
// elements test visibility themselves.
std::vector<char> selectedMask(const HxFacetMesh& mesh, int type)
{
    const int n = mesh.getNumElements(type);
    const quint8* flags = mesh.getElementFlagsPtr(type);
    const quint8 bit = HxFacetMesh::selectedBit(type);
    std::vector<char> mask(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        mask[size_t(i)] = (flags[i] & bit) != 0;
    return mask;
}

// Writes `mask` (restricted to visible elements) as the type's selection; returns the count.
int writeSelection(HxFacetMesh& mesh, int type, const std::vector<char>& mask, const std::vector<char>& visible)
{
    // Both masks need an entry for each element of the type. A hidden element loses its bit here
    // even when the mask has it set, which is why callers may leave hidden entries in their masks.
    const int n = mesh.getNumElements(type);
    quint8* flags = mesh.getElementFlagsPtr(type);
    const quint8 bit = HxFacetMesh::selectedBit(type);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const bool on = mask[size_t(i)] && visible[size_t(i)];
        // Only bytes that change are written: the undo history compares them.
        if (bool(flags[i] & bit) != on)
            flags[i] = on ? quint8(flags[i] | bit) : quint8(flags[i] & ~bit);
        // Counts what is selected afterwards, not what changed.
        count += on;
    }
    return count;
}

// fits compares element counts, which two different meshes can share, so the address is compared
// as well.
bool validType(const HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type)
{
    return HxFacetMesh::isElementType(type) && adjacency.fits(mesh) && &adjacency.mesh() == &mesh;
}

QVector3D position(const float* p, int v)
{
    return QVector3D(p[3 * v], p[3 * v + 1], p[3 * v + 2]);
}

// The facet's normal scaled by twice its area.
QVector3D areaNormal(const HxFacet& f, const float* p)
{
    const QVector3D a = position(p, f.m_vertIndices[0]), b = position(p, f.m_vertIndices[1]),
                    c = position(p, f.m_vertIndices[2]);
    if (f.isTriangle())
        return QVector3D::crossProduct(b - a, c - a);
    // The cross product of the diagonals is also twice the area of a flat quad. For the unit
    // square (0,0), (1,0), (1,1), (0,1) the diagonals are (1,1) and (-1,1), and the result has
    // length 2.
    return QVector3D::crossProduct(c - a, position(p, f.m_vertIndices[3]) - b);
}

// Calls fn(neighbour) for each visible neighbour of element i.
template <class Fn>
void forNeighbours(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, const std::vector<char>& visible,
                   const std::vector<char>& facetVisible, int type, int mode, int i, Fn fn)
{
    // The same neighbour can be passed to fn more than once: two quads with a common edge meet at
    // two vertices, so going by vertices reports the other quad twice. fn has to tolerate repeats.
    const HxFacet* facets = mesh.getFacetsPtr();
    const HxEdge* edges = mesh.getEdgesPtr();
    const bool byEdge = mode == HxSelectOps::ThroughEdges;
    if (type == FacetType) {
        const HxFacet& f = facets[i];
        for (int k = 0; k < f.getNumVertices(); ++k) {
            const auto around = byEdge ? adj.facetsOfEdge(f.m_edgeIndices[k]) : adj.facetsOfVertex(f.m_vertIndices[k]);
            for (int g : around)
                if (g != i && visible[size_t(g)])
                    fn(g);
        }
    } else if (type == EdgeType) {
        // Through edges, an edge's neighbours are the other edges of the visible facets beside it.
        // They need no visibility test, since an edge of a visible facet is itself visible.
        if (byEdge) {
            for (int g : adj.facetsOfEdge(i)) {
                if (!facetVisible[size_t(g)])
                    continue;
                for (int k = 0; k < facets[g].getNumVertices(); ++k)
                    if (facets[g].m_edgeIndices[k] != i)
                        fn(facets[g].m_edgeIndices[k]);
            }
        } else {
            // Through vertices, the neighbours are the visible edges that share one of the two
            // ends.
            for (int end = 0; end < 2; ++end)
                for (int e : adj.edgesOfVertex(edges[i].m_vertIndices[end]))
                    if (e != i && visible[size_t(e)])
                        fn(e);
        }
    } else {
        // Through edges, a vertex reaches the far end of an edge, provided a visible facet uses
        // that edge. An edge without facets leads nowhere.
        if (byEdge) {
            for (int e : adj.edgesOfVertex(i)) {
                bool edgeShown = false;
                for (int g : adj.facetsOfEdge(e))
                    edgeShown = edgeShown || facetVisible[size_t(g)];
                if (edgeShown)
                    fn(edges[e].m_vertIndices[0] == i ? edges[e].m_vertIndices[1] : edges[e].m_vertIndices[0]);
            }
        } else {
            // Through vertices, a vertex reaches all other corners of the visible facets around
            // it, so in a quad the diagonal corner counts too.
            for (int g : adj.facetsOfVertex(i)) {
                if (!facetVisible[size_t(g)])
                    continue;
                for (int k = 0; k < facets[g].getNumVertices(); ++k)
                    if (facets[g].m_vertIndices[k] != i)
                        fn(facets[g].m_vertIndices[k]);
            }
        }
    }
}

// Shared body of grow and shrink. A step count below 1 is taken as 1.
int growOrShrink(HxFacetMesh& mesh, const HxMeshAdjacency& adj, int type, int mode, int steps, bool grow)
{
    if (!validType(mesh, adj, type) || (mode != HxSelectOps::ThroughVertices && mode != HxSelectOps::ThroughEdges))
        return -1;
    const std::vector<char> visible = adj.visibleMask(type);
    // The facet mask is needed for edges and vertices as well, since their neighbours are found
    // through visible facets.
    const std::vector<char> facetVisible = type == FacetType ? visible : adj.visibleMask(FacetType);
    std::vector<char> mask = selectedMask(mesh, type);
    const int n = int(mask.size());
    std::vector<int> changed;
    for (int step = 0; step < std::max(steps, 1); ++step) {
        // Changes are collected against the unmodified mask and applied after the pass. Applied at
        // once, an element added at a low index would spread again in the same pass, and one step
        // would run far across the mesh.
        changed.clear();
        for (int i = 0; i < n; ++i) {
            if (!mask[size_t(i)] || !visible[size_t(i)])
                continue;
            if (grow) {
                forNeighbours(mesh, adj, visible, facetVisible, type, mode, i, [&](int j) {
                    if (!mask[size_t(j)])
                        changed.push_back(j);
                });
            } else {
                // An element goes when a visible neighbour is unselected. Hidden neighbours are
                // not reported and the open rim of a mesh has none, so neither wears the selection
                // away; a fully selected mesh stays as it is.
                bool border = false;
                forNeighbours(mesh, adj, visible, facetVisible, type, mode, i,
                              [&](int j) { border = border || !mask[size_t(j)]; });
                if (border)
                    changed.push_back(i);
            }
        }
        // Nothing left to change means later steps would do nothing either, so a very large step
        // count ends early.
        if (changed.empty())
            break;
        for (int j : changed)
            mask[size_t(j)] = grow;
    }
    return writeSelection(mesh, type, mask, visible);
}

// The slot of `edge` in facet f, -1 when it is none of its edges.
int edgeSlot(const HxFacet& f, int edge)
{
    for (int k = 0; k < f.getNumVertices(); ++k)
        if (f.m_edgeIndices[k] == edge)
            return k;
    return -1;
}

// The position of `vertex` among the facet's corners, -1 when it is not one of them.
int cornerOf(const HxFacet& f, int vertex)
{
    for (int k = 0; k < f.getNumVertices(); ++k)
        if (f.m_vertIndices[k] == vertex)
            return k;
    return -1;
}

// Texture indices take four slots per facet, for triangles too, so corner 2 of facet 5 is at 22.
// Equal indices match, also when both corners have the same negative index; a negative index
// against a valid one counts as a seam. Different indices still match when their coordinates are
// exactly equal.
bool sameTexCoord(const HxCornerAttributes& c, int f, int cf, int g, int cg)
{
    const int a = c.texCoordIndices[4 * f + cf], b = c.texCoordIndices[4 * g + cg];
    if (a == b)
        return true;
    if (a < 0 || b < 0)
        return false;
    return c.texCoords[2 * a] == c.texCoords[2 * b] && c.texCoords[2 * a + 1] == c.texCoords[2 * b + 1];
}

// Whether a delimiter stops the flood across `edge` from facet f to g.
struct Delimit
{
    // The mesh and the delimiters are held by reference and have to outlive this object.
    const HxFacetMesh& mesh;
    const HxSelectOps::LinkedDelimiters& d;
    const HxCornerAttributes* corners;
    const float* weights;
    std::vector<QVector3D> normals;
    float minCos = -2.0f;

    Delimit(const HxFacetMesh& m, const HxSelectOps::LinkedDelimiters& delimiters) : mesh(m), d(delimiters)
    {
        // A null pointer turns the seam test off in stops, whether seams were not asked for or the
        // mesh has no texture indices to compare.
        corners = d.uvSeams && m.getCornerAttributes() && !m.getCornerAttributes()->texCoordIndices.isEmpty()
                      ? m.getCornerAttributes()
                      : nullptr;
        weights = d.weightedEdges ? m.getEdgeWeightsPtr() : nullptr;
        if (d.maxAngleDegrees > 0.0) {
            // The cap at 180 keeps the cosine falling as the angle grows. A limit of 30 degrees
            // gives about 0.866: facets whose normals have a dot product of 0.9 stay joined, at
            // 0.8 they are parted.
            minCos = float(std::cos(std::min(d.maxAngleDegrees, 180.0) * M_PI / 180.0));
            normals.resize(size_t(m.getNumFacets()));
            const float* p = m.getVerticesPtr();
            // A facet without area gets a null normal. Its dot product with any other is 0, so
            // limits under 90 degrees cut it off from its neighbours.
            for (int f = 0; f < m.getNumFacets(); ++f)
                normals[size_t(f)] = areaNormal(m.getFacet(f), p).normalized();
        }
    }

    // Any one delimiter is enough to stop. Both facets must contain `edge`, since the seam test
    // looks up its end vertices in each of them.
    bool stops(int edge, int f, int g) const
    {
        const HxFacet& a = mesh.getFacetsPtr()[f];
        const HxFacet& b = mesh.getFacetsPtr()[g];
        if (d.faceGroups && a.m_faceGroupIndex != b.m_faceGroupIndex)
            return true;
        if (d.surfaces && a.m_materialIndex != b.m_materialIndex)
            return true;
        // Facets without an entry read as region -1, so two of them count as lying in the same
        // region.
        if (!d.facetRegions.isEmpty() && d.facetRegions.value(f, -1) != d.facetRegions.value(g, -1))
            return true;
        if (weights && weights[edge] > 0.0f)
            return true;
        if (!normals.empty() && QVector3D::dotProduct(normals[size_t(f)], normals[size_t(g)]) < minCos)
            return true;
        if (corners) {
            const HxEdge& e = mesh.getEdgesPtr()[edge];
            // The seam test compares both ends, and a difference at either one stops. The same
            // vertex usually has different corner numbers in the two facets, hence the lookup by
            // vertex.
            for (int end = 0; end < 2; ++end) {
                const int v = e.m_vertIndices[end];
                if (!sameTexCoord(*corners, f, cornerOf(a, v), g, cornerOf(b, v)))
                    return true;
            }
        }
        return false;
    }
};

// Indices out of range and hidden elements are passed over; duplicates set the same entry again.
// Entries already set in `mask` stay.
void setSelectedBits(HxFacetMesh& mesh, int type, const QVector<int>& elements, const std::vector<char>& visible,
                     std::vector<char>& mask)
{
    for (int i : elements)
        if (i >= 0 && i < mesh.getNumElements(type) && visible[size_t(i)])
            mask[size_t(i)] = 1;
}

// The facet across edge `edge` from f when exactly two facets share it; -1 otherwise.
int otherFacet(const HxMeshAdjacency& adj, int edge, int f)
{
    // On the mesh rim, or where three or more facets meet, there is no single continuation; the -1
    // ends the walk in walkRing.
    const auto around = adj.facetsOfEdge(edge);
    if (around.size() != 2)
        return -1;
    return around.b[0] == f ? around.b[1] : around.b[0];
}

// Walks the ring from `edge` through facet `from`; calls edgeFn and facetFn on what it passes.
template <class EdgeFn, class FacetFn>
void walkRing(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, const std::vector<char>& facetVisible, int edge,
              int from, EdgeFn edgeFn, FacetFn facetFn)
{
    // `from` has to be a facet of `edge`, or the slot lookup below finds nothing. facetFn decides
    // whether to go on: false ends the walk before the facet is crossed. Triangles end it too, as
    // they have no opposite edge.
    int e = edge, f = from;
    const HxFacet* facets = mesh.getFacetsPtr();
    // The guard bounds the walk by the number of facets, even if facetFn were to accept facets
    // repeatedly.
    for (int guard = 0; f >= 0 && guard <= mesh.getNumFacets(); ++guard) {
        if (facets[f].isTriangle() || !facetVisible[size_t(f)])
            return;
        if (!facetFn(f))
            return; // been here: the ring closed
        const int k = edgeSlot(facets[f], e);
        // In a quad the opposite edge is two slots on: entering through slot 1 leaves through 3,
        // and entering through 3 leaves through (3 + 2) % 4 = 1.
        e = facets[f].m_edgeIndices[(k + 2) % 4];
        edgeFn(e);
        f = otherFacet(adj, e, f);
    }
}

// An edge without any facet counts as hidden, unlike a vertex without facets in visibleMask.
bool edgeVisible(const HxMeshAdjacency& adj, const std::vector<char>& facetVisible, int edge)
{
    for (int g : adj.facetsOfEdge(edge))
        if (facetVisible[size_t(g)])
            return true;
    return false;
}

// The edge opposite `edge` at `vertex` when four visible quads and four edges meet there; -1 otherwise.
int oppositeAtVertex(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, const std::vector<char>& facetVisible,
                     int edge, int vertex)
{
    // The count of four applies to all facets and edges at the vertex, hidden ones included. A
    // loop therefore ends at the mesh rim, at irregular vertices and next to hidden facets or
    // triangles.
    const auto facetsAround = adj.facetsOfVertex(vertex);
    const auto edgesAround = adj.edgesOfVertex(vertex);
    if (facetsAround.size() != 4 || edgesAround.size() != 4)
        return -1;
    for (int g : facetsAround)
        if (mesh.getFacetsPtr()[g].isTriangle() || !facetVisible[size_t(g)])
            return -1;
    // The edge straight ahead is the one that shares no facet with `edge`. In a grid, arriving by
    // the west edge, north and south each share a quad with it and east does not, so east is
    // returned.
    const auto mine = adj.facetsOfEdge(edge);
    for (int c : edgesAround) {
        if (c == edge)
            continue;
        bool shares = false;
        for (int g : adj.facetsOfEdge(c))
            shares = shares || std::find(mine.begin(), mine.end(), g) != mine.end();
        if (!shares)
            return c;
    }
    return -1;
}

// Takes its argument by value because it sorts in place; 5, 2, 5 comes back as 2, 5.
template <class T>
QVector<int> sortedUnique(T items)
{
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return QVector<int>(items.begin(), items.end());
}

// Walks from both ends of `edge` and returns the edges in walking order. `seen` needs an entry per
// edge; the marks stay with the caller, who can use them to skip edges of loops already walked.
std::vector<int> loopEdges(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, const std::vector<char>& facetVisible,
                           int edge, std::vector<char>& seen)
{
    std::vector<int> out{edge};
    seen[size_t(edge)] = 1;
    const HxEdge* edges = mesh.getEdgesPtr();
    for (int end = 0; end < 2; ++end) {
        int e = edge, v = edges[edge].m_vertIndices[end];
        for (;;) {
            const int next = oppositeAtVertex(mesh, adj, facetVisible, e, v);
            // In a closed loop the first walk comes back to the start edge and stops at its mark;
            // the second walk then stops at its first step, so no edge is listed twice.
            if (next < 0 || seen[size_t(next)])
                break;
            seen[size_t(next)] = 1;
            out.push_back(next);
            // Steps to the far end of the new edge, where the walk goes on.
            v = edges[next].m_vertIndices[0] == v ? edges[next].m_vertIndices[1] : edges[next].m_vertIndices[0];
            e = next;
        }
    }
    return out;
}

// Walks out through each facet beside `edge` and collects the edges passed, and the facets crossed
// when `crossed` is given.
std::vector<int> ringEdges(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, const std::vector<char>& facetVisible,
                           int edge, std::vector<int>* crossed)
{
    std::vector<int> out{edge};
    std::vector<int> facetsSeen;
    for (int f : adj.facetsOfEdge(edge)) {
        walkRing(
            mesh, adj, facetVisible, edge, f, [&](int e) { out.push_back(e); },
            [&](int g) {
                // The list is shared by the walks from all sides. On a closed band of eight quads
                // the first walk crosses all eight and passes the start edge again, then stops;
                // the second stops at once. The result then holds the start edge twice, which
                // callers have to allow for.
                if (std::find(facetsSeen.begin(), facetsSeen.end(), g) != facetsSeen.end())
                    return false;
                facetsSeen.push_back(g);
                return true;
            });
    }
    if (crossed)
        *crossed = facetsSeen;
    return out;
}

// `facetVisible` has to come from the same adjacency. An edge with no visible facet is refused
// along with indices out of range.
bool validEdge(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, const std::vector<char>& facetVisible, int edge)
{
    return adj.fits(mesh) && edge >= 0 && edge < mesh.getNumEdges() && edgeVisible(adj, facetVisible, edge);
}
} // namespace

// Builds three tables: facets by edge, facets by vertex and edges by vertex. As facets and edges
// are visited in index order, each run is ascending: an edge between facets 3 and 7 has the run 3,
// 7. The object refers to the mesh and reads its flags later, so the mesh has to outlive it.
HxMeshAdjacency::HxMeshAdjacency(const HxFacetMesh& mesh)
    : m_mesh(mesh), m_numVertices(mesh.getNumVertices()), m_numFacets(mesh.getNumFacets()), m_numEdges(mesh.getNumEdges())
{
    const HxFacet* facets = mesh.getFacetsPtr();
    const HxEdge* edges = mesh.getEdgesPtr();
    buildRuns(m_numEdges, m_edgeFacetStart, m_edgeFacets, [&](auto put) {
        for (int f = 0; f < m_numFacets; ++f)
            for (int k = 0; k < facets[f].getNumVertices(); ++k)
                put(facets[f].m_edgeIndices[k], f);
    });
    buildRuns(m_numVertices, m_vertexFacetStart, m_vertexFacets, [&](auto put) {
        for (int f = 0; f < m_numFacets; ++f)
            for (int k = 0; k < facets[f].getNumVertices(); ++k)
                put(facets[f].m_vertIndices[k], f);
    });
    buildRuns(m_numVertices, m_vertexEdgeStart, m_vertexEdges, [&](auto put) {
        for (int e = 0; e < m_numEdges; ++e) {
            put(edges[e].m_vertIndices[0], e);
            put(edges[e].m_vertIndices[1], e);
        }
    });
}

// Compares counts alone. A change that reconnects elements but keeps the counts passes this test,
// so the adjacency must be rebuilt after it explicitly.
bool HxMeshAdjacency::fits(const HxFacetMesh& mesh) const
{
    return mesh.getNumVertices() == m_numVertices && mesh.getNumFacets() == m_numFacets && mesh.getNumEdges() == m_numEdges;
}

// Computed from the mesh's current flags at each call, so hiding or showing facets needs no new
// adjacency, but a mask kept by a caller goes stale. Visibility of edges and vertices follows from
// the facets; a type that is neither facet nor edge is treated as vertex.
std::vector<char> HxMeshAdjacency::visibleMask(int type) const
{
    const quint8* facetFlags = m_mesh.getFacetFlagsPtr();
    std::vector<char> facetVisible(static_cast<size_t>(m_numFacets));
    for (int f = 0; f < m_numFacets; ++f)
        facetVisible[size_t(f)] = !(facetFlags[f] & HxFacetMesh::c_facetHidden);
    if (type == FacetType)
        return facetVisible;
    if (type == EdgeType) {
        std::vector<char> out(size_t(m_numEdges), 0);
        for (int e = 0; e < m_numEdges; ++e)
            out[size_t(e)] = edgeVisible(*this, facetVisible, e);
        return out;
    }
    std::vector<char> out(size_t(m_numVertices), 0);
    for (int v = 0; v < m_numVertices; ++v) {
        const Range around = facetsOfVertex(v);
        // A vertex with no facets starts out as shown, so loose points can be selected; one with
        // facets needs at least one visible.
        bool shown = around.size() == 0;
        for (int f : around)
            shown = shown || facetVisible[size_t(f)];
        out[size_t(v)] = shown;
    }
    return out;
}

namespace HxSelectOps {

int grow(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type, int mode, int steps)
{
    return growOrShrink(mesh, adjacency, type, mode, steps, true);
}

int shrink(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type, int mode, int steps)
{
    return growOrShrink(mesh, adjacency, type, mode, steps, false);
}

// Adds the connected pieces that the seeds touch to the current selection. Without `seeds` the
// selected elements are the seeds; with them, the old selection is kept but does not spread.
// Connection is worked out between facets for all types, then carried over to their edges or
// vertices.
int linked(HxFacetMesh& mesh, const HxMeshAdjacency& adj, int type, const LinkedDelimiters& delimiters,
           const QVector<int>* seeds)
{
    if (!validType(mesh, adj, type))
        return -1;
    const std::vector<char> facetVisible = adj.visibleMask(FacetType);
    const std::vector<char> visible = type == FacetType ? facetVisible : adj.visibleMask(type);
    std::vector<char> mask = selectedMask(mesh, type);
    std::vector<char> seedMask = seeds ? std::vector<char>(mask.size(), 0) : mask;
    if (seeds)
        setSelectedBits(mesh, type, *seeds, visible, seedMask);

    const HxFacet* facets = mesh.getFacetsPtr();
    const int numFacets = mesh.getNumFacets();
    // Pieces by union-find over the mesh in its own order (sequential reads,
    // where a walk from the seeds jumps about the arrays): across each edge
    // no delimiter stops, or, without delimiters, within each vertex's fan,
    // so that facets sharing only a vertex are linked too.
    std::vector<int> parent(static_cast<size_t>(numFacets));
    for (int f = 0; f < numFacets; ++f)
        parent[size_t(f)] = f;
    // Follows parents up to the root and on the way points each visited facet at its grandparent,
    // which keeps later searches short.
    auto find = [&](int f) {
        while (parent[size_t(f)] != f) {
            parent[size_t(f)] = parent[size_t(parent[size_t(f)])];
            f = parent[size_t(f)];
        }
        return f;
    };
    auto unite = [&](int f, int g) {
        f = find(f);
        g = find(g);
        // The smaller index becomes the root, so a parent is not above its child and no cycle can
        // arise. The root of a piece is its lowest facet, whatever the order of joining.
        if (f != g)
            parent[size_t(std::max(f, g))] = std::min(f, g);
    };
    const bool delimited = delimiters.any();
    if (delimited) {
        // Built only when a delimiter is set, since the angle limit makes it compute the normals
        // of all facets.
        const Delimit delimit(mesh, delimiters);
        for (int e = 0; e < mesh.getNumEdges(); ++e) {
            const auto around = adj.facetsOfEdge(e);
            for (int i = 1; i < around.size(); ++i) {
                const int f = around.b[0], g = around.b[i];
                if (facetVisible[size_t(f)] && facetVisible[size_t(g)] && !delimit.stops(e, f, g))
                    unite(f, g);
            }
        }
    } else {
        for (int v = 0; v < mesh.getNumVertices(); ++v) {
            // Joining every visible facet with the first visible one links the whole fan. With
            // facets 4, 9 and 12 around the vertex and 4 hidden, 9 becomes the first and 12 is
            // joined to it.
            int first = -1;
            for (int g : adj.facetsOfVertex(v)) {
                if (!facetVisible[size_t(g)])
                    continue;
                if (first < 0)
                    first = g;
                else
                    unite(first, g);
            }
        }
    }
    // Pieces are marked at their root, which holds because all joining is finished by now; a later
    // unite could move a root away from its mark.
    std::vector<char> seedPiece(size_t(numFacets), 0);
    auto seedFacet = [&](int f) {
        if (facetVisible[size_t(f)])
            seedPiece[size_t(find(f))] = 1;
    };
    for (int i = 0; i < int(seedMask.size()); ++i) {
        if (!seedMask[size_t(i)] || !visible[size_t(i)])
            continue;
        // The seed itself is selected directly, so a loose vertex, which belongs to no piece, is
        // still included.
        mask[size_t(i)] = 1;
        // An edge or vertex seeds the pieces of all visible facets around it. A seed edge lying on
        // a delimiter therefore selects the pieces on both sides.
        if (type == FacetType)
            seedFacet(i);
        else if (type == EdgeType)
            for (int f : adj.facetsOfEdge(i))
                seedFacet(f);
        else
            for (int f : adj.facetsOfVertex(i))
                seedFacet(f);
    }
    std::vector<char> reached(size_t(numFacets), 0);
    // Hidden facets were not joined to anything and are left out here.
    for (int f = 0; f < numFacets; ++f)
        reached[size_t(f)] = facetVisible[size_t(f)] && seedPiece[size_t(find(f))];
    for (int f = 0; f < numFacets; ++f) {
        if (!reached[size_t(f)])
            continue;
        const HxFacet& facet = facets[f];
        if (type == FacetType)
            mask[size_t(f)] = 1;
        else
            for (int k = 0; k < facet.getNumVertices(); ++k)
                mask[size_t(type == EdgeType ? facet.m_edgeIndices[k] : facet.m_vertIndices[k])] = 1;
    }
    return writeSelection(mesh, type, mask, visible);
}

// Returns the loop as ascending edge indices and leaves the selection alone. The list is empty
// when the edge is out of range or has no visible facet.
QVector<int> edgeLoop(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, int edge)
{
    const std::vector<char> facetVisible = adj.visibleMask(FacetType);
    if (!validEdge(mesh, adj, facetVisible, edge))
        return {};
    std::vector<char> seen(size_t(mesh.getNumEdges()), 0);
    return sortedUnique(loopEdges(mesh, adj, facetVisible, edge, seen));
}

QVector<int> edgeRing(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, int edge)
{
    const std::vector<char> facetVisible = adj.visibleMask(FacetType);
    if (!validEdge(mesh, adj, facetVisible, edge))
        return {};
    // Sorting out duplicates also removes the second mention of the start edge in a closed ring.
    return sortedUnique(ringEdges(mesh, adj, facetVisible, edge, nullptr));
}

// The quads crossed by the ring through `edge`, not those lying along its edge loop. If just
// triangles touch the edge the result is empty.
QVector<int> facetLoop(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, int edge)
{
    const std::vector<char> facetVisible = adj.visibleMask(FacetType);
    if (!validEdge(mesh, adj, facetVisible, edge))
        return {};
    std::vector<int> crossed;
    ringEdges(mesh, adj, facetVisible, edge, &crossed);
    return sortedUnique(crossed);
}

namespace {
// Adds the loop (ring) through `edge` to `mask` of the type.
void addLoop(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, const std::vector<char>& facetVisible, int type,
             int kind, int edge, std::vector<char>& mask, std::vector<char>& loopSeen)
{
    const HxEdge* edges = mesh.getEdgesPtr();
    // For facets `kind` makes no difference: the facets of the ring are taken in both cases.
    if (type == FacetType) {
        std::vector<int> crossed;
        ringEdges(mesh, adj, facetVisible, edge, &crossed);
        for (int f : crossed)
            mask[size_t(f)] = 1;
        return;
    }
    // Only the edge loop walk marks `loopSeen`; a caller that wants to skip finished rings has to
    // mark them itself.
    const std::vector<int> found = kind == EdgeRing ? ringEdges(mesh, adj, facetVisible, edge, nullptr)
                                                    : loopEdges(mesh, adj, facetVisible, edge, loopSeen);
    for (int e : found) {
        if (type == EdgeType)
            mask[size_t(e)] = 1;
        else {
            mask[size_t(edges[e].m_vertIndices[0])] = 1;
            mask[size_t(edges[e].m_vertIndices[1])] = 1;
        }
    }
}
} // namespace

// Extends the selection by the loop or ring through every edge that the selection singles out.
// Facets accept just EdgeLoop.
int selectLoops(HxFacetMesh& mesh, const HxMeshAdjacency& adj, int type, int kind)
{
    if (!validType(mesh, adj, type) || (kind != EdgeLoop && kind != EdgeRing) || (type == FacetType && kind != EdgeLoop))
        return -1;
    const std::vector<char> facetVisible = adj.visibleMask(FacetType);
    const std::vector<char> visible = type == FacetType ? facetVisible : adj.visibleMask(type);
    std::vector<char> mask = selectedMask(mesh, type);
    // Start edges are judged by the selection as it was on entry. Judged by the growing mask,
    // freshly added elements would start loops of their own and the selection could flood the
    // mesh.
    const std::vector<char> start = mask;
    const HxEdge* edges = mesh.getEdgesPtr();
    std::vector<char> loopSeen(size_t(mesh.getNumEdges()), 0);
    std::vector<char> ringSeen(size_t(mesh.getNumEdges()), 0);
    for (int e = 0; e < mesh.getNumEdges(); ++e) {
        bool through = false;
        if (type == EdgeType)
            through = start[size_t(e)] && visible[size_t(e)];
        else if (type == VertexType)
            through = start[size_t(edges[e].m_vertIndices[0])] && start[size_t(edges[e].m_vertIndices[1])];
        else {
            // For facets, two selected neighbours give the direction: the ring through their
            // common edge runs across both. An edge with a third facet is not used.
            int selectedAround = 0;
            for (int f : adj.facetsOfEdge(e))
                selectedAround += start[size_t(f)] && visible[size_t(f)];
            through = selectedAround == 2 && adj.facetsOfEdge(e).size() == 2;
        }
        // A loop found once holds every edge of it: walk each only once.
        if (!through || (kind == EdgeLoop && type != FacetType && loopSeen[size_t(e)]) ||
            ((kind == EdgeRing || type == FacetType) && ringSeen[size_t(e)]) || !edgeVisible(adj, facetVisible, e))
            continue;
        // addLoop leaves no marks for rings, so the ring is walked here to record its edges. In a
        // closed ring of eight edges the first one found marks all, and the other seven are
        // skipped.
        if (kind == EdgeRing || type == FacetType) {
            for (int r : ringEdges(mesh, adj, facetVisible, e, nullptr))
                ringSeen[size_t(r)] = 1;
        }
        addLoop(mesh, adj, facetVisible, type, kind, e, mask, loopSeen);
    }
    return writeSelection(mesh, type, mask, visible);
}

// Adds the loop or ring through one given edge, which need not be selected itself. Unlike
// selectLoops it takes either kind for facets, with the same result.
int selectLoopThrough(HxFacetMesh& mesh, const HxMeshAdjacency& adj, int type, int kind, int edge)
{
    if (!validType(mesh, adj, type) || (kind != EdgeLoop && kind != EdgeRing))
        return -1;
    const std::vector<char> facetVisible = adj.visibleMask(FacetType);
    if (!validEdge(mesh, adj, facetVisible, edge))
        return -1;
    const std::vector<char> visible = type == FacetType ? facetVisible : adj.visibleMask(type);
    std::vector<char> mask = selectedMask(mesh, type);
    std::vector<char> loopSeen(size_t(mesh.getNumEdges()), 0);
    addLoop(mesh, adj, facetVisible, type, kind, edge, mask, loopSeen);
    return writeSelection(mesh, type, mask, visible);
}

// Tells which element type a similarity kind applies to. selectSimilar compares this with its
// type, so a new kind has to be entered here or it is refused.
int similarKindType(int kind)
{
    switch (kind) {
    case FacetNormal:
    case FacetArea:
    case FacetFaceGroup:
    case FacetSurface:
        return FacetType;
    case EdgeLength:
    case EdgeDirection:
        return EdgeType;
    case VertexEdgeCount:
        return VertexType;
    default:
        return -1;
    }
}

namespace {
// Unit directions, one per distinct reference (to about 1e-4), and a test of
// whether a direction lies within the angle of one of them.
struct DirectionSet
{
    std::vector<QVector3D> refs;
    float minCos = 1.0f;
    bool eitherWay = false;

    // `d` has to be of unit length: near reads the dot product with a reference as the cosine
    // times the length of its own argument.
    void add(const QVector3D& d)
    {
        for (const QVector3D& r : refs)
            if ((r - d).lengthSquared() < 1e-8f)
                return;
        refs.push_back(d);
    }
    // `d` need not be of unit length: the angle is tested against its length
    // without a square root.
    bool near(const QVector3D& d) const
    {
        const float len2 = d.lengthSquared();
        // An element without length has no direction and matches nothing; written this way, the
        // test turns down NaN as well.
        if (!(len2 > 0.0f))
            return false;
        const float limit2 = minCos * minCos * len2;
        for (const QVector3D& r : refs) {
            float c = QVector3D::dotProduct(r, d);
            // Edges have no preferred sense: swapping the two end vertices flips the vector but
            // must not change the match.
            if (eitherWay)
                c = std::abs(c);
            // Squaring loses the sign, so the cases differ. With minCos 0.5 and length 2, limit2
            // is 1: c = 1.2 passes and c = -1.2 fails on its sign. With minCos -0.5 (120 degrees)
            // limit2 is also 1: c = -0.8 passes, as 0.64 is at most 1, and c = -1.2 fails.
            if (minCos >= 0.0f ? (c >= 0.0f && c * c >= limit2) : (c >= 0.0f || c * c <= limit2))
                return true;
        }
        return false;
    }
};

// Whether a value lies within a relative tolerance of one of the sorted references.
bool nearValue(const std::vector<float>& sorted, float value, double tolerance)
{
    // |r - value| <= tolerance * r, for r > 0: r in [value / (1 + t), value / (1 - t)].
    const double lo = value / (1.0 + tolerance);
    // For value 10 and tolerance 0.25 the references from 8 to about 13.33 match. From a tolerance
    // of 1 on there is no upper bound.
    const double hi = tolerance < 1.0 ? value / (1.0 - tolerance) : INFINITY;
    // The smallest reference not below the lower bound decides: if it exceeds the upper bound, so
    // do all after it. The 1e-6 margins absorb rounding, so that a tolerance of 0 still finds
    // equal sizes.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), float(lo * (1.0 - 1e-6)));
    return it != sorted.end() && *it <= hi * (1.0 + 1e-6);
}
} // namespace

// Adds the visible elements that resemble one of those selected. `threshold` is an angle in
// degrees for FacetNormal and EdgeDirection and a relative tolerance for FacetArea and EdgeLength;
// the other kinds compare exactly and use it just for the validity check.
int selectSimilar(HxFacetMesh& mesh, const HxMeshAdjacency& adj, int type, int kind, double threshold)
{
    if (!validType(mesh, adj, type) || similarKindType(kind) != type || !std::isfinite(threshold) || threshold < 0.0)
        return -1;
    const std::vector<char> visible = adj.visibleMask(type);
    std::vector<char> mask = selectedMask(mesh, type);
    const int n = int(mask.size());
    const float* p = mesh.getVerticesPtr();
    const HxFacet* facets = mesh.getFacetsPtr();
    const HxEdge* edges = mesh.getEdgesPtr();
    std::vector<int> refs;
    for (int i = 0; i < n; ++i)
        if (mask[size_t(i)] && visible[size_t(i)])
            refs.push_back(i);
    // With no visible reference the result is 0, and writing the mask back still clears the bits
    // of hidden elements.
    if (refs.empty())
        return writeSelection(mesh, type, mask, visible);

    auto edgeVector = [&](int e) { return position(p, edges[e].m_vertIndices[1]) - position(p, edges[e].m_vertIndices[0]); };
    auto select = [&](auto similar) {
        // Selected elements are not tested again, so a reference stays selected even if it has no
        // direction or misses its own tolerance by rounding.
        for (int i = 0; i < n; ++i)
            if (!mask[size_t(i)] && visible[size_t(i)] && similar(i))
                mask[size_t(i)] = 1;
    };
    if (kind == FacetNormal || kind == EdgeDirection) {
        DirectionSet set;
        set.minCos = float(std::cos(std::min(threshold, 180.0) * M_PI / 180.0));
        set.eitherWay = kind == EdgeDirection;
        auto dir = [&](int i) { return kind == FacetNormal ? areaNormal(facets[i], p) : edgeVector(i); };
        for (int i : refs) {
            const QVector3D d = dir(i);
            // Elements without a direction give no reference, and normalizing them would yield a
            // null vector.
            if (d.lengthSquared() > 0.0f)
                set.add(d.normalized());
        }
        select([&](int i) { return set.near(dir(i)); });
    } else if (kind == FacetArea || kind == EdgeLength) {
        auto measure = [&](int i) {
            // areaNormal has twice the area as its length, hence the half.
            return kind == FacetArea ? 0.5f * areaNormal(facets[i], p).length() : edgeVector(i).length();
        };
        std::vector<float> values;
        for (int i : refs)
            values.push_back(measure(i));
        // nearValue searches by bisection and needs the references in ascending order.
        std::sort(values.begin(), values.end());
        select([&](int i) { return nearValue(values, measure(i), threshold); });
    } else if (kind == FacetFaceGroup || kind == FacetSurface) {
        // One entry for each possible index, so a lookup replaces a search through the references.
        // The indices have to lie between 0 and 65535.
        std::vector<char> groups(0x10000, 0);
        auto group = [&](int f) { return kind == FacetFaceGroup ? facets[f].m_faceGroupIndex : facets[f].m_materialIndex; };
        for (int f : refs)
            groups[group(f)] = 1;
        select([&](int f) { return groups[group(f)] != 0; });
    } else {
        // Indexed by the number of edges at a vertex, hidden edges included. References with 4 and
        // 6 edges make a table of 7 entries with 4 and 6 set; a vertex with 9 edges lies beyond it
        // and does not match.
        std::vector<char> counts;
        for (int v : refs) {
            const size_t c = size_t(adj.edgesOfVertex(v).size());
            if (counts.size() <= c)
                counts.resize(c + 1, 0);
            counts[c] = 1;
        }
        select([&](int v) {
            const size_t c = size_t(adj.edgesOfVertex(v).size());
            return c < counts.size() && counts[c];
        });
    }
    return writeSelection(mesh, type, mask, visible);
}

namespace {
// The facet whose corners are the mirrors of `facet`'s, among the facets
// around the first mirrored corner; -1 when there is none.
int mirrorFacet(const HxFacetMesh& mesh, const HxMeshAdjacency& adj, int facet, const QVector<int>& vertexMap)
{
    const HxFacet& f = mesh.getFacet(facet);
    const int n = f.getNumVertices();
    int mirrored[4];
    for (int k = 0; k < n; ++k) {
        mirrored[k] = vertexMap[f.m_vertIndices[k]];
        // One corner without a partner is enough to leave the facet without one.
        if (mirrored[k] < 0)
            return -1;
    }
    // A facet with all the mirrored corners must touch the first of them, so no others need to be
    // searched.
    for (int g : adj.facetsOfVertex(mirrored[0])) {
        const HxFacet& other = mesh.getFacet(g);
        if (other.getNumVertices() != n)
            continue;
        bool same = true;
        // The corners are compared as a set, because mirroring reverses their order round the
        // facet.
        for (int k = 0; k < n && same; ++k)
            same = std::find(other.m_vertIndices, other.m_vertIndices + n, mirrored[k]) != other.m_vertIndices + n;
        if (same)
            return g;
    }
    return -1;
}
} // namespace

// Pairs each element with its mirror image across the plane through the origin perpendicular to
// `axis`, using -1 for none. Vertices are paired first, since edges and facets derive their
// partners from them; `onlyType` leaves out the others. An empty mesh or an axis outside 0 to 2
// gives an empty map.
SymmetryMap buildSymmetryMap(const HxVertexMesh& mesh, int axis, const HxMeshAdjacency* adjacency, int onlyType)
{
    SymmetryMap map;
    const int n = mesh.getNumVertices();
    if (n == 0 || axis < 0 || axis > 2)
        return map;
    const float* p = mesh.getVerticesPtr();
    float lo[3] = {p[0], p[1], p[2]}, hi[3] = {p[0], p[1], p[2]};
    for (int i = 1; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[3 * i + k]);
            hi[k] = std::max(hi[k], p[3 * i + k]);
        }
    }
    const double size = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    // The cell, which sets the matching tolerance, is a millionth of the bounding box diagonal:
    // 0.002 for a diagonal of 2000. The lower limit avoids dividing by zero when all vertices
    // coincide.
    const double cell = std::max(size * 1e-6, 1e-9);

    // Vertices by the cell of space they lie in, in an open-addressing table
    // of cell keys: a mirrored point is looked up in its cell, then around it.
    using Key = std::array<qint64, 3>;
    auto keyOf = [cell](double x, double y, double z) {
        // Rounding down keeps all cells equally wide. Truncation would put -0.5 and 0.5 into the
        // same cell, right at the mirror plane.
        return Key{qint64(std::floor(x / cell)), qint64(std::floor(y / cell)), qint64(std::floor(z / cell))};
    };
    auto hashOf = [](const Key& k) {
        quint64 h = quint64(k[0]) * 0x9E3779B97F4A7C15ull;
        h ^= quint64(k[1]) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= quint64(k[2]) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        // The table index is taken from the low bits, so the high ones are folded into them.
        return h ^ (h >> 29);
    };
    size_t tableSize = 16;
    // A power of two lets a bit mask replace the division, and at least twice as many slots as
    // vertices guarantees free ones, without which the probing loops would not end. 100 vertices
    // get 256 slots.
    while (tableSize < size_t(n) * 2)
        tableSize *= 2;
    const size_t mask = tableSize - 1;
    std::vector<int> table(tableSize, -1);
    std::vector<Key> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        keys[size_t(i)] = keyOf(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
        size_t s = hashOf(keys[size_t(i)]) & mask;
        // Steps past slots taken by other cells until it meets its own cell or a free slot.
        while (table[s] >= 0 && keys[size_t(table[s])] != keys[size_t(i)])
            s = (s + 1) & mask;
        if (table[s] < 0)
            table[s] = i; // the first vertex of a cell stands for it
    }
    auto find = [&](const Key& k) {
        // Probes in the same order as the insertion, so a free slot proves that the cell is
        // absent.
        for (size_t s = hashOf(k) & mask; table[s] >= 0; s = (s + 1) & mask)
            if (keys[size_t(table[s])] == k)
                return table[s];
        return -1;
    };

    map.vertices.fill(-1, n);
    for (int i = 0; i < n; ++i) {
        double m[3] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
        m[axis] = -m[axis];
        const Key k = keyOf(m[0], m[1], m[2]);
        // The mirrored point's own cell goes first. Among the 26 around it the first occupied one
        // wins, without comparing distances, so a partner may lie almost two cells away along an
        // axis. A vertex on the plane finds its own cell, and so itself if it is the first vertex
        // there.
        int found = find(k);
        // The mirror point may round into a neighbouring cell.
        for (int dx = -1; dx <= 1 && found < 0; ++dx)
            for (int dy = -1; dy <= 1 && found < 0; ++dy)
                for (int dz = -1; dz <= 1 && found < 0; ++dz)
                    if (dx || dy || dz)
                        found = find({k[0] + dx, k[1] + dy, k[2] + dz});
        map.vertices[i] = found;
    }

    // A mesh without facets, or a request for vertices alone, is finished here; the edge and facet
    // maps stay empty.
    const auto* facetMesh = qobject_cast<const HxFacetMesh*>(&mesh);
    if (!facetMesh || onlyType == VertexType)
        return map;
    if (onlyType != FacetType) {
        map.edges.fill(-1, facetMesh->getNumEdges());
        for (int e = 0; e < facetMesh->getNumEdges(); ++e) {
            const HxEdge& edge = facetMesh->getEdge(e);
            // An edge can have a partner only if both its ends do.
            const int a = map.vertices[edge.m_vertIndices[0]], b = map.vertices[edge.m_vertIndices[1]];
            if (a >= 0 && b >= 0)
                map.edges[e] = facetMesh->findEdge(a, b);
        }
    }
    if (onlyType == EdgeType)
        return map;
    std::unique_ptr<HxMeshAdjacency> own;
    // A missing adjacency, one of another mesh or one that no longer fits is replaced by a local
    // one. `own` is declared outside the block so that it lives through the loop below.
    if (!adjacency || &adjacency->mesh() != facetMesh || !adjacency->fits(*facetMesh)) {
        own = std::make_unique<HxMeshAdjacency>(*facetMesh);
        adjacency = own.get();
    }
    map.facets.fill(-1, facetMesh->getNumFacets());
    for (int f = 0; f < facetMesh->getNumFacets(); ++f)
        map.facets[f] = mirrorFacet(*facetMesh, *adjacency, f, map.vertices);
    return map;
}

// Selects the partners of the selected visible elements. With `extend` the old selection stays;
// without it the partners replace it, so elements on the mirror plane that are their own partners
// remain selected.
int mirror(HxFacetMesh& mesh, const HxMeshAdjacency& adj, int type, const SymmetryMap& map, bool extend, int* unpaired)
{
    if (!validType(mesh, adj, type))
        return -1;
    const QVector<int>& partners = map.ofType(type);
    const int n = mesh.getNumElements(type);
    // Catches a map made before the mesh changed size, and one built without this type.
    if (partners.size() != n)
        return -1;
    const std::vector<char> visible = adj.visibleMask(type);
    const std::vector<char> start = selectedMask(mesh, type);
    std::vector<char> mask = extend ? start : std::vector<char>(size_t(n), 0);
    int alone = 0;
    for (int i = 0; i < n; ++i) {
        // Reads from `start` while writing to `mask`, so a partner just selected is not mirrored
        // back.
        if (!start[size_t(i)] || !visible[size_t(i)])
            continue;
        const int j = partners[i];
        if (j >= 0 && visible[size_t(j)])
            mask[size_t(j)] = 1;
        else
            ++alone;
    }
    if (unpaired)
        *unpaired = alone;
    return writeSelection(mesh, type, mask, visible);
}

int invert(HxFacetMesh& mesh, const HxMeshAdjacency& adj, int type)
{
    if (!validType(mesh, adj, type))
        return -1;
    const std::vector<char> visible = adj.visibleMask(type);
    std::vector<char> mask = selectedMask(mesh, type);
    // Hidden elements are flipped too, but writeSelection drops them, so they end up unselected.
    for (char& m : mask)
        m = !m;
    return writeSelection(mesh, type, mask, visible);
}

// Takes the border of the facet selection whatever `type` is, and replaces the selection of `type`
// with it. For edges and vertices the facet selection itself stays unchanged.
int boundary(HxFacetMesh& mesh, const HxMeshAdjacency& adj, int type)
{
    if (!validType(mesh, adj, type))
        return -1;
    const std::vector<char> facetVisible = adj.visibleMask(FacetType);
    const std::vector<char> visible = type == FacetType ? facetVisible : adj.visibleMask(type);
    const std::vector<char> facetSel = selectedMask(mesh, FacetType);
    std::vector<char> mask(size_t(mesh.getNumElements(type)), 0);
    const HxEdge* edges = mesh.getEdgesPtr();
    for (int e = 0; e < mesh.getNumEdges(); ++e) {
        int selected = 0, one = -1;
        for (int f : adj.facetsOfEdge(e)) {
            if (facetSel[size_t(f)] && facetVisible[size_t(f)]) {
                ++selected;
                one = f;
            }
        }
        // A border edge has exactly one selected visible facet, which includes edges on the mesh
        // rim and next to hidden facets. Of two selected quads side by side, the common edge
        // counts 2 and is left out; the other six count 1.
        if (selected != 1)
            continue;
        if (type == FacetType)
            mask[size_t(one)] = 1;
        else if (type == EdgeType)
            mask[size_t(e)] = 1;
        else {
            mask[size_t(edges[e].m_vertIndices[0])] = 1;
            mask[size_t(edges[e].m_vertIndices[1])] = 1;
        }
    }
    return writeSelection(mesh, type, mask, visible);
}

} // namespace HxSelectOps
