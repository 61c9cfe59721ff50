// How the protocol core reads a line's bytes as characters: one strict UTF-8 decoder shared by
// the JSON writer and the position conversion, so both agree on every invalid byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet::lsp {

struct TUtf8Char {
    int length = 1;     // bytes taken (1 for an invalid byte)
    bool valid = false; // false: a byte that begins no well-formed character
    char32_t code = 0;  // the character; U+FFFD for an invalid byte
};

// The character at `pos` (< text.size()). Overlong forms, surrogates and values past U+10FFFF
// are invalid; each byte of them stands alone, and goes to the server as U+FFFD.
[[nodiscard]] inline TUtf8Char DecodeUtf8(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) return {1, true, b0};
    int length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, code = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, code = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, code = b0 & 0x07, minimum = 0x10000;
    } else {
        return {1, false, 0xFFFD};
    }
    if (pos + std::size_t(length) > text.size()) return {1, false, 0xFFFD};
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + std::size_t(i));
        if ((b & 0xC0) != 0x80) return {1, false, 0xFFFD};
        code = (code << 6) | (b & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {1, false, 0xFFFD};
    return {length, true, code};
}

inline void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The bytes as the server sees them: every invalid byte replaced by U+FFFD.
[[nodiscard]] inline std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const TUtf8Char c = DecodeUtf8(text, pos);
        if (c.valid)
            out.append(text.substr(pos, std::size_t(c.length)));
        else
            AppendUtf8(out, 0xFFFD);
        pos += std::size_t(c.length);
    }
    return out;
}

} // namespace quillet::lsp
