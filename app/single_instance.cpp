// The local-socket server of the running window and the hand-over of a second start.
#include "app/single_instance.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "app/editor_unit.h"
#include "platform/instance_record.h"
#include "platform/instance_socket.h"
#include "platform/log.h"

namespace quillet {
namespace {

// A client that has not sent its whole record by then is dropped.
constexpr int kRecordDeadlineMs = 5000;
// More open hand-overs than this at once are not served.
constexpr int kMaxOpenConnections = 16;
constexpr int kConnectTimeoutMs = 1000;
// The running window may be busy for a moment (loading a large file); past this the client
// opens a window of its own rather than leave the user with nothing.
constexpr int kAnswerTimeoutMs = 5000;
constexpr int kLockTimeoutMs = 2000;
constexpr int kModalRetryMs = 200;

std::string CurrentDirectory() {
    std::string dir(4096, '\0');
    while (::getcwd(dir.data(), dir.size()) == nullptr) {
        if (errno != ERANGE || dir.size() > (1u << 20)) return {};
        dir.resize(dir.size() * 2);
    }
    dir.resize(std::char_traits<char>::length(dir.c_str()));
    return dir;
}

enum class THandOver { Accepted, Declined, Failed };

// Sends the record on the connected `socket` and waits for the answer.
THandOver HandOver(QLocalSocket& socket, const std::string& record, std::string* problem) {
    socket.write(record.data(), qint64(record.size()));
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs) && socket.bytesToWrite() > 0) {
        *problem = "could not send the file names: " + socket.errorString().toStdString();
        return THandOver::Failed;
    }
    QByteArray answer;
    while (answer.size() < qsizetype(kInstanceAccepted.size())) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kAnswerTimeoutMs)) {
            *problem = "the running window did not answer";
            return THandOver::Failed;
        }
        answer += socket.read(qint64(kInstanceAccepted.size()) - answer.size());
    }
    const std::string_view got(answer.constData(), std::size_t(answer.size()));
    if (got == kInstanceAccepted) return THandOver::Accepted;
    if (got == kInstanceDeclined) {
        *problem = "the running window has no window to open them in";
        return THandOver::Declined;
    }
    *problem = "the running window answered something unknown";
    return THandOver::Failed;
}

// The main window the user was in last: the one a hand-over goes to.
class TActiveWindowTracker final : public QObject {
public:
    TActiveWindowTracker() {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (!window) return;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<TQuillet*>(widget);
                    main && main->windowHandle() == window)
                    last_ = main;
        });
    }
    TQuillet* Target() const {
        if (last_ && last_->isVisible()) return last_;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TQuillet*>(widget); main && main->isVisible())
                return main;
        return nullptr;
    }

private:
    QPointer<TQuillet> last_;
};

// A modal box or dialog (a question, Save As for the text now shown) must not find the text
// beneath it replaced: the files wait until it is gone.
void OpenWhenNoModal(QPointer<TActiveWindowTracker> tracker, std::vector<std::string> paths) {
    if (!tracker) return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(kModalRetryMs, tracker.data(), [tracker, paths = std::move(paths)] {
            OpenWhenNoModal(tracker, paths);
        });
        return;
    }
    TQuillet* window = tracker->Target();
    if (!window) {
        InstanceLog("the last window closed before the handed files could open");
        return;
    }
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
    window->OpenFiles(paths);
}

} // namespace

TInstanceTarget MainWindowTarget() {
    // Lives as long as the application: the server is made once per run.
    auto* tracker = new TActiveWindowTracker;
    tracker->setParent(qApp);
    QPointer<TActiveWindowTracker> guarded(tracker);
    return {[guarded] { return guarded && guarded->Target() != nullptr; },
            [guarded](const std::vector<std::string>& paths) { OpenWhenNoModal(guarded, paths); }};
}

void InstanceLog(const std::string& line) {
    std::fprintf(stderr, "quillet: %s\n", line.c_str());
    DebugLog("single window: " + line);
}

TInstanceServer::TInstanceServer(TInstanceTarget target, QObject* parent)
    : QObject(parent), target_(std::move(target)), server_(std::make_unique<QLocalServer>()) {
    connect(server_.get(), &QLocalServer::newConnection, this, &TInstanceServer::AcceptConnections);
}

TInstanceServer::~TInstanceServer() {
    Close();
    server_.reset(); // its sockets go while the counters they update still live
}

bool TInstanceServer::Listen(const std::string& path, std::string* problem) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    if (!server_->listen(name)) {
        *problem = "cannot listen at " + path + ": " + server_->errorString().toStdString();
        return false;
    }
    // The folder is private already; the socket is made the user's alone as well, then checked
    // like any socket a client finds.
    if (::chmod(path.c_str(), 0600) != 0 ||
        CheckSocketFile(path, ::geteuid(), problem) != TSocketFileState::Own) {
        if (problem->empty()) *problem = "cannot make " + path + " private";
        server_->close();
        return false;
    }
    return true;
}

void TInstanceServer::Close() {
    if (server_ && server_->isListening()) server_->close(); // removes the socket file
}

bool TInstanceServer::Listening() const {
    return server_ && server_->isListening();
}

void TInstanceServer::AcceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        uid_t peer = 0;
        if (!PeerUid(int(socket->socketDescriptor()), &peer) || peer != ::geteuid()) {
            ++refusedPeers_;
            InstanceLog("refused a connection from user " + std::to_string(peer) +
                        ": not this user's process");
            socket->abort();
            socket->deleteLater();
            emit ConnectionDone();
            continue;
        }
        if (openConnections_ >= kMaxOpenConnections) {
            InstanceLog("too many hand-overs at once; one is dropped");
            socket->abort();
            socket->deleteLater();
            emit ConnectionDone();
            continue;
        }
        Serve(socket);
    }
}

