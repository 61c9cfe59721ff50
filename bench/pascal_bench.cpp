// Pascal highlighting of a generated 20 MB unit, reported as a ratio to a 256-entry table
// classification of the same bytes timed in the same run; the memory of the range pool and
// block tree per line; and how many lines an edit in the middle makes the scan visit.
#include "bench/table_floor.h"
#include "highlight/SynHighlighterPas.h"
#include "text/SynEditTextBuffer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

using quillet::bench::ReportRatio;
using quillet::bench::TimeFloorPaused;
using quillet::bench::TotalBytes;
using Clock = std::chrono::steady_clock;
using quillet::TSynFreePascalSyn;

// Lower bound for the generated text, line ends included. Whole repetitions are added until it is
// reached, so the unit ends slightly above it.
constexpr std::size_t kFileBytes = 20'000'000;

// Counts one extra byte per line for the line end, so "end." adds 5. The size is read before the
// move, because a moved-from string no longer has a dependable length.
void Add(std::vector<std::string>& out, std::size_t& bytes, std::string line) {
    bytes += line.size() + 1;
    out.push_back(std::move(line));
}

// One unit: classes with properties, routines with nested routines, case statements, try
// blocks, asm, conditional sections, regions and comments, with names varied per repetition.
const std::vector<std::string>& GeneratedUnit() {
    // Built on the first call and kept for the whole run, so both benchmarks work on the same
    // lines and neither pays for the generation inside its timed loop.
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        std::size_t bytes = 0;
        Add(out, bytes, "unit Generated;");
        Add(out, bytes, "{$mode objfpc}{$H+}");
        Add(out, bytes, "interface");
        Add(out, bytes, "uses Classes, SysUtils, Math;");
        Add(out, bytes, "type");
        // The routines grow in a vector of their own because the class declarations must all stand
        // in the interface before them; the loop fills both parts and the body is appended
        // afterwards.
        std::vector<std::string> body;
        std::size_t bodyBytes = 0;
        // The two counters are added because the parts grow side by side. Each round puts 13 lines
        // in the interface and 39 in the body, so about a quarter of the finished unit is
        // declarations.
        for (int n = 0; bytes + bodyBytes < kFileBytes; ++n) {
            const std::string k = std::to_string(n);
            const std::string cls = "TShape" + k;
            Add(out, bytes, "  { " + cls + ": one of the figures (* with notes *) }");
            Add(out, bytes, "  " + cls + " = class(TPersistent)");
            Add(out, bytes, "  private");
            Add(out, bytes, "    FName" + k + ": string;");
            Add(out, bytes, "    FSize" + k + ": Integer;");
            Add(out, bytes, "    procedure SetSize(AValue: Integer);");
            Add(out, bytes, "  public");
            Add(out, bytes, "    constructor Create(const AName: string); virtual;");
            Add(out, bytes, "    function Area: Double; virtual; abstract;");
            Add(out, bytes, "    property Name: string read FName" + k + " write FName" + k + ";");
            Add(out, bytes,
                "    property Size: Integer read FSize" + k + " write SetSize default 1;");
            Add(out, bytes, "  end;");
            Add(out, bytes, "");
            Add(body, bodyBytes, "{%region '" + cls + "'}");
            Add(body, bodyBytes, "constructor " + cls + ".Create(const AName: string);");
            // The nested function stands between the constructor's header and its begin, so the
            // first "end;" closes the function and the second one the constructor.
            Add(body, bodyBytes, "  function Clean" + k + "(const S: string): string;");
            Add(body, bodyBytes, "  begin");
            // Packs awkward tokens into one line: character codes, a doubled quote inside a
            // string, a hex number, and "1..2", where the dot after the 1 starts a range and not a
            // fraction.
            Add(body, bodyBytes,
                "    Result := Trim(S) + #13#10 + 'it''s ' + IntToStr($FF + 1..2);");
            Add(body, bodyBytes, "  end;");
            Add(body, bodyBytes, "begin");
            Add(body, bodyBytes, "  inherited Create;");
            Add(body, bodyBytes, "  FName" + k + " := Clean" + k + "(AName); // keep it tidy");
            Add(body, bodyBytes, "end;");
            Add(body, bodyBytes, "");
            Add(body, bodyBytes, "procedure " + cls + ".SetSize(AValue: Integer);");
            Add(body, bodyBytes, "var");
            Add(body, bodyBytes, "  Index" + k + ", Count: Integer;");
            Add(body, bodyBytes, "begin");
            Add(body, bodyBytes, "  case AValue of");
            Add(body, bodyBytes, "    0, 1: FSize" + k + " := 1;");
            // This branch has its own begin, so the next "end;" closes only the branch; the else
            // that follows belongs to the case.
            Add(body, bodyBytes, "    2..9: begin");
            Add(body, bodyBytes, "      FSize" + k + " := AValue * 2 div 3;");
            Add(body, bodyBytes, "    end;");
            Add(body, bodyBytes, "  else");
            Add(body, bodyBytes, "    FSize" + k + " := 10;");
            Add(body, bodyBytes, "  end;");
            Add(body, bodyBytes, "  {$IFDEF DEBUG}");
            Add(body, bodyBytes, "  try");
            Add(body, bodyBytes,
                "    for Index" + k + " := 0 to Count - 1 do WriteLn(Index" + k + ");");
            Add(body, bodyBytes, "  finally");
            Add(body, bodyBytes, "    Count := 3.5e2;");
            Add(body, bodyBytes, "  end;");
            Add(body, bodyBytes, "  {$ENDIF}");
            Add(body, bodyBytes, "end;");
            Add(body, bodyBytes, "");
            Add(body, bodyBytes, "function Swap" + k + "(X: LongWord): LongWord; assembler;");
            Add(body, bodyBytes, "asm");
            Add(body, bodyBytes, "  mov eax, X");
            Add(body, bodyBytes, "  bswap eax // swap bytes");
            Add(body, bodyBytes, "end;");
            Add(body, bodyBytes, "{%endregion}");
            Add(body, bodyBytes, "");
        }
        Add(out, bytes, "implementation");
        out.insert(out.end(), body.begin(), body.end());
        Add(out, bytes, "end.");
        return out;
    }();
    return lines;
}

