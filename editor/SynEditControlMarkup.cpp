// The control's side of its markup layers: what they ask of the control through their site.
#include "editor/SynEdit.h"
#include "editor/SynEditPaint.h"

namespace quillet {

int TCustomSynEdit::MarkupColumnToX(int cellX) const {
    return painter_->ColumnToX(cellX);
}

TPoint TCustomSynEdit::MarkupBracketPartner(TPoint cell) {
    return commands_->FindBracketPartner(cell, false, false, false, true);
}

void TCustomSynEdit::MarkupWordBoundsAt(TPoint bytePoint, int& startX, int& endX) {
    commands_->WordBoundsAt(bytePoint, startX, endX);
}

bool TCustomSynEdit::MarkupAllowsLink(int byteX, int lineNo) {
    bool allow = true;
    if (OnMouseLink) OnMouseLink(*this, byteX, lineNo, allow);
    return allow;
}

} // namespace quillet
