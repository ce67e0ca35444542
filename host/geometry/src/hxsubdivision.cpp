#include <hx/hxsubdivision.h>

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <memory>
#include <vector>

using namespace OpenSubdiv;

namespace {
struct Point
{
    float p[3];
    void Clear() { p[0] = p[1] = p[2] = 0.0f; }
    void AddWithWeight(const Point& src, float w)
    {
        p[0] += w * src.p[0];
        p[1] += w * src.p[1];
        p[2] += w * src.p[2];
    }
};

// A mesh named as `base` with its groups, by index so that facet records keep
// their base groups, with an edit opened for the caller to fill and finish.
HxFacetMesh* newMeshWithGroupsOf(const HxFacetMesh& base)
{
    auto* mesh = new HxFacetMesh(base.getName());
    mesh->beginEdit(true);
    for (int g = 1; g < base.getNumFaceGroups(); ++g)
        mesh->createFaceGroup(base.getFaceGroup(g)->getName());
    for (int g = 1; g < base.getNumMaterialGroups(); ++g)
        mesh->createMaterialGroup(base.getMaterialGroup(g)->getName());
    return mesh;
}
} // namespace

HxFacetMesh* hxBuildSubdividedMesh(const HxFacetMesh& base, int level, const float* positions)
{
    if (level < 1 || level > c_maxSubdivisionLevel || base.getNumFacets() == 0)
        return nullptr;

    const int numVerts = base.getNumVertices();
    const int numFacets = base.getNumFacets();
    std::unique_ptr<Far::TopologyRefiner> refiner;
    // One face per polygon: a polygon split into pieces is refined whole, as
    // the surface it stands for. Each face's corner i keeps the base facet
    // that holds the polygon's edge from corner i on, so that the refined
    // faces at that corner lie on the facet that has their base edges.
    std::vector<int> vertsPerFace;
    std::vector<int> cornerFacets;
    vertsPerFace.reserve(size_t(numFacets));
    cornerFacets.reserve(4 * size_t(numFacets));
    {
        // The factory copies what it reads: the descriptor's arrays go as soon as it is made.
        std::vector<int> faceVerts;
        faceVerts.reserve(4 * size_t(numFacets));
        QVector<QPair<int, int>> polygon;
        for (int f = 0; f < numFacets;) {
            const HxFacet& facet = base.getFacet(f);
            const int end = base.getPolygonEnd(f);
            if (end - f > 1 && base.getPolygonCorners(f, &polygon)) {
                vertsPerFace.push_back(polygon.size());
                for (const QPair<int, int>& corner : polygon) {
                    faceVerts.push_back(base.getFacet(corner.first).m_vertIndices[corner.second]);
                    cornerFacets.push_back(corner.first);
                }
                f = end;
                continue;
            }
            vertsPerFace.push_back(facet.getNumVertices());
            faceVerts.insert(faceVerts.end(), facet.m_vertIndices, facet.m_vertIndices + facet.getNumVertices());
            cornerFacets.insert(cornerFacets.end(), size_t(facet.getNumVertices()), f);
            ++f;
        }
        std::vector<int> creasePairs;
        std::vector<float> creaseWeights;
        for (int e = 0; e < base.getNumEdges(); ++e) {
            const HxEdge& edge = base.getEdge(e);
            const float w = base.getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]);
            if (w > 0.0f) {
                creasePairs.push_back(edge.m_vertIndices[0]);
                creasePairs.push_back(edge.m_vertIndices[1]);
                creaseWeights.push_back(w);
            }
        }
        std::vector<int> corners;
        std::vector<float> cornerWeights;
        for (int v = 0; v < numVerts; ++v) {
            if (base.getVertexWeight(v) > 0.0f) {
                corners.push_back(v);
                cornerWeights.push_back(base.getVertexWeight(v));
            }
        }

        Far::TopologyDescriptor desc;
        desc.numVertices = numVerts;
        desc.numFaces = int(vertsPerFace.size());
        desc.numVertsPerFace = vertsPerFace.data();
        desc.vertIndicesPerFace = faceVerts.data();
        desc.numCreases = int(creaseWeights.size());
        desc.creaseVertexIndexPairs = creasePairs.data();
        desc.creaseWeights = creaseWeights.data();
        desc.numCorners = int(cornerWeights.size());
        desc.cornerVertexIndices = corners.data();
        desc.cornerWeights = cornerWeights.data();

        Sdc::Options options;
        switch (base.getBoundaryInterpolation()) {
        case HxFacetMesh::BoundaryNone:
            options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_NONE);
            break;
        case HxFacetMesh::BoundaryEdgeOnly:
            options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
            break;
        default:
            options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_AND_CORNER);
            break;
        }
        using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
        refiner.reset(Factory::Create(desc, Factory::Options(Sdc::SCHEME_CATMARK, options)));
    }
    if (!refiner)
        return nullptr;
    // The default order puts the children of vertices first, so refined
    // vertex i stays the image of base vertex i. The last level keeps only
    // its facets' corners (the library's default): the mesh derives its own
    // edges, and what it needs of edges lying on base edges is read from the
    // level above, whose topology is full.
    refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(level));

    // Positions level by level, each level's kept only while the next is made.
    std::vector<Point> points(static_cast<size_t>(numVerts));
    const float* src = positions ? positions : base.getVerticesPtr();
    for (int v = 0; v < numVerts; ++v)
        points[v] = {{src[3 * v], src[3 * v + 1], src[3 * v + 2]}};
    {
        Far::PrimvarRefiner primvar(*refiner);
        for (int l = 1; l <= level; ++l) {
            std::vector<Point> next(size_t(refiner->GetLevel(l).GetNumVertices()));
            Point* to = next.data();
            primvar.Interpolate(l, points.data(), to);
            points.swap(next);
        }
    }

    // Base facet of every face, and base edge under every edge, level by
    // level down to the level above the last; the first level's faces take
    // the facet of their corner.
    const int numFaces = int(vertsPerFace.size());
    std::vector<int> faceBase(static_cast<size_t>(numFaces));
    std::vector<int> firstCorner(static_cast<size_t>(numFaces));
    for (int f = 0, at = 0; f < numFaces; at += vertsPerFace[size_t(f)], ++f) {
        faceBase[size_t(f)] = cornerFacets[size_t(at)];
        firstCorner[size_t(f)] = at;
    }
    std::vector<int>().swap(vertsPerFace);
    std::vector<int> edgeBase;
    {
        const Far::TopologyLevel& top = refiner->GetLevel(0);
        edgeBase.resize(size_t(top.GetNumEdges()));
        for (int e = 0; e < top.GetNumEdges(); ++e) {
            const Far::ConstIndexArray ev = top.GetEdgeVertices(e);
            edgeBase[e] = base.findEdge(ev[0], ev[1]);
        }
    }
    for (int l = 1; l <= level; ++l) {
        const Far::TopologyLevel& child = refiner->GetLevel(l);
        std::vector<int> childFaceBase(size_t(child.GetNumFaces()));
        for (int f = 0; f < child.GetNumFaces(); ++f)
            childFaceBase[f] = faceBase[child.GetFaceParentFace(f)];
        if (l == 1) {
            const Far::TopologyLevel& top = refiner->GetLevel(0);
            for (int f = 0; f < numFaces; ++f) {
                const Far::ConstIndexArray children = top.GetFaceChildFaces(f);
                for (int i = 0; i < children.size(); ++i)
                    childFaceBase[size_t(children[i])] = cornerFacets[size_t(firstCorner[size_t(f)] + i)];
            }
            std::vector<int>().swap(cornerFacets);
        }
        faceBase.swap(childFaceBase);
        if (l == level)
            break;
        const Far::TopologyLevel& parent = refiner->GetLevel(l - 1);
        std::vector<int> childEdgeBase(size_t(child.GetNumEdges()), -1);
        for (int e = 0; e < parent.GetNumEdges(); ++e) {
            if (edgeBase[e] < 0)
                continue;
            for (int c : parent.GetEdgeChildEdges(e))
                childEdgeBase[c] = edgeBase[e];
        }
        edgeBase.swap(childEdgeBase);
    }
    // The last level's edges on base edges: the two halves of every such edge of the level above.
    struct OnBase
    {
        int v0, v1, baseEdge;
    };
    std::vector<OnBase> onBase;
    {
        const Far::TopologyLevel& parent = refiner->GetLevel(level - 1);
        size_t count = 0;
        for (int e : edgeBase)
            count += e >= 0 ? 2 : 0;
        onBase.reserve(count);
        for (int e = 0; e < parent.GetNumEdges(); ++e) {
            if (edgeBase[e] < 0)
                continue;
            const Far::ConstIndexArray ev = parent.GetEdgeVertices(e);
            const int middle = parent.GetEdgeChildVertex(e);
            onBase.push_back({parent.GetVertexChildVertex(ev[0]), middle, edgeBase[e]});
            onBase.push_back({middle, parent.GetVertexChildVertex(ev[1]), edgeBase[e]});
        }
        std::vector<int>().swap(edgeBase);
    }

    const Far::TopologyLevel& last = refiner->GetLevel(level);
    HxFacetMesh* mesh = newMeshWithGroupsOf(base);
    mesh->reserve(last.GetNumVertices(), last.GetNumFaces());
    for (const Point& point : points)
        mesh->addVertex(QVector3D(point.p[0], point.p[1], point.p[2]));
    std::vector<Point>().swap(points);
    for (int f = 0; f < last.GetNumFaces(); ++f) {
        const Far::ConstIndexArray fv = last.GetFaceVertices(f);
        const HxFacet& b = base.getFacet(faceBase[f]);
        mesh->addFacet(fv[0], fv[1], fv[2], fv.size() > 3 ? fv[3] : -1, b.m_materialIndex, b.m_faceGroupIndex);
    }
    // The library's topology goes before the mesh derives its edges.
    refiner.reset();
    mesh->finishEdit();

    // Facet records of the refined mesh name their base facet; edges on base
    // edges get their slot in the base facet of the first facet they border,
    // every other edge none.
    for (int f = 0; f < mesh->getNumFacets(); ++f)
        mesh->setBaseFacetIndex(f, faceBase[f]);
    for (int e = 0; e < mesh->getNumEdges(); ++e)
        mesh->setEdgeSlotCode(e, 0);
    for (const OnBase& half : onBase) {
        const int mine = mesh->findEdge(half.v0, half.v1);
        if (mine < 0)
            continue;
        const HxFacet& parent = base.getFacet(faceBase[mesh->getEdge(mine).m_facetIndex]);
        quint8 code = 0;
        for (int k = 0; k < 4; ++k) {
            if (parent.m_edgeIndices[k] == half.baseEdge)
                code = quint8(1 + k);
        }
        mesh->setEdgeSlotCode(mine, code);
    }
    mesh->setSubdivisionInfo(level, HX_SUBD_CATMULL_CLARK);
    return mesh;
}

