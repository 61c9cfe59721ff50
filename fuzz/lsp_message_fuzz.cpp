// Fuzzes what a language server writes: the framing reader takes the bytes in pieces the input
// chooses, each body goes through the JSON parser (written and parsed again, it must give the
// same value) and the client's dispatch, which must never crash or answer with broken framing.
#include "fuzz/fuzz_check.h"
#include "lsp/LspClient.h"
#include "lsp/LspFraming.h"
#include "lsp/LspJson.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

struct Host final : quillet::lsp::TLspClientHost {
    quillet::lsp::TLspMessageReader echo;
    void Send(const std::string& bytes) override {
        echo.Feed(bytes);
        quillet::fuzz::Check(!echo.Failed(), "the client framed a message badly");
        std::string body;
        while (echo.Next(body))
            quillet::fuzz::Check(bool(quillet::lsp::ParseJson(body).value),
                                 "the client wrote JSON that does not parse");
    }
    std::int64_t NowMs() const override { return 0; }
    void Log(const std::string&) override {}
    void Broken(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillet::lsp;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first byte sets the size of the pieces the stream arrives in.
    const std::size_t piece = input.empty() ? 1 : std::size_t(std::uint8_t(input[0])) % 64 + 1;
    if (!input.empty()) input.remove_prefix(1);

    TLspMessageReader reader(1 << 20);
    Host host;
    TLspClient client(host);
    client.Start("file:///fuzz", 1, "fuzz");
    // The handshake's answer first, so the rest is dispatched as in a running session.
    client.Receive(FrameMessage(R"({"jsonrpc":"2.0","id":1,"result":{"capabilities":{}}})"));
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const std::string_view part = input.substr(at, piece);
        reader.Feed(part);
        client.Receive(part);
        std::string body;
        while (reader.Next(body)) {
            const TJsonParseResult parsed = ParseJson(body);
            quillet::fuzz::Check(parsed.value.has_value() != !parsed.error.empty(),
                                 "a parse both failed and succeeded");
            if (!parsed.value) continue;
            const TJsonParseResult again = ParseJson(parsed.value->Write());
            quillet::fuzz::Check(again.value && *again.value == *parsed.value,
                                 "written JSON reads back differently");
        }
    }
    // The text as JSON on its own, without framing.
    const TJsonParseResult whole = ParseJson(input);
    if (whole.value) {
        const TJsonParseResult again = ParseJson(whole.value->Write());
        quillet::fuzz::Check(again.value && *again.value == *whole.value,
                             "written JSON reads back differently");
    }
    return 0;
}
