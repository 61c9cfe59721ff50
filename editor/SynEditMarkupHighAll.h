// Layers that colour every occurrence of a text near the visible rows: the searched text, and the
// word (or selection) at the caret after a pause. Also the current-line layer.
#pragma once

#include "editor/SynEditMarkup.h"
#include "editor/SynEditSearch.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

class TCustomSynEdit;
class TSynEditMarkupSite;
class TTimer;

// Colours a whole row: the caret line (with line-highlight colours set) or a row the
// special-line events mark.
class TSynEditMarkupSpecialLine final : public TSynEditMarkup {
public:
    using TSpecialLineMarkupEvent = std::function<void(TCustomSynEdit& sender, int lineNo,
                                                       TSynSelectedColor& markup, bool& special)>;
    using TSpecialLineColorsEvent = std::function<void(
        TCustomSynEdit& sender, int lineNo, TColor& foreground, TColor& background, bool& special)>;

    explicit TSynEditMarkupSpecialLine(TSynEditMarkupSite& site);

    // Colours of the caret line; both clNone (the default) turns the highlight off.
    [[nodiscard]] TSynSelectedColor& MarkupLineHighlightInfo() { return lineHighlight_; }
    TSpecialLineMarkupEvent OnSpecialLineMarkup;
    TSpecialLineColorsEvent OnSpecialLineColors;

    void CaretChanged() override;
    void TopLineChanged(int previousTopLine) override;
    void LinesInWindowChanged(int previousCount) override;
    void TextChanged() override;

    void PrepareMarkupForRow(int lineNo) override;
    [[nodiscard]] const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                      int cellX) override;
    [[nodiscard]] int GetNextMarkupColAfterRowCol(int lineNo, int cellX) override;

private:
    [[nodiscard]] bool LineHighlightEnabled() const;
    void FollowCaret();

    TSynEditMarkupSite& site_;
    TSynSelectedColor lineHighlight_;
    int lastCaretLine_ = -1;
    bool special_ = false;
};

// A match as painting sees it: (physical column, line) of its first cell and of the cell after it.
struct TSynMarkupHighAllMatch {
    TPoint startCell;
    TPoint endCell;
};

// Every occurrence of SearchString from a little above the top row to the first one below the
// last visible row. Recomputes only when the text, the search or the visible rows change.
class TSynEditMarkupHighlightAll : public TSynEditMarkup {
public:
    explicit TSynEditMarkupHighlightAll(TSynEditMarkupSite& site);
    ~TSynEditMarkupHighlightAll() override;

    [[nodiscard]] const std::string& SearchString() const { return searchString_; }
    void SetSearchString(std::string value);
    [[nodiscard]] TSynSearchOptions SearchOptions() const { return searchOptions_; }
    void SetSearchOptions(TSynSearchOptions value);
    [[nodiscard]] bool HideSingleMatch() const { return hideSingleMatch_; }
    void SetHideSingleMatch(bool value);
    // The matches kept for painting, in text order.
    [[nodiscard]] const std::vector<TSynMarkupHighAllMatch>& Matches() const { return matches_; }
    // A bad regular expression leaves no matches and says why here (empty when fine).
    [[nodiscard]] const std::string& SearchError() const { return searchError_; }

    void TopLineChanged(int previousTopLine) override;
    void LinesInWindowChanged(int previousCount) override;
    void TextChanged() override;

    [[nodiscard]] const TSynSelectedColor* GetMarkupAttributeAtRowCol(int lineNo,
                                                                      int cellX) override;
    [[nodiscard]] int GetNextMarkupColAfterRowCol(int lineNo, int cellX) override;

protected:
    void DoMarkupChanged() override;
    void DoEnabledChanged() override;
    // Drops the shown matches (repainting their lines) and searches again.
    void Restart();
    [[nodiscard]] TSynEditMarkupSite& Site() const { return site_; }

private:
    void InvalidateMatches();
    void FindMatches();
    [[nodiscard]] bool ShowsMatches() const;
    // The first stored point (start or end of a match) after the cell; npos when none.
    [[nodiscard]] std::size_t PointAfter(int lineNo, int cellX) const;

    TSynEditMarkupSite& site_;
    std::unique_ptr<TSynEditSearch> search_;
    std::string searchString_;
    TSynSearchOptions searchOptions_ = 0;
    bool hideSingleMatch_ = false;
    std::vector<TSynMarkupHighAllMatch> matches_;
    std::string searchError_;
};

// The word at the caret, or the selected text, highlighted everywhere near the view once the
// caret has rested for WaitTime milliseconds. Inactive until its colours are set.
class TSynEditMarkupHighlightAllCaret final : public TSynEditMarkupHighlightAll {
public:
    // The word around a byte position (column, line) as [start, end) byte columns; equal when
    // there is none.
    using TWordBounds = std::function<std::pair<int, int>(TPoint bytePoint)>;

    explicit TSynEditMarkupHighlightAllCaret(TSynEditMarkupSite& site);
    ~TSynEditMarkupHighlightAllCaret() override;

    void SetWordBounds(TWordBounds bounds) { wordBounds_ = std::move(bounds); }
    [[nodiscard]] int WaitTime() const { return waitTime_; }
    void SetWaitTime(int milliseconds);
    [[nodiscard]] bool FullWord() const { return fullWord_; }
    void SetFullWord(bool value);
    [[nodiscard]] int FullWordMaxLen() const { return fullWordMaxLen_; }
    void SetFullWordMaxLen(int value);
    [[nodiscard]] bool Trim() const { return trim_; }
    void SetTrim(bool value);
    [[nodiscard]] bool IgnoreKeywords() const { return ignoreKeywords_; }
    void SetIgnoreKeywords(bool value);
    // The toggle command: pins the current word, moves the pin, or removes it.
    void ToggleCurrentWord();
    [[nodiscard]] TTimer& Timer() { return *timer_; }

    void CaretChanged() override;
    void TextChanged() override;
    void PrepareMarkupForRow(int lineNo) override;

protected:
    void DoMarkupChanged() override;
    void DoEnabledChanged() override;

private:
    struct TCurrent {
        std::string text;
        TSynSearchOptions options = 0;
    };
    [[nodiscard]] TCurrent CurrentTextAndOptions();
    void CheckState();
    void TimerFired();
    void RestartTimer();
    [[nodiscard]] bool CaretInsideShownGroup() const;

    std::unique_ptr<TTimer> timer_;
    TWordBounds wordBounds_;
    int waitTime_ = 1500;
    bool fullWord_ = false;
    int fullWordMaxLen_ = 0;
    bool trim_ = true;
    bool ignoreKeywords_ = false;
    std::string toggledWord_;
    TSynSearchOptions toggledOptions_ = 0;
    bool stateChanged_ = false;
    // Where the shown text came from: the selection's ends, or the word's bounds on a line.
    TPoint boundStart_{-1, -1};
    TPoint boundEnd_{-1, -1};
};

} // namespace quillet
