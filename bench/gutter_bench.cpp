// The gutter and marks on a 1.2-million-line text: a full-screen paint with and without the
// gutter, setting and jumping to a bookmark beside a plain caret move, and 100,000 marks
// following an edit at the top beside the same edit with no marks; each timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "editor/SynEdit.h"
#include "highlight/SynHighlighterPas.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"
#include "tests/support/recording_canvas.cpp"

namespace {

using namespace quillet;
using Clock = std::chrono::steady_clock;

// The window made from these is 120 * 8 + 60 = 1020 pixels wide and 60 * 16 = 960 high.
constexpr int kLines = 1'200'000;
constexpr int kColumns = 120;
constexpr int kRows = 60;
constexpr int kCell = 8;
constexpr int kRowHeight = 16;

std::string BigText() {
    std::string text;
    // 24 bytes is the longest line: 19 characters before the number, at most 3 digits, then the
    // semicolon and the line break. The text therefore never outgrows the reserve.
    text.reserve(std::size_t(kLines) * 24);
    for (int i = 0; i < kLines; ++i)
        text += "  value := value + " + std::to_string(i % 1000) + ";\n";
    return text;
}

// An editor with the big text already loaded. The host is declared before the editor that is built
// on it, and so also outlives it.
struct Big {
    test::TFakeHost host;
    TSynEdit edit{host};
    Big() {
        host.SetClientSize(kColumns * kCell + 60, kRows * kRowHeight);
        edit.Resize();
        edit.SetText(BigText());
    }
    void AddMarks(int count) {
        for (int i = 0; i < count; ++i) {
            auto mark = std::make_unique<TSynEditMark>(&edit);
            mark->SetLine(1 + int((std::int64_t(i) * kLines) / count));
            mark->SetColumn(5);
            mark->SetVisible(true);
            edit.Marks().Add(std::move(mark));
        }
    }
};

// A zero divisor gives 0 instead of a division by zero, so a 0 in the counters can mean that
// nothing was measured.
double Ratio(Clock::duration a, Clock::duration b) {
    return b.count() > 0 ? double(a.count()) / double(b.count()) : 0.0;
}

void BM_GutterPaintFullScreen(benchmark::State& state) {
    Big big;
    big.AddMarks(1000);
    big.edit.SetViewTopLine(kLines / 2);
    test::TRecordingCanvas canvas;
    const TRect screen{0, 0, big.host.ClientWidth(), big.host.ClientHeight()};
    Clock::duration withGutter{};
    Clock::duration without{};
    for (auto _ : state) {
        big.edit.Gutter().SetVisible(true);
        auto start = Clock::now();
        big.edit.Paint(canvas, screen);
        withGutter += Clock::now() - start;
        // The paint without the gutter runs while the benchmark's timer is paused and is timed by
        // the clock here. The reported time is thus the paint with the gutter, and both kinds
        // alternate under the same conditions.
        state.PauseTiming();
        canvas.Clear();
        big.edit.Gutter().SetVisible(false);
        start = Clock::now();
        big.edit.Paint(canvas, screen);
        without += Clock::now() - start;
        canvas.Clear();
        state.ResumeTiming();
    }
    state.counters["ratio_to_paint_without_gutter"] = Ratio(withGutter, without);
    // The difference of the two sums, spread over the passes, is the mean cost of the gutter
    // alone. Noise can make it negative when the two are close.
    state.counters["gutter_us_per_paint"] =
        std::chrono::duration<double, std::micro>(withGutter - without).count() /
        double(state.iterations());
}

// The fold column's share of a paint: Pascal with a fold on every third line inside one block
// that spans the whole file.
void BM_FoldColumnPaintPascal(benchmark::State& state) {
    test::TFakeHost host;
    host.SetClientSize(kColumns * kCell + 60, kRows * kRowHeight);
    TSynEdit edit(host);
    edit.Resize();
    std::string text = "program Big;\nbegin\n";
    text.reserve(std::size_t(kLines) * 12);
    // 400,000 blocks of three lines, all inside the outer begin, which stays open until the final
    // end.
    for (int i = 0; i < kLines / 3; ++i)
        text += "  begin\n    x := 1;\n  end;\n";
    text += "end.\n";
    edit.SetText(text);
    TSynPasSyn pas;
    edit.SetHighlighter(&pas);
    // The scan is completed here so that it does not fall into the first timed paint.
    edit.ScanPendingHighlight();
    edit.SetViewTopLine(kLines / 2);
    test::TRecordingCanvas canvas;
    const TRect screen{0, 0, host.ClientWidth(), host.ClientHeight()};
    // The reference is taken without a null check, so the gutter has to contain a code folding
    // part.
    TSynGutterPartBase& fold = *edit.Gutter().PartOf<TSynGutterCodeFolding>();
    Clock::duration withFold{};
    Clock::duration without{};
    for (auto _ : state) {
        // Only this part is switched; the rest of the gutter is painted both times, so the
        // difference is the fold column's share.
        fold.SetVisible(true);
        auto start = Clock::now();
        edit.Paint(canvas, screen);
        withFold += Clock::now() - start;
        state.PauseTiming();
        canvas.Clear();
        fold.SetVisible(false);
        start = Clock::now();
        edit.Paint(canvas, screen);
        without += Clock::now() - start;
        canvas.Clear();
        state.ResumeTiming();
    }
    state.counters["ratio_to_paint_without_fold_column"] = Ratio(withFold, without);
    state.counters["fold_column_us_per_paint"] =
        std::chrono::duration<double, std::micro>(withFold - without).count() /
        double(state.iterations());
}

void BM_SetAndJumpToBookmark(benchmark::State& state) {
    Big big;
    big.AddMarks(100'000);
    int lineNo = 7;
    Clock::duration bookmark{};
    Clock::duration caretMove{};
    for (auto _ : state) {
        lineNo = (lineNo * 7919 + 13) % kLines + 1;
        auto start = Clock::now();
        // The same bookmark number is used in each pass, so after the first pass this moves an
        // existing bookmark, among 100,000 other marks.
        big.edit.SetBookMark(3, 4, lineNo);
        big.edit.GotoBookMark(3);
        bookmark += Clock::now() - start;
        state.PauseTiming();
        start = Clock::now();
        big.edit.SetLogicalCaretXY({4, kLines - lineNo + 1});
        caretMove += Clock::now() - start;
        state.ResumeTiming();
    }
    state.counters["ratio_to_caret_move"] = Ratio(bookmark, caretMove);
}

void BM_MarksFollowAnEditAtTheTop(benchmark::State& state) {
    // Two editors with equal text, so that the marks are the only difference between the timed
    // edits.
    Big marked;
    marked.AddMarks(100'000);
    Big plain;
    Clock::duration withMarks{};
    Clock::duration noMarks{};
    for (auto _ : state) {
        auto start = Clock::now();
        marked.edit.TextBuffer().BreakLine(3, 1);
        marked.edit.TextBuffer().JoinLines(1, "");
        withMarks += Clock::now() - start;
        state.PauseTiming();
        start = Clock::now();
        plain.edit.TextBuffer().BreakLine(3, 1);
        plain.edit.TextBuffer().JoinLines(1, "");
        noMarks += Clock::now() - start;
        state.ResumeTiming();
    }
    state.counters["ratio_to_edit_without_marks"] = Ratio(withMarks, noMarks);
}

// Fixed counts keep the library from calling a function several times to find a suitable number of
// passes, which would build the 1.2-million-line text anew each time.
BENCHMARK(BM_GutterPaintFullScreen)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_FoldColumnPaintPascal)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_SetAndJumpToBookmark)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_MarksFollowAnEditAtTheTop)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
