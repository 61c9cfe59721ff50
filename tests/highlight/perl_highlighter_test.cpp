// The Perl highlighter: golden sample, re-highlighting oracles, subtle token rules, the keyword
// table and settings.
#include "highlight/SynHighlighterPerl.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Perl = TSynPerlSyn;

// Twelve kinds stand against the eleven attributes checked at the end of this file: a token of the
// unknown kind is drawn with the illegal-character attribute, and null has no entry there.
const std::vector<std::string> kKindNames = {"comment", "ident",    "key",     "null",
                                             "number",  "operator", "pragma",  "space",
                                             "string",  "symbol",   "unknown", "variable"};

// The fragments are pieces whose meaning depends on their neighbours: x is a symbol in "x=" but a
// word before a space, and $ may open a user name, a punctuation variable or a caret variable. The
// lambda builds a new highlighter per call, so no state carries over between instances. The final
// false contrasts with the PHP case, where true goes with empty string tokens.
testing::TLanguageCase PerlCase() {
    return {"sample.perl",
            [] { return std::make_unique<Perl>(); },
            kKindNames,
            {"\"", "'", "\"\"\"", "#", "\\", "$", "$^", "x", "%", "=pod", ".", "1e-5", "{", "}"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(PerlHighlighter, PerlCase)

TEST(PerlHighlighter, Lines) {
    // Each row's tokens, joined in order, give back the whole line, spaces included, so a lost or
    // doubled character fails the row. Two number rows belong together: in "1e-5" the minus is
    // followed by 5 and ends the number, giving 1e, minus and 5, while in "0x1F-e3" it is followed
    // by e and the text stays one token.
    const struct {
        const char* name;
        // This is a std::string because two rows contain a NUL byte; they pass an explicit length,
        // as a plain literal would stop at that byte.
        std::string line;
        std::vector<testing::TToken> tokens;
    } cases[] = {
        {"keywords are case-sensitive and printf is not one",
         "print Print printf",
         {{Perl::tkKey, "print"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "Print"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "printf"}}},
        {"word operators and pragmas",
         "use strict; $a eq $b",
         {{Perl::tkKey, "use"},
          {Perl::tkSpace, " "},
          {Perl::tkPragma, "strict"},
          {Perl::tkSymbol, ";"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "$a"},
          {Perl::tkSpace, " "},
          {Perl::tkOperator, "eq"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "$b"}}},
        {"punctuation variables are two characters; $12 is $1 and 2",
         "$_$1$@$$ $12",
         {{Perl::tkVariable, "$_"},
          {Perl::tkVariable, "$1"},
          {Perl::tkVariable, "$@"},
          {Perl::tkVariable, "$$"},
          {Perl::tkSpace, " "},
          {Perl::tkVariable, "$1"},
          {Perl::tkNumber, "2"}}},
        {"caret variables",
         "$^W $^",
         {{Perl::tkVariable, "$^W"}, {Perl::tkSpace, " "}, {Perl::tkVariable, "$^"}}},
        {"special variables carry their sigil; user ones are identifiers; $a$b is one word",
         "$ENV %INC @ARGV $foo %hash @list $a$b",
         {{Perl::tkVariable, "$ENV"},
          {Perl::tkSpace, " "},
          {Perl::tkVariable, "%INC"},
          {Perl::tkSpace, " "},
          {Perl::tkVariable, "@ARGV"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "$foo"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "%hash"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "@list"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "$a$b"}}},
        {"x= is a symbol; x and % before a space are looked up as words",
         "x= x 3 a % b",
         {{Perl::tkSymbol, "x="},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "x"},
          {Perl::tkSpace, " "},
          {Perl::tkNumber, "3"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "a"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "%"},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "b"}}},
        {"a lone x or % at the line end is a symbol", "%", {{Perl::tkSymbol, "%"}}},
        {"a dot between spaces is a number; between words a symbol",
         "a . b.c",
         {{Perl::tkIdentifier, "a"},
          {Perl::tkSpace, " "},
          {Perl::tkNumber, "."},
          {Perl::tkSpace, " "},
          {Perl::tkIdentifier, "b"},
          {Perl::tkSymbol, "."},
          {Perl::tkIdentifier, "c"}}},
        {"1e-5 is 1e, minus, 5; 1..5 and ... and .=",
         "1e-5 1..5 ...0 .=",
         {{Perl::tkNumber, "1e"},
          {Perl::tkSymbol, "-"},
          {Perl::tkNumber, "5"},
          {Perl::tkSpace, " "},
          {Perl::tkNumber, "1"},
          {Perl::tkSymbol, ".."},
          {Perl::tkNumber, "5"},
          {Perl::tkSpace, " "},
          {Perl::tkSymbol, "..."},
          {Perl::tkNumber, "0"},
          {Perl::tkSpace, " "},
          {Perl::tkSymbol, ".="}}},
        {"a minus before e stays in the number", "0x1F-e3", {{Perl::tkNumber, "0x1F-e3"}}},
        {"longest symbols",
         "<=>**=||=&&=->=~!~::",
         {{Perl::tkSymbol, "<=>"},
          {Perl::tkSymbol, "**="},
          {Perl::tkSymbol, "||="},
          {Perl::tkSymbol, "&&="},
          {Perl::tkSymbol, "->"},
          {Perl::tkSymbol, "=~"},
          {Perl::tkSymbol, "!~"},
          {Perl::tkSymbol, "::"}}},
        {"strings: escaped quote, three quotes, no escapes in single quotes",
         R"("a\"b" """c" 'd\'e')",
         {{Perl::tkString, R"("a\"b")"},
          {Perl::tkSpace, " "},
          {Perl::tkString, R"("""c")"},
          {Perl::tkSpace, " "},
          {Perl::tkString, R"('d\')"},
          {Perl::tkIdentifier, "e"},
          {Perl::tkString, "'"}}},
        {"an open string ends at the line end", "\"open", {{Perl::tkString, "\"open"}}},
        {"a comment takes the rest of the line, a NUL included",
         std::string("a # b\0c", 7),
         {{Perl::tkIdentifier, "a"},
          {Perl::tkSpace, " "},
          {Perl::tkComment, std::string("# b\0c", 5)}}},
        {"a NUL between tokens is a character of its own",
         std::string("a\0b", 3),
         {{Perl::tkIdentifier, "a"},
          {Perl::tkUnknown, std::string(1, '\0')},
          {Perl::tkIdentifier, "b"}}},
        {"no documentation blocks", "=pod", {{Perl::tkSymbol, "="}, {Perl::tkIdentifier, "pod"}}},
        {"a UTF-8 letter and the backquote are unknown",
         "\xc3\xa9`y",
         {{Perl::tkUnknown, "\xc3\xa9`"}, {Perl::tkIdentifier, "y"}}},
    };
    // One highlighter serves all rows, so state leaking out of one line would also show up in the
    // rows after it.
    Perl hl;
    hl.ClearRange();
    // The cleared range is taken before the first scan and serves as the reference for the check
    // after each row.
    const TSynRangeValue cleared = hl.CurrentRange();
    for (const auto& c : cases) {
        // The range is read only after the tokens have been collected, when the line has been
        // scanned to its end. EXPECT lets the remaining rows run after a failure, and the row name
        // tells which one broke.
        EXPECT_EQ(testing::LineTokens(hl, c.line), c.tokens) << c.name;
        // No state across lines: no row holds a brace, so the fold range is the cleared one too.
        EXPECT_EQ(hl.CurrentRange(), cleared) << c.name;
    }
}

