// The hand-over socket in one process, offscreen: files reach the running side with relative
// names resolved, --new-window and stale or foreign sockets are handled, malformed records and
// other users' processes are turned away while the server goes on serving.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/application.h"
#include "app/editor_unit.h"
#include "app/single_instance.h"
#include "editor/SynEdit.h"
#include "platform/instance_record.h"
#include "tests/support/command_line.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/stale_socket.h"

namespace quillet {
namespace {

bool WaitUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

std::string Cwd() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/single-instance-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        socket_ = folder_ + "/instance";
    }
    void TearDown() override {
        server_.reset();
        const std::string command = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // A target that records what it is handed.
    TInstanceTarget Recorder(bool canOpen = true) {
        return {[canOpen] { return canOpen; },
                [this](const std::vector<std::string>& paths) { opened_.push_back(paths); }};
    }
    void Serve() {
        TInstanceStart start = StartSingleInstanceAt(folder_, "instance", {}, false, Recorder());
        ASSERT_FALSE(start.handedOver);
        ASSERT_TRUE(start.server);
        server_ = std::move(start.server);
    }
    // A second start, as another process would make it: from a thread of its own, since its
    // calls block while this thread's event loop serves.
    TInstanceStart SecondStart(const std::vector<std::string>& files, bool newWindow = false) {
        TInstanceStart result;
        std::atomic<bool> finished = false;
        std::thread client([&] {
            result = StartSingleInstanceAt(folder_, "instance", files, newWindow, {});
            finished = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return finished.load(); }));
        client.join();
        EXPECT_FALSE(result.server) << "a second start must not serve while the first does";
        result.server.reset();
        return result;
    }
    // Sends raw bytes as a client would and waits until the server is done with them.
    void SendRaw(const std::string& bytes, bool close) {
        ASSERT_TRUE(server_);
        int done = 0;
        auto connection =
            QObject::connect(server_.get(), &TInstanceServer::ConnectionDone, [&done] { ++done; });
        QLocalSocket client;
        client.connectToServer(QString::fromStdString(socket_));
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(bytes.data(), qint64(bytes.size()));
        client.flush();
        if (close) client.disconnectFromServer();
        EXPECT_TRUE(WaitUntil([&] { return done > 0; })) << bytes.size();
        QObject::disconnect(connection);
    }
    static void BindStale(const std::string& path) {
        ASSERT_NO_FATAL_FAILURE(test::BindStaleSocket(path));
        ::chmod(path.c_str(), 0600);
    }
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
    }

    std::string folder_;
    std::string socket_;
    std::unique_ptr<TInstanceServer> server_;
    std::vector<std::vector<std::string>> opened_;
};

TEST_F(SingleInstance, FilesReachTheRunningSideWithRelativeNamesResolved) {
    Serve();
    EXPECT_TRUE(S_ISSOCK(Mode(socket_)));
    EXPECT_EQ(Mode(socket_) & 07777, 0600u);
    const std::vector<std::string> files = {"b.py", "./sub/c\xff.txt", "/etc/hosts", "-reverse"};
    const TInstanceStart second = SecondStart(files);
    EXPECT_TRUE(second.handedOver);
    ASSERT_TRUE(WaitUntil([&] { return !opened_.empty(); }));
    const std::string cwd = Cwd();
    EXPECT_EQ(opened_.front(), (std::vector<std::string>{cwd + "/b.py", cwd + "/sub/c\xff.txt",
                                                         "/etc/hosts", cwd + "/-reverse"}));
    // The server goes on: a third start is served as well.
    EXPECT_TRUE(SecondStart({"d.c"}).handedOver);
    ASSERT_TRUE(WaitUntil([&] { return opened_.size() == 2; }));
    EXPECT_EQ(opened_[1], (std::vector<std::string>{cwd + "/d.c"}));
}

