// The search engine: line-range search forwards and backwards, and the shift-table buffer search.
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

namespace quillet {

namespace {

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

// Finds where a piece may start: the places whose first two bytes (one for a one-byte piece)
// equal the piece's, an ASCII letter in either case when case is ignored. Where the target has
// SSE2, sixteen places are tested at a time.
class TCandidateFinder {
public:
    TCandidateFinder(std::string_view piece, bool matchCase) : pair_(piece.size() >= 2) {
        Prepare(std::uint8_t(piece[0]), matchCase, first_, firstFold_);
        if (pair_) Prepare(std::uint8_t(piece[1]), matchCase, second_, secondFold_);
    }

    // The first candidate in [from, end), or nullptr. A candidate's second byte may be the
    // first of the next line; the caller's byte check rejects it.
    [[nodiscard]] const char* Next(const char* from, const char* end) const {
        const auto* p = reinterpret_cast<const std::uint8_t*>(from);
        const auto* stop = reinterpret_cast<const std::uint8_t*>(end);
        const std::ptrdiff_t width = pair_ ? 2 : 1; // bytes one test reads
#if defined(__SSE2__)
        const __m128i firstValue = _mm_set1_epi8(char(first_));
        const __m128i firstFold = _mm_set1_epi8(char(firstFold_));
        const __m128i secondValue = _mm_set1_epi8(char(second_));
        const __m128i secondFold = _mm_set1_epi8(char(secondFold_));
        for (; stop - p >= 15 + width; p += 16) {
            const auto* at = reinterpret_cast<const __m128i*>(p);
            __m128i hit = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(at), firstFold), firstValue);
            if (pair_) {
                const auto* next = reinterpret_cast<const __m128i*>(p + 1);
                hit = _mm_and_si128(hit, _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(next), secondFold),
                                                        secondValue));
            }
            if (const unsigned mask = unsigned(_mm_movemask_epi8(hit)))
                return reinterpret_cast<const char*>(p + std::countr_zero(mask));
        }
#endif
        for (; stop - p >= width; ++p)
            if (Is(p[0], first_, firstFold_) && (!pair_ || Is(p[1], second_, secondFold_)))
                return reinterpret_cast<const char*>(p);
        return nullptr;
    }

private:
    // A letter compares with its case bit set, so both cases meet one value.
    static void Prepare(std::uint8_t c, bool matchCase, std::uint8_t& value, std::uint8_t& fold) {
        const std::uint8_t lower = std::uint8_t(c | 0x20);
        const bool letter = !matchCase && lower >= 'a' && lower <= 'z';
        fold = letter ? 0x20 : 0;
        value = letter ? lower : c;
    }
    static bool Is(std::uint8_t c, std::uint8_t value, std::uint8_t fold) {
        return std::uint8_t(c | fold) == value;
    }

    bool pair_;
    std::uint8_t first_ = 0, firstFold_ = 0, second_ = 0, secondFold_ = 0;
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
    shiftValid_ = false;
    foundCount_ = 0;
}

