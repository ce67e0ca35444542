// A big model in and out: a 1000 x 1000 quad grid (1,000,000 facets, four
// face groups, two surfaces) opened from and saved to the scene file, and
// imported from OBJ. Each reports its time and, measured in the same run,
// that time over a plain read of the file's bytes (open, import) or a plain
// write and sync of as many bytes (save): x_plain is how far from the speed of
// the disk cache the work is. The check row times the check a save makes of
// what it writes, as a share of the whole save (x_save); the save runs it
// beside the writing, so the share is of work that overlaps. The memory row
// reports the peak resident size after opening the scene, and what opening
// added to it, per facet.
#include "app/hxobjfile.h"
#include "app/hxscenefile.h"
#include "app/hxscenereader.h"
#include "app/hxscenewriter.h"

#include "bench/hxbenchgrid.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int c_side = 1000;
constexpr int c_facets = c_side * c_side;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The grid in the scene: face groups by quadrant, the left and right halves on two surfaces.
void buildGridScene(HxScene& scene)
{
    auto* mesh = new HxFacetMesh(QStringLiteral("grid"));
    mesh->beginEdit(false);
    for (const char* name : {"North", "East", "South"})
        mesh->createFaceGroup(QLatin1String(name));
    mesh->createMaterialGroup(QStringLiteral("Right"));
    mesh->finishEdit();
    hxFillGrid(mesh, c_side, 0.01f, [](int x, int y) {
        return std::pair<int, int>(x < c_side / 2 ? 0 : 1, (y < c_side / 2 ? 0 : 2) + (x < c_side / 2 ? 0 : 1));
    });
    auto* object = new HxObject(QStringLiteral("gridObject"));
    object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
    auto* node = new HxNode(QStringLiteral("Grid"));
    node->setObject(object);
    scene.addNode(node);
}

struct Files
{
    QTemporaryDir dir;
    QString scene;
    QString obj;
};

const Files& files()
{
    static std::unique_ptr<Files> f;
    if (!f) {
        f = std::make_unique<Files>();
        f->scene = f->dir.filePath(QStringLiteral("grid.hxscene"));
        f->obj = f->dir.filePath(QStringLiteral("grid.obj"));
        buildGridScene(*hxScene);
        QString error;
        if (!HxSceneFile::save(*hxScene, f->scene, &error))
            qFatal("%s", qPrintable(error));
        const auto* shape = qobject_cast<const HxFacetShape*>(hxScene->getNode(0)->getObject()->getShape(0));
        if (!HxObjFile::exportFile(*shape, f->obj, &error))
            qFatal("%s", qPrintable(error));
        hxScene->clear();
        malloc_trim(0);
    }
    return *f;
}

qint64 fileSize(const QString& file)
{
    return QFile(file).size();
}

// Moves all `size` bytes at `bytes` through `step` (::read or ::write on `fd`).
template <class Step>
void whole(int fd, char* bytes, size_t size, Step step, const QString& file)
{
    if (fd < 0)
        qFatal("cannot open %s", qPrintable(file));
    for (size_t done = 0; done < size;) {
        const ssize_t n = step(fd, bytes + done, size - done);
        if (n <= 0)
            qFatal("cannot read or write %s", qPrintable(file));
        done += size_t(n);
    }
}

// Seconds to read the whole file into memory, as any reader of it must.
double plainRead(const QString& file)
{
    const auto start = Clock::now();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    std::vector<char> bytes(size_t(fileSize(file)));
    whole(fd, bytes.data(), bytes.size(), ::read, file);
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
    return secondsSince(start);
}

// Seconds to write `size` bytes to a new file and sync it, as a save must.
double plainWrite(const QString& file, qint64 size)
{
    std::vector<char> bytes(size_t(size), 'x');
    const auto start = Clock::now();
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    whole(fd, bytes.data(), bytes.size(), [](int f, const char* p, size_t n) { return ::write(f, p, n); }, file);
    ::fsync(fd);
    ::close(fd);
    return secondsSince(start);
}

void report(benchmark::State& state, double seconds, double plainSeconds, qint64 bytes)
{
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["x_plain"] = seconds / plainSeconds;
}

