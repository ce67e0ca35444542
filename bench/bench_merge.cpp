// HxFigure::mergeFollowers: two fitted figures of 250,000 quads each, with 20
// face groups and 10 surfaces each, merged with a figure of 499,849 quads
// into one of 999,849. Beside it, a plain pass writing every array of the
// merged mesh (positions, vertex, facet and edge records, flags, weights, edge
// lookup, group member lists) from the same arrays of the three meshes.
// Each run merges freshly built figure nodes over the same meshes: the merge
// copies the figure's mesh and deletes the followers.
//   QT_QPA_PLATFORM=offscreen build-release/bin/bench_merge
#include "hxbenchgrid.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <benchmark/benchmark.h>

namespace {
// 707 x 707 = 499,849; the side is squared to give the quad count.
constexpr int c_figureSide = 707;   // 499,849 quads
constexpr int c_followerSide = 500; // 250,000 quads
constexpr int c_faceGroups = 20;
constexpr int c_surfaces = 10;

// Both counts include index 0, which the quads use without it being created here: with 1 and 1 the
// loops add nothing and every quad gets the pair (0, 0).
HxSharedPtr<HxFacetMesh> grid(const QString& name, int side, int faceGroups, int surfaces)
{
    HxSharedPtr<HxFacetMesh> mesh(new HxFacetMesh(name));
    for (int g = 1; g < faceGroups; ++g)
        mesh->createFaceGroup(QStringLiteral("group%1").arg(g));
    for (int s = 1; s < surfaces; ++s)
        mesh->createMaterialGroup(QStringLiteral("surface%1").arg(s));
    hxFillGrid(mesh.get(), side, 1.0f, [&](int x, int y) {
        // Surfaces form bands along x and face groups along y. Integer division keeps each index
        // below its count: with side 500 and 10 surfaces, x = 49 gives 0, x = 50 gives 1 and x =
        // 499 gives 9.
        return std::pair<int, int>(x * surfaces / side, y * faceGroups / side);
    });
    return mesh;
}

// These pointers hold the meshes across runs, while the figures built over them come and go. Both
// followers use the same group and surface names, so a merge meets each name twice.
struct Meshes
{
    HxSharedPtr<HxFacetMesh> figure = grid(QStringLiteral("body"), c_figureSide, 1, 1);
    HxSharedPtr<HxFacetMesh> followers[2] = {grid(QStringLiteral("shirt"), c_followerSide, c_faceGroups, c_surfaces),
                                             grid(QStringLiteral("pants"), c_followerSide, c_faceGroups, c_surfaces)};
};

const Meshes& meshes()
{
    // Built on the first call; both benchmarks call this before their loop, so the building is not
    // timed.
    static const Meshes m;
    return m;
}

HxFigure* figureOver(HxFacetMesh* mesh, const QString& name)
{
    auto* figure = new HxFigure(name);
    auto* object = new HxObject(name + QStringLiteral("Object"));
    object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
    figure->setObject(object);
    hxScene->addNode(figure);
    return figure;
}

// The counts of the merged mesh, from one merge made untimed.
HxMeshCounts mergedCounts()
{
    static const HxMeshCounts counts = [] {
        const Meshes& m = meshes();
        HxFigure* figure = figureOver(m.figure.get(), QStringLiteral("Body"));
        for (int i = 0; i < 2; ++i)
            figureOver(m.followers[i].get(), QStringLiteral("Follower%1").arg(i))->setFollowTarget(figure);
        figure->mergeFollowers();
        const HxMeshCounts out =
            hxMeshCounts(*qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(figure))->getFacetMesh());
        delete figure;
        return out;
    }();
    return counts;
}

void BM_PlainWriteOfEveryArray(benchmark::State& state)
{
    const Meshes& m = meshes();
    const HxMeshCounts out = mergedCounts();
    HxBenchOutput output;
    for (auto _ : state) {
        output.start();
        hxCopyMeshArrays(output, {m.figure.get(), m.followers[0].get(), m.followers[1].get()}, out);
    }
    state.counters["facets"] = out.facets;
}

void BM_MergeFollowers(benchmark::State& state)
{
    const Meshes& m = meshes();
    int facets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HxFigure* figure = figureOver(m.figure.get(), QStringLiteral("Body"));
        // The followers must be attached before the merge, which is called on their target.
        for (int i = 0; i < 2; ++i)
            figureOver(m.followers[i].get(), QStringLiteral("Follower%1").arg(i))->setFollowTarget(figure);
        state.ResumeTiming();
        if (figure->mergeFollowers() != 0)
            state.SkipWithError("merge failed");
        state.PauseTiming();
        // Read before the figure is deleted, and kept outside the loop for the counter.
        facets = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(figure))->getFacetMesh()->getNumFacets();
        delete figure;
        state.ResumeTiming();
    }
    state.counters["facets"] = facets;
}

BENCHMARK(BM_PlainWriteOfEveryArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeFollowers)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainWriteOfEveryArray)->Unit(benchmark::kMillisecond);
} // namespace