void TInstanceServer::Serve(QLocalSocket* socket) {
    ++openConnections_;
    connect(socket, &QObject::destroyed, this, [this] { --openConnections_; });
    socket->setReadBufferSize(64 * 1024);
    auto received = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    // Every connection ends by this deadline, answered or not.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, socket, done] {
        if (*done) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        *done = true;
        Drop(socket, "a hand-over was not finished in time");
    });
    deadline->start(kRecordDeadlineMs);

    connect(socket, &QLocalSocket::disconnected, this, [this, socket, received, done] {
        socket->deleteLater();
        if (*done) return;
        *done = true;
        // A probe (a start with --new-window looking whether anyone listens) sends nothing.
        if (!received->empty()) {
            ++droppedRecords_;
            InstanceLog("dropped a hand-over: cut short");
        }
        emit ConnectionDone();
    });

    auto read = [this, socket, received, done] {
        if (*done) {
            socket->readAll();
            return;
        }
        const QByteArray chunk = socket->readAll();
        received->append(chunk.constData(), std::size_t(chunk.size()));
        const TRecordScan scan = ScanInstanceRecord(*received);
        if (scan.state == TRecordState::Incomplete) return;
        *done = true;
        if (scan.state == TRecordState::Invalid) return Drop(socket, scan.problem);
        std::string problem;
        const std::optional<TInstanceRequest> request = ParseInstanceRequest(*received, &problem);
        if (!request) return Drop(socket, problem);
        const bool open = target_.canOpen && target_.canOpen();
        const std::string_view answer = open ? kInstanceAccepted : kInstanceDeclined;
        socket->write(answer.data(), qint64(answer.size()));
        socket->flush();
        socket->disconnectFromServer();
        if (open) {
            QTimer::singleShot(0, this, [this, paths = ResolvedFiles(*request)] {
                if (target_.open) target_.open(paths);
            });
        }
        emit ConnectionDone();
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // Bytes may have come with the connection itself.
    if (socket->bytesAvailable() > 0) read();
}

void TInstanceServer::Drop(QLocalSocket* socket, const std::string& why) {
    ++droppedRecords_;
    InstanceLog("dropped a hand-over: " + why);
    socket->abort();
    socket->deleteLater();
    emit ConnectionDone();
}

TInstanceStart StartSingleInstanceAt(const std::string& folder, const std::string& socketName,
                                     const std::vector<std::string>& files, bool newWindow,
                                     TInstanceTarget target) {
    TInstanceStart start;
    const uid_t uid = ::geteuid();
    const std::string path = folder + "/" + socketName;
    auto lock = std::make_unique<TInstanceLock>(path + ".lock", kLockTimeoutMs);
    if (!lock->Held()) {
        InstanceLog("starting a window of its own: " + lock->Problem());
        return start;
    }
    std::string problem;
    switch (CheckSocketFile(path, uid, &problem)) {
    case TSocketFileState::Foreign:
        InstanceLog("not using the socket: " + problem);
        return start;
    case TSocketFileState::Own: {
        QLocalSocket socket;
        socket.connectToServer(QFile::decodeName(QByteArray::fromStdString(path)));
        if (socket.waitForConnected(kConnectTimeoutMs)) {
            uid_t peer = 0;
            if (!PeerUid(int(socket.socketDescriptor()), &peer) || peer != uid) {
                InstanceLog("not using the socket: it is served by user " + std::to_string(peer));
                socket.abort();
                return start;
            }
            // Someone listens: a window of this start's own never takes the socket over, nor
            // the session the running window restored. A start without files hands over an
            // empty list: the running window comes to the front.
            start.otherWindowRuns = true;
            if (newWindow) return start;
            lock.reset(); // the server answers without the lock; other starts need not wait
            TInstanceRequest request{CurrentDirectory(), files};
            const std::optional<std::string> record = EncodeInstanceRequest(request, &problem);
            if (!record) {
                InstanceLog("opening a window of its own: " + problem);
                return start;
            }
            if (HandOver(socket, *record, &problem) == THandOver::Accepted) {
                start.handedOver = true;
                return start;
            }
            InstanceLog("opening a window of its own: " + problem);
            return start;
        }
        if (socket.error() != QLocalSocket::ConnectionRefusedError) {
            InstanceLog("opening a window of its own: " + socket.errorString().toStdString());
            return start;
        }
        // Nobody listens: a run that ended without closing left it.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            InstanceLog("cannot remove the stale socket " + path + ": " + std::strerror(errno));
            return start;
        }
        break;
    }
    case TSocketFileState::Missing:
        break;
    }
    auto server = std::make_unique<TInstanceServer>(std::move(target));
    if (!server->Listen(path, &problem)) {
        InstanceLog(problem);
        return start;
    }
    start.server = std::move(server);
    return start;
}

TInstanceStart StartSingleInstance(const std::vector<std::string>& files, bool newWindow) {
    std::string problem;
    const std::string folder = InstanceFolder(&problem);
    if (folder.empty()) {
        InstanceLog("no single window: " + problem);
        return {};
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) display = std::getenv("WAYLAND_DISPLAY");
    TInstanceStart start = StartSingleInstanceAt(folder, InstanceSocketName(display ? display : ""),
                                                 files, newWindow, MainWindowTarget());
    if (start.server)
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, start.server.get(),
                         &TInstanceServer::Close);
    return start;
}

} // namespace quillet
