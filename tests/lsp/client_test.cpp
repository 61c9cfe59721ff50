// The conversation with a scripted server: handshake, queued requests, answers, late answers
// dropped, time-outs, the server's own requests, and streams that must be cut off.
#include "lsp/LspClient.h"

#include <gtest/gtest.h>

using namespace quillet::lsp;

namespace {

// Plays the server: reads what the client sent, answers with what the test says.
struct FakeServer final : TLspClientHost {
    // Everything the client sent, in order: requests, notifications and its answers to the server.
    // Pointers and references into it hold only until the next message arrives or the list is
    // cleared.
    std::vector<TJson> received;
    // The client's clock. It moves only when a test sets it, so time-outs are tested without
    // waiting.
    std::int64_t now = 0;
    std::vector<std::string> log;
    std::string broken;
    TLspMessageReader reader;

    void Send(const std::string& bytes) override {
        // The reader keeps incomplete bytes between calls, so a send may carry part of a message
        // or several at once; the loop takes out every complete one. Each body is taken to be
        // valid JSON.
        reader.Feed(bytes);
        std::string body;
        while (reader.Next(body))
            received.push_back(*ParseJson(body).value);
    }
    std::int64_t NowMs() const override { return now; }
    void Log(const std::string& line) override { log.push_back(line); }
    void Broken(const std::string& why) override { broken = why; }

    // Searches from the newest message back. The pointer goes into the received list, so it must
    // be used before the client sends anything more.
    const TJson* Last(const std::string& method) const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if ((*it)["method"].AsString() == method) return &*it;
        return nullptr;
    }
    static std::string Answer(std::int64_t id, const TJson& result) {
        return FrameMessage(
            TJson::Object().Set("jsonrpc", "2.0").Set("id", id).Set("result", result).Write());
    }
};

// The number among the trigger characters is there on purpose: the client has to pass over it and
// keep the two strings.
TJson Capabilities(const char* encoding) {
    TJson caps = TJson::Object()
                     .Set("textDocumentSync", 2)
                     .Set("definitionProvider", true)
                     .Set("completionProvider",
                          TJson::Object().Set("triggerCharacters",
                                              TJson::Array().Push(".").Push("->").Push(3)));
    // A null pointer leaves the key out altogether, as a server does that does not negotiate an
    // encoding.
    if (encoding) caps.Set("positionEncoding", encoding);
    return TJson::Object().Set("capabilities", caps);
}

struct Started {
    FakeServer server;
    // Holds a reference to the server above, which must therefore be declared first, so that it is
    // built before the client and outlives it.
    TLspClient client{server};
    explicit Started(const char* encoding = "utf-8") {
        client.Start("file:///project", 42, "test");
        const TJson* init = server.Last("initialize");
        // An EXPECT because the ASSERT macros return from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(init);
        // The answer is built in full before Receive runs. That matters because the client then
        // sends more messages, which may move the list that init points into.
        client.Receive(FakeServer::Answer((*init)["id"].AsInt(), Capabilities(encoding)));
    }
};

} // namespace

TEST(LspClient, HandshakeNegotiatesAndReleasesWhatWaited) {
    FakeServer server;
    TLspClient client(server);
    client.Start("file:///project", 42, "test");
    client.Notify("textDocument/didOpen", TJson::Object().Set("x", 1));
    bool answered = false;
    client.Request("textDocument/hover", TJson::Object(),
                   [&](const TLspResponse&) { answered = true; });
    ASSERT_EQ(server.received.size(), 1u); // only initialize goes before its answer
    // Used only up to the answer below; after it the list has grown and the later checks index it
    // anew.
    const TJson& init = server.received[0];
    EXPECT_EQ(init["params"]["processId"].AsInt(), 42);
    EXPECT_EQ(init["params"]["rootUri"].AsString(), "file:///project");
    EXPECT_EQ(init["params"]["capabilities"]["general"]["positionEncodings"][0].AsString(),
              "utf-8");
    client.Receive(FakeServer::Answer(init["id"].AsInt(), Capabilities("utf-8")));
    EXPECT_EQ(client.State(), TLspState::Running);
    EXPECT_EQ(client.Encoding(), TLspEncoding::Utf8);
    EXPECT_TRUE(client.Offers("definitionProvider"));
    EXPECT_FALSE(client.Offers("hoverProvider"));
    EXPECT_EQ(client.CompletionTriggers(), (std::vector<std::string>{".", "->"}));
    // The notification and the request made before the answer were held back. They follow
    // "initialized" in the order they were made.
    ASSERT_EQ(server.received.size(), 4u);
    EXPECT_EQ(server.received[1]["method"].AsString(), "initialized");
    EXPECT_EQ(server.received[2]["method"].AsString(), "textDocument/didOpen");
    EXPECT_EQ(server.received[3]["method"].AsString(), "textDocument/hover");
    // A null result is still an answer, so the handler must run.
    client.Receive(FakeServer::Answer(server.received[3]["id"].AsInt(), TJson()));
    EXPECT_TRUE(answered);
}

