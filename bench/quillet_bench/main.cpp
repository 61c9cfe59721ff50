// quillet-bench: loads, highlights, paints, edits and searches a file through the editor
// control without a display, and prints each figure beside the raw-byte floors of the same run.
#include "bench/quillet_bench/errors.h"
#include "bench/quillet_bench/floors.h"
#include "bench/quillet_bench/headless.h"
#include "bench/quillet_bench/report.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterLanguages.h"
#include "text/SynEditLines.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The window size in character cells. RunEdit also uses the row count to centre its view, to bound
// the scan after the opener and to pick the line of the idle-time keystrokes, so changing it
// changes those measurements too.
constexpr int kScreenColumns = 120;
constexpr int kScreenRows = 60;
constexpr const char* kDefaultFloorWord = "return";
// One-based line that gets the comment opener. It lies near the top so that in a long file nearly
// all the text is below it. RunEdit lowers it for files with fewer lines.
constexpr int kOpenerLineNo = 10;

constexpr const char* kUsage =
    "usage: quillet-bench open FILE [--lang LANGUAGE|none] [--repeat N]\n"
    "       quillet-bench edit FILE [--lang LANGUAGE|none] [--edits N]\n"
    "       quillet-bench search FILE WORD [--ignore-case]\n"
    "       quillet-bench baseline FILE [--word WORD]\n"
    "       quillet-bench load FILE\n"
    "       quillet-bench floor FILE\n";

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double UsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// NaN, written as null, when the floor was too short to measure.
double Ratio(double value, double floor) {
    return floor > 0 ? value / floor : std::numeric_limits<double>::quiet_NaN();
}

// A field of /proc/self/status in kB; 0 when the system does not report it.
std::int64_t StatusKb(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The name has to be followed directly by a colon, so a field that is only the beginning
        // of a longer name does not match. The size test comes first and keeps the index inside
        // the line.
        if (line.compare(0, field.size(), field) != 0 || line.size() <= field.size() ||
            line[field.size()] != ':')
            continue;
        std::int64_t value = 0;
        const char* p = line.c_str() + field.size() + 1;
        // std::from_chars does not skip white space, so the padding after the colon is stepped
        // over here. The terminating NUL of c_str() ends the loop on a line with no value.
        while (*p == ' ' || *p == '\t')
            ++p;
        // Parsing stops at the first character that is not a digit, which leaves the unit behind:
        // "VmRSS:   2048 kB" gives 2048. Without a number, value stays 0.
        std::from_chars(p, line.c_str() + line.size(), value);
        return value;
    }
    return 0;
}

// Bytes the allocator has handed out and not taken back: the live heap, whatever the pages
// the process still holds from freed blocks.
std::int64_t LiveHeapKb() {
    const struct mallinfo2 info = ::mallinfo2();
    // glibc counts blocks served by mmap apart from those in the arenas, so both are added, or
    // large buffers would be missing. The division drops any part of a kB.
    return std::int64_t((info.uordblks + info.hblkhd) / 1024);
}

// The highlighter of a language by its short name (cpp, python, ...); null for an unknown name.
std::unique_ptr<TSynCustomHighlighter> MakeHighlighter(const std::string& lang) {
    // Each match builds a new highlighter, which the caller owns. TBench relies on "none" matching
    // no entry and so giving null.
    for (const TSynLanguageEntry& entry : AllLanguages())
        if (lang == entry.name) return entry.make();
    return nullptr;
}

// The settings of one run, with the defaults for options that are not given. An empty word means
// "not given" until ParseArguments puts the default in its place.
struct TOptions {
    std::string mode;
    std::string file;
    std::string word;
    std::string lang = "cpp";
    int repeat = 1;
    int edits = 1000;
    bool ignoreCase = false;
};

int ParseCount(const std::string& option, const std::string& text, int least) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "10x" stops before the end, an empty text and "+5" are
    // invalid, and a value too large for int reports a range error. All of them end in the same
    // message.
    if (error != std::errc() || end != text.data() + text.size() || value < least)
        throw TBenchArgumentError(option + " wants a whole number of at least " +
                                  std::to_string(least) + ", not \"" + text + "\"");
    return value;
}

