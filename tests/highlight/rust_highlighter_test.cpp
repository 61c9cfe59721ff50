// The Rust highlighter: golden sample with fold levels, re-highlighting oracles, and the rules
// that need care (nesting, raw-string hashes, lifetimes against characters, suffixes).
#include "highlight/SynHighlighterRust.h"
#include "tests/highlight/fold_ranges.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Rust = TSynRustSyn;
using Token = testing::TToken;

// These strings carry no kind of their own, so position is the one link to a token kind. If a kind
// is added or moved in TSynRustSyn, this list has to change at the same place, or failure messages
// will name the wrong kind.
const std::vector<std::string> kKindNames = {"comment",  "doc",       "ident", "key",    "type",
                                             "null",     "number",    "space", "string", "char",
                                             "lifetime", "attribute", "macro", "symbol", "unknown"};

// Openers and closers are separate fragments, so a run of them can leave a comment, string or raw
// string open, or meet a closer with the wrong hash count: r##" followed by "# stays open.
// StackFoldLevels supplies the fold levels that go with the golden sample.
testing::TLanguageCase RustCase() {
    return {"sample.rs",
            [] { return std::make_unique<Rust>(); },
            kKindNames,
            {"/*", "*/", "\"", "'", "r#\"", "\"#", "r##\"", "\"##", "\\", "//", "{", "}", "b'",
             "'a", "#[", "x!", " ", "/* /*"},
            testing::StackFoldLevels,
            false};
}

QUILLET_LANGUAGE_TESTS(RustHighlighter, RustCase)

// A line scanned after `lead` (itself scanned from the cleared range), with the tokens it gives
// and the state and count it ends in.
struct TStateCase {
    const char* name;
    // May be empty, in which case the line under test starts in plain code.
    std::string lead;
    std::string line;
    std::vector<Token> tokens;
    Rust::TRangeState endState;
    // What is counted depends on the state: open levels inside a comment or doc comment, hashes
    // inside a raw string. In these cases it is 0 for code and for an ordinary string.
    std::uint32_t endCount;
};

// Runs two lines through one highlighter so that the second starts in whatever state the first
// left. Each case gets a new highlighter, so a case that ends inside a comment cannot affect the
// next.
void CheckStateCases(const std::vector<TStateCase>& cases) {
    for (const TStateCase& c : cases) {
        Rust hl;
        hl.ClearRange();
        hl.BeginLine(c.lead, 0);
        hl.SkipToLineEnd();
        // ClearRange is deliberately not repeated here: it would drop the state the lead built up.
        hl.BeginLine(c.line, 1);
        // Collecting the tokens also moves the scan to the end of the line, so this must come
        // before Range and RangeCount are read.
        const std::vector<Token> got = testing::RestOfLineTokens(hl);
        EXPECT_EQ(got, c.tokens) << c.name << "\n  got: " << testing::Describe(got, kKindNames);
        EXPECT_EQ(hl.Range(), c.endState) << c.name;
        EXPECT_EQ(hl.RangeCount(), c.endCount) << c.name;
    }
}

TEST(RustHighlighter, LinesAndStates) {
    const std::vector<TStateCase> cases = {
        {"nested comment keeps its depth",
         "",
         "a /* one /* two */",
         {{Rust::tkIdentifier, "a"}, {Rust::tkSpace, " "}, {Rust::tkComment, "/* one /* two */"}},
         Rust::rsComment,
         1},
        {"the last close ends a nested comment",
         "/* /*",
         "*/ */ x",
         {{Rust::tkComment, "*/ */"}, {Rust::tkSpace, " "}, {Rust::tkIdentifier, "x"}},
         Rust::rsCode,
         0},
        {"an empty line inside a comment keeps the depth", "/* /* /*", "", {}, Rust::rsComment, 3},
        {"doc block comment runs on",
         "",
         "/** doc",
         {{Rust::tkDocComment, "/** doc"}},
         Rust::rsDocComment,
         1},
        {"a doc comment nests too",
         "/*! a /*",
         "*/ b",
         {{Rust::tkDocComment, "*/ b"}},
         Rust::rsDocComment,
         1},
        {"/**/ and /*** are plain comments",
         "",
         "/**/ /*** x */",
         {{Rust::tkComment, "/**/"}, {Rust::tkSpace, " "}, {Rust::tkComment, "/*** x */"}},
         Rust::rsCode,
         0},
        {"/*/ does not close itself", "", "/*/", {{Rust::tkComment, "/*/"}}, Rust::rsComment, 1},
        {"raw string keeps its hash count",
         "",
         "r##\"a \"# b",
         {{Rust::tkString, "r##\"a \"# b"}},
         Rust::rsRawString,
         2},
        {"fewer hashes do not close a raw string",
         "r##\"",
         "\"# \"##;",
         {{Rust::tkString, "\"# \"##"}, {Rust::tkSymbol, ";"}},
         Rust::rsCode,
         0},
        {"a raw string takes no escapes",
         "",
         "r\"a\\\" b",
         {{Rust::tkString, "r\"a\\\""}, {Rust::tkSpace, " "}, {Rust::tkIdentifier, "b"}},
         Rust::rsCode,
         0},
        {"raw byte string", "", "br#\"x\"#", {{Rust::tkString, "br#\"x\"#"}}, Rust::rsCode, 0},
        {"an unclosed raw byte string",
         "",
         "br#\"x\"",
         {{Rust::tkString, "br#\"x\""}},
         Rust::rsRawString,
         1},
        {"a string runs over lines", "", "\"abc", {{Rust::tkString, "\"abc"}}, Rust::rsString, 0},
        {"an escaped quote does not close a string",
         "\"",
         "a\\\"b\" c",
         {{Rust::tkString, "a\\\"b\""}, {Rust::tkSpace, " "}, {Rust::tkIdentifier, "c"}},
         Rust::rsCode,
         0},
        {"a backslash at the line end stays in the string",
         "\"",
         "x\\",
         {{Rust::tkString, "x\\"}},
         Rust::rsString,
         0},
    };
    CheckStateCases(cases);
}

