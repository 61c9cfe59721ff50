// Find and replace over one editor control, without a window: next and previous with wrap, match
// counting in bounded steps, replace and replace-all as one undo step each.
#pragma once

#include "editor/SynEditSearch.h"
#include "platform/types.h"

#include <bitset>
#include <limits>
#include <optional>
#include <string>

namespace quillet {

class TCustomSynEdit;
class TSynEditMarkupHighlightAll;
class TSynEditModel;

// What find asks of the editor beyond its text; the control implements it privately.
class TSynEditFindSite {
public:
    virtual ~TSynEditFindSite() = default;
    // Brings the caret (at the match) and as much of the selection as fits into view.
    virtual void KeepMatchInView() = 0;
    // The characters whole-word matching counts as word characters: the word commands' ones.
    [[nodiscard]] virtual const std::bitset<256>& FindWordChars() = 0;
    // The layer that shows the other matches.
    [[nodiscard]] virtual TSynEditMarkupHighlightAll& OtherMatchesMarkup() = 0;
};

struct TSynFindOptions {
    bool matchCase = false;
    bool wholeWords = false;
    bool regex = false;
    // Lets a regular expression match across line breaks.
    bool acrossLines = false;
    friend bool operator==(const TSynFindOptions&, const TSynFindOptions&) = default;
};

enum class TSynFindResult {
    Found,
    Wrapped, // found after passing the end (or the start, going back) of the text
    NotFound,
    Invalid, // empty pattern or a bad regular expression (see Error)
};

class TSynEditFindSession {
public:
    TSynEditFindSession(TSynEditModel& model, TSynEditFindSite& site);
    // Over a control's model and find site (SynEditControlFind.cpp).
    explicit TSynEditFindSession(TCustomSynEdit& edit);
    ~TSynEditFindSession();
    TSynEditFindSession(const TSynEditFindSession&) = delete;
    TSynEditFindSession& operator=(const TSynEditFindSession&) = delete;

    [[nodiscard]] const std::string& Pattern() const { return pattern_; }
    void SetPattern(std::string_view pattern);
    [[nodiscard]] const std::string& Replacement() const { return replacement_; }
    // With regular expressions the engine's template syntax applies ($1, ${name}, \n ...).
    void SetReplacement(std::string_view replacement) { replacement_ = std::string(replacement); }
    [[nodiscard]] const TSynFindOptions& Options() const { return options_; }
    void SetOptions(const TSynFindOptions& options);
    // Why the pattern cannot be searched (the regular-expression engine's message); empty when
    // it can, or when it is simply empty.
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] bool Usable() const { return !pattern_.empty() && error_.empty(); }

    // The selected text when it lies on one line, else the word at the caret; empty when neither.
    [[nodiscard]] std::string TextAtCaret() const;

    // Where an incremental search starts: the selection's start, or the caret.
    void SetAnchorFromCaret();
    // Selects the first match at or after the anchor (wrapping), as typing in the bar does.
    TSynFindResult FindIncremental();
    // Selects the next match after the selection (or the caret), or the previous one before it.
    TSynFindResult FindNext(bool backwards);

    // Replaces the selection when it is exactly a match, then selects the next match. Returns
    // whether a replacement was made; `result` says what the search after it found.
    bool Replace(TSynFindResult* result = nullptr);
    // Replaces every match in the selection (inSelection) or in the whole text, as one undo
    // step; returns how many were replaced. The selection, if used, then covers the changed text.
    int ReplaceAll(bool inSelection);
    // Whether the selection reaches over more than one line (Replace All then stays inside it).
    [[nodiscard]] bool SelectionSpansLines() const;

    // Counting, resumable: StartCount, then CountStep until it returns true. Each step looks
    // at no more than `lineBudget` lines, so a huge text never blocks the caller for long.
    void StartCount();
    bool CountStep(int lineBudget);
    [[nodiscard]] bool CountDone() const { return countDone_; }
    // Matches counted so far, at most kCountCap.
    [[nodiscard]] int CountTotal() const { return countTotal_; }
    [[nodiscard]] bool CountCapped() const { return countCapped_; }
    // 1-based number of the selected match among them; 0 when the selection is no match.
    [[nodiscard]] int CountIndex() const { return countIndex_; }
    static constexpr int kCountCap = 100000;

    // Shows every visible match through the control's highlight-all layer (or stops showing).
    void ShowAllMatches(bool show);

    // Lines looked at in one piece by the windowed searches; text beyond that is searched in
    // further pieces, so a regular expression across lines never joins the whole text.
    static constexpr int kWindowLines = 2048;
    static constexpr int kFirstWindowLines = 16;

private:
    // The option set of the bar's choices, as the engine and the highlight layer take it.
    [[nodiscard]] TSynSearchOptions SearchOptions() const;
    void Configure(bool backwards);
    void Validate();
    [[nodiscard]] int Overlap() const;
    [[nodiscard]] TPoint LineEnd(int lineNo) const;
    [[nodiscard]] TPoint TextEnd() const;
    [[nodiscard]] TPoint StepForward(TPoint p) const;
    // First match starting at or after `from`, on a line up to `lastStartLine`, and ending at
    // or before `to`.
    bool FindForward(TPoint from, TPoint to, TPoint& foundStart, TPoint& foundEnd,
                     int lastStartLine = std::numeric_limits<int>::max());
    // Last match starting at or after `from` and ending at or before `to`.
    bool FindBackward(TPoint from, TPoint to, TPoint& foundStart, TPoint& foundEnd);
    // Forward from `from`, wrapping to the text's start; `skipEmptyAt` rejects an empty match
    // there (the one already selected).
    TSynFindResult SearchForward(TPoint from, bool skipEmptyAt);
    TSynFindResult SearchBackward(TPoint to);
    void SelectMatch(TPoint start, TPoint end);
    [[nodiscard]] std::string ExpandedReplacement() const;
    // Guards a search: an engine error (a runaway expression) becomes Error and Invalid.
    template <typename F> TSynFindResult Guard(F&& search);

    TSynEditModel& edit_;
    TSynEditFindSite& site_;
    TSynEditSearch search_;
    std::string pattern_;
    std::string replacement_;
    TSynFindOptions options_;
    std::string error_;
    TPoint anchor_{1, 1};

    TPoint countFrom_{1, 1};
    TPoint countCurrent_{-1, -1}; // start of the selected match, when the selection is one
    TPoint countCurrentEnd_{-1, -1};
    int countTotal_ = 0;
    int countIndex_ = 0;
    bool countDone_ = true;
    bool countCapped_ = false;
};

// Reads "line" or "line:column" (1-based, blanks around the numbers allowed); nothing for
// anything else. A missing column reads as 1.
[[nodiscard]] std::optional<TPoint> ParseLineColumn(std::string_view text);
// Puts the caret at (column, line), both clamped to the text (the column counts screen cells),
// and brings it into view.
void GoToLineColumn(TCustomSynEdit& edit, TPoint cellLine);

} // namespace quillet
