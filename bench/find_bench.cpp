// Find and replace on a 50 MB text: Replace All of a common word beside the search engine's
// FindAllInText over the same bytes plus the same edits made in a flat string (one run, thread CPU
// time), the cost of one incremental-search keystroke (found early, or not found at all), and
// the match count's steps.
// QUILLET_BENCH_INPUT names the standard 50 MB input (scripts/make-bench-inputs.sh); without it a
// generated C++-like text of the same size is used.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>

#include "bench/cpp_text.h"
#include "editor/SynEdit.h"
#include "editor/SynEditFindSession.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"

namespace {

using namespace quillet;

double CpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Heap bytes in use.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

const std::string& Text() {
    static const std::string text = [] {
        if (const char* path = std::getenv("QUILLET_BENCH_INPUT")) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            if (!bytes.str().empty()) return bytes.str();
        }
        return bench::CppLikeLines(1'250'000, 24, 40, 29);
    }();
    return text;
}

constexpr const char* kWord = "int";
constexpr const char* kReplacement = "long";

struct Editor {
    test::TFakeHost host;
    TSynEdit edit{host};
    TSynEditFindSession find{edit};
    explicit Editor(const std::string& text = Text()) {
        host.SetClientSize(960, 960);
        edit.Resize();
        edit.SetText(text);
        TSynFindOptions options;
        options.matchCase = true;
        find.SetOptions(options);
    }
};

// What the engine alone needs: every match found in one buffer, and the new text built from them.
double BaselineMicros(std::size_t& replaced) {
    const std::string& text = Text();
    const double start = CpuMicros();
    TSynEditSearch search;
    search.SetMatchCase(true);
    search.SetSearchText(kWord);
    search.SetReplaceTemplate(kReplacement);
    const int count = search.FindAllInText(text);
    std::string out;
    out.reserve(text.size() + std::size_t(count));
    std::size_t copied = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = std::size_t(search.MatchStart(i) - 1);
        out.append(text, copied, at - copied);
        out += search.MatchReplacement(i);
        copied = at + std::size_t(search.MatchLength(i));
    }
    out.append(text, copied);
    benchmark::DoNotOptimize(out.data());
    replaced = std::size_t(count);
    return CpuMicros() - start;
}

void BM_ReplaceAllCommonWord(benchmark::State& state) {
    double replaceTime = 0, baselineTime = 0, growth = 0;
    int replaced = 0;
    std::size_t baselineCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>();
        editor->find.SetPattern(kWord);
        editor->find.SetReplacement(kReplacement);
        const double before = HeapInUse();
        state.ResumeTiming();
        const double start = CpuMicros();
        replaced = editor->find.ReplaceAll(false);
        replaceTime += CpuMicros() - start;
        state.PauseTiming();
        growth += HeapInUse() - before;
        editor.reset();
        baselineTime += BaselineMicros(baselineCount);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["replaced"] = replaced;
    state.counters["baseline_found"] = double(baselineCount);
    state.counters["replace_all_ms"] = replaceTime / n / 1000.0;
    state.counters["baseline_ms"] = baselineTime / n / 1000.0;
    state.counters["ratio_to_find_all_and_edits"] =
        baselineTime > 0 ? replaceTime / baselineTime : 0.0;
    // Memory the replacement and its one undo step keep, per byte of text.
    state.counters["memory_growth_per_text_byte"] = growth / n / double(Text().size());
}
BENCHMARK(BM_ReplaceAllCommonWord)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Replace All of a regular expression across lines (every line break after a ";" becomes a
// blank) in 200,000 lines: the cost per match must not grow with the text after it. The engine's
// regex FindAllInText over the same text is timed beside it for scale.
void BM_ReplaceAllAcrossLines(benchmark::State& state) {
    static const std::string text = bench::CppLikeLines(200'000, 24, 40, 31);
    double replaceTime = 0, baselineTime = 0;
    int replaced = 0, found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>(text);
        TSynFindOptions options;
        options.regex = options.acrossLines = options.matchCase = true;
        editor->find.SetOptions(options);
        editor->find.SetPattern(";\\n");
        editor->find.SetReplacement(" ");
        state.ResumeTiming();
        double start = CpuMicros();
        replaced = editor->find.ReplaceAll(false);
        replaceTime += CpuMicros() - start;
        state.PauseTiming();
        editor.reset();
        start = CpuMicros();
        TSynEditSearch search;
        search.SetMatchCase(true);
        search.SetUseRegex(true);
        search.SetRegexAcrossLines(true);
        search.SetSearchText(";\\n");
        found = search.FindAllInText(text);
        baselineTime += CpuMicros() - start;
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.counters["baseline_found"] = found;
    state.counters["find_all_ms"] = baselineTime / double(state.iterations()) / 1000.0;
    state.counters["us_per_match"] =
        replaced > 0 ? replaceTime / double(state.iterations()) / replaced : 0.0;
}
BENCHMARK(BM_ReplaceAllAcrossLines)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke of incremental search: the search from the anchor, the selection scrolled into
// view and the visible matches marked. `absent` types a text that is nowhere, so the whole text
// is searched and the search wraps.
void Keystroke(benchmark::State& state, const char* typed) {
    static Editor editor;
    double total = 0, worst = 0;
    for (auto _ : state) {
        editor.edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
        editor.find.SetAnchorFromCaret();
        const double start = CpuMicros();
        editor.find.SetPattern(typed);
        benchmark::DoNotOptimize(editor.find.FindIncremental());
        editor.find.ShowAllMatches(true);
        const double spent = CpuMicros() - start;
        total += spent;
        worst = std::max(worst, spent);
        editor.find.ShowAllMatches(false);
    }
    state.counters["keystroke_ms"] = total / double(state.iterations()) / 1000.0;
    state.counters["worst_ms"] = worst / 1000.0;
}
void BM_KeystrokeFound(benchmark::State& state) {
    Keystroke(state, kWord);
}
void BM_KeystrokeNotFound(benchmark::State& state) {
    Keystroke(state, "qqzzx");
}
BENCHMARK(BM_KeystrokeFound)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeNotFound)->Iterations(5)->Unit(benchmark::kMillisecond);

// The bar counts matches in timer steps of 50,000 lines; the slowest step bounds how long the
// window waits between two events while a count runs.
void BM_CountStep(benchmark::State& state) {
    static Editor editor;
    double worst = 0, total = 0;
    int steps = 0, counted = 0;
    for (auto _ : state) {
        editor.find.SetPattern(kWord);
        editor.find.StartCount();
        bool done = false;
        while (!done) {
            const double start = CpuMicros();
            done = editor.find.CountStep(50000);
            const double spent = CpuMicros() - start;
            worst = std::max(worst, spent);
            total += spent;
            ++steps;
        }
        counted = editor.find.CountTotal();
    }
    state.counters["counted"] = counted;
    state.counters["step_ms"] = total / steps / 1000.0;
    state.counters["worst_step_ms"] = worst / 1000.0;
}
BENCHMARK(BM_CountStep)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
