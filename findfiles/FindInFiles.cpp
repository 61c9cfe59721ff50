// Find in files: the walk, the pool, the ordered hand-over, and the per-file search.
#include "findfiles/FindInFiles.h"

#include "editor/SynEditSearch.h"
#include "findfiles/FindGitConfig.h"
#include "platform/errors.h"
#include "platform/regex.h"
#include "platform/utf8.h"
#include "text/SynEditEncoding.h"
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

namespace {

// Lines searched in one call of the engine; the stop flag is looked at between them.
constexpr int kWindowLines = 2048;
// Bytes of a line kept around a match for showing it.
constexpr std::size_t kExcerptBefore = 80;
// Counted from the excerpt's start, so with 80 bytes kept before the match about 240 are left for
// the match and what follows. A longer match stretches the excerpt.
constexpr std::size_t kExcerptLength = 320;
// Paths the walk may run ahead of the searchers.
constexpr std::size_t kQueueAhead = 8192;
// The first block of a file, looked at for a zero byte.
constexpr std::size_t kHeadBytes = 8192;

// The test for a closing slash keeps the root right: "/" and ".git" give "/.git", not "//.git".
std::string Join(const std::string& dir, std::string_view name) {
    std::string path = dir;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string ErrorReason(int error) {
    return std::strerror(error);
}

// Uses MB for whole multiples of 1048576 only, so nothing is rounded: 52428800 gives "50 MB",
// 1572864 gives "1572864 bytes".
std::string SizeText(std::uint64_t bytes) {
    if (bytes >= (1ull << 20) && bytes % (1ull << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// Reads a regular file of at most 8388608 bytes into `text`. False means that it could not be
// opened, is no regular file or is too large, and `text` is then left as it was. The non-blocking
// open keeps a named pipe with no writer from holding up the walk.
bool ReadWholeSmallFile(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (8 << 20)) {
        ::close(fd);
        return false;
    }
    text.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    // Cuts off the part that was not read, so a file that shrank after fstat leaves no zero bytes
    // at the end.
    text.resize(done);
    ::close(fd);
    return true;
}

// The decoded code point at `i` (a stray byte counts as itself).
std::uint32_t CodePointAt(std::string_view s, std::size_t i, int length) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (length == 1) return b;
    // The shift leaves the payload bits of the lead byte: 5 for length 2, 4 for length 3, 3 for
    // length 4. The bytes E4 BD A0 give 4, then 0x13D, then 0x4F60.
    std::uint32_t cp = b & (0x7F >> length);
    for (int k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
    return cp;
}

} // namespace

// -- helpers

TFileNameFilter::TFileNameFilter(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() &&
               (text[i] == ';' || text[i] == ',' || text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ';' && text[j] != ',' && text[j] != ' ' &&
               text[j] != '\t')
            ++j;
        if (j > i) {
            std::string_view item = text.substr(i, j - i);
            while (!item.empty() && item.front() == '/')
                item.remove_prefix(1);
            if (!item.empty())
                globs_.emplace_back(TGlobPattern(item), item.find('/') != std::string_view::npos);
        }
        i = j;
    }
}

// A filter without items lets everything through. An item whose glob is invalid stays in the list
// and matches nothing, so a filter made of nothing else accepts no file.
bool TFileNameFilter::Accepts(std::string_view relPath) const {
    if (globs_.empty()) return true;
    const std::size_t slash = relPath.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? relPath : relPath.substr(slash + 1);
    for (const auto& [glob, byPath] : globs_)
        if (glob.Matches(byPath ? relPath : name)) return true;
    return false;
}

// Climbs from the file's folder to the nearest one that holds a ".git" entry:
// "/home/u/p/src/a.cpp" gives "/home/u/p" when that folder has one. Without such a folder the
// result is the file's own folder, and a path without a slash starts from `fallback`.
std::string DefaultSearchFolder(const std::string& filePath, const std::string& fallback) {
    if (filePath.empty()) return fallback;
    const std::size_t slash = filePath.rfind('/');
    std::string folder = slash == std::string::npos ? fallback
                         : slash == 0               ? std::string("/")
                                                    : filePath.substr(0, slash);
    struct stat st {};
    for (std::string dir = folder;;) {
        // The entry's mere presence counts, so a ".git" file or link marks a work tree as well as
        // a folder does.
        if (::lstat(Join(dir, ".git").c_str(), &st) == 0) return dir;
        const std::size_t up = dir.rfind('/');
        // The root has been tested by the time this ends the climb; a relative path ends when no
        // slash is left.
        if (up == std::string::npos || dir == "/") break;
        dir = up == 0 ? std::string("/") : dir.substr(0, up);
    }
    return folder;
}

// Turns a 1-based byte position into a 1-based screen column. With a tab width of 4, byte 3 of
// "a<tab>b" is column 5: "a" takes one cell and the tab fills up to cell 4. Position 6 in a line
// of three plain letters gives column 6.
int CellColumn(std::string_view line, int byteX, int tabWidth) {
    const std::size_t end = std::min(line.size(), std::size_t(std::max(byteX - 1, 0)));
    // Keeps the division below from meeting a zero tab width.
    const int tab = std::max(tabWidth, 1);
    int cells = 0;
    for (std::size_t i = 0; i < end;) {
        if (line[i] == '\t') {
            cells = (cells / tab + 1) * tab;
            ++i;
            continue;
        }
        const int length = Utf8CharLength(line, i);
        cells += length > 1 && IsDoubleWidthCodePoint(CodePointAt(line, i, length)) ? 2 : 1;
        i += std::size_t(length);
    }
    // Past the line's end the caret goes on cell by cell.
    return cells + 1 + std::max(0, byteX - 1 - int(line.size()));
}

// Decides from a file's first bytes. Text in UTF-16 or UTF-32 is full of zero bytes, so a byte
// order mark is looked for before the zero byte is taken as a sign of binary data.
bool LooksBinary(std::string_view head) {
    auto starts = [&](std::string_view mark) { return head.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    // The "sv" suffix keeps the length of the literals. Without it the last mark would end at its
    // first zero byte and become empty, and an empty mark fits any head. UTF-32 in little-endian
    // order begins with FF FE and is caught by the first test.
    if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv) || starts("\x00\x00\xFE\xFF"sv)) return false;
    return head.find('\0') != std::string_view::npos;
}

// Returns an empty string for a usable pattern, else a message for the summary. Run calls this
// before it starts any worker, so a regular expression that does not compile is reported once and
// not for each file.
std::string FindPatternError(const TFindFilesQuery& query) {
    if (query.pattern.empty()) return "Nothing to find";
    if (!query.regex) return {};
    TRegexEngine engine;
    engine.SetExpression(query.wholeWords ? "\\b" + query.pattern + "\\b" : query.pattern);
    engine.SetCaseInsensitive(!query.matchCase);
    try {
        engine.Compile();
    } catch (const ESynError& e) {
        return e.Message();
    }
    return {};
}

// -- one file

// Whether `text` holds `pattern` with bytes compared through `table` (Horspool's skips).
bool HoldsFolded(std::string_view text, std::string_view pattern,
                 const TSynEditSearch::TCaseTable& table,
                 const std::array<std::size_t, 256>& skip) {
    // `at` is the place in the text that lies under the pattern's last byte. The bytes before it
    // are compared backwards, and then the window moves by the skip of the folded byte found at
    // `at`. Both the text and the skip table go through `table`, so the two must have been built
    // from the same one.
    const std::size_t m = pattern.size();
    if (m == 0 || text.size() < m) return m == 0;
    const std::uint8_t last = table[std::uint8_t(pattern[m - 1])];
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t at = m - 1; at < text.size();) {
        const std::uint8_t c = table[p[at]];
        if (c == last) {
            std::size_t k = 1;
            while (k < m && table[p[at - k]] == table[std::uint8_t(pattern[m - 1 - k])])
                ++k;
            if (k == m) return true;
        }
        // For the pattern "abcb" the skips are 3 for "a", 2 for "b", 1 for "c" and 4 for other
        // bytes. No skip is zero, so the loop moves on after a full comparison that failed.
        at += skip[c];
    }
    return false;
}

