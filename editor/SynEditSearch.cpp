// The search engine: line-range search forwards and backwards, and the buffer search with results.
#include "editor/SynEditSearch.h"

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/regex.h"

#include <algorithm>
#include <bit>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// 32 places at a time where the processor has AVX2, chosen when the program runs.
#define QUILLET_SEARCH_AVX2 1
#endif

namespace quillet {

namespace {

// Lines read per call when scanning a range; the runs grow up to this.
constexpr std::size_t kRunCapacity = 1024;

// (line, column) order; both positions 1-based.
bool Before(TPoint a, TPoint b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// Splits at line breaks: CR or LF, with CR LF and LF CR counting as one break.
std::vector<std::string> SplitAtLineBreaks(std::string_view text) {
    std::vector<std::string> pieces(1);
    for (std::size_t index = 0; index < text.size(); ++index) {
        char c = text[index];
        if (c != '\r' && c != '\n') {
            pieces.back() += c;
            continue;
        }
        if (index + 1 < text.size() && (text[index + 1] == '\r' || text[index + 1] == '\n') &&
            text[index + 1] != c)
            ++index;
        pieces.emplace_back();
    }
    return pieces;
}

TSynEditSearch::TCaseTable MakeCaseTable(bool matchCase) {
    TSynEditSearch::TCaseTable table{};
    for (int value = 0; value < 256; ++value) {
        bool upper = value >= 'A' && value <= 'Z';
        table[std::size_t(value)] = std::uint8_t(!matchCase && upper ? value + ('a' - 'A') : value);
    }
    return table;
}

// Finds where a piece may start: the places whose first byte and whose byte at the piece's last
// offset equal the piece's (an ASCII letter in either case when case is ignored). Two bytes far
// apart rule out far more places than two neighbours do. Candidates are looked for in
// [lo, hi); the caller guarantees that the bytes up to hi - 1 + Reach() may be read. Places are
// tested 32 at a time with AVX2, 16 with SSE2, then one by one.
class TCandidateFinder {
public:
    TCandidateFinder(std::string_view piece, bool matchCase) : reach_(piece.size() - 1) {
        Prepare(std::uint8_t(piece.front()), matchCase, first_, firstFold_);
        Prepare(std::uint8_t(piece.back()), matchCase, last_, lastFold_);
    }

    // How far past a candidate its test reads.
    [[nodiscard]] std::size_t Reach() const { return reach_; }

    // The first candidate in [lo, hi), or nullptr.
    [[nodiscard]] const char* Next(const char* lo, const char* hi) const {
        if (const char* found = NextInBlocks(lo, hi)) return found;
        for (auto* p = reinterpret_cast<const std::uint8_t*>(lo);
             p < reinterpret_cast<const std::uint8_t*>(hi); ++p)
            if (Is(p)) return reinterpret_cast<const char*>(p);
        return nullptr;
    }

    // Like Next, but tests whole blocks of places only, and leaves `lo` at the first place it
    // did not test: a stretch that is still growing pays for no partial block.
    [[nodiscard]] const char* NextInBlocks(const char*& lo, const char* hi) const {
        const auto* p = reinterpret_cast<const std::uint8_t*>(lo);
        const auto* stop = reinterpret_cast<const std::uint8_t*>(hi);
        const std::uint8_t* found = nullptr;
#if defined(QUILLET_SEARCH_AVX2)
        if (HasAvx2()) found = NextWide(p, stop);
#endif
#if defined(__SSE2__)
        for (; !found && stop - p >= 16; p += 16)
            if (const unsigned mask = Mask16(p)) found = p + std::countr_zero(mask);
#endif
        lo = reinterpret_cast<const char*>(p);
        return reinterpret_cast<const char*>(found);
    }

    // The last candidate in [lo, hi), or nullptr.
    [[nodiscard]] const char* Previous(const char* lo, const char* hi) const {
        if (const char* found = PreviousInBlocks(lo, hi)) return found;
        for (auto* p = reinterpret_cast<const std::uint8_t*>(hi);
             p > reinterpret_cast<const std::uint8_t*>(lo);)
            if (Is(--p)) return reinterpret_cast<const char*>(p);
        return nullptr;
    }

    // Like Previous, but tests whole blocks of places only, and leaves `hi` just above the
    // last place it did not test.
    [[nodiscard]] const char* PreviousInBlocks(const char* lo, const char*& hi) const {
        const auto* start = reinterpret_cast<const std::uint8_t*>(lo);
        const auto* p = reinterpret_cast<const std::uint8_t*>(hi);
        const std::uint8_t* found = nullptr;
#if defined(QUILLET_SEARCH_AVX2)
        if (HasAvx2()) found = PreviousWide(start, p);
#endif
#if defined(__SSE2__)
        for (; !found && p - start >= 16; p -= 16)
            if (const unsigned mask = Mask16(p - 16))
                found = p - 16 + (31 - std::countl_zero(mask));
#endif
        hi = reinterpret_cast<const char*>(p);
        return reinterpret_cast<const char*>(found);
    }

private:
    // A letter compares with its case bit set, so both cases meet one value.
    static void Prepare(std::uint8_t c, bool matchCase, std::uint8_t& value, std::uint8_t& fold) {
        const std::uint8_t lower = std::uint8_t(c | 0x20);
        const bool letter = !matchCase && lower >= 'a' && lower <= 'z';
        fold = letter ? 0x20 : 0;
        value = letter ? lower : c;
    }
    [[nodiscard]] bool Is(const std::uint8_t* p) const {
        return std::uint8_t(p[0] | firstFold_) == first_ &&
               std::uint8_t(p[reach_] | lastFold_) == last_;
    }
#if defined(__SSE2__)
    // Bit i set: p + i is a candidate.
    [[nodiscard]] unsigned Mask16(const std::uint8_t* p) const {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + reach_));
        const __m128i hit =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, _mm_set1_epi8(char(firstFold_))),
                                         _mm_set1_epi8(char(first_))),
                          _mm_cmpeq_epi8(_mm_or_si128(tail, _mm_set1_epi8(char(lastFold_))),
                                         _mm_set1_epi8(char(last_))));
        return unsigned(_mm_movemask_epi8(hit));
    }
