// Highlight drawing on a mesh of 1,000,000 facets: the cache rebuild and one
// facet pass, against a buffered draw of the same triangles (one upload of
// their vertices into a buffer and one draw of it, in the same context), the
// least a pass handing them to OpenGL must do; and against a read of every
// facet record once;
// and the cache rebuild on its own, without drawing, for a face-group
// highlight and for a 500,000-facet selection set, each against a read of
// the records that rebuild reads.
// Run under a display: xvfb-run -a build/bin/bench_highlight
#include "tool/hxpolygongroupeditortool.h"

#include "bench/hxbenchgrid.h"

#include <hx/hxdrawstyle.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>


#include <QOpenGLBuffer>
#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <chrono>

#include <GL/gl.h>

namespace {
constexpr int c_side = 1000; // c_side x c_side quads
constexpr int c_setSize = 500000;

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
        // Every other facet, in a facet selection set.
        QVector<int> checker;
        for (int f = 0; f < c_setSize; ++f)
            checker.append(2 * f);
        shape->findFacetSelectionGroup(QStringLiteral("Checker"), true)->setIndices(checker);
        fx.tool = new HxPolygonGroupEditorTool;
        fx.tool->setNode(fx.node);
        hxScene->setPrimarySelection(fx.node);
        return fx;
    }();
    return f;
}

// Baseline: one read of every facet record, as any per-facet pass must do.
void BM_ReadFacetRecords(benchmark::State& state)
{
    const HxFacetMesh* mesh = fixture().mesh;
    for (auto _ : state)
        benchmark::DoNotOptimize(hxReadFacetRecords(mesh));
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

// The triangles the facet pass of the "Half" highlight draws, corner for
// corner as it emits them: three floats per vertex.
QVector<float> highlightTriangles()
{
    const HxFacetMesh* mesh = fixture().mesh;
    const int half = mesh->findFaceGroupIndex(QStringLiteral("Half"));
    const float* positions = mesh->getVerticesPtr();
    QVector<float> out;
    out.reserve(mesh->getNumFacets() * 9);
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        const HxFacet& facet = mesh->getFacet(f);
        if (facet.m_faceGroupIndex != half)
            continue;
        const int* v = facet.m_vertIndices;
        const int corners[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
        for (int k = 0; k < (facet.isTriangle() ? 3 : 6); ++k)
            out << positions[3 * corners[k]] << positions[3 * corners[k] + 1] << positions[3 * corners[k] + 2];
    }
    return out;
}

// Baseline of the pass: the same vertices uploaded into one buffer and drawn
// from it, in the pass's colour and polygon offset.
void BM_BufferedDrawOfSameTriangles(benchmark::State& state)
{
    if (!hasContext(state))
        return;
    const QVector<float> triangles = highlightTriangles();
    QOpenGLBuffer buffer(QOpenGLBuffer::VertexBuffer);
    buffer.setUsagePattern(QOpenGLBuffer::StreamDraw);
    if (!buffer.create()) {
        state.SkipWithError("no vertex buffer");
        return;
    }
    glPushAttrib(GL_LIGHTING_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    glColor4f(1.0f, 0.5f, 0.0f, 0.1f);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (auto _ : state) {
        buffer.bind();
        buffer.allocate(triangles.constData(), int(triangles.size() * sizeof(float)));
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, triangles.size() / 3);
        buffer.release();
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
    state.counters["vertices"] = triangles.size() / 3;
}

void BM_FacetPass(benchmark::State& state)
{
    if (!hasContext(state))
        return;
    Fixture& fx = fixture();
    const HxDrawStyle style;
    fx.tool->setHighlightGeometry({QStringLiteral("Half")}, {}, {}, {}, {}, {});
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

// The rebuild alone: the highlight is changed before each, untimed.
void timeRebuilds(benchmark::State& state, const QStringList& faceGroups, const QStringList& sets)
{
    HxPolygonGroupEditorTool* tool = fixture().tool;
    for (auto _ : state) {
        tool->setHighlightGeometry(faceGroups, {}, {}, sets, {}, {});
        const auto start = std::chrono::steady_clock::now();
        tool->updateHighlightCaches();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// What a face-group highlight's rebuild reads: the name of every face group and surface.
void BM_ReadGroupNames(benchmark::State& state)
{
    const Fixture& fx = fixture();
    const HxShape* shape = HxShape::getCurrentShapeForNode(fx.node);
    for (auto _ : state) {
        int sum = 0;
        for (int g = 0; g < fx.mesh->getNumFaceGroups(); ++g)
            sum += fx.mesh->getFaceGroup(g)->getName().size();
        for (int m = 0; m < shape->getNumMaterials(); ++m)
            sum += shape->getMaterial(m)->getName().size();
        benchmark::DoNotOptimize(sum);
    }
}

void BM_RebuildFaceGroupHighlight(benchmark::State& state)
{
    timeRebuilds(state, {QStringLiteral("Half")}, {});
}

// What a selection-set highlight's rebuild reads: every index of the set, checked against the facet count.
void BM_ReadSetIndices(benchmark::State& state)
{
    const Fixture& fx = fixture();
    const auto* shape = static_cast<const HxFacetShape*>(HxShape::getCurrentShapeForNode(fx.node));
    const HxSelectionGroup* set = shape->getFacetSelectionGroups().first().get();
    for (auto _ : state) {
        qint64 sum = 0;
        const int* indices = set->getIndicesPtr();
        const int n = fx.mesh->getNumFacets();
        for (int k = 0; k < set->count(); ++k) {
            if (indices[k] < 0 || indices[k] >= n)
                break;
            sum += indices[k];
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_RebuildSelectionSetHighlight(benchmark::State& state)
{
    timeRebuilds(state, {}, {QStringLiteral("Checker")});
}

BENCHMARK(BM_ReadFacetRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedDrawOfSameTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacetPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAndFacetPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedDrawOfSameTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGroupNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildFaceGroupHighlight)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSetIndices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildSelectionSetHighlight)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
