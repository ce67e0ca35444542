#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

#include <QVector>

#ifdef __linux__
#include <sched.h>
#include <sys/mman.h>
#endif

// Work split over the processors this process may run on. The pieces are
// cut by `grain` alone, never by the number of threads, so whatever runs a
// piece sees the same bounds on every machine: work whose pieces do not
// depend on one another gives the same result however many threads run.
namespace HxParallel {

// The processors this process may run on (its affinity mask, not the machine's count).
inline int threadCount()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Calls `piece(begin, end)` for the pieces [0, grain), [grain, 2 grain) ...
// of [0, count), on up to threadCount() threads, and returns once every piece
// has run. One piece runs on the calling thread alone. When pieces throw,
// the exception of the first of them is thrown again here, after the others
// have finished: the one a run of the pieces in order would have met.
template <class Piece>
void forPieces(long long count, long long grain, Piece piece)
{
    if (count <= 0)
        return;
    grain = std::max(1LL, grain);
    const long long pieces = (count + grain - 1) / grain;
    const int threads = int(std::min<long long>(pieces, threadCount()));
    if (threads <= 1) {
        for (long long p = 0; p < pieces; ++p)
            piece(p * grain, std::min(count, (p + 1) * grain));
        return;
    }
    // Each thread's first failure, with its piece: a thread stops there, so
    // every piece before the first failing one has run.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(threads));
    std::vector<long long> failedPiece(size_t(threads), pieces);
    const auto run = [&](int t) {
        // Pieces dealt round the threads: the same work on every run.
        for (long long p = t; p < pieces; p += threads) {
            try {
                piece(p * grain, std::min(count, (p + 1) * grain));
            } catch (...) {
                failures[size_t(t)] = std::current_exception();
                failedPiece[size_t(t)] = p;
                return;
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(run, t);
    run(0);
    for (std::thread& w : workers)
        w.join();
    const size_t first = size_t(std::min_element(failedPiece.begin(), failedPiece.end()) - failedPiece.begin());
    if (failures[first])
        std::rethrow_exception(failures[first]);
}

// Runs every one of `tasks` (callables without arguments), each on a thread
// of its own as processors allow; returns once all have. The exception of
// the first task that throws, by position, is thrown again here.
template <class Task>
void runTogether(std::vector<Task>& tasks)
{
    forPieces((long long)tasks.size(), 1, [&](long long begin, long long end) {
        for (long long i = begin; i < end; ++i)
            tasks[size_t(i)]();
    });
}

// Has the system back `bytes` of fresh storage at `p`, whose content does
// not matter yet, with memory in pieces at once: a large array is otherwise
// given its pages one at a time by whatever first writes it. Large runs ask
// for large pages.
inline void claim(void* p, size_t bytes)
{
    constexpr size_t c_page = 4096;
    constexpr size_t c_large = size_t(2) << 20;
    if (bytes < c_large / 2)
        return;
    char* const begin = static_cast<char*>(p);
#ifdef __linux__
    const auto up = [](char* at, size_t to) { return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(at) + to - 1) / to * to); };
    char* const largeBegin = up(begin, c_large);
    char* const largeEnd = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(begin + bytes) / c_large * c_large);
    if (largeEnd > largeBegin)
        ::madvise(largeBegin, size_t(largeEnd - largeBegin), MADV_HUGEPAGE);
#endif
    forPieces((long long)bytes, (long long)c_large, [begin](long long from, long long to) {
        for (long long at = from; at < to; at += c_page)
            static_cast<volatile char*>(begin)[at] = 0;
    });
}

// `size` default values, their memory claimed at once (claim()).
template <class T>
QVector<T> vectorOf(int size)
{
    QVector<T> v;
    v.reserve(size);
    claim(v.data(), size_t(size) * sizeof(T));
    v.resize(size);
    return v;
}

} // namespace HxParallel