#endif

#if defined(QUILLET_SEARCH_AVX2)
    static bool HasAvx2() {
        static const bool has = __builtin_cpu_supports("avx2");
        return has;
    }
    // Bit i set: p + i is a candidate.
    __attribute__((target("avx2"))) unsigned Mask32(const std::uint8_t* p) const {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + reach_));
        const __m256i hit = _mm256_and_si256(
            _mm256_cmpeq_epi8(_mm256_or_si256(head, _mm256_set1_epi8(char(firstFold_))),
                              _mm256_set1_epi8(char(first_))),
            _mm256_cmpeq_epi8(_mm256_or_si256(tail, _mm256_set1_epi8(char(lastFold_))),
                              _mm256_set1_epi8(char(last_))));
        return unsigned(_mm256_movemask_epi8(hit));
    }
    // The first candidate among whole 32-place blocks from p on; p is left where they end.
    __attribute__((target("avx2"))) const std::uint8_t* NextWide(const std::uint8_t*& p,
                                                                 const std::uint8_t* stop) const {
        for (; stop - p >= 32; p += 32)
            if (const unsigned mask = Mask32(p)) return p + std::countr_zero(mask);
        return nullptr;
    }
    // The last candidate among whole 32-place blocks below p; p is left where they begin.
    __attribute__((target("avx2"))) const std::uint8_t* PreviousWide(const std::uint8_t* start,
                                                                     const std::uint8_t*& p) const {
        for (; p - start >= 32; p -= 32)
            if (const unsigned mask = Mask32(p - 32)) return p - 32 + (31 - std::countl_zero(mask));
        return nullptr;
    }
#endif

    std::size_t reach_;
    std::uint8_t first_ = 0, firstFold_ = 0, last_ = 0, lastFold_ = 0;
};

// Lines whose bytes lie close behind each other in memory are scanned as one stretch, so the
// candidate scan runs over long spans instead of restarting on every short line. Lines join when
// they touch, or when the gap between them is small and both lie in one block the line list says
// may be read through (the line breaks of a loaded file sit there).
class TStretchRule {
public:
    explicit TStretchRule(const TSynEditStringsBase& lines) : lines_(lines) {}

