// Transfer Groups by Proximity from a 1,000,000-facet body onto a
// 200,000-facet garment over it: face groups, surfaces and a vertex set,
// beside a plain pass over the same facet records in the same run (every
// corner's position of both meshes read, a group index written per facet;
// x_plain = the transfer's time over it).
//   body:    a closed tube of 1000 rings of 1000 quads, 1.0 apart around and
//            along (radius 1000 / 2 pi), 20 face groups in bands of rings,
//            10 surfaces in bands around, vertex set "Left" (x < 0);
//   garment: a tube of 447 rings of 447 quads (199,809 facets) over the
//            same height, 0.5 farther out; maximum distance 2.
// BM_TransferByProximity builds the body's query structure each time (its
// revision moved, untimed, before each iteration), as the first transfer
// from a mesh does; BM_TransferWithQueryKept reuses it, as later ones do.
//   QT_QPA_PLATFORM=offscreen taskset -c 0-3 build-rel/bin/bench_proximitytransfer
// bench/peer/run (HX_PEER_ONLY=transfer) times Blender's Data Transfer
// modifier on the same two meshes.
#include "bench/hxbenchgrid.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxmeshquery.h>
#include <hx/hxproximitytransfer.h>
#include <hx/hxshape.h>

#include <benchmark/benchmark.h>

#include <QtMath>

#include <chrono>
#include <memory>

namespace {
constexpr int c_bodyAround = 1000;
constexpr int c_bodyRings = 1000;
constexpr int c_garmentAround = 447;
constexpr int c_garmentRings = 447;
constexpr float c_height = 1000.0f;
constexpr int c_faceGroups = 20;
constexpr int c_surfaces = 10;

// A closed tube of `rings` rows of `around` quads from y 0 to c_height:
// vertex (a, r) is r * around + a, facet (a, r) has corners v, v1, v1 +
// around, v + around with v1 the next vertex around; its groups by
// `groups(a, r)` (surface, face group), which `mesh` must have.
template <class Groups>
void fillTube(HxFacetMesh* mesh, int around, int rings, float radius, Groups groups)
{
    mesh->beginEdit(true);
    mesh->reserve(around * (rings + 1), around * rings);
    for (int r = 0; r <= rings; ++r) {
        for (int a = 0; a < around; ++a) {
            const float angle = 2.0f * float(M_PI) * a / around;
            mesh->addVertex(QVector3D(radius * std::sin(angle), c_height * r / rings, radius * std::cos(angle)));
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int a = 0; a < around; ++a) {
            const int v = r * around + a;
            const int v1 = r * around + (a + 1) % around;
            const std::pair<int, int> g = groups(a, r);
            mesh->addFacet(v, v1, v1 + around, v + around, g.first, g.second);
        }
    }
    mesh->finishEdit();
}

struct Fixture
{
    std::unique_ptr<HxFacetShape> body;
    std::unique_ptr<HxFacetShape> garment;
    HxProximityTransfer::Request request;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        const float radius = c_bodyAround / (2.0f * float(M_PI));
        auto* body = new HxFacetMesh(QStringLiteral("Body"));
        for (int g = 1; g < c_faceGroups; ++g)
            body->createFaceGroup(QStringLiteral("group%1").arg(g));
        for (int s = 1; s < c_surfaces; ++s)
            body->createMaterialGroup(QStringLiteral("surface%1").arg(s));
        fillTube(body, c_bodyAround, c_bodyRings, radius, [](int a, int r) {
            return std::pair<int, int>(a * c_surfaces / c_bodyAround, r * c_faceGroups / c_bodyRings);
        });
        fx.body = std::make_unique<HxFacetShape>(QStringLiteral("Body"), body);
        QVector<int> left;
        for (int v = 0; v < body->getNumVertices(); ++v) {
            if (body->getVerticesPtr()[3 * v] < 0.0f)
                left << v;
        }
        fx.body->findVertexSelectionGroup(QStringLiteral("Left"), true)->setIndices(left);

        auto* garment = new HxFacetMesh(QStringLiteral("Garment"));
        fillTube(garment, c_garmentAround, c_garmentRings, radius + 0.5f, [](int, int) { return std::pair<int, int>(0, 0); });
        fx.garment = std::make_unique<HxFacetShape>(QStringLiteral("Garment"), garment);

        for (const HxGroupTransfer::Group& g : HxGroupTransfer::groupsOf(*fx.body)) {
            if (g.kind == HxGroupTransfer::FaceGroup || g.kind == HxGroupTransfer::Surface || g.kind == HxGroupTransfer::VertexSet)
                fx.request.what.groups << g;
        }
        fx.request.maxDistance = 2.0f;
        return fx;
    }();
    return f;
}

// The floor: every corner's position of both meshes read, a group index written per facet.
double plainPass(HxBenchOutput& output)
{
    Fixture& fx = fixture();
    output.start();
    float sum = 0;
    for (const HxFacetShape* shape : {fx.body.get(), fx.garment.get()}) {
        const HxFacetMesh* mesh = shape->getFacetMesh();
        const HxFacet* facets = mesh->getFacetsPtr();
        const float* p = mesh->getVerticesPtr();
        const int n = mesh->getNumFacets();
        auto* out = reinterpret_cast<quint16*>(output.take(qint64(n) * qint64(sizeof(quint16))));
        for (int f = 0; f < n; ++f) {
            float y = 0;
            for (int k = 0; k < facets[f].getNumVertices(); ++k) {
                const float* c = p + 3 * facets[f].m_vertIndices[k];
                y += c[0] + c[1] + c[2];
            }
            out[f] = quint16(y > 0.0f);
            sum += y;
        }
        benchmark::DoNotOptimize(out);
    }
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
    return sum;
}

double plainPassSeconds()
{
    HxBenchOutput output;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        plainPass(output);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_PlainPassOverFacetRecords(benchmark::State& state)
{
    HxBenchOutput output;
    for (auto _ : state)
        plainPass(output);
}
BENCHMARK(BM_PlainPassOverFacetRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

void transferRow(benchmark::State& state, bool rebuildQuery)
{
    Fixture& fx = fixture();
    HxFacetMesh* body = fx.body->getFacetMesh();
    HxProximityTransfer::Report report;
    double total = 0;
    for (auto _ : state) {
        if (rebuildQuery) {
            state.PauseTiming();
            body->beginEdit(false); // a new revision: the next query is built afresh
            body->finishEdit();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        report = HxProximityTransfer::transfer(*fx.body, *fx.garment, fx.request);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!report.ok())
            state.SkipWithError(qPrintable(report.error));
    }
    state.counters["body_facets"] = body->getNumFacets();
    state.counters["garment_facets"] = fx.garment->getFacetMesh()->getNumFacets();
    state.counters["far_facets"] = report.farFacets;
    state.counters["took_face_groups"] = report.took[HxGroupTransfer::FaceGroup];
    state.counters["took_vertex_set"] = report.took[HxGroupTransfer::VertexSet];
    state.counters["x_plain"] = total / double(state.iterations()) / plainPassSeconds();
}

void BM_TransferByProximity(benchmark::State& state)
{
    transferRow(state, true);
}
BENCHMARK(BM_TransferByProximity)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TransferWithQueryKept(benchmark::State& state)
{
    HxMeshQuery::of(*fixture().body->getFacetMesh());
    transferRow(state, false);
}
BENCHMARK(BM_TransferWithQueryKept)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
} // namespace
