// Find Covered Facets on a 1,000,000-facet body under a 200,000-facet
// garment: the body a tube of 1000 x 1000 quads (radius 20, 200 long, along
// y), the garment a tube of 500 x 400 quads 3 wider over y 40..120, fitted to
// it; each the figure's mesh as drawn (level 0, no morph). Beside it, in the
// same run, a plain pass over the same facet records: every corner's
// position read and one flag byte written per facet (x_plain = the
// command's time over it).
//   BM_FindCoveredFacets/cold:1  the query structure built anew (the garment was edited)
//   BM_FindCoveredFacets/cold:0  the garment's query kept from the last run
//   BM_QueryBuild                the query structure alone
//   QT_QPA_PLATFORM=offscreen taskset -c 0-3 build-release/bin/bench_coveredfacets
#include <hx/hxcoveredfacets.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxmeshquery.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>

#include <benchmark/benchmark.h>

#include <QtMath>

#include <chrono>
#include <memory>
#include <vector>

namespace {
constexpr int c_bodyAround = 1000, c_bodyRows = 1000;
constexpr int c_garmentAround = 500, c_garmentRows = 400;

// An open tube along y, wound outwards.
HxFacetMesh* tube(const QString& name, int around, int rows, float radius, float y0, float y1)
{
    auto* mesh = new HxFacetMesh(name);
    mesh->reserve((rows + 1) * around, rows * around);
    mesh->beginEdit(true);
    for (int r = 0; r <= rows; ++r) {
        const float y = y0 + (y1 - y0) * r / rows;
        for (int a = 0; a < around; ++a) {
            const float angle = 2.0f * float(M_PI) * a / around;
            mesh->addVertex(QVector3D(radius * std::sin(angle), y, radius * std::cos(angle)));
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int a = 0; a < around; ++a) {
            const int v0 = r * around + a, v1 = r * around + (a + 1) % around;
            mesh->addFacet(v0, v1, v1 + around, v0 + around);
        }
    }
    mesh->finishEdit();
    return mesh;
}

HxFigure* figureOf(const QString& name, HxFacetMesh* mesh)
{
    auto* object = new HxObject(name);
    object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
    auto* figure = new HxFigure(name);
    figure->setObject(object);
    return figure;
}

struct Fixture
{
    std::unique_ptr<HxFigure> body;
    std::unique_ptr<HxFigure> garment;
    HxFacetMesh* bodyMesh = nullptr;
    HxFacetMesh* garmentMesh = nullptr;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        fx.bodyMesh = tube(QStringLiteral("Body"), c_bodyAround, c_bodyRows, 20.0f, 0.0f, 200.0f);
        fx.garmentMesh = tube(QStringLiteral("Garment"), c_garmentAround, c_garmentRows, 23.0f, 40.0f, 120.0f);
        fx.body.reset(figureOf(QStringLiteral("Body"), fx.bodyMesh));
        fx.garment.reset(figureOf(QStringLiteral("Garment"), fx.garmentMesh));
        fx.garment->setFollowTarget(fx.body.get());
        return fx;
    }();
    return f;
}

// The floor: every facet record and its corners' positions read, one flag byte a facet written.
void plainPass(const HxFacetMesh& mesh, std::vector<quint8>& flags)
{
    const HxFacet* facets = mesh.getFacetsPtr();
    const float* positions = mesh.getVerticesPtr();
    for (int f = 0; f < mesh.getNumFacets(); ++f) {
        float y = 0;
        for (int k = 0; k < facets[f].getNumVertices(); ++k)
            y += positions[3 * facets[f].m_vertIndices[k] + 1];
        flags[size_t(f)] = y > 400.0f ? 1 : 0;
    }
    benchmark::DoNotOptimize(flags.data());
    benchmark::ClobberMemory();
}

// The best of five passes.
double plainPassSeconds(const HxFacetMesh& mesh)
{
    std::vector<quint8> flags(size_t(mesh.getNumFacets()), 0);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        plainPass(mesh, flags);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_PlainPass(benchmark::State& state)
{
    Fixture& fx = fixture();
    std::vector<quint8> flags(size_t(fx.bodyMesh->getNumFacets()), 0);
    for (auto _ : state)
        plainPass(*fx.bodyMesh, flags);
    state.counters["facets"] = fx.bodyMesh->getNumFacets();
}

void BM_QueryBuild(benchmark::State& state)
{
    Fixture& fx = fixture();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        HxMeshQuery query(*fx.garmentMesh);
        benchmark::DoNotOptimize(query.numFacets());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_plain"] = total / double(state.iterations()) / plainPassSeconds(*fx.bodyMesh);
}

void BM_FindCoveredFacets(benchmark::State& state)
{
    Fixture& fx = fixture();
    const bool cold = state.range(0) == 1;
    HxMeshQuery::of(*fx.garmentMesh);
    double total = 0;
    int found = 0;
    for (auto _ : state) {
        if (cold) {
            // An edit moves the garment's revision on: its query is built again.
            state.PauseTiming();
            fx.garmentMesh->beginEdit(false);
            fx.garmentMesh->finishEdit();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        found = HxCoveredFacets::find(*fx.garment, HxCoveredFacets::c_defaultDistance).size();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["covered"] = found;
    state.counters["x_plain"] = total / double(state.iterations()) / plainPassSeconds(*fx.bodyMesh);
}
} // namespace

BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCoveredFacets)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
