// Delete Selected Polygon(s) on a 1,000,000-facet grid: 30% of the facets go,
// with 50 face groups, 20 surfaces, 30 regions, three selection sets of
// 100,000 elements, a rigidity group and weights on 10% of the edges, all
// renumbered, and the display mesh (the base mesh at level 0) rebuilt. Beside
// it, a plain pass writing every array the deletion must write, at the sizes
// it leaves them: the mesh's arrays (positions, vertex, facet and edge records,
// flags and weights, edge lookup, group member lists), the regions' lists,
// the selection sets and the rigidity group's lists.
//   QT_QPA_PLATFORM=offscreen build-release/bin/bench_delete
#include "actions/hxpgdeleteselectedfacetsaction.h"

#include "bench/hxbenchgrid.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>


#include <benchmark/benchmark.h>

namespace {
constexpr int c_side = 1000; // 1,000,000 quads
constexpr int c_faceGroups = 50;
constexpr int c_surfaces = 20;
constexpr int c_leafRegions = 29; // and the root: 30 regions
constexpr int c_setSize = 100000;

// The grid and copies of every list the deletion renumbers, to put back
// before each run.
struct Fixture
{
    HxSharedPtr<HxFacetMesh> mesh;
    HxNode* node = nullptr;
    HxFacetShape* shape = nullptr;
    HxRigidityGroup* rigid = nullptr;
    QVector<QVector<int>> regionLists;
    QVector<int> sets[3];
    QVector<int> rigidVertices, referenceVertices, rigidFacets, referenceFacets;
    // What one deletion leaves: the mesh's counts and the length of every
    // list above, in the order of lists().
    HxMeshCounts leftCounts;
    QVector<int> leftLengths;

    // Every list the deletion renumbers, as first set.
    QVector<const QVector<int>*> lists() const
    {
        QVector<const QVector<int>*> out;
        for (const QVector<int>& list : regionLists)
            out << &list;
        for (const QVector<int>& set : sets)
            out << &set;
        out << &rigidVertices << &referenceVertices << &rigidFacets << &referenceFacets;
        return out;
    }
    // Their lengths on the shape as it is now, in the same order.
    QVector<int> currentLengths() const
    {
        QVector<int> out;
        HxGeometryRegion* root = shape->getGeometryRegion();
        for (int i = 0; i < c_leafRegions; ++i)
            out << root->getChildRegion(i)->getNumRegionFacetIndices();
        for (int kind = 0; kind < 3; ++kind)
            out << shape->getSelectionGroups(HxFacetShape::SelectionKind(kind)).first()->count();
        out << rigid->getRigidVertexIndexes().size() << rigid->getReferenceVertexIndexes().size()
            << rigid->getRigidFacetIndexes(shape).size() << rigid->getReferenceFacetIndexes(shape).size();
        return out;
    }

    void restore() const
    {
        // The original mesh goes back first, since every list below is in its numbering. Its
        // selection flags are not rewritten, so each run depends on the deletion leaving them as
        // they were.
        shape->setFacetMesh(mesh.get());
        HxGeometryRegion* root = shape->getGeometryRegion();
        for (int i = 0; i < c_leafRegions; ++i)
            root->getChildRegion(i)->setRegionFacetIndices(regionLists[i]);
        // Takes the first group of each kind, so one of each must exist before the first call.
        for (int kind = 0; kind < 3; ++kind)
            shape->getSelectionGroups(HxFacetShape::SelectionKind(kind)).first()->setIndices(sets[kind]);
        rigid->setRigidVertexIndexes(rigidVertices);
        rigid->setReferenceVertexIndexes(referenceVertices);
        rigid->setRigidFacetIndexes(shape, rigidFacets.constData(), rigidFacets.size());
        rigid->setReferenceFacetIndexes(shape, referenceFacets.constData(), referenceFacets.size());
        hxScene->setPrimarySelection(node);
    }
};

// Every step of `count` from 0: `count` elements of `total`, spread evenly.
QVector<int> spread(int total, int count)
{
    // The counter is 64-bit because i * total reaches about 10^11 for 100,000 of 1,000,000, far
    // beyond int. That call gives 0, 10, 20 and so on. The result is ascending, and free of
    // duplicates as long as count is not above total.
    QVector<int> out;
    out.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        out << int(i * total / count);
    return out;
}

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture fx;
        hxApp->setShowPrompts(false); // the command runs without its question
        auto* mesh = new HxFacetMesh(QStringLiteral("grid"));
        fx.mesh = HxSharedPtr<HxFacetMesh>(mesh);
        for (int g = 1; g < c_faceGroups; ++g)
            mesh->createFaceGroup(QStringLiteral("group%1").arg(g));
        for (int s = 1; s < c_surfaces; ++s)
            mesh->createMaterialGroup(QStringLiteral("surface%1").arg(s));
        hxFillGrid(mesh, c_side, 1.0f, [](int x, int y) {
            return std::pair<int, int>(x * c_surfaces / c_side, y * c_faceGroups / c_side);
        });
        fx.shape = new HxFacetShape(QStringLiteral("Default"), mesh);
        auto* object = new HxObject(QStringLiteral("GridObject"));
        object->addShape(fx.shape);
        fx.node = new HxNode(QStringLiteral("Grid"));
        fx.node->setObject(object);
        hxScene->addNode(fx.node);

