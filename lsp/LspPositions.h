// Positions between our byte columns and the units a server counts in (UTF-8 bytes, UTF-16
// code units or code points), over the line as the server received it: every byte that is not
// UTF-8 went as U+FFFD, a NUL as itself.
#pragma once

#include <string_view>

namespace quillet::lsp {

enum class TLspEncoding { Utf8, Utf16, Utf32 };

[[nodiscard]] const char* EncodingName(TLspEncoding encoding);

// The units the first `byteCount` bytes of `line` take (byteCount clamped to the line; a count
// that ends inside a character counts up to that character's start).
[[nodiscard]] int UnitsOfBytes(std::string_view line, int byteCount, TLspEncoding encoding);
// The byte offset (0-based) of a unit offset: a unit inside a character (half of a surrogate
// pair, inside a replaced byte's three UTF-8 units) gives that character's start; past the end
// of the line, the line's length.
[[nodiscard]] int BytesOfUnits(std::string_view line, int units, TLspEncoding encoding);

} // namespace quillet::lsp
