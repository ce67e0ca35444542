// The Select commands on a 1,000,000-facet grid (1000 x 1000 quads 1.0
// apart, centred on x = 0 so that it mirrors onto itself; the left half one
// surface, the right half another), each beside a plain pass over the same
// records in the same run: one read of every facet record and one write of
// the command's element flags (x_plain = the command's time over it). The
// adjacency the commands walk is built once per topology (the tool keeps it);
// BM_BuildAdjacency times that build. The selection before each command is
// the lower left 500 x 500 block (Linked: one facet; Loop: one horizontal
// edge in the middle row); restoring it is not timed.
//   QT_QPA_PLATFORM=offscreen build-rel/bin/bench_selectops
// bench/peer/run times Blender's operators on the same grid and selections.
#include "bench/hxbenchgrid.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxselectops.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {
constexpr int c_side = 1000;
constexpr int c_block = 500;

struct Fixture
{
    std::unique_ptr<HxFacetMesh> mesh;
    std::unique_ptr<HxMeshAdjacency> adjacency;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        fx.mesh = std::make_unique<HxFacetMesh>(QStringLiteral("grid"));
        fx.mesh->createMaterialGroup(QStringLiteral("right"));
        hxFillGrid(fx.mesh.get(), c_side, 1.0f, [](int x, int) { return std::pair<int, int>(x >= c_side / 2, 0); });
        for (int v = 0; v < fx.mesh->getNumVertices(); ++v) {
            const float* p = fx.mesh->getVerticesPtr() + 3 * v;
            fx.mesh->setVertex(v, QVector3D(p[0] - c_side / 2, p[1], p[2]));
        }
        fx.adjacency = std::make_unique<HxMeshAdjacency>(*fx.mesh);
        return fx;
    }();
    return f;
}

// The lower left block selected, nothing else, of the type (facets; edges
// and vertices of those facets).
void selectBlock(HxFacetMesh& mesh, int type)
{
    mesh.setAllElementsSelected(type, false);
    QVector<int> picked;
    for (int y = 0; y < c_block; ++y)
        for (int x = 0; x < c_block; ++x) {
            const HxFacet& f = mesh.getFacet(y * c_side + x);
            if (type == HxFacetMesh::FacetElements)
                picked << y * c_side + x;
            else
                for (int k = 0; k < 4; ++k)
                    picked << (type == HxFacetMesh::EdgeElements ? f.m_edgeIndices[k] : f.m_vertIndices[k]);
        }
    mesh.setElementsSelected(type, picked, true);
}

void selectOnly(HxFacetMesh& mesh, int type, int element)
{
    mesh.setAllElementsSelected(type, false);
    mesh.setElementsSelected(type, {element}, true);
}

// The floor: every facet record read, the type's flag bytes written.
double plainPassSeconds(const HxFacetMesh& mesh, int type)
{
    HxBenchOutput output;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        output.start();
        benchmark::DoNotOptimize(hxReadFacetRecords(&mesh));
        hxCopyInto(output, mesh.getNumElements(type), {hxBenchBytes(mesh.getElementFlagsPtr(type), mesh.getNumElements(type))});
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Times `command` with `prepare` run untimed before each iteration, and sets
// x_plain against the plain pass of the type measured in the same run.
template <class Prepare, class Command>
void run(benchmark::State& state, int type, Prepare prepare, Command command)
{
    Fixture& fx = fixture();
    double total = 0;
    int selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(*fx.mesh);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        selected = command(*fx.mesh, *fx.adjacency);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(selected);
    }
    state.counters["selected"] = selected;
    state.counters["x_plain"] = total / double(state.iterations()) / plainPassSeconds(*fx.mesh, type);
}

constexpr int F = HxFacetMesh::FacetElements;
constexpr int E = HxFacetMesh::EdgeElements;
auto block(int type)
{
    return [type](HxFacetMesh& m) { selectBlock(m, type); };
}

