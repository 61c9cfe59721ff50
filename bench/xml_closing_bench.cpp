// Closing tags that match nothing under deep nesting, in the XML and HTML highlighters, reported as
// a ratio to the same bytes with matching closing tags scanned in the same run.
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterXML.h"
#include "text/SynEditTextBuffer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDepth = 100'000;

// kDepth lines of "<a>", then kDepth lines of `closing`: "</a>" pairs every one of them, "</b>"
// (the same bytes) none, so each one would look through every open element.
std::string NestedText(const char* closing) {
    std::string text;
    for (int i = 0; i < kDepth; ++i)
        text += "<a>\n";
    for (int i = 0; i < kDepth; ++i)
        text += std::string(closing) + "\n";
    return text;
}

// The scan a load runs: every line's end range stored, from the top.
template <class THighlighter> Clock::duration TimeLoadScan(const std::string& text) {
    quillet::TSynEditStringList lines;
    lines.SetText(text);
    auto hl = std::make_unique<THighlighter>();
    const auto start = Clock::now();
    hl->AttachLines(lines);
    hl->ScanPendingLines(lines);
    const auto elapsed = Clock::now() - start;
    hl->DetachLines(lines);
    return elapsed;
}

template <class THighlighter> void BM_UnmatchedClosingTags(benchmark::State& state) {
    const std::string unmatched = NestedText("</b>");
    const std::string matched = NestedText("</a>");
    Clock::duration unmatchedTime{}, matchedTime{};
    for (auto _ : state) {
        unmatchedTime += TimeLoadScan<THighlighter>(unmatched);
        state.PauseTiming();
        matchedTime += TimeLoadScan<THighlighter>(matched);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(unmatched.size()));
    // Bound: 3.
    state.counters["ratio_to_matched"] =
        matchedTime.count() > 0 ? double(unmatchedTime.count()) / double(matchedTime.count()) : 0.0;
}

BENCHMARK_TEMPLATE(BM_UnmatchedClosingTags, quillet::TSynXMLSyn)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_UnmatchedClosingTags, quillet::TSynHTMLSyn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