// Rules that need a look ahead within one line. A dot joins a number in "1.;" but not in "1..2" or
// "1.max", where another dot or a name follows. A bang joins a name in "println!(" but not in
// "a!=b", where it is part of an operator.
TEST(RustHighlighter, OneLineRules) {
    Rust hl;
    // An apostrophe makes a character when a closing one follows a single character or an escape.
    // So 'a' is one token, while 'ab' is the lifetime 'ab and a symbol. The two bytes c3 a9 count
    // as one character. An attribute token runs from the hash through the path and stops before a
    // bracket, and "union" is a keyword before a name but an identifier after a dot. The NUL case
    // gives its length, since a plain literal would end at the NUL.
    const std::vector<testing::TClearedLineCase> cases = {
        {"lifetime",
         "&'a str",
         {{Rust::tkSymbol, "&"},
          {Rust::tkLifetime, "'a"},
          {Rust::tkSpace, " "},
          {Rust::tkType, "str"}}},
        {"char literal", "'a'", {{Rust::tkChar, "'a'"}}},
        {"escaped char", "'\\n'", {{Rust::tkChar, "'\\n'"}}},
        {"escaped apostrophe", "'\\''", {{Rust::tkChar, "'\\''"}}},
        {"unicode escape", "'\\u{1F600}'", {{Rust::tkChar, "'\\u{1F600}'"}}},
        {"hex escape", "'\\x41'", {{Rust::tkChar, "'\\x41'"}}},
        {"multi-byte char", "'\xc3\xa9'", {{Rust::tkChar, "'\xc3\xa9'"}}},
        {"byte char", "b'x'", {{Rust::tkChar, "b'x'"}}},
        {"static lifetime and label",
         "'static 'outer:",
         {{Rust::tkLifetime, "'static"},
          {Rust::tkSpace, " "},
          {Rust::tkLifetime, "'outer"},
          {Rust::tkSymbol, ":"}}},
        {"a long name after an apostrophe is a lifetime",
         "'ab'",
         {{Rust::tkLifetime, "'ab"}, {Rust::tkSymbol, "'"}}},
        {"a lone apostrophe", "' '", {{Rust::tkChar, "' '"}}},
        {"two apostrophes", "''", {{Rust::tkSymbol, "'"}, {Rust::tkSymbol, "'"}}},
        {"suffixes",
         "1u8 2.0f64 0x_ff 1e-3 0b1_0i32",
         {{Rust::tkNumber, "1u8"},
          {Rust::tkSpace, " "},
          {Rust::tkNumber, "2.0f64"},
          {Rust::tkSpace, " "},
          {Rust::tkNumber, "0x_ff"},
          {Rust::tkSpace, " "},
          {Rust::tkNumber, "1e-3"},
          {Rust::tkSpace, " "},
          {Rust::tkNumber, "0b1_0i32"}}},
        {"a range is no float",
         "1..2",
         {{Rust::tkNumber, "1"},
          {Rust::tkSymbol, "."},
          {Rust::tkSymbol, "."},
          {Rust::tkNumber, "2"}}},
        {"a method call on a number",
         "1.max",
         {{Rust::tkNumber, "1"}, {Rust::tkSymbol, "."}, {Rust::tkIdentifier, "max"}}},
        {"a trailing dot float", "1.;", {{Rust::tkNumber, "1."}, {Rust::tkSymbol, ";"}}},
        {"doc comments and not", "/// d", {{Rust::tkDocComment, "/// d"}}},
        {"inner doc", "//! d", {{Rust::tkDocComment, "//! d"}}},
        {"four slashes", "//// c", {{Rust::tkComment, "//// c"}}},
        {"attribute",
         "#[derive(Debug)]",
         {{Rust::tkAttribute, "#[derive"},
          {Rust::tkSymbol, "("},
          {Rust::tkIdentifier, "Debug"},
          {Rust::tkSymbol, ")"},
          {Rust::tkSymbol, "]"}}},
        {"inner attribute with a path",
         "#![rustfmt::skip]",
         {{Rust::tkAttribute, "#![rustfmt::skip"}, {Rust::tkSymbol, "]"}}},
        {"a hash alone", "#x", {{Rust::tkSymbol, "#"}, {Rust::tkIdentifier, "x"}}},
        {"macro",
         "println!(x)",
         {{Rust::tkMacro, "println!"},
          {Rust::tkSymbol, "("},
          {Rust::tkIdentifier, "x"},
          {Rust::tkSymbol, ")"}}},
        {"not equal is no macro",
         "a!=b",
         {{Rust::tkIdentifier, "a"},
          {Rust::tkSymbol, "!"},
          {Rust::tkSymbol, "="},
          {Rust::tkIdentifier, "b"}}},
        {"raw identifier", "r#type", {{Rust::tkIdentifier, "r#type"}}},
        {"union declares",
         "union U",
         {{Rust::tkKey, "union"}, {Rust::tkSpace, " "}, {Rust::tkIdentifier, "U"}}},
        {"union as a method",
         "a.union(b)",
         {{Rust::tkIdentifier, "a"},
          {Rust::tkSymbol, "."},
          {Rust::tkIdentifier, "union"},
          {Rust::tkSymbol, "("},
          {Rust::tkIdentifier, "b"},
          {Rust::tkSymbol, ")"}}},
        {"async await dyn",
         "async x.await dyn",
         {{Rust::tkKey, "async"},
          {Rust::tkSpace, " "},
          {Rust::tkIdentifier, "x"},
          {Rust::tkSymbol, "."},
          {Rust::tkKey, "await"},
          {Rust::tkSpace, " "},
          {Rust::tkKey, "dyn"}}},
        {"words that start like string prefixes",
         "break cr br raw",
         {{Rust::tkKey, "break"},
          {Rust::tkSpace, " "},
          {Rust::tkIdentifier, "cr"},
          {Rust::tkSpace, " "},
          {Rust::tkIdentifier, "br"},
          {Rust::tkSpace, " "},
          {Rust::tkIdentifier, "raw"}}},
        {"byte string and C string",
         "b\"a\" c\"b\"",
         {{Rust::tkString, "b\"a\""}, {Rust::tkSpace, " "}, {Rust::tkString, "c\"b\""}}},
        {"a NUL is an ordinary byte",
         std::string("a\0b", 3),
         {{Rust::tkIdentifier, "a"},
          {Rust::tkUnknown, std::string(1, '\0')},
          {Rust::tkIdentifier, "b"}}},
    };
    // The cases hold no state themselves, so rsCode is given once for the whole table. A line that
    // ends inside a string or comment belongs in LinesAndStates instead.
    testing::CheckFoldingLineCases(hl, cases, kKindNames, Rust::rsCode);
}

