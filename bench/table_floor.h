// The floor highlighter benchmarks are measured against: one 256-entry table look-up per byte,
// the least any table-driven scanner does.
#pragma once

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet::bench {

inline std::uint64_t ClassifyBytes(const std::vector<std::string>& lines) {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[std::size_t(c)] = std::uint8_t((c * 7 + 3) % 11);
        return t;
    }();
    std::uint64_t sum = 0;
    for (const std::string& line : lines)
        for (unsigned char c : line)
            sum += table[c];
    return sum;
}

inline std::size_t TotalBytes(const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    return bytes;
}

// The floor over `lines`, timed with the benchmark's own clock paused.
inline std::chrono::steady_clock::duration TimeFloorPaused(benchmark::State& state,
                                                           const std::vector<std::string>& lines) {
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ClassifyBytes(lines));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    state.ResumeTiming();
    return elapsed;
}

// Bytes per second and `ratio_to_table`, the scan's time over the floor's.
inline void ReportRatio(benchmark::State& state, std::size_t bytes,
                        std::chrono::steady_clock::duration scanTime,
                        std::chrono::steady_clock::duration floorTime) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["ratio_to_table"] =
        floorTime.count() > 0 ? double(scanTime.count()) / double(floorTime.count()) : 0.0;
}

} // namespace quillet::bench
