// Find in files over a tree of at least 200 MB of text (the machine's /usr/include and /usr/share
// text files copied into a scratch folder), warm cache, against `grep -rF` with the same pattern
// timed in the same run (and, case ignored, against `grep -rFi`): the whole search as a ratio to
// grep, and the time to the first result. QUILLET_FIND_TREE names the scratch folder (default:
// $TMPDIR/quillet-find-tree); it is built once and kept. QUILLET_FIND_PATTERN overrides the
// pattern.
#include "findfiles/FindInFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 210 * 1,048,576 = 220,200,960 bytes. The copy loop stops at the first file that reaches this
// sum, so the tree can end up larger by part of that last file.
constexpr std::uintmax_t kTreeBytes = 210ull << 20;

// Read from the environment at each call, so grep and the search get the same text. Only an unset
// variable selects the default; one set to nothing gives an empty pattern.
std::string Pattern() {
    const char* p = std::getenv("QUILLET_FIND_PATTERN");
    return p ? p : "pthread_mutex_lock";
}

// Judges a file by its first 8192 bytes: a zero byte there means binary. A shorter file ends the
// read early, but gcount still tells how much arrived. An empty or unopenable file yields 0 bytes
// and counts as not text.
bool IsText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char head[8192];
    in.read(head, sizeof head);
    const std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i)
        if (head[i] == '\0') return false;
    return n > 0;
}

// Copies text files until the tree holds kTreeBytes; a stamp keeps the work for the next run.
const fs::path& Tree() {
    // The lambda runs once per process, on the first call; later calls return the same path.
    static const fs::path tree = [] {
        const char* named = std::getenv("QUILLET_FIND_TREE");
        const fs::path root =
            named ? fs::path(named) : fs::temp_directory_path() / "quillet-find-tree";
        const fs::path stamp = root / ".complete";
        // The stamp is written last, so its presence means the copying ran to its end. Without it,
        // whatever the folder holds is removed and the tree is built from nothing.
        if (fs::exists(stamp)) return root;
        fs::remove_all(root);
        std::uintmax_t total = 0;
        for (const char* source : {"/usr/include", "/usr/share"}) {
            // The error_code overloads keep an unreadable entry or a missing source folder from
            // throwing; a source that can't be opened gives an end iterator and is passed over.
            std::error_code error;
            for (fs::recursive_directory_iterator
                     it(source, fs::directory_options::skip_permission_denied, error),
                 end;
                 it != end && total < kTreeBytes; it.increment(error)) {
                if (error) break;
                // is_regular_file follows links, so links need their own test or their targets
                // would be copied again under another name.
                if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
                const std::string name = it->path().filename().string();
                // grep -r takes no notice of .gitignore files, so a search that obeyed one would
                // cover fewer files than grep does.
                if (name == ".gitignore") continue;
                const std::uintmax_t size = it->file_size(error);
                // Cheap tests come first: the file is opened by IsText only when its size is
                // between 1 and 8,388,608 bytes.
                if (error || size == 0 || size > (8u << 20) || !IsText(it->path())) continue;
                // The last part of the source name keeps the two sources apart:
                // /usr/include/sys/types.h goes to include/sys/types.h under the root.
                const fs::path to =
                    root / fs::path(source).filename() / fs::relative(it->path(), source);
                fs::create_directories(to.parent_path(), error);
                // Only a successful copy adds to the total. A folder that could not be created
                // shows up here as a failed copy.
                if (fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, error))
                    total += size;
            }
        }
        if (total < kTreeBytes) std::fprintf(stderr, "only %ju bytes of text found\n", total);
        // The byte count goes into the stamp, even for a tree that came out too small; the
        // benchmark reads it back for tree_MB.
        std::ofstream(stamp) << total << "\n";
        return root;
    }();
    return tree;
}

