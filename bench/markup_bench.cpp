// Caret moves and full-screen paints in a 1.2-million-line highlighted C++ text with every markup
// layer on (current line, word at the caret, search matches, brackets, block keywords, selection),
// each beside the same work with every layer off, measured in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/highlighted_cpp.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"
#include "tests/support/recording_canvas.cpp"

namespace {

using namespace quillet;
using namespace quillet::bench;

constexpr int kLines = kLargeCppLines;

struct Editor : THighlightedCpp {
    explicit Editor(bool markups) : THighlightedCpp(LargeCppText()) {
        if (markups) {
            edit.LineHighlightColor().SetBackground(clAqua);
            edit.MarkupHighlightCaret().MarkupInfo().SetBackground(clLime);
            edit.HighlightAllColor().SetBackground(clYellow);
            edit.MarkupHighlightAll().SetSearchString("return");
        } else {
            edit.BracketMatchColor().Clear();
            edit.MarkupWordGroup().SetEnabled(false);
        }
        edit.SetLogicalCaretXY({5, kLines / 2});
        edit.SetViewTopLine(kLines / 2 - 20);
    }
};

Editor& Shared(bool markups) {
    static Editor on(true);
    static Editor off(false);
    return markups ? on : off;
}

// One round of caret moves near the middle: right, down, right, up, with the pause that lets the
// word-at-caret layer search (its timer fires after each move). Returns the per-move samples.
std::vector<double> MoveRound(Editor& e) {
    static const TSynEditorCommand moves[] = {ecRight, ecDown, ecRight, ecUp, ecSelRight, ecLeft};
    std::vector<double> samples;
    for (int k = 0; k < 100; ++k)
        for (TSynEditorCommand command : moves) {
            const double start = ThreadMicros();
            e.edit.RunCommand(command);
            e.host.AdvanceTime(2000);
            samples.push_back(ThreadMicros() - start);
        }
    e.edit.SetLogicalCaretXY({5, kLines / 2});
    return samples;
}

void BM_CaretMove(benchmark::State& state) {
    MeasureBeside(state, Shared(true), Shared(false), MoveRound);
}

BENCHMARK(BM_CaretMove)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PaintScreen(benchmark::State& state) {
    Editor& on = Shared(true);
    Editor& off = Shared(false);
    on.edit.RunCommand(ecSelDown); // a selection over two rows as well
    test::TRecordingCanvas canvas;
    const TRect screen{0, 0, 960, 960};
    std::vector<double> withMarkups, without;
    for (auto _ : state) {
        for (Editor* e : {&on, &off}) {
            const double start = ThreadMicros();
            e->edit.Paint(canvas, screen);
            (e == &on ? withMarkups : without).push_back(ThreadMicros() - start);
            canvas.Clear();
        }
    }
    state.counters["paint_us"] = Median(withMarkups);
    state.counters["paint_off_us"] = Median(without);
    state.counters["ratio_to_off"] = MedianRatio(withMarkups, without);
}

BENCHMARK(BM_PaintScreen)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