TEST(LspClient, EncodingFallsBackToUtf16AndHonoursTheOlderSpelling) {
    Started plain(nullptr);
    EXPECT_EQ(plain.client.Encoding(), TLspEncoding::Utf16);
    FakeServer server;
    TLspClient client(server);
    client.Start("", 1, "test");
    // The older key sits beside "capabilities" in the result, not inside it.
    TJson result = Capabilities(nullptr).Set("offsetEncoding", "utf-8");
    client.Receive(FakeServer::Answer(server.received[0]["id"].AsInt(), result));
    EXPECT_EQ(client.Encoding(), TLspEncoding::Utf8);
    // An empty root is sent as null, not as an empty string.
    EXPECT_TRUE(server.received[0]["params"]["rootUri"].IsNull());
}

TEST(LspClient, CancelledAndLateAnswersAreDropped) {
    Started s;
    int calls = 0;
    const std::int64_t id = s.client.Request("textDocument/completion", TJson::Object(),
                                             [&](const TLspResponse&) { ++calls; });
    s.client.Cancel(id);
    const TJson* cancel = s.server.Last("$/cancelRequest");
    ASSERT_TRUE(cancel);
    EXPECT_EQ((*cancel)["params"]["id"].AsInt(), id);
    // The server may have answered before it saw the cancel, so an answer to a cancelled id has to
    // be dropped quietly, like one to an id that was never used.
    s.client.Receive(FakeServer::Answer(id, TJson::Array()));
    s.client.Receive(FakeServer::Answer(9999, TJson::Array())); // never asked
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.client.PendingRequests(), 0u);
}

TEST(LspClient, RequestsTimeOut) {
    Started s;
    TLspResponse got;
    bool called = false;
    const std::int64_t id = s.client.Request(
        "textDocument/definition", TJson::Object(),
        [&](const TLspResponse& r) {
            got = r;
            called = true;
        },
        500);
    // One millisecond short of the limit nothing happens; at exactly 500 the request fails. The
    // time is only looked at in Tick.
    s.server.now = 499;
    s.client.Tick();
    EXPECT_FALSE(called);
    s.server.now = 500;
    s.client.Tick();
    ASSERT_TRUE(called);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.errorMessage, "timed out");
    // Reset so that a second call would show. A request that timed out has had its answer, and the
    // real one must not reach the handler again.
    called = false;
    s.client.Receive(FakeServer::Answer(id, TJson())); // too late
    EXPECT_FALSE(called);
}

