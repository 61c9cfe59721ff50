// What the recovery journal costs: keystrokes in the 1.2-million-line C++ text with and without
// the journal in the same run, and the replay of 100,000 edits on a 50 MB text beside a plain
// split of the same text into lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/cpp_text.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "text/SynEditJournal.h"
// The doubles live with the tests; the benchmark compiles them in.
#include "tests/support/fake_host.cpp"
#include "tests/support/memory_clipboard.cpp"

namespace {

using namespace quillet;

// Thread CPU time in microseconds: the writer thread's work is not the keystroke's.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double WallNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string TempFolder() {
    char name[] = "/tmp/quillet-journal-bench-XXXXXX";
    return ::mkdtemp(name);
}

constexpr int kLines = 1'200'000;

// Rounds of typing, Backspace and Enter in the middle of the text, alternately with and without
// the journal attached; each command timed alone.
void BM_KeystrokeWithJournal(benchmark::State& state) {
    test::TFakeHost host;
    TSynEdit edit{host};
    TSynCppSyn cpp;
    host.SetClientSize(960, 960);
    edit.Resize();
    edit.SetText(bench::CppLikeLines(kLines, 24, 40, 11));
    edit.SetHighlighter(&cpp);
    edit.ScanPendingHighlight();
    const std::string folder = TempFolder();
    TSynEditJournal journal(edit.TextBuffer(), folder + "/bench.journal", {});
    const int lineNo = kLines / 2;
    edit.TextBuffer().Put(lineNo - 1, "    foo bar");
    // The first journalled change copies the text once (the journal's snapshot).
    edit.TextBuffer().SetRowRecorder(&journal);
    double start = Now();
    edit.TextBuffer().InsertText(1, lineNo, "s");
    const double snapshotMs = (Now() - start) / 1000;
    edit.TextBuffer().DeleteText(1, lineNo, 1);
    const TSynEditorCommand round[] = {ecChar, ecDeleteLastChar, ecLineBreak, ecDeleteLastChar,
                                       ecDeleteLastChar};
    std::vector<double> with, without;
    for (auto _ : state) {
        for (int k = 0; k < 400; ++k) {
            const bool journalled = k % 2 == 0;
            edit.TextBuffer().SetRowRecorder(journalled ? &journal : nullptr);
            edit.SetLogicalCaretXY({12, lineNo});
            for (const TSynEditorCommand command : round) {
                start = Now();
                edit.RunCommand(command, "x");
                (journalled ? with : without).push_back(Now() - start);
            }
        }
        state.PauseTiming();
        edit.TextBuffer().Undos().Clear();
        state.ResumeTiming();
    }
    edit.TextBuffer().SetRowRecorder(nullptr);
    journal.Discard();
    edit.SetHighlighter(nullptr);
    ::rmdir(folder.c_str());
    state.counters["with_journal_us"] = Median(with);
    state.counters["without_journal_us"] = Median(without);
    state.counters["journal_cost_us"] = Median(with) - Median(without);
    state.counters["ratio_with_to_without"] = Median(with) / std::max(Median(without), 1e-3);
    state.counters["first_change_snapshot_ms"] = snapshotMs;
}

