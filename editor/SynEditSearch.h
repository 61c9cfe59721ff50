// The search engine: line-range search (plain, multi-line, regex) and the whole-buffer search with
// results.
#pragma once

#include "platform/types.h"
#include "text/SynEditTextBase.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TRegexEngine;

// Search options as a bit set; only the first five reach the engine (SetOptions).
enum TSynSearchOption : std::uint16_t {
    ssoMatchCase = 1 << 0,
    ssoWholeWord = 1 << 1,
    ssoBackwards = 1 << 2,
    ssoEntireScope = 1 << 3,
    ssoSelectedOnly = 1 << 4,
    ssoReplace = 1 << 5,
    ssoReplaceAll = 1 << 6,
    ssoPrompt = 1 << 7,
    ssoSearchInReplacement = 1 << 8,
    ssoRegExpr = 1 << 9,
    ssoRegExprMultiLine = 1 << 10,
    ssoFindContinue = 1 << 11,
};
using TSynSearchOptions = std::uint16_t;

// One occurrence found by the buffer search.
struct TSynEditSearchResult {
    int start = 0; // 1-based byte offset in the searched text
    int length = 0;
    std::string replacement;
};

class TSynEditSearch {
public:
    // A 256-entry set of byte values.
    using TCharSet = std::bitset<256>;
    // Maps a byte to the byte it compares as.
    using TCaseTable = std::array<std::uint8_t, 256>;

    TSynEditSearch();
    ~TSynEditSearch();
    TSynEditSearch(const TSynEditSearch&) = delete;
    TSynEditSearch& operator=(const TSynEditSearch&) = delete;

    [[nodiscard]] const std::string& SearchText() const { return searchText_; }
    // A different pattern resets the found count.
    void SetSearchText(std::string_view value);
    [[nodiscard]] bool MatchCase() const { return matchCase_; }
    void SetMatchCase(bool value);
    [[nodiscard]] bool WholeWords() const { return wholeWords_; }
    void SetWholeWords(bool value) { wholeWords_ = value; }
    [[nodiscard]] bool Reverse() const { return reverse_; }
    void SetReverse(bool value) { reverse_ = value; }
    [[nodiscard]] bool UseRegex() const { return useRegex_; }
    void SetUseRegex(bool value) { useRegex_ = value; }
    [[nodiscard]] bool RegexAcrossLines() const { return regexAcrossLines_; }
    void SetRegexAcrossLines(bool value) { regexAcrossLines_ = value; }
    [[nodiscard]] const std::string& ReplaceTemplate() const { return replaceTemplate_; }
    void SetReplaceTemplate(std::string_view value) { replaceTemplate_ = std::string(value); }
    // The replacement for the last match: the template expanded with the match's groups in
    // regex mode, the template itself otherwise.
    [[nodiscard]] const std::string& Replacement() const { return replacement_; }

    // Applies the engine's share of a search option set: case, whole words, direction, regex.
    void SetOptions(TSynSearchOptions options);

    // The bytes that count as word characters for whole-word matching.
    [[nodiscard]] const TCharSet& IdentChars() const { return identChars_; }
    void SetIdentChars(const TCharSet& value) { identChars_ = value; }
    void ResetIdentChars() { identChars_ = DefaultIdentChars(); }
    // Digits and ASCII letters: 62 values, no underscore, nothing from 128 up.
    [[nodiscard]] static TCharSet DefaultIdentChars();

    // The table every search object shares for a case mode: identity when case matters,
    // ASCII letters folded to lower case otherwise.
    [[nodiscard]] static const TCaseTable& CaseTable(bool matchCase);

    // Searches `lines` between two (byte column, line number) positions, both 1-based, in the
    // direction of Reverse. On success foundStart is the first byte of the match and foundEnd
    // the position just after it. A line break (CR, LF, CR LF or LF CR) in the pattern makes it
    // span lines. Raises ERegexError for a bad expression or a runaway match, and ESynError for
    // a backward search with a multi-line regular expression.
    [[nodiscard]] bool FindInLines(const TSynEditStringsBase& lines, TPoint startPos, TPoint endPos,
                                   TPoint& foundStart, TPoint& foundEnd);

