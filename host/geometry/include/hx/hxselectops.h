#pragma once

#include <hx/hxglobal.h>

#include <QVector>

#include <vector>

class HxFacetMesh;
class HxVertexMesh;

// The selection commands of a facet mesh: grow, shrink, linked, loops and
// rings, similar, mirror, invert and boundary. Each acts on one element kind
// (HxFacetMesh::ElementType) and on visible elements only: a facet is visible
// when not hidden, an edge or vertex when a visible facet uses it (a vertex
// no facet uses counts as visible). Each writes the kind's selected bits and
// returns how many elements of the kind are selected afterwards, or -1, with
// nothing changed, for a kind or argument it does not take.
//
// The commands walk an HxMeshAdjacency built once for the mesh's topology;
// one may serve any number of commands until the topology changes.

// Which elements touch which: facets around each edge and vertex, edges
// around each vertex, and what of it is visible.
class HX_CORE_EXPORT HxMeshAdjacency
{
public:
    explicit HxMeshAdjacency(const HxFacetMesh& mesh);

    const HxFacetMesh& mesh() const { return m_mesh; }
    // Counts when built; a mesh of other counts needs a new adjacency.
    bool fits(const HxFacetMesh& mesh) const;

    struct Range
    {
        const int* b;
        const int* e;
        const int* begin() const { return b; }
        const int* end() const { return e; }
        int size() const { return int(e - b); }
    };
    Range facetsOfEdge(int edge) const { return range(m_edgeFacetStart, m_edgeFacets, edge); }
    Range facetsOfVertex(int vertex) const { return range(m_vertexFacetStart, m_vertexFacets, vertex); }
    Range edgesOfVertex(int vertex) const { return range(m_vertexEdgeStart, m_vertexEdges, vertex); }

    // One byte per element of the kind, 1 where the element is visible (see
    // above), from the mesh's hidden flags as they are now.
    std::vector<char> visibleMask(int type) const;

private:
    static Range range(const std::vector<int>& start, const std::vector<int>& items, int i)
    {
        return {items.data() + start[size_t(i)], items.data() + start[size_t(i) + 1]};
    }
    const HxFacetMesh& m_mesh;
    int m_numVertices = 0, m_numFacets = 0, m_numEdges = 0;
    std::vector<int> m_edgeFacetStart, m_edgeFacets;
    std::vector<int> m_vertexFacetStart, m_vertexFacets;
    std::vector<int> m_vertexEdgeStart, m_vertexEdges;
};

namespace HxSelectOps {

// Neighbours for More and Less: through a shared vertex, or through a shared
// edge. Facets: facets sharing a vertex (an edge). Edges: edges sharing a
// vertex (a facet). Vertices: vertices sharing a facet (an edge).
enum GrowMode { ThroughVertices = 0, ThroughEdges = 1 };

// Adds the visible neighbours of the selection, `steps` times (at least 1).
HX_CORE_EXPORT int grow(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type, int mode, int steps = 1);
// Deselects the selected elements with a visible unselected neighbour, `steps` times.
HX_CORE_EXPORT int shrink(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type, int mode, int steps = 1);

// Where Linked stops: an edge between two facets is crossed unless one of
// the chosen borders lies along it.
struct LinkedDelimiters
{
    bool faceGroups = false;
    bool surfaces = false;
    // A border between facets of different entries here (one per facet, e.g.
    // the region each lies in); ignored when empty.
    QVector<int> facetRegions;
    // The facets' texture coordinates differ at either end of the edge.
    bool uvSeams = false;
    // The edge's subdivision weight is above zero.
    bool weightedEdges = false;
    // The angle between the facets' normals exceeds this many degrees; off when not above 0.
    double maxAngleDegrees = 0.0;

