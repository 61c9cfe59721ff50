// The TOML highlighter: the shared language tests, its line rules and states as a table, the
// number and date grammars, attributes and settings.
#include "highlight/SynHighlighterTOML.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Toml = TSynTOMLSyn;
using testing::TToken;

// Checks how the TOML highlighter cuts a line into tokens and which state it hands to the next
// line. The shared language tests take their sample, factory and text fragments from one
// description, while a table runs single lines from a stated start state and compares both the
// tokens and the state left behind. Every row names its own start state, so rows can be added or
// moved without touching their neighbours. The number and date grammars are called directly,
// without a highlighter object, and the last test covers attribute names, defaults and settings.
testing::TLanguageCase TomlCase() {
    // The triple quotes and single brackets among the fragments are the ones that change the state
    // of the following line, as the rows of LinesAndStates show, so lines built from them move in
    // and out of multi-line strings and arrays.
    return {"sample.toml",
            [] { return std::make_unique<Toml>(); },
            {"comment", "date", "ident", "key", "null", "number", "reserved", "section", "space",
             "string", "symbol"},
            {"\"\"\"", "'''", "\"", "'", "[", "]", "[[", "]]", "{", "}", "=", "a = ", "#", "\\",
             "x", " ", "1979-05-27"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(TomlHighlighter, TomlCase)

constexpr TSynRangeValue kPlain = Toml::rsUnknown;
// The value is 4 and stands for one open array: "a = [" ends in it and "]" leads from it back to
// kPlain. A nested array that opens and closes on the same line leaves it unchanged.
constexpr TSynRangeValue kInArray = TSynRangeValue(1) << 2;

// The start state decides what a leading bracket means. From kInArray, "[1, ..." gives a symbol
// followed by values; from kPlain, "[true, yes]" is a single section token although its content
// looks like an array.
TEST(TomlHighlighter, LinesAndStates) {
    // A row holds a name, the line, the start state, the expected tokens and the end state. In the
    // escaped-quote row the backslash uses up the first of three quotes, and the two left over
    // cannot close the string, so it runs on to the final three. With five quotes in a row, two
    // are text and three close, all in one token. The NUL row passes its length, 2, because a
    // plain literal would be cut at the NUL.
    const std::vector<testing::TLineCase> cases = {
        {"a key and a string",
         "a = \"b\"",
         kPlain,
         {{Toml::tkKey, "a"},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "="},
          {Toml::tkSpace, " "},
          {Toml::tkString, "\"b\""}},
         kPlain},
        {"a dotted key with quoted parts is one key",
         "a . \"b.c\".'d' = 1",
         kPlain,
         {{Toml::tkKey, "a . \"b.c\".'d'"},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "="},
          {Toml::tkSpace, " "},
          {Toml::tkNumber, "1"}},
         kPlain},
        {"a table header",
         "[a.\"b]\"] # c",
         kPlain,
         {{Toml::tkSection, "[a.\"b]\"]"}, {Toml::tkSpace, " "}, {Toml::tkComment, "# c"}},
         kPlain},
        {"an array of tables",
         "  [[a]]",
         kPlain,
         {{Toml::tkSpace, "  "}, {Toml::tkSection, "[[a]]"}},
         kPlain},
        {"an array opens",
         "a = [",
         kPlain,
         {{Toml::tkKey, "a"},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "="},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "["}},
         kInArray},
        {"inside an array a bracket opens an array",
         "[1, \"x\"],",
         kInArray,
         {{Toml::tkSymbol, "["},
          {Toml::tkNumber, "1"},
          {Toml::tkSymbol, ","},
          {Toml::tkSpace, " "},
          {Toml::tkString, "\"x\""},
          {Toml::tkSymbol, "]"},
          {Toml::tkSymbol, ","}},
         kInArray},
        {"the array closes", "]", kInArray, {{Toml::tkSymbol, "]"}}, kPlain},
        {"keys in an inline table",
         "t = {x = 1}",
         kPlain,
         {{Toml::tkKey, "t"},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "="},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "{"},
          {Toml::tkKey, "x"},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "="},
          {Toml::tkSpace, " "},
          {Toml::tkNumber, "1"},
          {Toml::tkSymbol, "}"}},
         kPlain},
        {"a multi-line basic string opens",
         "s = \"\"\"ab",
         kPlain,
         {{Toml::tkKey, "s"},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "="},
          {Toml::tkSpace, " "},
          {Toml::tkString, "\"\"\"ab"}},
         Toml::rsMultiBasic},
        {"an escaped quote does not close it",
         "\\\"\"\" x\"\"\"",
         Toml::rsMultiBasic,
         {{Toml::tkString, "\\\"\"\" x\"\"\""}},
         kPlain},
        {"up to two more quotes belong to the text",
         "a\"\"\"\"\" #",
         Toml::rsMultiBasic,
         {{Toml::tkString, "a\"\"\"\"\""}, {Toml::tkSpace, " "}, {Toml::tkComment, "#"}},
         kPlain},
        {"a multi-line literal string keeps backslashes",
         "'''a\\'''",
         kPlain,
         {{Toml::tkString, "'''a\\'''"}},
         kPlain},
        {"a literal string runs on",
         "x = '''",
         kPlain,
         {{Toml::tkKey, "x"},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "="},
          {Toml::tkSpace, " "},
          {Toml::tkString, "'''"}},
         Toml::rsMultiLiteral},
        {"a hash inside a multi-line string is text",
         "# not a comment",
         Toml::rsMultiLiteral,
         {{Toml::tkString, "# not a comment"}},
         Toml::rsMultiLiteral},
        {"an unterminated string ends at the line end",
         "a = \"b",
         kPlain,
         {{Toml::tkKey, "a"},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "="},
          {Toml::tkSpace, " "},
          {Toml::tkString, "\"b"}},
         kPlain},
        {"dates and times",
         "d = 1979-05-27 07:32:00Z",
         kPlain,
         {{Toml::tkKey, "d"},
          {Toml::tkSpace, " "},
          {Toml::tkSymbol, "="},
          {Toml::tkSpace, " "},
          {Toml::tkDate, "1979-05-27 07:32:00Z"}},
         kPlain},
        {"a bracket at the line start outside an array heads a table",
         "[true, yes]",
         kPlain,
         {{Toml::tkSection, "[true, yes]"}},
         kPlain},
        {"values in an array",
         "true, True, 1e3, inf",
         kInArray,
         {{Toml::tkReserved, "true"},
          {Toml::tkSymbol, ","},
          {Toml::tkSpace, " "},
          {Toml::tkIdentifier, "True"},
          {Toml::tkSymbol, ","},
          {Toml::tkSpace, " "},
          {Toml::tkNumber, "1e3"},
          {Toml::tkSymbol, ","},
          {Toml::tkSpace, " "},
          {Toml::tkNumber, "inf"}},
         kInArray},
        {"a NUL byte",
         std::string("a\0", 2),
         kPlain,
         {{Toml::tkIdentifier, "a"}, {Toml::tkIdentifier, std::string(1, '\0')}},
         kPlain},
    };
    // One highlighter serves all rows, so a state left over from one row must not reach the next;
    // the start state in each row sees to that.
    Toml hl;
    testing::CheckLineCases(hl, cases);
}

