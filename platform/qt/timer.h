// A TTimer on a QTimer.
#pragma once

#include <QTimer>

#include "platform/timer.h"

namespace quillet {

class TQtTimer final : public TTimer {
public:
    TQtTimer();

protected:
    void Update() override;

private:
    QTimer timer_;
};

} // namespace quillet
