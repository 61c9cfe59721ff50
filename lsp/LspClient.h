// One conversation with a language server, with no process or event loop of its own: it frames
// what it sends through its host, takes the bytes the server wrote, pairs answers with their
// requests, times them out, and keeps what the handshake negotiated.
#pragma once

#include "lsp/LspFraming.h"
#include "lsp/LspJson.h"
#include "lsp/LspPositions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quillet::lsp {

class TLspClientHost {
public:
    virtual ~TLspClientHost() = default;
    // Bytes for the server's standard input.
    virtual void Send(const std::string& bytes) = 0;
    [[nodiscard]] virtual std::int64_t NowMs() const = 0;
    // A line for the diagnostic log (never the user's text).
    virtual void Log(const std::string& line) = 0;
    // The stream broke (bad framing, a flood): the host ends the server.
    virtual void Broken(const std::string& why) = 0;
};

struct TLspResponse {
    bool ok = false;
    TJson result;
    int errorCode = 0;
    std::string errorMessage; // "timed out" for a request that got no answer in time
};

using TLspResponseHandler = std::function<void(const TLspResponse&)>;
using TLspNotificationHandler = std::function<void(const std::string& method, const TJson& params)>;

enum class TLspState { Created, Initializing, Running, ShuttingDown, Stopped };

class TLspClient {
public:
    static constexpr std::int64_t kDefaultTimeoutMs = 10000;

    explicit TLspClient(TLspClientHost& host);

    // Sends "initialize"; requests and notifications made before the answer wait and go
    // after "initialized", in order.
    void Start(const std::string& rootUri, int processId, const std::string& clientName);
    // The bytes the server wrote to its standard output.
    void Receive(std::string_view bytes);
    // Sends a request; the handler runs once, with the answer, an error or a time-out. Returns
    // the request's id.
    std::int64_t Request(const std::string& method, TJson params, TLspResponseHandler handler,
                         std::int64_t timeoutMs = kDefaultTimeoutMs);
    void Notify(const std::string& method, TJson params);
    // Tells the server the answer is no longer wanted; its handler will not run.
    void Cancel(std::int64_t id);
    // Times out requests whose time is over; the host calls it now and then.
    void Tick();
    // "shutdown" then "exit"; `done` runs when the exit was sent (or the wait was over).
    void Shutdown(std::function<void()> done, std::int64_t timeoutMs = 1000);

    [[nodiscard]] TLspState State() const { return state_; }
    [[nodiscard]] TLspEncoding Encoding() const { return encoding_; }
    [[nodiscard]] const TJson& Capabilities() const { return capabilities_; }
    // Characters after which the server offers completion, as UTF-8 strings.
    [[nodiscard]] const std::vector<std::string>& CompletionTriggers() const {
        return completionTriggers_;
    }
    [[nodiscard]] bool Offers(std::string_view capability) const;
    [[nodiscard]] std::size_t PendingRequests() const { return pending_.size(); }

    // Notifications from the server ("textDocument/publishDiagnostics", ...).
    TLspNotificationHandler OnNotification;
    // The handshake finished.
    std::function<void()> OnRunning;

private:
    struct TPending {
        TLspResponseHandler handler;
        std::int64_t deadline = 0;
    };
    void SendNow(const TJson& message);
    void Dispatch(const std::string& body);
    void AnswerServerRequest(const TJson& message);
    void Initialized(const TLspResponse& response);

    TLspClientHost& host_;
    TLspMessageReader reader_;
    TLspState state_ = TLspState::Created;
    std::int64_t nextId_ = 1;
    std::map<std::int64_t, TPending> pending_;
    std::vector<TJson> queued_; // messages made during the handshake
    TJson capabilities_;
    TLspEncoding encoding_ = TLspEncoding::Utf16;
    std::vector<std::string> completionTriggers_;
    int badMessages_ = 0;
};

// "file:///..." for an absolute path (bytes kept, others percent-encoded), and back; a URI of
// another scheme gives an empty path.
[[nodiscard]] std::string FileUri(const std::string& path);
[[nodiscard]] std::string PathOfUri(const std::string& uri);

} // namespace quillet::lsp
