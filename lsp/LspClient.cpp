// Requests, answers and the handshake.
#include "lsp/LspClient.h"

namespace quillet::lsp {

namespace {

// The JSON-RPC code for a method the receiver does not have.
constexpr int kMethodNotFound = -32601;
// Messages that do not parse are skipped; this many in a row mean the stream is not ours.
constexpr int kMaxBadMessages = 8;

// The server shapes its answers by what is declared here: completion items without snippet syntax,
// hover as plain text, definitions as plain locations rather than links. Turning an entry on means
// that the code reading those answers must handle the richer form.
TJson ClientCapabilities() {
    TJson text = TJson::Object();
    text.Set("synchronization", TJson::Object()
                                    .Set("didSave", false)
                                    .Set("willSave", false)
                                    .Set("dynamicRegistration", false));
    text.Set("publishDiagnostics", TJson::Object().Set("relatedInformation", false));
    text.Set("completion",
             TJson::Object().Set(
                 "completionItem",
                 TJson::Object().Set("snippetSupport", false).Set("insertReplaceSupport", false)));
    text.Set("hover", TJson::Object().Set("contentFormat", TJson::Array().Push("plaintext")));
    text.Set("definition", TJson::Object().Set("linkSupport", false));
    text.Set("documentSymbol", TJson::Object().Set("hierarchicalDocumentSymbolSupport", true));
    // The encodings are in order of preference, UTF-8 first; UTF-16 is the one that every server
    // has to support.
    TJson general =
        TJson::Object().Set("positionEncodings", TJson::Array().Push("utf-8").Push("utf-16"));
    return TJson::Object()
        .Set("textDocument", text)
        .Set("general", general)
        .Set("window", TJson::Object().Set("workDoneProgress", false));
}

} // namespace

TLspClient::TLspClient(TLspClientHost& host) : host_(host) {}

// Frames and sends at once, whatever the state is; callers decide whether the message may go now
// or has to be queued.
void TLspClient::SendNow(const TJson& message) {
    host_.Send(FrameMessage(message.Write()));
}

void TLspClient::Start(const std::string& rootUri, int processId, const std::string& clientName) {
    // A client starts once; a second call, or one after Shutdown, does nothing.
    if (state_ != TLspState::Created) return;
    state_ = TLspState::Initializing;
    TJson params = TJson::Object();
    params.Set("processId", processId);
    params.Set("clientInfo", TJson::Object().Set("name", clientName));
    // Without a folder the root is sent as null rather than as an empty string.
    params.Set("rootUri", rootUri.empty() ? TJson() : TJson(rootUri));
    if (!rootUri.empty()) {
        std::string name = rootUri;
        if (const std::size_t slash = name.rfind('/'); slash != std::string::npos)
            name = name.substr(slash + 1);
        params.Set("workspaceFolders",
                   TJson::Array().Push(TJson::Object().Set("uri", rootUri).Set("name", name)));
    }
    params.Set("capabilities", ClientCapabilities());
    // clangd's own spelling of the encoding offer, for servers older than the common one.
    params.Set("offsetEncoding", TJson::Array().Push("utf-8").Push("utf-16"));
    // This does not go through Request(), which would queue the message behind the very handshake
    // it is meant to begin.
    const std::int64_t id = nextId_++;
    // The entry is in place before the message goes out, so an answer finds its handler even if
    // the host delivers it from within Send. Starting a server gets 30 seconds instead of the
    // usual 10.
    pending_[id] = {[this](const TLspResponse& r) { Initialized(r); }, host_.NowMs() + 30000};
    SendNow(TJson::Object()
                .Set("jsonrpc", "2.0")
                .Set("id", id)
                .Set("method", "initialize")
                .Set("params", params));
}

void TLspClient::Initialized(const TLspResponse& response) {
    if (!response.ok) {
        host_.Log("initialize failed: " + response.errorMessage);
        host_.Broken("did not start: " + response.errorMessage);
        return;
    }
    capabilities_ = response.result["capabilities"];
    // The protocol's own field wins; clangd's "offsetEncoding" is read when that one is not a
    // string.
    const std::string& encoding = capabilities_["positionEncoding"].IsString()
                                      ? capabilities_["positionEncoding"].AsString()
                                      : response.result["offsetEncoding"].AsString();
    // Any other answer, or none, means UTF-16, the protocol's default.
    encoding_ = encoding == "utf-8"    ? TLspEncoding::Utf8
                : encoding == "utf-32" ? TLspEncoding::Utf32
                                       : TLspEncoding::Utf16;
    completionTriggers_.clear();
    for (const TJson& c : capabilities_["completionProvider"]["triggerCharacters"].Items())
        if (c.IsString() && !c.AsString().empty()) completionTriggers_.push_back(c.AsString());
    // The state changes before anything is sent, so a Request() or Notify() made from here on goes
    // straight out instead of into the queue.
    state_ = TLspState::Running;
    SendNow(TJson::Object()
                .Set("jsonrpc", "2.0")
                .Set("method", "initialized")
                .Set("params", TJson::Object()));
    std::vector<TJson> queued;
    // The queue is emptied into a local first, so the loop does not depend on queued_ staying
    // unchanged while the host sends.
    queued.swap(queued_);
    for (const TJson& message : queued)
        SendNow(message);
    // Runs last, so whatever it sends follows the messages that were waiting.
    if (OnRunning) OnRunning();
}

bool TLspClient::Offers(std::string_view capability) const {
    const TJson& value = capabilities_[capability];
    // A server may announce a feature with true or with an object of options, so an object counts
    // as a yes even when it is empty.
    return value.IsObject() || value.AsBool(false);
}

std::int64_t TLspClient::Request(const std::string& method, TJson params,
                                 TLspResponseHandler handler, std::int64_t timeoutMs) {
    const std::int64_t id = nextId_++;
    // The refusal reaches the handler before this function returns, so a caller must not count on
    // having stored the id by then.
    if (state_ == TLspState::Stopped || state_ == TLspState::ShuttingDown) {
        TLspResponse r;
        r.errorMessage = "the server is not running";
        if (handler) handler(r);
        return id;
    }
    // The time runs from this call, not from the sending, so waiting for the handshake counts: a
    // request made at 2000 ms with the default limit is due at 12000 ms.
    pending_[id] = {std::move(handler), host_.NowMs() + timeoutMs};
    TJson message = TJson::Object()
                        .Set("jsonrpc", "2.0")
                        .Set("id", id)
                        .Set("method", method)
                        .Set("params", std::move(params));
    if (state_ == TLspState::Running)
        SendNow(message);
    else
        queued_.push_back(std::move(message));
    return id;
}

void TLspClient::Notify(const std::string& method, TJson params) {
    // A notification has no handler to tell, so it is dropped silently.
    if (state_ == TLspState::Stopped) return;
    TJson message = TJson::Object()
                        .Set("jsonrpc", "2.0")
                        .Set("method", method)
                        .Set("params", std::move(params));
    if (state_ == TLspState::Running || state_ == TLspState::ShuttingDown)
        SendNow(message);
    else
        queued_.push_back(std::move(message));
}

void TLspClient::Cancel(std::int64_t id) {
    // An id that was already answered, timed out or cancelled is not in pending_, and the server
    // hears nothing about it.
    if (pending_.erase(id) == 0) return;
    // A request still waiting for the handshake is simply not sent.
    for (auto it = queued_.begin(); it != queued_.end(); ++it)
        if ((*it)["id"].AsInt(-1) == id) {
            queued_.erase(it);
            return;
        }
    if (state_ == TLspState::Running) Notify("$/cancelRequest", TJson::Object().Set("id", id));
}

void TLspClient::Tick() {
    const std::int64_t now = host_.NowMs();
    // The expired entries are first moved out of pending_ and their handlers run afterwards,
    // because a handler may call Request() or Cancel() and change the map during the walk.
    std::vector<std::pair<std::int64_t, TLspResponseHandler>> expired;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A request is over at its deadline, not a millisecond later: made at 5000 with a limit of
        // 1000, it expires in a Tick() at 6000.
        if (it->second.deadline <= now) {
            expired.emplace_back(it->first, std::move(it->second.handler));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [id, handler] : expired) {
        host_.Log("request " + std::to_string(id) + " timed out");
        // The entry is already gone, so Cancel() would do nothing here; the server is told
        // directly. An answer that still arrives finds no entry in Dispatch() and is dropped.
        if (state_ == TLspState::Running) Notify("$/cancelRequest", TJson::Object().Set("id", id));
        TLspResponse r;
        r.errorMessage = "timed out";
        if (handler) handler(r);
    }
}

void TLspClient::Shutdown(std::function<void()> done, std::int64_t timeoutMs) {
    // Here `done` runs at once, without waiting for a shutdown already under way.
    if (state_ == TLspState::Stopped || state_ == TLspState::ShuttingDown) {
        if (done) done();
        return;
    }
    const bool handshakeDone = state_ == TLspState::Running;
    // Whatever else waits is no longer wanted.
    pending_.clear();
    queued_.clear();
    // The protocol allows no "shutdown" before the handshake, so there is nothing to say to the
    // server and the client simply stops.
    if (!handshakeDone) {
        state_ = TLspState::Stopped;
        if (done) done();
        return;
    }
    // The request is built by hand because Request() refuses everything once the state is
    // ShuttingDown.
    const std::int64_t id = nextId_++;
    state_ = TLspState::ShuttingDown;
    // Runs for an answer, an error or a time-out alike, so "exit" is sent in each case. For a
    // silent server this depends on the host still calling Tick().
    pending_[id] = {[this, done = std::move(done)](const TLspResponse&) {
                        SendNow(TJson::Object().Set("jsonrpc", "2.0").Set("method", "exit"));
                        // Stopped is set before `done` runs, so `done` sees the final state and
                        // Receive() leaves its loop afterwards.
                        state_ = TLspState::Stopped;
                        if (done) done();
                    },
                    host_.NowMs() + timeoutMs};
    SendNow(TJson::Object().Set("jsonrpc", "2.0").Set("id", id).Set("method", "shutdown"));
}

void TLspClient::Receive(std::string_view bytes) {
    if (state_ == TLspState::Stopped) return;
    reader_.Feed(bytes);
    std::string body;
    // One delivery may hold part of a message or several of them; the reader keeps an unfinished
    // one until more bytes come.
    while (reader_.Next(body)) {
        Dispatch(body);
        // A message can end the conversation, as the answer to "shutdown" or one bad message too
        // many does; what follows it is not read.
        if (state_ == TLspState::Stopped) return;
    }
    // Checked after the loop, so the whole messages that came before the break are still handled.
    if (reader_.Failed()) {
        host_.Log("server stream broken: " + reader_.Error());
        // Set before the host is told, so that a call it makes back into the client already meets
        // a stopped one.
        state_ = TLspState::Stopped;
        host_.Broken("sent " + reader_.Error());
    }
}

void TLspClient::AnswerServerRequest(const TJson& message) {
    const std::string& method = message["method"].AsString();
    // The id goes back just as it came, since a server may use a number or a string.
    TJson answer = TJson::Object().Set("jsonrpc", "2.0").Set("id", message["id"]);
    if (method == "workspace/configuration") {
        // The server expects one entry for each item it asked about, in the same order; null means
        // no setting. Three items give [null, null, null].
        TJson items = TJson::Array();
        for (std::size_t i = 0; i < message["params"]["items"].Size(); ++i)
            items.Push(TJson());
        answer.Set("result", items);
    } else if (method == "window/workDoneProgress/create" ||
               method == "client/registerCapability" || method == "client/unregisterCapability" ||
               method == "window/showMessageRequest") {
        // A null result says that the request was received; for "window/showMessageRequest" it
        // means that no button was chosen.
        answer.Set("result", TJson());
    } else if (method == "workspace/applyEdit") {
        // Edits nobody asked for are refused: only the user's own commands change the text.
        answer.Set("result", TJson::Object().Set("applied", false));
    } else {
        // Unknown requests are answered too, so the server does not wait for a reply that never
        // comes.
        answer.Set(
            "error",
            TJson::Object().Set("code", kMethodNotFound).Set("message", "unsupported: " + method));
    }
    SendNow(answer);
}

void TLspClient::Dispatch(const std::string& body) {
    TJsonParseResult parsed = ParseJson(body);
    // Valid JSON that is not an object, such as an array, counts as a bad message as well.
    if (!parsed.value || !parsed.value->IsObject()) {
        host_.Log("skipped a message that is not a JSON object: " +
                  (parsed.error.empty() ? std::string("not an object") : parsed.error));
        // The eighth bad message in a row ends the conversation; a good one in between starts the
        // count again.
        if (++badMessages_ >= kMaxBadMessages) {
            state_ = TLspState::Stopped;
            host_.Broken("sent invalid JSON");
        }
        return;
    }
    badMessages_ = 0;
    const TJson& message = *parsed.value;
    const bool hasId = message.Has("id") && !message["id"].IsNull();
    // The method is looked at before the id: the server numbers its own requests, and one of those
    // numbers may equal an id in pending_. An answer has no method.
    if (message["method"].IsString()) {
        if (hasId) {
            AnswerServerRequest(message);
        } else if (OnNotification) {
            OnNotification(message["method"].AsString(), message["params"]);
        }
        return;
    }
    if (!hasId) return;
    // An id that is not a number becomes -1 and finds no entry.
    const std::int64_t id = message["id"].AsInt(-1);
    const auto it = pending_.find(id);
    if (it == pending_.end()) return; // cancelled, timed out or never asked: dropped
    // The handler is taken out and its entry erased before it runs, because it may call Request(),
    // Cancel() or Shutdown(), which change pending_ and could destroy a handler still stored
    // there.
    TLspResponseHandler handler = std::move(it->second.handler);
    pending_.erase(it);
    TLspResponse response;
    if (message.Has("error")) {
        response.errorCode = int(message["error"]["code"].AsInt(0));
        response.errorMessage = message["error"]["message"].AsString();
    } else {
        // A result of null is still a success; the presence of "error" is what makes a failure.
        response.ok = true;
        response.result = message["result"];
    }
    if (handler) handler(response);
}

std::string FileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char ch : path) {
        // Where char is signed, bytes from 0x80 up are negative, and the shift below would give an
        // index outside the hex table.
        const unsigned char c = static_cast<unsigned char>(ch);
        // The slash stays plain so that the path keeps its parts; everything outside this set is
        // encoded byte by byte.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            // High half first, then low: a space, 0x20, becomes "%20", and the two UTF-8 bytes of
            // "é" become "%C3%A9".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string PathOfUri(const std::string& uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return {};
    std::string_view rest = std::string_view(uri).substr(scheme.size());
    // "file://host/path": only the local host is ours.
    if (!rest.empty() && rest.front() != '/') {
        const std::size_t slash = rest.find('/');
        if (rest.substr(0, slash) != "localhost") return {};
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto digit = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // Both hex digits must be there. A "%" near the end or before other characters is kept as
        // it stands, so "50%" comes back unchanged.
        if (rest[i] == '%' && i + 2 < rest.size() && digit(rest[i + 1]) >= 0 &&
            digit(rest[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A". Decoding yields single bytes, so the
            // encoded bytes of a UTF-8 character join up again in the result.
            out += char(digit(rest[i + 1]) * 16 + digit(rest[i + 2]));
            // Steps over the two digits; the loop's own increment steps over the "%".
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

} // namespace quillet::lsp
