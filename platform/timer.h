// A repeating timer that calls back on the GUI thread; backends start and stop the real one.
#pragma once

#include <functional>
#include <utility>

namespace quillet {

class TTimer {
public:
    using TNotify = std::function<void()>;

    virtual ~TTimer() = default;

    [[nodiscard]] int Interval() const { return interval_; }
    // A change while enabled restarts the count from now.
    void SetInterval(int intervalMs) {
        if (intervalMs < 0) intervalMs = 0;
        if (intervalMs == interval_) return;
        interval_ = intervalMs;
        Update();
    }

    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        Update();
    }

    void SetOnTimer(TNotify onTimer) { onTimer_ = std::move(onTimer); }
    [[nodiscard]] const TNotify& OnTimer() const { return onTimer_; }

    // The timer ticks only when it is enabled, has an interval above 0 and a callback.
    [[nodiscard]] bool Running() const { return enabled_ && interval_ > 0; }

protected:
    // Brings the backend's timer in line with Running() and the interval.
    virtual void Update() = 0;

    // Called by the backend on every tick. The callback may change the timer's settings but
    // must not destroy the timer.
    void Fire() const {
        if (onTimer_ && Running()) onTimer_();
    }

private:
    int interval_ = 1000;
    bool enabled_ = false;
    TNotify onTimer_;
};

} // namespace quillet