// Reads the mode first, because it decides which options are accepted and how many plain arguments
// are wanted. Options and plain arguments may then come in any order. Each violation throws
// TBenchArgumentError, which main answers with the usage text.
TOptions ParseArguments(int argc, char** argv) {
    if (argc < 2) throw TBenchArgumentError("no mode given");
    TOptions options;
    options.mode = argv[1];
    // Keep this list in step with Run, whose last branch takes any mode it has not matched for
    // baseline. A mode added only here would silently run as baseline.
    const bool known = options.mode == "open" || options.mode == "edit" ||
                       options.mode == "search" || options.mode == "baseline" ||
                       options.mode == "load" || options.mode == "floor";
    if (!known) throw TBenchArgumentError("unknown mode \"" + options.mode + "\"");

    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Fetches the value of the current option and moves i on, so that the loop does not read
        // the value again as an argument. The value is taken as it stands, even when it begins
        // with a dash.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw TBenchArgumentError(arg + " needs a value");
            return argv[++i];
        };
        const std::string& mode = options.mode;
        if (arg == "--lang" && (mode == "open" || mode == "edit")) {
            options.lang = value();
            // Builds a highlighter only to test the name and drops it at once; TBench makes the
            // one that is used.
            if (options.lang != "none" && !MakeHighlighter(options.lang))
                throw TBenchArgumentError(
                    "--lang is none or a language name (cpp, python, ...), not \"" + options.lang +
                    "\"");
        } else if (arg == "--repeat" && mode == "open") {
            options.repeat = ParseCount(arg, value(), 1);
        } else if (arg == "--edits" && mode == "edit") {
            options.edits = ParseCount(arg, value(), 1);
        } else if (arg == "--ignore-case" && mode == "search") {
            options.ignoreCase = true;
        } else if (arg == "--word" && mode == "baseline") {
            options.word = value();
            // Has to be refused here, since an empty word would later be replaced by the default
            // without a message.
            if (options.word.empty()) throw TBenchArgumentError("--word must not be empty");
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Also reached by a real option given to the wrong mode, such as --repeat with edit. A
            // lone "-" is not caught and counts as a plain argument.
            throw TBenchArgumentError("option " + arg + " is not known to mode " + mode);
        } else {
            positional.push_back(arg);
        }
    }
    const std::size_t wanted = options.mode == "search" ? 2 : 1;
    if (positional.size() != wanted)
        throw TBenchArgumentError(
            "mode " + options.mode + " takes " +
            (wanted == 2 ? std::string("FILE and WORD") : std::string("one FILE")) + ", got " +
            std::to_string(positional.size()) + " argument(s)");
    options.file = positional[0];
    if (options.mode == "search") {
        options.word = positional[1];
        if (options.word.empty()) throw TBenchArgumentError("WORD must not be empty");
    }
    // MeasureFloors is given a word in every mode that measures floors, so the modes without one
    // fall back to the default. In search mode the word is already known to be non-empty.
    if (options.word.empty()) options.word = kDefaultFloorWord;
    return options;
}

// Writes the floor figures under the same keys in each mode that measures them, so that lines from
// different modes can be compared. The number of memmem matches is left out; search and baseline
// add it themselves.
void AddFloors(TJsonLine& json, const TFloors& floors) {
    json.Add("read_ms", floors.readMs);
    json.Add("memchr_lines_ms", floors.memchrLinesMs);
    json.Add("read_cpu_ms", floors.readCpuMs);
    json.Add("memchr_lines_cpu_ms", floors.memchrLinesCpuMs);
    json.Add("read_faults", floors.readFaults);
    json.Add("classify_ms", floors.classifyMs);
    json.Add("memmem_ms", floors.memmemMs);
    json.Add("memmem_word", floors.word);
    json.Add("memmem_folded", std::int64_t(floors.memmemFolded));
}

