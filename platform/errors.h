// The one base of every exception the editor raises; it carries the message shown to the user.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace quillet {

class ESynError : public std::runtime_error {
public:
    explicit ESynError(const std::string& message) : std::runtime_error(message) {}
    [[nodiscard]] std::string Message() const { return what(); }
};

// Formats a message the printf way, for the messages the editor quotes with %d and %s.
template <typename... Args> [[nodiscard]] std::string Format(const char* pattern, Args... args) {
    int n = std::snprintf(nullptr, 0, pattern, args...);
    std::string out(n > 0 ? std::size_t(n) : 0, '\0');
    if (n > 0) std::snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

} // namespace quillet
