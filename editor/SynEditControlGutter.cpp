// The control's side of its gutters: creating them, the text origin, painting, resizing, clicks,
// and what the gutter parts ask of the control.
#include "editor/SynEdit.h"

namespace quillet {

// Builds the left and right gutters and ties them to the control: their resize and change events
// lead back to scrolling and repainting, while paint requests and mouse actions go to the gutter
// they touch. Widths are read from the gutters at each call, so the text origin follows them.
// CreateGutters must run before painting or mouse handling, which use both pointers unchecked; the
// two offset functions accept a missing gutter.
void TCustomSynEdit::CreateGutters() {
    TSynGutterSite& site = *this;
    gutter_ = std::make_unique<TSynGutter>(site, gsLeft);
    rightGutter_ = std::make_unique<TSynGutter>(site, gsRight);
    for (TSynGutter* g : {gutter_.get(), rightGutter_.get()}) {
        g->OnResize = [this](TSynGutterBase&) { GutterResized(); };
        g->OnChange = [this](TSynGutterBase& sender) {
            // Only the strip of the gutter that changed is repainted. With a client width of 800
            // and a right gutter 30 wide, left is 770 and the strip ends at 800.
            if (!host_.HandleAllocated() || !sender.Visible()) return;
            const int left = sender.Side() == gsLeft ? 0 : host_.ClientWidth() - sender.Width();
            host_.InvalidateRect({left, 0, left + sender.Width(), host_.ClientHeight()});
        };
    }
}

int TCustomSynEdit::TextAreaLeft(bool withGap) const {
    // A visible gutter 40 wide gives 42 with the gap and 40 without it.
    if (gutter_ && gutter_->Visible()) return gutter_->Width() + (withGap ? 2 : 0);
    return withGap ? 1 : 0;
}

int TCustomSynEdit::RightGutterOffset() const {
    return rightGutter_ && rightGutter_->Visible() ? rightGutter_->Width() : 0;
}

void TCustomSynEdit::GutterResized() {
    if (!host_.HandleAllocated()) return;
    scroll_->AreaChanged(false);
    UpdateScreenCaretClip();
    UpdateScreenCaret();
    host_.Invalidate();
}

void TCustomSynEdit::PaintGutters(TCanvas& canvas, const TRect& clip, int firstRow, int lastRow) {
    if (gutter_->Visible() && clip.left < gutter_->Width()) {
        gutter_->RecalcBounds();
        gutter_->Paint(canvas,
                       {clip.left, clip.top, std::min(clip.right, gutter_->Width()), clip.bottom},
                       firstRow, lastRow);
    }
    // The right gutter is placed from the client's right edge, so a clip that ends at or before
    // this x does not touch it.
    const int rightLeft = host_.ClientWidth() - rightGutter_->Width();
    if (rightGutter_->Visible() && rightGutter_->Width() > 0 && clip.right > rightLeft) {
        rightGutter_->RecalcBounds();
        rightGutter_->Paint(canvas,
                            {std::max(clip.left, rightLeft), clip.top, clip.right, clip.bottom},
                            firstRow, lastRow);
    }
}

void TCustomSynEdit::GutterClicked(TSynGutterBase& gutter, const TSynEditMouseActionInfo& info) {
    if (!OnGutterClick) return;
    const int lineNo = info.newCaretCell.y;
    const TSynEditMarkLine* marks = marks_->Line(lineNo);
    // The handler gets null on a line without marks, else the first mark in bookmark-first order.
    TSynEditMark* mark =
        marks && marks->Count() > 0 ? marks->Sorted(smsoBookmarkFirst).front() : nullptr;
    OnGutterClick(gutter, info.mouseX, info.mouseY, lineNo, mark);
}

void TCustomSynEdit::AddCaretLineHandler(const void* owner, std::function<void()> handler) {
    statusHandlers_.Add(owner, {scCaretY},
                        [handler = std::move(handler)](TSynStatusChanges) { handler(); });
}

void TCustomSynEdit::RunUnderPaintLock(const std::function<void()>& work) {
    TSynPaintLockGuard lock(*this);
    work();
}

bool TCustomSynEdit::IsFoldCollapsedAt(int lineNo) {
    return foldedView_->IsCollapsedAt(lineNo - 1);
}

bool TCustomSynEdit::GutterMouseAction(TSynEditMouseActionInfo& info) {
    TSynGutter* gutter = nullptr;
    // The gap is left out here, so a click between the left gutter and the text is not a gutter
    // click.
    if (gutter_->Visible() && info.mouseX < TextAreaLeft(false))
        gutter = gutter_.get();
    else if (rightGutter_->Visible() && rightGutter_->Width() > 0 &&
             info.mouseX >= host_.ClientWidth() - rightGutter_->Width())
        gutter = rightGutter_.get();
    if (!gutter) return false;
    // The clicked row's line, whatever the column.
    info.newCaretCell.y = PointToCell(TextAreaLeft(true), info.mouseY).y;
    return gutter->MouseEvent(info);
}

} // namespace quillet
