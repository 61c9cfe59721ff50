// The gutter's separator bar.
#include "editor/SynGutterSeparator.h"

#include <algorithm>

namespace quillet {

// Fills the part's strip with the background and draws a vertical bar in the foreground colour,
// offset from the left or right edge. The setters store a changed value and call Changed.
TSynGutterSeparator::TSynGutterSeparator(std::string name) : TSynGutterPartBase(std::move(name)) {
    markupInfo_.SetBackground(clWhite);
    markupInfo_.SetForeground(clGray);
}

void TSynGutterSeparator::SetLineWidth(int value) {
    if (lineWidth_ == value) return;
    lineWidth_ = std::max(value, 0);
    Changed();
}

void TSynGutterSeparator::SetLineOffset(int value) {
    if (lineOffset_ == value) return;
    lineOffset_ = value;
    Changed();
}

void TSynGutterSeparator::SetLineOnRight(bool value) {
    if (lineOnRight_ == value) return;
    lineOnRight_ = value;
    Changed();
}

void TSynGutterSeparator::Paint(TCanvas& canvas, const TRect& rect, int, int) {
    if (!visible_) return;
    canvas.FillRect(rect, markupInfo_.Background());
    // The bar sits in the part's own strip, which the rectangle may cut at the clip.
    const int partRight = left_ + width_;
    // With left_ 40, width 4, offset 1 and a 1 pixel bar on the right this is 44 - 1 - 1 = 42. A
    // zero width or a bar outside the clip fails the test below.
    const int barLeft = lineOnRight_ ? partRight - lineOffset_ - lineWidth_ : left_ + lineOffset_;
    const TRect bar{std::max(barLeft, rect.left), rect.top,
                    std::min(barLeft + lineWidth_, rect.right), rect.bottom};
    if (bar.left < bar.right) canvas.FillRect(bar, markupInfo_.Foreground());
}

} // namespace quillet