void TSynEditSearch::SetMatchCase(bool value) {
    matchCase_ = value;
    shiftValid_ = false;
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
    if (!reverse_ && !multiLine && pieceLength > 0)
        return FindPieceForward(range, foundStart, foundEnd);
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

// The common search: forwards, for a pattern within one line. Lines are read a run at a time;
// lines whose bytes follow each other in memory (as lines added in bulk do) are scanned as one
// stretch, so the candidate scan runs over long spans instead of restarting on every short line.
bool TSynEditSearch::FindPieceForward(const TLineRange& range, TPoint& foundStart,
                                      TPoint& foundEnd) const {
    const std::string& piece = range.patternLines.front();
    const TCandidateFinder finder(piece, matchCase_);
    std::vector<std::string_view>& run = lineRun_;
    if (run.empty()) run.resize(1024);
    // Runs start short, since a match is often near, and grow while none is found.
    std::size_t runLength = 16;
    for (int runStart = range.firstIndex; runStart <= range.lastIndex;
         runLength = std::min(runLength * 2, run.size())) {
        const std::size_t wanted = std::min(runLength, std::size_t(range.lastIndex - runStart + 1));
        const int filled = range.lines.LineBytesRun(runStart, std::span(run).first(wanted));
        if (filled <= 0) break;
        for (int k = 0; k < filled;) {
            if (run[std::size_t(k)].empty()) {
                ++k;
                continue;
            }
            // A stretch: line k and the lines right behind it in memory (empty ones included).
            const char* begin = run[std::size_t(k)].data();
            const char* end = begin + run[std::size_t(k)].size();
            int last = k;
            for (int j = k + 1; j < filled; ++j) {
                const std::string_view next = run[std::size_t(j)];
                if (!next.empty() && next.data() != end) break;
                end += next.size();
                last = j;
            }
            const char* from = begin;
            if (runStart + k == range.startPos.y - 1)
                from += std::clamp(range.startPos.x - 1, 0, int(run[std::size_t(k)].size()));
            int line = k; // the line holding the candidate; candidates only move forward
            while ((from = finder.Next(from, end)) != nullptr) {
                while (run[std::size_t(line)].empty() ||
                       from >= run[std::size_t(line)].data() + run[std::size_t(line)].size())
                    ++line;
                const std::string_view text = run[std::size_t(line)];
                const TCheck check = TryPieceAt(range, runStart + line, text,
                                                int(from - text.data()), piece, foundStart, foundEnd);
                if (check == TCheck::Pass) return true;
                if (check == TCheck::OutOfRange) return false;
                ++from;
            }
            k = last + 1;
        }
        runStart += filled;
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

void TSynEditSearch::BuildShiftTable() {
    if (searchText_.empty()) throw ESynError("Pattern is empty");
    const TCaseTable& table = Table();
    patternLength_ = searchText_.size();
    shift_.fill(patternLength_ + 1);
    for (std::size_t i = 0; i < patternLength_; ++i)
        shift_[table[std::uint8_t(searchText_[i])]] = patternLength_ - i;
    const std::uint8_t last = table[std::uint8_t(searchText_[patternLength_ - 1])];
    lookAt_ = patternLength_;
    for (std::size_t distance = 1; distance < patternLength_; ++distance) {
        if (table[std::uint8_t(searchText_[patternLength_ - 1 - distance])] == last) {
            lookAt_ = distance;
            break;
        }
    }
    shiftValid_ = true;
}

int TSynEditSearch::FindFirstInText(std::string_view text) {
    text_ = std::string(text);
    position_ = 0;
    regexNext_ = 1;
    if (text_.empty()) return 0;
    if (useRegex_) {
        PrepareRegex(regexAcrossLines_);
        regex_->SetInput(text_);
        return NextRegexInText();
    }
    if (!shiftValid_) BuildShiftTable();
    if (text_.size() < patternLength_) {
        position_ = text_.size();
        return 0;
    }
    return NextPlainInText();
}

int TSynEditSearch::FindNextInText() {
    if (useRegex_) return NextRegexInText();
    if (!shiftValid_) BuildShiftTable();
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

// Quick-search scan: position_ is the 1-based offset of the window's last byte.
int TSynEditSearch::NextPlainInText() {
    const TCaseTable& table = Table();
    const std::size_t textLength = text_.size();
    const auto at = [&](std::size_t position) { return table[std::uint8_t(text_[position - 1])]; };
    const std::uint8_t lastOfPattern = table[std::uint8_t(searchText_[patternLength_ - 1])];

    position_ += patternLength_;
    while (position_ <= textLength) {
        if (at(position_) != lastOfPattern) {
            if (position_ == textLength) break;
            position_ += shift_[at(position_ + 1)];
            continue;
        }
        const std::size_t startIndex = position_ - patternLength_;
        bool matched = EqualAt(text_, startIndex, searchText_);
        if (matched && wholeWords_) {
            matched = (startIndex == 0 || !IsWordChar(text_[startIndex - 1])) &&
                      (position_ == textLength || !IsWordChar(text_[position_]));
        }
        if (matched) {
            ++foundCount_;
            matchLength_ = int(patternLength_);
            replacement_ = replaceTemplate_;
            return int(startIndex + 1);
        }
        position_ += lookAt_;
        if (position_ > textLength) break;
        position_ += shift_[at(position_)] - 1;
    }
    position_ = textLength;
    return 0;
}

int TSynEditSearch::FindAllInText(std::string_view text) {
    if (!shiftValid_) BuildShiftTable();
    results_.clear();
    for (int start = FindFirstInText(text); start > 0; start = FindNextInText())
        results_.push_back(TSynEditSearchResult{start, matchLength_, replacement_});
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
