// "Clear Selected Deltas from Favorites" on a grid of 1,000,000 vertices,
// 200,000 of them selected, with 50 favourite morphs each moving 300,000
// vertices: the whole command as a person runs it, beside a plain pass that
// reads the same delta records and flags in the same run. x_plain is the
// command's time over the plain pass's.
//   build-release/bin/bench_morphs
#include "actions/hxpgcleardeltasfromselectedaction.h"

#include "bench/hxbenchgrid.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmainwindow.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int c_side = 999; // (c_side + 1)^2 = 1,000,000 vertices
constexpr int c_selected = 200000;
constexpr int c_morphs = 50;
constexpr int c_deltas = 300000;

class BenchTool : public HxPolygonSelectionTool
{
public:
    BenchTool() : HxPolygonSelectionTool(QStringLiteral("Bench")) {}
};

struct Fixture
{
    HxFacetMesh* mesh = nullptr;
    QList<HxMorph*> morphs;
    // Each morph's deltas as built, to put back before every run.
    QVector<QVector<int>> vertices;
    QVector<QVector<float>> offsets;
    qint64 keptDeltas = 0; // what a run leaves
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        // The command works through the main window's viewport manager; the
        // window is never shown, and lives as long as the process.
        new HxMainWindow;
        fx.mesh = new HxFacetMesh;
        hxFillGrid(fx.mesh, c_side, 1.0f, [](int, int) { return std::pair<int, int>(0, 0); });
        const int n = fx.mesh->getNumVertices();
        auto* object = new HxObject;
        object->addShape(new HxFacetShape(QStringLiteral("Default"), fx.mesh));
        auto* node = new HxNode(QStringLiteral("Grid"));
        node->setObject(object);
        hxScene->addNode(node);
        auto* tool = new BenchTool;
        HxApp::getInterface()->getViewportMgr()->addTool(tool);
        HxApp::getInterface()->getViewportMgr()->setActiveTool(tool);
        tool->setNode(node);

        std::mt19937 random(15);
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        quint8* flags = fx.mesh->getVertexFlagsPtr();
        for (int i = 0; i < c_selected; ++i)
            flags[order[size_t(i)]] = HxVertexMesh::c_vertexSelected;

        std::uniform_real_distribution<float> offset(-0.1f, 0.1f);
        for (int m = 0; m < c_morphs; ++m) {
            std::shuffle(order.begin(), order.end(), random);
            QVector<int> vertices(order.begin(), order.begin() + c_deltas);
            std::sort(vertices.begin(), vertices.end());
            QVector<float> offsets(3 * c_deltas);
            for (float& o : offsets)
                o = offset(random);
            for (int v : vertices)
                fx.keptDeltas += (flags[v] & HxVertexMesh::c_vertexSelected) ? 0 : 1;
            auto* morph = new HxMorph(QStringLiteral("Morph%1").arg(m));
            morph->setFavorite(true);
            object->addModifier(morph);
            fx.morphs << morph;
            fx.vertices << vertices;
            fx.offsets << offsets;
        }
        return fx;
    }();
    return f;
}

// Puts every morph's deltas back, copied, so that the run writes arrays of its own.
void restore(Fixture& fx)
{
    for (int m = 0; m < c_morphs; ++m) {
        const QVector<int>& v = fx.vertices[m];
        const QVector<float>& o = fx.offsets[m];
        fx.morphs[m]->setDeltas(QVector<int>(v.cbegin(), v.cend()), QVector<float>(o.cbegin(), o.cend()));
    }
}

// Seconds for one read of every delta record (vertex, its flag byte, offset), best of a few runs.
double plainPassSeconds(Fixture& fx)
{
    const quint8* flags = fx.mesh->getVertexFlagsPtr();
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        float sum = 0.0f;
        for (const HxMorph* morph : qAsConst(fx.morphs)) {
            const int* v = morph->getDeltaVerticesPtr();
            const float* o = morph->getDeltaOffsetsPtr();
            for (int i = 0; i < morph->getNumDeltas(); ++i) {
                const float selected = float(flags[v[i]] & HxVertexMesh::c_vertexSelected);
                sum += selected * (o[3 * i] + o[3 * i + 1] + o[3 * i + 2]);
            }
        }
        benchmark::DoNotOptimize(sum);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void BM_ClearSelectedDeltasFromFavorites(benchmark::State& state)
{
    Fixture& fx = fixture();
    HxPGClearDeltasFromSelectedAction action;
    restore(fx);
    const double plain = plainPassSeconds(fx);
    double seconds = 0;
    for (auto _ : state) {
        restore(fx);
        const auto start = Clock::now();
        action.executeAction();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        qint64 kept = 0;
        for (const HxMorph* morph : qAsConst(fx.morphs))
            kept += morph->getNumDeltas();
        if (kept != fx.keptDeltas)
            state.SkipWithError("the run kept the wrong deltas");
    }
    const double perRun = seconds / double(state.iterations());
    state.counters["ms_clear"] = perRun * 1e3;
    state.counters["ms_plain"] = plain * 1e3;
    state.counters["x_plain"] = perRun / plain;
}

BENCHMARK(BM_ClearSelectedDeltasFromFavorites)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
