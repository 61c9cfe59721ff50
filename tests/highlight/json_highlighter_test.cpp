// The JSON highlighter: the shared language tests with fold levels, keys against values, the
// number grammar, errors, folds of objects and arrays, attributes and settings.
#include "highlight/SynHighlighterJSON.h"
#include "tests/highlight/fold_ranges.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Json = TSynJSONSyn;
using testing::TToken;

// Checks the JSON highlighter from two sides: JsonCase describes the language to the shared
// harness, and the remaining tests pin single rules with literal text. A highlighter carries its
// state from one BeginLine to the next, so the tests that span lines feed them in order and read
// the range or fold level at each line end. The names below are looked up by TokenKind(), so their
// order has to follow the numbering of the highlighter's kinds.
const std::vector<std::string> kKindNames = {"comment",  "error", "key",    "null",  "number",
                                             "reserved", "space", "string", "symbol"};

testing::TLanguageCase JsonCase() {
    // The fragments feed the random edits: a bracket or comment delimiter changes the state of
    // later lines too, the others only their own. CheckTokensTile also cuts each one short, so
    // "true" is scanned as "tru". StackFoldLevels adds fold levels to each dumped line, so the
    // golden and re-scan tests compare folds as well as tokens. The final false makes an empty
    // token a failure.
    return {"sample.json",
            [] { return std::make_unique<Json>(); },
            kKindNames,
            {"{", "}", "[", "]", "\"", "\"k\":", ":", ",", "/*", "*/", "//", "\\", "1.5e3", "true",
             " ", "\\u00"},
            testing::StackFoldLevels,
            false};
}

QUILLET_LANGUAGE_TESTS(JsonHighlighter, JsonCase)

TEST(JsonHighlighter, LineRules) {
    // A string's kind depends on what follows it: blanks are passed over, and a colon makes it a
    // key. A malformed number such as "01" or "0x1F" is one error token, but in ".5" the dot is an
    // error by itself and scanning resumes at "5". A stray character is a whole UTF-8 sequence, so
    // the two bytes of "\xc3\xa9" stay together. The NUL row passes the length 2 because the
    // string would otherwise end before that byte.
    const std::vector<testing::TClearedLineCase> cases = {
        {"a key is a string followed by a colon",
         R"("a": "b")",
         {{Json::tkKey, R"("a")"},
          {Json::tkSymbol, ":"},
          {Json::tkSpace, " "},
          {Json::tkString, R"("b")"}}},
        {"blanks may stand before the colon",
         "\"a\" \t: 1",
         {{Json::tkKey, "\"a\""},
          {Json::tkSpace, " \t"},
          {Json::tkSymbol, ":"},
          {Json::tkSpace, " "},
          {Json::tkNumber, "1"}}},
        {"strings in an array are values",
         R"(["a", "b"])",
         {{Json::tkSymbol, "["},
          {Json::tkString, R"("a")"},
          {Json::tkSymbol, ","},
          {Json::tkSpace, " "},
          {Json::tkString, R"("b")"},
          {Json::tkSymbol, "]"}}},
        {"escapes",
         R"("\"\\\/\b\f\n\r\t\u00eF")",
         {{Json::tkString, R"("\"\\\/\b\f\n\r\t\u00eF")"}}},
        {"a bad escape makes the string an error", R"("a\qb")", {{Json::tkError, R"("a\qb")"}}},
        {"a short unicode escape", R"("\u12")", {{Json::tkError, R"("\u12")"}}},
        {"an unterminated string", R"("abc)", {{Json::tkError, R"("abc)"}}},
        {"a backslash before the line end", "\"ab\\", {{Json::tkError, "\"ab\\"}}},
        {"a raw tab inside a string", "\"a\tb\"", {{Json::tkError, "\"a\tb\""}}},
        {"words",
         "true false null True nan",
         {{Json::tkReserved, "true"},
          {Json::tkSpace, " "},
          {Json::tkReserved, "false"},
          {Json::tkSpace, " "},
          {Json::tkReserved, "null"},
          {Json::tkSpace, " "},
          {Json::tkError, "True"},
          {Json::tkSpace, " "},
          {Json::tkError, "nan"}}},
        {"numbers",
         "0 -0 12 -3.5 1e9 2E-3 4.0e+10",
         {{Json::tkNumber, "0"},
          {Json::tkSpace, " "},
          {Json::tkNumber, "-0"},
          {Json::tkSpace, " "},
          {Json::tkNumber, "12"},
          {Json::tkSpace, " "},
          {Json::tkNumber, "-3.5"},
          {Json::tkSpace, " "},
          {Json::tkNumber, "1e9"},
          {Json::tkSpace, " "},
          {Json::tkNumber, "2E-3"},
          {Json::tkSpace, " "},
          {Json::tkNumber, "4.0e+10"}}},
        {"numbers JSON does not allow",
         "01 1. .5 +1 0x1F 1e -",
         {{Json::tkError, "01"},
          {Json::tkSpace, " "},
          {Json::tkError, "1."},
          {Json::tkSpace, " "},
          {Json::tkError, "."},
          {Json::tkNumber, "5"},
          {Json::tkSpace, " "},
          {Json::tkError, "+"},
          {Json::tkNumber, "1"},
          {Json::tkSpace, " "},
          {Json::tkError, "0x1F"},
          {Json::tkSpace, " "},
          {Json::tkError, "1e"},
          {Json::tkSpace, " "},
          {Json::tkError, "-"}}},
        {"stray characters, one character each",
         "@\xc3\xa9'",
         {{Json::tkError, "@"}, {Json::tkError, "\xc3\xa9"}, {Json::tkError, "'"}}},
        {"a line comment",
         "1 // c",
         {{Json::tkNumber, "1"}, {Json::tkSpace, " "}, {Json::tkComment, "// c"}}},
        {"a closed block comment",
         "/* c */1",
         {{Json::tkComment, "/* c */"}, {Json::tkNumber, "1"}}},
        {"a lone slash", "/", {{Json::tkError, "/"}}},
        {"a closer with nothing open", "]", {{Json::tkError, "]"}}},
        {"a closer of the wrong kind",
         "[1}",
         {{Json::tkSymbol, "["}, {Json::tkNumber, "1"}, {Json::tkError, "}"}}},
        {"a NUL byte",
         std::string("1\0", 2),
         {{Json::tkNumber, "1"}, {Json::tkError, std::string(1, '\0')}}},
    };
    Json hl;
    // The fold range is a pooled object, not 0: each row must end outside a comment instead.
    testing::CheckFoldingLineCases(hl, cases, kKindNames, Json::rsUnknown);
}

