// Language-server processes and the pool that shares them.
#include "app/lsp_session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quillet {

namespace {

// Output a server writes faster than this, without a pause, is a flood: it is cut off.
constexpr qint64 kMaxBufferedOutput = 80 * 1024 * 1024;
// What one turn of the event loop reads of a server's output.
constexpr qint64 kReadSlice = 256 * 1024;

bool LogWanted() {
    static const bool wanted = std::getenv("QUILLET_LSP_LOG") != nullptr;
    return wanted;
}

} // namespace

TLspServerSession::TLspServerSession(TLspServerConfig config, std::string program, std::string root)
    : config_(std::move(config)), program_(std::move(program)), root_(std::move(root)) {
    tick_.setInterval(200);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (client_) client_->Tick();
    });
    Start();
}

TLspServerSession::~TLspServerSession() {
    if (process_) {
        process_->disconnect(this);
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(200);
        }
    }
}

void TLspServerSession::Start() {
    if (process_) {
        process_->disconnect(this);
        process_->deleteLater();
    }
    cutOff_ = false;
    latestDiagnostics_.clear(); // the findings of a process that is gone
    process_ = new QProcess(this);
    process_->setProgram(QString::fromStdString(program_));
    QStringList arguments;
    for (const std::string& a : config_.arguments)
        arguments << QString::fromStdString(a);
    process_->setArguments(arguments);
    process_->setWorkingDirectory(QString::fromStdString(root_));
    // Standard error is the server's own log: read and dropped (or logged when asked), so it
    // can never block the server nor reach anything the user edits.
    connect(process_, &QProcess::readyReadStandardError, this, [this] {
        const QByteArray bytes = process_->readAllStandardError();
        if (LogWanted())
            std::fprintf(stderr, "[%s] %s", config_.command.c_str(), bytes.constData());
    });
    connect(process_, &QProcess::readyReadStandardOutput, this, [this] { ReadOutput(); });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) Crashed("could not start");
    });
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
        if (stopped_) return;
        if (cutOff_) {
            // A server that broke its stream would only do so again: it stays off.
            stopped_ = true;
            tick_.stop();
            latestDiagnostics_.clear();
            for (TLspDocumentClient* d : std::vector(documents_))
                d->ServerLost();
            return;
        }
        Crashed("exited with code " + std::to_string(code));
    });
    lsp::TLspClientHost& host = *this;
    client_ = std::make_unique<lsp::TLspClient>(host);
    client_->OnNotification = [this](const std::string& method, const lsp::TJson& params) {
        if (method == "textDocument/publishDiagnostics") {
            // Only a document's latest findings are shown: those a later message replaces
            // before the next turn of the event loop are never converted nor painted.
            latestDiagnostics_[params["uri"].AsString()] = params["diagnostics"];
            if (!diagnosticsScheduled_) {
                diagnosticsScheduled_ = true;
                QTimer::singleShot(0, this, [this] { DeliverDiagnostics(); });
            }
        }
    };
    client_->OnRunning = [this] {
        for (TLspDocumentClient* d : std::vector(documents_))
            d->ServerReady();
    };
    process_->start(QIODevice::ReadWrite);
    client_->Start(lsp::FileUri(root_), int(QCoreApplication::applicationPid()), "Quillet");
    tick_.start();
}

void TLspServerSession::ReadOutput() {
    if (!process_) return;
    if (process_->bytesAvailable() > kMaxBufferedOutput) {
        Broken("flooded its output");
        return;
    }
    // A bounded slice a turn of the event loop: a server that writes without pause leaves the
    // window its keys and paints between slices; the rest waits in the process's buffer.
    const QByteArray bytes = process_->read(kReadSlice);
    if (client_) client_->Receive(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (process_ && process_->bytesAvailable() > 0 && !readScheduled_) {
        readScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            readScheduled_ = false;
            ReadOutput();
        });
    }
}

void TLspServerSession::DeliverDiagnostics() {
    diagnosticsScheduled_ = false;
    std::map<std::string, lsp::TJson> latest;
    latest.swap(latestDiagnostics_);
    for (const auto& [uri, diagnostics] : latest)
        for (TLspDocumentClient* d : std::vector(documents_))
            if (d->DocumentUri() == uri) d->Diagnostics(diagnostics);
}

void TLspServerSession::NoteAll(const std::string& text) {
    for (TLspDocumentClient* d : std::vector(documents_))
        d->Note(text);
}

void TLspServerSession::Crashed(const std::string& why) {
    if (stopped_) return;
    latestDiagnostics_.clear();
    for (TLspDocumentClient* d : std::vector(documents_))
        d->ServerLost();
    const std::int64_t now = NowMs();
    while (!crashes_.empty() && now - crashes_.front() > 60000)
        crashes_.pop_front();
    if (int(crashes_.size()) >= kMaxRestartsPerMinute || documents_.empty()) {
        if (!why.empty()) NoteAll(config_.command + " " + why + "; not restarted again");
        stopped_ = true;
        tick_.stop();
        return;
    }
    crashes_.push_back(now);
    if (!why.empty() && crashes_.size() == 1) NoteAll(config_.command + " " + why + "; restarting");
    // Backoff: 0.5 s, 1 s, 2 s.
    const int delay = 500 << (crashes_.size() - 1);
    QTimer::singleShot(delay, this, [this] {
        if (!stopped_) Start();
    });
}

