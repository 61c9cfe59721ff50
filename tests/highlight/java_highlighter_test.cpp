// The Java highlighter: golden sample, re-highlighting oracles, subtle token rules, operators,
// keywords and settings.
#include "highlight/SynHighlighterJava.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Java = TSynJavaSyn;
using Token = testing::TToken;

// The list runs in token kind order; a name has nothing but its position to link it to a kind.
const std::vector<std::string> kKindNames = {"comment", "document", "ident",  "invalid",
                                             "key",     "null",     "number", "space",
                                             "string",  "symbol",   "unknown"};

testing::TLanguageCase JavaCase() {
    return {"sample.java",
            [] { return std::make_unique<Java>(); },
            kKindNames,
            {"/*", "/**", "*/", "/**/", "\"", "\"\"\"", "'", "\\", "//", "x", " ", "int", "@", ".",
             "{", "}"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(JavaHighlighter, JavaCase)

TEST(JavaHighlighter, LinesAndStates) {
    // The state outside comments, in which most rows start and end.
    const TSynRangeValue U = Java::rsUnknown;
    const std::vector<testing::TLineCase> cases = {
        {"keywords are case-sensitive",
         "synchronized Synchronized String",
         U,
         {{Java::tkKey, "synchronized"},
          {Java::tkSpace, " "},
          {Java::tkIdentifier, "Synchronized"},
          {Java::tkSpace, " "},
          {Java::tkIdentifier, "String"}},
         U},
        {"an annotation sign is invalid, the name an identifier",
         "@Override #",
         U,
         {{Java::tkInvalid, "@"},
          {Java::tkIdentifier, "Override"},
          {Java::tkSpace, " "},
          {Java::tkInvalid, "#"}},
         U},
        {"dollar names and unicode escapes are identifiers",
         "$x1 \\u0041 `a",
         U,
         {{Java::tkIdentifier, "$x1"},
          {Java::tkSpace, " "},
          {Java::tkIdentifier, "\\u0041"},
          {Java::tkSpace, " "},
          {Java::tkIdentifier, "`a"}},
         U},
        {"a lone backslash is a one-byte identifier",
         "\\\\",
         U,
         {{Java::tkIdentifier, "\\"}, {Java::tkIdentifier, "\\"}},
         U},
        {"the minus is a number character",
         "5-3 0x1FL 1..2",
         U,
         {{Java::tkNumber, "5-3"},
          {Java::tkSpace, " "},
          {Java::tkNumber, "0x1FL"},
          {Java::tkSpace, " "},
          {Java::tkNumber, "1"},
          {Java::tkSymbol, "."},
          {Java::tkNumber, ".2"}},
         U},
        {"a point before a digit starts a number, else it is a symbol",
         ".5 a.b",
         U,
         {{Java::tkNumber, ".5"},
          {Java::tkSpace, " "},
          {Java::tkIdentifier, "a"},
          {Java::tkSymbol, "."},
          {Java::tkIdentifier, "b"}},
         U},
        {"unsigned shift assignment is one symbol",
         "x >>>= 2",
         U,
         {{Java::tkIdentifier, "x"},
          {Java::tkSpace, " "},
          {Java::tkSymbol, ">>>="},
          {Java::tkSpace, " "},
          {Java::tkNumber, "2"}},
         U},
        {"/**/ opens a documentation comment that stays open",
         "/**/ x",
         U,
         {{Java::tkDocument, "/**/ x"}},
         Java::rsDocument},
        {"/*/ stays open too", "/*/", U, {{Java::tkComment, "/*/"}}, Java::rsComment},
        {"a documentation comment runs on and closes",
         " * more */ int",
         Java::rsDocument,
         {{Java::tkDocument, " * more */"}, {Java::tkSpace, " "}, {Java::tkKey, "int"}},
         U},
        {"a block comment closes on the same line",
         "/* a */b",
         U,
         {{Java::tkComment, "/* a */"}, {Java::tkIdentifier, "b"}},
         U},
        {"an empty line keeps the comment open", "", Java::rsComment, {}, Java::rsComment},
        {"a line comment takes the rest",
         "a // b /*",
         U,
         {{Java::tkIdentifier, "a"}, {Java::tkSpace, " "}, {Java::tkComment, "// b /*"}},
         U},
        {"escapes in strings and characters",
         R"("a\"b\\" '\'' 'x)",
         U,
         {{Java::tkString, R"("a\"b\\")"},
          {Java::tkSpace, " "},
          {Java::tkString, R"('\'')"},
          {Java::tkSpace, " "},
          {Java::tkString, "'x"}},
         U},
        {"an empty string is one token; three quotes open one the next quote closes",
         R"("" """a"b)",
         U,
         {{Java::tkString, R"("")"},
          {Java::tkSpace, " "},
          {Java::tkString, R"("""a")"},
          {Java::tkIdentifier, "b"}},
         U},
        {"a string does not run to the next line", "\"open", U, {{Java::tkString, "\"open"}}, U},
        {"a string ending in a backslash stays inside the line",
         "\"a\\",
         U,
         {{Java::tkString, "\"a\\"}},
         U},
        {"DEL runs with continuation bytes; high bytes are identifiers",
         "\x7f\x80\x7f \xc3\xa9t\xc3\xa9",
         U,
         {{Java::tkUnknown, "\x7f\x80\x7f"},
          {Java::tkSpace, " "},
          {Java::tkIdentifier, "\xc3\xa9t\xc3\xa9"}},
         U},
        {"a NUL byte inside the line is a character of its own",
         std::string("a\0b", 3),
         U,
         {{Java::tkIdentifier, "a"},
          {Java::tkUnknown, std::string(1, '\0')},
          {Java::tkIdentifier, "b"}},
         U},
    };
    // The range of a folding highlighter is a pooled object: a row starts from the value a line
    // ending in its state has, and its end state is asked of the highlighter.
    Java hl;
    for (const testing::TLineCase& c : cases) {
        // The row stores a plain state number, which is not itself a valid start value here;
        // RangeValueOf turns it into one for this highlighter.
        const TSynRangeValue start = hl.RangeValueOf(Java::TRangeState(c.startRange));
        EXPECT_EQ(testing::LineTokens(hl, c.line, start), c.tokens) << c.name;
        // This is also what tests the empty line: it has no tokens to compare, yet a comment open
        // before it must still be open after it.
        EXPECT_EQ(hl.Range(), Java::TRangeState(c.endRange)) << c.name;
    }
}

TEST(JavaHighlighter, OperatorsTakeTheLongestMatch) {
    const std::vector<std::pair<std::string, Java::TxtkTokenKind>> ops = {
        {"!=", Java::xtkNotEqual},
        {"!", Java::xtkLogComplement},
        {"%=", Java::xtkRemainderAssign},
        {"%", Java::xtkRemainder},
        {"&&", Java::xtkCondAnd},
        {"&=", Java::xtkAndAssign},
        {"&", Java::xtkAnd},
        {"(", Java::xtkRoundOpen},
        {")", Java::xtkRoundClose},
        {"*=", Java::xtkMultiplyAssign},
        {"*", Java::xtkMultiply},
        {"++", Java::xtkIncrement},
        {"+=", Java::xtkAddAssign},
        {"+", Java::xtkAdd},
        {",", Java::xtkComma},
        {"--", Java::xtkDecrement},
        {"-=", Java::xtkSubtractAssign},
        {"-", Java::xtkSubtract},
        {".", Java::xtkPoint},
        {"/=", Java::xtkDivideAssign},
        {"/", Java::xtkDivide},
        {":", Java::xtkColon},
        {";", Java::xtkSemiColon},
        {"<<=", Java::xtkShiftLeftAssign},
        {"<<", Java::xtkShiftLeft},
        {"<=", Java::xtkLessThanEqual},
        {"<", Java::xtkLessThan},
        {"==", Java::xtkLogEqual},
        {"=", Java::xtkAssign},
        {">=", Java::xtkGreaterThanEqual},
        {">>=", Java::xtkShiftRightAssign},
        {">>>=", Java::xtkUnsignShiftRightAssign},
        {">>>", Java::xtkUnsignShiftRight},
        {">>", Java::xtkShiftRight},
        {">", Java::xtkGreaterThan},
        {"?", Java::xtkQuestion},
        {"[", Java::xtkSquareOpen},
        {"]", Java::xtkSquareClose},
        {"^=", Java::xtkXorAssign},
        {"^", Java::xtkXor},
        {"{", Java::xtkBraceOpen},
        {"}", Java::xtkBraceClose},
        {"|=", Java::xtkIncOrAssign},
        {"||", Java::xtkCondOr},
        {"|", Java::xtkIncOr},
        {"~", Java::xtkBitComplement},
    };
    Java hl;
    for (const auto& [op, kind] : ops) {
        // Followed by an identifier, so a longer match cannot hide behind the line end.
        hl.ClearRange();
        // BeginLine already scans the first token, so the kind can be read without a call to
        // NextToken. A letter follows the operator and not a digit, because a point before a digit
        // would start a number.
        hl.BeginLine(op + "z", 0);
        EXPECT_EQ(hl.TokenKind(), Java::tkSymbol) << op;
        EXPECT_EQ(hl.TokenText(), op);
        // All operators share the kind tkSymbol; only the extended kind tells them apart.
        EXPECT_EQ(hl.ExtendedTokenKind(), kind) << op;
        hl.NextToken();
        // Finding exactly "z" next shows that the operator token took neither too little nor too
        // much.
        EXPECT_EQ(hl.TokenText(), "z") << op;
    }
}

TEST(JavaHighlighter, KeywordTable) {
    // The rows are sorted by hash. A lower-case letter counts as its character code less 95, and
    // the hash is the sum: "if" is 10 + 7 = 17 and "for" is 7 + 16 + 19 = 42. "break" also gives
    // 42, so a hash match alone does not prove a keyword; the letters must be compared as well.
    // The literals "true", "false" and "null" count as keywords too.
    const std::vector<std::pair<std::string, int>> keywords = {
        {"if", 17},        {"do", 21},         {"case", 32},        {"char", 34},
        {"catch", 40},     {"for", 42},        {"break", 42},       {"else", 45},
        {"new", 45},       {"int", 46},        {"final", 47},       {"false", 48},
        {"package", 51},   {"long", 52},       {"void", 54},        {"byte", 56},
        {"class", 59},     {"float", 59},      {"this", 60},        {"goto", 61},
        {"while", 62},     {"null", 63},       {"double", 65},      {"try", 66},
        {"true", 68},      {"public", 69},     {"boolean", 71},     {"default", 76},
        {"const", 76},     {"native", 77},     {"static", 78},      {"super", 84},
        {"short", 85},     {"finally", 86},    {"switch", 88},      {"assert", 88},
        {"throw", 89},     {"interface", 90},  {"abstract", 92},    {"import", 97},
        {"extends", 98},   {"private", 98},    {"return", 102},     {"volatile", 104},
        {"continue", 109}, {"throws", 109},    {"protected", 115},  {"instanceof", 116},
        {"strictfp", 119}, {"transient", 129}, {"implements", 136}, {"synchronized", 172},
    };
    Java hl;
    for (const auto& [word, hash] : keywords) {
        // The hash is checked apart from the lookup, so a failure shows whether the sum or the
        // comparison of the word is wrong.
        EXPECT_EQ(Java::KeywordHash(word), hash) << word;
        EXPECT_TRUE(hl.IsReservedWord(word)) << word;
        // The lookup above is given a bare word; this line checks that the scanner reaches the
        // same answer from a line of text.
        EXPECT_EQ(testing::LineTokens(hl, word), (std::vector<Token>{{Java::tkKey, word}})) << word;
    }
    // Same hash as a keyword but other letters; digits and '$' hash to 0 but count in the length.
    for (const char* word : {"If", "fi", "if1", "i$f", "var", "record", "enum", "String"})
        EXPECT_FALSE(hl.IsReservedWord(word)) << word;
    // The byte must be taken as unsigned: 0xe9 is 233, which gives 138. Read as a signed char it
    // would be -23 and give a negative hash.
    EXPECT_EQ(Java::KeywordHash("\xe9"), 0xe9 - 95);
    // At 27 for each "z" the sum would reach 2,700,000, while the largest keyword hash is 172. The
    // lookup has to turn down such a word, and the scanner must still return it as one token.
    EXPECT_EQ(testing::LineTokens(hl, std::string(100000, 'z')),
              (std::vector<Token>{{Java::tkIdentifier, std::string(100000, 'z')}}));
}

TEST(JavaHighlighter, AttributesAndSettings) {
    Java hl;
    // The names are in index order. There are fewer of them than token kinds, because the line end
    // has no attribute and unknown characters share that of the invalid ones.
    const std::vector<std::string> names = {"Comment",        "Documentation", "Identifier",
                                            "Invalid symbol", "Number",        "Reserved word",
                                            "Space",          "String",        "Symbol"};
    // The loop indexes the list with the same counter, so a wrong count has to stop the test here.
    ASSERT_EQ(hl.AttributeCount(), int(names.size()));
    for (int i = 0; i < hl.AttributeCount(); ++i) {
        EXPECT_EQ(hl.AttributeAt(i)->KeyName(), names[std::size_t(i)]);
        // The italic and bold styles checked below are set at construction and count as the
        // defaults, so a new highlighter reports no attribute as changed.
        EXPECT_TRUE(hl.AttributeAt(i)->IsDefault());
    }
    EXPECT_EQ(hl.CommentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.DocumentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.KeyAttri()->Style(), fsBold);
    EXPECT_EQ(hl.SpaceAttri()->ForegroundDefault(), clWindow);

    EXPECT_EQ(hl.DefaultAttribute(StdAttrComment), hl.CommentAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrIdentifier), hl.IdentifierAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrKeyword), hl.KeyAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrString), hl.StringAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrWhitespace), hl.SpaceAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol), hl.SymbolAttri());
    // An index that belongs to none of the standard attributes gives null, not some fallback
    // attribute.
    EXPECT_EQ(hl.DefaultAttribute(6), nullptr);

    EXPECT_EQ(hl.LanguageTitle(), "Java");
    EXPECT_EQ(hl.Capabilities(), hcRegistry);
    EXPECT_EQ(hl.DefaultFilter(), "Java Files (*.java)|*.java");
    EXPECT_FALSE(hl.IsFilterStored());
    // Only a filter that differs from the built-in text needs storing, so the flag turns true
    // after this call.
    hl.SetDefaultFilter("Fichiers Java (*.java)|*.java");
    EXPECT_TRUE(hl.IsFilterStored());
    // The 128 are the bytes from 0x80 up, which let UTF-8 letters into names. The 64 match the 52
    // ASCII letters, 10 digits, the underscore and the dollar sign.
    EXPECT_EQ(hl.IdentifierCharSet().count(), 64u + 128u);
    EXPECT_NE(hl.ExampleText().find("/**"), std::string::npos);

    // Token to attribute: both odd kinds use the invalid attribute; the line end has none.
    hl.ClearRange();
    // The line holds two tokens: "@" is of the invalid kind and the DEL byte of the unknown kind.
    // BeginLine reads the first, so two calls of NextToken reach the line end.
    hl.BeginLine("@\x7f", 0);
    EXPECT_EQ(hl.TokenAttribute(), hl.InvalidAttri());
    hl.NextToken();
    EXPECT_EQ(hl.TokenKind(), Java::tkUnknown);
    EXPECT_EQ(hl.TokenAttribute(), hl.InvalidAttri());
    hl.NextToken();
    EXPECT_TRUE(hl.AtLineEnd());
    // Code that paints tokens must therefore test for the line end, or for null, before it uses
    // the attribute.
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
}

} // namespace
} // namespace quillet
