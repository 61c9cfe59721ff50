// A process launcher double that records what it was asked to start.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace quillet::test {

class TFakeLauncher final : public TProcessLauncher {
public:
    struct TStart {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingDirectory;
    };

    void StartDetached() override {
        if (fail_) throw EProcessError("Failed to execute \"" + Program() + "\"");
        starts_.push_back({Program(), Arguments(), WorkingDirectory()});
    }

    [[nodiscard]] const std::vector<TStart>& Starts() const { return starts_; }
    // Makes every start fail as a missing program would.
    void SetFail(bool fail) { fail_ = fail; }

private:
    std::vector<TStart> starts_;
    bool fail_ = false;
};

} // namespace quillet::test