// What one searcher reuses from file to file: the loaded lines, the search engine, the read buffer
// and the tables for the quick look at the bytes. `lines` is built on `store`, so `store` has to
// stay declared before it. Nothing here is locked, which is why each worker has its own searcher.
struct TFileSearcher::TState {
    TSynEditStringList store;
    TSynEditLines lines{store};
    TSynEditSearch search;
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    // A plain pattern on one line can be looked for in the file's bytes first: when they are
    // the text the editor would show (valid UTF-8, no mark, no zero byte) and lack it, the file
    // has no match and need not be loaded.
    bool screen = false;
    // Lets the quick look also rule out files that are not valid UTF-8, which a pattern with other
    // characters cannot do.
    bool asciiPattern = false;
    std::string pattern;
    const TSynEditSearch::TCaseTable* table = nullptr;
    std::array<std::size_t, 256> skip{};
};

// Prepares what does not change from file to file: the engine's options and pattern, and the
// tables for the look at raw bytes.
TFileSearcher::TFileSearcher(const TFindFilesQuery& query)
    : state_(std::make_unique<TState>()), query_(query) {
    TSynSearchOptions options = 0;
    if (query.matchCase) options |= ssoMatchCase;
    if (query.wholeWords) options |= ssoWholeWord;
    if (query.regex) options |= ssoRegExpr;
    state_->search.SetOptions(options);
    state_->search.SetSearchText(query.pattern);
    state_->pattern = query.pattern;
    // A regular expression is not literal text, and a line break in the pattern may be stored
    // differently in the file, so neither can be judged by comparing bytes. Whole words can: a
    // word match still contains the pattern.
    state_->screen = !query.regex && !query.pattern.empty() &&
                     query.pattern.find_first_of("\r\n") == std::string::npos;
    state_->asciiPattern = std::all_of(query.pattern.begin(), query.pattern.end(),
                                       [](char c) { return std::uint8_t(c) < 0x80; });
    state_->table = &TSynEditSearch::CaseTable(query.matchCase);
    const std::size_t m = query.pattern.size();
    // A byte that is not in the pattern lets the window move by the full pattern length. An empty
    // pattern gets 1, so a skip is never zero.
    state_->skip.fill(std::max<std::size_t>(m, 1));
    // The last byte is left out, as its own distance would be zero. Later places overwrite earlier
    // ones, so the smallest distance stays. Writing the test as i + 1 < m also holds for an empty
    // pattern, where m - 1 would wrap.
    for (std::size_t i = 0; i + 1 < m; ++i)
        state_->skip[(*state_->table)[std::uint8_t(query.pattern[i])]] = m - 1 - i;
}

