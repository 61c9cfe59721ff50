// The Markdown highlighter: the shared language tests with fold levels, block and inline rules as
// tables of snippets, fenced code across lines, sections folding by heading level, attributes.
#include "highlight/SynHighlighterMarkdown.h"
#include "tests/highlight/fold_ranges.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Md = TSynMarkdownSyn;
using testing::TToken;

// The names follow the order of the token kinds, since only the position ties a name to a kind. A
// wrong order would spoil the text of failure messages and not the comparison in CheckSnippets,
// which works on the kinds themselves.
const std::vector<std::string> kKindNames = {"code",   "comment", "emphasis", "heading", "link",
                                             "list",   "null",    "quote",    "rule",    "space",
                                             "strong", "text",    "url"};

// Fences of three and of four backticks are both among the fragments, so that an edit can put a
// closer that is too short into an open fence, and the tildes add a closer of the wrong character.
// A single such edit can change the meaning of all lines below it. StackFoldLevels adds fold
// levels to what is compared.
testing::TLanguageCase MarkdownCase() {
    return {"sample.md",
            [] { return std::make_unique<Md>(); },
            kKindNames,
            {"```", "~~~",    "````", "#",  "## ", "===",  "---", "*", "**", "_",
             "`",   "[a](b)", "> ",   "- ", "1. ", "<!--", "-->", "x", " ",  "\\"},
            testing::StackFoldLevels,
            false};
}

QUILLET_LANGUAGE_TESTS(MarkdownHighlighter, MarkdownCase)

// Lines scanned in turn from the cleared range; the tokens of the last one.
struct TSnippetCase {
    const char* name;
    std::vector<std::string> lines;
    // Tokens of the earlier lines are not compared, so a row that cares about two lines of the
    // same text needs a second row that ends at the earlier one.
    std::vector<TToken> tokens;
};

// The state passes from line to line inside the highlighter, so each line has to be read to its
// end before the next BeginLine; RestOfLineTokens does both that and the collecting. Its result is
// overwritten on every turn, which leaves the tokens of the last line. A case without lines would
// compare an empty list.
void CheckSnippets(const std::vector<TSnippetCase>& cases) {
    Md hl;
    for (const TSnippetCase& c : cases) {
        // The highlighter is shared by the cases, and several of them end inside an open fence.
        // Without this reset, the first line of the next case would be scanned as code.
        hl.ClearRange();
        std::vector<TToken> got;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            hl.BeginLine(c.lines[i], int(i));
            got = testing::RestOfLineTokens(hl);
        }
        EXPECT_EQ(got, c.tokens) << c.name << "\n  got: " << testing::Describe(got, kKindNames);
    }
}

// What a line of dashes or equals signs means depends on the line before, so the state has to
// remember whether a paragraph is open. "---" is a heading underline after "Title", but a rule
// after an empty line or after "# T", and "===" without a paragraph is plain text. A hash heading
// takes at most six hashes, followed by a blank or the line end.
TEST(MarkdownHighlighter, BlockRules) {
    // A fence is remembered by its character and its length. It closes on a run of the same
    // character that is at least as long, with nothing but blanks after it: three backticks leave
    // a fence of four open, five close a fence of three, and "``` x" closes nothing. The fence
    // rows therefore often check the line after, where "# h" is a heading outside and code inside.
    CheckSnippets({
        {"an ATX heading", {"## Title ##"}, {{Md::tkHeading, "## Title ##"}}},
        {"seven hashes are text",
         {"####### x"},
         {{Md::tkText, "#######"}, {Md::tkSpace, " "}, {Md::tkText, "x"}}},
        {"a hash needs a blank after it", {"#x"}, {{Md::tkText, "#x"}}},
        {"a lone hash is an empty heading", {"#"}, {{Md::tkHeading, "#"}}},
        {"a setext underline under a paragraph", {"Title", "==="}, {{Md::tkHeading, "==="}}},
        {"a dash underline under a paragraph", {"Title", "--- "}, {{Md::tkHeading, "--- "}}},
        {"dashes after a blank line are a rule", {"Title", "", "---"}, {{Md::tkRule, "---"}}},
        {"equals signs without a paragraph are text", {"==="}, {{Md::tkText, "==="}}},
        {"dashes after a heading are a rule", {"# T", "---"}, {{Md::tkRule, "---"}}},
        {"a spaced rule", {"* * *"}, {{Md::tkRule, "* * *"}}},
        {"two stars are no rule", {"**"}, {{Md::tkText, "**"}}},
        {"list markers", {"- a"}, {{Md::tkList, "-"}, {Md::tkSpace, " "}, {Md::tkText, "a"}}},
        {"an indented list marker",
         {"  + a"},
         {{Md::tkSpace, "  "}, {Md::tkList, "+"}, {Md::tkSpace, " "}, {Md::tkText, "a"}}},
        {"ordered markers",
         {"12) x"},
         {{Md::tkList, "12)"}, {Md::tkSpace, " "}, {Md::tkText, "x"}}},
        {"a number without a blank after its dot is text", {"3.14"}, {{Md::tkText, "3.14"}}},
        {"a dash glued to a word is text", {"-x"}, {{Md::tkText, "-x"}}},
        {"nested quotes",
         {"> > # h"},
         {{Md::tkQuote, ">"},
          {Md::tkSpace, " "},
          {Md::tkQuote, ">"},
          {Md::tkSpace, " "},
          {Md::tkHeading, "# h"}}},
        {"a link definition",
         {"[id]: http://x.org \"T\""},
         {{Md::tkLink, "[id]:"}, {Md::tkUrl, " http://x.org \"T\""}}},
        {"a backtick fence opens", {"```js"}, {{Md::tkCode, "```js"}}},
        {"inside a fence nothing is markup", {"```", "# *x* `y`"}, {{Md::tkCode, "# *x* `y`"}}},
        {"the closing fence", {"```", "x", "```  "}, {{Md::tkCode, "```  "}}},
        {"after the fence, markup again", {"```", "```", "# h"}, {{Md::tkHeading, "# h"}}},
        {"a shorter fence does not close", {"````", "```", "# h"}, {{Md::tkCode, "# h"}}},
        {"a longer fence closes", {"```", "`````", "# h"}, {{Md::tkHeading, "# h"}}},
        {"tildes do not close a backtick fence", {"```", "~~~", "# h"}, {{Md::tkCode, "# h"}}},
        {"a tilde fence", {"~~~", "```", "~~~", "x"}, {{Md::tkText, "x"}}},
        {"a fence line with text after the closer stays code",
         {"```", "``` x", "y"},
         {{Md::tkCode, "y"}}},
        {"backticks in a backtick fence's info make a code span",
         {"``` a ` b", "c"},
         {{Md::tkText, "c"}}},
        {"a comment over lines",
         {"<!-- a", "# b -->x"},
         {{Md::tkComment, "# b -->"}, {Md::tkText, "x"}}},
    });
}

