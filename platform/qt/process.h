// A TProcessLauncher that starts detached processes with QProcess.
#pragma once

#include "platform/process.h"

namespace quillet {

class TQtProcessLauncher final : public TProcessLauncher {
public:
    void StartDetached() override;
};

} // namespace quillet
