// Geometry read into a script: the positions and facet corners of a grid of
// 1,000,000 quads taken as flat arrays of numbers by one call each, beside a
// plain C++ copy of the same arrays (hxCopyInto) in the same run. Reports the
// time per pass and, as x_copy, that time over the copy's. Nearly all of it
// is QtScript's setting of one array element (some 60 ns each, whatever the
// value's form); it has no typed arrays to hand a block over at once.
#include "app/hxscriptentries.h"

#include "bench/hxbenchgrid.h"

#include <hx/hxclassfactory.h>
#include <hx/hxfacetmesh.h>

#include <QScriptEngine>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {
using Clock = std::chrono::steady_clock;

const HxFacetMesh& grid()
{
    static const std::unique_ptr<HxFacetMesh> mesh = [] {
        auto m = std::make_unique<HxFacetMesh>(QStringLiteral("Grid"));
        hxFillGrid(m.get(), 1000, 1.0f, [](int, int) { return std::make_pair(0, 0); });
        return m;
    }();
    return *mesh;
}

// Seconds for the C++ copy of both arrays, best of a few runs.
double copySeconds(const HxFacetMesh& mesh)
{
    HxBenchOutput output;
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        output.start();
        const auto start = Clock::now();
        hxCopyInto(output, 12 * qint64(mesh.getNumVertices()), {hxBenchBytes(mesh.getVerticesPtr(), 3 * qint64(mesh.getNumVertices()))});
        // The corners are four ints of each facet record.
        int* corners = reinterpret_cast<int*>(output.take(16 * qint64(mesh.getNumFacets())));
        const HxFacet* f = mesh.getFacetsPtr();
        for (int i = 0; i < mesh.getNumFacets(); ++i)
            std::copy(f[i].m_vertIndices, f[i].m_vertIndices + 4, corners + 4 * i);
        benchmark::DoNotOptimize(corners);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void BM_ScriptReadsPositionsAndCorners(benchmark::State& state)
{
    const HxFacetMesh& mesh = grid();
    hxInstallScriptEntries();
    QScriptEngine engine;
    HxClassFactory::secureEngine(&engine);
    engine.globalObject().setProperty(QStringLiteral("M"),
                                      HxClassFactory::scriptObject(&engine, const_cast<HxFacetMesh*>(&mesh)));
    QScriptValue read = engine.evaluate(QStringLiteral(
        "(function () { var p = M.getPositions(); var c = M.getFacetCorners(); return p.length + c.length; })"));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const QScriptValue n = read.call();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (n.toInt32() != 3 * mesh.getNumVertices() + 4 * mesh.getNumFacets()) {
            state.SkipWithError("the arrays have the wrong length");
            return;
        }
        engine.collectGarbage();
    }
    const double perPass = seconds / double(state.iterations());
    state.counters["ms_per_pass"] = perPass * 1e3;
    state.counters["x_copy"] = perPass / copySeconds(mesh);
}
BENCHMARK(BM_ScriptReadsPositionsAndCorners)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
