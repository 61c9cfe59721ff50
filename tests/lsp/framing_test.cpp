// The message stream: pieces of any size, several messages at once, limits and bad headers.
#include "lsp/LspFraming.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillet::lsp;

namespace {

// Feeds framed byte streams to a TLspMessageReader and checks the bodies that come out. Bytes
// enter through Feed in whatever pieces a test chooses; Drain then calls Next until it returns
// false, so a test can feed the same reader again and go on draining. Good streams come mostly
// from FrameMessage, while the bad ones are written by hand and must end in Failed with a reason
// in Error.
std::vector<std::string> Drain(TLspMessageReader& reader) {
    std::vector<std::string> out;
    std::string body;
    while (reader.Next(body))
        out.push_back(body);
    return out;
}

} // namespace

TEST(LspFraming, ReadsMessagesSplitAtEveryByte) {
    // The last message is written by hand so that the reader also meets a second header, a
    // lower-case name and two spaces before the number; its length 3 is the size of [1].
    const std::string stream = FrameMessage("{\"a\":1}") + FrameMessage("") +
                               "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n"
                               "content-length:  3\r\n\r\n[1]";
    // Both ends count: at cut 0 the first Feed gets an empty piece, at cut == size the second one
    // does.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        TLspMessageReader reader;
        reader.Feed(std::string_view(stream).substr(0, cut));
        std::vector<std::string> got = Drain(reader);
        reader.Feed(std::string_view(stream).substr(cut));
        for (std::string& s : Drain(reader))
            got.push_back(s);
        ASSERT_FALSE(reader.Failed()) << cut << ": " << reader.Error();
        EXPECT_EQ(got, (std::vector<std::string>{"{\"a\":1}", "", "[1]"})) << cut;
    }
}

TEST(LspFraming, ReadsManyMessagesInOnePieceAndByteByByte) {
    std::string stream;
    for (int i = 0; i < 100; ++i)
        stream += FrameMessage(std::string(std::size_t(i), 'x'));
    TLspMessageReader whole;
    whole.Feed(stream);
    EXPECT_EQ(Drain(whole).size(), 100u);
    TLspMessageReader bytes;
    std::size_t count = 0;
    for (const char c : stream) {
        bytes.Feed(std::string_view(&c, 1));
        count += Drain(bytes).size();
    }
    EXPECT_EQ(count, 100u);
    // The bodies alone add up to 4950 bytes (0 + 1 + ... + 99), so a reader that kept them all
    // would fail here.
    EXPECT_LT(bytes.Buffered(), 200u); // what was read is let go
}

TEST(LspFraming, HugeMessageWithinTheLimitArrives) {
    const std::string body(3 * 1024 * 1024, 'y');
    TLspMessageReader reader;
    const std::string stream = FrameMessage(body);
    for (std::size_t at = 0; at < stream.size(); at += 65536)
        reader.Feed(std::string_view(stream).substr(at, 65536));
    std::string got;
    ASSERT_TRUE(reader.Next(got));
    EXPECT_EQ(got.size(), body.size());
}

TEST(LspFraming, BadStreamsAreGivenUpWithAReason) {
    struct Case {
        std::string stream;
        const char* reason;
    } cases[] = {
        {"Content-Length: 12x\r\n\r\n", "not a number"},
        {"Content-Length: -1\r\n\r\n", "not a number"},
        {"Nonsense\r\n\r\n", "without ':'"},
        {"Content-Type: x\r\n\r\n", "without Content-Length"},
        {"Content-Length: 99999999999999999999999\r\n\r\n", "not a number"},
        {"Content-Length: 2000\r\n\r\n", "over the limit"},
        {std::string(9000, 'h'), "header over 8 kB"},
    };
    for (const Case& c : cases) {
        // The limit of 1000 makes the 2000 case fail on its header alone, with no body sent. The
        // 9000 bytes of 'h' hold no line end, so that case must fail before a header is complete.
        TLspMessageReader reader(1000);
        reader.Feed(c.stream);
        ASSERT_TRUE(reader.Failed()) << c.stream.substr(0, 40);
        EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << reader.Error();
        reader.Feed(FrameMessage("{}")); // nothing more is trusted
        std::string body;
        EXPECT_FALSE(reader.Next(body));
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}