void BM_OpenScene(benchmark::State& state)
{
    const Files& f = files();
    double seconds = 0, plain = 0;
    for (auto _ : state) {
        QString error;
        const auto start = Clock::now();
        if (!HxSceneFile::load(*hxScene, f.scene, &error))
            state.SkipWithError(qPrintable(error));
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        hxScene->clear();
        plain += plainRead(f.scene);
    }
    report(state, seconds, plain, fileSize(f.scene));
}

void BM_SaveScene(benchmark::State& state)
{
    const Files& f = files();
    QString error;
    if (!HxSceneFile::load(*hxScene, f.scene, &error))
        state.SkipWithError(qPrintable(error));
    const QString saved = f.dir.filePath(QStringLiteral("saved.hxscene"));
    const QString written = f.dir.filePath(QStringLiteral("plain.bin"));
    double seconds = 0, plain = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!HxSceneFile::save(*hxScene, saved, &error))
            state.SkipWithError(qPrintable(error));
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        plain += plainWrite(written, fileSize(saved));
    }
    report(state, seconds, plain, fileSize(saved));
    hxScene->clear();
}

// The save's check of its own description and blocks, against whole saves timed in the same run.
void BM_SaveCheck(benchmark::State& state)
{
    const Files& f = files();
    QString error;
    if (!HxSceneFile::load(*hxScene, f.scene, &error))
        state.SkipWithError(qPrintable(error));
    const QString saved = f.dir.filePath(QStringLiteral("saved.hxscene"));
    double seconds = 0, saves = 0;
    for (auto _ : state) {
        HxSceneWriter writer;
        const QJsonObject description = writer.write(*hxScene);
        const auto start = Clock::now();
        HxSceneReader check;
        check.checkOnly = true;
        check.read(description, writer.blockPieces(), writer.blockDataSize());
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        const auto saveStart = Clock::now();
        if (!HxSceneFile::save(*hxScene, saved, &error))
            state.SkipWithError(qPrintable(error));
        saves += secondsSince(saveStart);
    }
    state.counters["x_save"] = seconds / saves;
    hxScene->clear();
}

void BM_ImportObj(benchmark::State& state)
{
    const Files& f = files();
    double seconds = 0, plain = 0;
    for (auto _ : state) {
        QString error;
        const auto start = Clock::now();
        std::unique_ptr<HxNode> node(HxObjFile::importFile(f.obj, &error));
        const double elapsed = secondsSince(start);
        if (!node)
            state.SkipWithError(qPrintable(error));
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        node.reset();
        plain += plainRead(f.obj);
    }
    report(state, seconds, plain, fileSize(f.obj));
}

// Kibibytes of a "VmHWM:" or "VmRSS:" line of /proc/self/status.
double statusKiB(const char* key)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    double kib = 0;
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, key, std::strlen(key)) == 0)
            kib = std::atof(line + std::strlen(key));
    }
    if (status)
        std::fclose(status);
    return kib;
}

// The peak resident size once the scene is open. Writing 5 to clear_refs
// starts the peak afresh from the current size, so the grid built to write
// the file does not count.
void BM_OpenPeakMemory(benchmark::State& state)
{
    const Files& f = files();
    for (auto _ : state) {
        hxScene->clear();
        malloc_trim(0);
        const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
        if (fd < 0 || ::write(fd, "5", 1) != 1)
            state.SkipWithError("cannot reset the peak resident size (/proc/self/clear_refs)");
        if (fd >= 0)
            ::close(fd);
        const double before = statusKiB("VmRSS:");
        QString error;
        if (!HxSceneFile::load(*hxScene, f.scene, &error))
            state.SkipWithError(qPrintable(error));
        const double peak = statusKiB("VmHWM:");
        state.counters["peak_MiB"] = peak / 1024;
        state.counters["opening_MiB"] = (peak - before) / 1024;
        state.counters["bytes_per_facet"] = (peak - before) * 1024 / c_facets;
        state.counters["held_bytes_per_facet"] = (statusKiB("VmRSS:") - before) * 1024 / c_facets;
        hxScene->clear();
    }
}

BENCHMARK(BM_OpenScene)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveScene)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCheck)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportObj)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
