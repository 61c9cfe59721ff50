// The PHP highlighter: golden sample, re-highlighting oracles, subtle token rules (strings with
// variable expansions, escapes, comments), keywords and settings.
#include "highlight/SynHighlighterPHP.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Php = TSynPHPSyn;

// Invalid and unknown are separate kinds: the at sign gives the first, a backslash or a UTF-8
// letter the second. Only nine attributes stand against these eleven kinds, because unknown
// borrows the identifier attribute and null has none.
const std::vector<std::string> kKindNames = {"comment", "ident",   "invalid", "key",
                                             "null",    "number",  "space",   "string",
                                             "symbol",  "unknown", "variable"};

testing::TLanguageCase PhpCase() {
    return {"sample.php",
            [] { return std::make_unique<Php>(); },
            kKindNames,
            {"\"", "'", "/*", "*/", "\\", "$a", "{$b}", "${", "}", "{", "['k']", "->x", "//", "#",
             std::string(1, '\0')},
            {},
            true}; // "{$a}{$b}" has an empty string part between the two expansions
}

QUILLET_LANGUAGE_TESTS(PhpHighlighter, PhpCase)

TEST(PhpHighlighter, LinesAndStates) {
    // U is plain code, S34 the inside of a double-quoted string and S39 the inside of a
    // single-quoted one; 34 and 39 are the character codes of the two quotes. A string left open
    // needs separate states because only the double-quoted kind expands variables and each closes
    // at its own quote.
    const TSynRangeValue U = Php::rsUnKnown, S34 = Php::rsString34, S39 = Php::rsString39;
    // Joining this one-byte string keeps the NUL, so "a" + nul + "b" + nul is four bytes long; a
    // literal holding the byte would be cut off there.
    const std::string nul(1, '\0');
    // A row holds its name, the line, the state it starts in, the tokens and the state it ends in.
    // Empty string tokens appear where a string resumes directly in front of an expansion: between
    // "{$a}" and "{$b}", at the start of a continuation line that opens with $a, and after a NUL
    // followed by $b. A subscript joins the variable when it is a plain index or a quoted key, but
    // "$a[$i]" splits into $a, "[", $i and "]", with the brackets left to the string.
    const std::vector<testing::TLineCase> cases = {
        {"keywords ignore case; array_push is not a keyword, foreach a later one",
         "ECHO Echo foreach array_push",
         U,
         {{Php::tkKey, "ECHO"},
          {Php::tkSpace, " "},
          {Php::tkKey, "Echo"},
          {Php::tkSpace, " "},
          {Php::tkKey, "foreach"},
          {Php::tkSpace, " "},
          {Php::tkIdentifier, "array_push"}},
         U},
        {"a variable inside a string splits it in three",
         "\"The number is $number\"",
         U,
         {{Php::tkString, "\"The number is "}, {Php::tkVariable, "$number"}, {Php::tkString, "\""}},
         U},
        {"braced expansions side by side leave an empty string part",
         "\"{$a}{$b}\"",
         U,
         {{Php::tkString, "\""},
          {Php::tkVariable, "{$a}"},
          {Php::tkString, ""},
          {Php::tkVariable, "{$b}"},
          {Php::tkString, "\""}},
         U},
        {"${ } with nested braces; subscripts and members stay with the variable",
         "\"${a{1}}x $a[0] $a['k'] $a->b->c $a[$i]\"",
         U,
         {{Php::tkString, "\""},
          {Php::tkVariable, "${a{1}}"},
          {Php::tkString, "x "},
          {Php::tkVariable, "$a[0]"},
          {Php::tkString, " "},
          {Php::tkVariable, "$a['k']"},
          {Php::tkString, " "},
          {Php::tkVariable, "$a->b->c"},
          {Php::tkString, " "},
          {Php::tkVariable, "$a"},
          {Php::tkString, "["},
          {Php::tkVariable, "$i"},
          {Php::tkString, "]\""}},
         U},
        {"an escaped dollar stays in the string; so does an escaped brace",
         R"("\$a \{$b}")",
         U,
         {{Php::tkString, R"("\$a \{$b}")"}},
         U},
        {"an odd run of backslashes escapes the quote, an even one does not",
         R"("a\"b\\" 'c\'d')",
         U,
         {{Php::tkString, R"("a\"b\\")"}, {Php::tkSpace, " "}, {Php::tkString, R"('c\'d')"}},
         U},
        {"a backslash at the very start of a continuation line escapes too",
         R"(\" still")",
         S34,
         {{Php::tkString, R"(\" still")"}},
         U},
        {"single-quoted strings never expand", "'$a'", U, {{Php::tkString, "'$a'"}}, U},
        {"a string left open runs on",
         "x = 'abc",
         U,
         {{Php::tkIdentifier, "x"},
          {Php::tkSpace, " "},
          {Php::tkSymbol, "="},
          {Php::tkSpace, " "},
          {Php::tkString, "'abc"}},
         S39},
        {"an empty line inside a string keeps the range", "", S34, {}, S34},
        {"a continuation line may open with an expansion",
         "$a done\";",
         S34,
         {{Php::tkString, ""},
          {Php::tkVariable, "$a"},
          {Php::tkString, " done\""},
          {Php::tkSymbol, ";"}},
         U},
        {"a block comment spans lines and closes on the same line",
         "a /* b */ c /* d",
         U,
         {{Php::tkIdentifier, "a"},
          {Php::tkSpace, " "},
          {Php::tkComment, "/* b */"},
          {Php::tkSpace, " "},
          {Php::tkIdentifier, "c"},
          {Php::tkSpace, " "},
          {Php::tkComment, "/* d"}},
         Php::rsComment},
        {"inside a comment",
         "x */ #y",
         Php::rsComment,
         {{Php::tkComment, "x */"}, {Php::tkSpace, " "}, {Php::tkComment, "#y"}},
         U},
        {"numbers: the minus and the point are number characters, two points are not",
         "1-2 1.5 1..2 .5",
         U,
         {{Php::tkNumber, "1-2"},
          {Php::tkSpace, " "},
          {Php::tkNumber, "1.5"},
          {Php::tkSpace, " "},
          {Php::tkNumber, "1"},
          {Php::tkSymbol, "."},
          {Php::tkSymbol, "."},
          {Php::tkNumber, "2"},
          {Php::tkSpace, " "},
          {Php::tkSymbol, "."},
          {Php::tkNumber, "5"}},
         U},
        {"at sign, backslash and UTF-8 letters",
         "@\\\xc3\xa9x",
         U,
         {{Php::tkInvalidSymbol, "@"}, {Php::tkUnknown, "\\\xc3\xa9"}, {Php::tkIdentifier, "x"}},
         U},
        {"the opening tag",
         "<?php",
         U,
         {{Php::tkSymbol, "<"}, {Php::tkSymbol, "?"}, {Php::tkIdentifier, "php"}},
         U},
        {"symbols take their longest form",
         "<<=->=>!=||&&%=",
         U,
         {{Php::tkSymbol, "<<="},
          {Php::tkSymbol, "->"},
          {Php::tkSymbol, "=>"},
          {Php::tkSymbol, "!="},
          {Php::tkSymbol, "||"},
          {Php::tkSymbol, "&&"},
          {Php::tkSymbol, "%="}},
         U},
        {"a NUL byte is a one-byte null token that does not end the line, also the last byte",
         "a" + nul + "b" + nul,
         U,
         {{Php::tkIdentifier, "a"},
          {Php::tkNull, nul},
          {Php::tkIdentifier, "b"},
          {Php::tkNull, nul}},
         U},
        {"a NUL inside a string or comment leaves its state running",
         "\"a" + nul + "$b\" /*" + nul + "*/",
         U,
         {{Php::tkString, "\"a"},
          {Php::tkNull, nul},
          {Php::tkString, ""},
          {Php::tkVariable, "$b"},
          {Php::tkString, "\""},
          {Php::tkSpace, " "},
          {Php::tkComment, "/*"},
          {Php::tkNull, nul},
          {Php::tkComment, "*/"}},
         U},
    };
    // The range of a folding highlighter is a pooled object: a row starts from the value a line
    // ending in its state has, and its end state is asked of the highlighter.
    Php hl;
    // Each row sets its own start state, so the rows can be reordered or extended although they
    // share one highlighter.
    for (const testing::TLineCase& c : cases) {
        // The row stores a bare state number, while LineTokens takes the range value as the
        // highlighter hands it out, so the number has to go through RangeValueOf first. A row
        // starting in S34 is thus scanned as if the line before had left a double-quoted string
        // open.
        const TSynRangeValue start = hl.RangeValueOf(Php::TRangeState(c.startRange));
        EXPECT_EQ(testing::LineTokens(hl, c.line, start), c.tokens) << c.name;
        // The end state is compared as the plain enum, not as a range value, so the row can name
        // it directly. It must be read after LineTokens, because the state changes while the
        // tokens are scanned: "x = 'abc" starts in U and reaches S39 only at its last token.
        EXPECT_EQ(hl.Range(), Php::TRangeState(c.endRange)) << c.name;
    }
}

