// Where text lines, visible lines and screen rows meet: every conversion between them goes
// through here, so that hiding lines (folding) changes this one place.
#pragma once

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

private:
    const TSynEditStringsBase& lines_;
    const TSynEditLineHider* hider_ = nullptr;
    int topLineNo_ = 1;
    int linesInWindow_ = -1;
};

} // namespace quillet
