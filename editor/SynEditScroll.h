// The visible area of the editor control: how many rows and columns fit, which line and column
// are at the top left, how far they may go, the scroll bars, the window system's scroll requests,
// keeping the caret in view, and the page and scroll commands.
#pragma once

#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditPointClasses.h"
#include "editor/SynEditRowMap.h"
#include "editor/SynEditTypes.h"
#include "platform/host.h"

namespace quillet {

// What the visible area needs of its control.
class TSynEditScrollOwner {
public:
    virtual ~TSynEditScrollOwner() = default;

    [[nodiscard]] virtual TControlHost& Host() const = 0;
    [[nodiscard]] virtual TSynEditStrings& TextView() = 0;
    [[nodiscard]] virtual TSynEditCaret& Caret() = 0;
    [[nodiscard]] virtual TSynEditSelection& BlockSelection() = 0;
    [[nodiscard]] virtual TSynEditScreenCaret& ScreenCaret() = 0;
    [[nodiscard]] virtual TSynEditorOptions Options() const = 0;
    [[nodiscard]] virtual TScrollStyle ScrollBars() const = 0;
    [[nodiscard]] virtual int MaxLeftChar() const = 0;
    [[nodiscard]] virtual int CharWidth() const = 0;
    [[nodiscard]] virtual int LineHeight() const = 0;
    [[nodiscard]] virtual int TextAreaLeft(bool withGap) const = 0;
    [[nodiscard]] virtual int PaintLockCount() const = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;

    // The view moved down (or up) from previousTopLine; the row map already has the new top.
    virtual void ViewTopLineChanged(int previousTopLine) = 0;
    virtual void ViewLeftColumnChanged() = 0;
    // VisibleRows or VisibleColumns were measured again.
    virtual void VisibleAreaMeasured() = 0;
};

// Owned by the control. Lines are 1-based text lines, columns physical cells; a window exists
// when the host says so, and before that nothing reaches the window system: the work waits in
// the pending flags (StateFlags).
class TSynEditScroll {
public:
    TSynEditScroll(TSynEditScrollOwner& owner, TSynEditRowMap& rows);
    TSynEditScroll(const TSynEditScroll&) = delete;
    TSynEditScroll& operator=(const TSynEditScroll&) = delete;

    // The text line in the top row; setting clamps it to 1..LargestTopLine().
    [[nodiscard]] int ViewTopLine() const { return topLineNo_; }
    void SetViewTopLine(int lineNo);
    // With word wrap: the row at the top (a line and the part of it); setting clamps it to the
    // text and, without eoScrollPastEof, so that the last row stops at the bottom.
    void SetViewTopRow(TSynRowPos pos);
    // The physical column at the left edge; setting clamps it to 1..LargestLeftColumn().
    [[nodiscard]] int ViewLeftColumn() const { return leftCellX_; }
    void SetViewLeftColumn(int cellX);
    // Whole rows and columns of the text area, as last measured.
    [[nodiscard]] int VisibleRows() const { return visibleRows_; }
    [[nodiscard]] int VisibleColumns() const { return visibleColumns_; }
    // Without eoScrollPastEof the last line may come up to the bottom row and no further.
    [[nodiscard]] int LargestTopLine() const;
    [[nodiscard]] int LargestLeftColumn() const;

    // The scroll-related members of the control's state flags.
    [[nodiscard]] TSynStateFlags StateFlags() const { return flags_; }

