// The YAML highlighter: the shared language tests, its line rules and states as a table, block
// scalars by indentation, numbers, attributes and settings.
#include "highlight/SynHighlighterYAML.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Yaml = TSynYAMLSyn;
using testing::TToken;

// Fourteen kinds, one more than the attribute names checked at the end of this file: "null" is a
// kind without an attribute of its own. It is not the YAML word null, which is scanned as a
// reserved word.
const std::vector<std::string> kKindNames = {"alias",  "anchor", "comment", "directive", "document",
                                             "key",    "null",   "number",  "reserved",  "space",
                                             "string", "symbol", "tag",     "value"};

// The fragments mix whole constructs with halves, such as a lone quote, a single bracket or a
// block scalar's header without its text, and blanks of two widths, because indentation decides
// where a block scalar ends. The empty braces stand where the XML tests pass their fold level
// function; this case gives none.
testing::TLanguageCase YamlCase() {
    return {"sample.yaml",
            [] { return std::make_unique<Yaml>(); },
            kKindNames,
            {"key: |", "- >", "  ", "    ", "k:", "- k: v", "\"", "'",  "[",     "]", "{", "}",
             "---",    "...", "#",  "a: ",  ": ", "- ",     "&a", "*a", "!!str", "x", "\\"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(YamlHighlighter, YamlCase)

constexpr TSynRangeValue kPlain = Yaml::rsPlain;
// The scan state with one flow collection open, as left by "a: [b,". The value is written out here
// as 1 shifted by 2, that is 4, and not taken from the highlighter, so a change to how the state
// is packed has to be followed here. The cast comes before the shift, so the shift is done on a
// range value.
constexpr TSynRangeValue kInFlow = TSynRangeValue(1) << 2;

// BlockScalarRange takes the column of the scalar's owner, counted from 0. In "  key: |+ # c" the
// key stands at column 2, in "- >-" the dash at 0, and in "- a: |" the key a, not the dash, owns
// the block, giving 2 again. A line belongs to the scalar while its text starts deeper than that
// column: with 2, three blanks keep it and two end it. Blank lines say nothing about depth and
// leave the state as it was. A document marker ends even a scalar with owner column -1.
TEST(YamlHighlighter, LinesAndStates) {
    // Each case starts from a given scan state and names the one it must end in, so constructs
    // over several lines are tested as separate lines: one case ends inside a double-quoted string
    // and the next begins there. In that first line the quote after the backslash is escaped, so
    // the string is still open at the end. In a single-quoted string two quotes in a row stand for
    // one and do not close it. The line with a NUL has its length given as 3, since a plain
    // literal would end at that byte.
    const std::vector<testing::TLineCase> cases = {
        {"a key and a plain value",
         "a: b c",
         kPlain,
         {{Yaml::tkKey, "a"}, {Yaml::tkSymbol, ":"}, {Yaml::tkSpace, " "}, {Yaml::tkValue, "b c"}},
         kPlain},
        {"a colon without a blank is inside the scalar",
         "a:b",
         kPlain,
         {{Yaml::tkValue, "a:b"}},
         kPlain},
        {"a key at the line end",
         "a:",
         kPlain,
         {{Yaml::tkKey, "a"}, {Yaml::tkSymbol, ":"}},
         kPlain},
        {"a comment needs a blank before it",
         "a#b #c",
         kPlain,
         {{Yaml::tkValue, "a#b"}, {Yaml::tkSpace, " "}, {Yaml::tkComment, "#c"}},
         kPlain},
        {"words and numbers",
         "[true, ~, Null, 0x1F, -1.5e3, .inf, 1.2.3, yes]",
         kPlain,
         {{Yaml::tkSymbol, "["}, {Yaml::tkReserved, "true"}, {Yaml::tkSymbol, ","},
          {Yaml::tkSpace, " "},  {Yaml::tkReserved, "~"},    {Yaml::tkSymbol, ","},
          {Yaml::tkSpace, " "},  {Yaml::tkReserved, "Null"}, {Yaml::tkSymbol, ","},
          {Yaml::tkSpace, " "},  {Yaml::tkNumber, "0x1F"},   {Yaml::tkSymbol, ","},
          {Yaml::tkSpace, " "},  {Yaml::tkNumber, "-1.5e3"}, {Yaml::tkSymbol, ","},
          {Yaml::tkSpace, " "},  {Yaml::tkNumber, ".inf"},   {Yaml::tkSymbol, ","},
          {Yaml::tkSpace, " "},  {Yaml::tkValue, "1.2.3"},   {Yaml::tkSymbol, ","},
          {Yaml::tkSpace, " "},  {Yaml::tkValue, "yes"},     {Yaml::tkSymbol, "]"}},
         kPlain},
        {"quoted keys",
         R"("a b": 'c''d')",
         kPlain,
         {{Yaml::tkKey, R"("a b")"},
          {Yaml::tkSymbol, ":"},
          {Yaml::tkSpace, " "},
          {Yaml::tkString, "'c''d'"}},
         kPlain},
        {"a double-quoted string runs on",
         R"(a: "b \" c)",
         kPlain,
         {{Yaml::tkKey, "a"},
          {Yaml::tkSymbol, ":"},
          {Yaml::tkSpace, " "},
          {Yaml::tkString, R"("b \" c)"}},
         Yaml::rsDoubleQuote},
        {"and closes on a later line",
         "d\" # e",
         Yaml::rsDoubleQuote,
         {{Yaml::tkString, "d\""}, {Yaml::tkSpace, " "}, {Yaml::tkComment, "# e"}},
         kPlain},
        {"a single-quoted string runs on",
         "'it''s",
         kPlain,
         {{Yaml::tkString, "'it''s"}},
         Yaml::rsSingleQuote},
        {"anchors, aliases and tags",
         "a: &x !!map {b: *x}",
         kPlain,
         {{Yaml::tkKey, "a"},
          {Yaml::tkSymbol, ":"},
          {Yaml::tkSpace, " "},
          {Yaml::tkAnchor, "&x"},
          {Yaml::tkSpace, " "},
          {Yaml::tkTag, "!!map"},
          {Yaml::tkSpace, " "},
          {Yaml::tkSymbol, "{"},
          {Yaml::tkKey, "b"},
          {Yaml::tkSymbol, ":"},
          {Yaml::tkSpace, " "},
          {Yaml::tkAlias, "*x"},
          {Yaml::tkSymbol, "}"}},
         kPlain},
        {"a flow collection stays open",
         "a: [b,",
         kPlain,
         {{Yaml::tkKey, "a"},
          {Yaml::tkSymbol, ":"},
          {Yaml::tkSpace, " "},
          {Yaml::tkSymbol, "["},
          {Yaml::tkValue, "b"},
          {Yaml::tkSymbol, ","}},
         kInFlow},
        {"inside a flow collection commas end scalars",
         "c d,e]",
         kInFlow,
         {{Yaml::tkValue, "c d"},
          {Yaml::tkSymbol, ","},
          {Yaml::tkValue, "e"},
          {Yaml::tkSymbol, "]"}},
         kPlain},
        {"document markers",
         "--- !tag",
         kPlain,
         {{Yaml::tkDocument, "---"}, {Yaml::tkSpace, " "}, {Yaml::tkTag, "!tag"}},
         kPlain},
        {"a document marker ends a flow collection",
         "...",
         kInFlow,
         {{Yaml::tkDocument, "..."}},
         kPlain},
        {"dashes glued to text are a scalar", "---x", kPlain, {{Yaml::tkValue, "---x"}}, kPlain},
        {"a directive", "%YAML 1.2", kPlain, {{Yaml::tkDirective, "%YAML 1.2"}}, kPlain},
        {"a block scalar owned by a key",
         "  key: |+ # c",
         kPlain,
         {{Yaml::tkSpace, "  "},
          {Yaml::tkKey, "key"},
          {Yaml::tkSymbol, ":"},
          {Yaml::tkSpace, " "},
          {Yaml::tkSymbol, "|+"},
          {Yaml::tkSpace, " "},
          {Yaml::tkComment, "# c"}},
         Yaml::BlockScalarRange(2)},
        {"a deeper line is its text",
         "   a: #b",
         Yaml::BlockScalarRange(2),
         {{Yaml::tkSpace, "   "}, {Yaml::tkString, "a: #b"}},
         Yaml::BlockScalarRange(2)},
        {"a blank line keeps it", "", Yaml::BlockScalarRange(2), {}, Yaml::BlockScalarRange(2)},
        {"a line of blanks keeps it",
         " ",
         Yaml::BlockScalarRange(2),
         {{Yaml::tkSpace, " "}},
         Yaml::BlockScalarRange(2)},
        {"a line at the owner's column ends it",
         "  b: c",
         Yaml::BlockScalarRange(2),
         {{Yaml::tkSpace, "  "},
          {Yaml::tkKey, "b"},
          {Yaml::tkSymbol, ":"},
          {Yaml::tkSpace, " "},
          {Yaml::tkValue, "c"}},
         kPlain},
        {"a block scalar owned by a dash",
         "- >-",
         kPlain,
         {{Yaml::tkSymbol, "-"}, {Yaml::tkSpace, " "}, {Yaml::tkSymbol, ">-"}},
         Yaml::BlockScalarRange(0)},
        {"a key inside a list item owns its block",
         "- a: |",
         kPlain,
         {{Yaml::tkSymbol, "-"},
          {Yaml::tkSpace, " "},
          {Yaml::tkKey, "a"},
          {Yaml::tkSymbol, ":"},
          {Yaml::tkSpace, " "},
          {Yaml::tkSymbol, "|"}},
         Yaml::BlockScalarRange(2)},
        {"a bar inside a value is text",
         "a: b | c > d",
         kPlain,
         {{Yaml::tkKey, "a"},
          {Yaml::tkSymbol, ":"},
          {Yaml::tkSpace, " "},
          {Yaml::tkValue, "b | c > d"}},
         kPlain},
        {"a bar after text is no block scalar",
         "a: x |",
         kPlain,
         {{Yaml::tkKey, "a"}, {Yaml::tkSymbol, ":"}, {Yaml::tkSpace, " "}, {Yaml::tkValue, "x |"}},
         kPlain},
        {"a document marker ends a block scalar",
         "---",
         Yaml::BlockScalarRange(-1),
         {{Yaml::tkDocument, "---"}},
         kPlain},
        {"explicit keys",
         "? a",
         kPlain,
         {{Yaml::tkSymbol, "?"}, {Yaml::tkSpace, " "}, {Yaml::tkValue, "a"}},
         kPlain},
        {"a NUL byte",
         std::string("a\0b", 3),
         kPlain,
         {{Yaml::tkValue, std::string("a\0b", 3)}},
         kPlain},
    };
    // One highlighter serves all cases. What one case leaves behind in the scan state does not
    // reach the next, because the state is set again before every line.
    Yaml hl;
    // The scanning state alone: the range also holds the open indentation blocks.
    for (const testing::TLineCase& c : cases) {
        // This has to come before BeginLine, because the same text splits differently by state: "
        // a: #b" is one string inside a block scalar, but would give a key and a comment in plain
        // state.
        hl.SetScanState(c.startRange);
        hl.BeginLine(c.line, 0);
        // Reads all tokens up to the line end, and so must run before the end state is looked at
        // below. A mismatch does not stop the loop; the case's name in the message tells which one
        // failed.
        EXPECT_EQ(testing::RestOfLineTokens(hl), c.tokens) << c.name;
        // Compared through ScanState and not through the whole range, which would differ from the
        // table's values whenever an indentation block is open.
        EXPECT_EQ(hl.ScanState(), c.endRange) << c.name;
    }
}

TEST(YamlHighlighter, Numbers) {
    // The accepted forms: a sign, underscores between digits, a fraction without a leading digit,
    // an exponent with either letter and its own sign, hexadecimal and octal prefixes, and the
    // dotted words for infinity and not-a-number, which may be signed or capitalised.
    for (const char* n : {"0", "-17", "+3", "1_000", "3.25", "6.02e23", "1E-9", ".5", "0x1f",
                          "0o17", ".nan", "-.inf", ".Inf"})
        EXPECT_TRUE(Yaml::IsNumber(n)) << n;
    // Each of these fails by little: a sign, dot, exponent or prefix with no digits after it, an 8
    // in an octal number, a second dot, a trailing letter, the word inf without its dot, and a
    // date, whose dashes are not signs. The empty word is no number either.
    for (const char* n : {"", "-", ".", "1e", "0x", "0o8", "1.2.3", "12a", "inf", "2027-01-03"})
        EXPECT_FALSE(Yaml::IsNumber(n)) << n;
}

TEST(YamlHighlighter, AttributesAndSettings) {
    Yaml hl;
    // The list holds names as shown to the user, so the reserved kind appears here as "Reserved
    // word". The "null" kind is missing because it has no attribute.
    testing::CheckAttributeNames(hl, {"Alias", "Anchor", "Comment", "Directive", "Document", "Key",
                                      "Number", "Reserved word", "Space", "String", "Symbol", "Tag",
                                      "Value"});
    // The null in second place means that YAML offers no attribute for that default, and the check
    // expects exactly that.
    testing::CheckDefaultAttributes(hl, {hl.CommentAttri(), nullptr, hl.ReservedAttri(),
                                         hl.StringAttri(), hl.SpaceAttri(), hl.SymbolAttri()});
    // Each pair is a short text and the attribute it must be painted with. Such small texts are
    // enough because the first character mostly decides the kind; only "1", "null" and "v" begin
    // alike as plain scalars and are told apart by the whole word.
    testing::CheckTokenAttributes(hl, {{"*a", hl.AliasAttri()},
                                       {"&a", hl.AnchorAttri()},
                                       {"# c", hl.CommentAttri()},
                                       {"%TAG x", hl.DirectiveAttri()},
                                       {"---", hl.DocumentAttri()},
                                       {"1", hl.NumberAttri()},
                                       {"null", hl.ReservedAttri()},
                                       {" ", hl.SpaceAttri()},
                                       {"'s'", hl.StringAttri()},
                                       {",", hl.SymbolAttri()},
                                       {"!t", hl.TagAttri()},
                                       {"v", hl.ValueAttri()}});
    EXPECT_EQ(hl.LanguageTitle(), "YAML");
    // The part before the bar is the label, with commas between the patterns; the part after it
    // holds the patterns themselves, with semicolons.
    EXPECT_EQ(hl.DefaultFilter(), "YAML Files (*.yaml,*.yml)|*.yaml;*.yml");
    // Nothing has set a filter on this highlighter, so the default must not count as a stored one.
    EXPECT_FALSE(hl.IsFilterStored());
    EXPECT_FALSE(hl.ExampleText().empty());
}

} // namespace
} // namespace quillet
