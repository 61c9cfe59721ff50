// Counting double, triple and quadruple clicks from presses, their times and positions.
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/types.h"

namespace quillet {

// Presses of the same button, each within intervalMs of the one before and within distance
// pixels (on both axes) of the first press of the run, count up to 4; the press after a
// fourth starts a new run.
class TClickCounter {
public:
    // Returns the click count of this press, 1 to 4.
    int Press(TMouseButton button, TPoint position, std::int64_t timeMs, int intervalMs,
              int distance);
    void Reset() { count_ = 0; }

    // The shift-state flag that marks a press with this count (0 for a single click).
    [[nodiscard]] static TShiftState ClickFlag(int count);

private:
    int count_ = 0;
    TMouseButton button_ = mbLeft;
    TPoint firstPosition_;
    std::int64_t lastTimeMs_ = 0;
};

} // namespace quillet