    bool any() const
    {
        return faceGroups || surfaces || !facetRegions.isEmpty() || uvSeams || weightedEdges || maxAngleDegrees > 0.0;
    }
};

// Selects everything connected to the seeds (the selection when `seeds` is
// null, else the listed elements of the kind, added to it): the facets
// reached through shared edges that no delimiter stops, or with no
// delimiter through shared vertices; for edges and vertices, those of the
// facets reached from the facets around the seeds.
HX_CORE_EXPORT int linked(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type, const LinkedDelimiters& delimiters,
                          const QVector<int>* seeds = nullptr);

// Loops and rings through one edge over visible quads. The edge loop
// continues through each end vertex shared by exactly four quads and four
// edges, to the edge opposite, and stops at any other vertex (a pole, a
// triangle, a border). The ring steps across each quad to its opposite edge
// and stops at triangles and borders. The facet loop is the quads the ring
// crosses. Edges ascending (facets ascending); empty for a hidden or bad edge.
HX_CORE_EXPORT QVector<int> edgeLoop(const HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int edge);
HX_CORE_EXPORT QVector<int> edgeRing(const HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int edge);
HX_CORE_EXPORT QVector<int> facetLoop(const HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int edge);

enum LoopKind { EdgeLoop = 0, EdgeRing = 1 };
// Extends the selection by the loops (rings) through the selection: edges:
// through each selected edge; vertices: through each edge whose ends are
// both selected, adding the loop's vertices; facets (loops only): the facet
// loop across each edge two selected facets share.
HX_CORE_EXPORT int selectLoops(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type, int kind);
// Adds the loop of that kind through `edge` to the selection of the type (a
// facet loop for facets, the ring's or loop's edges, or their vertices).
HX_CORE_EXPORT int selectLoopThrough(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type, int kind, int edge);

// What Similar compares, with the kind it takes.
enum SimilarKind {
    FacetNormal = 0,   // facets: angle between normals, within `threshold` degrees
    FacetArea = 1,     // facets: area within `threshold` times the selected one's
    FacetFaceGroup = 2, // facets: the same face group
    FacetSurface = 3,  // facets: the same surface
    EdgeLength = 4,    // edges: length within `threshold` times the selected one's
    EdgeDirection = 5, // edges: angle between directions, either way, within `threshold` degrees
    VertexEdgeCount = 6 // vertices: the same number of edges
};
// The element kind a similar kind compares; -1 for none.
HX_CORE_EXPORT int similarKindType(int kind);
// Adds the visible elements similar to some selected one.
HX_CORE_EXPORT int selectSimilar(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type, int kind, double threshold);

// Mirror partners of every vertex, facet and edge across one axis through
// the origin, -1 where there is none: a vertex pairs with the vertex at its
// mirrored position (to a millionth of the mesh's size), a facet (edge) with
// the one whose corners are its corners' partners. Facets and edges are
// empty for a mesh that is no facet mesh.
struct SymmetryMap
{
    QVector<int> vertices;
    QVector<int> facets;
    QVector<int> edges;
    const QVector<int>& ofType(int type) const { return type == 0 ? facets : type == 1 ? edges : vertices; }
};
// `adjacency`, when given and of this mesh, saves building one; with
// `onlyType` an element kind, only the partners that kind needs are found
// (vertices always; the other kind's list stays empty).
HX_CORE_EXPORT SymmetryMap buildSymmetryMap(const HxVertexMesh& mesh, int axis, const HxMeshAdjacency* adjacency = nullptr,
                                            int onlyType = -1);

// Selects the partners of the selected elements: in place of the selection,
// or added to it (`extend`). `unpaired` (when given) gets how many selected
// elements have no visible partner.
HX_CORE_EXPORT int mirror(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type, const SymmetryMap& map, bool extend,
                          int* unpaired = nullptr);

// The visible elements that were not selected become selected, the others not.
HX_CORE_EXPORT int invert(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type);

// From the selected facets: facets: those of them along the selection's
// border (with an edge no other selected facet shares); edges: the border
// edges (one selected facet on them); vertices: the ends of those edges.
// Replaces the type's selection.
HX_CORE_EXPORT int boundary(HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, int type);

} // namespace HxSelectOps
