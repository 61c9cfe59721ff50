// The current-line layer, the search-text layer and the word-at-caret layer.
#include "editor/SynEditMarkupHighAll.h"

#include "editor/SynEditMarkupSite.h"
#include "editor/SynEditPointClasses.h"
#include "highlight/SynEditHighlighter.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/timer.h"
#include "text/SynEditTextBase.h"

#include <algorithm>

namespace quillet {

namespace {

// How far above the top row a match may start, and how far below the last row the search runs.
constexpr int kLinesAroundView = 100;
// The most lines a selection may span for the word-at-caret layer to look for it.
constexpr int kMaxSelectionLines = 200;

// Text order, line first and then column; the binary searches over the match list depend on it.
bool operator<(TPoint a, TPoint b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

} // namespace

// ---- current line

TSynEditMarkupSpecialLine::TSynEditMarkupSpecialLine(TSynEditMarkupSite& site) : site_(site) {
    MarkupInfo().SetStyle(0);
    MarkupInfo().SetStyleMask(0);
    lineHighlight_.SetBackground(clNone);
    lineHighlight_.SetForeground(clNone);
    // FollowCaret returns early while the caret line is unchanged, so a mere colour change has to
    // invalidate that line here.
    lineHighlight_.SetOnChange([this](TSynSelectedColor&) {
        if (lastCaretLine_ > 0) InvalidateSynLines(lastCaretLine_, lastCaretLine_);
        FollowCaret();
    });
}

bool TSynEditMarkupSpecialLine::LineHighlightEnabled() const {
    return lineHighlight_.Background() != clNone || lineHighlight_.Foreground() != clNone;
}

void TSynEditMarkupSpecialLine::FollowCaret() {
    // While the highlight is off the remembered line stays as it was. Once it is on again, the
    // next call compares against that line and repaints it together with the new one.
    if (!LineHighlightEnabled()) return;
    const int caretLine = site_.Caret().Line();
    if (caretLine == lastCaretLine_) return;
    if (lastCaretLine_ > 0) InvalidateSynLines(lastCaretLine_, lastCaretLine_);
    InvalidateSynLines(caretLine, caretLine);
    lastCaretLine_ = caretLine;
}

void TSynEditMarkupSpecialLine::CaretChanged() {
    FollowCaret();
}
void TSynEditMarkupSpecialLine::TopLineChanged(int) {
    FollowCaret();
}
void TSynEditMarkupSpecialLine::LinesInWindowChanged(int) {
    FollowCaret();
}
void TSynEditMarkupSpecialLine::TextChanged() {
    FollowCaret();
}

void TSynEditMarkupSpecialLine::PrepareMarkupForRow(int lineNo) {
    // The sources run in rank order: the markup handler first, then the colours handler, which
    // sees and may override its result, and last the caret line, used if neither claimed the row.
    special_ = false;
    if (OnSpecialLineMarkup)
        OnSpecialLineMarkup(site_.MarkupSender(), lineNo, MarkupInfo(), special_);
    if (OnSpecialLineColors) {
        // When the first handler did not claim the row, MarkupInfo may still hold an earlier row's
        // colours, so the second handler is given clNone instead.
        TColor foreground = special_ ? MarkupInfo().Foreground() : clNone;
        TColor background = special_ ? MarkupInfo().Background() : clNone;
        OnSpecialLineColors(site_.MarkupSender(), lineNo, foreground, background, special_);
        MarkupInfo().SetForeground(foreground);
        MarkupInfo().SetBackground(background);
    }
    if (!special_ && lineNo == site_.Caret().Line() && LineHighlightEnabled()) {
        special_ = true;
        MarkupInfo().SetForeground(lineHighlight_.Foreground());
        MarkupInfo().SetBackground(lineHighlight_.Background());
    }
}

const TSynSelectedColor* TSynEditMarkupSpecialLine::GetMarkupAttributeAtRowCol(int, int) {
    if (!special_) return nullptr;
    MarkupInfo().SetFrameBoundsPhys(-1, -1);
    return &MarkupInfo();
}

int TSynEditMarkupSpecialLine::GetNextMarkupColAfterRowCol(int, int) {
    // The colours hold for the whole row, so there is no column where they change.
    return -1;
}

// ---- search text

TSynEditMarkupHighlightAll::TSynEditMarkupHighlightAll(TSynEditMarkupSite& site)
    : site_(site), search_(std::make_unique<TSynEditSearch>()) {}

TSynEditMarkupHighlightAll::~TSynEditMarkupHighlightAll() = default;

void TSynEditMarkupHighlightAll::SetSearchString(std::string value) {
    if (value == searchString_) return;
    // The matches shown so far are repainted while they still count as shown.
    InvalidateMatches();
    searchString_ = std::move(value);
    Restart();
}

void TSynEditMarkupHighlightAll::SetSearchOptions(TSynSearchOptions value) {
    if (value == searchOptions_) return;
    InvalidateMatches();
    searchOptions_ = value;
    Restart();
}

void TSynEditMarkupHighlightAll::SetHideSingleMatch(bool value) {
    if (value == hideSingleMatch_) return;
    hideSingleMatch_ = value;
    // The flag matters just for a lone match: two or more show either way, and with none there is
    // nothing to repaint.
    if (matches_.size() == 1) InvalidateSynLines(matches_[0].startCell.y, matches_[0].endCell.y);
}

bool TSynEditMarkupHighlightAll::ShowsMatches() const {
    return !searchString_.empty() && (!hideSingleMatch_ || matches_.size() >= 2);
}

void TSynEditMarkupHighlightAll::InvalidateMatches() {
    if (!ShowsMatches()) return;
    for (const TSynMarkupHighAllMatch& m : matches_)
        InvalidateSynLines(m.startCell.y, m.endCell.y);
}

void TSynEditMarkupHighlightAll::Restart() {
    // Invalidated once for the old matches and once more for the new ones below, so lines that
    // lose a match repaint as well as lines that gain one.
    InvalidateMatches();
    matches_.clear();
    FindMatches();
    InvalidateMatches();
}

void TSynEditMarkupHighlightAll::TopLineChanged(int) {
    // Matches that stay on screen need no repaint; new ones do, and recomputing gives both.
    const std::vector<TSynMarkupHighAllMatch> before = matches_;
    FindMatches();
    if (!ShowsMatches()) return;
    // Both lists are in text order, so a lookup by start finds a match already shown.
    auto byStart = [](const TSynMarkupHighAllMatch& a, const TSynMarkupHighAllMatch& b) {
        return a.startCell < b.startCell;
    };
    for (const TSynMarkupHighAllMatch& m : matches_) {
        const auto it = std::lower_bound(before.begin(), before.end(), m, byStart);
        // The end is compared too, since a match with the same start may now have another length.
        const bool known =
            it != before.end() && it->startCell == m.startCell && it->endCell == m.endCell;
        if (!known) InvalidateSynLines(m.startCell.y, m.endCell.y);
    }
}

void TSynEditMarkupHighlightAll::LinesInWindowChanged(int previousCount) {
    TopLineChanged(previousCount);
}

void TSynEditMarkupHighlightAll::TextChanged() {
    Restart();
}

void TSynEditMarkupHighlightAll::DoMarkupChanged() {
    // FindMatches skips the search while the markup is not enabled, so switching the colours on
    // has to search again.
    Restart();
}

void TSynEditMarkupHighlightAll::DoEnabledChanged() {
    Restart();
}

void TSynEditMarkupHighlightAll::FindMatches() {
    matches_.clear();
    searchError_.clear();
    TSynEditStrings* lines = Lines();
    if (searchString_.empty() || !MarkupInfo().IsEnabled() || !Enabled() || !lines ||
        lines->Count() == 0)
        return;
    const int count = lines->Count();
    const int top = std::clamp(TopLine(), 1, count);
    const int lastLine = std::clamp(top + std::max(LinesInWindow(), 1) - 1, 1, count);
    const int endLine = std::min(lastLine + kLinesAroundView, count);
    const TPoint searchEnd{int(lines->LineBytes(endLine - 1).size()) + 1, endLine};
    try {
        // Backwards is forced on to find the nearest match starting above the top row. The forward
        // loop then starts from it, which keeps matches from being split differently as the view
        // scrolls past their start.
        search_->SetOptions(TSynSearchOptions(searchOptions_ | ssoBackwards));
        search_->SetSearchText(searchString_);
        // A match that starts above the top row may still reach into it.
        TPoint from{1, top};
        TPoint foundStart, foundEnd;
        if (top > 1 && !(searchOptions_ & ssoRegExprMultiLine) &&
            search_->FindInLines(*lines, {1, std::max(1, top - kLinesAroundView)}, {1, top},
                                 foundStart, foundEnd))
            from = foundStart;
        // Forced off whatever the caller asked for, because matches_ has to come out in ascending
        // order.
        search_->SetOptions(TSynSearchOptions(searchOptions_ & ~ssoBackwards));
        while (search_->FindInLines(*lines, from, searchEnd, foundStart, foundEnd)) {
            if (foundStart.y > lastLine) break;
            // A match ending above the top row is not kept, but the search still goes on from its
            // end.
            if (foundEnd.y >= top)
                matches_.push_back({lines->BytePointToCellPoint(foundStart),
                                    lines->BytePointToCellPoint(foundEnd)});
            if (foundEnd == foundStart) {
                // An empty match: step over one byte (or to the next line) so the loop ends.
                const int length = int(lines->LineBytes(foundEnd.y - 1).size());
                // Column length + 1 is the line's end and can hold an empty match of its own, so
                // the step reaches it before going to the next line.
                if (foundEnd.x <= length)
                    ++foundEnd.x;
                else if (foundEnd.y < endLine)
                    foundEnd = {1, foundEnd.y + 1};
                else
                    break;
            }
            from = foundEnd;
        }
    } catch (const ESynError& e) {
        // Matches gathered before the failure are dropped, so a pattern that fails shows nothing
        // and leaves its message in searchError_. The exception stops here and does not reach the
        // notification that started the search.
        matches_.clear();
        searchError_ = e.Message();
    }
}

std::size_t TSynEditMarkupHighlightAll::PointAfter(int lineNo, int cellX) const {
    // Points run start0, end0, start1, end1, ...: the first one after the cell.
    const TPoint cell{cellX, lineNo};
    std::size_t lo = 0, hi = matches_.size() * 2;
    auto point = [&](std::size_t i) {
        return i % 2 ? matches_[i / 2].endCell : matches_[i / 2].startCell;
    };
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        // A cell equal to a point counts as past it, which makes starts inclusive and ends
        // exclusive. For a lone match from cell 5 to 8, cell 5 yields index 1, the end, while cell
        // 8 yields no point. An empty match has two equal points and so covers no cell.
        if (cell < point(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo < matches_.size() * 2 ? lo : std::string::npos;
}

const TSynSelectedColor* TSynEditMarkupHighlightAll::GetMarkupAttributeAtRowCol(int lineNo,
                                                                                int cellX) {
    if (!ShowsMatches()) return nullptr;
    const std::size_t i = PointAfter(lineNo, cellX);
    // An odd index means the next point is an end, so the cell lies inside that match; an even one
    // means it lies in a gap before a start. This holds because the matches do not overlap.
    if (i == std::string::npos || i % 2 == 0) return nullptr;
    const TSynMarkupHighAllMatch& m = matches_[i / 2];
    // For a match over several lines, -1 marks the side that is not on this line.
    MarkupInfo().SetFrameBoundsPhys(m.startCell.y == lineNo ? m.startCell.x : -1,
                                    m.endCell.y == lineNo ? m.endCell.x - 1 : -1);
    return &MarkupInfo();
}

int TSynEditMarkupHighlightAll::GetNextMarkupColAfterRowCol(int lineNo, int cellX) {
    if (!ShowsMatches()) return -1;
    const std::size_t i = PointAfter(lineNo, cellX);
    if (i == std::string::npos) return -1;
    const TPoint p = i % 2 ? matches_[i / 2].endCell : matches_[i / 2].startCell;
    // A next point on a later line is no boundary here, as the current state lasts to the end of
    // the row.
    return p.y == lineNo ? p.x : -1;
}

// ---- word at the caret

TSynEditMarkupHighlightAllCaret::TSynEditMarkupHighlightAllCaret(TSynEditMarkupSite& site)
    : TSynEditMarkupHighlightAll(site), timer_(site.Host().CreateTimer()) {
    MarkupInfo().Clear();
    // The word at the caret matches itself, so a lone match says nothing and stays hidden.
    SetHideSingleMatch(true);
    timer_->SetEnabled(false);
    timer_->SetInterval(waitTime_);
    timer_->SetOnTimer([this] { TimerFired(); });
}

TSynEditMarkupHighlightAllCaret::~TSynEditMarkupHighlightAllCaret() {
    // The callback captures this, so it is detached before the object goes away.
    timer_->SetOnTimer({});
}

void TSynEditMarkupHighlightAllCaret::SetWaitTime(int milliseconds) {
    if (milliseconds == waitTime_) return;
    waitTime_ = milliseconds;
    timer_->SetInterval(std::max(waitTime_, 0));
    // Zero or less switches the automatic search off, and RestartTimer then leaves the timer
    // stopped.
    if (waitTime_ <= 0) {
        timer_->SetEnabled(false);
        SetSearchString({});
    }
}

void TSynEditMarkupHighlightAllCaret::SetFullWord(bool value) {
    if (value == fullWord_) return;
    fullWord_ = value;
    // CheckState does nothing unless this flag is set, so a changed setting has to raise it first.
    stateChanged_ = true;
    CheckState();
}

void TSynEditMarkupHighlightAllCaret::SetFullWordMaxLen(int value) {
    if (value == fullWordMaxLen_) return;
    fullWordMaxLen_ = value;
    stateChanged_ = true;
    CheckState();
}

void TSynEditMarkupHighlightAllCaret::SetTrim(bool value) {
    if (value == trim_) return;
    trim_ = value;
    stateChanged_ = true;
    CheckState();
}

void TSynEditMarkupHighlightAllCaret::SetIgnoreKeywords(bool value) {
    if (value == ignoreKeywords_) return;
    ignoreKeywords_ = value;
    stateChanged_ = true;
    CheckState();
}

TSynEditMarkupHighlightAllCaret::TCurrent TSynEditMarkupHighlightAllCaret::CurrentTextAndOptions() {
    // A pinned word comes before the selection, and the selection before the word at the caret.
    // The pinned case returns without touching boundStart_ and boundEnd_, while the other two
    // update them when they yield a text.
    if (!toggledWord_.empty()) return {toggledWord_, toggledOptions_};
    TSynEditMarkupSite& site = Site();
    TSynEditSelection& selection = site.BlockSelection();
    TCurrent current;
    if (selection.HasSelection()) {
        const TPoint first = selection.FirstPoint(), last = selection.LastPoint();
        const int k = last.y - first.y + 1;
        // Only a selection short enough to be repeated above or below it can match elsewhere.
        if (first.y < k && site.TextView().Count() - last.y < k) return {};
        // A selection longer than a screenful is not looked for elsewhere.
        if (k > kMaxSelectionLines) return {};
        std::string text = selection.SelectedText();
        // The lower bound matters where char is signed: bytes above 127 are negative there and
        // would otherwise count as blank.
        auto blank = [](char c) { return c >= 1 && c <= 32; };
        if (std::all_of(text.begin(), text.end(), blank)) return {};
        if (trim_) {
            const auto b = std::find_if_not(text.begin(), text.end(), blank);
            // base() of the reverse iterator points just past the last non-blank character: "  ab
            // " gives offsets 2 and 4, hence "ab". The test above ensures there is such a
            // character.
            const auto e = std::find_if_not(text.rbegin(), text.rend(), blank).base();
            text = std::string(b, e);
        }
        boundStart_ = first;
        boundEnd_ = last;
        current.text = std::move(text);
        return current;
    }
    if (!wordBounds_) return {};
    const TPoint caret = site.Caret().BytePoint();
    const auto [start, end] = wordBounds_(caret);
    if (end <= start) return {};
    const std::string line(site.TextView().LineBytes(caret.y - 1));
    // Bounds are 1-based with an exclusive end: 5 and 8 take the three bytes at indexes 4 to 6.
    current.text = line.substr(std::size_t(start - 1), std::size_t(end - start));
    if (ignoreKeywords_ && site.MarkupHighlighter() &&
        site.MarkupHighlighter()->IsReservedWord(current.text))
        return {};
    boundStart_ = {start, caret.y};
    boundEnd_ = {end, caret.y};
    // A limit below 1 means no limit. A word longer than the limit is still searched for, but is
    // then also found inside longer words.
    if (fullWord_ && (fullWordMaxLen_ < 1 || int(current.text.size()) <= fullWordMaxLen_))
        current.options = ssoWholeWord;
    return current;
}

bool TSynEditMarkupHighlightAllCaret::CaretInsideShownGroup() const {
    if (Matches().size() < 2) return false;
    TSynEditMarkupSite& site = Site();
    const TPoint caret = site.TextView().BytePointToCellPoint(site.Caret().BytePoint());
    return std::any_of(Matches().begin(), Matches().end(), [&](const TSynMarkupHighAllMatch& m) {
        // Both ends count as inside, unlike in painting, so a caret just after a word still
        // belongs to it.
        return !(caret < m.startCell) && !(m.endCell < caret);
    });
}

void TSynEditMarkupHighlightAllCaret::CheckState() {
    // Without colours the layer shows nothing, so it need not look at the text at all.
    if (!stateChanged_ || !MarkupInfo().IsEnabled() || !Enabled()) return;
    stateChanged_ = false;
    // Saved first, because CurrentTextAndOptions overwrites the bounds.
    const TPoint oldStart = boundStart_, oldEnd = boundEnd_;
    const TCurrent current = CurrentTextAndOptions();
    if (current.text == SearchString() && current.options == SearchOptions()) return;
    // Extending a selection from "foo" to "fooB" at a shown match keeps its start, so the
    // highlight switches at once instead of vanishing for the waiting time.
    if (!current.text.empty() && CaretInsideShownGroup() &&
        (boundStart_ == oldStart || boundEnd_ == oldEnd)) {
        SetSearchOptions(current.options);
        SetSearchString(current.text);
        return;
    }
    // Elsewhere the old highlight goes now and the new one waits for the timer.
    SetSearchString({});
    RestartTimer();
}

void TSynEditMarkupHighlightAllCaret::RestartTimer() {
    // Switching it off and on starts the interval anew, so quick caret moves keep putting the
    // search off until the caret rests.
    timer_->SetEnabled(false);
    if (MarkupInfo().IsEnabled() && waitTime_ > 0) timer_->SetEnabled(true);
}

void TSynEditMarkupHighlightAllCaret::TimerFired() {
    // One shot: the timer stays off until RestartTimer runs again.
    timer_->SetEnabled(false);
    const TCurrent current = CurrentTextAndOptions();
    // Emptied before the options change, or SetSearchOptions would search for the old word with
    // the new options.
    SetSearchString({});
    SetSearchOptions(current.options);
    SetSearchString(current.text);
}

void TSynEditMarkupHighlightAllCaret::ToggleCurrentWord() {
    if (toggledWord_.empty()) {
        const TCurrent current = CurrentTextAndOptions();
        toggledWord_ = current.text;
        toggledOptions_ = current.options;
    } else {
        // The pin is taken out before asking, since CurrentTextAndOptions would otherwise return
        // the pinned word itself. With "foo" pinned, toggling on "bar" moves the pin to "bar", and
        // toggling on "foo" removes it.
        const std::string pinned = std::exchange(toggledWord_, std::string());
        const TCurrent current = CurrentTextAndOptions();
        if (!current.text.empty() && current.text != pinned) {
            toggledWord_ = current.text;
            toggledOptions_ = current.options;
        }
    }
    if (!toggledWord_.empty()) {
        // The pinned word is shown at once, so a pending timer has nothing left to do.
        timer_->SetEnabled(false);
        SetSearchOptions(toggledOptions_);
        SetSearchString(toggledWord_);
    } else {
        SetSearchString({});
        RestartTimer();
    }
}

void TSynEditMarkupHighlightAllCaret::CaretChanged() {
    stateChanged_ = true;
    CheckState();
}

void TSynEditMarkupHighlightAllCaret::TextChanged() {
    stateChanged_ = true;
    // The base search runs first, so CheckState compares the caret with matches in the changed
    // text and not with outdated cells.
    TSynEditMarkupHighlightAll::TextChanged();
    CheckState();
}

void TSynEditMarkupHighlightAllCaret::PrepareMarkupForRow(int lineNo) {
    // Picks up a change flagged without a check, as DoMarkupChanged does, before the row is
    // painted.
    CheckState();
    TSynEditMarkupHighlightAll::PrepareMarkupForRow(lineNo);
}

void TSynEditMarkupHighlightAllCaret::DoMarkupChanged() {
    TSynEditMarkupHighlightAll::DoMarkupChanged();
    stateChanged_ = true;
    if (!MarkupInfo().IsEnabled()) timer_->SetEnabled(false);
}

void TSynEditMarkupHighlightAllCaret::DoEnabledChanged() {
    TSynEditMarkupHighlightAll::DoEnabledChanged();
    if (!Enabled()) timer_->SetEnabled(false);
}

} // namespace quillet
