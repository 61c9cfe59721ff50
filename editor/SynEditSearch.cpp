// The search engine: line-range search forwards and backwards, and the shift-table buffer search.
#include "editor/SynEditSearch.h"

#include <cstring>

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/regex.h"

#include <algorithm>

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
    const int step = reverse_ ? -1 : 1;
    // Forward, candidates are found by their first byte, and by its other case when case is
    // ignored.
    const bool skipByFirstByte = !reverse_ && !multiLine && pieceLength > 0;
    const unsigned char first = pieceLength > 0 ? std::uint8_t(piece[0]) : 0;
    unsigned char firstOther = first;
    if (skipByFirstByte && !matchCase_) {
        const TCaseTable& table = Table();
        for (int b = 0; b < 256; ++b)
            if (b != first && table[std::size_t(b)] == table[first]) firstOther = std::uint8_t(b);
    }
    for (int index = reverse_ ? range.lastIndex : range.firstIndex;
         index >= range.firstIndex && index <= range.lastIndex; index += step) {
        const std::string_view line = range.lines.LineBytes(index);
        const int lineLength = int(line.size());
        const bool special = reverse_ ? index == range.endPos.y - 1 : index == range.startPos.y - 1;

        auto tryAt = [&](int byteX) {
            if (wholeWords_ && byteX > 0 && IsWordChar(line[std::size_t(byteX - 1)]))
                return TCheck::Fail;
            if (!EqualAt(line, std::size_t(byteX), piece)) return TCheck::Fail;
            return CheckPlainMatch(range, index, line, byteX, foundStart, foundEnd);
        };

        // The widest byteX at which the piece still fits in the line.
        const int lastFit = lineLength - pieceLength;
        if (lastFit < 0) continue;
        int byteX;
        if (!reverse_) {
            byteX = special ? std::max(0, range.startPos.x - 1) : 0;
            // A multi-line piece must end its line; an empty piece sits at the line end.
            if (multiLine || pieceLength == 0) byteX = byteX <= lastFit ? lastFit : lastFit + 1;
        } else {
            byteX = special ? std::clamp(range.endPos.x - pieceLength - 1, 0, lastFit) : lastFit;
            // A multi-line piece must start its line; an empty piece sits at column 1.
            if (multiLine || pieceLength == 0) byteX = 0;
        }
        for (; byteX >= 0 && byteX <= lastFit; byteX += step) {
            if (skipByFirstByte) {
                // Jump to the next place the first byte (in either case when case is ignored)
                // occurs: most positions are never compared byte by byte.
                const char* from = line.data() + byteX;
                const std::size_t span = std::size_t(lastFit - byteX + 1);
                const void* hit = std::memchr(from, first, span);
                if (firstOther != first) {
                    const void* other = std::memchr(from, firstOther, hit ? std::size_t(static_cast<const char*>(hit) - from) : span);
                    if (other) hit = other;
                }
                if (!hit) break;
                byteX = int(static_cast<const char*>(hit) - line.data());
            }
            TCheck check = tryAt(byteX);
            if (check == TCheck::Pass) return true;
            if (check == TCheck::OutOfRange) return false;
            if (multiLine || pieceLength == 0) break;
        }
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
