// Folding on a 1.2-million-line Pascal text of 100,000 procedures: row <-> line mapping, folding
// and unfolding one block, a keystroke, and fold all; each with 100,000 folds collapsed (arg 1)
// beside the same with none (arg 0), in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/SynEdit.h"
#include "highlight/SynHighlighterPas.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"
#include "tests/support/recording_canvas.cpp"

namespace {

using namespace quillet;
using Clock = std::chrono::steady_clock;

constexpr int kProcedures = 100'000;
constexpr int kBlockLines = 12; // procedure line, begin, 9 statements, end

std::string PascalText() {
    std::string text;
    text.reserve(std::size_t(kProcedures) * kBlockLines * 16);
    for (int p = 0; p < kProcedures; ++p) {
        text += "procedure P" + std::to_string(p) + ";\nbegin\n";
        for (int i = 0; i < kBlockLines - 3; ++i)
            text += "  x := x + " + std::to_string(i) + ";\n";
        text += "end;\n";
    }
    return text;
}

struct Editor {
    test::TFakeHost host;
    TSynFreePascalSyn pas;
    std::unique_ptr<TSynEdit> edit;
    Editor() {
        host.SetClientSize(961, 960);
        edit = std::make_unique<TSynEdit>(host);
        edit->SetText(PascalText());
        edit->SetHighlighter(&pas);
        edit->ScanPendingHighlight();
    }
    // Arg 1: every procedure collapsed (100,000 folds); arg 0: none.
    void Folds(bool on) {
        TSynEditFoldedView& view = edit->FoldedView();
        if (on && view.Tree().IsEmpty()) view.FoldAll(0, true);
        if (!on) view.UnfoldAll();
    }
};

Editor& Shared() {
    static Editor editor;
    return editor;
}

void BM_RowToLineAndBack(benchmark::State& state) {
    Editor& e = Shared();
    e.Folds(state.range(0) != 0);
    const TSynEditRowMap& rows = e.edit->RowMap();
    std::mt19937 random(3);
    const int count = rows.Count();
    std::vector<int> positions(4096);
    for (int& p : positions)
        p = 1 + int(random() % unsigned(count));
    std::size_t i = 0;
    for (auto _ : state) {
        const int lineNo = rows.LineOfViewPos(positions[i++ & 4095]);
        benchmark::DoNotOptimize(rows.ViewPosOfLine(lineNo));
    }
    state.counters["folds"] = double(e.edit->FoldedView().Tree().AllFolds().size());
}
BENCHMARK(BM_RowToLineAndBack)->Arg(0)->Arg(1);

// Unfolds one procedure and folds it again: two operations per iteration.
void BM_FoldAndUnfoldOneBlock(benchmark::State& state) {
    Editor& e = Shared();
    e.Folds(state.range(0) != 0);
    TSynEditFoldedView& view = e.edit->FoldedView();
    const int index = (kProcedures / 2) * kBlockLines; // a procedure line in the middle
    for (auto _ : state) {
        if (view.IsCollapsedAt(index)) {
            view.UnFoldAtTextIndex(index);
            view.FoldAtTextIndex(index, 0, 1);
        } else {
            view.FoldAtTextIndex(index, 0, 1);
            view.UnFoldAtTextIndex(index);
        }
    }
}
BENCHMARK(BM_FoldAndUnfoldOneBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A character typed on a procedure line in the middle and deleted again, as two keystrokes;
// the median keystroke is reported beside the mean.
void BM_Keystroke(benchmark::State& state) {
    Editor& e = Shared();
    e.Folds(state.range(0) != 0);
    TSynEdit& edit = *e.edit;
    const int lineNo = (kProcedures / 2) * kBlockLines + 1;
    std::vector<double> times;
    for (auto _ : state) {
        edit.SetLogicalCaretXY({13, lineNo});
        auto t0 = Clock::now();
        edit.RunCommand(ecChar, "z");
        auto t1 = Clock::now();
        edit.RunCommand(ecDeleteLastChar);
        auto t2 = Clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        times.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    state.counters["median_us"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["folds"] = double(edit.FoldedView().Tree().AllFolds().size());
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One whole screen painted (text and gutter) in the middle of the text, the top row moved by one
// line each time, as scrolling does: every row is mapped to its line and asks its fold state.
void BM_PaintScrolledScreen(benchmark::State& state) {
    Editor& e = Shared();
    e.Folds(state.range(0) != 0);
    TSynEdit& edit = *e.edit;
    test::TRecordingCanvas canvas;
    const TRect screen{0, 0, 961, 960};
    const int middle = (kProcedures / 2) * kBlockLines + 1;
    int step = 0;
    for (auto _ : state) {
        edit.SetViewTopLine(
            edit.RowMap().LineOfViewPos(edit.RowMap().ViewPosOfLine(middle) + (step++ & 7)));
        edit.Paint(canvas, screen);
        state.PauseTiming();
        canvas.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaintScrolledScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg 1 collapses every procedure; arg 0 is the unfold that clears them, for scale.
void BM_FoldAll(benchmark::State& state) {
    Editor& e = Shared();
    TSynEditFoldedView& view = e.edit->FoldedView();
    for (auto _ : state) {
        if (state.range(0) != 0)
            view.FoldAll(0, true);
        else
            view.UnfoldAll();
        state.PauseTiming();
        if (state.range(0) != 0)
            view.UnfoldAll();
        else
            view.FoldAll(0, true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FoldAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
