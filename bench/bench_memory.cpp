// Memory of a 1,000,000-facet scene held as the host holds it after opening:
// the 1000 x 1000 quad grid (four face groups, two surfaces) in a node, its
// display mesh, the undo history's starting state and the tool on the node.
// Built two ways: in code, and by importing the grid's OBJ file; and once
// more in code, shown at subdivision level 1; and the steps to level 1 of it
// and to level 2 of a quarter-million-quad grid alone, timed, from the scene
// held at level 0. Each build
// runs in a child process of its own, so that one's peak does not hide the
// next. The counters give, per facet, the heap the scene keeps and the peak
// resident memory the build added (both per base facet), and the whole
// process's peak in MiB.
//   QT_QPA_PLATFORM=offscreen build-release/bin/bench_memory
#include "tool/hxpolygongroupeditortool.h"

#include "bench/hxbenchscene.h"

#include <hx/hxapp.h>
#include <hx/hxscene.h>
#include <hx/hxundostack.h>


#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {
// A kilobyte-granular reading of /proc/self/status.
qint64 statusBytes(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long long kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            std::sscanf(line + n + 1, "%lld", &kb);
            break;
        }
    }
    std::fclose(f);
    return qint64(kb) * 1024;
}

qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

struct Figures
{
    qint64 heap = 0;      // kept by the scene after the build
    qint64 peakAdded = 0; // resident peak during the build, above the start
    qint64 peak = 0;      // the process's resident peak
    qint64 held = 0;      // resident after the build, above the start
    double seconds = 0;   // the build's time
    int facets = 0;
    char error[200] = {};
};

// What the host does after it opened a scene: the node selected, the tool on
// it, the display mesh made, the undo history started from the scene.
void holdAsHost(HxNode* node, HxPolygonGroupEditorTool& tool)
{
    hxScene->setPrimarySelection(node);
    tool.setNode(node);
    node->getObject()->getCurrentGeometry();
    hxApp->getUndoStack()->reset();
}

// Where a build's measurement starts: at its beginning, or where the build
// calls restart() (to leave out what it set up first).
struct Baseline
{
    qint64 heap = 0;
    qint64 rss = 0;
    std::chrono::steady_clock::time_point start;

    void restart()
    {
        malloc_trim(0);
        heap = heapInUse();
        rss = statusBytes("VmRSS");
        // Resets the resident peak to what is resident now.
        if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        start = std::chrono::steady_clock::now();
    }
};

// Runs `build` in a child process and returns its figures.
template <class Build>
Figures measureInChild(Build build)
{
    int fds[2];
    Figures out;
    if (pipe(fds) != 0)
        return out;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Figures f;
        Baseline baseline;
        baseline.restart();
        HxPolygonGroupEditorTool tool;
        f.facets = build(tool, f.error, baseline);
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - baseline.start).count();
        f.heap = heapInUse() - baseline.heap;
        f.peak = statusBytes("VmHWM");
        f.peakAdded = f.peak - baseline.rss;
        f.held = statusBytes("VmRSS") - baseline.rss;
        if (write(fds[1], &f, sizeof f) != ssize_t(sizeof f))
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0 || read(fds[0], &out, sizeof out) != ssize_t(sizeof out))
        std::snprintf(out.error, sizeof out.error, "the measuring child process failed");
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return out;
}

void report(benchmark::State& state, const Figures& f)
{
    if (f.error[0] || f.facets == 0) {
        state.SkipWithError(f.error[0] ? f.error : "no facets were built");
        return;
    }
    state.counters["heap_B_per_facet"] = double(f.heap) / f.facets;
    state.counters["peak_added_B_per_facet"] = double(f.peakAdded) / f.facets;
    state.counters["process_peak_MiB"] = double(f.peak) / (1024.0 * 1024.0);
}

void BM_GridBuiltInCode(benchmark::State& state)
{
    Figures f;
    for (auto _ : state) {
        f = measureInChild([](HxPolygonGroupEditorTool& tool, char*, Baseline&) {
            HxNode* node = hxNewBenchSceneNode();
            hxScene->addNode(node);
            holdAsHost(node, tool);
            return qobject_cast<HxFacetMesh*>(node->getObject()->getCurrentShape()->getGeometry())->getNumFacets();
        });
    }
    report(state, f);
}

void BM_GridImportedFromObj(benchmark::State& state)
{
    const QString& file = hxBenchSceneObjFile();
    Figures f;
    for (auto _ : state) {
        f = measureInChild([&file](HxPolygonGroupEditorTool& tool, char* error, Baseline&) {
            QString why;
            HxNode* node = HxObjFile::importFile(*hxScene, file, &why);
            if (!node) {
                std::snprintf(error, sizeof Figures::error, "%s", qPrintable(why));
                return 0;
            }
            holdAsHost(node, tool);
            return qobject_cast<HxFacetMesh*>(node->getObject()->getCurrentShape()->getGeometry())->getNumFacets();
        });
    }
    report(state, f);
}

// The same with the object shown at subdivision level 1: the display mesh
// is a refined mesh of four facets per base facet, held beside the base.
void BM_GridSubdividedOnce(benchmark::State& state)
{
    Figures f;
    for (auto _ : state) {
        f = measureInChild([](HxPolygonGroupEditorTool& tool, char*, Baseline&) {
            HxNode* node = hxNewBenchSceneNode();
            node->getObject()->setSubDivisionLevel(1);
            hxScene->addNode(node);
            holdAsHost(node, tool);
            return qobject_cast<HxFacetMesh*>(node->getObject()->getCurrentShape()->getGeometry())->getNumFacets();
        });
    }
    report(state, f);
}

// A subdivision level alone: the scene held at level 0 first, then the
// level set and the display mesh made. Reports the time, the resident memory
// the refinement added at its peak and held afterwards, and the whole
// process's peak, in MiB.
void subdivisionLevel(benchmark::State& state, int level, int side)
{
    Figures f;
    for (auto _ : state) {
        f = measureInChild([level, side](HxPolygonGroupEditorTool& tool, char*, Baseline& baseline) {
            HxNode* node = hxNewBenchSceneNode(side);
            hxScene->addNode(node);
            holdAsHost(node, tool);
            baseline.restart();
            node->getObject()->setSubDivisionLevel(level);
            return qobject_cast<HxFacetMesh*>(node->getObject()->getCurrentGeometry())->getNumFacets();
        });
    }
    if (f.error[0] || f.facets == 0) {
        state.SkipWithError(f.error[0] ? f.error : "no facets were built");
        return;
    }
    state.counters["seconds"] = f.seconds;
    state.counters["peak_added_MiB"] = double(f.peakAdded) / (1024.0 * 1024.0);
    state.counters["held_MiB"] = double(f.held) / (1024.0 * 1024.0);
    state.counters["process_peak_MiB"] = double(f.peak) / (1024.0 * 1024.0);
    state.counters["refined_facets"] = f.facets;
}

// Level 1 of the million-quad grid (4,000,000 facets).
void BM_SubdivisionLevelOne(benchmark::State& state)
{
    subdivisionLevel(state, 1, c_benchSceneSide);
}

// Level 2 of a 500 x 500 grid (250,000 quads, 4,000,000 refined facets).
void BM_SubdivisionLevelTwo(benchmark::State& state)
{
    subdivisionLevel(state, 2, 500);
}

BENCHMARK(BM_GridBuiltInCode)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridImportedFromObj)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSubdividedOnce)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubdivisionLevelOne)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubdivisionLevelTwo)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
