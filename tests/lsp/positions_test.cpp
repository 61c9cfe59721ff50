// Byte columns to the server's units and back, over ASCII, multibyte, astral characters,
// invalid UTF-8 and NUL bytes.
#include "lsp/LspPositions.h"

#include <gtest/gtest.h>

using namespace quillet::lsp;

namespace {

struct Row {
    std::string line;
    int bytes; // a byte offset at a character start
    int utf8;  // its units in each encoding
    int utf16;
    int utf32;
};

} // namespace

TEST(LspPositions, TableOfLines) {
    const Row rows[] = {
        {"hello", 0, 0, 0, 0},
        {"hello", 3, 3, 3, 3},
        {"hello", 5, 5, 5, 5},
        {"h\xC3\xA9llo", 3, 3, 2, 2}, // é: two bytes, one unit
        {"\xE2\x82\xAC"
         "x",
         3, 3, 1, 1}, // €
        {"a\xF0\x9F\x98\x80"
         "b",
         5, 5, 3, 2}, // an astral character: a surrogate pair
        {"a\xF0\x9F\x98\x80"
         "b",
         6, 6, 4, 3},
        {"a\xFF"
         "b",
         2, 4, 2, 2}, // invalid byte: sent as U+FFFD
        {"a\xC3"
         "b",
         2, 4, 2, 2},                         // cut sequence
        {"\xE0\x80\x80z", 3, 9, 3, 3},        // overlong: three invalid bytes
        {"\xED\xA0\x80z", 3, 9, 3, 3},        // a surrogate in UTF-8 is invalid
        {std::string("a\0b", 3), 2, 2, 2, 2}, // NUL is a character like others
        {std::string("\0\xF0\x9F\x98\x80", 5), 5, 5, 3, 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(UnitsOfBytes(r.line, r.bytes, TLspEncoding::Utf8), r.utf8) << r.line;
        EXPECT_EQ(UnitsOfBytes(r.line, r.bytes, TLspEncoding::Utf16), r.utf16) << r.line;
        EXPECT_EQ(UnitsOfBytes(r.line, r.bytes, TLspEncoding::Utf32), r.utf32) << r.line;
        EXPECT_EQ(BytesOfUnits(r.line, r.utf8, TLspEncoding::Utf8), r.bytes) << r.line;
        EXPECT_EQ(BytesOfUnits(r.line, r.utf16, TLspEncoding::Utf16), r.bytes) << r.line;
        EXPECT_EQ(BytesOfUnits(r.line, r.utf32, TLspEncoding::Utf32), r.bytes) << r.line;
    }
}

TEST(LspPositions, UnitsInsideACharacterSnapToItsStart) {
    const std::string line = "a\xF0\x9F\x98\x80"
                             "b";
    EXPECT_EQ(BytesOfUnits(line, 2, TLspEncoding::Utf16), 1); // between the surrogate halves
    EXPECT_EQ(BytesOfUnits(line, 3, TLspEncoding::Utf8), 1);
    EXPECT_EQ(BytesOfUnits("a\xFF"
                           "b",
                           2, TLspEncoding::Utf8),
              1);                                             // inside U+FFFD's bytes
    EXPECT_EQ(UnitsOfBytes(line, 3, TLspEncoding::Utf16), 1); // a byte inside a character
}

TEST(LspPositions, PastTheEndClampsToTheLine) {
    EXPECT_EQ(BytesOfUnits("abc", 99, TLspEncoding::Utf16), 3);
    EXPECT_EQ(UnitsOfBytes("abc", 99, TLspEncoding::Utf16), 3);
    EXPECT_EQ(BytesOfUnits("abc", -4, TLspEncoding::Utf8), 0);
    EXPECT_EQ(UnitsOfBytes("", 5, TLspEncoding::Utf8), 0);
}

TEST(LspPositions, EveryCharacterStartRoundTrips) {
    const std::string line =
        std::string("x\0\xC3\xA9\xFF\xF0\x9F\x98\x80\xE2\x82\xAC\xC3", 14) + "end";
    for (const TLspEncoding e : {TLspEncoding::Utf8, TLspEncoding::Utf16, TLspEncoding::Utf32}) {
        int previous = -1;
        for (int b = 0; b <= int(line.size()); ++b) {
            const int units = UnitsOfBytes(line, b, e);
            EXPECT_GE(units, previous);
            previous = units;
            const int back = BytesOfUnits(line, units, e);
            EXPECT_LE(back, b);
            EXPECT_EQ(UnitsOfBytes(line, back, e), units);
        }
    }
}
