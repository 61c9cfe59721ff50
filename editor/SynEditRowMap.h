// Where text lines, visible lines and screen rows meet: every conversion between them goes
// through here, so that hiding lines (folding) changes this one place.
#pragma once

#include "text/SynEditTextBase.h"

#include <algorithm>

namespace quillet {

// Positions: a text line is 1-based (lineNo); a view position is the 1-based number of a line
// among the visible lines; a screen row is 0 at the top of the window. Nothing is hidden yet, so
// view positions equal text lines; the row of a line depends only on the top line.
class TSynEditRowMap {
public:
    explicit TSynEditRowMap(const TSynEditStringsBase& lines) : lines_(lines) {}

    // Number of visible lines.
    [[nodiscard]] int Count() const { return lines_.Count(); }
    // The view position of a text line; a hidden line gives the position of the visible line
    // that hides it.
    [[nodiscard]] int ViewPosOfLine(int lineNo) const { return lineNo; }
    // The text line at a view position, clamped to the visible lines (1 for an empty text).
    [[nodiscard]] int LineOfViewPos(int viewPos) const { return std::clamp(viewPos, 1, std::max(Count(), 1)); }
    // Inside a collapsed fold: not shown on any row.
    [[nodiscard]] bool IsLineHidden(int lineNo) const {
        (void)lineNo;
        return false;
    }

    // The text line in row 0.
    [[nodiscard]] int TopLine() const { return topLineNo_; }
    void SetTopLine(int lineNo) { topLineNo_ = lineNo; }
    [[nodiscard]] int LinesInWindow() const { return linesInWindow_; }
    void SetLinesInWindow(int rows) { linesInWindow_ = rows; }

    // The text line shown in a row; -1 for a row below the last line or above the first.
    [[nodiscard]] int LineOfRow(int row) const {
        const int lineNo = topLineNo_ + row;
        return lineNo >= 1 && lineNo <= Count() ? lineNo : -1;
    }
    // The row a text line is (or would be) shown in; negative above the window, and
    // LinesInWindow() or more below it.
    [[nodiscard]] int RowOfLine(int lineNo) const { return ViewPosOfLine(lineNo) - ViewPosOfLine(topLineNo_); }

private:
    const TSynEditStringsBase& lines_;
    int topLineNo_ = 1;
    int linesInWindow_ = -1;
};

} // namespace quillet