TEST(PhpHighlighter, KeywordsAndSettings) {
    Php hl;
    // The spellings are mixed on purpose: "__line__" and "HIGHLIGHT_STRING" pass next to
    // "__FILE__" and "highlight_file", so the lookup has to ignore case in both directions.
    for (const char* word : {"__FILE__",
                             "__line__",
                             "and",
                             "array",
                             "break",
                             "case",
                             "cfunction",
                             "class",
                             "const",
                             "continue",
                             "default",
                             "die",
                             "do",
                             "double",
                             "echo",
                             "else",
                             "elseif",
                             "empty",
                             "endfor",
                             "endif",
                             "endswitch",
                             "endwhile",
                             "eval",
                             "exit",
                             "extends",
                             "false",
                             "float",
                             "for",
                             "function",
                             "global",
                             "highlight_file",
                             "HIGHLIGHT_STRING",
                             "if",
                             "include",
                             "int",
                             "integer",
                             "isset",
                             "list",
                             "new",
                             "object",
                             "old_function",
                             "or",
                             "print",
                             "real",
                             "require",
                             "return",
                             "show_source",
                             "static",
                             "string",
                             "switch",
                             "true",
                             "unset",
                             "var",
                             "while",
                             "xor"})
        EXPECT_TRUE(hl.IsReservedWord(word)) << word;
    // These include near misses of real keywords: "fi" has the letters of "if" in another order,
    // "echo1" and "_echo" add one character, and "__FILE" lacks the closing underscores. A lookup
    // that compared only a letter sum or a prefix would accept some of them.
    for (const char* word : {"foreach", "fi", "echo1", "_echo", "__FILE", "null"})
        EXPECT_FALSE(hl.IsReservedWord(word)) << word;
    // A word far longer than any keyword must be refused without the lookup running outside its
    // table.
    EXPECT_FALSE(hl.IsReservedWord(std::string(100000, 'z')));

    const std::vector<std::string> names = {"Comment", "Identifier",    "Invalid symbol",
                                            "Number",  "Reserved word", "Space",
                                            "String",  "Symbol",        "Variable"};
    // The count is a hard stop because the loop uses the same index for names, which has nine
    // entries.
    ASSERT_EQ(hl.AttributeCount(), int(names.size()));
    for (int i = 0; i < hl.AttributeCount(); ++i)
        EXPECT_EQ(hl.AttributeAt(i)->KeyName(), names[std::size_t(i)]);
    EXPECT_EQ(hl.CommentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.KeyAttri()->Style(), fsBold);
    // Spaces carry no foreground colour of their own here, unlike in the Perl highlighter, which
    // uses the window colour.
    EXPECT_EQ(hl.SpaceAttri()->Foreground(), clNone);
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol), hl.SymbolAttri());
    EXPECT_EQ(hl.LanguageTitle(), "PHP");
    // The text before the bar is what a file dialog shows and the masks after it do the filtering,
    // so a new extension has to be added in both halves.
    EXPECT_EQ(hl.DefaultFilter(),
              "PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
    // An untouched highlighter still has its default filter, so there is nothing to store.
    EXPECT_FALSE(hl.IsFilterStored());
    // The sum is 191 byte values. Only the size of the set is checked, not its members.
    EXPECT_EQ(hl.IdentifierCharSet().count(), 63u + 128u);

    // The example text: 13 lines joined by CR LF, its fifth the interpolated print.
    const std::string example = hl.ExampleText();
    // Thirteen lines need twelve separators, so this count also shows that no line break follows
    // the last line.
    EXPECT_EQ(std::count(example.begin(), example.end(), '\n'), 12);
    // The search text has a line break on both sides, so the print statement must fill a line of
    // its own, with its indent of two spaces, and can be neither the first nor the last line.
    EXPECT_NE(example.find("\r\n  print \"The number is $number\";\r\n"), std::string::npos);

    // Unknown bytes are drawn as identifiers; a NUL token has no attribute.
    hl.ClearRange();
    // The explicit length of 2 keeps the NUL in the line. The range is cleared first because
    // inside a string or comment state the backquote would belong to that token instead of being
    // unknown.
    hl.BeginLine(std::string("`\0", 2), 0);
    EXPECT_EQ(hl.TokenAttribute(), hl.IdentifierAttri());
    hl.NextToken();
    // The NUL is a real token, so the line is not over yet even though the attribute is null in
    // the next check. A loop that took a null attribute for the end of the line would drop
    // whatever follows a NUL.
    EXPECT_FALSE(hl.AtLineEnd());
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
    // Only this further step moves past the NUL, the last of the two bytes, and reaches the end.
    hl.NextToken();
    EXPECT_TRUE(hl.AtLineEnd());
}

} // namespace
} // namespace quillet
