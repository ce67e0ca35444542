// Brush selection on a mesh of 1,000,000 facets in a real viewport: one brush
// step (a drag event), with and without symmetry, against a read of the
// records under the brush and a write of their flags (what a step must touch);
// and the first step after the camera moved (projection and depth read
// included), against a read of every facet record once.
// Run under a display: xvfb-run -a -s "-screen 0 1600x1200x24" build-release/bin/bench_brush
#include "bench/hxbenchgrid.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {
constexpr int c_side = 1000; // c_side x c_side quads
constexpr int c_viewportSide = 1000;

struct Fixture
{
    HxFacetMesh* mesh = nullptr;
    HxViewportMgr* mgr = nullptr;
    Hx3DBrushTool* tool = nullptr;
    Hx3DViewport* viewport = nullptr;
    bool shown = false;
    // Per lap point, the facets under the brush there (without and with symmetry).
    QVector<QVector<int>> underBrush[2];
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        fx.mesh = new HxFacetMesh;
        hxFillGrid(fx.mesh, c_side, 1.0f / c_side, [](int, int) { return std::pair<int, int>(0, 0); });
        // Centred on the origin, so that every facet has a mirror partner across x = 0.
        fx.mesh->beginEdit(false);
        for (int v = 0; v < fx.mesh->getNumVertices(); ++v)
            fx.mesh->setVertex(v, fx.mesh->getVertex(v) - QVector3D(0.5f, 0.5f, 0));
        fx.mesh->finishEdit();
        auto* object = new HxObject;
        object->addShape(new HxFacetShape(QStringLiteral("Default"), fx.mesh));
        auto* node = new HxNode(QStringLiteral("Grid"));
        node->setObject(object);
        hxScene->addNode(node);

        fx.mgr = new HxViewportMgr;
        fx.tool = new Hx3DBrushTool(QStringLiteral("Brush"), true);
        fx.mgr->addTool(fx.tool);
        fx.mgr->setActiveTool(fx.tool);
        fx.tool->setNode(node);
        fx.viewport = new Hx3DViewport(fx.mgr);
        fx.viewport->resize(c_viewportSide, c_viewportSide);
        // The grid fills the view.
        fx.viewport->getCamera()->setWSPos(QVector3D(0, 0, 1.6f));
        fx.viewport->getCamera()->setTarget(QVector3D(0, 0, 0));
        fx.viewport->show();
        fx.shown = QTest::qWaitForWindowExposed(fx.viewport);
        return fx;
    }();
    return f;
}

bool ready(benchmark::State& state)
{
    if (fixture().shown)
        return true;
    state.SkipWithError("no viewport: run under a display (xvfb-run)");
    return false;
}

// Baseline of the first steps: one read of every facet record, as projecting every facet must do.
void BM_ReadFacetRecords(benchmark::State& state)
{
    const HxFacetMesh* mesh = fixture().mesh;
    for (auto _ : state)
        benchmark::DoNotOptimize(hxReadFacetRecords(mesh));
}

// The brush circles the middle of the view, 100 drag events a lap; each lap
// is a new stroke that alternately selects and deselects, so that every
// event changes facets.
QPoint lapPoint(int i)
{
    const double a = 2 * M_PI * (i % 100) / 100.0;
    return QPoint(c_viewportSide / 2 + int(200 * std::cos(a)), c_viewportSide / 2 + int(200 * std::sin(a)));
}

void sendMouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(fixture().viewport, &event);
}

// Has the viewport draw a frame, as the event loop does between events.
void drawFrame()
{
    QSignalSpy swapped(fixture().viewport, &Hx3DViewport::frameSwapped);
    fixture().viewport->update();
    swapped.wait(10000);
}

// The facets a step at each lap point selects on an empty selection: the
// tool's own answer to what lies under the brush there. Found once, untimed.
const QVector<QVector<int>>& facetsUnderBrush(bool symmetry)
{
    Fixture& fx = fixture();
    QVector<QVector<int>>& sets = fx.underBrush[symmetry];
    if (!sets.isEmpty())
        return sets;
    fx.tool->enableSymmetry(symmetry);
    drawFrame();
    for (int i = 0; i < 100; ++i) {
        sendMouse(QEvent::MouseButtonPress, lapPoint(i), Qt::LeftButton, Qt::NoModifier);
        sendMouse(QEvent::MouseButtonRelease, lapPoint(i), Qt::NoButton, Qt::NoModifier);
        sets.append(fx.mesh->selectedElements(HxFacetMesh::FacetElements, false));
        fx.mesh->clearSelection(0);
    }
    fx.tool->enableSymmetry(false);
    return sets;
}