    // Whether `after`, the next non-empty line, may join a stretch whose last non-empty line is
    // `before`.
    [[nodiscard]] bool Joins(std::string_view before, std::string_view after) {
        const auto end = Address(before.data()) + before.size();
        const auto next = Address(after.data());
        if (next == end) return true;
        if (next < end || next - end > kMaxGap) return false;
        if (!Inside(before)) {
            block_ = lines_.BlockHolding(before.data());
            if (!Inside(before)) return false;
        }
        return Inside(after);
    }

private:
    // Bytes between lines scanned for nothing; more than a line break, less than a line.
    static constexpr std::uintptr_t kMaxGap = 16;

    static std::uintptr_t Address(const char* p) { return reinterpret_cast<std::uintptr_t>(p); }
    [[nodiscard]] bool Inside(std::string_view line) const {
        const auto begin = Address(block_.data());
        const auto at = Address(line.data());
        return !block_.empty() && at >= begin && at - begin <= block_.size() &&
               block_.size() - (at - begin) >= line.size();
    }

    const TSynEditStringsBase& lines_;
    std::string_view block_;
};

} // namespace

// The normalized request of one FindInLines call.
struct TSynEditSearch::TLineRange {
    const TSynEditStringsBase& lines;
    int count = 0;
    TPoint startPos;
    TPoint endPos;
    int firstIndex = 0;
    int lastIndex = 0;
    const std::vector<std::string>& patternLines;
};

TSynEditSearch::TSynEditSearch()
    : identChars_(DefaultIdentChars()), regex_(std::make_unique<TRegexEngine>()) {
    regex_->SetCaseInsensitive(!matchCase_);
}

TSynEditSearch::~TSynEditSearch() = default;

TSynEditSearch::TCharSet TSynEditSearch::DefaultIdentChars() {
    TCharSet chars;
    for (int c = '0'; c <= '9'; ++c)
        chars.set(std::size_t(c));
    for (int c = 'A'; c <= 'Z'; ++c)
        chars.set(std::size_t(c));
    for (int c = 'a'; c <= 'z'; ++c)
        chars.set(std::size_t(c));
    return chars;
}

// One immutable table per mode, so engines with different case modes never disturb each other.
const TSynEditSearch::TCaseTable& TSynEditSearch::CaseTable(bool matchCase) {
    static const TCaseTable exact = MakeCaseTable(true);
    static const TCaseTable folded = MakeCaseTable(false);
    return matchCase ? exact : folded;
}

void TSynEditSearch::SetSearchText(std::string_view value) {
    if (value == searchText_) return;
    searchText_ = std::string(value);
    patternLines_ = SplitAtLineBreaks(searchText_);
    patternReady_ = false;
    foundCount_ = 0;
}

void TSynEditSearch::SetMatchCase(bool value) {
    matchCase_ = value;
    patternReady_ = false;
    regex_->SetCaseInsensitive(!value);
}

void TSynEditSearch::SetOptions(TSynSearchOptions options) {
    SetMatchCase((options & ssoMatchCase) != 0);
    SetWholeWords((options & ssoWholeWord) != 0);
    SetReverse((options & ssoBackwards) != 0);
    SetUseRegex((options & ssoRegExpr) != 0);
    SetRegexAcrossLines((options & ssoRegExprMultiLine) != 0);
}

bool TSynEditSearch::EqualAt(std::string_view text, std::size_t byteIndex,
                             std::string_view piece) const {
    if (byteIndex > text.size() || text.size() - byteIndex < piece.size()) return false;
    const TCaseTable& table = Table();
    for (std::size_t i = 0; i < piece.size(); ++i)
        if (table[std::uint8_t(text[byteIndex + i])] != table[std::uint8_t(piece[i])]) return false;
    return true;
}

// The group keeps an alternation inside the word boundaries.
std::string TSynEditSearch::RegexExpression() const {
    return wholeWords_ ? "\\b(?:" + searchText_ + ")\\b" : searchText_;
}

void TSynEditSearch::PrepareRegex(bool multiLine) {
    regex_->SetCaseInsensitive(!matchCase_);
    regex_->SetMultiLine(multiLine);
    regex_->SetExpression(RegexExpression());
}

// ---------------------------------------------------------------------------------------------
// Line-range search

