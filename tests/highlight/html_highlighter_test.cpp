// The HTML highlighter: the shared language tests with fold levels, its subtle rules as one table,
// the tag table, void tags in both modes, attributes and settings.
#include "highlight/SynHighlighterHTML.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Html = TSynHTMLSyn;
using testing::LineTokens;
using testing::TToken;

// Renders the fold part of the working range as "fold depth/lowest", so two ranges that differ
// just in nesting give different strings. The downcast is unchecked: it holds because HtmlCase,
// which hands this function on, creates an Html, a fold highlighter. Passing a highlighter without
// folding would be undefined behaviour.
std::string FoldLevels(TSynCustomHighlighter& hl) {
    const auto& fold = static_cast<TSynCustomFoldHighlighter&>(hl);
    return "fold " + std::to_string(fold.WorkingRange().StackDepth()) + "/" +
           std::to_string(fold.WorkingRange().LowestDepth());
}

// The factory builds a new highlighter on each call, so no state carries over from one instance to
// the next. The fragments include openers next to their closers, such as <!-- with --> and <% with
// %>, as well as a lone quote and a lone ampersand, so text pieced together from them can leave a
// construct open.
testing::TLanguageCase HtmlCase() {
    return {"sample.html",
            [] { return std::make_unique<Html>(); },
            {"amp", "asp", "comment", "ident", "key", "null", "space", "string", "symbol", "text",
             "undefkey", "value"},
            {"<", ">", "</x>", "<p>", "</p>", "<br>", "/>", "<!--", "-->", "<%", "%>", "\"", "=",
             "&amp;", "&", "<div>", "</div>", " ", "\t"},
            FoldLevels,
            false};
}

QUILLET_LANGUAGE_TESTS(HtmlHighlighter, HtmlCase)

// Levels at each line end of a text scanned in a line store.
std::string Levels(const std::string& text, TSynHTMLSynMode mode = shmHtml) {
    TSynEditStringList lines;
    lines.SetText(text);
    Html hl;
    // The mode is set before the scan because it decides whether void tags open folds, and the
    // levels read below come from that scan.
    hl.SetMode(mode);
    hl.AttachLines(lines);
    hl.ScanPendingLines(lines);
    std::string out;
    // Gives one number per line, joined by single blanks. A final line break adds no extra line:
    // "<div>\n<br>\n</div>\n" yields three numbers, not four.
    for (int i = 0; i < lines.Count(); ++i)
        out += (i ? " " : "") + std::to_string(hl.LineEndLevel(i));
    // Both objects are locals, so the highlighter is detached while the buffer it was attached to
    // still exists.
    hl.DetachLines(lines);
    return out;
}

