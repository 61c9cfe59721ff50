// Where text lines, visible lines and screen rows meet: every conversion between them goes
// through here, so that hiding lines (folding) changes this one place.
#pragma once

#include "editor/SynEditWrappedView.h"
#include "platform/types.h"
#include "text/SynEditTextBase.h"

#include <algorithm>

namespace quillet {

// Lines hidden inside collapsed folds; the folded view answers once it is attached.
class TSynEditLineHider {
public:
    virtual ~TSynEditLineHider() = default;
    [[nodiscard]] virtual int HiddenLineCount() const = 0;
    [[nodiscard]] virtual int ViewPosOfLine(int lineNo) const = 0;
    [[nodiscard]] virtual int LineOfViewPos(int viewPos) const = 0;
    [[nodiscard]] virtual bool IsLineHidden(int lineNo) const = 0;
};

// Positions: a text line is 1-based (lineNo); a view position is the 1-based number of a line
// among the visible lines; a screen row is 0 at the top of the window. Without a line hider
// attached, view positions equal text lines.
class TSynEditRowMap {
public:
    explicit TSynEditRowMap(const TSynEditStringsBase& lines) : lines_(lines) {}

    // Number of visible lines.
    [[nodiscard]] int Count() const {
        return lines_.Count() - (hider_ ? hider_->HiddenLineCount() : 0);
    }
    // Not owned; none: every line is visible.
    void SetHider(const TSynEditLineHider* hider) { hider_ = hider; }
    // The view position of a text line; a hidden line gives the position of the visible line
    // that hides it.
    [[nodiscard]] int ViewPosOfLine(int lineNo) const {
        return hider_ ? hider_->ViewPosOfLine(lineNo) : lineNo;
    }
    // The text line at a view position, clamped to the visible lines (1 for an empty text).
    [[nodiscard]] int LineOfViewPos(int viewPos) const {
        const int pos = std::clamp(viewPos, 1, std::max(Count(), 1));
        return hider_ ? hider_->LineOfViewPos(pos) : pos;
    }
    // Inside a collapsed fold: not shown on any row.
    [[nodiscard]] bool IsLineHidden(int lineNo) const {
        return hider_ && hider_->IsLineHidden(lineNo);
    }

    // The text line in row 0.
    [[nodiscard]] int TopLine() const { return topLineNo_; }
    void SetTopLine(int lineNo) { topLineNo_ = lineNo; }
    [[nodiscard]] int LinesInWindow() const { return linesInWindow_; }
    void SetLinesInWindow(int rows) { linesInWindow_ = rows; }

    // The text line shown in a row; -1 for a row below the last line or above the first.
    [[nodiscard]] int LineOfRow(int row) const {
        if (!hider_) {
            const int lineNo = topLineNo_ + row;
            return lineNo >= 1 && lineNo <= Count() ? lineNo : -1;
        }
        const int pos = ViewPosOfLine(topLineNo_) + row;
        return pos >= 1 && pos <= Count() ? hider_->LineOfViewPos(pos) : -1;
    }
    // The row a text line is (or would be) shown in; negative above the window, and
    // LinesInWindow() or more below it.
    [[nodiscard]] int RowOfLine(int lineNo) const {
        return ViewPosOfLine(lineNo) - ViewPosOfLine(topLineNo_);
    }

    // ---- screen rows. Without wrapping a screen row is a line's one row, and the functions
    // below answer what the line functions above do. With wrapping a line may take several rows
    // and row 0 may show a later part of the top line.
    // Not owned; none: no wrapping.
    void SetWrap(const TSynEditWrappedView* wrap) { wrap_ = wrap; }
    [[nodiscard]] const TSynEditWrappedView* Wrap() const { return wrap_; }
    [[nodiscard]] bool Wrapping() const { return wrap_ != nullptr; }
    // The part of the top line in row 0.
    [[nodiscard]] int TopPart() const { return wrap_ ? topPart_ : 0; }
    void SetTopPart(int part) { topPart_ = part; }
    [[nodiscard]] TSynRowPos TopRow() const { return {topLineNo_, TopPart()}; }

    // What a screen row shows; line -1 below the text.
    [[nodiscard]] TSynWrapRow ScreenRow(int row) const {
        if (wrap_) return wrap_->ScreenRow(row);
        TSynWrapRow out;
        out.lineNo = LineOfRow(row);
        out.lineRow = row;
        return out;
    }
    // The screen row of a row position (bounded like RowOfLine: far rows give far numbers).
    [[nodiscard]] int ScreenRowOf(TSynRowPos pos) const {
        return wrap_ ? wrap_->ScreenRowOf(pos) : RowOfLine(pos.lineNo);
    }
    // The row position a caret cell (x: cell column, y: line) is drawn in: a cell on a wrap
    // point is drawn at the end of the upper row only when the caret was put there as such.
    [[nodiscard]] TSynRowPos RowPosOfCell(TPoint cell) const {
        if (!wrap_) return {cell.y, 0};
        return {cell.y, wrap_->PartOfCell(cell.y, cell.x, upperAt_ == cell)};
    }
    // The screen row and the 0-based screen column of a caret cell.
    [[nodiscard]] TPoint ScreenOfCell(TPoint cell) const {
        const TSynRowPos pos = RowPosOfCell(cell);
        if (!wrap_) return {cell.x - 1, RowOfLine(cell.y)};
        const TSynWrapRow row = wrap_->Row(pos);
        return {int(cell.x - 1 - row.startCell) + row.indent, wrap_->ScreenRowOf(pos)};
    }
    // A caret cell on a wrap point that is drawn on the upper row; {0, 0}: none.
    [[nodiscard]] TPoint UpperAt() const { return upperAt_; }
    void SetUpperAt(TPoint cell) const { upperAt_ = cell; }
    // The screen column (0-based) vertical moves aim at, while the caret stays where the last
    // one put it.
    [[nodiscard]] int GoalColumn(TPoint caretCell) const {
        return goalAt_ == caretCell ? goalColumn_ : ScreenOfCell(caretCell).x;
    }
    void SetGoal(TPoint caretCell, int column) const {
        goalAt_ = caretCell;
        goalColumn_ = column;
    }

private:
    const TSynEditStringsBase& lines_;
    const TSynEditLineHider* hider_ = nullptr;
    const TSynEditWrappedView* wrap_ = nullptr;
    int topPart_ = 0;
    mutable TPoint upperAt_{0, 0};
    mutable TPoint goalAt_{0, 0};
    mutable int goalColumn_ = 0;
    int topLineNo_ = 1;
    int linesInWindow_ = -1;
};

} // namespace quillet