bool TSynEditSearch::FindInLines(const TSynEditStringsBase& lines, TPoint startPos, TPoint endPos,
                                 TPoint& foundStart, TPoint& foundEnd) {
    const int count = lines.Count();
    if (searchText_.empty() || count <= 0) return false;

    // A position at the end of a line (length + 1) stays there: a pattern starting with a line
    // break can match right at it. Only a column beyond it moves to the next line.
    auto normalize = [&](TPoint pos) {
        if (pos.y <= 0) return TPoint{1, 1};
        if (pos.y > count) return TPoint{1, count + 1};
        if (pos.x > int(lines.LineBytes(pos.y - 1).size()) + 1) return TPoint{1, pos.y + 1};
        if (pos.x <= 0) pos.x = 1;
        return pos;
    };
    startPos = normalize(startPos);
    endPos = Before(endPos, startPos) ? startPos : normalize(endPos);

    TLineRange range{lines,
                     count,
                     startPos,
                     endPos,
                     std::max(0, startPos.y - 1),
                     std::min(count - 1, endPos.y - 1),
                     patternLines_};
    if (range.lastIndex < range.firstIndex) return false;

    const bool multiLine = range.patternLines.size() > 1 || (useRegex_ && regexAcrossLines_);
    if (useRegex_) {
        PrepareRegex(multiLine);
        return multiLine ? FindRegexAcrossLines(range, foundStart, foundEnd)
                         : FindRegexInLines(range, foundStart, foundEnd);
    }
    return FindPlainInLines(range, foundStart, foundEnd);
}

bool TSynEditSearch::FindPlainInLines(const TLineRange& range, TPoint& foundStart,
                                      TPoint& foundEnd) const {
    const std::string& piece = reverse_ ? range.patternLines.back() : range.patternLines.front();
    const int pieceLength = int(piece.size());
    const bool multiLine = range.patternLines.size() > 1;
    if (!multiLine && pieceLength > 0)
        return reverse_ ? FindPieceBackward(range, foundStart, foundEnd)
                        : FindPieceForward(range, foundStart, foundEnd);
    const int step = reverse_ ? -1 : 1;
    for (int index = reverse_ ? range.lastIndex : range.firstIndex;
         index >= range.firstIndex && index <= range.lastIndex; index += step) {
        const std::string_view line = range.lines.LineBytes(index);
        const int lineLength = int(line.size());
        const bool special = reverse_ ? index == range.endPos.y - 1 : index == range.startPos.y - 1;

        // The widest byteX at which the piece still fits in the line.
        const int lastFit = lineLength - pieceLength;
        if (lastFit < 0) continue;
        int byteX;
        if (!reverse_) {
            byteX = special ? std::max(0, range.startPos.x - 1) : 0;
            // A multi-line piece must end its line; an empty piece sits at the line end.
            byteX = byteX <= lastFit ? lastFit : lastFit + 1;
        } else {
            byteX = special ? std::clamp(range.endPos.x - pieceLength - 1, 0, lastFit) : lastFit;
            // A multi-line piece must start its line; an empty piece sits at column 1.
            if (multiLine || pieceLength == 0) byteX = 0;
        }
        for (; byteX >= 0 && byteX <= lastFit; byteX += step) {
            TCheck check = TryPieceAt(range, index, line, byteX, piece, foundStart, foundEnd);
            if (check == TCheck::Pass) return true;
            if (check == TCheck::OutOfRange) return false;
            if (multiLine || pieceLength == 0) break;
        }
    }
    return false;
}

TSynEditSearch::TCheck TSynEditSearch::TryPieceAt(const TLineRange& range, int index,
                                                  std::string_view line, int byteX,
                                                  std::string_view piece, TPoint& foundStart,
                                                  TPoint& foundEnd) const {
    if (wholeWords_ && byteX > 0 && IsWordChar(line[std::size_t(byteX - 1)])) return TCheck::Fail;
    if (!EqualAt(line, std::size_t(byteX), piece)) return TCheck::Fail;
    return CheckPlainMatch(range, index, line, byteX, foundStart, foundEnd);
}