// Keys are looked for within a bounded reach, so a long line of dotted words stays linear.
TEST(TomlHighlighter, KeysWithinReach) {
    Toml hl;
    std::string dotted;
    // Each round adds four characters, which puts the final b at offset 400.
    for (int i = 0; i < 100; ++i)
        dotted += "a . ";
    dotted += "b = 1";
    // The line has 405 characters; cutting the four of " = 1" leaves 401, and all of them must
    // come back as one key token with the inner spaces included.
    EXPECT_EQ(testing::ClearedLineTokens(hl, dotted).front(),
              (TToken{Toml::tkKey, dotted.substr(0, dotted.size() - 4)}));
    std::string tooLong;
    // Now the equals sign comes only after more than 4000 characters, which is beyond the reach of
    // the search.
    for (int i = 0; i < 1000; ++i)
        tooLong += "a . ";
    tooLong += "b = 1";
    // Without an equals sign in reach the word is not taken for a key, and the first token is just
    // the identifier "a", not the dotted run.
    EXPECT_EQ(testing::ClearedLineTokens(hl, tooLong).front(), (TToken{Toml::tkIdentifier, "a"}));
}

TEST(TomlHighlighter, NumbersAndDates) {
    // Underscores may stand between digits, a sign may precede decimal numbers, inf and nan, and
    // hexadecimal digits may mix upper and lower case.
    for (const char* n : {"0", "+99", "-17", "1_000", "0xDEAD_beef", "0o755", "0b1101", "3.14",
                          "-0.01", "5e+22", "1E6", "6.626e-34", "inf", "-inf", "+nan"})
        EXPECT_TRUE(Toml::IsNumber(n)) << n;
    // Each entry breaks one rule: "012" has a leading zero, "1__0" a doubled underscore, "1." and
    // ".5" lack digits on one side of the point, "+0x1" puts a sign before a prefix, and
    // "infinity" only begins with a valid word.
    for (const char* n : {"", "+", "012", "1__0", "_1", "1_", "0x", "0o8", "0b2", "1.", ".5", "1e",
                          "+0x1", "1.2.3", "infinity"})
        EXPECT_FALSE(Toml::IsNumber(n)) << n;
    // The date and time may be joined by T, t or a space, a time may stand without a date, and the
    // seconds may be left out, as in "07:32".
    for (const char* d : {"1979-05-27", "1979-05-27T07:32:00Z", "1979-05-27t07:32:00",
                          "1979-05-27 07:32:00.999-08:00", "07:32:00", "07:32", "00:32:00.5"})
        EXPECT_TRUE(Toml::IsDateTime(d)) << d;
    // Month and hour need two digits, a T must be followed by a time, and an offset needs minutes,
    // so "+8" fails.
    for (const char* d : {"1979-5-27", "1979-05-27T", "7:32:00", "1979-05-27T07:32:00+8", "12345"})
        EXPECT_FALSE(Toml::IsDateTime(d)) << d;
}

