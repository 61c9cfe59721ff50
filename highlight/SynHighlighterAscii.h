// The ASCII byte classes the language scanners test bytes against; a byte of 128 or more is in
// none of them.
#pragma once

namespace quillet::ascii {

[[nodiscard]] constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

[[nodiscard]] constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

[[nodiscard]] constexpr bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace quillet::ascii