TFileSearcher::~TFileSearcher() = default;

// Works in two stages: the file's bytes are read and may settle the matter at once, else the file
// is loaded as the editor would load it and searched by line. `reason` is set when the outcome is
// Skipped. `limit` bounds `matches`, which is expected to come in empty.
TFileSearcher::TOutcome TFileSearcher::Search(const std::string& path,
                                              std::vector<TFoundMatch>& matches,
                                              std::string& reason, std::size_t limit,
                                              const std::atomic<bool>* stop) {
    auto stopped = [&] { return stop && stop->load(std::memory_order_relaxed); };
    {
        // Non-blocking, so a named pipe that slipped in never holds the searcher.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            reason = ErrorReason(errno);
            return TOutcome::Skipped;
        }
        struct stat st {};
        const bool statted = ::fstat(fd, &st) == 0;
        // Kept at once, because the close below may change errno.
        const int statError = errno;
        if (!statted || !S_ISREG(st.st_mode)) {
            reason = !statted ? ErrorReason(statError) : "not a regular file";
            ::close(fd);
            return TOutcome::Skipped;
        }
        if (std::uint64_t(st.st_size) > query_.sizeLimit) {
            ::close(fd);
            // A file of exactly the limit is still searched.
            reason = "larger than " + SizeText(query_.sizeLimit);
            return TOutcome::Skipped;
        }
        // The first block alone, or the whole file when its bytes may be screened.
        const std::size_t want =
            state_->screen ? std::size_t(st.st_size) + 1
                           : std::min<std::size_t>(kHeadBytes, std::size_t(st.st_size) + 1);
        // The buffer only grows, so a run over many files seldom allocates.
        if (state_->capacity < want) {
            state_->bytes = std::make_unique<char[]>(want);
            state_->capacity = want;
        }
        std::size_t size = 0;
        int readError = 0;
        while (size < want) {
            const ssize_t n = ::read(fd, state_->bytes.get() + size, want - size);
            if (n < 0) {
                // A signal interrupted the read before any byte came; it is tried again.
                if (errno == EINTR) continue;
                readError = errno;
                break;
            }
            if (n == 0) break;
            size += std::size_t(n);
        }
        const bool whole = size < want; // the end was reached
        ::close(fd);
        if (readError != 0) {
            reason = ErrorReason(readError);
            return TOutcome::Skipped;
        }
        const std::string_view bytes(state_->bytes.get(), size);
        if (LooksBinary(bytes.substr(0, kHeadBytes))) return TOutcome::Binary;
        // An empty file has no matches by this rule, even for a regular expression that can match
        // empty text.
        if (size == 0) return TOutcome::Searched;
        // The bytes may stand for the text only if the whole file is here and neither a mark nor a
        // zero byte hints at another encoding.
        if (state_->screen && whole && DetectBom(bytes).length == 0 &&
            bytes.find('\0') == std::string_view::npos) {
            // A hit here does not end the search: the line, the column and word borders still have
            // to come from the loaded text.
            const bool present =
                query_.matchCase
                    ? ::memmem(bytes.data(), bytes.size(), state_->pattern.data(),
                               state_->pattern.size()) != nullptr
                    : HoldsFolded(bytes, state_->pattern, *state_->table, state_->skip);
            // Bytes in another encoding: every ASCII-compatible one the loader may convert from
            // turns ASCII bytes into themselves and the rest into non-ASCII characters, so an
            // ASCII pattern they lack is not in the text either; the 7-bit ones that shift
            // state (escape sequences, "~{") are left to the loader.
            if (!present && (IsValidUtf8(bytes) || (state_->asciiPattern &&
                                                    bytes.find('\x1B') == std::string_view::npos &&
                                                    bytes.find('~') == std::string_view::npos)))
                return TOutcome::Searched;
        }
    }
    TSynEditStringList& store = state_->store;
    try {
        // The callback returns false once the stop flag is set, so a large file does not hold up
        // Stop; a cancelled load is reported as Stopped.
        state_->lines.LoadFromFile(path, [&](std::int64_t, std::int64_t) { return !stopped(); });
    } catch (const ESynFileLoadCancelled&) {
        return TOutcome::Stopped;
    } catch (const ESynError& e) {
        reason = e.Message();
        return TOutcome::Skipped;
    }
    TSynEditSearch& search = state_->search;
    const int count = store.Count();
    // The position just past the last byte of a line, as positions count from 1.
    auto lineEnd = [&](int lineNo) {
        return TPoint{int(store.LineBytes(lineNo - 1).size()) + 1, lineNo};
    };
    TPoint from{1, 1};
    try {
        // Goes through the text in windows of 2048 lines, starting anew after each match. `from`
        // moves forward on every path through the loop, which is what makes it end.
        while (from.y <= count && matches.size() < limit) {
            if (stopped()) return TOutcome::Stopped;
            const int windowLast = std::min(count, from.y + kWindowLines - 1);
            TPoint s, e;
            if (!search.FindInLines(store, from, lineEnd(windowLast), s, e)) {
                from = {1, windowLast + 1};
                continue;
            }
            const std::string_view line = store.LineBytes(s.y - 1);
            TFoundMatch match;
            match.lineNo = s.y;
            match.byteX = s.x;
            match.cellX = CellColumn(line, s.x, query_.tabWidth);
            // A match that runs on to later lines is counted up to the end of its first line, as
            // the excerpt shows that line alone: from byte 8 of a line of 10 bytes the length is
            // 3.
            match.length = e.y == s.y ? e.x - s.x : int(line.size()) + 1 - s.x;
            // For a match at byte position 200 the excerpt starts at offset 119; up to position 81
            // it starts with the line.
            std::size_t begin =
                std::size_t(s.x - 1) > kExcerptBefore ? std::size_t(s.x - 1) - kExcerptBefore : 0;
            // Steps back to the start of a character, so the excerpt does not open with half of
            // one.
            while (begin > 0 && IsUtf8Continuation(static_cast<unsigned char>(line[begin])))
                --begin;
            std::size_t end = std::min(line.size(), begin + kExcerptLength);
            // A match longer than the excerpt is still kept up to its end on this line.
            end = std::max(end, std::min(line.size(), std::size_t(s.x - 1 + match.length)));
            while (end < line.size() && IsUtf8Continuation(static_cast<unsigned char>(line[end])))
                ++end;
            match.excerpt.assign(line.substr(begin, end - begin));
            // The offset of the excerpt in the line; the match starts at byteX - 1 - excerptByte
            // within the excerpt.
            match.excerptByte = int(begin);
            // Tells about the tail alone; a cut at the front shows as an excerptByte above zero.
            match.excerptTruncated = end < line.size();
            matches.push_back(std::move(match));
            // As the find bar steps: past the match, or one character on after an empty one.
            TPoint next = e;
            // An empty match, which a regular expression such as "x*" can give, would be found at
            // the same place for ever if the search went on from its end. The step is one whole
            // character, then the next line, and after the last line the search is over.
            if (s == e) {
                const std::string_view at = store.LineBytes(e.y - 1);
                if (e.x <= int(at.size()))
                    next = {e.x + Utf8RunLength(at, std::size_t(e.x - 1)), e.y};
                else if (e.y < count)
                    next = {1, e.y + 1};
                else
                    break;
            }
            from = next;
        }
    } catch (const ESynError& e) {
        reason = e.Message();
        // A skipped file reports no matches, so those found before the failure go.
        matches.clear();
        return TOutcome::Skipped;
    }
    return TOutcome::Searched;
}