TEST(TomlHighlighter, AttributesAndSettings) {
    Toml hl;
    testing::CheckAttributeNames(hl, {"Comment", "Date", "Identifier", "Key", "Number",
                                      "Reserved word", "Section", "Space", "String", "Symbol"});
    // The reserved-word attribute fills the keyword place in this list.
    testing::CheckDefaultAttributes(hl,
                                    {hl.CommentAttri(), hl.IdentifierAttri(), hl.ReservedAttri(),
                                     hl.StringAttri(), hl.SpaceAttri(), hl.SymbolAttri()});
    // Every attribute except the key's is reached here by a line of one token. A lone "x" is an
    // identifier, since a word becomes a key only with an equals sign after it.
    testing::CheckTokenAttributes(hl, {{"# c", hl.CommentAttri()},
                                       {"1979-05-27", hl.DateAttri()},
                                       {"x", hl.IdentifierAttri()},
                                       {"1", hl.NumberAttri()},
                                       {"true", hl.ReservedAttri()},
                                       {"[t]", hl.SectionAttri()},
                                       {" ", hl.SpaceAttri()},
                                       {"'s'", hl.StringAttri()},
                                       {"=", hl.SymbolAttri()}});
    EXPECT_EQ(hl.LanguageTitle(), "TOML");
    EXPECT_EQ(hl.DefaultFilter(), "TOML Files (*.toml)|*.toml");
    EXPECT_FALSE(hl.IsFilterStored());
    EXPECT_FALSE(hl.ExampleText().empty());
}

} // namespace
} // namespace quillet
