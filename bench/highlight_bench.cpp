// C and C++ scanning speed, reported as a ratio to a 256-entry table classification of the same
// bytes timed in the same run.
#include "bench/table_floor.h"
#include "highlight/SynHighlighterCpp.h"
#include "text/SynEditTextBuffer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

using quillet::bench::ClassifyBytes;
using quillet::bench::ReportRatio;
using quillet::bench::TimeFloorPaused;
using quillet::bench::TotalBytes;
using Clock = std::chrono::steady_clock;

// About 2 MB of C++-like lines with comments, strings, directives and continuations.
const std::vector<std::string>& SampleLines() {
    // Built on the first call and kept for the whole run, so both whole-file benchmarks scan the
    // same lines. Each asks for them before its timing loop, which keeps the generation out of the
    // measured time.
    static const std::vector<std::string> lines = [] {
        // The fixed seed makes the text the same on every run, so ratios from different runs
        // describe the same input.
        std::mt19937 random(11);
        const char* pieces[] = {"int",  "value_", "return",  "(",       ")",
                                ";",    "+=",     "0x1FUL",  "3.14f",   "\"text \\\" here\"",
                                "'c'",  "->",     "::",      "count",   "static_cast<long>",
                                "{",    "}",      "// note", "/* c */", "while",
                                "index"};
        std::vector<std::string> out;
        std::size_t bytes = 0;
        int lineNo = 0;
        while (bytes < 2'000'000) {
            std::string line;
            ++lineNo;
            if (lineNo % 50 == 0)
                line = "#define MACRO(x) ((x) * 2) \\";
            else if (lineNo % 97 == 0)
                line = "/* a block comment that";
            else if (lineNo % 97 == 1)
                line = "   closes here */ int after;";
            else {
                line = "    ";
                for (int w = 0; w < 10; ++w) {
                    line += pieces[random() % std::size(pieces)];
                    line += ' ';
                }
            }
            // Counted before the move below, which leaves the string's contents unspecified. The
            // extra byte stands for the line break.
            bytes += line.size() + 1;
            out.push_back(std::move(line));
        }
        return out;
    }();
    return lines;
}

// Every token of one line, repeatedly.
void BM_ScanOneLine(benchmark::State& state) {
    const std::vector<std::string> line = {
        "    static_cast<long>(value_) += 0x1FUL * count; // \"text\" 'c' -> index::x /* c */"};
    quillet::TSynCppSyn hl;
    Clock::duration scanTime{}, baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        // One scan of a single line is very short, so 1000 of them share one pair of clock reads.
        // The baseline loop and the byte count passed to ReportRatio use the same 1000 and must
        // change with it.
        for (int repeat = 0; repeat < 1000; ++repeat) {
            hl.ClearRange();
            hl.BeginLine(line[0], 0);
            while (!hl.AtLineEnd()) {
                // Keeps the compiler from dropping the token kind, which nothing else here reads.
                benchmark::DoNotOptimize(hl.TokenKind());
                hl.NextToken();
            }
        }
        scanTime += Clock::now() - start;

        // The baseline is kept out of the time the library reports. The local clock still runs
        // while the library's timing is paused.
        state.PauseTiming();
        start = Clock::now();
        for (int repeat = 0; repeat < 1000; ++repeat)
            benchmark::DoNotOptimize(ClassifyBytes(line));
        baselineTime += Clock::now() - start;
        state.ResumeTiming();
    }
    ReportRatio(state, 1000 * line[0].size(), scanTime, baselineTime);
}

// Every token of every line, each line's state running on from the previous one.
void BM_ScanWholeFile(benchmark::State& state) {
    const auto& lines = SampleLines();
    quillet::TSynCppSyn hl;
    Clock::duration scanTime{}, baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        // Cleared once per pass, not per line: state must flow from line to line, but not from the
        // end of one iteration into the next.
        hl.ClearRange();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            hl.BeginLine(lines[i], int(i));
            while (!hl.AtLineEnd()) {
                benchmark::DoNotOptimize(hl.TokenKind());
                hl.NextToken();
            }
        }
        scanTime += Clock::now() - start;

        baselineTime += TimeFloorPaused(state, lines);
    }
    ReportRatio(state, TotalBytes(lines), scanTime, baselineTime);
}

// Building the stored end ranges of a freshly loaded file through the line store.
void BM_RescanAllLinesInLineStore(benchmark::State& state) {
    const auto& lines = SampleLines();
    quillet::TSynEditStringList store;
    store.AddStrings(lines);
    quillet::TSynCppSyn hl;
    hl.AttachLines(store);
    hl.SetActiveLines(&store);
    Clock::duration scanTime{}, baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        hl.RescanAllLines();
        scanTime += Clock::now() - start;

        baselineTime += TimeFloorPaused(state, lines);
    }
    ReportRatio(state, TotalBytes(lines), scanTime, baselineTime);
    // Detached while both the store and the highlighter are still alive; both are destroyed when
    // the function returns.
    hl.DetachLines(store);
}

BENCHMARK(BM_ScanOneLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanWholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RescanAllLinesInLineStore)->Unit(benchmark::kMillisecond);

} // namespace

// Stands outside the unnamed namespace because it defines main, which must be at global scope.
BENCHMARK_MAIN();
