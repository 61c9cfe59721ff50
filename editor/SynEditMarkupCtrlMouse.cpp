// The link layer decides on a new word only when the word under the mouse changes, so moving
// within a word costs one word-bounds lookup.
#include "editor/SynEditMarkupCtrlMouse.h"

#include "editor/SynEdit.h"
#include "editor/SynEditPaint.h"

namespace quillet {

TSynEditMarkupCtrlMouseLink::TSynEditMarkupCtrlMouseLink(TCustomSynEdit& owner) : owner_(owner) {
    MarkupInfo().BeginUpdate();
    MarkupInfo().Clear();
    MarkupInfo().SetForeground(clBlue);
    MarkupInfo().EndUpdate();
}

bool TSynEditMarkupCtrlMouseLink::LinkModeFor(TShiftState shift) const {
    for (const TSynEditMouseAction& action : owner_.MouseActions().Actions())
        if (action.command == mcFollowLink && (shift & action.shiftMask) == action.shift) return true;
    return false;
}

void TSynEditMarkupCtrlMouseLink::SetLink(int lineNo, int startCell, int endCell) {
    if (lineNo == linkLine_ && startCell == linkStartCell_ && endCell == linkEndCell_) return;
    linkLine_ = lineNo;
    linkStartCell_ = startCell;
    linkEndCell_ = endCell;
    owner_.Host().Invalidate();
}

void TSynEditMarkupCtrlMouseLink::Reset() {
    lastWordLine_ = -1;
    if (linkLine_ < 1) return;
    SetLink(-1, -1, -1);
    owner_.Host().SetCursorShape(crIBeam);
}

void TSynEditMarkupCtrlMouseLink::UpdateCtrlMouse(TShiftState shift, int x, int y) {
    const int row = owner_.LineHeight() > 0 ? y / owner_.LineHeight() : -1;
    const bool overText = y >= 0 && x >= owner_.TextAreaLeft(false) && x < owner_.Host().ClientWidth() &&
                          row < owner_.VisibleRows() && owner_.RowMap().LineOfRow(row) >= 1;
    if (!Enabled() || !overText || !LinkModeFor(shift)) {
        Reset();
        return;
    }
    const TPoint bytePoint = owner_.PointToTextPosition(x, y);
    int startX = 0, endX = 0;
    owner_.Commands().WordBoundsAt(bytePoint, startX, endX);
    if (bytePoint.y == lastWordLine_ && startX == lastWordStart_ && endX == lastWordEnd_) return;
    lastWordLine_ = bytePoint.y;
    lastWordStart_ = startX;
    lastWordEnd_ = endX;
    bool allow = endX > startX;
    if (allow && owner_.OnMouseLink) owner_.OnMouseLink(owner_, bytePoint.x, bytePoint.y, allow);
    if (!allow) {
        SetLink(-1, -1, -1);
        owner_.Host().SetCursorShape(crIBeam);
        return;
    }
    const TSynEditStrings& text = owner_.TextView();
    SetLink(bytePoint.y, text.BytePointToCellPoint({startX, bytePoint.y}).x,
            text.BytePointToCellPoint({endX, bytePoint.y}).x);
    owner_.Host().SetCursorShape(crHandPoint);
}

void TSynEditMarkupCtrlMouseLink::DoMarkupChanged() {
    if (linkLine_ >= 1) InvalidateSynLines(linkLine_, linkLine_);
}

const TSynSelectedColor* TSynEditMarkupCtrlMouseLink::GetMarkupAttributeAtRowCol(int lineNo, int cellX) {
    if (lineNo != linkLine_ || cellX < linkStartCell_ || cellX >= linkEndCell_) return nullptr;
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
    const int row = owner_.RowMap().RowOfLine(linkLine_);
    if (row < 0 || row >= owner_.VisibleRows()) return;
    const int y = (row + 1) * owner_.LineHeight() - 1;
    TSynTextAreaPainter& painter = owner_.Painter();
    TCanvasStateGuard restore(canvas);
    canvas.SetAntialiasing(false);
    canvas.SetPen(MarkupInfo().Foreground(), psSolid, 1);
    canvas.Line({painter.ColumnToX(linkStartCell_), y}, {painter.ColumnToX(linkEndCell_) - 1, y});
}

} // namespace quillet
