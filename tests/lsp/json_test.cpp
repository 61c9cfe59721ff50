// The JSON value: parsing, writing, and the clear errors for bad input.
#include "lsp/LspJson.h"

#include <gtest/gtest.h>

using namespace quillet::lsp;

// Checks the JSON code from both ends: ParseJson turns text into a value or an error, and Write
// turns a TJson back into text. The round trip joins the two, the parser tests compare decoded
// bytes or look for an error, and the writer test starts from raw bytes. The last test builds
// values in code and reads them with AsInt and AsString, whose fallbacks stand in for missing or
// unfit values.
TEST(LspJson, RoundTripsEveryKind) {
    const char* cases[] = {
        "null",
        "true",
        "false",
        "0",
        "-12",
        "3.5",
        "1e+300",
        "\"\"",
        "\"a\\\"b\\\\c\\n\"",
        "[]",
        "{}",
        "[1,[2,[3]],{\"a\":{\"b\":null}}]",
        "{\"x\":1,\"y\":\"z\"}",
        "\"\\u0000 nul\"",
    };
    for (const char* text : cases) {
        const TJsonParseResult r = ParseJson(text);
        ASSERT_TRUE(r.value) << text << ": " << r.error;
        const TJsonParseResult again = ParseJson(r.value->Write());
        ASSERT_TRUE(again.value) << r.value->Write();
        // Values are compared, not texts, so Write may spell a number or an escape differently
        // from the input.
        EXPECT_EQ(*again.value, *r.value) << text;
    }
}

TEST(LspJson, DecodesEscapesAndSurrogates) {
    struct Case {
        const char* json;
        std::string bytes;
    } cases[] = {
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"}, // a pair
        {R"("\ud83d")", "\xEF\xBF\xBD"},           // lone high half
        {R"("\ude00x")", "\xEF\xBF\xBDx"},         // lone low half
        {R"("\ud83d\u0041")", "\xEF\xBF\xBD"
                              "A"},   // high half and a plain escape
        {"\"\xFF\"", "\xEF\xBF\xBD"}, // invalid byte from the wire
        {R"("a\/b")", "a/b"},
    };
    for (const Case& c : cases) {
        const TJsonParseResult r = ParseJson(c.json);
        ASSERT_TRUE(r.value) << c.json << ": " << r.error;
        // The expected bytes are UTF-8: the pair d83d, de00 is U+1F600, hence F0 9F 98 80, while a
        // half without its partner becomes U+FFFD, EF BF BD.
        EXPECT_EQ(r.value->AsString(), c.bytes) << c.json;
    }
}

TEST(LspJson, RefusesBadTextWithAPlace) {
    const char* cases[] = {
        "",    "nul", "[1,", "[1 2]",   "{\"a\" 1}", "{a:1}", "\"abc",      "\"a\x01\"",
        "01x", "1.",  "-",   "\"\\x\"", "\"\\u12\"", "[1]]",  "{\"a\":1,}", "99e99999",
    };
    for (const char* text : cases) {
        const TJsonParseResult r = ParseJson(text);
        EXPECT_FALSE(r.value) << text;
        EXPECT_NE(r.error.find(':'), std::string::npos) << text << " -> " << r.error;
    }
}

TEST(LspJson, BoundsNesting) {
    // The brackets are balanced, so depth is the only thing wrong with this text.
    std::string deep(kJsonMaxDepth + 5, '[');
    deep += std::string(kJsonMaxDepth + 5, ']');
    const TJsonParseResult r = ParseJson(deep);
    EXPECT_FALSE(r.value);
    EXPECT_NE(r.error.find("deep"), std::string::npos);
    std::string fine(50, '[');
    fine += std::string(50, ']');
    EXPECT_TRUE(ParseJson(fine).value);
}

TEST(LspJson, WritesInvalidBytesAsReplacementAndControlsEscaped) {
    // C3 opens a two-byte sequence but '(' cannot continue it, so C3 alone is replaced and '('
    // stays. The last three bytes are a valid euro sign and pass unchanged.
    const TJson value(std::string("a\xC3(b\x01\x7F\xE2\x82\xAC", 9));
    EXPECT_EQ(value.Write(), "\"a\xEF\xBF\xBD(b\\u0001\\u007f\xE2\x82\xAC\"");
}

TEST(LspJson, ReadersFallBackAndBuildersCopyOnWrite) {
    TJson a = TJson::Object().Set("n", 5).Set("s", "x");
    const TJson b = a;
    a.Set("n", 6);
    EXPECT_EQ(b["n"].AsInt(), 5);
    EXPECT_EQ(a["n"].AsInt(), 6);
    // Indexing a missing key gives a value that can be indexed again, so a chain needs no check at
    // each step.
    EXPECT_EQ(a["missing"]["deeper"].AsInt(7), 7);
    EXPECT_EQ(a["s"].AsInt(9), 9);
    // A number with a fraction is not cut to 2; it counts as unfit and gives the fallback.
    EXPECT_EQ(TJson(2.5).AsInt(-1), -1);
    EXPECT_EQ(a["n"].AsString(), "");
}
