// Undo and redo of an assignment of 300,000 facets to a face group on a
// 1,000,000-facet grid, beside the assignment itself (the mesh's own
// operation, nothing recorded) and the assignment recorded as the host records
// a gesture. Two selections: one block of rows (what a brush leaves) and 30%
// of the facets scattered one by one. The counters give the bytes the one
// step holds, beside the bytes of the mesh's facet records.
//   QT_QPA_PLATFORM=offscreen build-release/bin/bench_undo
#include "bench/hxbenchgrid.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>

#include <benchmark/benchmark.h>

namespace {
constexpr int c_side = 1000; // 1,000,000 quads
constexpr int c_assigned = 300000;

struct Fixture
{
    HxFacetMesh* mesh = nullptr;
    HxFacetShape* shape = nullptr;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        fx.mesh = new HxFacetMesh(QStringLiteral("grid"));
        fx.mesh->createFaceGroup(QStringLiteral("Shirt"));
        hxFillGrid(fx.mesh, c_side, 1.0f, [](int, int) { return std::pair<int, int>(0, 0); });
        fx.shape = new HxFacetShape(QStringLiteral("Default"), fx.mesh);
        auto* object = new HxObject(QStringLiteral("GridObject"));
        object->addShape(fx.shape);
        auto* node = new HxNode(QStringLiteral("Grid"));
        node->setObject(object);
        hxScene->addNode(node);
        return fx;
    }();
    return f;
}

// Selects the facets to assign and starts the history there, every facet in the default group.
void prepare(const Fixture& fx, bool scattered)
{
    hxApp->getUndoStack()->clear();
    quint8* flags = fx.mesh->getFacetFlagsPtr();
    const int n = fx.mesh->getNumFacets();
    std::fill(flags, flags + n, HxFacetMesh::c_facetSelected);
    fx.mesh->addSelectedFacetsToGroup(HxFacetMesh::c_defaultFaceGroupName);
    for (int f = 0; f < n; ++f) {
        const bool on = scattered ? (quint32(f) * 2654435761u) % 10 < 3 : f < c_assigned;
        flags[f] = on ? HxFacetMesh::c_facetSelected : 0;
    }
    fx.mesh->addSelectedFacetsToGroup(HxFacetMesh::c_defaultFaceGroupName);
    hxApp->getUndoStack()->reset();
}

void assignRecorded(const Fixture& fx)
{
    HxUndoGesture gesture;
    fx.mesh->addSelectedFacetsToGroup(QStringLiteral("Shirt"));
}

void counters(benchmark::State& state, const Fixture& fx)
{
    HxUndoStack* stack = hxApp->getUndoStack();
    state.counters["facets"] = fx.mesh->getFaceGroupFacets(QStringLiteral("Shirt")).size();
    state.counters["step bytes"] = double(stack->getStepMemory(0));
    state.counters["facet record bytes"] = double(fx.mesh->getNumFacets()) * double(sizeof(HxFacet));
}

void BM_Assign(benchmark::State& state)
{
    const Fixture& fx = fixture();
    prepare(fx, state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        fx.mesh->addSelectedFacetsToGroup(HxFacetMesh::c_defaultFaceGroupName);
        state.ResumeTiming();
        fx.mesh->addSelectedFacetsToGroup(QStringLiteral("Shirt"));
    }
    state.counters["facets"] = fx.mesh->getFaceGroupFacets(QStringLiteral("Shirt")).size();
}

void BM_AssignRecorded(benchmark::State& state)
{
    const Fixture& fx = fixture();
    prepare(fx, state.range(0) != 0);
    HxUndoStack* stack = hxApp->getUndoStack();
    for (auto _ : state) {
        state.PauseTiming();
        if (stack->canUndo()) {
            stack->undo();
            stack->clear();
        }
        state.ResumeTiming();
        assignRecorded(fx);
    }
    counters(state, fx);
}

// range(1) 0: times the undo (the redo puts the step back untimed); 1: times the redo.
void BM_UndoRedo(benchmark::State& state)
{
    const Fixture& fx = fixture();
    prepare(fx, state.range(0) != 0);
    assignRecorded(fx);
    HxUndoStack* stack = hxApp->getUndoStack();
    const bool timeRedo = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (timeRedo)
            stack->undo();
        else
            stack->redo();
        state.ResumeTiming();
        if (timeRedo)
            stack->redo();
        else
            stack->undo();
    }
    stack->redo();
    counters(state, fx);
}

// 0: a block of rows; 1: scattered.
BENCHMARK(BM_Assign)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AssignRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
// Undo, then redo, of each selection.
BENCHMARK(BM_UndoRedo)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