TEST(LspClient, ErrorsAndNotificationsReachTheirHandlers) {
    Started s;
    TLspResponse got;
    const std::int64_t id =
        s.client.Request("x", TJson::Object(), [&](const TLspResponse& r) { got = r; });
    s.client.Receive(FrameMessage(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                                  R"(,"error":{"code":-32800,"message":"cancelled"}})"));
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.errorCode, -32800);
    std::string method;
    TJson params;
    s.client.OnNotification = [&](const std::string& m, const TJson& p) {
        method = m;
        params = p;
    };
    s.client.Receive(FrameMessage(
        R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///a","diagnostics":[]}})"));
    EXPECT_EQ(method, "textDocument/publishDiagnostics");
    EXPECT_EQ(params["uri"].AsString(), "file:///a");
}

TEST(LspClient, ServerRequestsGetAnswersAndEditsAreRefused) {
    Started s;
    // Drops the messages of the handshake, so that the indexes below count only the client's
    // answers.
    s.server.received.clear();
    s.client.Receive(FrameMessage(
        R"({"jsonrpc":"2.0","id":"c1","method":"workspace/configuration","params":{"items":[{},{}]}})"));
    s.client.Receive(FrameMessage(
        R"({"jsonrpc":"2.0","id":7,"method":"workspace/applyEdit","params":{"edit":{}}})"));
    s.client.Receive(FrameMessage(R"({"jsonrpc":"2.0","id":8,"method":"weird/thing"})"));
    ASSERT_EQ(s.server.received.size(), 3u);
    // The id comes back as the string it was sent as. The two empty items ask for two settings, so
    // the result needs two entries.
    EXPECT_EQ(s.server.received[0]["id"].AsString(), "c1");
    EXPECT_EQ(s.server.received[0]["result"].Size(), 2u);
    // The fallback is true, so a missing "applied" fails the test too: the refusal has to be
    // spelled out.
    EXPECT_FALSE(s.server.received[1]["result"]["applied"].AsBool(true));
    // The JSON-RPC code for a method that is not known.
    EXPECT_EQ(s.server.received[2]["error"]["code"].AsInt(), -32601);
}

TEST(LspClient, InvalidJsonIsSkippedThenCutOff) {
    Started s;
    // The frame is sound and only the body is bad, so the client can find the next message and go
    // on after logging this one.
    s.client.Receive(FrameMessage("{not json"));
    EXPECT_TRUE(s.server.broken.empty());
    EXPECT_FALSE(s.server.log.empty());
    // With the one above this makes eleven bad messages. The test asks only that the client has
    // given up by then, not at which one.
    for (int i = 0; i < 10; ++i)
        s.client.Receive(FrameMessage("[1,"));
    EXPECT_EQ(s.server.broken, "sent invalid JSON");
    EXPECT_EQ(s.client.State(), TLspState::Stopped);
}

TEST(LspClient, BrokenFramingCutsTheServerOff) {
    Started s;
    // Without a length there is no telling where the next message starts, so one bad header is
    // enough to stop.
    s.client.Receive("Content-Length: zz\r\n\r\n");
    EXPECT_NE(s.server.broken.find("not a number"), std::string::npos);
    EXPECT_EQ(s.client.State(), TLspState::Stopped);
}

TEST(LspClient, ShutdownThenExitOrGiveUpAfterTheWait) {
    Started s;
    bool done = false;
    s.client.Shutdown([&] { done = true; }, 1000);
    const TJson* shutdown = s.server.Last("shutdown");
    ASSERT_TRUE(shutdown);
    // The answer to "shutdown" is what lets the client send "exit" and report that it is done.
    s.client.Receive(FakeServer::Answer((*shutdown)["id"].AsInt(), TJson()));
    EXPECT_TRUE(done);
    EXPECT_TRUE(s.server.Last("exit"));
    Started t;
    bool gaveUp = false;
    t.client.Shutdown([&] { gaveUp = true; }, 1000);
    // The wait began at 0, so at 1000 it is over and the callback runs although the server never
    // answered.
    t.server.now = 1000;
    t.client.Tick();
    EXPECT_TRUE(gaveUp);
}

TEST(LspClient, FileUrisKeepEveryByte) {
    // The lone FF byte is not valid UTF-8, yet must survive the round trip, so bytes are encoded
    // one by one. The percent sign becomes %25, or decoding would take it for an escape.
    const std::string path = "/tmp/a b/\xC3\xA9\xFF%#?.c";
    const std::string uri = FileUri(path);
    EXPECT_EQ(uri, "file:///tmp/a%20b/%C3%A9%FF%25%23%3F.c");
    EXPECT_EQ(PathOfUri(uri), path);
    // A host of "localhost" means this machine; another host or scheme gives an empty path. An
    // escape cut short, as in the last line, is kept as it stands.
    EXPECT_EQ(PathOfUri("file://localhost/x"), "/x");
    EXPECT_EQ(PathOfUri("file://elsewhere/x"), "");
    EXPECT_EQ(PathOfUri("https://x/y"), "");
    EXPECT_EQ(PathOfUri("file:///a%2"), "/a%2");
}