BENCHMARK(BM_KeystrokeWithJournal)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first keystroke after a journal starts, on the 1.2-million-line text: with a text that is
// its file as read (the edits replay onto the file), with a text that has no file (copied into
// the journal), and with no journal, each a few times in the same run.
void BM_FirstKeystroke(benchmark::State& state) {
    TSynEditStringList lines;
    lines.SetText(bench::CppLikeLines(kLines, 24, 40, 11));
    std::uint64_t textBytes = 0;
    for (int i = 0; i < lines.Count(); ++i)
        textBytes += lines.LineBytes(i).size() + 1;
    const std::string folder = TempFolder();
    const int lineNo = kLines / 2;
    std::vector<double> onFile, copied, plain;
    std::uint64_t onFileRecord = 0, copiedRecord = 0;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            // The order turns each round, so no kind always follows the 60 MB copy.
            for (int step = 0; step < 3; ++step) {
                const int kind = (round + step) % 3;
                TSynJournalHeader header;
                if (kind == 0) {
                    header.fileName = folder + "/as-read.cpp";
                    header.base.exists = true;
                    header.base.size = textBytes;
                    header.baseIsFile = true;
                }
                std::optional<TSynEditJournal> journal;
                if (kind < 2) journal.emplace(lines, folder + "/first.journal", header);
                lines.SetRowRecorder(journal ? &*journal : nullptr);
                const double start = Now();
                lines.InsertText(1, lineNo, "s");
                const double took = Now() - start;
                lines.SetRowRecorder(nullptr);
                lines.DeleteText(1, lineNo, 1);
                (kind == 0 ? onFile : kind == 1 ? copied : plain).push_back(took);
                if (journal) {
                    (kind == 0 ? onFileRecord : copiedRecord) = journal->FirstRecordBytes();
                    journal->Discard();
                }
            }
        }
    }
    ::rmdir(folder.c_str());
    state.counters["on_file_us"] = Median(onFile);
    state.counters["copied_us"] = Median(copied);
    state.counters["no_journal_us"] = Median(plain);
    state.counters["ratio_on_file_to_no_journal"] = Median(onFile) / std::max(Median(plain), 1e-3);
    state.counters["ratio_copied_to_no_journal"] = Median(copied) / std::max(Median(plain), 1e-3);
    state.counters["on_file_record_bytes"] = double(onFileRecord);
    state.counters["copied_record_mb"] = double(copiedRecord) / 1e6;
}

BENCHMARK(BM_FirstKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

// A journal of 100,000 edits (typing, line breaks, deletions at a hundred places) on a 50 MB
// text, replayed; the baseline splits the same 50 MB into lines.
void BM_Replay100kEditsOn50MB(benchmark::State& state) {
    const std::string text = bench::CppLikeLines(1'250'000, 24, 32, 5);
    const std::string folder = TempFolder();
    const std::string path = folder + "/replay.journal";
    TSynEditStringList lines;
    lines.SetText(text);
    std::int64_t records = 0;
    {
        TSynEditJournal journal(lines, path, {});
        lines.SetRowRecorder(&journal);
        int edits = 0;
        for (int place = 0; edits < 100'000; ++place) {
            int lineNo = 1 + (place * 12'347) % (lines.Count() - 10);
            for (int k = 0; k < 1000 && edits < 100'000; ++k, ++edits) {
                if (k % 50 == 49) {
                    lines.BreakLine(3, lineNo++);
                } else if (k % 7 == 6) {
                    lines.DeleteText(1, lineNo, 1);
                } else {
                    lines.InsertText(1, lineNo, "q");
                }
            }
        }
        journal.Flush();
        lines.SetRowRecorder(nullptr);
        records = journal.EditCount();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    double replayMs = 0, splitMs = 0;
    bool equal = false;
    for (auto _ : state) {
        double start = WallNow();
        const TSynJournalContents back = ReadJournal(bytes);
        replayMs = (WallNow() - start) / 1000;
        start = WallNow();
        const std::vector<std::string> split = SplitLines(text);
        splitMs = (WallNow() - start) / 1000;
        benchmark::DoNotOptimize(split.data());
        state.PauseTiming();
        equal = back.complete && back.edits == records && int(back.lines.size()) == lines.Count() &&
                back.lines[std::size_t(lines.Count() / 2)] == lines.Get(lines.Count() / 2);
        state.ResumeTiming();
    }
    if (!equal) state.SkipWithError("the replay differs from the text");
    state.counters["replay_ms"] = replayMs;
    state.counters["split_ms"] = splitMs;
    state.counters["ratio_to_split"] = replayMs / std::max(splitMs, 1e-3);
    state.counters["records"] = double(records);
    state.counters["journal_mb"] = double(bytes.size()) / 1e6;
    state.counters["text_mb"] = double(text.size()) / 1e6;
}

BENCHMARK(BM_Replay100kEditsOn50MB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