// The common search: forwards, for a pattern within one line. Lines are read a run at a time
// and scanned a stretch at a time (TStretchRule); a candidate is then checked by the exact
// per-line rules on the line that holds it. A stretch grows a few lines at a time while it is
// scanned, so a match a few lines on costs no more lines than it needs.
bool TSynEditSearch::FindPieceForward(const TLineRange& range, TPoint& foundStart,
                                      TPoint& foundEnd) const {
    constexpr int kGrowth = 16; // lines a stretch grows by at a time
    const std::string& piece = range.patternLines.front();
    const TCandidateFinder finder(piece, matchCase_);
    TStretchRule rule(range.lines);
    std::vector<std::string_view>& run = lineRun_;
    if (run.empty()) run.resize(kRunCapacity);
    // Runs start short, since a match is often near, and grow while none is found.
    std::size_t runLength = 16;
    for (int runStart = range.firstIndex; runStart <= range.lastIndex;
         runLength = std::min(runLength * 2, run.size())) {
        const std::size_t wanted = std::min(runLength, std::size_t(range.lastIndex - runStart + 1));
        const int filled = range.lines.LineBytesRun(runStart, std::span(run).first(wanted));
        if (filled <= 0) break;
        const auto line = [&run](int k) { return run[std::size_t(k)]; };
        for (int k = 0; k < filled;) {
            if (line(k).size() < piece.size()) {
                ++k;
                continue;
            }
            const char* from = line(k).data();
            if (runStart + k == range.startPos.y - 1)
                from += std::clamp(range.startPos.x - 1, 0, int(line(k).size()));
            int last = k;     // the stretch's last non-empty line
            int next = k + 1; // the first line not yet joined or refused
            int at = k;       // the line holding the candidate; candidates only move forward
            for (bool closed = false; !closed;) {
                bool refused = false;
                for (const int stop = std::min(filled, next + kGrowth); next < stop; ++next) {
                    if (line(next).empty()) continue;
                    if (!rule.Joins(line(last), line(next))) {
                        refused = true;
                        break;
                    }
                    last = next;
                }
                closed = refused || next >= filled;
                const char* const hi = line(last).data() + line(last).size() - finder.Reach();
                while (from < hi) {
                    const char* candidate =
                        closed ? finder.Next(from, hi) : finder.NextInBlocks(from, hi);
                    if (candidate == nullptr) break;
                    from = candidate;
                    while (line(at).empty() || from >= line(at).data() + line(at).size())
                        ++at;
                    if (from < line(at).data()) { // between two lines
                        from = line(at).data();
                        continue;
                    }
                    const TCheck check =
                        TryPieceAt(range, runStart + at, line(at), int(from - line(at).data()),
                                   piece, foundStart, foundEnd);
                    if (check == TCheck::Pass) return true;
                    if (check == TCheck::OutOfRange) return false;
                    ++from;
                }
            }
            k = last + 1;
        }
        runStart += filled;
    }
    return false;
}

// The same backwards: runs are read from the end of the range towards its start, stretches
// grow downwards and are scanned from their end, and the first candidate that passes is the last
// match.
bool TSynEditSearch::FindPieceBackward(const TLineRange& range, TPoint& foundStart,
                                       TPoint& foundEnd) const {
    constexpr int kGrowth = 16;
    const std::string& piece = range.patternLines.back();
    const TCandidateFinder finder(piece, matchCase_);
    TStretchRule rule(range.lines);
    std::vector<std::string_view>& run = lineRun_;
    if (run.empty()) run.resize(kRunCapacity);
    std::size_t runLength = 16;
    for (int runEnd = range.lastIndex; runEnd >= range.firstIndex;
         runLength = std::min(runLength * 2, run.size())) {
        const std::size_t wanted = std::min(runLength, std::size_t(runEnd - range.firstIndex + 1));
        const int runStart = runEnd - int(wanted) + 1;
        const int filled = range.lines.LineBytesRun(runStart, std::span(run).first(wanted));
        if (filled != int(wanted)) break;
        const auto line = [&run](int k) { return run[std::size_t(k)]; };
        for (int k = filled - 1; k >= 0;) {
            if (line(k).size() < piece.size()) {
                --k;
                continue;
            }
            // Nothing may end past the end position.
            std::size_t usable = line(k).size();
            if (runStart + k == range.endPos.y - 1)
                usable = std::size_t(std::clamp(range.endPos.x - 1, 0, int(usable)));
            const char* hi =
                line(k).data() + (usable >= piece.size() ? usable - finder.Reach() : 0);
            int first = k;    // the stretch's first non-empty line
            int next = k - 1; // the first line not yet joined or refused
            int at = k;       // the line holding the candidate; candidates only move backward
            for (bool closed = false; !closed;) {
                bool refused = false;
                for (const int stop = std::max(-1, next - kGrowth); next > stop; --next) {
                    if (line(next).empty()) continue;
                    // Lines join in address order: the earlier line is asked about first.
                    if (!rule.Joins(line(next), line(first))) {
                        refused = true;
                        break;
                    }
                    first = next;
                }
                closed = refused || next < 0;
                const char* const lo = line(first).data();
                while (hi > lo) {
                    const char* const candidate =
                        closed ? finder.Previous(lo, hi) : finder.PreviousInBlocks(lo, hi);
                    if (candidate == nullptr) break;
                    while (line(at).empty() || candidate < line(at).data())
                        --at;
                    const std::string_view text = line(at);
                    if (candidate >= text.data() + text.size()) { // between two lines
                        hi = text.data() + text.size();
                        continue;
                    }
                    const TCheck check =
                        TryPieceAt(range, runStart + at, text, int(candidate - text.data()), piece,
                                   foundStart, foundEnd);
                    if (check == TCheck::Pass) return true;
                    if (check == TCheck::OutOfRange) return false;
                    hi = candidate;
                }
            }
            k = first - 1;
        }
        runEnd = runStart - 1;
    }
    return false;
}

