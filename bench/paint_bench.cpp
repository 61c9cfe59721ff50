// Painting one screen of highlighted C++ (120 x 60 cells) into a recording canvas, reported beside
// a plain byte scan of the same visible text timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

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

constexpr int kColumns = 120;
constexpr int kRows = 60;
constexpr int kCell = 8;
constexpr int kRowHeight = 16;

std::string ScreenText() {
    return bench::CppLikeLines(kRows, 40, 70);
}

// The baseline: one pass over the bytes of the visible lines that counts the printable ones.
int CountPrintable(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        count += c > ' ';
    return count;
}

void BM_PaintScreen(benchmark::State& state) {
    test::TFakeHost host;
    host.SetClientSize(kColumns * kCell + 1, kRows * kRowHeight);
    TSynEdit edit(host);
    TSynCppSyn cpp;
    const std::string text = ScreenText();
    edit.SetText(text);
    edit.SetHighlighter(&cpp);
    edit.ScanPendingHighlight();
    test::TRecordingCanvas canvas;
    const TRect screen{0, 0, kColumns * kCell + 1, kRows * kRowHeight};

    Clock::duration paintTime{};
    Clock::duration baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        edit.Paint(canvas, screen);
        paintTime += Clock::now() - start;

        state.PauseTiming();
        benchmark::DoNotOptimize(canvas.Calls().data());
        canvas.Clear();
        start = Clock::now();
        benchmark::DoNotOptimize(CountPrintable(text));
        baselineTime += Clock::now() - start;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["ratio_to_byte_scan"] =
        baselineTime.count() > 0 ? double(paintTime.count()) / double(baselineTime.count()) : 0.0;
}

BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