TEST(JsonHighlighter, BlockCommentsRunOver) {
    Json hl;
    hl.ClearRange();
    hl.BeginLine("1 /* a", 0);
    // The tokens are dropped here; the call is needed to run the scan to the line end, where
    // Range() holds the state the next line starts from.
    testing::RestOfLineTokens(hl);
    EXPECT_EQ(hl.Range(), Json::rsComment);
    // Inside the comment a second opener does not nest, and the quote and bracket mean nothing.
    // The single closer on the next line therefore ends the comment.
    hl.BeginLine("/* \"x\": [", 1);
    EXPECT_EQ(testing::RestOfLineTokens(hl),
              (std::vector<TToken>{{Json::tkComment, "/* \"x\": ["}}));
    EXPECT_EQ(hl.Range(), Json::rsComment);
    hl.BeginLine("b */ 2", 2);
    EXPECT_EQ(testing::RestOfLineTokens(hl),
              (std::vector<TToken>{
                  {Json::tkComment, "b */"}, {Json::tkSpace, " "}, {Json::tkNumber, "2"}}));
    EXPECT_EQ(hl.Range(), Json::rsUnknown);
}

TEST(JsonHighlighter, ObjectsAndArraysFold) {
    // One level per line end. In the first row the levels rise to 1 at "{", 2 at "[" and 3 at the
    // inner "{", then each closer takes one off until 0. In the last row "}" closes the "[", the
    // spare "]" leaves 0 rather than -1, and so the final "{" gives 1.
    const testing::TLineEndLevelsCase cases[] = {
        {"{\n\"a\": [\n1,\n{\n}\n]\n}\n", "1 2 2 3 2 1 0"},
        // Brackets inside strings and comments do not count.
        {"{\n\"[\": \"}\" /* { */\n}\n", "1 1 0"},
        // A closer of the wrong kind closes the innermost block; a closer with nothing open
        // closes nothing.
        {"[\n}\n]\n{\n", "1 0 0 1"},
    };
    testing::ExpectLineEndLevels<Json>(cases);
}

TEST(JsonHighlighter, NumberGrammar) {
    // The exponent may start with a zero, as in "-1.5e-07", though the integer part may not.
    for (const char* good : {"0", "-0", "7", "-12", "0.5", "10.25", "1e5", "1E+5", "-1.5e-07"})
        EXPECT_TRUE(Json::IsJsonNumber(good)) << good;
    // The whole text has to be one number: ".1" fails here, while the line scanner would still
    // find a number after the dot.
    for (const char* bad :
         {"", "-", "00", "01", "1.", ".1", "1e", "1e+", "+1", "1.5.5", "0x1", "1-2", "Infinity"})
        EXPECT_FALSE(Json::IsJsonNumber(bad)) << bad;
}

TEST(JsonHighlighter, AttributesAndSettings) {
    Json hl;
    testing::CheckAttributeNames(
        hl, {"Comment", "Error", "Key", "Number", "Reserved word", "Space", "String", "Symbol"});
    testing::CheckDefaultAttributes(hl, {hl.CommentAttri(), nullptr, hl.ReservedAttri(),
                                         hl.StringAttri(), hl.SpaceAttri(), hl.SymbolAttri()});
    // The quoted sample has no colon after it, so it must come out as a string and not as a key.
    testing::CheckTokenAttributes(hl, {{"// c", hl.CommentAttri()},
                                       {"@", hl.ErrorAttri()},
                                       {"1", hl.NumberAttri()},
                                       {"null", hl.ReservedAttri()},
                                       {" ", hl.SpaceAttri()},
                                       {"\"s\"", hl.StringAttri()},
                                       {",", hl.SymbolAttri()}});
    EXPECT_EQ(hl.LanguageTitle(), "JSON");
    EXPECT_EQ(hl.DefaultFilter(), "JSON Files (*.json)|*.json");
    EXPECT_FALSE(hl.IsFilterStored());
    EXPECT_TRUE(hl.IsReservedWord("null"));
    // Reserved words are case-sensitive, which is also why "True" is an error token in the line
    // rules.
    EXPECT_FALSE(hl.IsReservedWord("Null"));
    EXPECT_FALSE(hl.ExampleText().empty());
}

} // namespace
} // namespace quillet
