// Where a main window opens: about 60 % of the screen's free area, centred, further windows
// stepped down and to the right.
#pragma once

#include <QRect>

namespace quillet {

// The step between cascaded windows, in device-independent pixels.
constexpr int kCascadeStep = 28;

// The window area (without the frame) for the `index`-th window (0 first) on a screen whose
// free area is `available`; always inside it, at any size of the screen.
[[nodiscard]] QRect OpeningGeometry(const QRect& available, int index);

// The index the next window of this process takes: the lowest one no open window holds.
// Released when the window goes.
class TCascadeSlot {
public:
    TCascadeSlot();
    ~TCascadeSlot();
    TCascadeSlot(const TCascadeSlot&) = delete;
    TCascadeSlot& operator=(const TCascadeSlot&) = delete;
    [[nodiscard]] int Index() const { return index_; }

private:
    int index_;
};

} // namespace quillet
