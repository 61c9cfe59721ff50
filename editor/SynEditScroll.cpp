// The visible area: measuring, limits, scroll bars, scroll requests, keeping the caret in view.
#include "editor/SynEditScroll.h"

#include <algorithm>
#include <limits>
#include <string>

namespace quillet {

namespace {

// Holds the owner's paint lock for its lifetime.
class TOwnerPaintLock {
public:
    explicit TOwnerPaintLock(TSynEditScrollOwner& owner) : owner_(owner) { owner_.BeginUpdate(); }
    ~TOwnerPaintLock() { owner_.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    TOwnerPaintLock(const TOwnerPaintLock&) = delete;
    TOwnerPaintLock& operator=(const TOwnerPaintLock&) = delete;

private:
    TSynEditScrollOwner& owner_;
};

constexpr int kHintHideAfterMs = 1500;
constexpr int kHintMaxWidth = 200;
constexpr int kHintRightGap = 4;
constexpr int kHintTop = 10;

} // namespace

TSynEditScroll::TSynEditScroll(TSynEditScrollOwner& owner, TSynEditRowMap& rows)
    : owner_(owner), rows_(rows) {
    // The top line is held twice, here and in the row map. SetViewTopLine and SetViewTopRow write
    // both together, and this gives them the same start.
    rows_.SetTopLine(topLineNo_);
}

int TSynEditScroll::CaretCoversCell() const {
    return owner_.ScreenCaret().ExtraLineChars();
}

bool TSynEditScroll::CaretInWindow() const {
    const TPoint caret = owner_.Caret().CellPoint();
    // Wrapped text has no horizontal scrolling, so the row alone decides. Without wrapping both
    // ranges are half-open: with leftCellX_ 5 and 10 columns, cells 5 to 14 count as inside.
    if (Wrap()) {
        const int row = rows_.ScreenOfCell(caret).y;
        return row >= 0 && row < visibleRows_;
    }
    const int row = rows_.RowOfLine(caret.y);
    return row >= 0 && row < visibleRows_ && caret.x >= leftCellX_ &&
           caret.x < leftCellX_ + visibleColumns_;
}

int TSynEditScroll::LineAfter(int lineNo, int delta) const {
    return rows_.LineOfViewPos(rows_.ViewPosOfLine(lineNo) + delta);
}

int TSynEditScroll::LastVisibleLine() const {
    if (Wrap()) {
        // A window lower than one line has visibleRows_ 0, and row 0 is asked for then. A line of
        // -1 means the text ends above the bottom row, and the last row of the text answers
        // instead.
        const int lineNo = rows_.ScreenRow(std::max(visibleRows_, 1) - 1).lineNo;
        return lineNo > 0 ? lineNo : Wrap()->LastRow().lineNo;
    }
    const int lineNo = rows_.LineOfRow(std::max(visibleRows_, 1) - 1);
    return lineNo > 0 ? lineNo : rows_.LineOfViewPos(rows_.Count());
}

// ---- limits and the two positions

int TSynEditScroll::LargestTopLine() const {
    // Here the limit counts text lines, hidden ones included. SetViewTopLine moves off a hidden
    // line afterwards.
    if (owner_.Options().Contains(eoScrollPastEof)) return std::max(owner_.TextView().Count(), 1);
    if (Wrap()) return LargestTopRow().lineNo;
    return std::max(rows_.LineOfViewPos(rows_.Count() + 1 - visibleRows_), 1);
}

int TSynEditScroll::LargestLeftColumn() const {
    if (Wrap()) return 1;
    // Nothing is measured before the window exists, so a column set early is kept as it is.
    if (!HasWindow()) return std::numeric_limits<int>::max();
    int width = owner_.TextView().LongestLineLength();
    if (owner_.Options().Contains(eoScrollPastEol)) width = std::max(width, owner_.MaxLeftChar());
    // With a longest line of 120, 80 columns and one extra cell for the caret this is 42: the
    // window then shows cells 42 to 121. Short lines can give a value below 1, which
    // SetViewLeftColumn raises.
    return width - visibleColumns_ + 1 + CaretCoversCell();
}

void TSynEditScroll::SetViewTopLine(int lineNo) {
    const int largest = LargestTopLine();
    lineNo = std::max(std::min(lineNo, largest), 1);
    if (rows_.IsLineHidden(lineNo)) {
        // Inside a fold: the next shown line below, or the one that hides it when none is.
        const int viewPos = rows_.ViewPosOfLine(lineNo);
        const int below = rows_.LineOfViewPos(viewPos + 1);
        lineNo = std::min(
            rows_.ViewPosOfLine(below) > viewPos ? below : rows_.LineOfViewPos(viewPos), largest);
    }
    if (Wrap()) {
        // The same top line keeps its part: only the rows' limits are applied again.
        SetViewTopRow({lineNo, lineNo == topLineNo_ ? rows_.TopPart() : 0});
        return;
    }
    // An unchanged line must stop here: refreshing the bars can measure again and come back to
    // this method.
    if (lineNo == topLineNo_) return;
    const int previous = topLineNo_;
    // Both copies of the top line are stored before the bars and the owner are told, because both
    // read the new position.
    topLineNo_ = lineNo;
    rows_.SetTopLine(lineNo);
    RefreshScrollBars();
    owner_.ViewTopLineChanged(previous);
}

void TSynEditScroll::SetViewLeftColumn(int cellX) {
    // As for the top line, the bound of 1 is applied last and wins when the text is narrower than
    // the window.
    cellX = std::max(std::min(cellX, LargestLeftColumn()), 1);
    if (cellX == leftCellX_) return;
    leftCellX_ = cellX;
    RefreshScrollBars();
    owner_.ViewLeftColumnChanged();
}

// ---- measuring

void TSynEditScroll::MeasureVisibleArea(bool clamp) {
    TControlHost& host = owner_.Host();
    // Sizes of zero are raised to 1 because they divide below. Rows are whole rows: 605 pixels at
    // 20 per line give 30. visibleRows_ may be 0 in a very low window, so users of the last row
    // take at least 1 first, while visibleColumns_ is never below 1.
    const int cellWidth = std::max(owner_.CharWidth(), 1);
    const int lineHeight = std::max(owner_.LineHeight(), 1);
    visibleRows_ = std::max(host.ClientHeight(), 0) / lineHeight;
    visibleColumns_ = std::max((host.ClientWidth() - owner_.TextAreaLeft(true)) / cellWidth, 1);
    rows_.SetLinesInWindow(visibleRows_);
    host.SetScrollStepPixels(sbVertical, lineHeight);
    host.SetScrollStepPixels(sbHorizontal, cellWidth);
    // The owner hears of the new measures before the position is clamped, so it may still see the
    // old top line and left column here.
    owner_.VisibleAreaMeasured();
    if (!clamp) return;
    if (!owner_.Options().Contains(eoScrollPastEol)) SetViewLeftColumn(leftCellX_);
    if (!owner_.Options().Contains(eoScrollPastEof)) SetViewTopLine(topLineNo_);
}

void TSynEditScroll::AreaChanged(bool fontChanged) {
    if (!HasWindow()) return;
    MeasureVisibleArea(false);
    // The bars come before the limits, since showing or hiding one changes the client area from
    // which the limits are worked out. While the scroll-bar lock is held this call does nothing.
    RefreshScrollBars();
    if (fontChanged) owner_.Host().Invalidate();
    if (!owner_.Options().Contains(eoScrollPastEol)) SetViewLeftColumn(leftCellX_);
    if (!owner_.Options().Contains(eoScrollPastEof)) SetViewTopLine(topLineNo_);
}

bool TSynEditScroll::SizeChanged() {
    if (!HasWindow()) return false;
    const TControlHost& host = owner_.Host();
    if (host.ClientWidth() == clientWidth_ && host.ClientHeight() == clientHeight_) return false;
    clientWidth_ = host.ClientWidth();
    clientHeight_ = host.ClientHeight();
    {
        // RefreshScrollBars returns under this lock without noting anything, so the call after the
        // block is needed, and the block must end first to release the lock.
        TSynScrollBarLock lock(*this);
        // A caret the user could see stays visible; one scrolled away from stays where it is.
        const bool caretWasShown = CaretInWindow();
        // CaretInWindow has to be asked before this call, which replaces the old row and column
        // counts with those of the new size.
        AreaChanged(false);
        if (caretWasShown || flags_.Contains(sfEnsureCursorPosAtResize)) {
            // Under a paint lock this sets sfEnsureCursorPos, so the request outlives the flag
            // cleared next.
            ScrollCaretIntoView();
            flags_.Exclude(sfEnsureCursorPosAtResize);
        }
    }
    RefreshScrollBars();
    return true;
}

void TSynEditScroll::WindowCreated() {
    // No real client size is -1, so SizeChanged cannot take the new window for an unchanged one.
    clientWidth_ = clientHeight_ = -1;
    SizeChanged();
    if (flags_.Contains(sfEnsureCursorPos)) ScrollCaretIntoView();
}

// ---- scroll bars

void TSynEditScroll::RefreshScrollBars() {
    // The order of these tests matters: a held scroll-bar lock drops the request and leaves the
    // refresh to its holder, while a paint lock or a missing window records it for later.
    if (scrollBarLock_ > 0) return;
    if (!HasWindow() || owner_.PaintLockCount() > 0) {
        flags_.Include(sfScrollbarChanged);
        return;
    }
    // Reached from inside a round, when ToggleBar measures again and the clamping moves the view.
    // The running loop then does another round instead of nesting.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    // Showing or hiding one bar changes the client area, which can change what the other bar
    // needs: go round until nothing changes (two rounds settle it; a third is a safety margin).
    refreshing_ = true;
    for (int round = 0; round < 3; ++round) {
        refreshAgain_ = false;
        RefreshScrollBarsOnce();
        if (!refreshAgain_) break;
    }
    refreshing_ = false;
}

bool TSynEditScroll::ToggleBar(TScrollBarKind bar, bool shown) {
    const TSynStateFlag flag =
        bar == sbHorizontal ? sfHorizScrollbarVisible : sfVertScrollbarVisible;
    // The flag remembers what was last asked of the host. Returning false for an unchanged bar is
    // what lets the rounds in RefreshScrollBars come to an end.
    if (shown == flags_.Contains(flag)) return false;
    if (shown)
        flags_.Include(flag);
    else
        flags_.Exclude(flag);
    // The scroll-into-view waiting for the paint lock must also see the new client size.
    if (flags_.Contains(sfEnsureCursorPos) || flags_.Contains(sfEnsureCursorPosAtResize))
        flags_.Include(sfEnsureCursorPosAtResize);
    owner_.Host().ShowScrollBar(bar, shown);
    // The client area has changed, so the counts used for the rest of the round must be taken
    // again. Clamping may move the top line or left column too.
    MeasureVisibleArea(true);
    return true;
}

void TSynEditScroll::RefreshScrollBarsOnce() {
    // Cleared before the work, so that a request recorded during it is kept.
    flags_.Exclude(sfScrollbarChanged);
    TControlHost& host = owner_.Host();
    const TScrollStyle style = owner_.ScrollBars();
    const bool autoHorizontal = style == ssAutoHorizontal || style == ssAutoBoth;
    const bool autoVertical = style == ssAutoVertical || style == ssAutoBoth;

    // Each description is made after the bars before it changed the client area.
    // A line of gigabytes reaches the int range: the range stops short of overflowing.
    constexpr int kLargestMaximum = std::numeric_limits<int>::max() - 2;
    // The range ends one past the longest line, and the automatic test below takes that one off
    // again: with 80 columns a line of 80 gives 81 and no bar, a line of 81 gives 82 and a bar.
    // Each minimum is taken before its addition, so the sum cannot overflow.
    int maximum = std::min(owner_.TextView().LongestLineLength(), kLargestMaximum - 1) + 1;
    if (Wrap()) maximum = visibleColumns_ + 1;
    if (owner_.Options().Contains(eoScrollPastEol))
        maximum = std::max(maximum, std::min(owner_.MaxLeftChar(), kLargestMaximum - 1) + 1);
    maximum = std::min(maximum, kLargestMaximum - CaretCoversCell()) + CaretCoversCell();
    // Wrapped text never reaches past the area: no horizontal bar, whatever the style.
    bool shown = !Wrap() && (style == ssHorizontal || style == ssBoth ||
                             (autoHorizontal && visibleColumns_ < maximum - 1));
    if (ToggleBar(sbHorizontal, shown)) refreshAgain_ = true;
    // visibleColumns_ and leftCellX_ are read after ToggleBar, which may have changed both.
    host.SetScrollInfo(sbHorizontal, {1, maximum, visibleColumns_, leftCellX_});
    if (!shown) host.ShowScrollBar(sbHorizontal, false);

    // The vertical bar counts view positions, so lines hidden in folds take no room in it.
    // ScrollRequest converts the position back the same way.
    maximum = rows_.Count() + 1;
    int position = rows_.ViewPosOfLine(topLineNo_);
    if (Wrap()) RefreshVerticalBarWrapped(maximum, position);
    // Room for the last line to reach the top row: 100 lines and 30 rows give 130 instead of 101.
    // An automatic bar then appears from the second line on, as two lines give 32 and 30 is less
    // than 31.
    if (owner_.Options().Contains(eoScrollPastEof)) maximum += visibleRows_ - 1;
    shown = style == ssVertical || style == ssBoth || (autoVertical && visibleRows_ < maximum - 1);
    if (ToggleBar(sbVertical, shown)) refreshAgain_ = true;
    host.SetScrollInfo(sbVertical, {1, maximum, visibleRows_, position});
    if (!shown) host.ShowScrollBar(sbVertical, false);
}

// ---- the caret in view

void TSynEditScroll::ScrollCaretIntoView() {
    if (!HasWindow() || owner_.PaintLockCount() > 0) {
        flags_.Include(sfEnsureCursorPos);
        return;
    }
    ScrollCaretIntoViewNow();
}

void TSynEditScroll::ScrollCaretIntoViewNow() {
    // Cleared before the paint lock is taken: when that lock ends, PaintLockEnded would otherwise
    // find the flag and start the same scroll again.
    flags_.Exclude(sfEnsureCursorPos);
    TOwnerPaintLock lock(owner_);
    const TPoint caret = owner_.Caret().CellPoint();
    const int columns = visibleColumns_;
    if (ShowWrappedRowOf(caret)) return;

    // The columns to show: the caret's, widened towards the selection's ends as far as the
    // caret stays in the window.
    int minX = caret.x;
    int maxX = caret.x;
    const TSynEditSelection& selection = owner_.BlockSelection();
    if (selection.HasSelection()) {
        TPoint first = owner_.TextView().BytePointToCellPoint(selection.FirstPoint());
        const TPoint last = owner_.TextView().BytePointToCellPoint(selection.LastPoint());
        // A selection over several lines, unless it is a column selection, includes the start of
        // its later lines, so its left edge is column 1.
        if (selection.ActiveMode() != smColumn && first.y != last.y) first.x = 1;
        // The caret limits the widening. With 80 columns, the caret at 100 and a selection from
        // column 1, minX becomes 21, and cells 21 to 100 just fit.
        if (first.x < minX) minX = std::max(first.x, caret.x - columns + 1);
        if (last.x < minX) minX = std::max(last.x, caret.x - columns + 1);
        // The right side is measured from the minX already widened, so the left end of the
        // selection gets the room first.
        if (maxX < first.x) maxX = std::min(first.x, minX + columns - 1);
        if (maxX < last.x) maxX = std::min(last.x, minX + columns - 1);
    }
    ShowColumnsAndLine(minX, maxX, caret.y);
}

int TSynEditScroll::PageStep(const TSynEditorOptions& options, bool up) const {
    int rows = visibleRows_;
    // Halving comes before the one row less: 31 rows with both options give 15, then 14.
    if (options.Contains(eoHalfPageScroll)) rows /= 2;
    if (options.Contains(eoScrollByOneLess)) --rows;
    return up ? -rows : rows;
}

bool TSynEditScroll::ShowWrappedRowOf(TPoint cell) {
    if (!Wrap()) return false;
    const TSynRowPos pos = rows_.RowPosOfCell(cell);
    const int row = rows_.ScreenRowOf(pos);
    // A row above the window becomes the top row. One below it goes to the last whole row: with 30
    // rows the top is set 29 rows before it. True is returned even if nothing had to move, telling
    // callers that the line-based path does not apply.
    if (row < 0)
        SetViewTopRow(pos);
    else if (row > std::max(visibleRows_, 1) - 1)
        SetViewTopRow(Wrap()->After(pos, -std::max(visibleRows_ - 1, 0)));
    return true;
}

void TSynEditScroll::ShowColumnsAndLine(int minX, int maxX, int lineNo) {
    const int columns = visibleColumns_;
    const int covers = CaretCoversCell();
    // The left edge wins when both do not fit. On the right, room is kept for the caret's extra
    // cells: with 80 columns, one extra cell and the left edge at 1, column 79 needs no scrolling,
    // while column 80 moves the left edge to 2.
    if (minX < leftCellX_)
        SetViewLeftColumn(minX);
    else if (leftCellX_ < maxX - (columns - covers - 1))
        SetViewLeftColumn(maxX + covers - columns + 1);

    // Above the window the caret line becomes the top line; below it, the last whole row.
    if (lineNo < topLineNo_)
        SetViewTopLine(lineNo);
    else if (rows_.RowOfLine(lineNo) > std::max(visibleRows_, 1) - 1)
        SetViewTopLine(LineAfter(lineNo, -std::max(visibleRows_ - 1, 0)));
}

void TSynEditScroll::ScrollCellIntoView(TPoint cell) {
    if (!HasWindow() || owner_.PaintLockCount() > 0) {
        // One place is remembered; a later request replaces it.
        pendingCell_ = cell;
        return;
    }
    // Forgotten before the lock is taken, or the end of that lock would bring the same cell back
    // here.
    pendingCell_ = {-1, -1};
    TOwnerPaintLock lock(owner_);
    if (ShowWrappedRowOf(cell)) return;
    ShowColumnsAndLine(cell.x, cell.x, cell.y);
}

void TSynEditScroll::PaintLockEnded() {
    if (!HasWindow()) return;
    // The bars go first, because showing or hiding one changes how many rows and columns the
    // scrolling below can use.
    if (flags_.Contains(sfScrollbarChanged)) RefreshScrollBars();
    if (flags_.Contains(sfEnsureCursorPos)) ScrollCaretIntoView();
    // After the caret: the place asked for last wins.
    if (pendingCell_.y > 0) ScrollCellIntoView(pendingCell_);
}

// ---- requests from the window system

void TSynEditScroll::ScrollRequest(TScrollBarKind bar, TScrollCode code, int position) {
    const int oneLess = owner_.Options().Contains(eoScrollByOneLess) ? 1 : 0;
    if (bar == sbHorizontal) {
        // With eoScrollByOneLess a page leaves one column of the old view in sight: 80 columns
        // move by 79.
        const int page = visibleColumns_ - oneLess;
        switch (code) {
        case scLineUp:
            SetViewLeftColumn(leftCellX_ - 1);
            break;
        case scLineDown:
            SetViewLeftColumn(leftCellX_ + 1);
            break;
        case scPageUp:
            SetViewLeftColumn(leftCellX_ - page);
            break;
        case scPageDown:
            SetViewLeftColumn(leftCellX_ + page);
            break;
        case scPosition:
        case scTrack:
            SetViewLeftColumn(position);
            break;
        case scTop:
            SetViewLeftColumn(1);
            break;
        case scBottom:
            // This may lie far past the limit; SetViewLeftColumn brings it back to the largest
            // left column.
            SetViewLeftColumn(
                std::max(owner_.TextView().LongestLineLength(), owner_.MaxLeftChar()));
            break;
        case scEndScroll:
            break;
        }
        return;
    }
    const int viewPos = rows_.ViewPosOfLine(topLineNo_);
    const int page = visibleRows_ - oneLess;
    const bool hint = owner_.Options().Contains(eoShowScrollHint);
    if (const TSynEditWrappedView* wrap = Wrap()) {
        const TSynRowPos top = rows_.TopRow();
        switch (code) {
        case scLineUp:
        case scLineDown:
            SetViewTopRow(wrap->After(top, code == scLineUp ? -1 : 1));
            return;
        case scPageUp:
        case scPageDown:
            SetViewTopRow(wrap->After(top, code == scPageUp ? -page : page));
            return;
        case scPosition:
        case scTrack:
            // The position is in estimated rows, the unit in which RefreshVerticalBarWrapped
            // describes the bar.
            SetViewTopRow(wrap->RowOfEstimate(position));
            if (hint) ShowScrollHint();
            return;
        // The remaining codes are handled by the line-based switch below.
        default:
            break;
        }
    }
    switch (code) {
    case scLineUp:
        SetViewTopLine(rows_.LineOfViewPos(viewPos - 1));
        break;
    case scLineDown:
        SetViewTopLine(rows_.LineOfViewPos(viewPos + 1));
        break;
    case scPageUp:
        SetViewTopLine(rows_.LineOfViewPos(viewPos - page));
        break;
    case scPageDown:
        SetViewTopLine(rows_.LineOfViewPos(viewPos + page));
        break;
    case scPosition:
    case scTrack:
        // The bar was given view positions, so its position must be turned into a text line. The
        // hint follows the move because it shows the top line after clamping.
        SetViewTopLine(rows_.LineOfViewPos(position));
        if (hint) ShowScrollHint();
        break;
    case scTop:
        SetViewTopLine(1);
        break;
    case scBottom:
        SetViewTopLine(owner_.TextView().Count());
        break;
    case scEndScroll:
        if (hint) owner_.Host().HideHint();
        break;
    }
}

void TSynEditScroll::ShowScrollHint() {
    TControlHost& host = owner_.Host();
    const std::string text = "line " + std::to_string(topLineNo_);
    const TRect size = host.HintTextRect(text, kHintMaxWidth);
    // The hint is placed from its right edge: a client width of 600 and a hint 60 wide give x 536,
    // before conversion to screen coordinates.
    const TPoint at =
        host.ClientToScreen({host.ClientWidth() - kHintRightGap - size.Width(), kHintTop});
    host.ShowHint(text, {at.x, at.y, at.x + size.Width(), at.y + size.Height()}, kHintHideAfterMs);
}

void TSynEditScroll::LinesInserted(int index, int count) {
    if (index + 1 < topLineNo_)
        // A deletion that took the top line with it leaves the line after it on top.
        SetViewTopLine(std::max(topLineNo_ + count, index + 1));
    else
        RefreshScrollBars();
}

// ---- page and scroll commands

bool TSynEditScroll::ApplyCommand(TSynEditorCommand command) {
    // The selecting variants are a base value plus the plain command, so subtracting the base lets
    // one switch serve all three forms. Only the view and the caret are moved here.
    const bool columnSelecting = command > ecColumnSelection && command < ecSelectAll;
    TSynEditorCommand move = command;
    if (command > ecSelection && command <= ecColumnSelection)
        move = TSynEditorCommand(command - ecSelection);
    else if (columnSelecting)
        move = TSynEditorCommand(command - ecColumnSelection);

    // Commands the wrapped version does not take, such as ecEditorTop or ecScrollLeft, go on to
    // the switch below.
    if (Wrap() && ApplyWrappedCommand(move)) return true;
    TSynEditCaret& caret = owner_.Caret();
    const TSynEditorOptions options = owner_.Options();
    switch (move) {
    case ecPageUp:
    case ecPageDown: {
        const int lines = PageStep(options, move == ecPageUp);
        // View and caret move by the same number of visible lines, so the caret keeps its row
        // unless one of them is stopped by an end of the text.
        SetViewTopLine(LineAfter(topLineNo_, lines));
        caret.SetLine(LineAfter(caret.Line(), lines));
        return true;
    }
    case ecPageTop:
        caret.SetLine(topLineNo_);
        return true;
    case ecPageBottom:
        caret.SetLine(LastVisibleLine());
        return true;
    case ecEditorTop:
        // A column selection keeps the caret's column and changes its line alone.
        if (columnSelecting)
            caret.SetLine(rows_.LineOfViewPos(1));
        else
            caret.SetCellPoint({1, rows_.LineOfViewPos(1)});
        return true;
    case ecEditorBottom: {
        // The last visible line, which is the fold's shown line when the text ends inside a
        // collapsed fold. The caret goes behind its last byte: 12 bytes give byte column 13.
        const int lineNo = rows_.LineOfViewPos(rows_.Count());
        if (columnSelecting)
            caret.SetLine(lineNo);
        else
            caret.SetBytePoint({lineNo >= 1 && lineNo <= owner_.TextView().Count()
                                    ? int(owner_.TextView().LineBytes(lineNo - 1).size()) + 1
                                    : 1,
                                lineNo});
        return true;
    }
    case ecScrollUp:
        SetViewTopLine(LineAfter(topLineNo_, -1));
        // LastVisibleLine already uses the new top line. The caret is moved just when the
        // scrolling left it outside the window.
        if (caret.Line() > LastVisibleLine()) caret.SetLine(LastVisibleLine());
        return true;
    case ecScrollDown:
        SetViewTopLine(LineAfter(topLineNo_, 1));
        if (caret.Line() < topLineNo_) caret.SetLine(topLineNo_);
        return true;
    case ecScrollLeft: {
        SetViewLeftColumn(leftCellX_ - 1);
        // The rightmost column the caret may stand in without scrolling the window back.
        const int rightCellX =
            std::max(leftCellX_ + visibleColumns_ - 1 - CaretCoversCell(), leftCellX_);
        // With the left edge at 10, 80 columns and one extra cell the limit is 88, the last column
        // ShowColumnsAndLine accepts without scrolling.
        if (caret.Column() > rightCellX) caret.SetColumn(rightCellX);
        return true;
    }
    case ecScrollRight:
        SetViewLeftColumn(leftCellX_ + 1);
        if (caret.Column() < leftCellX_) caret.SetColumn(leftCellX_);
        return true;
    default:
        return false;
    }
}

// ---- word wrap: the same in rows

bool TSynEditScroll::RowBefore(TSynRowPos a, TSynRowPos b) const {
    // Compared by view position because a hidden line shares the position of the line that hides
    // it. Parts matter only within one position.
    const int pa = rows_.ViewPosOfLine(a.lineNo), pb = rows_.ViewPosOfLine(b.lineNo);
    return pa != pb ? pa < pb : a.part < b.part;
}

TSynRowPos TSynEditScroll::LargestTopRow() const {
    const TSynEditWrappedView& wrap = *Wrap();
    if (owner_.Options().Contains(eoScrollPastEof)) return wrap.LastRow();
    return wrap.After(wrap.LastRow(), -std::max(visibleRows_ - 1, 0));
}

void TSynEditScroll::SetViewTopRow(TSynRowPos pos) {
    const TSynEditWrappedView* wrap = Wrap();
    // SetViewTopLine calls this method only with wrapping on, so the two cannot call each other
    // endlessly.
    if (!wrap) {
        SetViewTopLine(pos.lineNo);
        return;
    }
    // Clamped into the rows: a hidden line gives way to its fold's shown line.
    pos = wrap->After(pos, 0);
    const TSynRowPos largest = LargestTopRow();
    if (RowBefore(largest, pos)) pos = largest;
    if (pos == rows_.TopRow()) return;
    // When only the part changes, the owner is given a previous line equal to the new top line.
    const int previous = topLineNo_;
    topLineNo_ = pos.lineNo;
    rows_.SetTopLine(pos.lineNo);
    rows_.SetTopPart(pos.part);
    RefreshScrollBars();
    owner_.ViewTopLineChanged(previous);
}

void TSynEditScroll::RefreshVerticalBarWrapped(int& maximum, int& position) const {
    // Estimates, refined as lines are measured: the bar never waits for the whole text.
    constexpr long long kLargest = std::numeric_limits<int>::max() - 2;
    const TSynEditWrappedView& wrap = *Wrap();
    // The room for visibleRows_ is taken off first, because the caller may add visibleRows_ - 1 to
    // the maximum, which must still fit an int. The clamp below needs at least one row.
    const long long rows = std::min(wrap.EstimatedRows(), kLargest - visibleRows_);
    maximum = int(rows) + 1;
    position = int(std::clamp<long long>(wrap.EstimatedRowOf(rows_.TopRow()), 1, rows));
}

void TSynEditScroll::MoveCaretToRow(TSynRowPos pos) {
    TSynEditCaret& caret = owner_.Caret();
    // The goal must be read before the caret moves, as it holds only for the cell where it was
    // stored. It is stored again for the cell the caret really reached: aiming at column 40, a
    // caret stopped at 10 by a short row returns to 40 in the next long one.
    const int column = rows_.GoalColumn(caret.CellPoint());
    const TPoint cell = CellInRow(*Wrap(), owner_.TextView(), pos, column);
    caret.SetCellPoint(cell);
    rows_.SetGoal(caret.CellPoint(), column);
}

void TSynEditScroll::MoveCaretByRows(int delta) {
    // Starts from the row the caret is drawn in, which on a wrap point may be the upper one.
    const TSynRowPos from = rows_.RowPosOfCell(owner_.Caret().CellPoint());
    MoveCaretToRow(Wrap()->After(from, delta));
}

bool TSynEditScroll::ApplyWrappedCommand(TSynEditorCommand move) {
    const TSynEditWrappedView& wrap = *Wrap();
    const TSynEditorOptions options = owner_.Options();
    const TSynRowPos top = rows_.TopRow();
    switch (move) {
    case ecPageUp:
    case ecPageDown: {
        const int rows = PageStep(options, move == ecPageUp);
        SetViewTopRow(wrap.After(top, rows));
        MoveCaretByRows(rows);
        return true;
    }
    case ecPageTop:
        MoveCaretToRow(top);
        return true;
    case ecPageBottom:
        MoveCaretToRow(wrap.After(top, std::max(visibleRows_ - 1, 0)));
        return true;
    case ecScrollUp:
    case ecScrollDown: {
        SetViewTopRow(wrap.After(top, move == ecScrollUp ? -1 : 1));
        const int row = rows_.ScreenOfCell(owner_.Caret().CellPoint()).y;
        // Only a caret that left the window is moved, to the nearest whole row. row keeps its old
        // value, so at most one of the two moves happens.
        if (row < 0) MoveCaretToRow(rows_.TopRow());
        if (row > std::max(visibleRows_, 1) - 1)
            MoveCaretToRow(wrap.After(rows_.TopRow(), std::max(visibleRows_ - 1, 0)));
        return true;
    }
    default:
        return false;
    }
}

} // namespace quillet