TEST(MarkdownHighlighter, InlineRules) {
    // A span that closes becomes one token with everything in it, so "**a *b* c**" is strong
    // throughout. A delimiter that opens nothing stays a text token of its own and is not joined
    // with its neighbours, which is why "snake_case_name" gives five tokens. Backtick runs pair
    // only by equal length: in "``a ` b``" the single one is passed over, and in "``a`" the run of
    // two finds no partner. A bracket pair is a link only when "(" or "[" follows it.
    CheckSnippets({
        {"emphasis and strong",
         {"*a* **b** _c_ __d__"},
         {{Md::tkEmphasis, "*a*"},
          {Md::tkSpace, " "},
          {Md::tkStrong, "**b**"},
          {Md::tkSpace, " "},
          {Md::tkEmphasis, "_c_"},
          {Md::tkSpace, " "},
          {Md::tkStrong, "__d__"}}},
        {"strong holding emphasis", {"**a *b* c**"}, {{Md::tkStrong, "**a *b* c**"}}},
        {"a blank after the opener opens nothing",
         {"a * b * c"},
         {{Md::tkText, "a"},
          {Md::tkSpace, " "},
          {Md::tkText, "*"},
          {Md::tkSpace, " "},
          {Md::tkText, "b"},
          {Md::tkSpace, " "},
          {Md::tkText, "*"},
          {Md::tkSpace, " "},
          {Md::tkText, "c"}}},
        {"underscores inside words",
         {"snake_case_name"},
         {{Md::tkText, "snake"},
          {Md::tkText, "_"},
          {Md::tkText, "case"},
          {Md::tkText, "_"},
          {Md::tkText, "name"}}},
        {"an unclosed star", {"*open"}, {{Md::tkText, "*"}, {Md::tkText, "open"}}},
        {"code spans by run length",
         {"``a ` b`` `c`"},
         {{Md::tkCode, "``a ` b``"}, {Md::tkSpace, " "}, {Md::tkCode, "`c`"}}},
        {"an unmatched backtick run is text",
         {"``a`"},
         {{Md::tkText, "``"}, {Md::tkText, "a"}, {Md::tkText, "`"}}},
        {"markup inside a code span is not", {"`*x*`"}, {{Md::tkCode, "`*x*`"}}},
        {"a link and its destination",
         {"[a b](c.md)"},
         {{Md::tkLink, "[a b]"}, {Md::tkUrl, "(c.md)"}}},
        {"an image", {"![alt](i.png)"}, {{Md::tkLink, "![alt]"}, {Md::tkUrl, "(i.png)"}}},
        {"a reference link", {"[a][r]"}, {{Md::tkLink, "[a]"}, {Md::tkUrl, "[r]"}}},
        {"brackets nest in link text",
         {"[a [b]](c)"},
         {{Md::tkLink, "[a [b]]"}, {Md::tkUrl, "(c)"}}},
        {"brackets alone are text",
         {"[x] y"},
         {{Md::tkText, "[x]"}, {Md::tkSpace, " "}, {Md::tkText, "y"}}},
        {"autolinks",
         {"<http://a.b/c> <me@x.org>"},
         {{Md::tkUrl, "<http://a.b/c>"}, {Md::tkSpace, " "}, {Md::tkUrl, "<me@x.org>"}}},
        {"a tag is not an autolink", {"<b>"}, {{Md::tkText, "<b>"}}},
        {"escapes", {"\\*a\\*"}, {{Md::tkText, "\\*"}, {Md::tkText, "a"}, {Md::tkText, "\\*"}}},
        {"a NUL byte is text", {std::string("a\0b", 3)}, {{Md::tkText, std::string("a\0b", 3)}}},
    });
}

