// The XML highlighter: the shared language tests with fold levels, its subtle rules as one table,
// element pairing across lines, disabled node folds, attributes and settings.
#include "highlight/SynHighlighterXML.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Xml = TSynXMLSyn;
using testing::LineTokens;
using testing::TToken;

// Fold level at the line end and the lowest on the line.
std::string FoldLevels(TSynCustomHighlighter& hl) {
    // The cast is unchecked, so this function may only be handed a fold highlighter; XmlCase keeps
    // to that because its factory makes an Xml. The numbers come from the working range, which
    // follows the scan, so they describe a line only once that line has been scanned to its end.
    const auto& fold = static_cast<TSynCustomFoldHighlighter&>(hl);
    return "fold " + std::to_string(fold.WorkingRange().StackDepth()) + "/" +
           std::to_string(fold.WorkingRange().LowestDepth());
}

testing::TLanguageCase XmlCase() {
    return {"sample.xml",
            [] { return std::make_unique<Xml>(); },
            {"aposvalue",     "aposentity",   "attr",   "cdata",   "comment",
             "element",       "entity",       "equal",  "null",    "pi",
             "quotevalue",    "quoteentity",  "space",  "symbol",  "text",
             "nsaposvalue",   "nsaposentity", "nsattr", "nsequal", "nsquotevalue",
             "nsquoteentity", "doctype"},
            {"<",         ">",  "</x>", "<x>",   "<a>",       "</a>", "/>", "<!--",
             "-->",       "\"", "'",    "&amp;", "<![CDATA[", "]]>",  "<?", "?>",
             "<!DOCTYPE", "[",  "]",    "=",     "xmlns:p=",  " "},
            FoldLevels,
            false};
}

QUILLET_LANGUAGE_TESTS(XmlHighlighter, XmlCase)

// The text of the sample's scan as it would be painted line by line: tokens, then the fold level.
struct TScanned {
    // Passing no highlighter gives a fresh one with default settings; a test that needs other
    // settings makes its own, changes it and hands over ownership, so that the settings are in
    // place before the first scan. The text is set before the lines are attached, and the scan
    // comes last, so every line has its levels when the constructor returns.
    explicit TScanned(const std::string& text, std::unique_ptr<Xml> highlighter = nullptr)
        : hl(highlighter ? std::move(highlighter) : std::make_unique<Xml>()) {
        lines.SetText(text);
        hl->AttachLines(lines);
        hl->ScanPendingLines(lines);
    }
    // The body of a destructor runs before the members are destroyed, so both the list and the
    // highlighter still exist when they are parted.
    ~TScanned() { hl->DetachLines(lines); }
    // The highlighter is attached to the list inside this very object, so a copy could not share
    // it. Deleting the copy operations also keeps the compiler from making move operations, which
    // would leave the highlighter attached to the old object's list.
    TScanned(const TScanned&) = delete;
    TScanned& operator=(const TScanned&) = delete;

    // "opened/closed" per line, joined by spaces.
    std::string Counts() {
        // Tags that open and close on the same line leave no trace in these counts: "<a><b></a>"
        // is expected as 0/0, not 2/2.
        std::string out;
        for (int i = 0; i < lines.Count(); ++i)
            out += (i ? " " : "") + std::to_string(hl->OpenedBlockCount(i, 0)) + "/" +
                   std::to_string(hl->ClosedBlockCount(i, 0));
        return out;
    }
    // One level per line, joined by spaces, taken at the line's end. A dip within a line does not
    // show here.
    std::string Levels() {
        std::string out;
        for (int i = 0; i < lines.Count(); ++i)
            out += (i ? " " : "") + std::to_string(hl->LineEndLevel(i));
        return out;
    }

    // Declared before the highlighter, so it is built first and destroyed last.
    TSynEditStringList lines;
    std::unique_ptr<Xml> hl;
};