HxFacetMesh* hxBuildMovedMesh(const HxFacetMesh& base, const float* positions)
{
    const float* src = positions ? positions : base.getVerticesPtr();
    HxFacetMesh* mesh = newMeshWithGroupsOf(base);
    mesh->reserve(base.getNumVertices(), base.getNumFacets());
    for (int v = 0; v < base.getNumVertices(); ++v) {
        mesh->addVertex(QVector3D(src[3 * v], src[3 * v + 1], src[3 * v + 2]));
        mesh->setVertexWeight(v, base.getVertexWeight(v));
    }
    for (int f = 0; f < base.getNumFacets(); ++f) {
        const HxFacet& b = base.getFacet(f);
        mesh->addFacet(b.m_vertIndices[0], b.m_vertIndices[1], b.m_vertIndices[2], b.m_vertIndices[3],
                       b.m_materialIndex, b.m_faceGroupIndex);
    }
    // Imported normals shade the moved surface too: a morph moves vertices
    // a little, and shading that jumps when a dial leaves 0 would be worse.
    if (const HxCornerAttributes* corners = base.getCornerAttributes())
        mesh->setCornerAttributes(*corners);
    mesh->finishEdit();
    // Edges follow from the facets in the same order as the base's.
    mesh->beginEdit(false);
    for (int e = 0; e < base.getNumEdges(); ++e) {
        const HxEdge& edge = base.getEdge(e);
        if (const float w = base.getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]); w != 0.0f)
            mesh->setEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1], w);
    }
    mesh->finishEdit();
    return mesh;
}
