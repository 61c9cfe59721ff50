// Column-conversion speed on a 100,000-byte line with tabs and wide characters, reported beside
// a plain byte scan of the same line timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text/SynEditLogicalPhysical.h"
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"
#include "text/SynEditTextTabExpander.h"
#include "text/SynEditTextTrimmer.h"

namespace {

using namespace quillet;

// Words, tabs and CJK characters (three bytes each), about 100,000 bytes.
const std::string& LongLine() {
    static const std::string line = [] {
        std::mt19937 random(11);
        const char* pieces[] = {"value",    "\t",    "\xe4\xb8\xad", "x",    " ",
                                "\xc3\xa9", "index", "\xe6\x96\x87", "\t\t", "count"};
        std::string out;
        while (out.size() < 100'000)
            out += pieces[random() % std::size(pieces)];
        return out;
    }();
    return line;
}

struct Stack {
    TSynEditStringList store;
    TSynEditStringTrimmingList trimmer{&store};
    SynEditStringDoubleWidthChars doubleWidth{&trimmer};
    TSynEditStringTabExpander tabs{&doubleWidth};
    Stack() { store.Add(LongLine()); }
};

using Clock = std::chrono::steady_clock;

// The baseline: one pass over the bytes that counts character starts.
int CountCharacterStarts(const std::string& line) {
    int starts = 0;
    for (unsigned char c : line)
        starts += (c & 0xC0) != 0x80;
    return starts;
}

// Times `work` per iteration and the byte scan beside it (outside the measured time), and
// reports the ratio of the two.
template <typename Work> void VersusByteScan(benchmark::State& state, Work&& work) {
    const std::string& line = LongLine();
    Clock::duration workTime{};
    Clock::duration baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        work();
        workTime += Clock::now() - start;

        state.PauseTiming();
        start = Clock::now();
        benchmark::DoNotOptimize(CountCharacterStarts(line));
        baselineTime += Clock::now() - start;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(line.size()));
    state.counters["ratio_to_byte_scan"] =
        baselineTime.count() > 0 ? double(workTime.count()) / double(baselineTime.count()) : 0.0;
}

// Measuring the whole line through the stack: what a width-cache miss costs.
void BM_ComputeWidths(benchmark::State& state) {
    Stack stack;
    const std::string& line = LongLine();
    std::vector<TPhysicalCharWidth> widths(line.size());
    VersusByteScan(state, [&] {
        stack.tabs.ComputeCharWidths(line, 0, widths.data());
        benchmark::DoNotOptimize(widths.data());
    });
}

// Conversions at the line's end with the width cache warm (the caret on a long line).
void BM_ByteToCellCached(benchmark::State& state) {
    Stack stack;
    const TSynLogicalPhysicalConvertor& convertor = stack.tabs.LogicalPhysicalConvertor();
    const int byteX = int(LongLine().size());
    VersusByteScan(state, [&] { benchmark::DoNotOptimize(convertor.ByteToCell(0, byteX)); });
}

void BM_CellToByteCached(benchmark::State& state) {
    Stack stack;
    const TSynLogicalPhysicalConvertor& convertor = stack.tabs.LogicalPhysicalConvertor();
    const int cellX = convertor.ByteToCell(0, int(LongLine().size()));
    VersusByteScan(state, [&] { benchmark::DoNotOptimize(convertor.CellToByte(0, cellX)); });
}

// A conversion after every edit: the text stamp changes, so the line is measured again.
void BM_ByteToCellAfterEdit(benchmark::State& state) {
    Stack stack;
    const TSynLogicalPhysicalConvertor& convertor = stack.tabs.LogicalPhysicalConvertor();
    const int byteX = int(LongLine().size());
    VersusByteScan(state, [&] {
        stack.store.SetModified(true); // bumps the text stamp without changing the line
        benchmark::DoNotOptimize(convertor.ByteToCell(0, byteX));
    });
}

BENCHMARK(BM_ComputeWidths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ByteToCellCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellToByteCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ByteToCellAfterEdit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
