// Every language highlighter over 20 MB of its own sample repeated, reported as a ratio to a
// 256-entry table classification of the same bytes timed in the same run.
#include "bench/table_floor.h"
#include "highlight/SynHighlighterLanguages.h"
#include "text/SynEditTextBuffer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quillet::bench::ReportRatio;
using quillet::bench::TimeFloorPaused;
using quillet::bench::TotalBytes;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = 20'000'000;

// The language's golden sample, repeated until the text holds 20 MB.
std::vector<std::string> RepeatedSample(const std::string& name) {
    std::ifstream in(std::string(QUILLET_SAMPLE_DATA) + "/sample." + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    quillet::TSynEditStringList sample;
    sample.SetText(s.str());
    std::vector<std::string> out;
    std::size_t bytes = 0;
    // The count check ends the loop for a sample without lines; bytes would otherwise never grow
    // and the loop would not finish.
    while (bytes < kFileBytes && sample.Count() > 0) {
        // The size is tested per line too, so the last copy of the sample may be cut short and the
        // total passes the limit by no more than one line.
        for (int i = 0; i < sample.Count() && bytes < kFileBytes; ++i) {
            out.push_back(sample.Get(i));
            bytes += out.back().size() + 1;
        }
    }
    return out;
}

void ScanWholeFile(benchmark::State& state, const quillet::TSynLanguageEntry* entry) {
    const std::vector<std::string> lines = RepeatedSample(entry->name);
    const std::size_t bytes = TotalBytes(lines);
    auto hl = entry->make();
    Clock::duration scanTime{}, baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        // Only the start of a pass is reset. Where one copy of the sample ends and the next
        // begins, the state runs on as between any two lines.
        hl->ClearRange();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            hl->BeginLine(lines[i], int(i));
            while (!hl->AtLineEnd()) {
                benchmark::DoNotOptimize(hl->TokenKind());
                hl->NextToken();
            }
        }
        scanTime += Clock::now() - start;

        baselineTime += TimeFloorPaused(state, lines);
    }
    ReportRatio(state, bytes, scanTime, baselineTime);
}

} // namespace

// The benchmark names come from the language table at run time, so they are registered here
// instead of through the static macros. Registration has to precede RunSpecifiedBenchmarks. Each
// benchmark keeps a pointer to its entry until then, so the entries must outlive this loop.
int main(int argc, char** argv) {
    for (const quillet::TSynLanguageEntry& entry : quillet::AllLanguages())
        benchmark::RegisterBenchmark((std::string("BM_ScanWholeFile/") + entry.name).c_str(),
                                     ScanWholeFile, &entry)
            ->Unit(benchmark::kMillisecond);
    // Takes the library's own flags, such as a name filter, out of the arguments before the run
    // uses them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
