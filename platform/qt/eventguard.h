// The event boundary: no exception may reach Qt's event loop, which would end the program with
// the user's text unsaved. Errors caught there are shown in a message box and the program goes on.
#pragma once

#include <exception>
#include <functional>
#include <new>
#include <string>

namespace quillet {

// Shows the message of an error that reached the event boundary. The default shows a message
// box over the active window once the current event is done (never inside a paint), and shows
// an error that repeats while its box is open only once.
using TEventErrorReporter = std::function<void(const std::string& message)>;
// Replaces the reporter; none restores the default. Returns the previous one (none: the default).
TEventErrorReporter SetEventErrorReporter(TEventErrorReporter reporter);
void ReportEventError(const std::string& message);

// The text to show for an error: its message, in words for a lack of memory.
[[nodiscard]] inline std::string ErrorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "Not enough memory";
    return error.what();
}

// Runs `body`; an exception it throws is swallowed, and reported unless `report` is false.
// True when `body` returned.
template <typename Body> bool CatchAtEventBoundary(Body&& body, bool report = true) noexcept {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        try {
            if (report) ReportEventError(ErrorText(error));
        } catch (...) {
        }
    } catch (...) {
        try {
            if (report) ReportEventError("Unknown error");
        } catch (...) {
        }
    }
    return false;
}

} // namespace quillet
