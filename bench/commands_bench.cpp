// Keystroke latency (thread CPU time) of editing commands in a 1.2-million-line highlighted C++
// text, at its start, middle and end, and block indentation of 100,000 lines; each beside the same
// change made directly in the line store in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/highlighted_cpp.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"

namespace {

using namespace quillet;
using namespace quillet::bench;

constexpr int kLines = kLargeCppLines;

struct Editor : THighlightedCpp {
    Editor() : THighlightedCpp(LargeCppText()) {}
};

Editor& Shared() {
    static Editor editor;
    return editor;
}

double Percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(p * double(samples.size())))];
}

double MicrosSince(double start) {
    return ThreadMicros() - start;
}

// Keystrokes at the end of a short line at a place: a character, Backspace, Enter (indenting the
// new line), Backspace twice (back past the indentation, then joining), a blank and a letter,
// Ctrl+Backspace and Backspace; the round leaves the text as it was. Each command is timed alone;
// the line store takes a character directly as the baseline.
void BM_Keystrokes(benchmark::State& state) {
    Editor& e = Shared();
    const int lineNo = int(state.range(0));
    e.edit.TextBuffer().Put(lineNo - 1, "    foo bar");
    struct Step {
        TSynEditorCommand command;
        const char* aChar;
        int kind; // 0 typing, 1 Backspace, 2 Enter, 3 word delete
    };
    const Step round[] = {
        {ecChar, "x", 0},          {ecDeleteLastChar, "", 1}, {ecLineBreak, "", 2},
        {ecDeleteLastChar, "", 1}, {ecDeleteLastChar, "", 1}, {ecChar, " ", 0},
        {ecChar, "w", 0},          {ecDeleteLastWord, "", 3}, {ecDeleteLastChar, "", 1}};
    std::vector<double> samples;
    std::vector<double> byKind[4];
    std::vector<double> baseline;
    for (auto _ : state) {
        e.edit.SetLogicalCaretXY({12, lineNo});
        for (int k = 0; k < 200; ++k) {
            for (const Step& step : round) {
                const auto start = ThreadMicros();
                e.edit.RunCommand(step.command, step.aChar);
                samples.push_back(MicrosSince(start));
                byKind[step.kind].push_back(samples.back());
            }
            TSynEditStringList& store = e.edit.TextBuffer();
            const auto start = ThreadMicros();
            store.InsertText(1, lineNo, "z");
            baseline.push_back(MicrosSince(start));
            store.DeleteText(1, lineNo, 1);
        }
        state.PauseTiming();
        if (e.edit.TextView().Get(lineNo - 1) != "    foo bar")
            state.SkipWithError("the round changed the text");
        e.edit.TextBuffer().Undos().Clear();
        state.ResumeTiming();
    }
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    const char* names[] = {"char_us", "backspace_us", "enter_us", "word_us"};
    for (int k = 0; k < 4; ++k)
        state.counters[names[k]] = Percentile(byKind[k], 0.5);
    state.counters["ratio_to_store_insert"] =
        Percentile(samples, 0.5) / std::max(Percentile(baseline, 0.5), 1e-3);
}

BENCHMARK(BM_Keystrokes)
    ->Arg(10)
    ->Arg(kLines / 2)
    ->Arg(kLines - 10)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// Block indent of 100,000 selected lines and its undo, one step each; the baseline inserts the
// same blanks line by line into the store with its undo list locked.
void BM_BlockIndent(benchmark::State& state) {
    Editor& e = Shared();
    const int first = kLines / 2, last = first + 100'000 - 1;
    double indentMs = 0, undoMs = 0, baselineMs = 0;
    int undoSteps = 0;
    for (auto _ : state) {
        e.edit.SetCaretAndSelection({1, last + 1}, {1, first}, {1, last + 1});
        auto start = ThreadMicros();
        e.edit.RunCommand(ecBlockIndent);
        indentMs = MicrosSince(start) / 1000;
        const int groups = e.edit.TextBuffer().Undos().GroupCount();
        start = ThreadMicros();
        e.edit.RunCommand(ecUndo);
        undoMs = MicrosSince(start) / 1000;
        undoSteps = groups - e.edit.TextBuffer().Undos().GroupCount();

        state.PauseTiming();
        TSynEditStringList& store = e.edit.TextBuffer();
        store.Undos().Lock();
        start = ThreadMicros();
        for (int lineNo = first; lineNo <= last; ++lineNo)
            store.InsertText(1, lineNo, "  ");
        baselineMs = MicrosSince(start) / 1000;
        for (int lineNo = first; lineNo <= last; ++lineNo)
            store.DeleteText(1, lineNo, 2);
        store.Undos().Unlock();
        e.edit.TextBuffer().Redos().Clear();
        state.ResumeTiming();
    }
    state.counters["indent_ms"] = indentMs;
    state.counters["undo_ms"] = undoMs;
    state.counters["undo_steps"] = undoSteps;
    state.counters["ratio_to_store_loop"] = indentMs / std::max(baselineMs, 1e-3);
}

BENCHMARK(BM_BlockIndent)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
