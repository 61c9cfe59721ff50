// The running language servers: one process per server and project root, shared by every
// document of its language under that root in any window, started directly (no shell), its
// standard error kept away from the text, restarted after a crash at most three times a minute.
#pragma once

#include "app/lsp_servers.h"
#include "lsp/LspClient.h"

#include <QObject>
#include <QProcess>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

class TLspServerSession;

// What a server tells one document, and what the session asks of it.
class TLspDocumentClient {
public:
    virtual ~TLspDocumentClient() = default;
    [[nodiscard]] virtual const std::string& DocumentUri() const = 0;
    // The server is ready (first start or after a restart): send "didOpen" now.
    virtual void ServerReady() = 0;
    // The server went away; what it showed is stale.
    virtual void ServerLost() = 0;
    virtual void Diagnostics(const lsp::TJson& diagnostics) = 0;
    // A short note for the status bar ("clangd stopped; restarting").
    virtual void Note(const std::string& text) = 0;
};

class TLspServerSession final : public QObject, private lsp::TLspClientHost {
    Q_OBJECT
public:
    TLspServerSession(TLspServerConfig config, std::string program, std::string root);
    ~TLspServerSession() override;

    [[nodiscard]] lsp::TLspClient& Client() { return *client_; }
    [[nodiscard]] bool Ready() const {
        return client_ && client_->State() == lsp::TLspState::Running;
    }
    [[nodiscard]] const std::string& Root() const { return root_; }
    [[nodiscard]] const std::string& Command() const { return config_.command; }
    [[nodiscard]] const TLspServerConfig& Config() const { return config_; }
    [[nodiscard]] qint64 ProcessId() const { return process_ ? process_->processId() : 0; }

    // A message framed elsewhere (a didOpen built off this thread), written as it is; it is
    // shared with the process's buffer rather than copied again.
    void SendFramed(const QByteArray& framed);

    void AddDocument(TLspDocumentClient* document);
    void RemoveDocument(TLspDocumentClient* document);
    [[nodiscard]] bool HasDocuments() const { return !documents_.empty(); }
    // Asks the server to end and gives it at most `graceMs` before it is killed.
    void Stop(int graceMs = 1000);
    [[nodiscard]] bool Stopped() const { return stopped_; }

    // Times of crashes within the last minute, for the restart rule (visible to tests).
    static constexpr int kMaxRestartsPerMinute = 3;

private:
    void Start();
    void Crashed(const std::string& why);
    void NoteAll(const std::string& text);
    void ReadOutput();
    void DeliverDiagnostics();
    // -- lsp::TLspClientHost
    void Send(const std::string& bytes) override;
    [[nodiscard]] std::int64_t NowMs() const override;
    void Log(const std::string& line) override;
    void Broken(const std::string& why) override;

    TLspServerConfig config_;
    std::string program_;
    std::string root_;
    QProcess* process_ = nullptr;
    std::unique_ptr<lsp::TLspClient> client_;
    std::vector<TLspDocumentClient*> documents_;
    QTimer tick_;
    std::deque<std::int64_t> crashes_;
    bool stopped_ = false;
    bool cutOff_ = false;
    bool readScheduled_ = false;
    std::map<std::string, lsp::TJson> latestDiagnostics_; // by document, until delivered
    bool diagnosticsScheduled_ = false;
};

// The sessions of this process, by (command, root).
class TLspServerPool {
public:
    static TLspServerPool& Instance();
    // The session for a document of `language` at `path`: found or started. Null when no server
    // serves the language or its program is missing; `note` then says so once per program.
    TLspServerSession* Attach(TLspDocumentClient* document, const std::string& language,
                              const std::string& path, std::string& note);
    void Detach(TLspDocumentClient* document, TLspServerSession* session);
    // Every server asked to end; waits at most a second for all of them together.
    void StopAll();
    [[nodiscard]] std::size_t SessionCount() const { return sessions_.size(); }

private:
    std::map<std::pair<std::string, std::string>, std::unique_ptr<TLspServerSession>> sessions_;
    std::vector<std::string> notedMissing_;
    std::vector<std::string> notedTable_; // what was wrong with the table, each said once
    bool quitHooked_ = false;
};

} // namespace quillet
