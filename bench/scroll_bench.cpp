// Moving through a 1.2-million-line C++ text in a 120 x 60 cell window: Page Down per keystroke
// (no painting), and the repaint of the whole screen after a jump beside the repaint after a
// one-line scroll, timed in the same loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/cpp_text.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"
#include "tests/support/recording_canvas.cpp"

namespace {

using namespace quillet;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 1'200'000;
constexpr int kColumns = 120;
constexpr int kRows = 60;
constexpr int kCell = 8;
constexpr int kRowHeight = 16;

// One control on the big text, highlighted and scanned, shared by every benchmark.
struct Editor {
    test::TFakeHost host;
    TSynCppSyn cpp;
    std::unique_ptr<TSynEdit> edit;
    Editor() {
        host.SetClientSize(kColumns * kCell + 1, kRows * kRowHeight);
        edit = std::make_unique<TSynEdit>(host);
        edit->SetText(bench::CppLikeLines(kLines, 20, 90));
        edit->SetHighlighter(&cpp);
        edit->ScanPendingHighlight();
    }
};

Editor& Shared() {
    static Editor editor;
    return editor;
}

// Page Down from the top to the end of the text and again; the median keystroke is reported
// beside the mean, since a few keystrokes at the end of the text do less.
void BM_PageDown(benchmark::State& state) {
    TSynEdit& edit = *Shared().edit;
    test::TFakeHost& host = Shared().host;
    edit.ExecuteCommand(ecEditorTop);
    std::vector<double> times;
    times.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        const auto start = Clock::now();
        edit.ExecuteCommand(ecPageDown);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (edit.CaretY() == edit.LineCount()) {
            state.PauseTiming();
            edit.ExecuteCommand(ecEditorTop);
            host.ClearRecords();
            state.ResumeTiming();
        }
    }
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
    state.counters["median_us"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["lines"] = edit.LineCount();
}

// Each iteration paints the whole screen twice: after a jump to a far, unpainted part of the
// text, and after scrolling that view by one line. The one-line scroll alone (the row the moved
// pixels uncover) is timed beside them too.
void BM_RepaintAfterJumpVersusOneLineScroll(benchmark::State& state) {
    TSynEdit& edit = *Shared().edit;
    test::TFakeHost& host = Shared().host;
    test::TRecordingCanvas canvas;
    const TRect screen{0, 0, kColumns * kCell + 1, kRows * kRowHeight};
    const TRect lastRow{0, (kRows - 1) * kRowHeight, kColumns * kCell + 1, kRows * kRowHeight};
    std::mt19937 random(3);
    Clock::duration jumpTime{};
    Clock::duration scrollFullTime{};
    Clock::duration scrollRowTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        edit.SetViewTopLine(1 + int(random() % unsigned(kLines - kRows)));
        edit.Paint(canvas, screen);
        jumpTime += Clock::now() - start;

        state.PauseTiming();
        canvas.Clear();
        host.ClearRecords();
        start = Clock::now();
        edit.SetViewTopLine(edit.ViewTopLine() + 1);
        edit.Paint(canvas, screen);
        scrollFullTime += Clock::now() - start;
        canvas.Clear();
        start = Clock::now();
        edit.SetViewTopLine(edit.ViewTopLine() + 1);
        edit.Paint(canvas, lastRow);
        scrollRowTime += Clock::now() - start;
        canvas.Clear();
        host.ClearRecords();
        state.ResumeTiming();
    }
    const double n = double(std::max<std::int64_t>(state.iterations(), 1));
    const auto us = [n](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / n;
    };
    state.counters["jump_full_us"] = us(jumpTime);
    state.counters["scroll_full_us"] = us(scrollFullTime);
    state.counters["scroll_row_us"] = us(scrollRowTime);
    state.counters["jump_to_scroll_full"] =
        scrollFullTime.count() > 0 ? double(jumpTime.count()) / double(scrollFullTime.count())
                                   : 0.0;
    state.counters["jump_to_scroll_row"] =
        scrollRowTime.count() > 0 ? double(jumpTime.count()) / double(scrollRowTime.count()) : 0.0;
}

BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond)->Iterations(40000);
BENCHMARK(BM_RepaintAfterJumpVersusOneLineScroll)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
