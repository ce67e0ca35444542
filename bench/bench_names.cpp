// Groups by name: N face groups and N surfaces created on a mesh and each
// looked up again, for N = 4 and 65,536; and a scene file with 65,536 face
// groups read beside one of the same size with 4. Each reports its time per
// name and, as x_qhash, that time over a plain QHash insert and lookup of the
// same names measured in the same run: flat across N when every name costs
// the same.
#include "app/hxscenefile.h"

#include "bench/hxbenchgrid.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;

QStringList names(int n)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("Group%1").arg(i, 5, 10, QLatin1Char('0'));
    return out;
}

// Seconds for one insert and one lookup of every name in a fresh QHash, best of a few runs.
double qhashSeconds(const QStringList& list)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        QHash<QString, int> hash;
        for (int i = 0; i < list.size(); ++i)
            hash.insert(list[i], i);
        qint64 sum = 0;
        for (const QString& name : list)
            sum += hash.value(name, -1);
        benchmark::DoNotOptimize(sum);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void report(benchmark::State& state, double seconds, int perIteration, double baselineSeconds)
{
    const double perName = seconds / double(state.iterations()) / perIteration;
    state.counters["ns_per_name"] = perName * 1e9;
    state.counters["x_qhash"] = perName / (baselineSeconds / perIteration);
}

// Creates N face groups and N surfaces (the surfaces make the mesh's material
// groups), then finds each by name. The second argument 1 puts the creation
// in one edit bracket, as the file readers do; 0 creates one at a time, as a
// person or a script does.
void BM_GroupsByName(benchmark::State& state)
{
    const QStringList list = names(int(state.range(0)));
    const bool oneEdit = state.range(1) != 0;
    double seconds = 0;
    for (auto _ : state) {
        auto* shape = new HxFacetShape(QStringLiteral("Default"), new HxFacetMesh);
        HxFacetMesh* mesh = shape->getFacetMesh();
        const auto start = Clock::now();
        if (oneEdit)
            mesh->beginEdit(false);
        for (const QString& name : list) {
            mesh->createFaceGroup(name);
            shape->createMaterial(name);
        }
        if (oneEdit)
            mesh->finishEdit();
        qint64 sum = 0;
        for (const QString& name : list)
            sum += mesh->findFaceGroupIndex(name) + shape->findMaterialIndex(name) + mesh->findMaterialGroupIndex(name);
        benchmark::DoNotOptimize(sum);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        delete shape;
    }
    // Per name: two creates and three lookups, beside one insert and one lookup.
    report(state, seconds, list.size(), qhashSeconds(list));
}

// A scene of one node whose mesh has `groups` face groups, padded with facets
// to a file of at least `minBytes`.
QByteArray sceneDocument(int groups, int minBytes)
{
    QByteArray bytes;
    for (int side = 8;; side += std::max(1, side / 32)) {
        auto* mesh = new HxFacetMesh;
        const QStringList list = names(groups - 1);
        mesh->beginEdit(false);
        for (const QString& name : list)
            mesh->createFaceGroup(name);
        mesh->finishEdit();
        hxFillGrid(mesh, side, 1.0f, [groups, side](int x, int y) { return std::pair<int, int>(0, (y * side + x) % groups); });
        auto* object = new HxObject;
        object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
        auto* node = new HxNode(QStringLiteral("Grid"));
        node->setObject(object);
        hxScene->clear();
        hxScene->addNode(node);
        QString error;
        bytes = HxSceneFile::toBytes(*hxScene, &error);
        hxScene->clear();
        if (bytes.isEmpty())
            qFatal("scene not written: %s", qPrintable(error));
        if (bytes.size() >= minBytes)
            return bytes;
    }
}

const QByteArray& sceneWithGroups(int groups)
{
    static QHash<int, QByteArray> documents;
    if (!documents.contains(groups)) {
        // The 4-group scene is padded to the size of the 65,536-group one.
        const int size = groups == 65536 ? 0 : sceneWithGroups(65536).size();
        documents.insert(groups, sceneDocument(groups, size));
    }
    return documents[groups];
}

// Opens the scene; per name is per face group of the 65,536-group file in both
// rows, so the two rows compare files of one size.
void BM_OpenScene(benchmark::State& state)
{
    const QByteArray& bytes = sceneWithGroups(int(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        QString error;
        const auto start = Clock::now();
        if (!HxSceneFile::fromBytes(*hxScene, bytes, QStringLiteral("bench"), &error))
            state.SkipWithError(qPrintable(error));
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        hxScene->clear();
    }
    state.counters["bytes"] = bytes.size();
    report(state, seconds, 65536, qhashSeconds(names(65536)));
}

BENCHMARK(BM_GroupsByName)->ArgsProduct({{4, 65536}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenScene)->Arg(4)->Arg(65536)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
