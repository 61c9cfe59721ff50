// Reading and writing framed messages.
#include "lsp/LspFraming.h"

#include <charconv>

namespace quillet::lsp {

// Wraps outgoing bodies in a Content-Length header and cuts an incoming byte stream back into
// bodies. Feed appends bytes to buffer_ and runs Parse, which alternates between header and body
// through inBody_, moves start_ past what it consumed and queues finished bodies in ready_, from
// which Next hands them out in arrival order. The length counts bytes, not characters. The first
// framing error is latched in error_ and stops further parsing, though bodies queued before it can
// still be taken.
std::string FrameMessage(std::string_view body) {
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out.append(body);
    return out;
}

// Keeps only the first reason. Clearing buffer_ invalidates the views that Parse and ParseHeader
// hold into it, so both must return right after calling this without touching them again.
void TLspMessageReader::SetError(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    buffer_.clear();
    start_ = 0;
}

void TLspMessageReader::Feed(std::string_view bytes) {
    if (Failed()) return;
    buffer_.append(bytes);
    Parse();
    // Drop what was consumed once it is most of the buffer, so a long stream stays small.
    if (start_ > 0 && start_ * 2 >= buffer_.size()) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
}

bool TLspMessageReader::Next(std::string& body) {
    if (ready_.empty()) return false;
    body = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool TLspMessageReader::ParseHeader(std::string_view header) {
    bool haveLength = false;
    std::size_t length = 0;
    while (!header.empty()) {
        const std::size_t eol = header.find("\r\n");
        const std::string_view line = header.substr(0, eol);
        header = eol == std::string_view::npos ? std::string_view() : header.substr(eol + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            SetError("a header line without ':'");
            return false;
        }
        const std::string_view name = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (!EqualNoCase(name, "Content-Length")) continue; // Content-Type and the like
        // from_chars takes digits only here, so a sign, an empty value or a number too large for
        // size_t fails, as does trailing text such as "12x". A repeated Content-Length overwrites
        // length, so the last one counts.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (ec != std::errc() || end != value.data() + value.size()) {
            SetError("a Content-Length that is not a number");
            return false;
        }
        haveLength = true;
    }
    if (!haveLength) {
        SetError("a message without Content-Length");
        return false;
    }
    if (length > maxBody_) {
        SetError("a message of " + std::to_string(length) + " bytes, over the limit of " +
                 std::to_string(maxBody_));
        return false;
    }
    bodyLength_ = length;
    return true;
}

void TLspMessageReader::Parse() {
    for (;;) {
        const std::string_view rest = std::string_view(buffer_).substr(start_);
        if (!inBody_) {
            const std::size_t end = rest.find("\r\n\r\n");
            if (end == std::string_view::npos) {
                if (rest.size() > kMaxHeaderBytes) SetError("a header over 8 kB");
                return;
            }
            if (end > kMaxHeaderBytes) {
                SetError("a header over 8 kB");
                return;
            }
            if (!ParseHeader(rest.substr(0, end))) return;
            // end stops before the blank line, so 4 skips its "\r\n\r\n": for "Content-Length: 5"
            // end is 17 and the body starts 21 bytes on.
            start_ += end + 4;
            inBody_ = true;
            continue;
        }
        // A length of zero passes at once and queues an empty body.
        if (rest.size() < bodyLength_) return;
        ready_.emplace_back(rest.substr(0, bodyLength_));
        start_ += bodyLength_;
        inBody_ = false;
    }
}

} // namespace quillet::lsp