void BM_PlainPass(benchmark::State& state)
{
    Fixture& fx = fixture();
    HxBenchOutput output;
    for (auto _ : state) {
        output.start();
        benchmark::DoNotOptimize(hxReadFacetRecords(fx.mesh.get()));
        hxCopyInto(output, fx.mesh->getNumFacets(), {hxBenchBytes(fx.mesh->getFacetFlagsPtr(), fx.mesh->getNumFacets())});
    }
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

void BM_BuildAdjacency(benchmark::State& state)
{
    Fixture& fx = fixture();
    for (auto _ : state) {
        HxMeshAdjacency adjacency(*fx.mesh);
        benchmark::DoNotOptimize(&adjacency);
    }
}
BENCHMARK(BM_BuildAdjacency)->Unit(benchmark::kMillisecond);

void BM_More(benchmark::State& state)
{
    run(state, F, block(F), [](HxFacetMesh& m, const HxMeshAdjacency& a) {
        return HxSelectOps::grow(m, a, F, HxSelectOps::ThroughEdges);
    });
}
BENCHMARK(BM_More)->Unit(benchmark::kMillisecond);

void BM_Less(benchmark::State& state)
{
    run(state, F, block(F), [](HxFacetMesh& m, const HxMeshAdjacency& a) {
        return HxSelectOps::shrink(m, a, F, HxSelectOps::ThroughEdges);
    });
}
BENCHMARK(BM_Less)->Unit(benchmark::kMillisecond);

void BM_Linked(benchmark::State& state)
{
    run(state, F, [](HxFacetMesh& m) { selectOnly(m, F, 0); },
        [](HxFacetMesh& m, const HxMeshAdjacency& a) { return HxSelectOps::linked(m, a, F, {}); });
}
BENCHMARK(BM_Linked)->Unit(benchmark::kMillisecond);

void BM_LinkedStoppedAtSurfaces(benchmark::State& state)
{
    HxSelectOps::LinkedDelimiters d;
    d.surfaces = true;
    run(state, F, [](HxFacetMesh& m) { selectOnly(m, F, 0); },
        [d](HxFacetMesh& m, const HxMeshAdjacency& a) { return HxSelectOps::linked(m, a, F, d); });
}
BENCHMARK(BM_LinkedStoppedAtSurfaces)->Unit(benchmark::kMillisecond);

void BM_EdgeLoop(benchmark::State& state)
{
    const HxFacet& middle = fixture().mesh->getFacet(c_side * c_side / 2 + c_side / 2);
    const int edge = middle.m_edgeIndices[0];
    run(state, E, [edge](HxFacetMesh& m) { selectOnly(m, E, edge); },
        [](HxFacetMesh& m, const HxMeshAdjacency& a) { return HxSelectOps::selectLoops(m, a, E, HxSelectOps::EdgeLoop); });
}
BENCHMARK(BM_EdgeLoop)->Unit(benchmark::kMillisecond);

void BM_SimilarNormal(benchmark::State& state)
{
    run(state, F, block(F), [](HxFacetMesh& m, const HxMeshAdjacency& a) {
        return HxSelectOps::selectSimilar(m, a, F, HxSelectOps::FacetNormal, 10.0);
    });
}
BENCHMARK(BM_SimilarNormal)->Unit(benchmark::kMillisecond);

// The mirror map is found from the positions each time, as the command does.
void BM_Mirror(benchmark::State& state)
{
    run(state, F, block(F), [](HxFacetMesh& m, const HxMeshAdjacency& a) {
        return HxSelectOps::mirror(m, a, F, HxSelectOps::buildSymmetryMap(m, 0, &a, F), false);
    });
}
BENCHMARK(BM_Mirror)->Unit(benchmark::kMillisecond);

void BM_Invert(benchmark::State& state)
{
    run(state, F, block(F), [](HxFacetMesh& m, const HxMeshAdjacency& a) { return HxSelectOps::invert(m, a, F); });
}
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond);
} // namespace