// A closer is looked for within a bounded reach, so a long line of openers stays linear.
TEST(MarkdownHighlighter, SpansCloseWithinReach) {
    // The two lengths lie on either side of the limit without fixing its exact value: a closer
    // behind 1000 letters must be found, one behind 3000 must not. When it is not found, both
    // stars fall back to separate text tokens around the letters.
    const std::string near = "*" + std::string(1000, 'a') + "*";
    const std::string far = "*" + std::string(3000, 'a') + "*";
    CheckSnippets({
        {"a near closer", {near}, {{Md::tkEmphasis, near}}},
        {"a closer out of reach",
         {far},
         {{Md::tkText, "*"}, {Md::tkText, std::string(3000, 'a')}, {Md::tkText, "*"}}},
    });
    // The line has 20000 copies of nine characters, 180000 bytes, and not one "]". With an
    // unbounded search, each "[" tried as an opener would run to the end of the line, and the time
    // would grow with the square of the length. No time is asserted, so a lost bound shows up as a
    // very slow test.
    Md hl;
    std::string openers;
    for (int i = 0; i < 20000; ++i)
        openers += "[a `b *c ";
    EXPECT_FALSE(testing::ClearedLineTokens(hl, openers).empty());
}

TEST(MarkdownHighlighter, SectionsFoldByHeadingLevel) {
    // The numbers count open sections at the end of each line, not heading levels, so "## a" alone
    // gives 1. In the first text "## d" arrives with three sections open, closes "### c" and "##
    // b", and opens its own, which gives 2. In the second, "### c" closes the level 4 section but
    // not the level 2 one, and the count stays 2. In the last, "T" still ends at 1, as only the
    // underline opens its section.
    const testing::TLineEndLevelsCase cases[] = {
        // A section runs to the next heading of the same or a higher level.
        {"# a\nx\n## b\ny\n### c\n## d\n# e\n", "1 1 2 2 3 2 1"},
        // A deeper heading skipping levels nests once.
        {"## a\n#### b\n### c\n", "1 2 2"},
        // Headings inside fenced code do not count; a setext underline opens its section.
        {"# a\n```\n# no\n```\nT\n---\n", "1 1 1 1 1 2"},
    };
    testing::ExpectLineEndLevels<Md>(cases);
}

TEST(MarkdownHighlighter, AttributesAndSettings) {
    Md hl;
    testing::CheckAttributeNames(hl, {"Code", "Comment", "Emphasis", "Heading", "Link", "List",
                                      "Quote", "Rule", "Space", "Strong", "Text", "URL"});
    testing::CheckDefaultAttributes(
        hl, {hl.CommentAttri(), hl.TextAttri(), nullptr, hl.CodeAttri(), hl.SpaceAttri(), nullptr});
    // The snippets are the shortest that give the kind. A lone "-" is a list marker because the
    // line end counts as the blank after it, and "***" is a rule because the block rules come
    // before the search for emphasis.
    testing::CheckTokenAttributes(hl, {{"`c`", hl.CodeAttri()},
                                       {"<!-- c -->", hl.CommentAttri()},
                                       {"*e*", hl.EmphasisAttri()},
                                       {"# h", hl.HeadingAttri()},
                                       {">", hl.QuoteAttri()},
                                       {"-", hl.ListAttri()},
                                       {"***", hl.RuleAttri()},
                                       {"**s**", hl.StrongAttri()},
                                       {"t", hl.TextAttri()},
                                       {"<a:b>", hl.UrlAttri()}});
    EXPECT_EQ(hl.LanguageTitle(), "Markdown");
    EXPECT_EQ(hl.DefaultFilter(), "Markdown Files (*.md,*.markdown)|*.md;*.markdown");
    EXPECT_FALSE(hl.IsFilterStored());
    EXPECT_FALSE(hl.ExampleText().empty());
}

} // namespace
} // namespace quillet
