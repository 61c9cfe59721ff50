// The Python highlighter: golden sample, re-highlighting oracles, and the scanner's subtle rules.
#include "highlight/SynHighlighterPython.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Py = TSynPythonSyn;

// This list is not alphabetical like those of the other two languages. The unknown kind comes last
// here, as it does among the token kinds, so a name should not be moved or sorted. Fifteen kinds
// stand against fourteen attributes, with null the one that has no entry among them.
const std::vector<std::string> kKindNames = {
    "comment", "ident", "key",    "null", "number", "space", "string",  "symbol",
    "nonkey",  "doc",   "system", "hex",  "oct",    "float", "unknown",
};

using Token = testing::TToken;

// The fragments aim at the string states: an opening "'a\" or "\"b\" at a line end carries a
// one-line string over to the next line, and the triple quotes open or close a long one. Others
// are unfinished or change with what they touch, such as "1.5e", which needs digits to become a
// float, and "r'", where the prefix joins the string. The blanks, the tab and "if a:" alter the
// indentation.
testing::TLanguageCase PythonCase() {
    return {"sample.python",
            [] { return std::make_unique<Py>(); },
            kKindNames,
            {"'''",  "\"\"\"", "'",   "\"",  "\\",   "\\\\", "#",     "x",
             " ",    "r'",     "u\"", "\\'", "\\\"", "'a\\", "\"b\\", "def",
             "0x1F", "1.5e",   ":",   "(",   ")",    "    ", "\t",    "if a:"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(PythonHighlighter, PythonCase)

constexpr TSynRangeValue kCode = Py::rsUnKnown;
// This state is the inside of a ''' string; only the same three quotes end it.
constexpr TSynRangeValue kSingle3 = Py::rsMultilineString;
// The same for """, kept apart so that ''' in the text does not close it.
constexpr TSynRangeValue kDouble3 = Py::rsMultilineString2;
// A one-line string in single quotes whose line ended in a backslash. Unlike the triple-quoted
// states it lasts one more line only, unless that line ends in a backslash too or is empty.
constexpr TSynRangeValue kContSingle = Py::rsMultilineString3;
// The continuation state is the same for both quotes, and a flag added to it records the double
// one. Without the flag the next line could not tell which quote closes the string: "isn't it"
// followed by a double quote would end at the apostrophe.
constexpr TSynRangeValue kContDouble = Py::rsMultilineString3 + Py::kDoubleQuoted;

// Start and end states are plain numbers here, because the highlighter can set and report its
// string state directly. There is no name field, so a failure prints the line itself.
struct LineCase {
    std::string line;
    TSynRangeValue startRange;
    // An empty list is a valid expectation: an empty line yields no token but still has to keep
    // its state.
    std::vector<Token> tokens;
    TSynRangeValue endRange;
};

TEST(PythonHighlighter, LinesAndStates) {
    // Backslashes are doubled in these literals, so the real text is shorter than it looks. In the
    // kDouble3 rows, one backslash before three quotes escapes the first and leaves two, too few
    // to close, so the string runs on; two backslashes escape each other and all three quotes
    // close it. The end of a line follows another rule: there any trailing backslash continues a
    // one-line string, even the second of a pair.
    const std::vector<LineCase> cases = {
        // Keywords are case-sensitive; predefined names form their own class.
        {"print None Print none",
         kCode,
         {{Py::tkKey, "print"},
          {Py::tkSpace, " "},
          {Py::tkNonKeyword, "None"},
          {Py::tkSpace, " "},
          {Py::tkIdentifier, "Print"},
          {Py::tkSpace, " "},
          {Py::tkIdentifier, "none"}},
         kCode},
        // System names: at least 5 bytes, exactly two underscores at each end.
        {"__init__ __x__ ____ ___x__ __x___",
         kCode,
         {{Py::tkSystemDefined, "__init__"},
          {Py::tkSpace, " "},
          {Py::tkSystemDefined, "__x__"},
          {Py::tkSpace, " "},
          {Py::tkIdentifier, "____"},
          {Py::tkSpace, " "},
          {Py::tkIdentifier, "___x__"},
          {Py::tkSpace, " "},
          {Py::tkIdentifier, "__x___"}},
         kCode},
        // A non-ASCII letter ends a word and is an error token of its own.
        {"caf\xc3\xa9s",
         kCode,
         {{Py::tkIdentifier, "caf"}, {Py::tkUnknown, "\xc3\xa9"}, {Py::tkIdentifier, "s"}},
         kCode},
        {std::string("a\0b", 3),
         kCode,
         {{Py::tkIdentifier, "a"}, {Py::tkUnknown, std::string(1, '\0')}, {Py::tkIdentifier, "b"}},
         kCode},
        // Prefixes belong to the string; ur and us alone are words.
        {"r'\\d+' u\"x\" UR'x' ur us",
         kCode,
         {{Py::tkString, "r'\\d+'"},
          {Py::tkSpace, " "},
          {Py::tkString, "u\"x\""},
          {Py::tkSpace, " "},
          {Py::tkString, "UR'x'"},
          {Py::tkSpace, " "},
          {Py::tkIdentifier, "ur"},
          {Py::tkSpace, " "},
          {Py::tkIdentifier, "us"}},
         kCode},
        // Numbers, one per token.
        {"0x1F 0x1FL 017 017L 12 12L 09 018 09.5 018.5 09e1",
         kCode,
         {{Py::tkHex, "0x1F"},   {Py::tkSpace, " "}, {Py::tkHex, "0x1FL"},   {Py::tkSpace, " "},
          {Py::tkOct, "017"},    {Py::tkSpace, " "}, {Py::tkOct, "017L"},    {Py::tkSpace, " "},
          {Py::tkNumber, "12"},  {Py::tkSpace, " "}, {Py::tkUnknown, "12L"}, {Py::tkSpace, " "},
          {Py::tkUnknown, "09"}, {Py::tkSpace, " "}, {Py::tkUnknown, "018"}, {Py::tkSpace, " "},
          {Py::tkFloat, "09.5"}, {Py::tkSpace, " "}, {Py::tkFloat, "018.5"}, {Py::tkSpace, " "},
          {Py::tkFloat, "09e1"}},
         kCode},
        {"1.5 .5 1e10 1e-3 5j 1.5J 1e 1.2.3",
         kCode,
         {{Py::tkFloat, "1.5"},
          {Py::tkSpace, " "},
          {Py::tkFloat, ".5"},
          {Py::tkSpace, " "},
          {Py::tkFloat, "1e10"},
          {Py::tkSpace, " "},
          {Py::tkFloat, "1e-3"},
          {Py::tkSpace, " "},
          {Py::tkFloat, "5j"},
          {Py::tkSpace, " "},
          {Py::tkFloat, "1.5J"},
          {Py::tkSpace, " "},
          {Py::tkUnknown, "1e"},
          {Py::tkSpace, " "},
          {Py::tkUnknown, "1.2.3"}},
         kCode},
        // An ellipsis after a number is a symbol of its own; two dots are two symbols.
        {"1... ... ..",
         kCode,
         {{Py::tkNumber, "1"},
          {Py::tkSymbol, "..."},
          {Py::tkSpace, " "},
          {Py::tkSymbol, "..."},
          {Py::tkSpace, " "},
          {Py::tkSymbol, "."},
          {Py::tkSymbol, "."}},
         kCode},
        {"<> <= >= != ==",
         kCode,
         {{Py::tkSymbol, "<>"},
          {Py::tkSpace, " "},
          {Py::tkSymbol, "<="},
          {Py::tkSpace, " "},
          {Py::tkSymbol, ">="},
          {Py::tkSpace, " "},
          {Py::tkSymbol, "!"},
          {Py::tkSymbol, "="},
          {Py::tkSpace, " "},
          {Py::tkSymbol, "="},
          {Py::tkSymbol, "="}},
         kCode},
        // Escaped quotes: an odd run of backslashes escapes, an even one does not.
        {"\"a\\\"b\" 'a\\\\' x",
         kCode,
         {{Py::tkString, "\"a\\\"b\""},
          {Py::tkSpace, " "},
          {Py::tkString, "'a\\\\'"},
          {Py::tkSpace, " "},
          {Py::tkIdentifier, "x"}},
         kCode},
        // An unclosed one-line string ends with the line.
        {"'abc", kCode, {{Py::tkString, "'abc"}}, kCode},
        // A backslash at the end continues it, keeping its quote; two backslashes do too.
        {"s = 'abc\\",
         kCode,
         {{Py::tkIdentifier, "s"},
          {Py::tkSpace, " "},
          {Py::tkSymbol, "="},
          {Py::tkSpace, " "},
          {Py::tkString, "'abc\\"}},
         kContSingle},
        {"\"abc\\\\", kCode, {{Py::tkString, "\"abc\\\\"}}, kContDouble},
        // The continued string closes only at its own quote.
        {"isn't it\" + x",
         kContDouble,
         {{Py::tkString, "isn't it\""},
          {Py::tkSpace, " "},
          {Py::tkSymbol, "+"},
          {Py::tkSpace, " "},
          {Py::tkIdentifier, "x"}},
         kCode},
        {"say \"hi\"' x",
         kContSingle,
         {{Py::tkString, "say \"hi\"'"}, {Py::tkSpace, " "}, {Py::tkIdentifier, "x"}},
         kCode},
        {"a\\'b' x",
         kContSingle,
         {{Py::tkString, "a\\'b'"}, {Py::tkSpace, " "}, {Py::tkIdentifier, "x"}},
         kCode},
        {"\\\\' x",
         kContSingle,
         {{Py::tkString, "\\\\'"}, {Py::tkSpace, " "}, {Py::tkIdentifier, "x"}},
         kCode},
        // Without a backslash at its end the continuation line ends the string.
        {"still open", kContDouble, {{Py::tkString, "still open"}}, kCode},
        {"more\\", kContDouble, {{Py::tkString, "more\\"}}, kContDouble},
        // Empty lines keep every string state.
        {"", kContSingle, {}, kContSingle},
        {"", kContDouble, {}, kContDouble},
        {"", kSingle3, {}, kSingle3},
        // Triple quotes of one kind never close a string of the other kind.
        {"x = '''doc \"\"\" text",
         kCode,
         {{Py::tkIdentifier, "x"},
          {Py::tkSpace, " "},
          {Py::tkSymbol, "="},
          {Py::tkSpace, " "},
          {Py::tkTrippleQuotedString, "'''doc \"\"\" text"}},
         kSingle3},
        {"end ''' + 1",
         kSingle3,
         {{Py::tkTrippleQuotedString, "end '''"},
          {Py::tkSpace, " "},
          {Py::tkSymbol, "+"},
          {Py::tkSpace, " "},
          {Py::tkNumber, "1"}},
         kCode},
        {"a \\\"\"\" b", kDouble3, {{Py::tkTrippleQuotedString, "a \\\"\"\" b"}}, kDouble3},
        {"a \\\\\"\"\" b",
         kDouble3,
         {{Py::tkTrippleQuotedString, "a \\\\\"\"\""}, {Py::tkSpace, " "}, {Py::tkIdentifier, "b"}},
         kCode},
        // A continuation line ending in an escaped quote ends its token at the line end.
        {"text\\'", kSingle3, {{Py::tkTrippleQuotedString, "text\\'"}}, kSingle3},
        {"\"\"\"\"\"\" x",
         kCode,
         {{Py::tkTrippleQuotedString, "\"\"\"\"\"\""}, {Py::tkSpace, " "}, {Py::tkIdentifier, "x"}},
         kCode},
        {"# note 'x' \"\"\"", kCode, {{Py::tkComment, "# note 'x' \"\"\""}}, kCode},
        {"@dec $ ?",
         kCode,
         {{Py::tkSymbol, "@"},
          {Py::tkIdentifier, "dec"},
          {Py::tkSpace, " "},
          {Py::tkUnknown, "$"},
          {Py::tkSpace, " "},
          {Py::tkUnknown, "?"}},
         kCode},
    };
    // One highlighter runs through all rows; setting the state before each line keeps them
    // independent of their order.
    Py hl;
    for (const auto& c : cases) {
        // The state has to be set before BeginLine, which scans the first token at once and needs
        // to know whether it starts inside a string.
        hl.SetStringState(c.startRange);
        hl.BeginLine(c.line, 0);
        // The first token is already current after BeginLine, so collecting starts with it and not
        // with a step forward.
        EXPECT_EQ(testing::RestOfLineTokens(hl), c.tokens) << c.line;
        // This is read after the last token, when a closing quote or a trailing backslash has
        // taken effect.
        EXPECT_EQ(hl.StringState(), c.endRange) << c.line;
    }
}

TEST(PythonHighlighter, KeywordTableAndSettings) {
    Py hl;
    // A second instance is needed only to show that the word list is shared.
    const Py other;
    // The addresses are compared, not the contents: both highlighters use one and the same list,
    // so a change to it would reach every instance.
    EXPECT_EQ(&hl.SharedKeywordList(), &other.SharedKeywordList());
    // The second counter takes each entry that is not tkKey, so the two together cover the whole
    // table.
    int keys = 0, names = 0;
    for (const auto& [word, kind] : hl.SharedKeywordList()) {
        // Looking up each listed word must give back its own kind, which catches an entry that the
        // lookup cannot reach or that another one hides.
        EXPECT_EQ(hl.ClassifyWord(word), kind) << word;
        (kind == Py::tkKey ? keys : names)++;
    }
    // With the count below this makes 29 + 66 = 95 entries, so adding or removing a word means
    // changing one of the two numbers.
    EXPECT_EQ(keys, 29);
    EXPECT_EQ(names, 66);
    for (const char* word : {"yield", "exec", "lambda", "with", "nonlocal"})
        EXPECT_EQ(hl.ClassifyWord(word), Py::tkKey) << word;
    for (const char* word : {"True", "self", "as", "NotImplemented", "__import__", "zip"})
        EXPECT_EQ(hl.ClassifyWord(word), Py::tkNonKeyword) << word;
    // Case matters and the whole word has to match: "Self" differs from "self" by one capital, and
    // "zipper" only begins with "zip".
    for (const char* word : {"true", "Self", "With", "zipper"})
        EXPECT_EQ(hl.ClassifyWord(word), Py::tkIdentifier) << word;

    // The pairs are in the order in which AttributeAt must return them, alphabetical by name, so a
    // new attribute has to be inserted at its sorted place and not appended.
    const std::vector<std::pair<std::string, TSynHighlighterAttributes*>> attributes = {
        {"Comment", hl.CommentAttri()},       {"Documentation", hl.DocStringAttri()},
        {"Float", hl.FloatAttri()},           {"Hexadecimal", hl.HexAttri()},
        {"Identifier", hl.IdentifierAttri()}, {"Non-reserved keyword", hl.NonKeyAttri()},
        {"Number", hl.NumberAttri()},         {"Octal", hl.OctalAttri()},
        {"Reserved word", hl.KeyAttri()},     {"Space", hl.SpaceAttri()},
        {"String", hl.StringAttri()},         {"Symbol", hl.SymbolAttri()},
        {"SyntaxError", hl.ErrorAttri()},     {"System functions and variables", hl.SystemAttri()},
    };
    // A wrong count ends the test here, before the loop can read past the end of the pairs.
    ASSERT_EQ(hl.AttributeCount(), int(attributes.size()));
    for (int i = 0; i < hl.AttributeCount(); ++i) {
        EXPECT_EQ(hl.AttributeAt(i)->KeyName(), attributes[std::size_t(i)].first);
        // Comparing pointers shows that the accessor and the list lead to the same object, so a
        // colour changed through one is seen through the other.
        EXPECT_EQ(hl.AttributeAt(i), attributes[std::size_t(i)].second);
        // Nothing has altered the attributes so far; a setter called above this loop would break
        // the check.
        EXPECT_TRUE(hl.AttributeAt(i)->IsDefault());
    }
    EXPECT_EQ(hl.CommentAttri()->Foreground(), clGray);
    EXPECT_EQ(hl.CommentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.NonKeyAttri()->Foreground(), clNavy);
    EXPECT_EQ(hl.NonKeyAttri()->Style(), fsBold);
    EXPECT_EQ(hl.SystemAttri()->Style(), fsBold);
    EXPECT_EQ(hl.DocStringAttri()->Foreground(), clTeal);
    EXPECT_EQ(hl.ErrorAttri()->Foreground(), clRed);
    EXPECT_EQ(hl.OctalAttri()->Foreground(), clBlue);

    EXPECT_EQ(hl.DefaultAttribute(StdAttrComment), hl.CommentAttri());
    // Identifiers and strings have attributes of their own, yet this query gives null for both, so
    // a caller must be ready for a missing default.
    EXPECT_EQ(hl.DefaultAttribute(StdAttrIdentifier), nullptr);
    EXPECT_EQ(hl.DefaultAttribute(StdAttrString), nullptr);
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol), hl.SymbolAttri());

    EXPECT_EQ(hl.LanguageTitle(), "Python");
    EXPECT_EQ(hl.DefaultFilter(), "Python Files (*.py)|*.py");
    EXPECT_FALSE(hl.IsFilterStored());
    // The set has 191 byte values, the same size as in the PHP test, and only the size is
    // compared. The 128 does not mean that such bytes join a word while scanning: the row with
    // "caf" ends the word at the accented letter.
    EXPECT_EQ(hl.IdentifierCharSet().count(), 63u + 128u);

    // A fresh scan starts in normal code; the tokens of the last kind map to the error colour.
    hl.ClearRange();
    EXPECT_EQ(hl.StringState(), kCode);
    // A decimal number takes no L suffix, so "1L" is an error token just as "12L" is in the rows
    // above, while "017L" and "0x1FL" are accepted.
    hl.BeginLine("1L", 0);
    EXPECT_EQ(hl.TokenAttribute(), hl.ErrorAttri());
}

} // namespace
} // namespace quillet
