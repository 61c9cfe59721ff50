// One window for the user's files: the running Quillet listens on a private local socket, and
// `quillet FILE...` started meanwhile by the same user on the same display hands its files
// over and ends.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace quillet {

// What the server hands the files to. `canOpen` answers at once whether a window is there to
// take them (else the client is told to open a window of its own); `open` runs afterwards, from
// the event loop, once the client has its answer, so a question the window asks never keeps
// the client waiting.
struct TInstanceTarget {
    std::function<bool()> canOpen;
    std::function<void(const std::vector<std::string>& paths)> open;
};

// Listens for hand-overs. A connection counts only from a process of the same user (its
// credentials are asked of the socket); it sends one record, gets one answer and is closed.
// A malformed, oversized or unfinished record is dropped with a log line.
class TInstanceServer final : public QObject {
    Q_OBJECT
public:
    explicit TInstanceServer(TInstanceTarget target, QObject* parent = nullptr);
    ~TInstanceServer() override;

    // Listens at `path`, which must be free; the socket is made 0600 and checked.
    [[nodiscard]] bool Listen(const std::string& path, std::string* problem);
    // Stops listening and removes the socket, so the next start serves in its place.
    void Close();
    [[nodiscard]] bool Listening() const;

    // How many connections were refused (another user) and records dropped (malformed).
    [[nodiscard]] int RefusedPeers() const { return refusedPeers_; }
    [[nodiscard]] int DroppedRecords() const { return droppedRecords_; }

signals:
    // A connection was dealt with: files accepted, declined, refused or dropped.
    void ConnectionDone();

private:
    void AcceptConnections();
    void Serve(QLocalSocket* socket);
    void Drop(QLocalSocket* socket, const std::string& why);

    TInstanceTarget target_;
    std::unique_ptr<QLocalServer> server_;
    int openConnections_ = 0;
    int refusedPeers_ = 0;
    int droppedRecords_ = 0;
};

// What a start decided.
struct TInstanceStart {
    bool handedOver = false; // the running window took the files: end with 0
    // A window of the user's runs already (its socket answered): a window this start opens
    // after all (--new-window, a failed hand-over) neither restores nor keeps the session.
    bool otherWindowRuns = false;
    std::unique_ptr<TInstanceServer> server; // this process serves later starts (may be null)
};

// The decision, under the folder's lock: a live socket of the user's own gets the files (none:
// the running window is raised), unless `newWindow`, when this start opens its own window and
// leaves the socket to its owner; a stale one (nobody listening) is removed and this process
// listens in its place; a socket that is not the user's own is never talked to, and this process
// starts alone. Any failure to hand over starts a window of its own: the user's request is never
// lost.
[[nodiscard]] TInstanceStart StartSingleInstanceAt(const std::string& folder,
                                                   const std::string& socketName,
                                                   const std::vector<std::string>& files,
                                                   bool newWindow, TInstanceTarget target);

// The main windows as target: the files open in the one the user activated last (else any
// shown), raised and activated, through `TQuillet::OpenFiles`; while a modal dialog is up they
// wait for it to close.
[[nodiscard]] TInstanceTarget MainWindowTarget();

// The program's start: the folder and name from the environment, the main windows as target
// (the files open in the one most recently active, which is raised and activated).
[[nodiscard]] TInstanceStart StartSingleInstance(const std::vector<std::string>& files,
                                                 bool newWindow);

// Writes a line about the hand-over to stderr and the diagnostic log.
void InstanceLog(const std::string& line);

} // namespace quillet