// -- the search

TFindInFiles::~TFindInFiles() {
    // A std::thread that is still joinable ends the program when it is destroyed, and the run uses
    // this object's members, so the run is stopped and joined first.
    Stop();
    Wait();
}

// Begins a new run after ending the one before. Run then walks the folders on its own thread,
// workers search the queued files, and Deliver hands the outcomes on in the walk's order. Wait
// joins the run's thread, so no callback may call Start or Wait.
void TFindInFiles::Start(TFindFilesQuery query, TFindFilesCallbacks callbacks) {
    Stop();
    // Once this returns, no thread of the previous run is left, so the members below can be reset
    // without their locks.
    Wait();
    query_ = std::move(query);
    // A closing slash would make the last folder name empty when LoadIgnoresAbove cuts the path at
    // its slashes. The root "/" stays as it is.
    while (query_.folder.size() > 1 && query_.folder.back() == '/')
        query_.folder.pop_back();
    callbacks_ = std::move(callbacks);
    filter_ = std::make_unique<TFileNameFilter>(query_.fileFilter);
    stop_ = false;
    queue_.clear();
    walkDone_ = false;
    // Must begin at the same number as delivered_ below, since Deliver waits for exactly that
    // number first.
    nextSeq_ = 0;
    pending_.clear();
    delivered_ = 0;
    delivering_ = true;
    userStopped_ = false;
    summary_ = {};
    visited_.clear();
    originPrefix_.clear();
    // Read here, on the caller's thread: the environment is no thread's to read concurrently.
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    home_ = home ? home : "";
    xdgConfigHome_ = xdg ? xdg : "";
    running_ = true;
    {
        std::lock_guard<std::mutex> lock(doneMutex_);
        done_ = false;
    }
    // Comes last, because the new thread reads the members set above.
    thread_ = std::thread([this] { Run(); });
}