    // Buffer search over one text (copied, so it need not outlive the calls). Offsets are
    // 1-based; 0 means none. Successive matches do not overlap.
    [[nodiscard]] int FindFirstInText(std::string_view text);
    [[nodiscard]] int FindNextInText();
    // Replaces the result list by every match in `text`; returns how many there are.
    // Raises "Pattern is empty" for an empty pattern.
    int FindAllInText(std::string_view text);

    [[nodiscard]] int ResultCount() const { return int(results_.size()); }
    [[nodiscard]] const TSynEditSearchResult& Result(int index) const {
        return results_.at(std::size_t(index));
    }
    // For an index outside the result list: 0, the length of the last match, and the
    // replacement of the last match.
    [[nodiscard]] int MatchStart(int index) const;
    [[nodiscard]] int MatchLength(int index) const;
    [[nodiscard]] std::string MatchReplacement(int index) const;
    // Matches found by the buffer search since the pattern was last changed.
    [[nodiscard]] int FoundCount() const { return foundCount_; }

    // After text at offset `firstOffset` was replaced so that what followed moved back by
    // `delta` bytes: moves every result starting at or after the offset by -delta and drops
    // those that then start before it.
    void FixResults(int firstOffset, int delta);

private:
    enum class TCheck { Pass, Fail, OutOfRange };
    struct TLineRange;

    [[nodiscard]] bool IsWordChar(char c) const { return identChars_[std::uint8_t(c)]; }
    [[nodiscard]] const TCaseTable& Table() const { return CaseTable(matchCase_); }
    [[nodiscard]] bool EqualAt(std::string_view text, std::size_t byteIndex,
                               std::string_view piece) const;
    [[nodiscard]] std::string RegexExpression() const;
    void PrepareRegex(bool multiLine);

    [[nodiscard]] bool FindPlainInLines(const TLineRange& range, TPoint& foundStart,
                                        TPoint& foundEnd) const;
    [[nodiscard]] bool FindPieceForward(const TLineRange& range, TPoint& foundStart,
                                        TPoint& foundEnd) const;
    [[nodiscard]] bool FindPieceBackward(const TLineRange& range, TPoint& foundStart,
                                         TPoint& foundEnd) const;
    [[nodiscard]] TCheck TryPieceAt(const TLineRange& range, int index, std::string_view line,
                                    int byteX, std::string_view piece, TPoint& foundStart,
                                    TPoint& foundEnd) const;
    [[nodiscard]] TCheck CheckPlainMatch(const TLineRange& range, int index, std::string_view line,
                                         int byteX, TPoint& foundStart, TPoint& foundEnd) const;
    [[nodiscard]] bool FindRegexInLines(const TLineRange& range, TPoint& foundStart,
                                        TPoint& foundEnd);
    [[nodiscard]] bool FindRegexAcrossLines(const TLineRange& range, TPoint& foundStart,
                                            TPoint& foundEnd);

    void PreparePattern();
    [[nodiscard]] int NextPlainInText();
    [[nodiscard]] int NextRegexInText();

    std::string searchText_;
    std::vector<std::string> patternLines_; // searchText_ cut at its line breaks
    bool matchCase_ = false;
    bool wholeWords_ = false;
    bool reverse_ = false;
    bool useRegex_ = false;
    bool regexAcrossLines_ = false;
    std::string replaceTemplate_;
    std::string replacement_;
    TCharSet identChars_;

    // Buffer search. position_ is 0-based: where the next match may start.
    std::string text_;         // FindFirstInText's copy
    std::string_view scanned_; // the text the plain scan reads
    std::size_t position_ = 0;
    std::size_t regexNext_ = 1;
    std::size_t patternLength_ = 0;
    bool patternReady_ = false;
    int foundCount_ = 0;
    int matchLength_ = 0;

    // Scratch space for reading lines a run at a time.
    mutable std::vector<std::string_view> lineRun_;

    std::vector<TSynEditSearchResult> results_;
    std::unique_ptr<TRegexEngine> regex_;
};

} // namespace quillet
