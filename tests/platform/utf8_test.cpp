// UTF-8 decoding and encoding used by canvases: every byte is consumed, invalid input never hides
// text.
#include <gtest/gtest.h>

#include <string>

#include "platform/canvas.h"

namespace quillet {
namespace {

// Checks that decoding yields both a code point and the number of bytes to advance, and that
// encoding produces bytes which decode to the same value. Malformed input is expected to give
// U+FFFD with a length of 1, so a caller skips one byte and tries again at the next. A length of 0
// is what ends a loop over a text.
struct TDecodeCase {
    const char* name;
    std::string bytes;
    char32_t codePoint;
    int length;
};

class DecodeUtf8Test : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(DecodeUtf8Test, DecodesFirstCodePoint) {
    const TDecodeCase& c = GetParam();
    char32_t codePoint = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, 0, codePoint), c.length);
    EXPECT_EQ(codePoint, c.codePoint);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores. The broken sequence is written as two literals because the A would otherwise be
// read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeUtf8Test,
                         ::testing::Values(TDecodeCase{"Ascii", "A", U'A', 1},
                                           TDecodeCase{"TwoBytes", "\xC3\xA9", 0xE9, 2},
                                           TDecodeCase{"ThreeBytes", "\xE4\xB8\xAD", 0x4E2D, 3},
                                           TDecodeCase{"FourBytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
                                           TDecodeCase{"LoneContinuation", "\x80", 0xFFFD, 1},
                                           TDecodeCase{"Overlong", "\xC0\xAF", 0xFFFD, 1},
                                           TDecodeCase{"Surrogate", "\xED\xA0\x80", 0xFFFD, 1},
                                           TDecodeCase{"BeyondLastPlane", "\xF4\x90\x80\x80",
                                                       0xFFFD, 1},
                                           TDecodeCase{"Truncated", "\xE4\xB8", 0xFFFD, 1},
                                           TDecodeCase{"BrokenContinuation",
                                                       "\xE4"
                                                       "A\xAD",
                                                       0xFFFD, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, EncodeThenDecodeRoundTrips) {
    // The values sit on both sides of each change in encoded length: 0x7F takes one byte and 0x80
    // two, 0x7FF two and 0x800 three, 0xFFFF three and 0x10000 four. Zero takes one byte too, so
    // it is not mistaken for the end.
    for (char32_t codePoint :
         {U'\0', U'a', char32_t(0x7F), char32_t(0x80), char32_t(0x7FF), char32_t(0x800),
          char32_t(0xFFFD), char32_t(0xFFFF), char32_t(0x10000), char32_t(0x10FFFF)}) {
        std::string bytes;
        AppendUtf8(bytes, codePoint);
        char32_t decoded = 0;
        EXPECT_EQ(DecodeUtf8(bytes, 0, decoded), int(bytes.size()));
        EXPECT_EQ(decoded, codePoint);
    }
}

TEST(Utf8, InvalidCodePointsEncodeAsReplacement) {
    std::string bytes;
    // A surrogate and a value past the last plane each add the three bytes of U+FFFD.
    AppendUtf8(bytes, 0xD800);
    AppendUtf8(bytes, 0x110000);
    EXPECT_EQ(bytes, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, EveryByteOfMixedInputIsConsumed) {
    const std::string text = "a\xC3\xA9\xFF\xE4\xB8\xAD\xE4";
    std::size_t index = 0;
    int codePoints = 0;
    char32_t codePoint = 0;
    // The index goes 0, 1, 3, 4, 7, 8; at 8, the size of the text, the length is 0 and the loop
    // stops.
    while (int length = DecodeUtf8(text, index, codePoint)) {
        index += std::size_t(length);
        ++codePoints;
    }
    EXPECT_EQ(index, text.size());
    EXPECT_EQ(codePoints, 5); // a, e-acute, invalid, ideograph, truncated
}

} // namespace
} // namespace quillet
