// The message stream of a language server: "Content-Length" headers and bodies, read from
// pieces of any size, with limits so a broken or flooding server is cut off, never trusted.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace quillet::lsp {

// Frames a body for the wire.
[[nodiscard]] std::string FrameMessage(std::string_view body);

class TLspMessageReader {
public:
    static constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
    static constexpr std::size_t kDefaultMaxBodyBytes = 64 * 1024 * 1024;

    explicit TLspMessageReader(std::size_t maxBodyBytes = kDefaultMaxBodyBytes)
        : maxBody_(maxBodyBytes) {}

    // Takes the next bytes of the stream; whole bodies become available through Next. After a
    // framing error the stream cannot be trusted again: Failed() stays true and further bytes
    // are ignored.
    void Feed(std::string_view bytes);
    // The next whole body, if one is ready.
    [[nodiscard]] bool Next(std::string& body);
    [[nodiscard]] bool Failed() const { return !error_.empty(); }
    // Why the stream was given up, for the log and the user's note.
    [[nodiscard]] const std::string& Error() const { return error_; }
    // Bytes held for a message not yet complete.
    [[nodiscard]] std::size_t Buffered() const { return buffer_.size(); }

private:
    void Parse();
    bool ParseHeader(std::string_view header);
    void SetError(std::string message);

    std::size_t maxBody_;
    std::string buffer_;
    std::size_t start_ = 0; // where unread bytes begin in buffer_
    bool inBody_ = false;
    std::size_t bodyLength_ = 0;
    std::deque<std::string> ready_;
    std::string error_;
};

} // namespace quillet::lsp
