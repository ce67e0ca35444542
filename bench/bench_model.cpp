// refreshCounts of the group list on 1,000,000 facets with 50 face groups, 20
// surfaces, 30 regions and 30% of the facets selected, beside a plain pass
// that reads what the recount reads (the region lists into a per-facet
// region index, the facet records and flag bytes) and sums them.
#include "pane/hxgeometrygrouplistmodel.h"

#include "bench/hxbenchgrid.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxshape.h>


#include <benchmark/benchmark.h>

namespace {
constexpr int c_side = 1000;

struct Fixture
{
    HxFacetShape* shape = nullptr;
    HxFacetMesh* mesh = nullptr;
    HxGeometryGroupListModel* model = nullptr;
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        fx.mesh = new HxFacetMesh;
        fx.shape = new HxFacetShape(QStringLiteral("Default"), fx.mesh);
        for (int g = 1; g < 50; ++g)
            fx.mesh->createFaceGroup(QStringLiteral("Group%1").arg(g));
        for (int s = 1; s < 20; ++s)
            fx.shape->createMaterial(QStringLiteral("Surface%1").arg(s));
        // Groups in bands, as modelled meshes keep them: runs of equal indices.
        hxFillGrid(fx.mesh, c_side, 1.0f, [](int x, int y) { return std::pair<int, int>((x / 50) % 20, (y / 20) % 50); });
        quint8* flags = fx.mesh->getFacetFlagsPtr();
        for (int f = 0; f < fx.mesh->getNumFacets(); ++f)
            flags[f] = (f % 10) < 3 ? HxFacetMesh::c_facetSelected : 0;

        auto* root = new HxGeometryRegion(QStringLiteral("Actor"));
        const int n = fx.mesh->getNumFacets();
        for (int r = 0; r < 29; ++r) {
            auto* region = new HxGeometryRegion(QStringLiteral("Region%1").arg(r));
            QVector<int> facets;
            for (int f = r * n / 29; f < (r + 1) * n / 29; ++f)
                facets.append(f);
            region->setRegionFacetIndices(facets);
            root->addChildRegion(region);
        }
        fx.shape->setGeometryRegion(root);
        fx.model = new HxGeometryGroupListModel(nullptr);
        fx.model->setShape(fx.shape, 0);
        return fx;
    }();
    return f;
}

// What a recount must read: every region's facet list into a per-facet
// region index, then every facet record, flag byte and region index once.
void BM_PlainPass(benchmark::State& state)
{
    const Fixture& fx = fixture();
    const HxFacetMesh* mesh = fx.mesh;
    const HxGeometryRegion* root = fx.shape->getGeometryRegion();
    for (auto _ : state) {
        const int n = mesh->getNumFacets();
        QVector<int> regionOf(n, -1);
        for (int r = 0; r < root->getNumChildRegions(); ++r) {
            for (int f : root->getChildRegion(r)->getRegionFacetList()) {
                if (f >= 0 && f < n)
                    regionOf[f] = r;
            }
        }
        qint64 sum = 0;
        const HxFacet* facets = mesh->getFacetsPtr();
        const quint8* flags = mesh->getFacetFlagsPtr();
        for (int f = 0; f < n; ++f)
            sum += facets[f].m_materialIndex + facets[f].m_faceGroupIndex + flags[f] + regionOf[f];
        benchmark::DoNotOptimize(sum);
    }
}

void BM_RefreshCounts(benchmark::State& state)
{
    HxGeometryGroupListModel* model = fixture().model;
    for (auto _ : state)
        model->refreshCounts();
}

BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshCounts)->Unit(benchmark::kMillisecond);
} // namespace
