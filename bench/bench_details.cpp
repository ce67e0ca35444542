// One rebuild of the Details page with 1,000 and with 100,000 selected
// vertices, beside a plain pass that reads the same flags and weights.
// Run under a display: xvfb-run -a build/bin/bench_details
#include "pane/hxgeometryweightdisplayview.h"
#include "tool/hxpolygongroupeditortool.h"

#include "bench/hxbenchgrid.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>


#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {
constexpr int c_side = 320; // (c_side + 1)^2 = 103,041 vertices

struct Fixture
{
    HxFacetMesh* mesh = nullptr;
    HxPolygonGroupEditorTool* tool = nullptr;
    HxGeometryWeightDisplayView* view = nullptr;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        fx.mesh = new HxFacetMesh;
        hxFillGrid(fx.mesh, c_side, 1.0f, [](int, int) { return std::pair<int, int>(0, 0); });
        auto* object = new HxObject;
        object->addShape(new HxFacetShape(QStringLiteral("Default"), fx.mesh));
        auto* node = new HxNode(QStringLiteral("Grid"));
        node->setObject(object);
        hxScene->addNode(node);
        fx.tool = new HxPolygonGroupEditorTool;
        // Type 2 is vertices, the elements whose flags the benchmarks set.
        fx.tool->setSelectionGeometryType(2);
        fx.tool->setNode(node);
        fx.view = new HxGeometryWeightDisplayView(fx.tool, nullptr);
        fx.view->resize(400, 600);
        fx.view->show();
        // Handles the events pending from the setup and from showing the view, so that they do not
        // fall into the first timed rebuild.
        QCoreApplication::processEvents();
        return fx;
    }();
    return f;
}

void selectVertices(HxFacetMesh* mesh, int count)
{
    // Writes the flags directly, so the first count vertices are selected and all other flags are
    // cleared. No tool call is involved; the benchmark has to ask for the refresh itself. A count
    // above the number of vertices selects them all.
    quint8* flags = mesh->getVertexFlagsPtr();
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        flags[v] = v < count ? HxVertexMesh::c_vertexSelected : 0;
}

void BM_PlainPass(benchmark::State& state)
{
    Fixture& fx = fixture();
    selectVertices(fx.mesh, int(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        const quint8* flags = fx.mesh->getVertexFlagsPtr();
        for (int v = 0; v < fx.mesh->getNumVertices(); ++v) {
            // Adding the index to the weight makes the sum depend on which vertices are selected,
            // even where weights are equal.
            if (flags[v] & HxVertexMesh::c_vertexSelected)
                sum += fx.mesh->getVertexWeight(v) + v;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Rebuild(benchmark::State& state)
{
    Fixture& fx = fixture();
    selectVertices(fx.mesh, int(state.range(0)));
    for (auto _ : state) {
        fx.view->refreshView();
        // Delivers what is posted to the view at once, so that work it defers to itself is timed
        // too. Events posted to other objects, its child widgets included, stay queued.
        QCoreApplication::sendPostedEvents(fx.view);
    }
}

// Each Arg is a number of selected vertices, read through state.range(0); both stay below the
// 103,041 in the grid.
BENCHMARK(BM_PlainPass)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
