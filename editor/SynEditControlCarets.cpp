// The control's share of several carets: where the window draws the carets beside the screen
// caret, the repaint when they change, a new caret scrolled into view, and the mouse placing one
// caret again.
#include "editor/SynEdit.h"
#include "editor/SynEditCaretSet.h"
#include "text/SynEditLogicalPhysical.h"

namespace quillet {

// Turns the model's additional carets into pixel rectangles for the host to draw. A change
// repaints the window, then recomputes the rectangles, or under a paint lock only sets a flag that
// leaves this for later. The mouse methods share one order: they clear the additional carets
// first, then place the one caret.
void TCustomSynEdit::ModelCaretsChanged() {
    host_.Invalidate(); // their selections
    if (PaintLockCount() > 0) {
        stateFlags_.Include(sfCaretChanged);
        return;
    }
    UpdateExtraCarets();
}

void TCustomSynEdit::UpdateExtraCarets() {
    std::vector<TRect> rects;
    const TSynEditCaretSet& carets = model_->Carets();
    // Without carets or a window handle the list stays empty, which also takes away rectangles
    // handed over earlier.
    if (!carets.Empty() && host_.HandleAllocated()) {
        const TSynLogicalPhysicalConvertor& convertor = tabExpander_->LogicalPhysicalConvertor();
        const int areaLeft = TextAreaLeft(false);
        const int rows = VisibleRows();
        for (const TSynCaretPlace& place : carets.Places()) {
            const int row = rowMap_->RowOfLine(place.caret.y);
            // A row equal to VisibleRows() passes, so a caret on the row just after the counted
            // ones is kept.
            if (row < 0 || row > rows) continue;
            int offset = place.cellOffset;
            // Caret lines count from 1, while the convertor is given an index from 0.
            const int cellX = convertor.ByteToCell(place.caret.y - 1, place.caret.x, offset);
            // With left column 1 and characters 8 pixels wide, cell 5 lies 32 pixels right of the
            // text's left edge, plus the screen caret's offset.
            const int x = TextAreaLeft(true) + (cellX - ViewLeftColumn()) * CharWidth() +
                          screenCaret_->OffsetX();
            const int y = row * LineHeight() + screenCaret_->OffsetY();
            if (x < areaLeft || x >= host_.ClientWidth()) continue;
            rects.push_back(
                {x, y, x + screenCaret_->CaretWidth(), y + screenCaret_->CaretHeight()});
        }
    }
    // The host is called only when a rectangle has changed.
    if (rects == extraCaretRects_) return;
    // Copied first, because the next line moves the list away.
    extraCaretRects_ = rects;
    host_.SetExtraCarets(std::move(rects));
}

void TCustomSynEdit::ShowNewCaret(TSynEditorCommand command) {
    if (command != ecAddCaretAbove && command != ecAddCaretBelow && command != ecAddNextOccurrence)
        return;
    const TSynEditCaretSet& carets = model_->Carets();
    const TPoint newest = carets.NewestCaret();
    // The line test also keeps a caret outside the text from being scrolled to.
    if (carets.Empty() || newest.y < 1 || newest.y > LineCount()) return;
    scroll_->ScrollCellIntoView(TextView().BytePointToCellPoint(newest));
}

void TCustomSynEdit::MouseMoveCaretTo(TPoint cell) {
    model_->Carets().Clear();
    MoveCaretTo(cell);
}

void TCustomSynEdit::MouseSetLogicalCaret(TPoint bytePoint) {
    model_->Carets().Clear();
    SetLogicalCaretXY(bytePoint);
}

void TCustomSynEdit::MouseSetCaretAndSelection(TPoint caretByteXY, TPoint startByteXY,
                                               TPoint endByteXY, TSynSelectionMode mode) {
    model_->Carets().Clear();
    SetCaretAndSelection(caretByteXY, startByteXY, endByteXY, mode);
}

} // namespace quillet
