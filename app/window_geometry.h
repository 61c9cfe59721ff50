// Where a main window opens: about 60 % of the screen's free area, centred, further windows
// stepped down and to the right.
#pragma once

#include <QRect>

#include <string>

namespace quillet {

// The step between cascaded windows, in device-independent pixels.
constexpr int kCascadeStep = 28;

// The window area (without the frame) for the `index`-th window (0 first) on a screen whose
// free area is `available`; always inside it, at any size of the screen.
[[nodiscard]] QRect OpeningGeometry(const QRect& available, int index);

// The cascade index of an open window: the lowest one that no open window holds, in this
// process or in another Quillet of the same user (they are listed in a small file of the
// user's runtime folder, with their process ids, so the index of one that ended is reused).
// Released when the window goes.
class TCascadeSlot {
public:
    // `folder` holds the list; empty means the user's runtime folder.
    explicit TCascadeSlot(const std::string& folder = {});
    ~TCascadeSlot();
    TCascadeSlot(const TCascadeSlot&) = delete;
    TCascadeSlot& operator=(const TCascadeSlot&) = delete;
    [[nodiscard]] int Index() const { return index_; }

private:
    std::string listPath_;
    int index_ = 0;
};

} // namespace quillet
