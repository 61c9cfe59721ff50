// The diagnostic log, opened on first use from the environment.
#include "platform/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillet {
namespace {

std::FILE* LogFile() {
    // Runs once, on the first call, even with several threads; later changes to the variable have
    // no effect, and a failed open is not tried again.
    static std::FILE* file = []() -> std::FILE* {
        const char* target = std::getenv("QUILLET_DEBUG_LOG");
        if (!target || !*target) return nullptr;
        if (std::strcmp(target, "-") == 0) return stderr;
        // Appending keeps the lines of earlier runs.
        return std::fopen(target, "a");
    }();
    return file;
}

} // namespace

bool DebugLogEnabled() {
    return LogFile() != nullptr;
}

void DebugLog(std::string_view line) {
    std::FILE* f = LogFile();
    if (!f) return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    // Flushed per line, so a crash loses none already logged.
    std::fflush(f);
}

} // namespace quillet