TEST(XmlHighlighter, LinesAndStates) {
    Xml hl;
    hl.ClearRange();
    // The state of a cleared highlighter, with no element open. A case that expects it at its end
    // therefore also checks that the line leaves nothing open.
    const TSynRangeValue text = hl.CurrentRange();
    // Gets a state by scanning a line from a cleared start instead of spelling out its bits, so
    // the table does not depend on how a range is packed. Open elements are part of the state:
    // lines that leave e open expect state("<e>"), not text.
    auto state = [&hl](const std::string& line) {
        hl.ClearRange();
        hl.BeginLine(line, 0);
        hl.SkipToLineEnd();
        return hl.CurrentRange();
    };
    const TSynRangeValue inComment = state("<!-- open");
    // Here both the quoted value and the element b are open. The case that starts from it ends in
    // text because its "/>" closes the element begun on the earlier line.
    const TSynRangeValue inValue = state("<a b=\"open");
    const TSynRangeValue inDocType = state("<!DOCTYPE x [");
    // Each case gives a name, the line, the state it starts in, its tokens and the state it must
    // end in. The opening quote belongs to the equal sign's token, while the closing one is a
    // symbol of its own. Without an attribute name before it, as in the case of odd bytes, the
    // equal sign and both quotes are plain symbols. The line with a NUL is built with its length
    // of 3, since a plain literal would stop after the a.
    const std::vector<testing::TLineCase> cases = {
        {"namespace attribute and value",
         "<e xmlns:p=\"u\" p:y='v'>",
         text,
         {{Xml::tkSymbol, "<"},
          {Xml::tkElement, "e"},
          {Xml::tkSpace, " "},
          {Xml::tknsAttribute, "xmlns:p"},
          {Xml::tknsEqual, "=\""},
          {Xml::tknsQuoteAttrValue, "u"},
          {Xml::tkSymbol, "\""},
          {Xml::tkSpace, " "},
          {Xml::tkAttribute, "p:y"},
          {Xml::tkEqual, "='"},
          {Xml::tkAposAttrValue, "v"},
          {Xml::tkSymbol, "'"},
          {Xml::tkSymbol, ">"}},
         state("<e>")},
        {"entities in text and values",
         "a&amp;b<e v=\"x&lt;y\">&bad c",
         text,
         {{Xml::tkText, "a"},
          {Xml::tkEntityRef, "&amp;"},
          {Xml::tkText, "b"},
          {Xml::tkSymbol, "<"},
          {Xml::tkElement, "e"},
          {Xml::tkSpace, " "},
          {Xml::tkAttribute, "v"},
          {Xml::tkEqual, "=\""},
          {Xml::tkQuoteAttrValue, "x"},
          {Xml::tkQuoteEntityRef, "&lt;"},
          {Xml::tkQuoteAttrValue, "y"},
          {Xml::tkSymbol, "\""},
          {Xml::tkSymbol, ">"},
          {Xml::tkEntityRef, "&bad"},
          {Xml::tkText, " c"}},
         state("<e>")},
        {"comment runs on, its closer is a symbol",
         "still -- comment --> after",
         inComment,
         {{Xml::tkComment, "still -- comment "}, {Xml::tkSymbol, "-->"}, {Xml::tkText, " after"}},
         text},
        {"a value goes on in the next line",
         "rest\" c='d'/>",
         inValue,
         {{Xml::tkQuoteAttrValue, "rest"},
          {Xml::tkSymbol, "\""},
          {Xml::tkSpace, " "},
          {Xml::tkAttribute, "c"},
          {Xml::tkEqual, "='"},
          {Xml::tkAposAttrValue, "d"},
          {Xml::tkSymbol, "'"},
          {Xml::tkSymbol, "/"},
          {Xml::tkSymbol, ">"}},
         text},
        {"doctype subset over lines; a bracket ends it even in quotes",
         "<!ENTITY x \"]\"> ]> <r/>",
         inDocType,
         {{Xml::tkDocType, "<!ENTITY x \"]\">"},
          {Xml::tkText, " ]> "},
          {Xml::tkSymbol, "<"},
          {Xml::tkElement, "r"},
          {Xml::tkSymbol, "/"},
          {Xml::tkSymbol, ">"}},
         text},
        {"cdata and processing instruction",
         "<![CDATA[a<b]]><?pi x?>",
         text,
         {{Xml::tkCDATA, "<![CDATA["},
          {Xml::tkCDATA, "a<b]]>"},
          {Xml::tkProcessingInstruction, "<?"},
          {Xml::tkProcessingInstruction, "pi x?>"}},
         text},
        {"odd bytes inside a tag",
         "<\xc3\xa9 =\"\"",
         text,
         {{Xml::tkSymbol, "<"},
          {Xml::tkSymbol, "\xc3\xa9"},
          {Xml::tkSpace, " "},
          {Xml::tkSymbol, "="},
          {Xml::tkSymbol, "\""},
          {Xml::tkSymbol, "\""}},
         state("<")},
        {"a NUL inside text",
         std::string("a\0b", 3),
         text,
         {{Xml::tkText, "a"}, {Xml::tkSymbol, std::string(1, '\0')}, {Xml::tkText, "b"}},
         text},
    };
    // The start and end states in the table were taken from this same highlighter.
    testing::CheckLineCases(hl, cases);
}

TEST(XmlHighlighter, ClosingTagsPairByName) {
    struct Case {
        const char* text;
        const char* counts; // opened/closed per line
    };
    // In the first case a and b open on lines of their own, so the third line closes two blocks
    // and reads 0/2. In the one with mixed case only A outlives its line, giving 1/0, since b and
    // c are closed before the line ends. The newline at the end of a text adds no further line to
    // the counts.
    const Case cases[] = {
        // A closing tag closes its unclosed children with it.
        {"<a>\n<b>\n</a>\n", "1/0 1/0 0/2"},
        {"<a><b></a>\nx\n", "0/0 0/0"},
        // Without a matching opening tag it closes nothing.
        {"<a>\n</c>\n</a>\n", "1/0 0/0 0/1"},
        // An empty-element tag opens and closes on its line.
        {"<a/>\n<b x='1'/>\n", "0/0 0/0"},
        // Names pair without regard to ASCII case; a closed sibling is not searched.
        {"<A><b/><c></c>\n</a>\n", "1/0 0/1"},
        {"<a>\n<b></b>\n</b>\n</a>\n", "1/0 0/0 0/0 0/1"},
        // A comment over three lines is one fold.
        {"<!-- a\nb\nc -->\n", "1/0 0/0 0/1"},
    };
    // A new list and highlighter for each case, so no open element carries over to the next one.
    for (const Case& c : cases) {
        TScanned scanned(c.text);
        EXPECT_EQ(scanned.Counts(), c.counts) << c.text;
    }
}