    // Measures rows and columns from the client size; with clamp the top line and left column
    // are set again to fit the new limits (unless scrolling past the end allows them).
    void MeasureVisibleArea(bool clamp);
    // The client area or the font changed.
    void AreaChanged(bool fontChanged);
    // The window's size changed: re-measures, keeps a caret that was in the window in it, and
    // performs a scroll-into-view that waited for the size. False when the size is what it was.
    bool SizeChanged();
    // The window exists now: measures and does what waited for it.
    void WindowCreated();
    void RefreshScrollBars();
    // While the lock is held RefreshScrollBars does nothing.
    void LockScrollBars() { ++scrollBarLock_; }
    void UnlockScrollBars() { --scrollBarLock_; }
    // Scrolls so that the caret, and as much of the selection as fits, is visible. Under the
    // paint lock or without a window only noted, and done when the lock ends or the window is
    // sized.
    void ScrollCaretIntoView();
    // The same for one cell (another caret's), without a selection; waits like the caret's.
    void ScrollCellIntoView(TPoint cell);
    // The paint lock ended: carries out what waited for it.
    void PaintLockEnded();
    // A request from a scroll bar (or the wheel through it).
    void ScrollRequest(TScrollBarKind bar, TScrollCode code, int position);
    // Lines were inserted (count > 0) or deleted (count < 0) at a 0-based index: above the top
    // line the view follows, so the same text stays on top.
    void LinesInserted(int index, int count);

    // The page and scroll commands (the selecting variants too); false for any other command.
    bool ApplyCommand(TSynEditorCommand command);

private:
    void RefreshScrollBarsOnce();
    // Shows or hides a bar when its visibility changes; true when it did.
    bool ToggleBar(TScrollBarKind bar, bool shown);
    void ScrollCaretIntoViewNow();
    void ShowColumnsAndLine(int minX, int maxX, int lineNo);
    // With wrapping on, scrolls the row of `cell` into the window and returns true.
    bool ShowWrappedRowOf(TPoint cell);
    // The rows Page Up (negative) or Page Down moves, as the options shorten a page.
    [[nodiscard]] int PageStep(const TSynEditorOptions& options, bool up) const;
    void ShowScrollHint();
    // The text line `delta` visible lines away from a line, clamped to the text.
    [[nodiscard]] int LineAfter(int lineNo, int delta) const;
    // The last line with a whole row in the window (the last line of the text when that is higher).
    [[nodiscard]] int LastVisibleLine() const;
    [[nodiscard]] int CaretCoversCell() const;
    [[nodiscard]] bool CaretInWindow() const;
    // -- word wrap (SynEditScroll.cpp, below its line-based twins)
    [[nodiscard]] const TSynEditWrappedView* Wrap() const { return rows_.Wrap(); }
    [[nodiscard]] TSynRowPos LargestTopRow() const;
    // a before b in the order of rows.
    [[nodiscard]] bool RowBefore(TSynRowPos a, TSynRowPos b) const;
    // Moves the caret `delta` rows, keeping its screen column.
    void MoveCaretByRows(int delta);
    void MoveCaretToRow(TSynRowPos pos);
    void RefreshVerticalBarWrapped(int& maximum, int& position) const;
    bool ApplyWrappedCommand(TSynEditorCommand move);
    [[nodiscard]] bool HasWindow() const { return owner_.Host().HandleAllocated(); }

    TSynEditScrollOwner& owner_;
    TSynEditRowMap& rows_;
    int topLineNo_ = 1;
    int leftCellX_ = 1;
    TPoint pendingCell_{-1, -1}; // ScrollCellIntoView waiting for the paint lock or the window
    int visibleRows_ = 0;
    int visibleColumns_ = 1;
    int clientWidth_ = -1;
    int clientHeight_ = -1;
    int scrollBarLock_ = 0;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
    TSynStateFlags flags_;
};

// Holds the scroll-bar lock for its lifetime.
class TSynScrollBarLock {
public:
    explicit TSynScrollBarLock(TSynEditScroll& scroll) : scroll_(scroll) {
        scroll_.LockScrollBars();
    }
    ~TSynScrollBarLock() { scroll_.UnlockScrollBars(); }
    TSynScrollBarLock(const TSynScrollBarLock&) = delete;
    TSynScrollBarLock& operator=(const TSynScrollBarLock&) = delete;

private:
    TSynEditScroll& scroll_;
};

} // namespace quillet
