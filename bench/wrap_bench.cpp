// Word wrap on the 1.2-million-line C++ text in a 60-column window, each figure beside the same
// work with wrap off in the same run: a keystroke (median and 99th percentile), the repaint after
// a resize, Ctrl+End, the memory the wrapping keeps; and a 50 MB single line loaded and painted
// wrapped beside its load alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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
using Clock = std::chrono::steady_clock;

constexpr int kLines = 1'200'000;
constexpr int kColumns = 60;
constexpr int kRows = 60;
constexpr int kCell = 8;
constexpr int kRowHeight = 16;

double Us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Editor {
    test::TFakeHost host;
    TSynCppSyn cpp;
    std::unique_ptr<TSynEdit> edit;
    std::size_t bytes = 0;
    explicit Editor(bool wrap) {
        host.SetClientSize(kColumns * kCell + 1, kRows * kRowHeight);
        edit = std::make_unique<TSynEdit>(host);
        const std::string text = bench::CppLikeLines(kLines, 20, 90);
        bytes = text.size();
        edit->SetText(text);
        edit->SetHighlighter(&cpp);
        edit->ScanPendingHighlight();
        edit->SetWordWrap(wrap);
    }
};

Editor& Plain() {
    static Editor editor(false);
    return editor;
}
Editor& Wrapped() {
    static Editor editor(true);
    return editor;
}

