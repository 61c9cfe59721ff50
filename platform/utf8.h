// UTF-8 character lengths for every layer: the measuring rules the editor uses, in one place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quillet {

// The rules differ on malformed input on purpose: each says how its caller has always treated a
// stray or cut sequence, and none of them ever measures 0 bytes.

[[nodiscard]] constexpr bool IsUtf8Continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length a byte announces when read as a lead byte: below 0xC0 1, then 2, 3, and 4 for
// everything from 0xF0 up.
[[nodiscard]] constexpr int Utf8AnnouncedLength(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The character at index as a whole: a lead byte of 0xC0..0xDF, 0xE0..0xEF or 0xF0..0xF7 with
// all of its continuation bytes makes 2, 3 or 4 bytes; any other byte, and a sequence cut short
// or broken, is one byte alone.
[[nodiscard]] constexpr int Utf8CharLength(std::string_view text, std::size_t index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    const int length = lead >= 0xC0 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF7 ? 4
                                                      : 1;
    if (index + std::size_t(length) > text.size()) return 1;
    for (int k = 1; k < length; ++k)
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[index + std::size_t(k)]))) return 1;
    return length;
}

// The announced length cut at the end of the text; one byte when a byte inside is not a
// continuation byte. A sequence cut by the end keeps the bytes it has.
[[nodiscard]] constexpr int Utf8CutCharLength(std::string_view text, std::size_t index) {
    const int length = std::min(Utf8AnnouncedLength(static_cast<unsigned char>(text[index])),
                                int(text.size() - index));
    for (int k = 1; k < length; ++k)
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[index + std::size_t(k)]))) return 1;
    return length;
}

// The announced length cut at the end of the text, bytes unchecked: for text already known to
// be valid.
[[nodiscard]] constexpr int Utf8TrustedCharLength(std::string_view text, std::size_t index) {
    return std::min(Utf8AnnouncedLength(static_cast<unsigned char>(text[index])),
                    int(text.size() - index));
}

// The byte at index and every continuation byte after it, however many.
[[nodiscard]] constexpr int Utf8RunLength(std::string_view text, std::size_t index) {
    std::size_t n = 1;
    while (index + n < text.size() &&
           IsUtf8Continuation(static_cast<unsigned char>(text[index + n])))
        ++n;
    return int(n);
}

// Where a stretch of text that would end at `end` ends so that no character is cut: moved back
// over up to three continuation bytes, never to start or before; unchanged when no character
// begins within that reach. end must lie inside text.
[[nodiscard]] constexpr std::size_t Utf8StretchEnd(std::string_view text, std::size_t start,
                                                   std::size_t end) {
    std::size_t cut = end;
    for (int back = 0;
         back < 3 && cut > start + 1 && IsUtf8Continuation(static_cast<unsigned char>(text[cut]));
         ++back)
        --cut;
    return IsUtf8Continuation(static_cast<unsigned char>(text[cut])) ? end : cut;
}

// Length of the valid UTF-8 character at p (with `left` bytes available, at least one): 1..4;
// 0 when it is invalid (overlong, surrogate, past U+10FFFF, a stray or broken byte); -1 when the
// end cuts it.
[[nodiscard]] constexpr int Utf8ValidCharLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if (b < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if (std::size_t(k) >= left) return -1;
        const unsigned char c = p[k];
        if (k == 1 ? (c < low || c > high) : !IsUtf8Continuation(c)) return 0;
    }
    return length;
}

} // namespace quillet
