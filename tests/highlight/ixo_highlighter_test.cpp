// The configurable keyword highlighter in its Ixo configuration: the shared language tests, its
// subtle rules as one table, and the settings that rebuild the character table.
#include "highlight/SynHighlighterAny.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Any = TSynAnySyn;
using testing::LineTokens;
using testing::TToken;

// Each call returns a separately configured object that the caller owns, so a test may change its
// settings without touching another test.
std::unique_ptr<Any> MakeIxo() {
    auto hl = std::make_unique<Any>();
    ApplyIxoConfiguration(*hl);
    return hl;
}

// The fragments include both comment marks apart from each other, so that joined pieces can leave
// a block comment open or close one that was never opened. "0x", ".." and "#1" aim at the edges of
// the number and string rules.
testing::TLanguageCase IxoCase() {
    return {"sample.ixo",
            [] { return MakeIxo(); },
            {"comment", "ident", "key", "null", "number", "preproc", "space", "string", "symbol",
             "unknown", "constant", "object", "entity", "dollar", "dot"},
            {"/*", "*/", "//", "\"", "'", "while", "x", "0x", "..", "(", "{", ";", " ", "#1"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(IxoHighlighter, IxoCase)

TEST(IxoHighlighter, LinesAndStates) {
    auto hl = MakeIxo();
    const TSynRangeValue none = Any::rsUnKnown;
    const TSynRangeValue comment = Any::rsCStyle;
    const std::vector<testing::TLineCase> cases = {
        {"keywords in any case; - ? ! are word characters",
         "while While WHILE while-x while?",
         none,
         {{Any::tkKey, "while"},
          {Any::tkSpace, " "},
          {Any::tkKey, "While"},
          {Any::tkSpace, " "},
          {Any::tkKey, "WHILE"},
          {Any::tkSpace, " "},
          {Any::tkIdentifier, "while-x"},
          {Any::tkSpace, " "},
          {Any::tkIdentifier, "while?"}},
         none},
        {"a block comment runs on", "/* a", none, {{Any::tkComment, "/* a"}}, comment},
        {"and ends",
         "b */ c",
         comment,
         {{Any::tkComment, "b */"}, {Any::tkSpace, " "}, {Any::tkIdentifier, "c"}},
         none},
        {"single quotes are no delimiter",
         "'word'",
         none,
         {{Any::tkUnknown, "'"}, {Any::tkIdentifier, "word"}, {Any::tkUnknown, "'"}},
         none},
        {"an unclosed string ends with the line", "\"abc", none, {{Any::tkString, "\"abc"}}, none},
        {"numbers",
         "0x1F 1..5 $Fa 2.5e3 #12",
         none,
         {{Any::tkNumber, "0x1F"},
          {Any::tkSpace, " "},
          {Any::tkNumber, "1"},
          {Any::tkSymbol, "."},
          {Any::tkSymbol, "."},
          {Any::tkNumber, "5"},
          {Any::tkSpace, " "},
          {Any::tkNumber, "$Fa"},
          {Any::tkSpace, " "},
          {Any::tkNumber, "2.5e3"},
          {Any::tkSpace, " "},
          {Any::tkString, "#12"}},
         none},
        {"symbols, unknown runs and the line comment",
         "f({x;}) // c",
         none,
         {{Any::tkIdentifier, "f"},
          {Any::tkSymbol, "("},
          {Any::tkSymbol, "{"},
          {Any::tkIdentifier, "x"},
          {Any::tkSymbol, ";"},
          {Any::tkUnknown, "})"},
          {Any::tkSpace, " "},
          {Any::tkComment, "// c"}},
         none},
        {"a lone slash; odd bytes join the unknown run",
         "a / b+\xc3\xa9",
         none,
         {{Any::tkIdentifier, "a"},
          {Any::tkSpace, " "},
          {Any::tkSymbol, "/"},
          {Any::tkSpace, " "},
          {Any::tkIdentifier, "b"},
          {Any::tkUnknown, "+\xc3\xa9"}},
         none},
    };
    testing::CheckLineCases(*hl, cases);
}

TEST(IxoHighlighter, SettingsRebuildTheTable) {
    // The steps below build on each other: every scan sees all the settings made before it, so
    // moving a block changes what the later ones expect.
    auto hl = MakeIxo();
    EXPECT_EQ(hl->KeyWords().size(), 20u);
    EXPECT_TRUE(hl->IsReservedWord("foreach"));
    // A hyphen is a word character, so "for-each" is looked up as one word, and that word is not
    // in the list.
    EXPECT_FALSE(hl->IsReservedWord("for-each"));
    EXPECT_EQ(hl->IdentifierChars().size(), 144u);
    EXPECT_EQ(hl->KeyAttri()->Foreground(), clHotLight);
    EXPECT_EQ(hl->KeyAttri()->Style(), fsBold);
    EXPECT_EQ(hl->NumberAttri()->Foreground(), TColor(4841961));
    EXPECT_EQ(hl->CommentAttri()->Style(), fsItalic);
    // No line has been scanned yet, so there is no current token to give an attribute.
    EXPECT_EQ(hl->TokenAttribute(), nullptr);

    // The delimiter is replaced, not added: the double quote, which opened strings until now,
    // becomes an unknown character.
    hl->SetStringDelim(sdSingleQuote);
    EXPECT_EQ(
        LineTokens(*hl, "'a' \"", Any::rsUnKnown),
        (std::vector<TToken>{{Any::tkString, "'a'"}, {Any::tkSpace, " "}, {Any::tkUnknown, "\""}}));
    // This set replaces the old comment styles. The apostrophe is now claimed twice, as string
    // delimiter and as VB comment, and the comment wins: "' e" below is a comment up to the line
    // end.
    hl->SetComments({csPasStyle, csAnsiStyle, csAsmStyle, csVBStyle});
    // With this on, "$v1" is a variable; with it off, the table above reads "$Fa" as a number.
    hl->SetDollarVariables(true);
    // An active dot takes the word after it into its own token, so "x.len" splits into "x" and
    // ".len".
    hl->SetActiveDot(true);
    // Constants are folded to upper case and duplicates dropped, so the two spellings leave the
    // single entry "PI".
    hl->SetConstants({"pi", "Pi"});
    EXPECT_EQ(hl->Constants(), std::vector<std::string>{"PI"});
    EXPECT_EQ(LineTokens(*hl, "{c} (*d*) (. $v1 x.len PI ' e", Any::rsUnKnown),
              (std::vector<TToken>{{Any::tkComment, "{c}"},
                                   {Any::tkSpace, " "},
                                   {Any::tkComment, "(*d*)"},
                                   {Any::tkSpace, " "},
                                   {Any::tkSymbol, "(."},
                                   {Any::tkSpace, " "},
                                   {Any::tkDollarVariable, "$v1"},
                                   {Any::tkSpace, " "},
                                   {Any::tkIdentifier, "x"},
                                   {Any::tkDot, ".len"},
                                   {Any::tkSpace, " "},
                                   {Any::tkConstant, "PI"},
                                   {Any::tkSpace, " "},
                                   {Any::tkComment, "' e"}}));
    // The semicolon, a plain symbol in the first table, opens a comment now that the asm style is
    // set.
    EXPECT_EQ(LineTokens(*hl, "; asm"), (std::vector<TToken>{{Any::tkComment, "; asm"}}));

    // Markup and entities take effect at the next rebuild; the in-tag flag rides in the range.
    hl->SetMarkup(true);
    hl->SetEntity(true);
    // This call has to come after the two above: it brings the rebuild that puts them into effect.
    hl->SetDollarVariables(false);
    TSynRangeValue end = 0;
    // The word "if" is an identifier before the "<" and a key after it, since the tag is then
    // open. "&amp;" is an entity including its semicolon, which therefore does not start an asm
    // comment; "&x" has no semicolon and falls apart into a symbol and an identifier.
    EXPECT_EQ(LineTokens(*hl, "if <if / &amp; &x", Any::rsUnKnown, &end),
              (std::vector<TToken>{{Any::tkIdentifier, "if"},
                                   {Any::tkSpace, " "},
                                   {Any::tkKey, "<"},
                                   {Any::tkKey, "if"},
                                   {Any::tkSpace, " "},
                                   {Any::tkKey, "/"},
                                   {Any::tkSpace, " "},
                                   {Any::tkEntity, "&amp;"},
                                   {Any::tkSpace, " "},
                                   {Any::tkSymbol, "&"},
                                   {Any::tkIdentifier, "x"}}));
    // Starting from the saved end range keeps the tag open, so "if" is a key although this line
    // has no "<".
    EXPECT_EQ(LineTokens(*hl, "if>", end),
              (std::vector<TToken>{{Any::tkKey, "if"}, {Any::tkKey, ">"}}));
}

} // namespace
} // namespace quillet
