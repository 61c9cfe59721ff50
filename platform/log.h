// The diagnostic log: silent unless QUILLET_DEBUG_LOG is set (to a file path, or "-" for stderr).
#pragma once

#include <string_view>

namespace quillet {

void DebugLog(std::string_view line);
[[nodiscard]] bool DebugLogEnabled();

} // namespace quillet