// Baseline of a step: a read of the records of the facets under the brush and
// a write of their flags, lap point after lap point as the steps go.
void readRecordsUnderBrush(benchmark::State& state, bool symmetry)
{
    if (!ready(state))
        return;
    const QVector<QVector<int>>& sets = facetsUnderBrush(symmetry);
    HxFacetMesh* mesh = fixture().mesh;
    const HxFacet* facets = mesh->getFacetsPtr();
    quint8* flags = mesh->getFacetFlagsPtr();
    int i = 0;
    qint64 touched = 0;
    for (auto _ : state) {
        const QVector<int>& under = sets[++i % 100];
        int sum = 0;
        for (const int f : under) {
            sum += facets[f].m_faceGroupIndex + facets[f].m_vertIndices[0];
            flags[f] ^= HxFacetMesh::c_facetSelected;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
        touched += under.size();
    }
    state.counters["facets_per_step"] = state.iterations() ? double(touched) / state.iterations() : 0;
    mesh->clearSelection(0);
}

void BM_ReadRecordsUnderBrush(benchmark::State& state)
{
    readRecordsUnderBrush(state, false);
}

void BM_ReadRecordsUnderBrushWithSymmetry(benchmark::State& state)
{
    readRecordsUnderBrush(state, true);
}

void runStrokes(benchmark::State& state, bool symmetry)
{
    if (!ready(state))
        return;
    Fixture& fx = fixture();
    fx.tool->enableSymmetry(symmetry);
    drawFrame();
    int i = 0;
    bool deselect = false;
    sendMouse(QEvent::MouseButtonPress, lapPoint(0), Qt::LeftButton, Qt::NoModifier);
    for (auto _ : state) {
        if (++i % 100 == 0) {
            sendMouse(QEvent::MouseButtonRelease, lapPoint(i), Qt::NoButton, Qt::NoModifier);
            deselect = !deselect;
            sendMouse(QEvent::MouseButtonPress, lapPoint(i), Qt::LeftButton, deselect ? Qt::ControlModifier : Qt::NoModifier);
        } else {
            sendMouse(QEvent::MouseMove, lapPoint(i), Qt::LeftButton, Qt::NoModifier);
        }
    }
    sendMouse(QEvent::MouseButtonRelease, lapPoint(i), Qt::NoButton, Qt::NoModifier);
    fx.tool->enableSymmetry(false);
    fx.mesh->clearSelection(0);
}

void BM_Step(benchmark::State& state)
{
    runStrokes(state, false);
}

void BM_StepWithSymmetry(benchmark::State& state)
{
    runStrokes(state, true);
}

// `change(i)` alters the view or the mesh and the viewport draws the new
// frame (not timed); then one press: what the change made stale is brought
// up to date before the step itself.
template <class Change>
void runFirstSteps(benchmark::State& state, Change change)
{
    if (!ready(state))
        return;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change(++i);
        drawFrame();
        state.ResumeTiming();
        sendMouse(QEvent::MouseButtonPress, lapPoint(i), Qt::LeftButton, Qt::NoModifier);
        sendMouse(QEvent::MouseButtonRelease, lapPoint(i), Qt::NoButton, Qt::NoModifier);
    }
    fixture().mesh->clearSelection(0);
}

// The camera turns a little: the elements are projected again and the depth of the new frame is read.
void BM_FirstStepAfterCameraMove(benchmark::State& state)
{
    runFirstSteps(state, [](int i) { fixture().viewport->getCamera()->orbit(i % 2 ? 0.5f : -0.5f, 0.0f); });
}

// One vertex moves: every facet centre is found again and projected.
void BM_FirstStepAfterPositionsChange(benchmark::State& state)
{
    HxFacetMesh* mesh = fixture().mesh;
    runFirstSteps(state, [mesh](int i) { mesh->setVertex(0, mesh->getVertex(0) + QVector3D(0, 0, i % 2 ? 0.001f : -0.001f)); });
}

BENCHMARK(BM_ReadRecordsUnderBrush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsUnderBrushWithSymmetry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepWithSymmetry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsUnderBrush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFacetRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStepAfterCameraMove)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstStepAfterPositionsChange)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReadFacetRecords)->Unit(benchmark::kMillisecond);
} // namespace
