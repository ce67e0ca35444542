// OBJ import of the million-facet grid (bench/hxbenchscene.h, about 40 MB),
// beside a plain read of the same file's bytes that visits every byte once:
// the least any import must do. The first read, into a fresh buffer, is the
// import's own first step; the second keeps its buffer. The same grid with a
// texture coordinate and a normal on every corner (about 110 MB) is read
// and imported too: the corner rules' share of an import is the ratio of
// its import to its plain read, beside the plain grid's. The corners file
// again with each pair of neighbouring quads of a row written as one
// hexagon (its two middle corners on straight edges, so each is split by
// ear clipping and kept as one polygon) is read and imported as well: the
// polygon rules' share is its import to its plain read, beside the corners file's.
//   QT_QPA_PLATFORM=offscreen build-release/bin/bench_objimport
#include "app/hxfileio.h"

#include "bench/hxbenchscene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The grid's file with every corner given a texture coordinate and a normal
// of its own vertex (`f a/a/a ...`), written once per run beside it.
const QString& cornersObjFile()
{
    static const QString file = [] {
        const QString path = QFileInfo(hxBenchSceneObjFile()).dir().filePath(QStringLiteral("corners.obj"));
        QByteArray in;
        QString why;
        if (!hxReadWholeFile(hxBenchSceneObjFile(), &in, &why))
            qFatal("%s", qPrintable(why));
        QByteArray out;
        out.reserve(3 * in.size());
        QByteArray values;
        for (const QByteArray& line : in.split('\n')) {
            if (line.startsWith("v ")) {
                const QList<QByteArray> w = line.split(' ');
                values += "vt " + w.value(1) + ' ' + w.value(2) + "\nvn 0 0.6 0.8\n";
                out += line + '\n';
            } else if (line.startsWith("f ")) {
                if (!values.isEmpty()) {
                    out += values;
                    values.clear();
                }
                out += 'f';
                for (const QByteArray& corner : line.mid(2).split(' '))
                    out += ' ' + corner + '/' + corner + '/' + corner;
                out += '\n';
            } else if (!line.isEmpty()) {
                out += line + '\n';
            }
        }
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }();
    return file;
}

// The corners file with neighbouring quads joined into hexagons, written once per run beside it.
const QString& ngonsObjFile()
{
    static const QString file = [] {
        const QString path = QFileInfo(hxBenchSceneObjFile()).dir().filePath(QStringLiteral("ngons.obj"));
        QByteArray in;
        QString why;
        if (!hxReadWholeFile(cornersObjFile(), &in, &why))
            qFatal("%s", qPrintable(why));
        QByteArray out;
        out.reserve(in.size());
        const auto vertexOf = [](const QByteArray& corner) { return corner.left(corner.indexOf('/')); };
        QList<QByteArray> held; // a quad waiting for its neighbour
        const auto flush = [&] {
            if (!held.isEmpty())
                out += "f " + held.join(' ') + '\n';
            held.clear();
        };
        for (const QByteArray& line : in.split('\n')) {
            if (!line.startsWith("f ")) {
                flush();
                if (!line.isEmpty())
                    out += line + '\n';
                continue;
            }
            const QList<QByteArray> quad = line.mid(2).split(' ');
            if (held.isEmpty() || quad.size() != 4) {
                flush();
                held = quad;
                continue;
            }
            // The edge k of the held quad that runs back along edge l of this one.
            bool joined = false;
            for (int k = 0; k < 4 && !joined; ++k) {
                for (int l = 0; l < 4 && !joined; ++l) {
                    if (vertexOf(held[k]) != vertexOf(quad[(l + 1) % 4]) || vertexOf(held[(k + 1) % 4]) != vertexOf(quad[l]))
                        continue;
                    QList<QByteArray> hexagon;
                    for (int i = 0; i < 4; ++i)
                        hexagon << held[(k + 1 + i) % 4];
                    hexagon << quad[(l + 2) % 4] << quad[(l + 3) % 4];
                    out += "f " + hexagon.join(' ') + '\n';
                    joined = true;
                }
            }
            if (joined) {
                held.clear();
            } else {
                flush();
                held = quad;
            }
        }
        flush();
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }();
    return file;
}

void readObjBytes(benchmark::State& state, const QString& file)
{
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

void BM_ReadObjBytes(benchmark::State& state)
{
    readObjBytes(state, hxBenchSceneObjFile());
}

void BM_ReadCornersObjBytes(benchmark::State& state)
{
    readObjBytes(state, cornersObjFile());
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

void importObj(benchmark::State& state, const QString& file)
{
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

void BM_ImportObj(benchmark::State& state)
{
    importObj(state, hxBenchSceneObjFile());
}

void BM_ImportCornersObj(benchmark::State& state)
{
    importObj(state, cornersObjFile());
}

void BM_ReadNgonsObjBytes(benchmark::State& state)
{
    readObjBytes(state, ngonsObjFile());
}

void BM_ImportNgonsObj(benchmark::State& state)
{
    importObj(state, ngonsObjFile());
}

BENCHMARK(BM_ReadObjBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadObjBytesIntoKeptBuffer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportObj)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadCornersObjBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportCornersObj)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadNgonsObjBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportNgonsObj)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace
