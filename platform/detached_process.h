// A TProcessLauncher that starts programs with fork and exec: the program, its arguments and the
// working directory reach the child as the exact bytes given (a file name need not be UTF-8),
// and no shell is involved.
#pragma once

#include "platform/process.h"

#include <string>

namespace quillet {

// The first executable regular file called `name` in the directories of `searchPath` (separated
// by ":"; empty entries, which would mean the current directory, are passed over); else empty.
[[nodiscard]] std::string FindExecutable(const std::string& name, const std::string& searchPath);

class TDetachedProcessLauncher final : public TProcessLauncher {
public:
    // A program without "/" is looked for in the directories of PATH. The child runs in its own
    // session and is reparented at once, so it is never waited for and leaves no zombie. Throws
    // EProcessError, with the system's reason, when the program cannot be found or executed or
    // the working directory cannot be entered.
    void StartDetached() override;
};

} // namespace quillet
