// A language server attached to a 1.2-million-line C++ text: the keystroke with the text sync
// and the findings layer beside the same keystroke without them, and the time to build the
// didChange message of a one-character edit, and the didOpen (the main thread's share of it
// beside the worker's), measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/highlighted_cpp.h"
#include "editor/SynEditMarkupDiagnostics.h"
#include "lsp/LspFraming.h"
#include "lsp/LspTextSync.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"
#include "tests/support/recording_canvas.cpp"

namespace {

using namespace quillet;
using namespace quillet::bench;

constexpr int kLines = kLargeCppLines;

struct Editor : THighlightedCpp {
    std::unique_ptr<lsp::TLspTextSync> sync;
    int pendingCalls = 0;
    explicit Editor(bool attached) : THighlightedCpp(LargeCppText()) {
        if (attached) {
            sync = std::make_unique<lsp::TLspTextSync>(edit.TextView(), lsp::TLspEncoding::Utf16);
            sync->OnPending = [this] { ++pendingCalls; }; // the window only starts a timer
            (void)sync->OpeningText();
            auto markup = std::make_unique<TSynEditMarkupDiagnostics>();
            std::vector<TSynDiagnosticMark> marks;
            for (int i = 0; i < 200; ++i)
                marks.push_back({kLines / 2 - 100 + i, 3, kLines / 2 - 100 + i, 9,
                                 TSynDiagnosticSeverity::Warning, "unused"});
            markup->SetDiagnostics(std::move(marks));
            edit.MarkupManager().AddMarkUp(std::move(markup));
        }
        edit.SetLogicalCaretXY({5, kLines / 2});
        edit.SetViewTopLine(kLines / 2 - 20);
    }
};

Editor& Shared(bool attached) {
    static Editor on(true);
    static Editor off(false);
    return attached ? on : off;
}

// Typed characters and Backspace, each a command as the key gives it; the sync's changes are
// taken now and then, as the window's timer does.
std::vector<double> TypeRound(Editor& e) {
    std::vector<double> samples;
    for (int k = 0; k < 200; ++k) {
        const double start = ThreadMicros();
        if (k % 4 == 3)
            e.edit.RunCommand(ecDeleteLastChar);
        else
            e.edit.RunCommand(ecChar, "x");
        samples.push_back(ThreadMicros() - start);
        if (e.sync && k % 8 == 7) (void)e.sync->TakePending();
    }
    return samples;
}

void BM_Keystroke(benchmark::State& state) {
    MeasureBeside(state, Shared(true), Shared(false), TypeRound);
}

BENCHMARK(BM_Keystroke)->Iterations(5)->Unit(benchmark::kMillisecond);

// Building the message of one typed character: the change from the notice, then the JSON text
// the server is sent. The baseline is copying the line the character went into.
void BM_DidChangeOneCharacter(benchmark::State& state) {
    Editor& on = Shared(true);
    (void)on.sync->TakePending();
    std::vector<double> build, baseline;
    for (auto _ : state) {
        on.edit.RunCommand(ecChar, "y");
        const double start = ThreadMicros();
        const std::vector<lsp::TLspContentChange> changes = on.sync->TakePending();
        lsp::TJson list = lsp::TJson::Array();
        for (const auto& c : changes)
            list.Push(lsp::ToJson(c));
        const std::string message =
            lsp::TJson::Object()
                .Set("textDocument",
                     lsp::TJson::Object().Set("uri", "file:///x.cpp").Set("version", 7))
                .Set("contentChanges", list)
                .Write();
        benchmark::DoNotOptimize(message.data());
        build.push_back(ThreadMicros() - start);
        const double copyStart = ThreadMicros();
        std::string line(on.edit.TextView().LineBytes(on.edit.LogicalCaretXY().y - 1));
        benchmark::DoNotOptimize(line.data());
        baseline.push_back(ThreadMicros() - copyStart);
        on.edit.RunCommand(ecDeleteLastChar);
        (void)on.sync->TakePending();
    }
    state.counters["build_us"] = Median(build);
    state.counters["line_copy_us"] = Median(baseline);
    state.counters["ratio_to_copy"] = MedianRatio(build, baseline);
}

BENCHMARK(BM_DidChangeOneCharacter)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Opening the document with the server: what the main thread does (a plain copy of the lines)
// beside what the worker does with it (the server's text and the framed JSON message), and
// beside the whole of it as it once ran on the main thread. The baseline is the store's own
// joined text.
std::string DidOpenMessage(std::string text) {
    return lsp::FrameMessage(
        lsp::TJson::Object()
            .Set("jsonrpc", "2.0")
            .Set("method", "textDocument/didOpen")
            .Set("params",
                 lsp::TJson::Object().Set("textDocument", lsp::TJson::Object()
                                                              .Set("uri", "file:///x.cpp")
                                                              .Set("languageId", "cpp")
                                                              .Set("version", 1)
                                                              .Set("text", std::move(text))))
            .Write());
}

void BM_OpeningText(benchmark::State& state) {
    Editor& on = Shared(true);
    std::vector<double> mainThread, worker, allOnMain, joined;
    for (auto _ : state) {
        double start = ThreadMicros();
        std::string copy = on.sync->OpeningCopy();
        mainThread.push_back(ThreadMicros() - start);
        start = ThreadMicros();
        const std::string message = DidOpenMessage(lsp::DocumentTextOfCopy(std::move(copy)));
        benchmark::DoNotOptimize(message.data());
        worker.push_back(ThreadMicros() - start);
        start = ThreadMicros();
        const std::string before = DidOpenMessage(on.sync->OpeningText());
        benchmark::DoNotOptimize(before.data());
        allOnMain.push_back(ThreadMicros() - start);
        start = ThreadMicros();
        const std::string plain = on.edit.TextView().Text();
        benchmark::DoNotOptimize(plain.data());
        joined.push_back(ThreadMicros() - start);
    }
    const double main = Median(mainThread), off = Median(worker);
    state.counters["main_thread_ms"] = main / 1000;
    state.counters["worker_ms"] = off / 1000;
    state.counters["main_share"] = main / std::max(main + off, 1e-3);
    state.counters["all_on_main_ms"] = Median(allOnMain) / 1000;
    state.counters["main_to_all_on_main"] = main / std::max(Median(allOnMain), 1e-3);
    state.counters["text_ms"] = Median(joined) / 1000;
    state.counters["main_to_text"] = main / std::max(Median(joined), 1e-3);
}

BENCHMARK(BM_OpeningText)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