TSynEditSearch::TCheck TSynEditSearch::CheckPlainMatch(const TLineRange& range, int index,
                                                       std::string_view line, int byteX,
                                                       TPoint& foundStart, TPoint& foundEnd) const {
    const std::vector<std::string>& patternLines = range.patternLines;
    const int pieceCount = int(patternLines.size());
    const int pieceLength = int((reverse_ ? patternLines.back() : patternLines.front()).size());
    TPoint matchStart{byteX + 1, index + 1};
    TPoint matchEnd{byteX + pieceLength + 1, index + 1};
    std::string_view startLine = line;
    std::string_view endLine = line;

    if (pieceCount > 1 && !reverse_) {
        if (byteX + pieceLength != int(line.size())) return TCheck::Fail;
        for (int k = 1; k < pieceCount; ++k) {
            const int textIndex = index + k;
            if (textIndex >= range.count) return TCheck::Fail;
            const std::string_view text = range.lines.LineBytes(textIndex);
            const std::string& pattern = patternLines[std::size_t(k)];
            if (k < pieceCount - 1) {
                if (text.size() != pattern.size() || !EqualAt(text, 0, pattern))
                    return TCheck::Fail;
            } else {
                if (!EqualAt(text, 0, pattern)) return TCheck::Fail;
                matchEnd = TPoint{int(pattern.size()) + 1, textIndex + 1};
                endLine = text;
            }
        }
    } else if (pieceCount > 1) {
        if (byteX != 0) return TCheck::Fail;
        for (int k = 1; k < pieceCount; ++k) {
            const int textIndex = index - k;
            if (textIndex < 0) return TCheck::Fail;
            const std::string_view text = range.lines.LineBytes(textIndex);
            const std::string& pattern = patternLines[std::size_t(pieceCount - 1 - k)];
            if (k < pieceCount - 1) {
                if (text.size() != pattern.size() || !EqualAt(text, 0, pattern))
                    return TCheck::Fail;
            } else {
                if (text.size() < pattern.size() ||
                    !EqualAt(text, text.size() - pattern.size(), pattern))
                    return TCheck::Fail;
                matchStart = TPoint{int(text.size() - pattern.size()) + 1, textIndex + 1};
                startLine = text;
            }
        }
    }

    if (wholeWords_) {
        if (matchStart.x > 1 && IsWordChar(startLine[std::size_t(matchStart.x - 2)]))
            return TCheck::Fail;
        if (matchEnd.x <= int(endLine.size()) && IsWordChar(endLine[std::size_t(matchEnd.x - 1)]))
            return TCheck::Fail;
    }
    // Candidates come in scan order, so once one leaves the range on the far side, all later do.
    if (Before(matchStart, range.startPos)) return reverse_ ? TCheck::OutOfRange : TCheck::Fail;
    if (Before(range.endPos, matchEnd)) return reverse_ ? TCheck::Fail : TCheck::OutOfRange;
    foundStart = matchStart;
    foundEnd = matchEnd;
    return TCheck::Pass;
}

