// The Go highlighter: golden sample with fold levels, re-highlighting oracles, and the rules that
// need care (raw strings and comments over lines, runes, numbers).
#include "highlight/SynHighlighterGo.h"
#include "tests/highlight/fold_ranges.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Go = TSynGoSyn;
using Token = testing::TToken;

const std::vector<std::string> kKindNames = {"comment",  "ident",  "key",    "type",  "constant",
                                             "function", "null",   "number", "space", "string",
                                             "char",     "symbol", "unknown"};

testing::TLanguageCase GoCase() {
    // The fragments include "`a{" because one backquote can turn everything after it, braces
    // included, from code into string text and back. Passing StackFoldLevels adds the depth and
    // lowest depth to what is recorded for a line, so a brace counted by mistake shows even where
    // the tokens agree.
    return {"sample.go",
            [] { return std::make_unique<Go>(); },
            kKindNames,
            {"/*", "*/", "\"", "'", "`", "\\", "//", "{", "}", "x", " ", "func", "0x", "`a{"},
            testing::StackFoldLevels,
            false};
}

QUILLET_LANGUAGE_TESTS(GoHighlighter, GoCase)

// A line scanned after `lead` (itself scanned from the cleared range), with the tokens it gives
// and the state it ends in.
struct TStateCase {
    const char* name;
    std::string lead;
    std::string line;
    std::vector<Token> tokens;
    Go::TRangeState endState;
};

TEST(GoHighlighter, LinesAndStates) {
    const std::vector<TStateCase> cases = {
        {"raw string opens",
         "",
         "s := `a",
         {{Go::tkIdentifier, "s"},
          {Go::tkSpace, " "},
          {Go::tkSymbol, ":"},
          {Go::tkSymbol, "="},
          {Go::tkSpace, " "},
          {Go::tkString, "`a"}},
         Go::rsRawString},
        {"a raw string takes no escapes and closes",
         "`",
         "a\\` + b",
         {{Go::tkString, "a\\`"},
          {Go::tkSpace, " "},
          {Go::tkSymbol, "+"},
          {Go::tkSpace, " "},
          {Go::tkIdentifier, "b"}},
         Go::rsCode},
        {"braces inside a raw string do not fold",
         "`",
         "{ } {",
         {{Go::tkString, "{ } {"}},
         Go::rsRawString},
        {"an empty line inside a raw string", "`", "", {}, Go::rsRawString},
        {"block comment opens",
         "",
         "x /* c",
         {{Go::tkIdentifier, "x"}, {Go::tkSpace, " "}, {Go::tkComment, "/* c"}},
         Go::rsComment},
        {"block comments do not nest",
         "/*",
         "/* */ y",
         {{Go::tkComment, "/* */"}, {Go::tkSpace, " "}, {Go::tkIdentifier, "y"}},
         Go::rsCode},
        {"/*/ does not close itself", "", "/*/", {{Go::tkComment, "/*/"}}, Go::rsComment},
        {"an unclosed interpreted string ends with its line",
         "",
         "\"abc",
         {{Go::tkString, "\"abc"}},
         Go::rsCode},
    };
    for (const TStateCase& c : cases) {
        Go hl;
        // Puts the highlighter in its starting state. It is not called again before the second
        // line, because the state left by the lead is exactly what that line has to begin with.
        hl.ClearRange();
        hl.BeginLine(c.lead, 0);
        // The end state is reached by passing the tokens, so the lead has to be walked to its end
        // before the next line begins.
        hl.SkipToLineEnd();
        hl.BeginLine(c.line, 1);
        // Collecting the tokens also carries the scan to the end of the line, so Range() below
        // must be read after this and not before.
        const std::vector<Token> got = testing::RestOfLineTokens(hl);
        EXPECT_EQ(got, c.tokens) << c.name << "\n  got: " << testing::Describe(got, kKindNames);
        EXPECT_EQ(hl.Range(), c.endState) << c.name;
    }
}

