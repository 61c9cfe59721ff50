// The link layer decides on a new word only when the word under the mouse changes, so moving
// within a word costs one word-bounds lookup.
#include "editor/SynEditMarkupCtrlMouse.h"

#include "editor/SynEditMarkupSite.h"
#include "editor/SynEditMouseCmds.h"
#include "editor/SynEditRowMap.h"
#include "platform/host.h"
#include "text/SynEditTextBase.h"

namespace quillet {

// Tracks the word under the mouse while a follow-link modifier combination is held, and shows it
// as a coloured, underlined link with a hand cursor. UpdateCtrlMouse decides whether there is a
// link, SetLink stores its cells and repaints, and Reset drops it. The painting queries and
// PaintUnderline work from those stored cells, with a line below 1 meaning no link.
TSynEditMarkupCtrlMouseLink::TSynEditMarkupCtrlMouseLink(TSynEditMarkupSite& site) : site_(site) {
    MarkupInfo().BeginUpdate();
    MarkupInfo().Clear();
    MarkupInfo().SetForeground(clBlue);
    MarkupInfo().EndUpdate();
}

bool TSynEditMarkupCtrlMouseLink::LinkModeFor(TShiftState shift) const {
    // The mask picks the modifiers an action cares about; others may be held without spoiling the
    // match.
    for (const TSynEditMouseAction& action : site_.MarkupMouseActions().Actions())
        if (action.command == mcFollowLink && (shift & action.shiftMask) == action.shift)
            return true;
    return false;
}

void TSynEditMarkupCtrlMouseLink::SetLink(int lineNo, int startCell, int endCell) {
    if (lineNo == linkLine_ && startCell == linkStartCell_ && endCell == linkEndCell_) return;
    linkLine_ = lineNo;
    linkStartCell_ = startCell;
    linkEndCell_ = endCell;
    site_.Host().Invalidate();
}

void TSynEditMarkupCtrlMouseLink::Reset() {
    // Cleared even when no link shows, so pressing the modifiers again over the same word gets a
    // fresh decision instead of the early return.
    lastWordLine_ = -1;
    if (linkLine_ < 1) return;
    SetLink(-1, -1, -1);
    site_.Host().SetCursorShape(crIBeam);
}

void TSynEditMarkupCtrlMouseLink::UpdateCtrlMouse(TShiftState shift, int x, int y) {
    const int row = site_.LineHeight() > 0 ? y / site_.LineHeight() : -1;
    // The sign of y is tested itself, because division rounds toward zero: y = -5 with 16-pixel
    // lines would give row 0.
    const bool overText = y >= 0 && x >= site_.TextAreaLeft(false) &&
                          x < site_.Host().ClientWidth() && row < site_.MarkupVisibleRows() &&
                          site_.MarkupRows().ScreenRow(row).lineNo >= 1;
    if (!Enabled() || !overText || !LinkModeFor(shift)) {
        Reset();
        return;
    }
    const TPoint bytePoint = site_.MarkupTextPositionAt(x, y);
    int startX = 0, endX = 0;
    site_.MarkupWordBoundsAt(bytePoint, startX, endX);
    if (bytePoint.y == lastWordLine_ && startX == lastWordStart_ && endX == lastWordEnd_) return;
    lastWordLine_ = bytePoint.y;
    lastWordStart_ = startX;
    lastWordEnd_ = endX;
    bool allow = endX > startX;
    if (allow) allow = site_.MarkupAllowsLink(bytePoint.x, bytePoint.y);
    if (!allow) {
        SetLink(-1, -1, -1);
        site_.Host().SetCursorShape(crIBeam);
        return;
    }
    const TSynEditStrings& text = site_.TextView();
    // Word bounds come in bytes, but painting asks in cells.
    SetLink(bytePoint.y, text.BytePointToCellPoint({startX, bytePoint.y}).x,
            text.BytePointToCellPoint({endX, bytePoint.y}).x);
    site_.Host().SetCursorShape(crHandPoint);
}

void TSynEditMarkupCtrlMouseLink::DoMarkupChanged() {
    if (linkLine_ >= 1) InvalidateSynLines(linkLine_, linkLine_);
}

const TSynSelectedColor* TSynEditMarkupCtrlMouseLink::GetMarkupAttributeAtRowCol(int lineNo,
                                                                                 int cellX) {
    if (lineNo != linkLine_ || cellX < linkStartCell_ || cellX >= linkEndCell_) return nullptr;
    // The stored end is exclusive and the frame's is inclusive: cells 5 to 9 give a frame from 5
    // to 8.
    MarkupInfo().SetFrameBoundsPhys(linkStartCell_, linkEndCell_ - 1);
    return &MarkupInfo();
}

int TSynEditMarkupCtrlMouseLink::GetNextMarkupColAfterRowCol(int lineNo, int cellX) {
    if (lineNo != linkLine_) return -1;
    if (cellX < linkStartCell_) return linkStartCell_;
    if (cellX < linkEndCell_) return linkEndCell_;
    return -1;
}

void TSynEditMarkupCtrlMouseLink::PaintUnderline(TCanvas& canvas) {
    if (linkLine_ < 1 || !Enabled() || MarkupInfo().Foreground() == clNone) return;
    const TSynEditRowMap& rows = site_.MarkupRows();
    int row = rows.RowOfLine(linkLine_);
    int left = site_.MarkupColumnToX(linkStartCell_);
    int right = site_.MarkupColumnToX(linkEndCell_) - 1;
    if (rows.Wrapping()) {
        // Under the word where its row shows it (the left column is always the first).
        const TPoint at = rows.ScreenOfCell({linkStartCell_, linkLine_});
        row = at.y;
        left = site_.MarkupColumnToX(1 + at.x);
        // The width is carried over from the unwrapped cells: a link from cell 41 to 45 shown at
        // at.x = 0 runs from column 1 to just before column 5.
        right = site_.MarkupColumnToX(1 + at.x + linkEndCell_ - linkStartCell_) - 1;
    }
    if (row < 0 || row >= site_.MarkupVisibleRows()) return;
    // Row 2 with 16-pixel lines gives y = 47, the last pixel row before row 3.
    const int y = (row + 1) * site_.LineHeight() - 1;
    TCanvasStateGuard restore(canvas);
    canvas.SetAntialiasing(false);
    canvas.SetPen(MarkupInfo().Foreground(), psSolid, 1);
    canvas.Line({left, y}, {right, y});
}

} // namespace quillet