// Ends the run without waiting for its threads. It takes deliverMutex_, which Deliver holds while
// it calls `matched` and `skipped`, so those two callbacks must not call it. Once it has returned,
// neither of them is called again for this run.
void TFindInFiles::Stop() {
    stop_ = true;
    {
        std::lock_guard<std::mutex> lock(deliverMutex_);
        delivering_ = false;
        // Makes Run leave out the `finished` callback, which a search ended by its match cap still
        // gets.
        userStopped_ = true;
    }
    WakeAll();
}

void TFindInFiles::Wait() {
    // The test allows Wait before the first Start and more than once after it.
    if (thread_.joinable()) thread_.join();
}

// Returns true once the run is over, false when the time runs out first. Since done_ is set after
// the `finished` callback has returned, true also means that this callback is through. The thread
// itself still has to be joined by Wait.
bool TFindInFiles::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(doneMutex_);
    return doneChanged_.wait_for(lock, timeout, [&] { return done_; });
}

// Pushes up to two levels, the user's excludes and then the repository's info/exclude.
// LoadIgnoresAbove calls it before any .gitignore is pushed, so those rank higher.
void TFindInFiles::LoadRepositoryExcludes(TIgnoreStack& ignores, const std::string& root) {
    // Where the repository keeps its own files: ".git" itself, or the folder a ".git" file names;
    // a linked work tree shares its info folder with the main one.
    std::string gitDir = Join(root, ".git");
    struct stat st {};
    if (::stat(gitDir.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        std::string text;
        if (!ReadWholeSmallFile(gitDir, text)) return;
        gitDir = GitDirFromDotGitFile(text, root);
        if (gitDir.empty()) return;
        std::string common;
        // The path in this file may be relative to the folder that holds it: "/r/.git/worktrees/w"
        // with "../.." becomes "/r/.git/worktrees/w/../..", which is "/r/.git". Without the file
        // gitDir stays as it is.
        if (ReadWholeSmallFile(Join(gitDir, "commondir"), common)) {
            while (!common.empty() && (common.back() == '\n' || common.back() == '\r'))
                common.pop_back();
            if (!common.empty()) gitDir = common.front() == '/' ? common : Join(gitDir, common);
        }
    }
    // The user's excludes first, so that every other file's verdict comes before theirs: git
    // ranks a repository's .gitignore files over its info/exclude over the user's file.
    std::string excludesFile = DefaultGitExcludesFile(home_, xdgConfigHome_);
    std::vector<std::string> configs = UserGitConfigFiles(home_, xdgConfigHome_);
    // Comes last, so the repository's own setting wins over the user's.
    configs.push_back(Join(gitDir, "config"));
    for (const std::string& config : configs) {
        std::string text;
        if (!ReadWholeSmallFile(config, text)) continue;
        if (const std::optional<std::string> value = ConfigExcludesFile(text)) {
            // Replaces what earlier files said. An empty value leaves the path empty, so not even
            // the default file is read; a configuration without the setting changes nothing.
            excludesFile = ExpandGitPath(*value, home_);
            // A relative path is taken from the work tree, where git is usually started.
            if (!excludesFile.empty() && excludesFile.front() != '/')
                excludesFile = Join(root, excludesFile);
        }
    }
    // Both are pushed with an empty base, because their patterns count from the top of the work
    // tree, and paths are matched relative to that.
    for (const std::string& path : {excludesFile, Join(gitDir, "info/exclude")}) {
        std::string text;
        if (!path.empty() && ReadWholeSmallFile(path, text))
            ignores.Push("", std::make_shared<TGitIgnoreRules>(text));
    }
}

// Finds the repository around the searched folder and pushes the rules that lie above it. For
// "/r/a/b" in the repository "/r" it pushes "/r/.gitignore" with base "" and "/r/a/.gitignore"
// with base "a/", and sets originPrefix_ to "a/b/". The searched folder's own .gitignore is left
// to Walk.
void TFindInFiles::LoadIgnoresAbove(TIgnoreStack& ignores) {
    // The rules of the repository's folders above the searched one apply to it too.
    std::vector<std::string> above; // nearest first
    struct stat st {};
    std::string dir = query_.folder;
    bool found = false;
    for (int depth = 0; depth < 64; ++depth) {
        if (::lstat(Join(dir, ".git").c_str(), &st) == 0) {
            found = true;
            break;
        }
        const std::size_t up = dir.rfind('/');
        if (up == std::string::npos || dir == "/") break;
        above.push_back(dir.substr(up + 1));
        dir = up == 0 ? std::string("/") : dir.substr(0, up);
    }
    // Outside a repository originPrefix_ stays empty, and the .gitignore files met during the walk
    // still count.
    if (!found) return;
    LoadRepositoryExcludes(ignores, dir);
    std::string base;
    // From the top down, so that a deeper file lies higher on the stack and wins.
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        std::string text;
        if (ReadWholeSmallFile(Join(dir, ".gitignore"), text))
            ignores.Push(base, std::make_shared<TGitIgnoreRules>(text));
        dir = Join(dir, *it);
        base += *it + "/";
    }
    // Walk puts this before its own relative paths, so that they fit the bases pushed here.
    originPrefix_ = base;
}

