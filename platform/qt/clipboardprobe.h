// Asks the X11 owner of a selection for its formats on a connection of our own, without blocking
// the window: tells whether the owner answers before a paste makes the toolkit's blocking requests.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace quillet {

class TClipboardAnswerProbe final : public QObject {
public:
    // How long an owner may take before it counts as not answering (the toolkit's own wait).
    static constexpr int kWaitMs = 5000;

    // Null where the window system is not X11 or no connection can be made.
    [[nodiscard]] static std::unique_ptr<TClipboardAnswerProbe> Create();
    ~TClipboardAnswerProbe() override;

    // Asks the owner of the primary selection or the clipboard for its list of formats. `then`
    // gets true when the answer comes, false after kWaitMs without one. An answer within
    // fastMs comes back before Ask returns; later ones arrive from the event loop. A second Ask
    // while one waits joins that wait.
    void Ask(bool primary, std::function<void(bool answered)> then, int fastMs = 50);
    [[nodiscard]] bool Waiting() const { return !waiting_.empty(); }

private:
    explicit TClipboardAnswerProbe(xcb_connection_t* connection);
    // Reads the events that came; true when the answer to the pending request is among them.
    bool DrainEvents();
    void Finish(bool answered);

    xcb_connection_t* connection_;
    std::uint32_t window_ = 0;
    std::uint32_t atomPrimary_ = 0, atomClipboard_ = 0, atomTargets_ = 0, atomProperty_ = 0;
    std::uint32_t asked_ = 0; // the selection asked for, 0 when nothing is pending
    std::vector<std::function<void(bool)>> waiting_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer timeout_;
};

} // namespace quillet