        const int facets = mesh->getNumFacets();
        auto* root = new HxGeometryRegion(QStringLiteral("Body"));
        for (int i = 0; i < c_leafRegions; ++i) {
            QVector<int> list;
            for (int f = i * facets / c_leafRegions; f < (i + 1) * facets / c_leafRegions; ++f)
                list << f;
            auto* leaf = new HxGeometryRegion(QStringLiteral("part%1").arg(i));
            leaf->setRegionFacetIndices(list);
            root->addChildRegion(leaf);
            fx.regionLists << list;
        }
        fx.shape->setGeometryRegion(root);

        fx.sets[0] = spread(facets, c_setSize);
        fx.sets[1] = spread(mesh->getNumEdges(), c_setSize);
        fx.sets[2] = spread(mesh->getNumVertices(), c_setSize);
        fx.shape->findFacetSelectionGroup(QStringLiteral("facets"), true);
        fx.shape->findEdgeSelectionGroup(QStringLiteral("edges"), true);
        fx.shape->findVertexSelectionGroup(QStringLiteral("vertices"), true);

        fx.rigid = new HxRigidityGroup(QStringLiteral("rigid"));
        fx.shape->addRigidityGroup(fx.rigid);
        fx.rigidVertices = spread(mesh->getNumVertices(), 20000);
        fx.referenceVertices = spread(mesh->getNumVertices(), 5000);
        fx.rigidFacets = spread(facets, 20000);
        fx.referenceFacets = spread(facets, 5000);

        for (int e = 0; e < mesh->getNumEdges(); e += 10) {
            const HxEdge& edge = mesh->getEdge(e);
            mesh->setEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1], 2.0f);
        }
        // 30% of the facets, scattered.
        quint8* flags = mesh->getFacetFlagsPtr();
        for (int f = 0; f < facets; ++f)
            flags[f] = (quint32(f) * 2654435761u) % 10 < 3 ? HxFacetMesh::c_facetSelected : 0;
        fx.restore();
        // One deletion, untimed, to learn the sizes it leaves.
        HxPGDeleteSelectedFacetsAction().executeAction();
        fx.leftCounts = hxMeshCounts(*fx.shape->getFacetMesh());
        fx.leftLengths = fx.currentLengths();
        fx.restore();
        return fx;
    }();
    return f;
}

void BM_PlainWriteOfEveryArray(benchmark::State& state)
{
    const Fixture& fx = fixture();
    const QVector<const QVector<int>*> lists = fx.lists();
    HxBenchOutput output;
    for (auto _ : state) {
        output.start();
        hxCopyMeshArrays(output, {fx.mesh.get()}, fx.leftCounts);
        for (int i = 0; i < lists.size(); ++i)
            hxCopyInto(output, 4 * qint64(fx.leftLengths[i]), {hxBenchBytes(lists[i]->constData(), lists[i]->size())});
    }
    state.counters["facets left"] = fx.leftCounts.facets;
}

void BM_DeleteSelectedFacets(benchmark::State& state)
{
    const Fixture& fx = fixture();
    HxPGDeleteSelectedFacetsAction action;
    for (auto _ : state) {
        // Each deletion uses up the state it works on, so it is put back before every run with the
        // clock stopped.
        state.PauseTiming();
        fx.restore();
        state.ResumeTiming();
        action.executeAction();
        benchmark::DoNotOptimize(fx.shape->getFacetMesh());
    }
    // Read before the restore below, which would bring back the full count. Every run starts from
    // the same state, so this is the result of a single deletion.
    state.counters["facets left"] = fx.shape->getFacetMesh()->getNumFacets();
    fx.restore();
}

BENCHMARK(BM_PlainWriteOfEveryArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteSelectedFacets)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainWriteOfEveryArray)->Unit(benchmark::kMillisecond);
} // namespace