// The body of the run's thread: it checks the pattern, starts the workers, walks the folders
// itself, joins the workers and reports. The workers start before the walk, so the first files are
// searched while later ones are still being found.
void TFindInFiles::Run() {
    const std::string error = FindPatternError(query_);
    if (!error.empty()) {
        std::lock_guard<std::mutex> lock(deliverMutex_);
        summary_.error = error;
    } else {
        unsigned threads = query_.threads ? query_.threads : std::thread::hardware_concurrency();
        // hardware_concurrency may return 0 when it cannot tell; without a worker a full queue
        // would block the walk for good.
        threads = std::max(1u, threads);
        std::vector<std::thread> workers;
        workers.reserve(threads);
        for (unsigned i = 0; i < threads; ++i)
            workers.emplace_back([this] { Worker(); });
        TIgnoreStack ignores;
        LoadIgnoresAbove(ignores);
        struct stat st {};
        const bool exists = ::stat(query_.folder.c_str(), &st) == 0;
        const int statError = errno;
        if (!exists || !S_ISDIR(st.st_mode)) {
            std::lock_guard<std::mutex> lock(deliverMutex_);
            summary_.error =
                query_.folder + ": " + (exists ? "not a folder" : ErrorReason(statError));
        } else {
            // The searched folder counts as visited, so a mount inside it that leads back here is
            // not walked again.
            visited_.emplace_back(st.st_dev, st.st_ino);
            Walk(query_.folder, "", ignores);
        }
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            // Set under the lock, so a worker between its test and its wait cannot miss it.
            // Workers still empty the queue before they leave.
            walkDone_ = true;
        }
        workReady_.notify_all();
        for (std::thread& worker : workers)
            worker.join();
    }
    std::function<void(const TFindSummary&)> finished;
    TFindSummary summary;
    {
        std::lock_guard<std::mutex> lock(deliverMutex_);
        // The match cap sets stop_ too, so a capped run is told apart here and does not count as
        // stopped.
        summary_.stopped = stop_.load() && !summary_.capped;
        summary = summary_;
        // Copied under the lock and called after it is released, so `finished` may call Stop
        // without blocking on deliverMutex_.
        if (!userStopped_) finished = callbacks_.finished;
    }
    // Cleared before the callback, which therefore already sees the search as not running.
    running_ = false;
    if (finished) finished(summary);
    {
        std::lock_guard<std::mutex> lock(doneMutex_);
        done_ = true;
    }
    doneChanged_.notify_all();
}