TEST(PerlHighlighter, KeywordTableAndSettings) {
    // A word of each kind, the first and last of the key list, and the largest byte sum.
    EXPECT_EQ(Perl::KeywordKind("abs"), Perl::tkKey);
    EXPECT_EQ(Perl::KeywordKind("write"), Perl::tkKey);
    // Word operators have a kind of their own, which is why the reserved-word query further down
    // says no to "and".
    EXPECT_EQ(Perl::KeywordKind("xor"), Perl::tkOperator);
    EXPECT_EQ(Perl::KeywordKind("vars"), Perl::tkPragma);
    // The sigil is part of the word that is looked up, so it has to be passed along with the name.
    EXPECT_EQ(Perl::KeywordKind("$FORMAT_LINE_BREAK_CHARACTERS"), Perl::tkVariable);
    EXPECT_EQ(Perl::KeywordKind("@INC"), Perl::tkVariable);
    // The same letters with another sigil are a different word: @INC is in the table and $INC is
    // not, so it falls back to an identifier.
    EXPECT_EQ(Perl::KeywordKind("$INC"), Perl::tkIdentifier);
    // Both words sum to 97 + 98 + 115 = 310, so an equal sum is not enough and the text itself has
    // to be compared.
    EXPECT_EQ(Perl::KeywordKind("sba"), Perl::tkIdentifier); // same byte sum as "abs"
    // The byte sum here is 122 * 100000 = 12200000, so a lookup that uses the sum as an index must
    // turn away values beyond its table.
    EXPECT_EQ(Perl::KeywordKind(std::string(100000, 'z')), Perl::tkIdentifier);

    Perl hl;
    EXPECT_TRUE(hl.IsReservedWord("while"));
    EXPECT_FALSE(hl.IsReservedWord("and"));
    const std::vector<std::string> names = {"Comment",  "Identifier", "Illegal char",  "Number",
                                            "Operator", "Pragma",     "Reserved word", "Space",
                                            "String",   "Symbol",     "Variable"};
    // ASSERT stops the test on a wrong count; otherwise the loop below could index past the end of
    // names.
    ASSERT_EQ(hl.AttributeCount(), int(names.size()));
    for (int i = 0; i < hl.AttributeCount(); ++i)
        EXPECT_EQ(hl.AttributeAt(i)->KeyName(), names[std::size_t(i)]);
    EXPECT_EQ(hl.PragmaAttri()->Style(), fsBold);
    // This reads the stored default style, whereas the line above reads the current one; on a new
    // highlighter both are bold.
    EXPECT_EQ(hl.VariableAttri()->StyleDefault(), fsBold);
    EXPECT_EQ(hl.SpaceAttri()->Foreground(), clWindow);
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol), hl.SymbolAttri());
    // An index with no attribute behind it gives null, so a caller has to test the result before
    // using it.
    EXPECT_EQ(hl.DefaultAttribute(6), nullptr);
    EXPECT_EQ(hl.LanguageTitle(), "Perl");
    EXPECT_EQ(hl.DefaultFilter(), "Perl Files (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
    EXPECT_FALSE(hl.IsFilterStored());
    // The sum is 194 of the 256 byte values. It pins the size of the set, not which characters are
    // in it, so swapping one character for another would go unnoticed.
    EXPECT_EQ(hl.IdentifierCharSet().count(), 2u + 10u + 27u + 1u + 26u + 128u);

    // BeginLine already scans the first token, so its attribute can be read before any call to
    // NextToken.
    hl.BeginLine("`", 0);
    EXPECT_EQ(hl.TokenAttribute(), hl.InvalidAttri());
    hl.NextToken();
    EXPECT_TRUE(hl.AtLineEnd());
    // Past the last token there is no attribute, so a drawing loop has to check AtLineEnd before
    // it uses the pointer.
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
}

} // namespace
} // namespace quillet