TEST_F(SingleInstance, NewWindowLeavesTheSocketAndTheSessionToItsOwner) {
    Serve();
    for (const std::vector<std::string>& files :
         {std::vector<std::string>{"a.c"}, std::vector<std::string>{}}) {
        const TInstanceStart start = SecondStart(files, true);
        EXPECT_FALSE(start.handedOver);
        EXPECT_FALSE(start.server);
        EXPECT_TRUE(start.otherWindowRuns); // it opens empty and keeps no session
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(server_->DroppedRecords(), 0); // a look whether anyone listens is no bad record
    EXPECT_TRUE(server_->Listening());
    EXPECT_TRUE(SecondStart({"a.c"}).handedOver);
}

// `quillet` without files while a window runs: no second window restoring the same session;
// the running one is handed an empty list, which brings it to the front.
TEST_F(SingleInstance, AStartWithoutFilesHandsOverAnEmptyListToTheRunningWindow) {
    Serve();
    const TInstanceStart second = SecondStart({});
    EXPECT_TRUE(second.handedOver);
    EXPECT_FALSE(second.server);
    ASSERT_TRUE(WaitUntil([&] { return !opened_.empty(); }));
    EXPECT_EQ(opened_, std::vector<std::vector<std::string>>{{}});
    EXPECT_EQ(server_->DroppedRecords(), 0);
    // Alone, a start without files serves and restores the session as before.
    server_.reset();
    const TInstanceStart alone = StartSingleInstanceAt(folder_, "instance", {}, false, Recorder());
    EXPECT_FALSE(alone.handedOver);
    EXPECT_FALSE(alone.otherWindowRuns);
    EXPECT_TRUE(alone.server);
}

TEST_F(SingleInstance, AStaleSocketIsRemovedAndThisStartServes) {
    BindStale(socket_);
    ASSERT_TRUE(S_ISSOCK(Mode(socket_)));
    Serve();
    EXPECT_TRUE(server_->Listening());
    EXPECT_TRUE(SecondStart({"x.txt"}).handedOver);
    ASSERT_TRUE(WaitUntil([&] { return !opened_.empty(); }));
    // Closing removes the socket: the next start serves in its place.
    server_->Close();
    EXPECT_EQ(Mode(socket_), 0u);
    server_.reset();
    Serve();
}

TEST_F(SingleInstance, ASocketThatIsNotTheUsersOwnIsNeitherUsedNorRemoved) {
    Serve();
    // Open to others: maybe not the socket this user's window made; never talked to.
    ASSERT_EQ(::chmod(socket_.c_str(), 0666), 0);
    TInstanceStart start = StartSingleInstanceAt(folder_, "instance", {"a.c"}, false, Recorder());
    EXPECT_FALSE(start.handedOver);
    EXPECT_FALSE(start.server);
    EXPECT_TRUE(S_ISSOCK(Mode(socket_)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened_.empty());

    // Not a socket at all.
    server_.reset();
    ::unlink(socket_.c_str());
    ASSERT_EQ(::mkdir(socket_.c_str(), 0700), 0);
    start = StartSingleInstanceAt(folder_, "instance", {"a.c"}, false, Recorder());
    EXPECT_FALSE(start.handedOver);
    EXPECT_FALSE(start.server);
    EXPECT_TRUE(S_ISDIR(Mode(socket_)));
}

TEST_F(SingleInstance, NoWindowToTakeTheFilesMakesTheClientOpenItsOwn) {
    TInstanceStart start =
        StartSingleInstanceAt(folder_, "instance", {}, false, Recorder(/*canOpen=*/false));
    ASSERT_TRUE(start.server);
    server_ = std::move(start.server);
    EXPECT_FALSE(SecondStart({"a.c"}).handedOver);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened_.empty());
}

TEST_F(SingleInstance, MalformedRecordsAreDroppedAndServingGoesOn) {
    Serve();
    std::string good = EncodeInstanceRequest({"/d", {"a"}}).value();
    std::string badVersion = good;
    badVersion[4] = 9;
    std::string oversized = good.substr(0, kInstanceHeaderSize);
    oversized[11] = char(0x7F);
    std::string nulName = good;
    nulName.back() = '\0';
    const std::vector<std::pair<std::string, bool>> bad = {
        {"GET / HTTP/1.0\r\n\r\n", false},
        {badVersion, false},
        {oversized, false},
        {good + "x", false},
        {nulName, false},
        {good.substr(0, good.size() - 1), true}, // cut short, then the client hangs up
        {good.substr(0, 5), true},
    };
    int dropped = 0;
    for (const auto& [bytes, close] : bad) {
        SendRaw(bytes, close);
        EXPECT_EQ(server_->DroppedRecords(), ++dropped) << bytes.size();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(SecondStart({"ok.txt"}).handedOver);
    ASSERT_TRUE(WaitUntil([&] { return opened_.size() == 1; }));
}

// Root runs a child as "nobody". With the folder private the child cannot even reach the
// socket; with the folder and socket opened up on purpose, the peer check alone refuses it.
TEST_F(SingleInstance, AnotherUsersProcessIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "running a child as another user needs root";
    const passwd* nobody = ::getpwnam("nobody");
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    const QString python = QStandardPaths::findExecutable(
        "python3", {QStringLiteral("/usr/bin"), QStringLiteral("/bin")}); // not one under /root
    if (!nobody || setpriv.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "needs the user nobody, setpriv and python3";
    Serve();
    const std::string record = EncodeInstanceRequest({"/tmp", {"evil.txt"}}).value();
    const char* script = R"(
import os, socket, sys
out = "uid=%d " % os.getuid()
try:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[1])
    s.sendall(bytes.fromhex(sys.argv[2]))
    out += "answer=" + s.recv(16).hex()
except OSError as e:
    out += "error=" + e.__class__.__name__
print(out)
)";
    auto runAsNobody = [&] {
        QProcess child;
        child.start(setpriv, {"--reuid=nobody", "--regid=nogroup", "--clear-groups", python, "-c",
                              script, QString::fromStdString(socket_),
                              QString::fromLatin1(QByteArray::fromStdString(record).toHex())});
        EXPECT_TRUE(WaitUntil([&] { return child.state() == QProcess::NotRunning; }));
        return child.readAllStandardOutput().trimmed().toStdString() +
               child.readAllStandardError().toStdString();
    };
    const std::string uid = "uid=" + std::to_string(nobody->pw_uid) + " ";
    EXPECT_EQ(runAsNobody(), uid + "error=PermissionError");
    EXPECT_EQ(server_->RefusedPeers(), 0);

    ASSERT_EQ(::chmod(folder_.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(socket_.c_str(), 0666), 0);
    const std::string reply = runAsNobody();
    EXPECT_TRUE(reply == uid + "answer=" || reply == uid + "error=ConnectionResetError") << reply;
    EXPECT_EQ(server_->RefusedPeers(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened_.empty());

    // This user's own starts are still served.
    ASSERT_EQ(::chmod(socket_.c_str(), 0600), 0);
    EXPECT_TRUE(SecondStart({"mine.txt"}).handedOver);
}

// The program's target: the file opens in the main window; while a modal dialog is up it waits,
// so the text under a question or a Save As is never swapped.
TEST_F(SingleInstance, TheMainWindowTakesTheFilesOnceNoModalDialogIsUp) {
    const std::string file = folder_ + "/handed.txt";
    ASSERT_EQ(std::system(("printf 'handed\\n' > '" + file + "'").c_str()), 0);
    TInstanceTarget target = MainWindowTarget();
    EXPECT_FALSE(target.canOpen()); // no main window yet: the client opens its own
    auto window = std::make_unique<TQuillet>(std::vector<std::string>{});
    window->show();
    ASSERT_TRUE(target.canOpen());

    QDialog modal;
    modal.setModal(true);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    // Without a modal dialog `open` loads at once; with one it returns having loaded nothing.
    target.open({file});
    EXPECT_EQ(window->CurrentFileName(), "") << "opened under a modal dialog";
    QCoreApplication::processEvents();
    EXPECT_EQ(window->CurrentFileName(), "");
    modal.hide();
    EXPECT_TRUE(WaitUntil([&] { return window->CurrentFileName() == file; }));
    EXPECT_EQ(window->SynEdit().Text(), "handed\n");
    window->hide();
    EXPECT_FALSE(target.canOpen());
}

TEST(SingleInstanceCommandLine, NewWindowIsAnOptionBeforeDoubleDash) {
    struct Case {
        std::vector<std::string> args;
        bool newWindow;
        std::vector<std::string> files;
    } cases[] = {
        {{"quillet", "a.c"}, false, {"a.c"}},
        {{"quillet", "--new-window", "a.c"}, true, {"a.c"}},
        {{"quillet", "a.c", "--new-window"}, true, {"a.c"}},
        {{"quillet", "--", "--new-window"}, false, {"--new-window"}},
        {{"quillet", "--new-window"}, true, {}},
    };
    for (Case& c : cases) {
        const ParsedCommandLine parsed = test::SplitWords(c.args);
        EXPECT_EQ(parsed.newWindow, c.newWindow) << c.args.back();
        EXPECT_EQ(parsed.files, c.files) << c.args.back();
        EXPECT_EQ(parsed.unknown, "") << c.args.back();
    }
}

} // namespace
} // namespace quillet
