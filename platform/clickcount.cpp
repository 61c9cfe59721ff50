// Click counting for hosts whose window system reports at most double clicks.
#include "platform/clickcount.h"

#include <cstdlib>

namespace quillet {

// Groups presses into runs: each one extends the stored run or starts another at 1, and the
// resulting count maps to a shift-state flag.
int TClickCounter::Press(TMouseButton button, TPoint position, std::int64_t timeMs, int intervalMs,
                         int distance) {
    // Time is measured from the previous press: with intervalMs 500, presses at 0, 400 and 800
    // count 1, 2, 3. A clock that steps back ends the run.
    const bool continues = count_ > 0 && count_ < 4 && button == button_ && timeMs >= lastTimeMs_ &&
                           timeMs - lastTimeMs_ <= intervalMs &&
                           std::abs(position.x - firstPosition_.x) <= distance &&
                           std::abs(position.y - firstPosition_.y) <= distance;
    if (continues) {
        ++count_;
    } else {
        count_ = 1;
        button_ = button;
        firstPosition_ = position;
    }
    lastTimeMs_ = timeMs;
    return count_;
}

TShiftState TClickCounter::ClickFlag(int count) {
    switch (count) {
    case 2:
        return ssDouble;
    case 3:
        return ssTriple;
    case 4:
        return ssQuad;
    default:
        return 0;
    }
}

} // namespace quillet
