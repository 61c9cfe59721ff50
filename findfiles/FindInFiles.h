// Find in files: a folder walked on one thread, its files searched on a pool sized to the machine
// with the editor's own search engine, results handed on in the order the walk found the files.
#pragma once

#include "findfiles/FindGitIgnore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillet {

struct TFindFilesQuery {
    std::string pattern;
    bool matchCase = false;
    bool wholeWords = false;
    bool regex = false;
    std::string folder;
    // "*.c;*.h": names (or, with a "/", paths below the folder) to search; empty for all.
    std::string fileFilter;
    std::uint64_t sizeLimit = 50ull << 20;
    // Matches handed on at most; the search ends when they are reached.
    std::size_t maxMatches = 100000;
    // Worker threads; 0: one per processor.
    unsigned threads = 0;
    // For the cell columns shown beside a match.
    int tabWidth = 8;
};

// One match: its line and 1-based byte column as the editor counts them (the file decoded as the
// editor opens it), the cell column a caret there shows, and part of its line.
struct TFoundMatch {
    int lineNo = 0;
    int byteX = 0;
    int cellX = 0;
    int length = 0; // bytes
    std::string excerpt;
    int excerptByte = 0;           // where the excerpt starts in the line (0-based byte)
    bool excerptTruncated = false; // the line goes on after the excerpt
};

struct TFoundFile {
    std::string path;    // as the folder and the walk make it
    std::string relPath; // below the folder
    std::vector<TFoundMatch> matches;
};

struct TSkippedFile {
    std::string path;
    std::string relPath;
    std::string reason;
};

struct TFindSummary {
    std::size_t filesSearched = 0;
    std::size_t filesMatched = 0;
    std::size_t matches = 0;
    std::size_t skipped = 0; // listed: too large or unreadable
    std::size_t binary = 0;  // not listed
    bool stopped = false;
    bool capped = false;
    std::string error; // a bad expression, or a folder that cannot be read
};

struct TFindFilesCallbacks {
    // Called one at a time, in the walk's order, from the search's threads.
    std::function<void(TFoundFile&&)> matched;
    std::function<void(TSkippedFile&&)> skipped;
    // Called once, last, from the search's thread, unless Stop came first.
    std::function<void(const TFindSummary&)> finished;
};

// The searchable names of a filter ("*.c; *.h", ",", ";" or blanks between them).
class TFileNameFilter {
public:
    explicit TFileNameFilter(std::string_view text);
    [[nodiscard]] bool Accepts(std::string_view relPath) const;
    [[nodiscard]] bool Empty() const { return globs_.empty(); }

private:
    std::vector<std::pair<TGlobPattern, bool>> globs_; // with whether it names a path
};

// The folder Find in Files starts in: the nearest folder above `filePath` holding ".git", else
// the file's folder; `fallback` without a file.
[[nodiscard]] std::string DefaultSearchFolder(const std::string& filePath,
                                              const std::string& fallback);

// The cell column of byte column `byteX` of `line`, tabs at every `tabWidth` cells and wide
// characters two cells, as the editor shows the caret.
[[nodiscard]] int CellColumn(std::string_view line, int byteX, int tabWidth);

// Whether the first block of a file marks it as binary: a zero byte, unless a byte order mark
// says UTF-16 or UTF-32.
[[nodiscard]] bool LooksBinary(std::string_view head);

// Searches one file at a time as the editor's find would, over the editor's loader and engine.
class TFileSearcher {
public:
    explicit TFileSearcher(const TFindFilesQuery& query);
    ~TFileSearcher();
    TFileSearcher(const TFileSearcher&) = delete;
    TFileSearcher& operator=(const TFileSearcher&) = delete;

    enum class TOutcome { Searched, Binary, Skipped, Stopped };
    // Reads `path` and fills `matches` (at most `limit`); `reason` says why a file was skipped.
    // `stop` is looked at between pieces of a long file.
    TOutcome Search(const std::string& path, std::vector<TFoundMatch>& matches, std::string& reason,
                    std::size_t limit, const std::atomic<bool>* stop = nullptr);

private:
    struct TState;
    std::unique_ptr<TState> state_;
    TFindFilesQuery query_;
};

// Why a pattern cannot be searched; empty when it can (a bad expression's message).
[[nodiscard]] std::string FindPatternError(const TFindFilesQuery& query);

class TFindInFiles {
public:
    TFindInFiles() = default;
    ~TFindInFiles(); // stops and waits
    TFindInFiles(const TFindInFiles&) = delete;
    TFindInFiles& operator=(const TFindInFiles&) = delete;

    // Stops a search still running, then starts this one.
    void Start(TFindFilesQuery query, TFindFilesCallbacks callbacks);
    // No callback runs once Stop returns; the threads end soon after (Wait).
    void Stop();
    void Wait();
    // Waits until the search's threads are done, at most `timeout`; true when they are.
    bool WaitFor(std::chrono::milliseconds timeout);
    [[nodiscard]] bool Running() const { return running_.load(); }

private:
    struct TJob {
        std::size_t seq;
        std::string path, relPath;
    };
    struct TOutcome {
        enum class TKind { None, Matched, Skipped, Binary } kind = TKind::None;
        TFoundFile file;
        std::string reason;
    };
    void Run();
    void Walk(const std::string& dir, const std::string& relDir, TIgnoreStack& ignores);
    void Worker();
    void WakeAll();
    // Hands the jobs to the pool, waiting while it is far behind.
    void Enqueue(std::vector<TJob>& jobs);
    void Deliver(std::size_t seq, TOutcome outcome);
    void LoadIgnoresAbove(TIgnoreStack& ignores);
    // The user's global excludes and the repository's info/exclude, for the repository whose
    // work tree is `root`.
    void LoadRepositoryExcludes(TIgnoreStack& ignores, const std::string& root);

    TFindFilesQuery query_;
    TFindFilesCallbacks callbacks_;
    std::unique_ptr<TFileNameFilter> filter_;
    std::string originPrefix_;         // the folder's path below the repository root ("" or "a/b/")
    std::string home_, xdgConfigHome_; // $HOME and $XDG_CONFIG_HOME when the search started
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    bool done_ = true;

    std::mutex queueMutex_;
    std::condition_variable workReady_; // for the workers
    std::condition_variable roomReady_; // for the walk
    std::deque<TJob> queue_;
    bool walkDone_ = false;
    bool walkWaiting_ = false;
    std::size_t nextSeq_ = 0; // the walk's own

    std::mutex deliverMutex_;
    std::map<std::size_t, TOutcome> pending_;
    std::size_t delivered_ = 0;
    bool delivering_ = true;
    bool userStopped_ = false;
    TFindSummary summary_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> visited_; // folders, by device and inode
};

} // namespace quillet
