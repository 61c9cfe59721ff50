// Keystroke latency (thread CPU time) with 100 carets in a 1.2-million-line highlighted C++ text:
// the carets on 100 lines in a row (as Ctrl+Alt+Down puts them) and spread over the whole text
// (as the next occurrence finds them), beside the same keystrokes with one caret in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/highlighted_cpp.h"
#include "editor/SynEditCaretSet.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"

namespace {

using namespace quillet;
using namespace quillet::bench;

constexpr int kLines = kLargeCppLines;
constexpr int kCarets = 100;

struct Editor : THighlightedCpp {
    Editor() : THighlightedCpp(LargeCppText()) {}
};

Editor& Shared() {
    static Editor editor;
    return editor;
}

// A character and Backspace, 100 rounds, timed one command at a time: first with one caret,
// then with 100. Range 0: the carets on consecutive lines in the middle; 1: spread evenly.
void BM_KeystrokeAt100Carets(benchmark::State& state) {
    Editor& e = Shared();
    const bool spread = state.range(0) != 0;
    std::vector<int> lines;
    for (int i = 0; i < kCarets; ++i)
        lines.push_back(spread ? 10 + i * (kLines / kCarets) : kLines / 2 + i);
    for (int lineNo : lines)
        e.edit.TextBuffer().Put(lineNo - 1, "    foo bar");
    std::vector<double> single, many;
    auto round = [&](std::vector<double>& samples) {
        for (int k = 0; k < 100; ++k)
            for (const auto& [command, aChar] :
                 {std::pair{ecChar, "x"}, std::pair{ecDeleteLastChar, ""}}) {
                const auto start = ThreadMicros();
                e.edit.RunCommand(command, aChar);
                samples.push_back(ThreadMicros() - start);
            }
    };
    for (auto _ : state) {
        e.edit.Model().Carets().Clear();
        e.edit.SetLogicalCaretXY({12, lines.front()});
        round(single);
        std::vector<TSynCaretPlace> places;
        for (std::size_t i = 1; i < lines.size(); ++i)
            places.push_back({{12, lines[i]}, {12, lines[i]}, 0});
        e.edit.Model().Carets().SetPlaces(places);
        round(many);
        state.PauseTiming();
        for (int lineNo : lines)
            if (e.edit.TextView().Get(lineNo - 1) != "    foo bar")
                state.SkipWithError("the rounds changed the text");
        e.edit.Model().Carets().Clear();
        e.edit.TextBuffer().Undos().Clear();
        e.edit.TextBuffer().Redos().Clear();
        state.ResumeTiming();
    }
    state.counters["carets_median_us"] = Median(many);
    state.counters["single_median_us"] = Median(single);
    state.counters["ratio_to_single"] = MedianRatio(many, single);
}

BENCHMARK(BM_KeystrokeAt100Carets)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