void TLspServerSession::AddDocument(TLspDocumentClient* document) {
    documents_.push_back(document);
    if (Ready()) document->ServerReady();
}

void TLspServerSession::RemoveDocument(TLspDocumentClient* document) {
    documents_.erase(std::remove(documents_.begin(), documents_.end(), document), documents_.end());
}

void TLspServerSession::Stop(int graceMs) {
    if (stopped_) return;
    stopped_ = true;
    tick_.stop();
    if (!process_ || process_->state() == QProcess::NotRunning) return;
    QProcess* process = process_;
    if (client_ && client_->State() == lsp::TLspState::Running) {
        client_->Shutdown([process] { process->closeWriteChannel(); }, graceMs);
        // The answer to shutdown arrives through the event loop; the kill below is the limit.
        tick_.start();
    } else {
        process->closeWriteChannel();
    }
    QTimer::singleShot(graceMs, process, [process] {
        if (process->state() != QProcess::NotRunning) process->kill();
    });
}

void TLspServerSession::Send(const std::string& bytes) {
    // Written while the process is still starting, the bytes wait in QProcess's buffer.
    if (process_) process_->write(bytes.data(), qint64(bytes.size()));
}

void TLspServerSession::SendFramed(const QByteArray& framed) {
    if (process_ && Ready()) process_->write(framed);
}

std::int64_t TLspServerSession::NowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

void TLspServerSession::Log(const std::string& line) {
    if (LogWanted()) std::fprintf(stderr, "[%s] %s\n", config_.command.c_str(), line.c_str());
}

void TLspServerSession::Broken(const std::string& why) {
    if (cutOff_) return;
    cutOff_ = true;
    Log("cut off: " + why);
    NoteAll(config_.command + " " + why + "; it was stopped");
    if (process_) process_->kill(); // finished() then restarts it under the crash rule
}

TLspServerPool& TLspServerPool::Instance() {
    static TLspServerPool pool;
    return pool;
}

TLspServerSession* TLspServerPool::Attach(TLspDocumentClient* document, const std::string& language,
                                          const std::string& path, std::string& note) {
    std::string error;
    const std::vector<TLspServerConfig> table = LspServerTable(&error);
    if (!error.empty() &&
        std::find(notedTable_.begin(), notedTable_.end(), error) == notedTable_.end()) {
        // Said once, like a damaged settings file; the table goes on being used as read.
        notedTable_.push_back(error);
        note = "Language servers: " + error;
    }
    const TLspServerConfig* config = LspServerFor(table, language);
    if (!config) return nullptr;
    const std::string program = LspFindProgram(config->command);
    if (program.empty()) {
        if (std::find(notedMissing_.begin(), notedMissing_.end(), config->command) ==
            notedMissing_.end()) {
            notedMissing_.push_back(config->command);
            if (note.empty()) note = "No language server: " + config->command + " is not installed";
        }
        return nullptr;
    }
    if (!quitHooked_ && QCoreApplication::instance()) {
        // Servers end with the program, each given its second to do so, before Qt goes away.
        quitHooked_ = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [this] { StopAll(); });
    }
    const std::string root = LspProjectRoot(path, config->rootMarkers);
    auto& slot = sessions_[{config->command, root}];
    if (slot && slot->Stopped() && !slot->HasDocuments()) {
        // It may be the one whose answer is running now (a definition in another file, whose
        // opening closed the last document): it goes once that is over.
        slot.release()->deleteLater();
    }
    if (!slot) slot = std::make_unique<TLspServerSession>(*config, program, root);
    slot->AddDocument(document);
    return slot.get();
}

void TLspServerPool::Detach(TLspDocumentClient* document, TLspServerSession* session) {
    if (!session) return;
    session->RemoveDocument(document);
    if (session->HasDocuments()) return;
    // Stopped from the event loop: a document opened in the same turn (the next file of a
    // window) keeps the server running, and nothing stops a session inside its own callbacks.
    QTimer::singleShot(0, session, [session] {
        if (!session->HasDocuments()) session->Stop();
    });
    // The session object stays until its process ended (or the program does), so the shutdown
    // runs without holding anything; it is replaced when a document needs the server again.
}

void TLspServerPool::StopAll() {
    QElapsedTimer clock;
    clock.start();
    for (auto& [key, session] : sessions_)
        session->Stop(1000);
    while (clock.elapsed() < 1000) {
        bool running = false;
        for (auto& [key, session] : sessions_)
            running = running || session->ProcessId() != 0;
        if (!running) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    sessions_.clear();
}

} // namespace quillet
