// The control's gutters: default parts and mouse lists, and the control's side (text origin,
// painting, resizing, clicks).
#include "editor/SynGutter.h"

#include "editor/SynEdit.h"
#include "editor/SynGutterChanges.h"
#include "editor/SynGutterCodeFolding.h"
#include "editor/SynGutterLineNumber.h"
#include "editor/SynGutterMarks.h"
#include "editor/SynGutterSeparator.h"

namespace quillet {

// Builds the left and right gutters and ties them to the control's text origin, painting and mouse
// input. CreateGutters makes both and installs their handlers: a resize goes to GutterResized, a
// plain change repaints the gutter's own strip. PaintGutters refreshes a gutter's bounds and then
// paints it. GutterMouseAction picks the gutter by x, fills in the clicked line and calls
// MouseEvent, which may come back through GutterClicked.
TSynGutter::TSynGutter(TCustomSynEdit& edit, TSynGutterSide side) : TSynGutterBase(edit, side) {
    // AddPart signals a resize for each part; the lock folds these into one, raised when the
    // constructor ends.
    TSynGutterChangeGuard lock(*this);
    if (side == gsLeft && parts_.empty()) {
        AddPart(std::make_unique<TSynGutterMarks>());
        AddPart(std::make_unique<TSynGutterLineNumber>());
        AddPart(std::make_unique<TSynGutterChanges>());
        AddPart(std::make_unique<TSynGutterSeparator>());
        AddPart(std::make_unique<TSynGutterCodeFolding>());
    }
    LoadDefaultMouseActions();
    // Still under the lock, so the width is computed here but its signal waits. With no parts the
    // sum is 0, which replaces the initial -1.
    DoAutoSize();
}

void TSynGutter::LoadDefaultMouseActions() {
    mouseActions_.Clear();
    mouseActions_.AddAction(mcGutterClick, false, mbLeft, ccAny, cdDown, 0, 0);
    mouseActions_.AddAction(mcContextMenu, false, mbRight, ccSingle, cdUp, 0, 0);
}

// ---- the control's side

void TCustomSynEdit::CreateGutters() {
    gutter_ = std::make_unique<TSynGutter>(*this, gsLeft);
    rightGutter_ = std::make_unique<TSynGutter>(*this, gsRight);
    for (TSynGutter* g : {gutter_.get(), rightGutter_.get()}) {
        g->OnResize = [this](TSynGutterBase&) { GutterResized(); };
        g->OnChange = [this](TSynGutterBase& sender) {
            if (!host_.HandleAllocated() || !sender.Visible()) return;
            const int left = sender.Side() == gsLeft ? 0 : host_.ClientWidth() - sender.Width();
            host_.InvalidateRect({left, 0, left + sender.Width(), host_.ClientHeight()});
        };
    }
}

int TCustomSynEdit::TextAreaLeft(bool withGap) const {
    // A 40 pixel gutter gives 42 with the gap and 40 without. GutterMouseAction uses the latter,
    // so a click in the gap is not a gutter click.
    if (gutter_ && gutter_->Visible()) return gutter_->Width() + (withGap ? 2 : 0);
    return withGap ? 1 : 0;
}

int TCustomSynEdit::RightGutterOffset() const { return rightGutter_ && rightGutter_->Visible() ? rightGutter_->Width() : 0; }

void TCustomSynEdit::GutterResized() {
    if (!host_.HandleAllocated()) return;
    // A new gutter width moves the text origin, so the scroll area and caret follow and the whole
    // client area is repainted, not just the strip.
    scroll_->AreaChanged(false);
    UpdateScreenCaretClip();
    UpdateScreenCaret();
    host_.Invalidate();
}

void TCustomSynEdit::PaintGutters(TCanvas& canvas, const TRect& clip, int firstRow, int lastRow) {
    if (gutter_->Visible() && clip.left < gutter_->Width()) {
        // Some parts draw at their stored left_ and not at the rect they get, so the bounds must
        // match the client size first.
        gutter_->RecalcBounds();
        gutter_->Paint(canvas, {clip.left, clip.top, std::min(clip.right, gutter_->Width()), clip.bottom}, firstRow,
                       lastRow);
    }
    const int rightLeft = host_.ClientWidth() - rightGutter_->Width();
    if (rightGutter_->Visible() && rightGutter_->Width() > 0 && clip.right > rightLeft) {
        rightGutter_->RecalcBounds();
        rightGutter_->Paint(canvas, {std::max(clip.left, rightLeft), clip.top, clip.right, clip.bottom}, firstRow,
                            lastRow);
    }
}

void TCustomSynEdit::GutterClicked(TSynGutterBase& gutter, const TSynEditMouseActionInfo& info) {
    if (!OnGutterClick) return;
    const int lineNo = info.newCaretCell.y;
    const TSynEditMarkLine* marks = marks_->Line(lineNo);
    // A line without marks passes nullptr to the handler; with several, the bookmark-first order
    // decides which one it gets.
    TSynEditMark* mark = marks && marks->Count() > 0 ? marks->Sorted(smsoBookmarkFirst).front() : nullptr;
    OnGutterClick(gutter, info.mouseX, info.mouseY, lineNo, mark);
}

bool TCustomSynEdit::IsFoldCollapsedAt(int lineNo) { return foldedView_->IsCollapsedAt(lineNo - 1); }

bool TCustomSynEdit::GutterMouseAction(TSynEditMouseActionInfo& info) {
    TSynGutter* gutter = nullptr;
    if (gutter_->Visible() && info.mouseX < TextAreaLeft(false)) gutter = gutter_.get();
    else if (rightGutter_->Visible() && rightGutter_->Width() > 0 &&
             info.mouseX >= host_.ClientWidth() - rightGutter_->Width())
        gutter = rightGutter_.get();
    if (!gutter) return false;
    // The clicked row's line, whatever the column.
    info.newCaretCell.y = PointToCell(TextAreaLeft(true), info.mouseY).y;
    return gutter->MouseEvent(info);
}

} // namespace quillet
