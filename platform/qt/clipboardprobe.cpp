// The answer probe: one ConvertSelection for TARGETS on a private X connection and window, its
// SelectionNotify awaited first briefly, then from the event loop, so a stopped owner never holds
// the window.
#include "platform/qt/clipboardprobe.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

namespace quillet {
namespace {

// Finds out whether a selection's owner still responds, using a connection on which nothing else
// is waiting. Ask queues a callback, sends one conversion request and polls for a short while. A
// later reply wakes the socket notifier, and silence ends with the question's timer. These paths
// all end in Finish, which tells every queued callback. The shared state is one TQuestion per
// selection: pending lasts from request to report, answered only from reading the reply to
// reporting it.
std::uint32_t InternAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    if (!reply) return 0;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

// Until the probe object exists, each failure has to disconnect by hand. Once it is built, its
// destructor owns that work, so the last check can simply return null.
std::unique_ptr<TClipboardAnswerProbe> TClipboardAnswerProbe::Create() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    // xcb_connect reports failure through the connection's error state, and a failed connection
    // still has to be disconnected to free it.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen number that xcb_connect filled in: screen 1 takes one step. Running past
    // the last screen leaves rem at 0.
    for (int i = 0; i < screen && roots.rem > 0; ++i)
        xcb_screen_next(&roots);
    if (roots.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<TClipboardAnswerProbe> probe(new TClipboardAnswerProbe(connection));
    probe->window_ = xcb_generate_id(connection);
    // An input-only 1x1 window that is not mapped here; it serves as the requestor and as the
    // holder of the reply properties.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe->window_, roots.data->root, 0, 0, 1,
                      1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    probe->atomTargets_ = InternAtom(connection, "TARGETS");
    TQuestion& primary = probe->questions_[0];
    TQuestion& clipboard = probe->questions_[1];
    // Each selection gets its own reply property, so two questions under way at once do not write
    // over each other.
    primary.selection = InternAtom(connection, "PRIMARY");
    primary.property = InternAtom(connection, "QUILLET_ANSWER_PROBE_PRIMARY");
    clipboard.selection = InternAtom(connection, "CLIPBOARD");
    clipboard.property = InternAtom(connection, "QUILLET_ANSWER_PROBE");
    // InternAtom gives 0 on failure, and without all five atoms no question can be asked or
    // matched.
    if (!probe->atomTargets_ || !primary.selection || !primary.property || !clipboard.selection ||
        !clipboard.property || xcb_connection_has_error(connection))
        return nullptr;
    return probe;
}

TClipboardAnswerProbe::TClipboardAnswerProbe(xcb_connection_t* connection)
    : connection_(connection) {
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        DrainEvents();
        FinishAnswered();
    });
    // The lambdas keep a reference to their question. That holds because the array is a member of
    // this object and its elements never move.
    for (TQuestion& question : questions_) {
        question.timeout.setSingleShot(true);
        QObject::connect(&question.timeout, &QTimer::timeout, this, [this, &question] {
            if (question.pending) Finish(question, false);
        });
    }
}

TClipboardAnswerProbe::~TClipboardAnswerProbe() {
    // The notifier watches the connection's descriptor, so it has to go before the disconnect
    // closes that descriptor.
    notifier_.reset();
    if (window_) xcb_destroy_window(connection_, window_);
    xcb_disconnect(connection_);
}

void TClipboardAnswerProbe::Ask(bool primary, std::function<void(bool answered)> then, int fastMs) {
    TQuestion& question = questions_[primary ? 0 : 1];
    question.waiting.push_back(std::move(then));
    // Joins a request already under way: the callback is queued and told together with the earlier
    // ones.
    if (question.pending) return;
    question.pending = true;
    question.answered = false;
    // Drops the format list an earlier reply may have left. The property is never read here; only
    // the arrival of the event counts.
    xcb_delete_property(connection_, window_, question.property);
    xcb_convert_selection(connection_, window_, question.selection, atomTargets_, question.property,
                          XCB_CURRENT_TIME);
    // xcb buffers requests, so without the flush the wait below could pass before the owner was
    // asked.
    xcb_flush(connection_);
    // Owners that run answer within milliseconds: the paste then goes on at once, as before.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Drained before polling, because an event xcb has already read into its queue would not
        // make the descriptor readable again.
        DrainEvents();
        if (question.answered) break;
        // Recomputed on every turn, since poll may wake early for another event: with fastMs 50
        // and 20 ms gone, 30 remain.
        const qint64 remaining = fastMs - waited.elapsed();
        if (remaining <= 0) break;
        pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&descriptor, 1, int(remaining));
    }
    // The other selection's answer, read here, is told from the event loop as it would have been.
    const TQuestion& other = questions_[primary ? 1 : 0];
    // Its event has already been taken off the socket, so the notifier may not fire for it again.
    if (other.answered) QTimer::singleShot(0, this, [this] { FinishAnswered(); });
    if (question.answered) {
        Finish(question, true);
        return;
    }
    // Only the rest of the wait is left: 5000 - 50 gives 4950 ms with the default fastMs.
    question.timeout.start(kWaitMs - fastMs);
}

void TClipboardAnswerProbe::DrainEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks events sent by another client, as an owner's reply is: 159 & 0x7F
        // gives 31, the selection notify type. A refusal counts as an answer too, because the
        // notify's property is not examined.
        if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            // A late answer to an earlier probe of the same selection counts: its owner runs.
            for (TQuestion& question : questions_)
                if (question.pending && notify->requestor == window_ &&
                    notify->selection == question.selection)
                    question.answered = true;
        }
        std::free(event);
    }
    // A broken connection of ours says nothing about the owner: leave the asking to the toolkit.
    if (xcb_connection_has_error(connection_))
        for (TQuestion& question : questions_)
            question.answered = question.pending;
}

void TClipboardAnswerProbe::FinishAnswered() {
    for (TQuestion& question : questions_)
        if (question.pending && question.answered) Finish(question, true);
}

// The question is reset and its callbacks moved out before any of them runs, so a callback may
// call Ask for the same selection and start a fresh question.
void TClipboardAnswerProbe::Finish(TQuestion& question, bool answered) {
    question.timeout.stop();
    question.pending = false;
    question.answered = false;
    std::vector<std::function<void(bool)>> waiting = std::move(question.waiting);
    question.waiting.clear();
    for (auto& then : waiting)
        then(answered);
}

} // namespace quillet
