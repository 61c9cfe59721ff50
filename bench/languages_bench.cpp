// Every language highlighter over 20 MB of its own sample repeated, reported as a ratio to a
// 256-entry table classification of the same bytes timed in the same run.
#include "highlight/SynHighlighterLanguages.h"
#include "text/SynEditTextBuffer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = 20'000'000;

// The language's golden sample, repeated until the text holds 20 MB.
std::vector<std::string> RepeatedSample(const std::string& name) {
    // QUILLET_SAMPLE_DATA is a string that the build must define as the directory of the samples.
    std::ifstream in(std::string(QUILLET_SAMPLE_DATA) + "/sample." + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    quillet::TSynEditStringList sample;
    sample.SetText(s.str());
    std::vector<std::string> out;
    std::size_t bytes = 0;
    // The count test ends the loop for a sample without lines, which could never reach the target
    // size. Both loops check the byte total, so the last copy of the sample may be cut short and
    // the overshoot is less than one line.
    while (bytes < kFileBytes && sample.Count() > 0) {
        for (int i = 0; i < sample.Count() && bytes < kFileBytes; ++i) {
            out.push_back(sample.Get(i));
            // Counting one byte for the line break lets even empty lines move the total forward.
            bytes += out.back().size() + 1;
        }
    }
    return out;
}

// One table lookup per byte, with the entries summed and returned so that the lookups cannot be
// optimized away. The entries range from 0 to 10: byte 65 gives (65 * 7 + 3) % 11 = 7.
std::uint64_t ClassifyBytes(const std::vector<std::string>& lines) {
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

void ScanWholeFile(benchmark::State& state, const quillet::TSynLanguageEntry* entry) {
    const std::vector<std::string> lines = RepeatedSample(entry->name);
    std::size_t bytes = 0;
    // Line breaks are left out here, because neither the scan nor the table reads any.
    for (const auto& l : lines)
        bytes += l.size();
    auto hl = entry->make();
    Clock::duration scanTime{}, baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        // Starts each pass in the state of a file's beginning, whatever the last line of the
        // previous pass left.
        hl->ClearRange();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            hl->BeginLine(lines[i], int(i));
            while (!hl->AtLineEnd()) {
                benchmark::DoNotOptimize(hl->TokenKind());
                hl->NextToken();
            }
        }
        scanTime += Clock::now() - start;

        // The baseline runs once per iteration outside the library's timer, so both sums cover the
        // same number of passes and their ratio needs no averaging.
        state.PauseTiming();
        start = Clock::now();
        benchmark::DoNotOptimize(ClassifyBytes(lines));
        baselineTime += Clock::now() - start;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["ratio_to_table"] =
        baselineTime.count() > 0 ? double(scanTime.count()) / double(baselineTime.count()) : 0.0;
}

} // namespace

// Benchmarks are registered at run time, one per language, which has to happen before they are
// run. The address of an entry is kept until then, so the list must outlive the registering loop.
int main(int argc, char** argv) {
    for (const quillet::TSynLanguageEntry& entry : quillet::AllLanguages())
        benchmark::RegisterBenchmark((std::string("BM_ScanWholeFile/") + entry.name).c_str(),
                                     ScanWholeFile, &entry)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
