// QTimer ticks arrive on the GUI thread, where the whole editor runs.
#include "platform/qt/timer.h"

#include "platform/qt/eventguard.h"

namespace quillet {

TQtTimer::TQtTimer() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout,
                     [this] { CatchAtEventBoundary([this] { Fire(); }); });
}

void TQtTimer::Update() {
    if (Running())
        timer_.start(Interval());
    else
        timer_.stop();
}

} // namespace quillet