TEST(HtmlHighlighter, LinesAndStates) {
    Html hl;
    hl.ClearRange();
    // The range right after a reset, meaning plain text with no fold open. The cases below use it
    // as their start state and, where a line leaves nothing open, as their end state too.
    const TSynRangeValue text = hl.CurrentRange();
    // Gets an expected end state by scanning a simpler line from a reset. It overwrites the state
    // of the shared highlighter, which does no harm because the whole case table is built before
    // CheckLineCases runs.
    auto after = [&hl](const std::string& line) {
        hl.ClearRange();
        hl.BeginLine(line, 0);
        hl.SkipToLineEnd();
        return hl.CurrentRange();
    };
    // Each case gives a name, the line, the start state, the tokens and the end state. In the
    // first, the end state equals that of <BLAH> alone, so the br before it left no trace in the
    // range. In the title case it equals that of a closed value, so an open quote does not reach
    // the next line, while the unfinished tag does.
    const std::vector<testing::TLineCase> cases = {
        {"known tag any case, unknown tag, attributes",
         "<bR cLaSs=x id=\"a b\"><BLAH>",
         text,
         {{Html::tkSymbol, "<"},
          {Html::tkKey, "bR"},
          {Html::tkSpace, " "},
          {Html::tkIdentifier, "cLaSs"},
          {Html::tkSymbol, "="},
          {Html::tkValue, "x"},
          {Html::tkSpace, " "},
          {Html::tkIdentifier, "id"},
          {Html::tkSymbol, "="},
          {Html::tkValue, "\"a b\""},
          {Html::tkSymbol, ">"},
          {Html::tkSymbol, "<"},
          {Html::tkUndefKey, "BLAH"},
          {Html::tkSymbol, ">"}},
         after("<BLAH>")},
        {"entities in text; an unknown one stays text",
         "a&amp;b &bogus; &divide&copy;",
         text,
         {{Html::tkText, "a"},
          {Html::tkAmpersand, "&amp;"},
          {Html::tkText, "b &bogus; "},
          {Html::tkAmpersand, "&divide"},
          {Html::tkAmpersand, "&copy;"}},
         text},
        {"an ampersand inside a tag is a symbol and the tag goes on",
         "<a href=x &y=\"1\">",
         text,
         {{Html::tkSymbol, "<"},
          {Html::tkKey, "a"},
          {Html::tkSpace, " "},
          {Html::tkIdentifier, "href"},
          {Html::tkSymbol, "="},
          {Html::tkValue, "x"},
          {Html::tkSpace, " "},
          {Html::tkSymbol, "&"},
          {Html::tkIdentifier, "y"},
          {Html::tkSymbol, "="},
          {Html::tkValue, "\"1\""},
          {Html::tkSymbol, ">"}},
         after("<a>")},
        {"a comment and a server block on one line",
         "<!-- c --><% x %>t",
         text,
         {{Html::tkComment, "<!--"},
          {Html::tkComment, " c -->"},
          {Html::tkASP, "<%"},
          {Html::tkASP, " x %>"},
          {Html::tkText, "t"}},
         text},
        {"blanks stop at a tab; an unterminated string ends with the line",
         "<p  \t title=\"x",
         text,
         {{Html::tkSymbol, "<"},
          {Html::tkKey, "p"},
          {Html::tkSpace, "  "},
          {Html::tkSpace, "\t "},
          {Html::tkIdentifier, "title"},
          {Html::tkSymbol, "="},
          {Html::tkValue, "\"x"}},
         after("<p title=x")},
        {"no tag name: read as an attribute",
         "<-x>",
         text,
         {{Html::tkSymbol, "<"}, {Html::tkIdentifier, "-x"}, {Html::tkSymbol, ">"}},
         text},
    };
    testing::CheckLineCases(hl, cases);
}

TEST(HtmlHighlighter, TagTable) {
    // H1 and I share a key and are both known.
    EXPECT_EQ(Html::TagKey("H1"), 9);
    // The key ignores case and is not unique, so a key match alone cannot identify a tag; h7 below
    // stays unknown although h1 is in the table.
    EXPECT_EQ(Html::TagKey("i"), 9);
    EXPECT_EQ(Html::TagKind("h1"), Html::tkKey);
    EXPECT_EQ(Html::TagKind("I"), Html::tkKey);
    EXPECT_EQ(Html::TagKind("/i"), Html::tkKey);
    EXPECT_EQ(Html::TagKind("!doctype"), Html::tkKey);
    EXPECT_EQ(Html::TagKind("/br"), Html::tkUndefKey);         // no closing form
    EXPECT_EQ(Html::TagKind("/!DOCTYPE"), Html::tkIdentifier); // key past the table
    EXPECT_EQ(Html::TagKind("h7"), Html::tkUndefKey);
    bool isVoid = false;
    EXPECT_EQ(Html::TagKind("IMG", &isVoid), Html::tkKey);
    EXPECT_TRUE(isVoid);
    // The flag is still true from IMG here, so this call has to write false itself. A lookup that
    // set the flag just for void tags would fail on the next line.
    EXPECT_EQ(Html::TagKind("p", &isVoid), Html::tkKey);
    EXPECT_FALSE(isVoid);
    EXPECT_EQ(Html::TagKind("BlockQuote"), Html::tkKey);
}