// The control in a window of 120 x 60 cells, and the highlighter it may use. The highlighter
// is declared first so that it outlives the control.
struct TBench {
    // Creates the highlighter without attaching it, so that callers can load the text first and
    // time the scan apart from the load. For "none" the pointer stays null, and callers test it
    // before use.
    explicit TBench(const std::string& lang)
        : host(kScreenColumns * TFixedTextMetrics::kCellWidth,
               kScreenRows * (TFixedTextMetrics::kAscent + TFixedTextMetrics::kDescent)) {
        highlighter = MakeHighlighter(lang);
        edit = std::make_unique<TSynEdit>(host);
    }
    [[nodiscard]] TRect Screen() const { return {0, 0, host.ClientWidth(), host.ClientHeight()}; }

    // Declared first because the control is built on a reference to it. Members are destroyed in
    // reverse order: control, highlighter, host.
    THeadlessHost host;
    std::unique_ptr<TSynCustomHighlighter> highlighter;
    std::unique_ptr<TSynEdit> edit;
};

void Load(TSynEdit& edit, const std::string& path) {
    try {
        // A file error becomes a TBenchError, which main reports with exit code 2; other
        // exceptions pass through and end in exit code 1.
        edit.Lines().LoadFromFile(path);
    } catch (const ESynFileError& error) {
        throw TBenchError(error.what());
    }
}

// Counts the lines the highlighter reports as re-scanned, for as long as it lives.
class THighlightCounter {
public:
    explicit THighlightCounter(TSynEditStrings& lines) : lines_(lines) {
        // The object's own address is the key under which the destructor unsubscribes, and the
        // handler captures it as well. That is why copying is deleted, and why the line store has
        // to outlive the counter.
        lines_.Subscribe(TSynNotifyKind::HighlightChanged, this,
                         TLineRangeHandler([this](TSynEditStrings*, int, int count) {
                             // A negative count adds nothing, so the total cannot fall.
                             total_ += std::max(count, 0);
                         }));
    }
    ~THighlightCounter() { lines_.Unsubscribe(TSynNotifyKind::HighlightChanged, this); }
    THighlightCounter(const THighlightCounter&) = delete;
    THighlightCounter& operator=(const THighlightCounter&) = delete;

    [[nodiscard]] std::int64_t Total() const { return total_; }
    void Reset() { total_ = 0; }

private:
    TSynEditStrings& lines_;
    std::int64_t total_ = 0;
};