void TFindInFiles::WakeAll() {
    // Under the lock, so a thread between its test and its wait cannot miss it.
    std::lock_guard<std::mutex> lock(queueMutex_);
    workReady_.notify_all();
    roomReady_.notify_all();
}

// Moves a batch of files to the queue and leaves `jobs` empty for its next use. The walk waits
// while 8192 or more files are queued. A batch goes in as a whole, so the queue can pass that
// mark: 8191 waiting files and a batch of 500 make 8691.
void TFindInFiles::Enqueue(std::vector<TJob>& jobs) {
    if (jobs.empty()) return;
    const std::size_t count = jobs.size();
    {
        std::unique_lock<std::mutex> lock(queueMutex_);
        // Tells the workers that someone waits for room; they read it under the same lock and skip
        // the notification otherwise.
        walkWaiting_ = true;
        roomReady_.wait(lock, [&] { return queue_.size() < kQueueAhead || stop_.load(); });
        walkWaiting_ = false;
        for (TJob& job : jobs)
            queue_.push_back(std::move(job));
    }
    jobs.clear();
    if (count > 1)
        workReady_.notify_all();
    else
        workReady_.notify_one();
}

// Handles one folder and calls itself for those below. `dir` is the path to open; `relDir` is the
// same folder relative to the searched one, empty or ending in "/". On return `ignores` is as deep
// as it was on entry. Only the run's thread comes here, so nextSeq_ and visited_ need no lock.
void TFindInFiles::Walk(const std::string& dir, const std::string& relDir, TIgnoreStack& ignores) {
    if (stop_) return;
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) {
        const int error = errno;
        TOutcome outcome;
        outcome.kind = TOutcome::TKind::Skipped;
        outcome.file.path = dir;
        outcome.file.relPath = relDir.empty() ? "." : relDir.substr(0, relDir.size() - 1);
        outcome.reason = ErrorReason(error);
        // Takes a number of its own, so that an unreadable folder is reported at its place among
        // the files.
        Deliver(nextSeq_++, std::move(outcome));
        return;
    }
    struct TEntry {
        std::string name;
        unsigned char type;
    };
    std::vector<TEntry> entries;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string_view name = entry->d_name;
        // Leaves out the repository's own files at any depth, along with the two entries that
        // would send the walk in circles.
        if (name == "." || name == ".." || name == ".git") continue;
        entries.push_back({std::string(name), entry->d_type});
    }
    ::closedir(handle);
    // readdir gives no useful order; sorting by name makes the order of the results the same from
    // run to run.
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.name < b.name; });

    // The rules are loaded before any entry is judged, since names that sort before ".gitignore"
    // have to obey them too.
    bool pushed = false;
    for (const TEntry& entry : entries)
        if (entry.name == ".gitignore" && (entry.type == DT_REG || entry.type == DT_UNKNOWN)) {
            std::string text;
            if (ReadWholeSmallFile(Join(dir, entry.name), text)) {
                auto rules = std::make_shared<TGitIgnoreRules>(text);
                if (!rules->Empty()) {
                    ignores.Push(originPrefix_ + relDir, std::move(rules));
                    pushed = true;
                }
            }
        }

    std::vector<TJob> jobs;
    for (const TEntry& entry : entries) {
        if (stop_) break;
        const std::string path = Join(dir, entry.name);
        const std::string rel = relDir + entry.name;
        // Some file systems leave the type open, and a link's type says nothing about its target,
        // so both cases ask the system below.
        unsigned char type = entry.type;
        bool viaLink = false;
        struct stat st {};
        if (type == DT_UNKNOWN || type == DT_LNK) {
            if (::lstat(path.c_str(), &st) != 0) continue;
            if (S_ISLNK(st.st_mode)) {
                viaLink = true;
                // A link is searched when it names a file; folders behind links are not walked:
                // one inside the tree is walked under its own name, one outside is not ours.
                if (::stat(path.c_str(), &st) != 0) continue;
            }
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            if (viaLink) continue;
            // An ignored folder is not entered, so a "!" rule further down cannot bring back a
            // file inside it.
            if (ignores.Ignored(originPrefix_ + rel, true)) continue;
            if (::stat(path.c_str(), &st) == 0) {
                // Device and inode together name a folder whatever path led to it.
                const std::pair<std::uint64_t, std::uint64_t> id{st.st_dev, st.st_ino};
                // A folder reached twice (a bind mount of its parent) is walked once.
                if (std::find(visited_.begin(), visited_.end(), id) != visited_.end()) continue;
                visited_.push_back(id);
            }
            Enqueue(jobs); // the files found so far go first
            Walk(path, rel + "/", ignores);
            continue;
        }
        // Leaves out pipes, sockets and devices.
        if (type != DT_REG) continue;
        // The filter sees the path relative to the searched folder, the ignore rules see it
        // relative to the repository. A file has to pass both.
        if (!filter_->Accepts(rel)) continue;
        if (ignores.Ignored(originPrefix_ + rel, false)) continue;
        // The number is drawn after the tests: one that was never delivered would hold back the
        // outcomes after it in Deliver.
        jobs.push_back({nextSeq_++, path, rel});
    }
    Enqueue(jobs);
    // Reached after a stop as well, because the loop above breaks and does not return.
    if (pushed) ignores.Pop();
}

