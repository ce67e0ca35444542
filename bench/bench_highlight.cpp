// Highlight drawing on a mesh of 1,000,000 facets: the cache rebuild and one
// facet pass, against a baseline that only reads every facet record once.
// Run under a display: xvfb-run -a build/bin/bench_highlight
#include "tool/hxpolygongroupeditortool.h"

#include "bench/hxbenchgrid.h"

#include <hx/hxdrawstyle.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>


#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <GL/gl.h>

namespace {
constexpr int c_side = 1000; // c_side x c_side quads

struct Fixture
{
    HxNode* node = nullptr;
    HxFacetMesh* mesh = nullptr;
    HxPolygonGroupEditorTool* tool = nullptr;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        fx.mesh = new HxFacetMesh;
        fx.mesh->createFaceGroup(QStringLiteral("Half"));
        hxFillGrid(fx.mesh, c_side, 1.0f / c_side, [](int x, int) { return std::pair<int, int>(0, x < c_side / 2 ? 1 : 0); });
        auto* shape = new HxFacetShape(QStringLiteral("Default"), fx.mesh);
        auto* object = new HxObject;
        object->addShape(shape);
        fx.node = new HxNode(QStringLiteral("Grid"));
        fx.node->setObject(object);
        hxScene->addNode(fx.node);
        fx.tool = new HxPolygonGroupEditorTool;
        fx.tool->setNode(fx.node);
        hxScene->setPrimarySelection(fx.node);
        fx.tool->setHighlightGeometry({QStringLiteral("Half")}, {}, {}, {}, {}, {});
        return fx;
    }();
    return f;
}

// Baseline: one read of every facet record, as any per-facet pass must do.
void BM_ReadFacetRecords(benchmark::State& state)
{
    const HxFacetMesh* mesh = fixture().mesh;
    for (auto _ : state) {
        int sum = 0;
        const HxFacet* facets = mesh->getFacetsPtr();
        for (int f = 0; f < mesh->getNumFacets(); ++f)
            sum += facets[f].m_faceGroupIndex + facets[f].m_vertIndices[0];
        benchmark::DoNotOptimize(sum);
    }
}

// One draw with the caches already built: the facet pass alone.
// The passes draw into the context the benchmarks' main made current.
bool hasContext(benchmark::State& state)
{
    if (QOpenGLContext::currentContext())
        return true;
    state.SkipWithError("no OpenGL context: run under a display (xvfb-run)");
    return false;
}

void BM_FacetPass(benchmark::State& state)
{
    if (!hasContext(state))
        return;
    Fixture& fx = fixture();
    const HxDrawStyle style;
    fx.tool->draw(style, nullptr);
    for (auto _ : state) {
        fx.tool->draw(style, nullptr);
        glFinish();
    }
}

// One draw after the highlight was invalidated: cache rebuild plus facet pass.
void BM_RebuildAndFacetPass(benchmark::State& state)
{
    if (!hasContext(state))
        return;
    Fixture& fx = fixture();
    const HxDrawStyle style;
    for (auto _ : state) {
        state.PauseTiming();
        fx.tool->setHighlightGeometry({QStringLiteral("Half")}, {}, {}, {}, {}, {});
        state.ResumeTiming();
        fx.tool->draw(style, nullptr);
        glFinish();
    }
}

BENCHMARK(BM_ReadFacetRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacetPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAndFacetPass)->Unit(benchmark::kMillisecond);
} // namespace
