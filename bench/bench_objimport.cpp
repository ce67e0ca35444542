// OBJ import of the million-facet grid (bench/hxbenchscene.h, about 40 MB),
// beside a plain read of the same file's bytes that visits every byte once:
// the least any import must do. The first read, into a fresh buffer, is the
// import's own first step; the second keeps its buffer.
//   QT_QPA_PLATFORM=offscreen build-release/bin/bench_objimport
#include "app/hxfileio.h"

#include "bench/hxbenchscene.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ReadObjBytes(benchmark::State& state)
{
    const QString& file = hxBenchSceneObjFile();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray text;
        QString why;
        if (!hxReadWholeFile(file, &text, &why)) {
            state.SkipWithError(qPrintable(why));
            return;
        }
        // Every byte looked at, as a parser must: the lines counted.
        int lines = 0;
        for (const char ch : text)
            lines += ch == '\n';
        benchmark::DoNotOptimize(lines);
        bytes += text.size();
    }
    state.SetBytesProcessed(bytes);
}

// The same into a buffer kept from one read to the next: without the page
// faults of fresh memory, which the allocator's state decides (a fresh
// buffer of this size is mapped anew each time once large blocks were freed).
void BM_ReadObjBytesIntoKeptBuffer(benchmark::State& state)
{
    QFile in(hxBenchSceneObjFile());
    if (!in.open(QIODevice::ReadOnly)) {
        state.SkipWithError(qPrintable(in.errorString()));
        return;
    }
    QByteArray text(int(in.size()), '\0');
    qint64 bytes = 0;
    for (auto _ : state) {
        in.seek(0);
        if (in.read(text.data(), text.size()) != text.size()) {
            state.SkipWithError(qPrintable(in.errorString()));
            return;
        }
        int lines = 0;
        for (const char ch : qAsConst(text))
            lines += ch == '\n';
        benchmark::DoNotOptimize(lines);
        bytes += text.size();
    }
    state.SetBytesProcessed(bytes);
}

void BM_ImportObj(benchmark::State& state)
{
    const QString& file = hxBenchSceneObjFile();
    int facets = 0;
    for (auto _ : state) {
        QString error;
        std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
        if (!node) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        facets = static_cast<HxFacetShape*>(node->getObject()->getCurrentShape())->getFacetMesh()->getNumFacets();
        state.PauseTiming();
        node.reset();
        state.ResumeTiming();
    }
    state.counters["facets"] = facets;
}

BENCHMARK(BM_ReadObjBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadObjBytesIntoKeptBuffer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportObj)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace
