// Text encodings of files: byte order marks, UTF-8 validity, detection, and exact conversion to
// and from the UTF-8 the store holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The names used throughout are those iconv knows; the Unicode ones are converted here.
inline constexpr std::string_view kUtf8 = "UTF-8";

// A byte order mark at the start of `bytes`: the encoding it names and its length; an empty
// name when there is none. UTF-32 LE is preferred to UTF-16 LE only when the length allows it.
struct TSynBom {
    std::string_view encoding;
    std::size_t length = 0;
};
[[nodiscard]] TSynBom DetectBom(std::string_view bytes);
// The mark that starts a file in `encoding` (empty for encodings without one).
[[nodiscard]] std::string_view BomBytes(std::string_view encoding);

// Checks UTF-8 a piece at a time, so the check can follow a file as it is read. Overlong forms,
// surrogates and values above U+10FFFF are invalid; NUL is valid, but noted.
class TSynUtf8Check {
public:
    // Checks [data, data + size), of which the first `Checked()` bytes were checked before
    // (the same text grown). A character cut at the end waits for the next call.
    void Continue(const char* data, std::size_t size);
    // Valid when nothing invalid was seen and no character is left cut at `size`.
    [[nodiscard]] bool Valid(std::size_t size) const { return valid_ && checked_ == size; }
    [[nodiscard]] bool SawNul() const { return nul_; }
    [[nodiscard]] std::size_t Checked() const { return checked_; }

private:
    std::size_t checked_ = 0;
    bool valid_ = true;
    bool nul_ = false;
};
[[nodiscard]] bool IsValidUtf8(std::string_view bytes);

// The bytes as UTF-8, when they are text in `encoding` that converts back to exactly the same
// bytes; nullopt otherwise. `encoding` is an iconv name; the UTF-16 and UTF-32 ones take no mark.
[[nodiscard]] std::optional<std::string> DecodeExact(std::string_view encoding,
                                                     std::string_view bytes);

// The same into a new buffer of `capacity` bytes, of which the text takes `size`; false (the
// arguments untouched) when DecodeExact would give nullopt. Wide text is converted in one pass.
bool DecodeExactTo(std::string_view encoding, std::string_view bytes,
                   std::unique_ptr<char[]>& buffer, std::size_t& size, std::size_t& capacity);

// UTF-8 text in `encoding`. On failure `failedAt` is the byte offset in `text` of the first
// character the encoding cannot hold (or that is not UTF-8).
struct TSynEncoded {
    bool ok = false;
    std::string bytes;
    std::size_t failedAt = 0;
};
[[nodiscard]] TSynEncoded Encode(std::string_view encoding, std::string_view text);

// Whether iconv knows `encoding` both ways.
[[nodiscard]] bool EncodingKnown(std::string_view encoding);

// An encoding proposed for text that is not UTF-8: UTF-16 or UTF-32 without a mark when the
// zero bytes say so, else what the detector proposes; empty when nothing fits.
[[nodiscard]] std::string ProposeEncoding(std::string_view bytes);
// UTF-16 or UTF-32 without a mark, when the pattern of zero bytes makes it likely.
[[nodiscard]] std::string_view UnmarkedWideEncoding(std::string_view bytes);

// Encodings the user can choose from, most common first.
[[nodiscard]] const std::vector<std::string_view>& ChoosableEncodings();

} // namespace quillet
