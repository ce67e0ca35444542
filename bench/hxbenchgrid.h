#pragma once

#include <hx/hxfacetmesh.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

// Fills `mesh` with a flat grid of side x side quads at z = 0, `spacing`
// apart; `groups(x, y)` gives each quad's (material index, face group index),
// groups the mesh must already have.
template <class Groups>
void hxFillGrid(HxFacetMesh* mesh, int side, float spacing, Groups groups)
{
    mesh->beginEdit(true);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            mesh->addVertex(QVector3D(x * spacing, y * spacing, 0));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int v = y * (side + 1) + x;
            const std::pair<int, int> g = groups(x, y);
            mesh->addFacet(v, v + 1, v + side + 2, v + side + 1, g.first, g.second);
        }
    }
    mesh->finishEdit();
}

// The baseline of per-facet work: one read of every facet record.
inline int hxReadFacetRecords(const HxFacetMesh* mesh)
{
    int sum = 0;
    const HxFacet* facets = mesh->getFacetsPtr();
    for (int f = 0; f < mesh->getNumFacets(); ++f)
        sum += facets[f].m_faceGroupIndex + facets[f].m_vertIndices[0];
    return sum;
}

// Bytes an array holds.
struct HxBenchBytes
{
    const void* data = nullptr;
    qint64 size = 0;
};

template <class T>
HxBenchBytes hxBenchBytes(const T* data, qint64 count)
{
    return {data, count * qint64(sizeof(T))};
}

// Memory the plain writes below write into, kept from one pass to the next:
// the page faults of fresh memory depend on what the allocator holds (they
// made such a floor vary threefold from one row to the next), and a writer
// can avoid them, so a floor leaves them out. Call start() before each pass.
class HxBenchOutput
{
public:
    void start() { m_next = 0; }
    // The next array of the pass, of `size` bytes, touched before its first use.
    char* take(qint64 size)
    {
        if (m_next == m_arrays.size())
            m_arrays.emplace_back();
        std::vector<char>& array = m_arrays[m_next++];
        if (array.size() != size_t(size))
            array.assign(size_t(size), 0);
        return array.data();
    }

private:
    std::vector<std::vector<char>> m_arrays;
    size_t m_next = 0;
};

// `size` bytes of `output`'s next array written, read from `sources` in turn
// (and from the first again should they run short): the least a writer of
// an array of that size must do.
inline void hxCopyInto(HxBenchOutput& output, qint64 size, const std::vector<HxBenchBytes>& sources)
{
    if (size <= 0)
        return;
    char* out = output.take(size);
    qint64 done = 0;
    for (qint64 pass = -1; done < size && pass != done;) {
        pass = done;
        for (const HxBenchBytes& s : sources) {
            const qint64 n = std::min(s.size, size - done);
            if (n <= 0)
                continue;
            std::memcpy(out + done, s.data, size_t(n));
            done += n;
        }
    }
    std::memset(out + done, 0, size_t(size - done)); // sources all empty
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
}

// Element counts of a facet mesh.
struct HxMeshCounts
{
    int vertices = 0;
    int facets = 0;
    int edges = 0;
};

inline HxMeshCounts hxMeshCounts(const HxFacetMesh& mesh)
{
    return {mesh.getNumVertices(), mesh.getNumFacets(), mesh.getNumEdges()};
}

// The baseline of an edit that writes a whole facet mesh of `out`'s counts:
// a fresh copy of every array such a mesh holds, read from the same arrays of
// `sources` in turn. Per vertex a position, a flag, a weight and an edge
// lookup start; per facet a record, a flag and its place in the member lists
// of both group kinds; per edge a record, a flag, a weight and a lookup slot.
// Arrays the mesh does not hand out (weights, the edge lookup) are read from
// its positions instead, as many bytes. Into `output`, whose pass the caller starts.
inline void hxCopyMeshArrays(HxBenchOutput& output, const std::vector<const HxFacetMesh*>& sources,
                             const HxMeshCounts& out)
{
    auto gather = [&](qint64 size, auto bytesOf) {
        std::vector<HxBenchBytes> from;
        for (const HxFacetMesh* m : sources)
            bytesOf(*m, from);
        hxCopyInto(output, size, from);
    };
    auto positions = [](const HxFacetMesh& m, std::vector<HxBenchBytes>& from) {
        from.push_back(hxBenchBytes(m.getVerticesPtr(), 3 * qint64(m.getNumVertices())));
    };
    const qint64 v = out.vertices, f = out.facets, e = out.edges;
    gather(12 * v, positions);
    gather(v, [](const HxFacetMesh& m, std::vector<HxBenchBytes>& from) {
        from.push_back(hxBenchBytes(m.getVertexFlagsPtr(), m.getNumVertices()));
    });
    gather(4 * v, positions);     // vertex weights
    gather(4 * (v + 1), positions); // edge lookup starts
    gather(f * qint64(sizeof(HxFacet)), [](const HxFacetMesh& m, std::vector<HxBenchBytes>& from) {
        from.push_back(hxBenchBytes(m.getFacetsPtr(), m.getNumFacets()));
    });
    gather(f, [](const HxFacetMesh& m, std::vector<HxBenchBytes>& from) {
        from.push_back(hxBenchBytes(m.getFacetFlagsPtr(), m.getNumFacets()));
    });
    for (const bool faceGroups : {true, false}) {
        gather(4 * f, [faceGroups](const HxFacetMesh& m, std::vector<HxBenchBytes>& from) {
            const int n = faceGroups ? m.getNumFaceGroups() : m.getNumMaterialGroups();
            for (int g = 0; g < n; ++g) {
                const HxSelectionGroup* group = faceGroups ? m.getFaceGroup(g) : m.getMaterialGroup(g);
                from.push_back(hxBenchBytes(group->getIndicesPtr(), group->count()));
            }
        });
    }
    gather(e * qint64(sizeof(HxEdge)), [](const HxFacetMesh& m, std::vector<HxBenchBytes>& from) {
        from.push_back(hxBenchBytes(m.getEdgesPtr(), m.getNumEdges()));
    });
    gather(e, [](const HxFacetMesh& m, std::vector<HxBenchBytes>& from) {
        from.push_back(hxBenchBytes(m.getEdgeFlagsPtr(), m.getNumEdges()));
    });
    gather(4 * e, positions); // edge weights
    gather(4 * e, positions); // edge lookup slots
}
