// Asks the X11 owner of a selection for its formats on a connection of our own, without blocking
// the window: tells whether the owner answers before a paste makes the toolkit's blocking requests.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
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
    // of the same selection while one waits joins that wait; the two selections are asked
    // apart, so a stopped owner of one never holds a paste from the other.
    void Ask(bool primary, std::function<void(bool answered)> then, int fastMs = 50);
    [[nodiscard]] bool Waiting() const {
        return !questions_[0].waiting.empty() || !questions_[1].waiting.empty();
    }

private:
    // One selection's pending question.
    struct TQuestion {
        std::uint32_t selection = 0;
        std::uint32_t property = 0;
        bool pending = false;
        bool answered = false; // the answer was read; not reported yet
        std::vector<std::function<void(bool)>> waiting;
        QTimer timeout;
    };

    explicit TClipboardAnswerProbe(xcb_connection_t* connection);
    // Reads the events that came and marks the questions they answer.
    void DrainEvents();
    // Reports every question marked answered.
    void FinishAnswered();
    void Finish(TQuestion& question, bool answered);

    xcb_connection_t* connection_;
    std::uint32_t window_ = 0;
    std::uint32_t atomTargets_ = 0;
    std::array<TQuestion, 2> questions_; // the primary selection, the clipboard
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace quillet
