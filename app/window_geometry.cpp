// Opening geometry of the main window, and the cascade of the windows open at the same time.
#include "app/window_geometry.h"

#include <algorithm>
#include <set>

namespace quillet {
namespace {

// A frame and title bar the window manager adds around the window area.
constexpr int kFrameAllowance = 40;
// Wide enough for the whole tool bar with both boxes at their stored widths, where the screen allows.
constexpr int kMinimumWidth = 720;
constexpr int kMinimumHeight = 400;

std::set<int>& TakenSlots() {
    static std::set<int> taken;
    return taken;
}

} // namespace

QRect OpeningGeometry(const QRect& available, int index) {
    const QRect room = available.adjusted(0, kFrameAllowance / 2, 0, -kFrameAllowance / 2);
    const int width = std::min(std::max(room.width() * 6 / 10, kMinimumWidth), room.width());
    const int height = std::min(std::max(room.height() * 6 / 10, kMinimumHeight), room.height());
    // Steps that would leave the screen start over from the centre.
    const int freeX = room.width() - width, freeY = room.height() - height;
    const int stepsFit = std::max(1, std::min(freeX / 2, freeY / 2) / kCascadeStep + 1);
    const int step = (index % stepsFit) * kCascadeStep;
    const int left = room.left() + std::min(freeX / 2 + step, freeX);
    const int top = room.top() + std::min(freeY / 2 + step, freeY);
    return {left, top, width, height};
}

TCascadeSlot::TCascadeSlot() {
    std::set<int>& taken = TakenSlots();
    index_ = 0;
    while (taken.count(index_)) ++index_;
    taken.insert(index_);
}

TCascadeSlot::~TCascadeSlot() { TakenSlots().erase(index_); }

} // namespace quillet
