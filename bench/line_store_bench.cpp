// The line store on big files: bulk append against a plain vector of strings, line access, memory
// per line.
#include "text/SynEditTextBuffer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

using namespace quillet;

namespace {

// About 50 MB in 1.2 million lines of typical source lengths (0..80 bytes).
const std::vector<std::string>& SampleLines() {
    static const std::vector<std::string> lines = [] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> length(0, 80);
        std::vector<std::string> out;
        out.reserve(1200000);
        for (int i = 0; i < 1200000; ++i)
            out.emplace_back(std::size_t(length(rng)), char('a' + i % 26));
        return out;
    }();
    return lines;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Bytes in use from the heap, counting the big blocks malloc maps on its own.
std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Appending every line inside one update bracket, with copying the same lines into a
// std::vector<std::string> measured in the same iteration as the floor.
void BM_BulkAppend(benchmark::State& state) {
    const auto& lines = SampleLines();
    std::size_t bytes = 0;
    for (const auto& l : lines)
        bytes += l.size();
    double storeTotal = 0, vectorTotal = 0, overheadPerLine = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        {
            std::vector<std::string> copy;
            for (const auto& l : lines)
                copy.push_back(l);
            benchmark::DoNotOptimize(copy.data());
        }
        vectorTotal += Seconds(t0);

        const std::size_t heapBefore = HeapInUse();
        t0 = std::chrono::steady_clock::now();
        auto store = std::make_unique<TSynEditStringList>();
        store->BeginUpdate();
        for (const auto& l : lines)
            store->Add(l);
        store->EndUpdate();
        const double storeSeconds = Seconds(t0);
        storeTotal += storeSeconds;
        state.SetIterationTime(storeSeconds);
        overheadPerLine = (double(HeapInUse() - heapBefore) - double(bytes)) / double(lines.size());
        store.reset();
    }
    state.counters["ratio_vs_vector"] = storeTotal / vectorTotal;
    state.counters["overhead_bytes_per_line"] = overheadPerLine;
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
}
BENCHMARK(BM_BulkAppend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading line bytes at random indices: constant time whatever the size.
void BM_LineBytes(benchmark::State& state) {
    TSynEditStringList store;
    store.BeginUpdate();
    for (int i = 0; i < state.range(0); ++i)
        store.Add("some line of text");
    store.EndUpdate();
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pick(0, int(state.range(0)) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.LineBytes(pick(rng)).size());
}
BENCHMARK(BM_LineBytes)->Arg(1000)->Arg(1000000);

} // namespace

BENCHMARK_MAIN();
