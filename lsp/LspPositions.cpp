// Counting a line's characters in the server's units.
#include "lsp/LspPositions.h"

#include "lsp/LspUtf8.h"

#include <algorithm>

namespace quillet::lsp {

// Converts between byte offsets in a line and the units a server counts in. Both conversions walk
// the line from its start and share UnitsOf for characters above ASCII, so they agree on sizes.
// Neither gives a position inside a character.
const char* EncodingName(TLspEncoding encoding) {
    switch (encoding) {
    case TLspEncoding::Utf8:
        return "utf-8";
    case TLspEncoding::Utf16:
        return "utf-16";
    case TLspEncoding::Utf32:
        return "utf-32";
    }
    return "utf-16";
}

namespace {

int UnitsOf(const TUtf8Char& c, TLspEncoding encoding) {
    switch (encoding) {
    case TLspEncoding::Utf8:
        return c.valid ? c.length : 3; // U+FFFD is three bytes
    case TLspEncoding::Utf16:
        return c.code >= 0x10000 ? 2 : 1;
    case TLspEncoding::Utf32:
        return 1;
    }
    return 1;
}

} // namespace

int UnitsOfBytes(std::string_view line, int byteCount, TLspEncoding encoding) {
    if (byteCount <= 0) return 0;
    const std::size_t limit = std::min(std::size_t(byteCount), line.size());
    int units = 0;
    std::size_t pos = 0;
    while (pos < limit) {
        const unsigned char b = static_cast<unsigned char>(line[pos]);
        if (b < 0x80) { // the common case, a byte a unit in every encoding
            ++units;
            ++pos;
            continue;
        }
        const TUtf8Char c = DecodeUtf8(line, pos);
        // A cut inside a character counts only what stands before it: for "é" and a byteCount of 1
        // the result is 0.
        if (pos + std::size_t(c.length) > limit) break;
        units += UnitsOf(c, encoding);
        pos += std::size_t(c.length);
    }
    return units;
}

int BytesOfUnits(std::string_view line, int units, TLspEncoding encoding) {
    if (units <= 0) return 0;
    int counted = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const TUtf8Char c = DecodeUtf8(line, pos);
        const int size = UnitsOf(c, encoding);
        // For U+1F600 alone in UTF-16, units = 1 stops here, as 0 + 2 > 1, and gives offset 0;
        // units = 2 gets past and returns 4 below.
        if (counted + size > units) return int(pos);
        counted += size;
        pos += std::size_t(c.length);
        if (counted == units) return int(pos);
    }
    return int(line.size());
}

} // namespace quillet::lsp
