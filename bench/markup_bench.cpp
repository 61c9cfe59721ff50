// Caret moves and full-screen paints in a 1.2-million-line highlighted C++ text with every markup
// layer on (current line, word at the caret, search matches, brackets, block keywords, selection),
// each beside the same work with every layer off, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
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

// The thread's CPU time in microseconds: the machine is shared, so wall time measures the
// neighbours as much as the editor.
double NowUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

constexpr int kLines = 1'200'000;

const std::string& Text() {
    static const std::string text = bench::CppLikeLines(kLines, 24, 40, 11);
    return text;
}

struct Editor {
    test::TFakeHost host;
    TSynEdit edit{host};
    TSynCppSyn cpp;
    explicit Editor(bool markups) {
        host.SetClientSize(960, 960);
        edit.Resize();
        edit.SetText(Text());
        edit.SetHighlighter(&cpp);
        edit.ScanPendingHighlight();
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
    ~Editor() { edit.SetHighlighter(nullptr); }
};

Editor& Shared(bool markups) {
    static Editor on(true);
    static Editor off(false);
    return markups ? on : off;
}

double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// One round of caret moves near the middle: right, down, right, up, with the pause that lets the
// word-at-caret layer search (its timer fires after each move). Returns the per-move samples.
std::vector<double> MoveRound(Editor& e) {
    static const TSynEditorCommand moves[] = {ecRight, ecDown, ecRight, ecUp, ecSelRight, ecLeft};
    std::vector<double> samples;
    for (int k = 0; k < 100; ++k)
        for (TSynEditorCommand command : moves) {
            const double start = NowUs();
            e.edit.RunCommand(command);
            e.host.AdvanceTime(2000);
            samples.push_back(NowUs() - start);
        }
    e.edit.SetLogicalCaretXY({5, kLines / 2});
    return samples;
}

void BM_CaretMove(benchmark::State& state) {
    Editor& on = Shared(true);
    Editor& off = Shared(false);
    std::vector<double> withMarkups, without;
    for (auto _ : state) {
        for (double s : MoveRound(on))
            withMarkups.push_back(s);
        for (double s : MoveRound(off))
            without.push_back(s);
    }
    state.counters["median_us"] = Median(withMarkups);
    state.counters["median_off_us"] = Median(without);
    state.counters["ratio_to_off"] = Median(withMarkups) / std::max(Median(without), 1e-3);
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
            const double start = NowUs();
            e->edit.Paint(canvas, screen);
            (e == &on ? withMarkups : without).push_back(NowUs() - start);
            canvas.Clear();
        }
    }
    state.counters["paint_us"] = Median(withMarkups);
    state.counters["paint_off_us"] = Median(without);
    state.counters["ratio_to_off"] = Median(withMarkups) / std::max(Median(without), 1e-3);
}

BENCHMARK(BM_PaintScreen)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
