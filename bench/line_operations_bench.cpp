// Toggle Comment on 100,000 selected lines of a 1.2-million-line highlighted C++ text, its undo
// and the toggle back, beside block indent of the same lines in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/highlighted_cpp.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"

namespace {

using namespace quillet;
using namespace quillet::bench;

constexpr int kLines = kLargeCppLines;
constexpr int kSelected = 100'000;

struct Editor : THighlightedCpp {
    Editor() : THighlightedCpp(LargeCppText()) {}

    // Runs one command on the selected lines; its time in milliseconds and its undo steps.
    double Timed(TSynEditorCommand command, int& steps) {
        const int first = kLines / 2, last = first + kSelected - 1;
        edit.SetCaretAndSelection({1, last + 1}, {1, first}, {1, last + 1});
        const int groups = edit.TextBuffer().Undos().GroupCount();
        const double start = ThreadMicros();
        edit.RunCommand(command);
        const double ms = (ThreadMicros() - start) / 1000;
        steps = edit.TextBuffer().Undos().GroupCount() - groups;
        return ms;
    }
    double TimedUndo() {
        const double start = ThreadMicros();
        edit.RunCommand(ecUndo);
        return (ThreadMicros() - start) / 1000;
    }
};

void BM_ToggleComment(benchmark::State& state) {
    static Editor e;
    double commentMs = 0, undoMs = 0, uncommentMs = 0, indentMs = 0;
    int commentSteps = 0, uncommentSteps = 0, indentSteps = 0;
    bool restored = true;
    for (auto _ : state) {
        const std::string before = e.edit.TextView().Get(kLines / 2 - 1);
        indentMs = e.Timed(ecBlockIndent, indentSteps);
        e.TimedUndo();
        commentMs = e.Timed(ecToggleComment, commentSteps);
        undoMs = e.TimedUndo();
        e.Timed(ecToggleComment, commentSteps);
        // Without grouping the second toggle is a step of its own.
        e.edit.SetOptions(e.edit.Options() - TSynEditorOptions{eoGroupUndo});
        uncommentMs = e.Timed(ecToggleComment, uncommentSteps);
        e.edit.SetOptions(e.edit.Options() + TSynEditorOptions{eoGroupUndo});
        restored = restored && e.edit.TextView().Get(kLines / 2 - 1) == before;
        e.edit.TextBuffer().Undos().Clear();
        e.edit.TextBuffer().Redos().Clear();
    }
    state.counters["comment_ms"] = commentMs;
    state.counters["comment_undo_steps"] = commentSteps;
    state.counters["undo_ms"] = undoMs;
    state.counters["uncomment_ms"] = uncommentMs;
    state.counters["uncomment_undo_steps"] = uncommentSteps;
    state.counters["indent_ms"] = indentMs;
    state.counters["indent_undo_steps"] = indentSteps;
    state.counters["ratio_comment_to_indent"] = commentMs / std::max(indentMs, 1e-3);
    state.counters["restored"] = restored ? 1 : 0;
}

BENCHMARK(BM_ToggleComment)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