TEST(XmlHighlighter, RenamingAnOpeningTagRePairsTheLinesBelow) {
    TScanned scanned("<a>\n<x>\n</x>\n</a>\ntail");
    EXPECT_EQ(scanned.Levels(), "1 2 1 0 0");
    scanned.lines.InsertText(2, 1, "b"); // <ab>: the closing a matches nothing now
    // An edit shows in the levels only after the pending lines are scanned. The first three lines
    // keep the levels 1 2 1 and only the last two change from 0 to 1, so a rescan must not stop at
    // the first line whose level is unchanged: the names of the open elements count too.
    scanned.hl->ScanPendingLines(scanned.lines);
    EXPECT_EQ(scanned.Levels(), "1 2 1 1 1");
    scanned.lines.DeleteText(2, 1, 1);
    scanned.hl->ScanPendingLines(scanned.lines);
    EXPECT_EQ(scanned.Levels(), "1 2 1 0 0");
}

TEST(XmlHighlighter, DisabledNodeFoldKeepsPairing) {
    auto hl = std::make_unique<Xml>();
    // Set before the highlighter goes into TScanned, because the constructor scans at once.
    hl->BlockConfig(Xml::cfbtXmlNode)->SetEnabled(false);
    TScanned scanned("<a>\n<b>\n<!--\n-->\n</a>\n<c/>\n", std::move(hl));
    // Only the comment, from the third to the fourth line, raises the level; a and b add nothing.
    EXPECT_EQ(scanned.Levels(), "0 0 1 0 0 0");
    scanned.hl->StartAtLine(5);
    // The names are kept although their folds are off. Before the last line both elements are
    // closed, while before "</a>" a and b are still open, hence the depth of 2 below.
    EXPECT_EQ(scanned.hl->OpenNames()->Depth(), 0);
    scanned.hl->StartAtLine(4);
    EXPECT_EQ(scanned.hl->OpenNames()->Depth(), 2);
}

TEST(XmlHighlighter, AttributesAndSettings) {
    Xml hl;
    EXPECT_EQ(hl.AttributeCount(), 13);
    EXPECT_EQ(hl.ElementAttri()->KeyName(), "Element Name");
    EXPECT_EQ(hl.ElementAttri()->Foreground(), clMaroon);
    EXPECT_EQ(hl.ElementAttri()->Style(), fsBold);
    EXPECT_EQ(hl.NamespaceAttributeValueAttri()->DisplayName(), "Namespace Attribute Value");
    EXPECT_EQ(hl.CommentAttri()->Background(), clSilver);
    EXPECT_EQ(hl.CommentAttri()->Style(), fsBold | fsItalic);
    EXPECT_EQ(hl.SpaceAttri()->KeyName(), "Whitespace");
    EXPECT_EQ(hl.DefaultAttribute(StdAttrKeyword), hl.ElementAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrIdentifier), hl.AttributeAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrString), nullptr);
    EXPECT_EQ(hl.LanguageTitle(), "XML document");
    EXPECT_EQ(hl.BlockConfigCount(), 5);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(hl.BlockConfig(i)->Enabled()) << i;
    EXPECT_TRUE(hl.WantBracesParsed());
    const TSynCharSet ident = hl.IdentifierCharSet();
    // The sum is 193. The unsigned 3 makes the whole sum unsigned, to match the type of the count.
    EXPECT_EQ(ident.count(), 3u + 10 + 26 + 26 + 128);
    EXPECT_TRUE(ident.test('.') && !ident.test(':'));

    hl.ClearRange();
    hl.BeginLine("<x a=\"1\">t &amp;", 0);
    std::vector<TSynHighlighterAttributes*> seen;
    // BeginLine already stands on the first token, so the attribute is read before moving on.
    for (; !hl.AtLineEnd(); hl.NextToken())
        seen.push_back(hl.TokenAttribute());
    // Pointers are compared, so each token must yield the highlighter's own attribute object, not
    // just one that looks alike. The fifth entry is the equal sign with its quote, which has a
    // kind of its own but is painted as a symbol.
    const std::vector<TSynHighlighterAttributes*> expected = {
        hl.SymbolAttri(), hl.ElementAttri(),        hl.SpaceAttri(),  hl.AttributeAttri(),
        hl.SymbolAttri(), hl.AttributeValueAttri(), hl.SymbolAttri(), hl.SymbolAttri(),
        hl.TextAttri(),   hl.EntityRefAttri()};
    EXPECT_EQ(seen, expected);
    // The loop has left the highlighter at the line end, where there is no token and so no
    // attribute.
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
}

} // namespace
} // namespace quillet