// Building every stored end range of the loaded unit, as opening the file does.
void BM_PascalRescanAllLines(benchmark::State& state) {
    const auto& lines = GeneratedUnit();
    quillet::TSynEditStringList store;
    store.AddStrings(lines);
    // Declared after the store, so it is destroyed before the lines it was attached to.
    TSynFreePascalSyn hl;
    hl.AttachLines(store);
    hl.SetActiveLines(&store);
    Clock::duration scanTime{}, baselineTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        hl.RescanAllLines();
        scanTime += Clock::now() - start;

        // The floor runs right after each scan, so both sums cover the same number of passes and a
        // slow spell of the machine tends to weigh on both.
        baselineTime += TimeFloorPaused(state, lines);
    }
    const double lineCount = double(store.Count());
    ReportRatio(state, TotalBytes(lines), scanTime, baselineTime);
    state.counters["lines"] = lineCount;
    state.counters["pooled_ranges"] = double(hl.RangePool().Count());
    state.counters["pool_and_tree_bytes_per_line"] =
        double(hl.RangePool().MemoryBytes(sizeof(quillet::TSynPasSynRange))) / lineCount;
    // Capacity is used and not the count, so room reserved but unfilled is charged too: 8-byte
    // items with a capacity of 1500 over 1000 lines would give 12 bytes per line.
    state.counters["store_bytes_per_line"] =
        double(hl.ActiveRanges()->ItemSize()) * double(hl.ActiveRanges()->Capacity()) / lineCount;
    hl.DetachLines(store);
}

// One character typed inside a routine in the middle and taken out again: the scan stops where
// the end ranges match again.
void BM_PascalEditMidFile(benchmark::State& state) {
    const auto& lines = GeneratedUnit();
    quillet::TSynEditStringList store;
    store.AddStrings(lines);
    TSynFreePascalSyn hl;
    hl.AttachLines(store);
    // The first full scan is done here, before the subscription and the timed loop, so that
    // neither the time nor the line count includes it.
    hl.ScanPendingLines(store);
    int middle = store.Count() / 2;
    // The middle falls among the routines, as declarations fill only the first quarter. Exactly
    // four blanks before FSize match the else branch of the case, not the branch indented by six.
    while (store.Get(middle).rfind("    FSize", 0) != 0)
        ++middle;
    int scanned = 0;
    // The callback assigns and does not add, so the counter reports the latest notification alone.
    // The address of the local variable serves as the subscription key.
    store.Subscribe(quillet::TSynNotifyKind::HighlightChanged, &scanned,
                    [&scanned](quillet::TSynEditStrings*, int, int count) { scanned = count; });
    for (auto _ : state) {
        // Get counts lines from 0 and the edit calls from 1, hence the added one. Each iteration
        // times two edits and two scans, and the deletion restores the text for the next round.
        store.InsertText(5, middle + 1, "x");
        hl.ScanPendingLines(store);
        store.DeleteText(5, middle + 1, 1);
        hl.ScanPendingLines(store);
    }
    state.counters["lines_scanned_per_edit"] = double(scanned);
    // Must come before the function returns, since the callback writes to a local variable; the
    // key has to be the address given to Subscribe.
    store.Unsubscribe(quillet::TSynNotifyKind::HighlightChanged, &scanned);
    hl.DetachLines(store);
}

BENCHMARK(BM_PascalRescanAllLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PascalEditMidFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
