// Buffer-search speed, reported as a ratio to a memmem scan of the same bytes timed in the same
// run.
#include "editor/SynEditSearch.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// About 4 MB of source-like lines; the pattern occurs every few hundred lines.
const std::string& SampleText() {
    static const std::string text = [] {
        std::mt19937 random(7);
        const char* words[] = {"begin", "end",    "if",     "then",  "value", "index",
                               "count", "result", "return", "while", "for",   "x",
                               "y",     "(",      ")",      ";",     "=",     "+"};
        std::string out;
        int line = 0;
        while (out.size() < 4'000'000) {
            out += "  ";
            for (int w = 0; w < 8; ++w) {
                out += words[random() % std::size(words)];
                out += ' ';
            }
            if (++line % 300 == 0) out += "parseNeedleValue";
            out += '\n';
        }
        return out;
    }();
    return text;
}

int MemmemCount(const std::string& text, const std::string& pattern) {
    int found = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (const void* hit = memmem(at, std::size_t(end - at), pattern.data(), pattern.size())) {
        ++found;
        at = static_cast<const char*>(hit) + pattern.size();
    }
    return found;
}

void SearchVersusMemmem(benchmark::State& state, const std::string& pattern, bool matchCase) {
    const std::string& text = SampleText();
    quillet::TSynEditSearch search;
    search.SetSearchText(pattern);
    search.SetMatchCase(matchCase);
    Clock::duration searchTime{};
    Clock::duration baselineTime{};
    int found = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        found = search.FindAllInText(text);
        searchTime += Clock::now() - start;

        state.PauseTiming();
        start = Clock::now();
        benchmark::DoNotOptimize(MemmemCount(text, pattern));
        baselineTime += Clock::now() - start;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["found"] = found;
    state.counters["ratio_to_memmem"] =
        baselineTime.count() > 0 ? double(searchTime.count()) / double(baselineTime.count()) : 0.0;
}

void BM_FindAllMatchCase(benchmark::State& state) {
    SearchVersusMemmem(state, "parseNeedleValue", true);
}
void BM_FindAllFoldCase(benchmark::State& state) {
    SearchVersusMemmem(state, "parseneedlevalue", false);
}
void BM_FindAllShortPattern(benchmark::State& state) {
    SearchVersusMemmem(state, "Ne", true);
}
void BM_FindAllLongPattern(benchmark::State& state) {
    SearchVersusMemmem(state, std::string(300, 'q') + "parseNeedleValue", true);
}

BENCHMARK(BM_FindAllMatchCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllFoldCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllShortPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllLongPattern)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