struct Times {
    std::vector<double> us;
    double Median() {
        std::sort(us.begin(), us.end());
        return us.empty() ? 0 : us[us.size() / 2];
    }
    double P99() {
        std::sort(us.begin(), us.end());
        return us.empty() ? 0 : us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
};

// Typing in the middle of the text, forty characters a line, painting what each keystroke
// invalidated.
void BM_Keystroke(benchmark::State& state) {
    test::TRecordingCanvas canvas;
    const TRect screen{0, 0, kColumns * kCell + 1, kRows * kRowHeight};
    Times plain, wrapped;
    double plainRows = 0, wrappedRows = 0;
    for (Editor* e : {&Plain(), &Wrapped()}) {
        e->edit->SetLogicalCaretXY({1, kLines / 2});
        e->edit->Paint(canvas, screen);
    }
    int n = 0;
    for (auto _ : state) {
        for (Editor* e : {&Plain(), &Wrapped()}) {
            e->host.ClearRecords();
            const auto start = Clock::now();
            e->edit->ExecuteCommand(ecChar, n % 40 == 39 ? " " : "x");
            // What the keystroke invalidated is painted, as the window system asks for it.
            TRect dirty{0, 0, 0, 0};
            for (const TRect& r : e->host.InvalidatedRects())
                dirty =
                    dirty.IsEmpty()
                        ? r
                        : TRect{std::min(dirty.left, r.left), std::min(dirty.top, r.top),
                                std::max(dirty.right, r.right), std::max(dirty.bottom, r.bottom)};
            if (e->host.InvalidateAllCount() > 0) dirty = screen;
            if (!dirty.IsEmpty()) e->edit->Paint(canvas, dirty);
            (e == &Plain() ? plainRows : wrappedRows) += dirty.Height() / kRowHeight;
            (e == &Plain() ? plain : wrapped).us.push_back(Us(Clock::now() - start));
            canvas.Clear();
            e->host.ClearRecords();
        }
        ++n;
        if (n % 40 == 0) {
            // A word typed on each line, as one types through a text.
            state.PauseTiming();
            for (Editor* e : {&Plain(), &Wrapped()}) {
                e->edit->ExecuteCommand(ecDown);
                e->edit->ExecuteCommand(ecLineStart);
                e->edit->Paint(canvas, screen);
                canvas.Clear();
            }
            state.ResumeTiming();
        }
    }
    state.counters["wrap_median_us"] = wrapped.Median();
    state.counters["wrap_p99_us"] = wrapped.P99();
    state.counters["plain_median_us"] = plain.Median();
    state.counters["wrap_rows_painted"] = wrappedRows / std::max(n, 1);
    state.counters["plain_rows_painted"] = plainRows / std::max(n, 1);
    state.counters["median_ratio"] = wrapped.Median() / std::max(plain.Median(), 1e-9);
}

// The wrapped control's time and the plain one's, per iteration, and their ratio.
void CountBeside(benchmark::State& state, Clock::duration wrapped, Clock::duration plain) {
    const double n = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["wrap_us"] = Us(wrapped) / n;
    state.counters["plain_us"] = Us(plain) / n;
    state.counters["ratio"] =
        double(wrapped.count()) / double(std::max<long long>(plain.count(), 1));
}

// A window one column wider or narrower, then the whole screen painted.
void BM_ResizeRepaint(benchmark::State& state) {
    test::TRecordingCanvas canvas;
    Clock::duration plain{}, wrapped{};
    int k = 0;
    for (auto _ : state) {
        const int columns = kColumns + (k++ % 2);
        for (Editor* e : {&Plain(), &Wrapped()}) {
            const TRect screen{0, 0, columns * kCell + 1, kRows * kRowHeight};
            const auto start = Clock::now();
            e->host.SetClientSize(columns * kCell + 1, kRows * kRowHeight);
            e->edit->Resize();
            e->edit->Paint(canvas, screen);
            (e == &Plain() ? plain : wrapped) += Clock::now() - start;
            canvas.Clear();
            e->host.ClearRecords();
        }
    }
    CountBeside(state, wrapped, plain);
}

// Ctrl+Home then Ctrl+End with the screen painted, the second timed.
void BM_CtrlEnd(benchmark::State& state) {
    test::TRecordingCanvas canvas;
    const TRect screen{0, 0, kColumns * kCell + 1, kRows * kRowHeight};
    Clock::duration plain{}, wrapped{};
    for (auto _ : state) {
        for (Editor* e : {&Plain(), &Wrapped()}) {
            e->edit->ExecuteCommand(ecEditorTop);
            e->edit->Paint(canvas, screen);
            canvas.Clear();
            const auto start = Clock::now();
            e->edit->ExecuteCommand(ecEditorBottom);
            e->edit->Paint(canvas, screen);
            (e == &Plain() ? plain : wrapped) += Clock::now() - start;
            canvas.Clear();
            e->host.ClearRecords();
        }
    }
    CountBeside(state, wrapped, plain);
    const Editor& w = Wrapped();
    state.counters["wrap_bytes_per_file_byte"] =
        double(w.edit->RowMap().Wrap()->MemoryUsed()) / double(w.bytes);
}

// A 50 MB line without a break: loaded alone, and loaded then painted with wrap on.
void BM_HugeLine(benchmark::State& state) {
    std::string line;
    line.reserve(50u << 20);
    for (int i = 0; line.size() < (50u << 20); ++i)
        line += "token" + std::to_string(i % 1000) + (i % 7 == 0 ? "\t" : " ");
    test::TRecordingCanvas canvas;
    const TRect screen{0, 0, kColumns * kCell + 1, kRows * kRowHeight};
    Clock::duration load{}, wrapped{};
    std::size_t memory = 0;
    for (auto _ : state) {
        {
            test::TFakeHost host;
            host.SetClientSize(kColumns * kCell + 1, kRows * kRowHeight);
            TSynEdit edit(host);
            const auto start = Clock::now();
            edit.SetText(line);
            load += Clock::now() - start;
        }
        {
            test::TFakeHost host;
            host.SetClientSize(kColumns * kCell + 1, kRows * kRowHeight);
            TSynEdit edit(host);
            edit.SetWordWrap(true);
            const auto start = Clock::now();
            edit.SetText(line);
            edit.Paint(canvas, screen);
            wrapped += Clock::now() - start;
            memory = edit.RowMap().Wrap()->MemoryUsed();
            canvas.Clear();
        }
    }
    const double n = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["load_ms"] = Us(load) / n / 1000;
    state.counters["wrap_paint_ms"] = Us(wrapped) / n / 1000;
    state.counters["ratio"] =
        double(wrapped.count()) / double(std::max<long long>(load.count(), 1));
    state.counters["wrap_bytes_per_file_byte"] = double(memory) / double(line.size());
}

BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond)->Iterations(4000);
BENCHMARK(BM_ResizeRepaint)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_CtrlEnd)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_HugeLine)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