bool TSynEditSearch::FindRegexInLines(const TLineRange& range, TPoint& foundStart,
                                      TPoint& foundEnd) {
    const int step = reverse_ ? -1 : 1;
    for (int index = reverse_ ? range.lastIndex : range.firstIndex;
         index >= range.firstIndex && index <= range.lastIndex; index += step) {
        const std::string_view line = range.lines.LineBytes(index);
        const int lineLength = int(line.size());
        int matchPos = 0;
        if (!reverse_) {
            const bool special = index == range.startPos.y - 1;
            const int fromX = special ? std::clamp(range.startPos.x, 1, lineLength + 1) : 1;
            regex_->SetInput(line);
            if (!regex_->Exec(fromX)) continue;
            matchPos = regex_->MatchPos();
        } else {
            // Only the bytes before the end position are searched, so no match runs past it.
            const bool special = index == range.endPos.y - 1;
            const int cutLength =
                special ? std::clamp(range.endPos.x - 1, 0, lineLength) : lineLength;
            regex_->SetInput(std::string_view(line).substr(0, std::size_t(cutLength)));
            if (!regex_->Exec(1)) continue;
            // The last match start: a match exists from every offset up to it and from none after.
            int best = regex_->MatchPos();
            int low = best + 1;
            int high = cutLength + 1;
            while (low <= high) {
                const int middle = low + (high - low) / 2;
                if (regex_->Exec(middle)) {
                    best = regex_->MatchPos();
                    low = best + 1;
                } else {
                    high = middle - 1;
                }
            }
            if (!regex_->Exec(best)) return false;
            matchPos = regex_->MatchPos();
        }
        const TPoint matchStart{matchPos, index + 1};
        const TPoint matchEnd{matchPos + regex_->MatchLen(), index + 1};
        if (Before(matchStart, range.startPos) || Before(range.endPos, matchEnd)) return false;
        foundStart = matchStart;
        foundEnd = matchEnd;
        replacement_ = regex_->Substitute(replaceTemplate_);
        return true;
    }
    return false;
}