// grep's output is read whole (output to /dev/null would let it stop at the first match).
double GrepSeconds(std::size_t& lines, bool ignoreCase) {
    // -F takes the pattern as plain text, and -- keeps one that begins with a dash from being read
    // as an option. The C locale makes grep compare bytes.
    const std::string command = std::string("LC_ALL=C grep -rF") + (ignoreCase ? "i" : "") +
                                " -- '" + Pattern() + "' '" + Tree().string() + "'";
    const auto start = Clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return 0;
    lines = 0;
    char buffer[65536];
    // grep prints one line for each matching line, so counting line breaks counts matching lines,
    // however many matches each holds.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        for (std::size_t i = 0; i < n; ++i)
            lines += buffer[i] == '\n';
    ::pclose(pipe);
    // The clock is read after pclose, which waits for the command to end, so the shell's start and
    // grep's exit are both included.
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A negative firstResult means that no file has been reported yet.
struct TRun {
    double seconds = 0, firstResult = -1;
    std::size_t matches = 0, lines = 0;
};

TRun FindSeconds(bool ignoreCase) {
    quillet::TFindFilesQuery query;
    query.pattern = Pattern();
    query.matchCase = !ignoreCase;
    query.folder = Tree().string();
    TRun run;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Path and line number together, so two matches on one line count once, as in grep's output.
    std::set<std::pair<std::string, int>> lines;
    quillet::TFindInFiles search;
    const auto start = Clock::now();
    // The callbacks hold references to the locals above and share them with the waiting thread
    // through the mutex. Those locals must stay alive until Wait has returned.
    search.Start(query, {[&](quillet::TFoundFile&& file) {
                             std::lock_guard<std::mutex> lock(mutex);
                             if (run.firstResult < 0)
                                 run.firstResult =
                                     std::chrono::duration<double>(Clock::now() - start).count();
                             run.matches += file.matches.size();
                             for (const quillet::TFoundMatch& m : file.matches)
                                 lines.emplace(file.path, m.lineNo);
                         },
                         {},
                         [&](const quillet::TFindSummary&) {
                             std::lock_guard<std::mutex> lock(mutex);
                             finished = true;
                             done.notify_all();
                         }});
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a search that finished before this wait began, when the
        // notification has already gone by.
        done.wait(lock, [&] { return finished; });
    }
    // Taken before Wait, so the time ends with the summary callback and leaves out the winding
    // down of the search.
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    search.Wait();
    run.lines = lines.size();
    return run;
}

void BM_FindInFilesAgainstGrep(benchmark::State& state) {
    const bool ignoreCase = state.range(0) != 0;
    std::size_t grepLines = 0;
    // Both untimed runs also make sure that the tree exists before anything is measured.
    GrepSeconds(grepLines, ignoreCase); // warms the cache
    FindSeconds(ignoreCase);
    double grepTotal = 0, findTotal = 0, firstWorst = 0;
    TRun last;
    for (auto _ : state) {
        grepTotal += GrepSeconds(grepLines, ignoreCase);
        last = FindSeconds(ignoreCase);
        findTotal += last.seconds;
        firstWorst = std::max(firstWorst, last.firstResult);
        // Only the search counts as the benchmark's own time; grep's time appears in the counters
        // alone.
        state.SetIterationTime(last.seconds);
    }
    // Both sums cover the same number of runs, so this is a ratio of means: 1.0 s of searching
    // against 2.0 s of grep gives 0.5, and below 1 the search is faster.
    state.counters["ratio_to_grep"] = findTotal / grepTotal;
    state.counters["grep_ms"] = 1000 * grepTotal / double(state.iterations());
    state.counters["first_result_ms"] = 1000 * firstWorst;
    state.counters["matches"] = double(last.matches);
    // 1 when the last run found exactly as many distinct lines as grep printed. A 0 means the two
    // did different work, and the ratio should be read with that in mind.
    state.counters["lines_as_grep"] = last.lines == grepLines ? 1 : 0;
    std::uintmax_t bytes = 0;
    std::ifstream(Tree() / ".complete") >> bytes;
    // The shift drops the fraction: 220,200,960 bytes show as 210.
    state.counters["tree_MB"] = double(bytes >> 20);
}
// Argument 1: case ignored, against grep -rFi.
BENCHMARK(BM_FindInFilesAgainstGrep)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Stop pressed once the first result is in: the time until every thread of the search ended.
void BM_StopAfterTheFirstResult(benchmark::State& state) {
    quillet::TFindFilesQuery query;
    query.pattern = Pattern();
    query.matchCase = true;
    query.folder = Tree().string();
    double worst = 0;
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable found;
        bool any = false;
        // A new search for each pass, declared after the state its callback refers to, so it is
        // destroyed before that state.
        quillet::TFindInFiles search;
        search.Start(query, {[&](quillet::TFoundFile&&) {
                                 std::lock_guard<std::mutex> lock(mutex);
                                 any = true;
                                 found.notify_all();
                             },
                             {},
                             {}});
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Only a found file ends this wait, so the pattern has to occur in the tree.
            found.wait(lock, [&] { return any; });
        }
        // The clock starts once the result is in, so the time covers Stop and Wait but not the
        // search before them.
        const auto start = Clock::now();
        search.Stop();
        search.Wait();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_stop_ms"] = 1000 * worst;
}
BENCHMARK(BM_StopAfterTheFirstResult)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
