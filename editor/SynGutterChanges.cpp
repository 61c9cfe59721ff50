// The gutter's change bars, from the line store's per-line states.
#include "editor/SynGutterChanges.h"

#include "text/SynEditTextBuffer.h"

namespace quillet {

// Draws a vertical bar beside lines whose state is not slsNone, in one colour for unsaved edits
// and another for saved ones. Paint maps each row to a line number, then asks the line store for
// that line's state by zero-based index.
TSynGutterChanges::TSynGutterChanges(std::string name) : TSynGutterPartBase(std::move(name)) {
    markupInfo_.SetBackground(clNone);
    markupInfo_.SetFrameColor(0x00E9FC); // red 252, green 233, blue 0
    markupInfo_.SetForeground(clGreen);
}

void TSynGutterChanges::Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) {
    if (!visible_) return;
    if (markupInfo_.Background() != clNone) canvas.FillRect(rect, markupInfo_.Background());
    TSynGutterSite& site = Site();
    const int lineHeight = site.LineHeight();
    // The pen is as wide as the part, so the line runs down its middle: left 0 and width 4 give x
    // 2.
    const int x = left_ + width_ / 2;
    TCanvasStateGuard restore(canvas);
    canvas.SetAntialiasing(false);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int lineNo = site.GutterRows().LineOfRow(row);
        // Rows without a line would otherwise give the store a negative index.
        if (lineNo < 1) continue;
        const TSynLineState state = site.GutterLineStore().LineState(lineNo - 1);
        if (state == TSynLineState::slsNone) continue;
        canvas.SetPen(state == TSynLineState::slsUnsaved ? ModifiedColor() : SavedColor(), psSolid,
                      width_);
        canvas.Line({x, row * lineHeight}, {x, (row + 1) * lineHeight});
    }
}

} // namespace quillet