TEST(RustHighlighter, BracesFoldAndAStrayCloserDoesNotUnderflow) {
    Rust hl;
    hl.ClearRange();
    // Two braces open and one closes, which leaves depth 1. The brace in the string and the one in
    // the comment would make it 3 if they counted.
    hl.BeginLine("fn a() { if x { \"{\" /* { */ }", 0);
    hl.SkipToLineEnd();
    EXPECT_EQ(hl.WorkingRange().StackDepth(), 1);
    // Carries on from depth 1 without clearing the range. The first closer brings it to 0, and the
    // other two have nothing left to close.
    hl.BeginLine("} } }", 1);
    hl.SkipToLineEnd();
    EXPECT_EQ(hl.WorkingRange().StackDepth(), 0);
    // The lowest depth reached on the line also stops at 0 rather than going to -2.
    EXPECT_EQ(hl.WorkingRange().LowestDepth(), 0);
}

// What the gutter and the folded view read: a block per brace pair, ending on its closing line;
// braces in comments and strings do not count.
TEST(RustHighlighter, FoldReadersSeeBracePairs) {
    Rust hl;
    const testing::TScannedText scanned(
        hl, "fn a() {\n    if x { y } else {\n        /* } */ \"}\"\n    }\n}\n");
    EXPECT_EQ(scanned.BlockCounts(), "1/0 1/0 0/0 0/1 0/1");
    EXPECT_EQ(hl.FoldLastLine(0, 0), 4);
    EXPECT_EQ(hl.FoldLastLine(1, 0), 3);
}

TEST(RustHighlighter, AttributesAndFilter) {
    Rust hl;
    // Thirteen attributes for the fifteen names in kKindNames: "null" and "unknown" have no
    // attribute of their own here.
    testing::CheckAttributeNames(hl, {"Attribute", "Character", "Comment", "Data type",
                                      "Documentation", "Identifier", "Lifetime", "Macro", "Number",
                                      "Reserved word", "Space", "String", "Symbol"});
    // The order matters, as the attributes have no labels: comment, identifier, keyword, string,
    // whitespace, symbol, the same order in which the SQL settings test asks for them by constant.
    testing::CheckDefaultAttributes(hl, {hl.CommentAttri(), hl.IdentifierAttri(), hl.KeyAttri(),
                                         hl.StringAttri(), hl.SpaceAttri(), hl.SymbolAttri()});
    EXPECT_EQ(hl.DefaultFilter(), "Rust Files (*.rs)|*.rs");
}

} // namespace
} // namespace quillet
