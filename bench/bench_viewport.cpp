// The viewport's drawing of a mesh of 1,000,000 quads: one whole frame
// against one draw of the same vertex and index buffers with nothing else;
// a frame with a brush picking vertices (the mesh's wires and vertex dots
// over the surface) against the same frame picking facets (no wires);
// and the rebuild of the buffers after a tenth of the facets were hidden
// against a plain copy (and upload) of the index data.
// Run under a display: xvfb-run -a -s "-screen 0 1600x1200x24" build-release/bin/bench_viewport
#include "bench/hxbenchgrid.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxviewportmgr.h>
#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmeshbuffers.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QApplication>
#include <QOpenGLBuffer>
#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstring>

namespace {
constexpr int c_side = 1000; // c_side x c_side quads

// The viewport's frame, called as its widget would, without the swap to the window.
class BenchViewport : public Hx3DViewport
{
public:
    using Hx3DViewport::Hx3DViewport;
    void frame()
    {
        makeCurrent();
        glViewport(0, 0, width(), height());
        paintGL();
        glFinish();
    }
};

struct Fixture
{
    HxNode* node = nullptr;
    HxFacetMesh* mesh = nullptr;
    BenchViewport* viewport = nullptr;
    // A second viewport over the same scene, with a brush on the grid active in it.
    HxViewportMgr* tools = nullptr;
    Hx3DBrushTool* brush = nullptr;
    BenchViewport* toolViewport = nullptr;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        fx.mesh = new HxFacetMesh;
        hxFillGrid(fx.mesh, c_side, 1.0f / c_side, [](int, int) { return std::pair<int, int>(0, 0); });
        auto* object = new HxObject;
        object->addShape(new HxFacetShape(QStringLiteral("Default"), fx.mesh));
        fx.node = new HxNode(QStringLiteral("Grid"));
        fx.node->setObject(object);
        hxScene->addNode(fx.node);
        fx.viewport = new BenchViewport;
        fx.viewport->resize(800, 600);
        fx.viewport->show();
        fx.viewport->frameAll();
        // The first frame builds the buffers.
        fx.viewport->grabFramebuffer();
        fx.tools = new HxViewportMgr;
        fx.brush = new Hx3DBrushTool(QStringLiteral("Brush"), false);
        fx.tools->addTool(fx.brush);
        fx.tools->setActiveTool(fx.brush);
        fx.brush->setNode(fx.node);
        fx.toolViewport = new BenchViewport(fx.tools);
        fx.toolViewport->resize(800, 600);
        fx.toolViewport->show();
        fx.toolViewport->frameAll();
        fx.toolViewport->grabFramebuffer();
        return fx;
    }();
    return f;
}

bool hasDisplay(benchmark::State& state)
{
    if (QOpenGLContext::currentContext())
        return true;
    state.SkipWithError("no OpenGL context: run under a display (xvfb-run)");
    return false;
}

HxMeshBuffers::Source sourceOf(const Fixture& fx)
{
    HxMeshBuffers::Source source;
    source.drawn = fx.mesh;
    source.base = fx.mesh;
    return source;
}

// The camera and lighting the viewport's frame draws meshes with, set once.
void setMeshState(const Hx3DViewport& viewport)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(viewport.getCamera()->getProjectionMatrix(float(viewport.width()) / float(viewport.height())).constData());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat position[] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLoadMatrixf(viewport.getCamera()->getViewMatrix().constData());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_COLOR_MATERIAL);
}

void BM_ViewportFrame(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    Fixture& fx = fixture();
    fx.viewport->frame();
    for (auto _ : state)
        fx.viewport->frame();
    state.counters["indices"] = fx.viewport->getMeshBuffers(fx.node)->getNumIndices();
}

// The frame of the viewport a brush picks in: facets (no wires; the
// baseline) or vertices (the grid's edges and vertices drawn over it).
void toolFrame(benchmark::State& state, int type)
{
    if (!hasDisplay(state))
        return;
    Fixture& fx = fixture();
    fx.brush->setSelectionGeometryType(type);
    // The first wire frame builds the wire index buffers.
    fx.toolViewport->frame();
    for (auto _ : state)
        fx.toolViewport->frame();
    const HxMeshBuffers* buffers = fx.toolViewport->getMeshBuffers(fx.node);
    state.counters["edge indices"] = buffers ? buffers->getNumEdgeIndices() : 0;
}

void BM_FramePickingFacets(benchmark::State& state)
{
    toolFrame(state, Hx3DBrushTool::FACET_SELECTION);
}

void BM_FramePickingVerticesWithWires(benchmark::State& state)
{
    toolFrame(state, Hx3DBrushTool::VERTEX_SELECTION);
}

// Baseline: the same buffers' contents, drawn once into the viewport's framebuffer with the same lighting.
void BM_DrawIndexBuffer(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    Fixture& fx = fixture();
    fx.viewport->makeCurrent();
    glViewport(0, 0, fx.viewport->width(), fx.viewport->height());
    HxMeshBuffers buffers;
    buffers.update(sourceOf(fx));
    // The viewport's frame sets all of this again.
    setMeshState(*fx.viewport);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (auto _ : state) {
        buffers.draw();
        glFinish();
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    state.counters["indices"] = buffers.getNumIndices();
}

// Every tenth facet hidden, starting at `offset`; the rest shown.
void hideTenth(HxFacetMesh* mesh, int offset)
{
    quint8* flags = mesh->getFacetFlagsPtr();
    for (int f = 0; f < mesh->getNumFacets(); ++f)
        flags[f] = quint8(f % 10 == offset ? flags[f] | HxFacetMesh::c_facetHidden : flags[f] & ~HxFacetMesh::c_facetHidden);
}

// The buffers brought up to date after another tenth of the facets was hidden: the index buffer alone is rebuilt.
void BM_RebuildAfterHiding(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    Fixture& fx = fixture();
    fx.viewport->makeCurrent();
    HxMeshBuffers buffers;
    buffers.update(sourceOf(fx));
    int offset = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hideTenth(fx.mesh, offset);
        offset = (offset + 5) % 10;
        state.ResumeTiming();
        buffers.update(sourceOf(fx));
        glFinish();
    }
    hideTenth(fx.mesh, -1);
    state.counters["indices"] = buffers.getNumIndices();
    state.counters["vertexBuilds"] = buffers.getVertexBuilds();
}

// Baselines: a plain copy of as many indices as the rebuild writes, alone and with the same upload.
void copyIndices(benchmark::State& state, bool upload)
{
    if (!hasDisplay(state))
        return;
    fixture().viewport->makeCurrent();
    const int count = 6 * c_side * c_side * 9 / 10;
    QVector<quint32> from(count), to(count);
    for (int i = 0; i < count; ++i)
        from[i] = quint32(i);
    QOpenGLBuffer buffer(QOpenGLBuffer::IndexBuffer);
    buffer.create();
    for (auto _ : state) {
        std::memcpy(to.data(), from.constData(), size_t(count) * sizeof(quint32));
        if (upload) {
            buffer.bind();
            buffer.allocate(to.constData(), int(count * sizeof(quint32)));
            buffer.release();
            glFinish();
        }
        benchmark::DoNotOptimize(to.data());
    }
    buffer.destroy();
}

void BM_CopyIndexData(benchmark::State& state)
{
    copyIndices(state, false);
}

void BM_CopyAndUploadIndexData(benchmark::State& state)
{
    copyIndices(state, true);
}

BENCHMARK(BM_DrawIndexBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewportFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePickingFacets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePickingVerticesWithWires)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIndexData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAndUploadIndexData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAfterHiding)->Unit(benchmark::kMillisecond);
} // namespace