// Takes files from the queue until it is empty and the walk is done, or until the search is
// stopped. Several workers run this at once, so files finish out of order; the number in the job
// lets Deliver restore it.
void TFindInFiles::Worker() {
    TFileSearcher searcher(query_);
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            workReady_.wait(lock, [&] { return !queue_.empty() || walkDone_ || stop_.load(); });
            // After a stop, files still in the queue are dropped.
            if (stop_ || queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            if (walkWaiting_ && queue_.size() < kQueueAhead) roomReady_.notify_one();
        }
        TOutcome outcome;
        outcome.file.path = std::move(job.path);
        outcome.file.relPath = std::move(job.relPath);
        const TFileSearcher::TOutcome result = searcher.Search(
            outcome.file.path, outcome.file.matches, outcome.reason, query_.maxMatches, &stop_);
        switch (result) {
        case TFileSearcher::TOutcome::Stopped:
            // Nothing is delivered for this file, which leaves a gap in the numbers. That does no
            // harm, as the search is being stopped.
            return;
        case TFileSearcher::TOutcome::Binary:
            outcome.kind = TOutcome::TKind::Binary;
            break;
        case TFileSearcher::TOutcome::Skipped:
            outcome.kind = TOutcome::TKind::Skipped;
            break;
        case TFileSearcher::TOutcome::Searched:
            outcome.kind =
                outcome.file.matches.empty() ? TOutcome::TKind::None : TOutcome::TKind::Matched;
            break;
        }
        Deliver(job.seq, std::move(outcome));
    }
}

// Takes outcomes in any order and hands them on by number. If 3 is due, 5 and 4 wait in pending_
// when they come first, and the arrival of 3 releases all three. The lock is held during the
// `matched` and `skipped` callbacks, so they run one at a time, on whichever thread delivered; a
// slow one holds up the others.
void TFindInFiles::Deliver(std::size_t seq, TOutcome outcome) {
    std::lock_guard<std::mutex> lock(deliverMutex_);
    pending_.emplace(seq, std::move(outcome));
    // Whoever completes the next file in the walk's order hands on every file ready after it.
    for (auto it = pending_.find(delivered_); it != pending_.end();
         it = pending_.find(delivered_)) {
        TOutcome ready = std::move(it->second);
        pending_.erase(it);
        ++delivered_;
        // After a stop or the cap, outcomes are taken out but neither counted nor reported.
        if (!delivering_) continue;
        switch (ready.kind) {
        case TOutcome::TKind::None:
            ++summary_.filesSearched;
            break;
        case TOutcome::TKind::Binary:
            ++summary_.binary;
            break;
        case TOutcome::TKind::Skipped:
            ++summary_.skipped;
            if (callbacks_.skipped)
                callbacks_.skipped({std::move(ready.file.path), std::move(ready.file.relPath),
                                    std::move(ready.reason)});
            break;
        case TOutcome::TKind::Matched: {
            ++summary_.filesSearched;
            std::vector<TFoundMatch>& matches = ready.file.matches;
            // Cannot wrap, because a file's matches are cut to the room left before they are
            // added. With a cap of 1000 and 990 matches so far, a file with 25 keeps 10.
            const std::size_t room = query_.maxMatches - summary_.matches;
            // Reaching the cap exactly counts as capped too, although no match was cut off.
            if (matches.size() >= room) {
                matches.resize(room);
                summary_.capped = true;
            }
            if (!matches.empty()) {
                ++summary_.filesMatched;
                summary_.matches += matches.size();
                if (callbacks_.matched) callbacks_.matched(std::move(ready.file));
            }
            if (summary_.capped) {
                // The cap ends the search; nothing after it is handed on.
                delivering_ = false;
                // Ends the walk and the workers, while userStopped_ stays as it is, so Run still
                // calls `finished`.
                stop_ = true;
                workReady_.notify_all();
                roomReady_.notify_all();
            }
            break;
        }
        }
    }
}

} // namespace quillet