TEST(HtmlHighlighter, VoidTagsFoldOnlyInXhtml) {
    // The div opens level 1, the br leaves it alone, and the closing div returns to 0.
    EXPECT_EQ(Levels("<div>\n<br>\n</div>\n"), "1 1 0");
    // Here <br> opens a second level, while <br/> opens and closes on its own line and stays at 2.
    // The closing div then drops two levels at once, taking the unclosed br with it.
    EXPECT_EQ(Levels("<div>\n<br>\n<br/>\n</div>\n", shmXHtml), "1 2 2 0");
    // TagKind, which takes no mode, answers tkUndefKey for /br, yet in this mode the closing tag
    // still ends the fold.
    EXPECT_EQ(Levels("<br>\n</br>\n", shmXHtml), "1 0");
    // A multi-line comment is one fold; closing a parent closes unclosed children.
    EXPECT_EQ(Levels("<!--\na\n-->\n"), "1 1 0");
    // A second <li> does not close the first but nests inside it, hence 3 on the middle line;
    // </ul> then ends both items and itself.
    EXPECT_EQ(Levels("<ul><li>a\n<li>b\n</ul>\n"), "2 3 0");

    Html hl;
    int notified = 0;
    // The sum encodes two facts in one number. A call with the rescan flag set adds 1 and one
    // without it adds 100, so a total of 1 means a single notification that asked for a rescan.
    // The address of the counter is the key that the unhook call below must repeat.
    hl.HookAttributeChange(&notified, [&notified](TSynCustomHighlighter* sender) {
        notified += sender->NeedsFullRescan() ? 1 : 100;
    });
    hl.SetMode(shmXHtml);
    // Setting the mode it already has must not notify again; a second call would make the total 2
    // or 101.
    hl.SetMode(shmXHtml);
    EXPECT_EQ(notified, 1);
    hl.UnhookAttributeChange(&notified);
}

TEST(HtmlHighlighter, AttributesAndSettings) {
    Html hl;
    EXPECT_EQ(hl.AttributeCount(), 10);
    EXPECT_EQ(hl.AndAttri()->KeyName(), "Escape ampersand");
    EXPECT_EQ(hl.AndAttri()->Foreground(), clLime);
    EXPECT_EQ(hl.ASPAttri()->Background(), clYellow);
    EXPECT_EQ(hl.KeyAttri()->Foreground(), TColor(0xFF0080));
    EXPECT_EQ(hl.ValueAttri()->Foreground(), TColor(0xFF8000));
    EXPECT_EQ(hl.UndefKeyAttri()->DisplayName(), "Unknown word");
    EXPECT_EQ(hl.UndefKeyAttri()->Foreground(), clRed);
    // No default is offered for strings or symbols, although the highlighter has value and symbol
    // attributes of its own. Code that asks for a default must therefore cope with a null pointer.
    EXPECT_EQ(hl.DefaultAttribute(StdAttrString), nullptr);
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol), nullptr);
    EXPECT_EQ(hl.DefaultAttribute(StdAttrKeyword), hl.KeyAttri());
    EXPECT_EQ(hl.LanguageTitle(), "HTML document");
    EXPECT_EQ(hl.Mode(), shmHtml);
    EXPECT_EQ(hl.BlockConfigCount(), 3);
    EXPECT_EQ(hl.DefaultFilter(), "HTML Document (*.htm,*.html)|*.htm;*.html");
    EXPECT_FALSE(hl.IsFilterStored());
    EXPECT_EQ(hl.IdentifierCharSet().count(), 62u);

    hl.ClearRange();
    hl.BeginLine("<p a=\"v\">&lt;", 0);
    std::vector<TSynHighlighterAttributes*> seen;
    // The attribute is read before moving on, so the first token is included and the end of the
    // line is not. The sample gives eight tokens, the last being the entity.
    for (; !hl.AtLineEnd(); hl.NextToken())
        seen.push_back(hl.TokenAttribute());
    const std::vector<TSynHighlighterAttributes*> expected = {
        hl.SymbolAttri(), hl.KeyAttri(),   hl.SpaceAttri(),  hl.IdentifierAttri(),
        hl.SymbolAttri(), hl.ValueAttri(), hl.SymbolAttri(), hl.AndAttri()};
    // Compares pointers, not colours: each token must return the very object its accessor returns,
    // so two attributes that look alike cannot be confused.
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace quillet