bool TSynEditSearch::FindRegexAcrossLines(const TLineRange& range, TPoint& foundStart,
                                          TPoint& foundEnd) {
    if (reverse_)
        throw ESynError(
            "not implemented yet: searching backwards multiple lines with regular expressions");
    // The scan starts on the start line itself (firstIndex == startPos.y - 1 after normalizing).
    std::vector<std::size_t> lineOffsets; // 0-based offset of each joined line's first byte
    std::string joined;
    std::size_t expectedLength = 0;
    for (int index = range.firstIndex; index <= range.lastIndex; ++index) {
        if (index > range.firstIndex) joined += '\n';
        lineOffsets.push_back(joined.size());
        const std::string_view line = range.lines.LineBytes(index);
        expectedLength += line.size() + (index > range.firstIndex ? 1 : 0);
        joined += line;
    }
    if (expectedLength != joined.size()) DebugLog("inconsistency");

    regex_->SetMultiLine(true);
    regex_->SetInput(joined);
    const int fromX = std::clamp(range.startPos.x, 1,
                                 int(lineOffsets.size() > 1 ? lineOffsets[1] : joined.size() + 1));
    if (!regex_->Exec(fromX)) return false;

    auto toPoint = [&](std::size_t offset) {
        auto after = std::upper_bound(lineOffsets.begin(), lineOffsets.end(), offset);
        const std::size_t lineIndex = std::size_t(after - lineOffsets.begin()) - 1;
        return TPoint{int(offset - lineOffsets[lineIndex]) + 1,
                      range.firstIndex + int(lineIndex) + 1};
    };
    const std::size_t startOffset = std::size_t(regex_->MatchPos() - 1);
    const TPoint matchStart = toPoint(startOffset);
    const TPoint matchEnd = toPoint(startOffset + std::size_t(regex_->MatchLen()));
    if (Before(matchStart, range.startPos) || Before(range.endPos, matchEnd)) return false;
    foundStart = matchStart;
    foundEnd = matchEnd;
    replacement_ = regex_->Substitute(replaceTemplate_);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Buffer search

void TSynEditSearch::PreparePattern() {
    if (searchText_.empty()) throw ESynError("Pattern is empty");
    patternLength_ = searchText_.size();
    patternReady_ = true;
}

int TSynEditSearch::FindFirstInText(std::string_view text) {
    text_ = std::string(text);
    scanned_ = text_;
    position_ = 0;
    regexNext_ = 1;
    if (text_.empty()) return 0;
    if (useRegex_) {
        PrepareRegex(regexAcrossLines_);
        regex_->SetInput(text_);
        return NextRegexInText();
    }
    if (!patternReady_) PreparePattern();
    if (text_.size() < patternLength_) {
        position_ = text_.size();
        return 0;
    }
    return NextPlainInText();
}

int TSynEditSearch::FindNextInText() {
    if (useRegex_) return NextRegexInText();
    if (!patternReady_) PreparePattern();
    return NextPlainInText();
}

int TSynEditSearch::NextRegexInText() {
    if (regexNext_ > text_.size() + 1 || !regex_->Exec(int(regexNext_))) {
        position_ = text_.size();
        regexNext_ = text_.size() + 2;
        return 0;
    }
    const int matchPos = regex_->MatchPos();
    matchLength_ = regex_->MatchLen();
    position_ = std::size_t(matchPos);
    // Continue after the match; an empty match steps one byte so the scan always advances.
    regexNext_ = std::size_t(matchPos) + std::size_t(std::max(matchLength_, 1));
    ++foundCount_;
    replacement_ = regex_->Substitute(replaceTemplate_);
    return matchPos;
}

// position_ is the 0-based offset where the next match may start: the end of the last one.
int TSynEditSearch::NextPlainInText() {
    const std::size_t textLength = scanned_.size();
    if (position_ >= textLength || textLength - position_ < patternLength_) {
        position_ = textLength;
        return 0;
    }
    const TCandidateFinder finder(searchText_, matchCase_);
    const char* const data = scanned_.data();
    const char* const hi = data + (textLength - finder.Reach());
    for (const char* from = data + position_; (from = finder.Next(from, hi)) != nullptr; ++from) {
        const std::size_t startIndex = std::size_t(from - data);
        const std::size_t endIndex = startIndex + patternLength_;
        bool matched = EqualAt(scanned_, startIndex, searchText_);
        if (matched && wholeWords_) {
            matched = (startIndex == 0 || !IsWordChar(scanned_[startIndex - 1])) &&
                      (endIndex == textLength || !IsWordChar(scanned_[endIndex]));
        }
        if (matched) {
            position_ = endIndex;
            ++foundCount_;
            matchLength_ = int(patternLength_);
            replacement_ = replaceTemplate_;
            return int(startIndex + 1);
        }
    }
    position_ = textLength;
    return 0;
}

int TSynEditSearch::FindAllInText(std::string_view text) {
    if (!patternReady_) PreparePattern();
    results_.clear();
    if (useRegex_) {
        for (int start = FindFirstInText(text); start > 0; start = FindNextInText())
            results_.push_back(TSynEditSearchResult{start, matchLength_, replacement_});
        return int(results_.size());
    }
    // The plain scan reads the caller's bytes in place: they are not needed after this call, so
    // what a later FindNextInText sees is an exhausted, empty text.
    text_.clear();
    scanned_ = text;
    position_ = 0;
    for (int start = NextPlainInText(); start > 0; start = NextPlainInText())
        results_.push_back(TSynEditSearchResult{start, matchLength_, replacement_});
    scanned_ = text_;
    position_ = 0;
    return int(results_.size());
}

int TSynEditSearch::MatchStart(int index) const {
    if (index < 0 || index >= ResultCount()) return 0;
    return results_[std::size_t(index)].start;
}

int TSynEditSearch::MatchLength(int index) const {
    if (index < 0 || index >= ResultCount()) return matchLength_;
    return results_[std::size_t(index)].length;
}

std::string TSynEditSearch::MatchReplacement(int index) const {
    if (index < 0 || index >= ResultCount()) return replacement_;
    return results_[std::size_t(index)].replacement;
}

void TSynEditSearch::FixResults(int firstOffset, int delta) {
    if (delta == 0) return;
    std::erase_if(results_, [&](TSynEditSearchResult& result) {
        if (result.start < firstOffset) return false;
        result.start -= delta;
        return result.start < firstOffset;
    });
}

} // namespace quillet
