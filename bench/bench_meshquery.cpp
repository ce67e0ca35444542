// Geometry queries on a 1,000,000-facet torus (1000 x 1000 quads; tube
// radius 15 round a circle of radius 40, a body's size in centimetres), each
// beside a plain pass over the same facet records in the same run: one read
// of every facet record and of every corner's position (x_plain = the row's
// time over it).
//   BM_Build          the query built (HxMeshQuery's constructor)
//   BM_ClosestPoints  1,000,000 points up to 2 from the surface, within 5
//   BM_FirstHits      1,000,000 rays from the tube's centre circle outwards
//                     (both /0 in no order, /1 in the order of the surface)
//   BM_AnyHits        the same rays, any hit
//   BM_KeptQuery      HxMeshQuery::of on a mesh whose query is kept
//   QT_QPA_PLATFORM=offscreen taskset -c 0-3 build-rel/bin/bench_meshquery
#include "bench/hxbenchgrid.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxmeshquery.h>
#include <hx/hxparallel.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

namespace {
constexpr int c_side = 1000;
constexpr int c_queries = 1000000;
constexpr float c_major = 40.0f;
constexpr float c_minor = 15.0f;

struct Fixture
{
    std::unique_ptr<HxFacetMesh> mesh;
    std::shared_ptr<const HxMeshQuery> query;
    std::vector<QVector3D> points;
    std::vector<HxMeshQuery::Ray> rays;
    // The same in the order of the surface, as a command asking for every
    // facet of another mesh in turn would: neighbours one after another.
    std::vector<QVector3D> orderedPoints;
    std::vector<HxMeshQuery::Ray> orderedRays;
};

QVector3D onTorus(float u, float v, float lift)
{
    const float r = c_minor + lift;
    return QVector3D((c_major + r * std::cos(v)) * std::cos(u), (c_major + r * std::cos(v)) * std::sin(u), r * std::sin(v));
}

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        fx.mesh = std::make_unique<HxFacetMesh>(QStringLiteral("torus"));
        const float step = 2 * float(M_PI) / c_side;
        QVector<float> positions;
        positions.reserve(3 * c_side * c_side);
        for (int j = 0; j < c_side; ++j) {
            for (int i = 0; i < c_side; ++i) {
                const QVector3D p = onTorus(i * step, j * step, 0);
                positions << p.x() << p.y() << p.z();
            }
        }
        QVector<HxFacet> facets(c_side * c_side);
        for (int j = 0; j < c_side; ++j) {
            for (int i = 0; i < c_side; ++i) {
                HxFacet& facet = facets[j * c_side + i];
                const int i1 = (i + 1) % c_side, j1 = (j + 1) % c_side;
                const int corners[4] = {j * c_side + i, j * c_side + i1, j1 * c_side + i1, j1 * c_side + i};
                std::copy(corners, corners + 4, facet.m_vertIndices);
                facet.m_baseFacetIndex = j * c_side + i;
            }
        }
        fx.mesh->takeContents(std::move(positions), std::move(facets));
        fx.query = HxMeshQuery::of(*fx.mesh);

        std::mt19937 random(11);
        std::uniform_real_distribution<float> angle(0.0f, 2 * float(M_PI)), lift(-2.0f, 2.0f);
        fx.points.reserve(c_queries);
        fx.rays.reserve(c_queries);
        for (int q = 0; q < c_queries; ++q) {
            fx.points.push_back(onTorus(angle(random), angle(random), lift(random)));
            const float u = angle(random), v = angle(random);
            const QVector3D centre = onTorus(u, v, -c_minor);
            fx.rays.push_back({centre, onTorus(u, v, 0) - centre, 2.0f});
        }
        const int side = 1000;
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i) {
                const float u = (i + 0.3f) * 2 * float(M_PI) / side, v = (j + 0.6f) * 2 * float(M_PI) / side;
                fx.orderedPoints.push_back(onTorus(u, v, lift(random)));
                const QVector3D centre = onTorus(u, v, -c_minor);
                fx.orderedRays.push_back({centre, onTorus(u, v, 0) - centre, 2.0f});
            }
        }
        return fx;
    }();
    return f;
}

// The floor: every facet record read and the positions of its corners.
double plainPass(const HxFacetMesh& mesh)
{
    const HxFacet* facets = mesh.getFacetsPtr();
    const float* p = mesh.getVerticesPtr();
    double sum = 0;
    for (int f = 0; f < mesh.getNumFacets(); ++f) {
        const HxFacet& facet = facets[f];
        for (int k = 0; k < facet.getNumVertices(); ++k) {
            const float* v = p + 3 * facet.m_vertIndices[k];
            sum += v[0] + v[1] + v[2];
        }
        sum += facet.m_faceGroupIndex;
    }
    return sum;
}

double plainPassSeconds(const HxFacetMesh& mesh)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainPass(mesh));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

template <class Work>
void run(benchmark::State& state, Work work)
{
    Fixture& fx = fixture();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work(fx);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_plain"] = total / double(state.iterations()) / plainPassSeconds(*fx.mesh);
}

void BM_PlainPass(benchmark::State& state)
{
    Fixture& fx = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainPass(*fx.mesh));
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& state)
{
    run(state, [](Fixture& fx) {
        HxMeshQuery query(*fx.mesh);
        benchmark::DoNotOptimize(query.numFacets());
    });
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

// Argument 1: the points in the surface's order, 0: in no order.
void BM_ClosestPoints(benchmark::State& state)
{
    std::vector<HxMeshQuery::Hit> out(c_queries);
    int found = 0;
    run(state, [&](Fixture& fx) {
        fx.query->closestPoints((state.range(0) ? fx.orderedPoints : fx.points).data(), c_queries, 5.0f, out.data());
        found = int(std::count_if(out.begin(), out.end(), [](const HxMeshQuery::Hit& h) { return h.isHit(); }));
    });
    state.counters["found"] = found;
}
BENCHMARK(BM_ClosestPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FirstHits(benchmark::State& state)
{
    std::vector<HxMeshQuery::Hit> out(c_queries);
    int found = 0;
    run(state, [&](Fixture& fx) {
        fx.query->firstHits((state.range(0) ? fx.orderedRays : fx.rays).data(), c_queries, out.data());
        found = int(std::count_if(out.begin(), out.end(), [](const HxMeshQuery::Hit& h) { return h.isHit(); }));
    });
    state.counters["found"] = found;
}
BENCHMARK(BM_FirstHits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// There is no batched any-hit call: the rays in parallel pieces as the batched calls run them.
void BM_AnyHits(benchmark::State& state)
{
    std::vector<char> out(c_queries);
    int found = 0;
    run(state, [&](Fixture& fx) {
        HxParallel::forPieces(c_queries, 1024, [&](long long b, long long e) {
            for (long long i = b; i < e; ++i)
                out[size_t(i)] = fx.query->anyHit(fx.rays[size_t(i)]);
        });
        found = int(std::count(out.begin(), out.end(), 1));
    });
    state.counters["found"] = found;
}
BENCHMARK(BM_AnyHits)->Unit(benchmark::kMillisecond);

void BM_KeptQuery(benchmark::State& state)
{
    Fixture& fx = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(HxMeshQuery::of(*fx.mesh).get());
}
BENCHMARK(BM_KeptQuery);

} // namespace