// Loads and highlights the head of the file once and lets it go, so that the figures measure what
// a file costs, not the first use of the program's code and of the allocator: the baseline is an
// editor that has already shown a file, as the window has shown its empty document.
void WarmUp(const TOptions& options) {
    std::ifstream in(options.file, std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // Keeps only the bytes that were read: a 10 kB file leaves 10 kB, and a file that cannot be
    // opened leaves an empty text, not 64 kB of zero bytes.
    head.resize(std::size_t(in.gcount()));
    TBench bench(options.lang);
    bench.edit->SetText(head);
    if (bench.highlighter) bench.edit->SetHighlighter(bench.highlighter.get());
    bench.edit->ScanPendingHighlight();
    bench.edit->SetHighlighter(nullptr);
}

int RunOpen(const TOptions& options, const TFloors& floors) {
    WarmUp(options);
    for (int run = 1; run <= options.repeat; ++run) {
        // Both memory figures are taken before the control exists, so the growth reported later
        // includes the control itself as well as the text.
        const std::int64_t rssBefore = StatusKb("VmRSS");
        const std::int64_t heapBefore = LiveHeapKb();
        TJsonLine json;
        {
            // Lives in an inner block so that control, text and highlighter are gone before the
            // next run takes its starting figures.
            TBench bench(options.lang);
            TSynEdit& edit = *bench.edit;

            // The fault and CPU counters are read before the clock starts, and after it has been
            // read at the end, so their own cost stays out of load_ms.
            const std::int64_t faults = MinorFaults();
            const double cpu = ThreadCpuMs();
            auto start = Clock::now();
            Load(edit, options.file);
            const double loadMs = MsSince(start);
            const double loadCpuMs = ThreadCpuMs() - cpu;
            const std::int64_t loadFaults = MinorFaults() - faults;
            // Taken before the highlighter is attached, so it shows the loaded text without the
            // highlighter's data on its lines.
            const std::int64_t rssLoaded = StatusKb("VmRSS");

            start = Clock::now();
            // Attaching is inside the timed part because it may already scan lines. With "none",
            // scan_ms is just the cost of a call with no highlighter attached.
            if (bench.highlighter) edit.SetHighlighter(bench.highlighter.get());
            edit.ScanPendingHighlight();
            const double scanMs = MsSince(start);

            TCountingCanvas canvas(bench.Screen());
            start = Clock::now();
            edit.Paint(canvas, bench.Screen());
            const double paintMs = MsSince(start);

            const std::int64_t rssAfter = StatusKb("VmRSS");
            const std::int64_t heapAfter = LiveHeapKb();
            // This is the peak of the whole process so far. It includes the floors, the warm-up
            // and earlier runs, so with --repeat it can only stay or rise from one run to the
            // next.
            const std::int64_t peak = StatusKb("VmHWM");
            // Hands freed pages in the middle of the heap back, to show how much of the growth
            // is held by blocks that were freed, not by the text.
            ::malloc_trim(0);
            const std::int64_t rssTrimmed = StatusKb("VmRSS");
            // Memory growth per byte of file: 3072 kB more for a file of 1048576 bytes gives 3.0.
            // An empty file gives 0 and avoids a division by zero.
            auto perByte = [&](std::int64_t kb) {
                return floors.bytes > 0 ? double(kb) * 1024.0 / double(floors.bytes) : 0.0;
            };
            json.Add("mode", std::string("open"));
            json.Add("run", run);
            json.Add("lang", options.lang);
            json.Add("bytes", floors.bytes);
            json.Add("lines", edit.LineCount());
            json.Add("load_ms", loadMs);
            json.Add("scan_ms", scanMs);
            json.Add("load_cpu_ms", loadCpuMs);
            json.Add("load_faults", loadFaults);
            json.Add("first_paint_ms", paintMs);
            json.Add("rss_kb_before", rssBefore);
            json.Add("rss_kb_after", rssAfter);
            json.Add("rss_kb_peak", peak);
            json.Add("rss_kb_trimmed", rssTrimmed);
            json.Add("heap_kb_before", heapBefore);
            json.Add("heap_kb_after", heapAfter);
            json.Add("rss_kb_loaded", rssLoaded);
            json.Add("loaded_bytes_per_byte", perByte(rssLoaded - rssBefore));
            json.Add("rss_bytes_per_byte", perByte(rssAfter - rssBefore));
            json.Add("trimmed_bytes_per_byte", perByte(rssTrimmed - rssBefore));
            json.Add("heap_bytes_per_byte", perByte(heapAfter - heapBefore));
            json.Add("paint_text_bytes", canvas.TextBytes());
            AddFloors(json, floors);
            // A load has to be set against reading and line splitting together: 30 ms against
            // floors of 8 and 2 ms gives 3.
            json.Add("load_vs_read_split", Ratio(loadMs, floors.readMs + floors.memchrLinesMs));
            json.Add("load_cpu_vs_read_split",
                     Ratio(loadCpuMs, floors.readCpuMs + floors.memchrLinesCpuMs));
            json.Add("scan_vs_classify", Ratio(scanMs, floors.classifyMs));
        }
        json.Write(stdout);
    }
    return 0;
}

// Takes the values by copy because it sorts them. An empty list gives 0.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The median of an even count is the mean of the two middle values: 1, 2, 3, 10 gives 2.5.
    if (fraction == 0.5 && values.size() % 2 == 0)
        return (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    // Rounds up to a one-based rank: 0.99 of 50 values is 49.5, which becomes rank 50, and of 1000
    // values rank 990. Adding slightly less than 1 keeps a tiny floating-point excess from pushing
    // a whole product up a rank.
    std::size_t rank = std::size_t(fraction * double(values.size()) + 0.999999);
    // Keeps the index below valid: a fraction of 0 would give rank 0.
    rank = std::clamp<std::size_t>(rank, 1, values.size());
    return values[rank - 1];
}

// Measures three things in turn on one control: keystrokes in the middle, each scanned to the end;
// a comment opener near the top; and keystrokes between idle scan steps. The edits stay in the
// text, so each part works on what the previous one left.
int RunEdit(const TOptions& options, const TFloors& floors) {
    TBench bench(options.lang);
    TSynEdit& edit = *bench.edit;
    Load(edit, options.file);
    if (bench.highlighter) edit.SetHighlighter(bench.highlighter.get());
    edit.ScanPendingHighlight();

    // Subscribed only after the first full scan, so the lines of that scan are not counted.
    THighlightCounter counter(edit.TextBuffer());
    const int middleLineNo = std::max(edit.LineCount() / 2, 1);
    // Puts the edited line in the middle of the window: with 1000 lines the edit is at 500 and the
    // top line is 470. In short files the top is held at 1.
    edit.SetViewTopLine(std::max(middleLineNo - kScreenRows / 2, 1));
    std::vector<double> editUs;
    editUs.reserve(std::size_t(options.edits));
    for (int i = 0; i < options.edits; ++i) {
        const auto start = Clock::now();
        edit.TextView().InsertText(1, middleLineNo, "x");
        // Inside the timed part, so each sample covers the insertion and all the re-scanning it
        // causes.
        edit.ScanPendingHighlight();
        editUs.push_back(UsSince(start));
    }
    const std::int64_t editRescanned = counter.Total();

    // The opener: first only the screen below it is brought up to date, as a scan bounded to
    // the view would; the paint lock keeps the control from scanning further meanwhile. Leaving
    // the lock lets the control scan the rest.
    counter.Reset();
    const int openerLineNo = std::min(kOpenerLineNo, std::max(edit.LineCount(), 1));
    edit.SetViewTopLine(openerLineNo);
    double viewMs = 0;
    const auto openerStart = Clock::now();
    {
        TSynPaintLockGuard lock(edit);
        edit.TextView().InsertText(1, openerLineNo, "/*");
        if (TSynCustomHighlighter* highlighter = bench.highlighter.get()) {
            // The highlighter is pointed at this buffer before its ranges are fetched and lines
            // are scanned, since both work on the active lines.
            highlighter->SetActiveLines(&edit.TextBuffer());
            TSynHighlighterRangeList* store = highlighter->ActiveRanges();
            const int first = store ? store->RescanFirst() : -1;
            if (first >= 0 && first < store->Count()) {
                // Asks for one screen only: from index 9 it would run to index 68, which is 60
                // lines. The result tells where the scan stopped, and the code below uses it to
                // decide what is still pending.
                const int reached = highlighter->ScanLines(first, first + kScreenRows - 1, true);
                // What a bounded step leaves behind: the rest stays pending from where it stopped.
                if (reached < store->Count()) {
                    // An origin that is already set is kept; only a missing one is filled in with
                    // the start of this step.
                    if (store->RescanOrigin() < 0) store->SetRescanOrigin(first);
                    // The end of the pending range is never moved up; it is only pushed down if
                    // the scan stopped beyond it.
                    store->SetRescan(reached, std::max(store->RescanLast(), reached));
                } else {
                    store->SetRescan(first, first);
                }
            }
        }
        // Read while the lock is still held, because releasing it may scan the rest of the file,
        // which belongs to the full time only.
        viewMs = MsSince(openerStart);
    }
    edit.ScanPendingHighlight();
    const double fullMs = MsSince(openerStart);
    // A time for an unfinished scan would be misleading, so the run ends here without printing a
    // line.
    if (bench.highlighter && bench.highlighter->HasPendingLines())
        throw std::runtime_error("lines still pending after the opener's scan");

    // Keystrokes while the idle scan runs: the highlighter attached afresh leaves every line
    // below the window to idle steps; one step runs between two keystrokes, as when typing.
    std::vector<double> idleEditUs;
    int idleSteps = 0;
    if (bench.highlighter) {
        edit.SetHighlighter(nullptr);
        // The view goes to the top while no highlighter is attached, so that attaching it again
        // deals with the first screen, where the keystrokes below are made.
        edit.SetViewTopLine(1);
        edit.SetHighlighter(bench.highlighter.get());
        const int lineNo = std::min(kScreenRows / 2, std::max(edit.LineCount(), 1));
        for (int i = 0; i < options.edits; ++i) {
            const auto start = Clock::now();
            edit.TextView().InsertText(1, lineNo, "x");
            // The sample is taken before the idle step, so it holds what the keystroke itself
            // costs while a scan is under way.
            idleEditUs.push_back(UsSince(start));
            // Only steps that had work are counted, so the number is lower than the number of
            // edits when the scan finishes early.
            if (bench.host.RunIdleStep()) ++idleSteps;
        }
        // Finishes the remaining scan without timing or counting it, so that the check below can
        // expect nothing to be pending.
        while (bench.host.RunIdleStep())
            ;
        if (bench.highlighter->HasPendingLines())
            throw std::runtime_error("lines still pending after the idle scan");
    }

    TJsonLine json;
    json.Add("mode", std::string("edit"));
    json.Add("lang", options.lang);
    json.Add("bytes", floors.bytes);
    json.Add("lines", edit.LineCount());
    json.Add("edits", options.edits);
    json.Add("edit_us_median", Percentile(editUs, 0.5));
    json.Add("edit_us_p99", Percentile(editUs, 0.99));
    json.Add("lines_rescanned_total", editRescanned);
    json.Add("opener_view_ms", viewMs);
    json.Add("opener_full_ms", fullMs);
    json.Add("opener_lines_rescanned", counter.Total());
    // At least one edit is always made, so this list is empty only when there is no highlighter.
    // The three keys are then absent, and readers of the output have to allow for that.
    if (!idleEditUs.empty()) {
        json.Add("edit_while_idle_scan_us_median", Percentile(idleEditUs, 0.5));
        json.Add("edit_while_idle_scan_us_p99", Percentile(idleEditUs, 0.99));
        json.Add("idle_steps_between_edits", std::int64_t(idleSteps));
    }
    AddFloors(json, floors);
    json.Add("opener_full_vs_classify", Ratio(fullMs, floors.classifyMs));
    json.Write(stdout);
    return 0;
}

int RunSearch(const TOptions& options, const TFloors& floors) {
    TBench bench("none");
    TSynEdit& edit = *bench.edit;
    Load(edit, options.file);
    TSynEditStrings& lines = edit.TextView();
    TSynEditSearch& search = edit.Search();
    search.SetSearchText(options.word);
    // The same flag was given to MeasureFloors, so the search and its memmem floor treat case
    // alike.
    search.SetMatchCase(!options.ignoreCase);
    search.SetWholeWords(false);
    search.SetReverse(false);
    search.SetUseRegex(false);

    // Every match in `source`, from the top to the end of its last line.
    auto findAll = [&search](const TSynEditStringsBase& source) {
        std::int64_t found = 0;
        const int count = source.Count();
        // Has to come before the end point is worked out, which reads the line at index count - 1.
        if (count == 0) return found;
        // Lines are fetched by zero-based index, but points are one-based. The end lies one column
        // past the last byte: a last line of 5 bytes in a file of 8 lines gives x 6, y 8.
        const TPoint endPos{int(source.Get(count - 1).size()) + 1, count};
        TPoint from{1, 1};
        TPoint foundStart, foundEnd;
        while (search.FindInLines(source, from, endPos, foundStart, foundEnd)) {
            ++found;
            // Each search starts where the last match ended, so a match that ends at or before its
            // start would repeat for ever. Throwing turns that into an error.
            if (foundEnd.y < from.y || (foundEnd.y == from.y && foundEnd.x <= from.x))
                throw std::runtime_error("the search did not move forward");
            from = foundEnd;
        }
        return found;
    };
    const int count = lines.Count();
    auto start = Clock::now();
    const std::int64_t matches = findAll(lines);
    const double searchMs = MsSince(start);
    // The same search on the line store under the views, to show what reading through them costs.
    start = Clock::now();
    const std::int64_t storeMatches = findAll(edit.TextBuffer());
    const double storeMs = MsSince(start);
    // The two times can be compared only if both passes found the same matches, so a difference
    // ends the run without output.
    if (storeMatches != matches) throw std::runtime_error("the views and the store disagree");

    TJsonLine json;
    json.Add("mode", std::string("search"));
    json.Add("bytes", floors.bytes);
    json.Add("lines", count);
    json.Add("word", options.word);
    json.Add("ignore_case", std::int64_t(options.ignoreCase));
    json.Add("matches", matches);
    json.Add("search_ms", searchMs);
    json.Add("search_store_ms", storeMs);
    AddFloors(json, floors);
    json.Add("memmem_matches", floors.memmemMatches);
    json.Add("search_vs_memmem", Ratio(searchMs, floors.memmemMs));
    json.Write(stdout);
    return 0;
}

// Only the load, in a fresh process, with no floors measured and no warm-up first: the whole
// process can be timed from outside the way another program opening the file is.
int RunLoad(const TOptions& options) {
    TBench bench("none");
    // The control is already built at this point, so load_ms covers the load alone.
    const auto start = Clock::now();
    Load(*bench.edit, options.file);
    const double loadMs = MsSince(start);
    TJsonLine json;
    json.Add("mode", std::string("load"));
    json.Add("lines", bench.edit->LineCount());
    json.Add("load_ms", loadMs);
    json.Write(stdout);
    return 0;
}

// The floor of `load` in its own fresh process: read(2) and the memchr split, nothing else, so
// that timing both processes from outside compares like with like.
int RunFloor(const TOptions& options) {
    const auto start = Clock::now();
    const std::int64_t lines = ReadAndSplitOnce(options.file);
    const double ms = MsSince(start);
    TJsonLine json;
    json.Add("mode", std::string("floor"));
    json.Add("lines", lines);
    json.Add("read_split_ms", ms);
    json.Write(stdout);
    return 0;
}

// The options are not needed, because Run has already measured the floors with them.
int RunBaseline(const TOptions&, const TFloors& floors) {
    TJsonLine json;
    json.Add("mode", std::string("baseline"));
    json.Add("bytes", floors.bytes);
    json.Add("lines", floors.lines);
    AddFloors(json, floors);
    json.Add("memmem_matches", floors.memmemMatches);
    json.Write(stdout);
    return 0;
}

int Run(int argc, char** argv) {
    // Help is recognised only as the sole argument; "open -h" goes to ParseArguments and is
    // refused as an unknown option.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const TOptions options = ParseArguments(argc, argv);
    // These two modes have to be dealt with before MeasureFloors, or its work on the file would be
    // part of the process time measured from outside.
    if (options.mode == "load") return RunLoad(options);
    if (options.mode == "floor") return RunFloor(options);
    const TFloors floors = MeasureFloors(options.file, options.word, options.ignoreCase);
    if (options.mode == "open") return RunOpen(options, floors);
    if (options.mode == "edit") return RunEdit(options, floors);
    if (options.mode == "search") return RunSearch(options, floors);
    return RunBaseline(options, floors);
}

} // namespace

} // namespace quillet::bench

// Turns each failure into a message on stderr and an exit code: 2 for wrong arguments and for
// TBenchError, 1 for lack of memory and anything else derived from std::exception. The first
// matching handler wins, so the general one has to stay last.
int main(int argc, char** argv) {
    try {
        return quillet::bench::Run(argc, argv);
    } catch (const quillet::bench::TBenchArgumentError& error) {
        // Only a mistake in the arguments prints the usage text as well.
        std::fprintf(stderr, "quillet-bench: %s\n%s", error.what(), quillet::bench::kUsage);
        return 2;
    } catch (const quillet::bench::TBenchError& error) {
        std::fprintf(stderr, "quillet-bench: %s\n", error.what());
        return 2;
    } catch (const std::bad_alloc&) {
        std::fputs("quillet-bench: out of memory\n", stderr);
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillet-bench: %s\n", error.what());
        return 1;
    }
}