TEST(GoHighlighter, OneLineRules) {
    Go hl;
    // The numbers mark where a token stops: "1." keeps its dot, "1e" gives the number 1 and the
    // identifier e, and the dot in "a.b" is a symbol. The two bytes of the multi-byte rune stay in
    // one token. The NUL row needs its length of 3, or the string would end after "a".
    const std::vector<testing::TClearedLineCase> cases = {
        {"rune", "'x'", {{Go::tkChar, "'x'"}}},
        {"hex rune", "'\\x41'", {{Go::tkChar, "'\\x41'"}}},
        {"escaped apostrophe", "'\\''", {{Go::tkChar, "'\\''"}}},
        {"multi-byte rune", "'\xc3\xa9'", {{Go::tkChar, "'\xc3\xa9'"}}},
        {"escaped quote",
         "\"a\\\"b\" c",
         {{Go::tkString, "\"a\\\"b\""}, {Go::tkSpace, " "}, {Go::tkIdentifier, "c"}}},
        {"numbers",
         "0x_FF 0o17 0B101 017 1_000",
         {{Go::tkNumber, "0x_FF"},
          {Go::tkSpace, " "},
          {Go::tkNumber, "0o17"},
          {Go::tkSpace, " "},
          {Go::tkNumber, "0B101"},
          {Go::tkSpace, " "},
          {Go::tkNumber, "017"},
          {Go::tkSpace, " "},
          {Go::tkNumber, "1_000"}}},
        {"floats and imaginary",
         "1.5e-3 .5 1. 0x1.8p+1 2i 1e3i",
         {{Go::tkNumber, "1.5e-3"},
          {Go::tkSpace, " "},
          {Go::tkNumber, ".5"},
          {Go::tkSpace, " "},
          {Go::tkNumber, "1."},
          {Go::tkSpace, " "},
          {Go::tkNumber, "0x1.8p+1"},
          {Go::tkSpace, " "},
          {Go::tkNumber, "2i"},
          {Go::tkSpace, " "},
          {Go::tkNumber, "1e3i"}}},
        {"an e without digits is no exponent",
         "1e",
         {{Go::tkNumber, "1"}, {Go::tkIdentifier, "e"}}},
        {"a selector dot",
         "a.b",
         {{Go::tkIdentifier, "a"}, {Go::tkSymbol, "."}, {Go::tkIdentifier, "b"}}},
        {"predeclared names",
         "int nil len x",
         {{Go::tkType, "int"},
          {Go::tkSpace, " "},
          {Go::tkConstant, "nil"},
          {Go::tkSpace, " "},
          {Go::tkFunction, "len"},
          {Go::tkSpace, " "},
          {Go::tkIdentifier, "x"}}},
        {"keywords are case-sensitive",
         "Func func",
         {{Go::tkIdentifier, "Func"}, {Go::tkSpace, " "}, {Go::tkKey, "func"}}},
        {"a line comment",
         "x // y /*",
         {{Go::tkIdentifier, "x"}, {Go::tkSpace, " "}, {Go::tkComment, "// y /*"}}},
        {"a NUL is an ordinary byte",
         std::string("a\0b", 3),
         {{Go::tkIdentifier, "a"}, {Go::tkUnknown, std::string(1, '\0')}, {Go::tkIdentifier, "b"}}},
    };
    // Also requires every row to finish in rsCode, so a string, rune or line comment that leaked
    // into the next line would fail here even with the right tokens.
    testing::CheckFoldingLineCases(hl, cases, kKindNames, Go::rsCode);
}

TEST(GoHighlighter, BracesFoldAndAStrayCloserDoesNotUnderflow) {
    Go hl;
    hl.ClearRange();
    // Two braces open and one closes, which leaves depth 1. The braces in the string, the comment
    // and the rune would add three more if they were counted.
    hl.BeginLine("func a() { if x { \"{\" /* { */ '{' }", 0);
    hl.SkipToLineEnd();
    EXPECT_EQ(hl.WorkingRange().StackDepth(), 1);
    // Three closers meet a depth of 1: the first brings it to 0 and the other two have to leave it
    // there.
    hl.BeginLine("} } }", 1);
    hl.SkipToLineEnd();
    EXPECT_EQ(hl.WorkingRange().StackDepth(), 0);
}

// What the gutter and the folded view read: a block per brace pair, ending on its closing line;
// braces in comments and strings do not count.
TEST(GoHighlighter, FoldReadersSeeBracePairs) {
    Go hl;
    // Declared after the highlighter, so it is destroyed first and can still detach its lines from
    // it.
    const testing::TScannedText scanned(
        hl, "func a() {\n\tif x { y } else {\n\t\t/* } */ `}`\n\t}\n}\n");
    // On index 1 the depth goes 1, 2, 1, 2. The lowest is 1, so the line opens 2 - 1 = 1 block and
    // closes none; the balanced pair around y does not show. The closers on index 2 sit in a
    // comment and a raw string, which gives 0/0.
    EXPECT_EQ(scanned.BlockCounts(), "1/0 1/0 0/0 0/1 0/1");
    EXPECT_EQ(hl.FoldLastLine(0, 0), 4);
    EXPECT_EQ(hl.FoldLastLine(1, 0), 3);
}

TEST(GoHighlighter, AttributesAndFilter) {
    Go hl;
    // Eleven names for thirteen token kinds: the null and unknown kinds have no attribute name of
    // their own here.
    testing::CheckAttributeNames(hl, {"Character", "Comment", "Constant", "Data type", "Function",
                                      "Identifier", "Number", "Reserved word", "Space", "String",
                                      "Symbol"});
    testing::CheckDefaultAttributes(hl, {hl.CommentAttri(), hl.IdentifierAttri(), hl.KeyAttri(),
                                         hl.StringAttri(), hl.SpaceAttri(), hl.SymbolAttri()});
    EXPECT_EQ(hl.DefaultFilter(), "Go Files (*.go)|*.go");
}

} // namespace
} // namespace quillet
