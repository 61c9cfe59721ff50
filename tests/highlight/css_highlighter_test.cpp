// The style-sheet highlighter: golden sample, re-highlighting oracles, the scanner's subtle rules,
// the keyword table and the settings.
#include "highlight/SynHighlighterCss.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Css = TSynCssSyn;
using testing::LineTokens;
using testing::TToken;

// Describes the style-sheet scanner to the shared harness tests. The fragments contain the marks
// that change how the bytes after them are read: comment openers and closers, single quotes,
// braces, and a space and a dash, whose order decides what the dash becomes. There is no double
// quote among them, since this scanner does not start a string there. The factory returns a fresh
// highlighter on each call.
testing::TLanguageCase CssCase() {
    return {"sample.css",
            [] { return std::make_unique<Css>(); },
            {"comment", "ident", "key", "null", "number", "space", "string", "symbol", "unknown"},
            {"/*", "*/", "/**/", "'", "''", " ", "-", "{", "}", ":", "color", "x"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(CssHighlighter, CssCase)

TEST(CssHighlighter, LinesAndStates) {
    // The two states the rows need. A comment is the only thing here that runs over a line end; a
    // string left open falls back to none.
    const TSynRangeValue none = Css::rsUnknown;
    const TSynRangeValue comment = Css::rsCStyle;
    // The token texts in a row join up to the whole line. A dash depends on both neighbours: in "
    // -5px" it becomes a number token of its own, followed by "5" and "px", while in "(-5)" it is
    // an identifier and in "a - b" a symbol. In " -.5em" the first token also takes the point,
    // giving "-.", "5" and "em". Rows with a NUL byte pass an explicit length, since a string
    // built from the bare literal would stop at that byte.
    const std::vector<testing::TLineCase> cases = {
        {"keywords ignore case; hyphenated names are one word",
         "FONT-SIZE Font-Size font-sizes",
         none,
         {{Css::tkKey, "FONT-SIZE"},
          {Css::tkSpace, " "},
          {Css::tkKey, "Font-Size"},
          {Css::tkSpace, " "},
          {Css::tkIdentifier, "font-sizes"}},
         none},
        {"any digit matches any digit in a keyword",
         "panose-2 scrollbar-5d-light-color panose-x",
         none,
         {{Css::tkKey, "panose-2"},
          {Css::tkSpace, " "},
          {Css::tkKey, "scrollbar-5d-light-color"},
          {Css::tkSpace, " "},
          {Css::tkIdentifier, "panose-x"}},
         none},
        {"colon and semicolon are unknown; a number stops before its unit",
         "font-size: 12pt;",
         none,
         {{Css::tkKey, "font-size"},
          {Css::tkUnknown, ":"},
          {Css::tkSpace, " "},
          {Css::tkNumber, "12"},
          {Css::tkKey, "pt"},
          {Css::tkUnknown, ";"}},
         none},
        {"unknown characters run together, UTF-8 continuation bytes with them",
         "a::b:;\xc3\xa9.c",
         none,
         {{Css::tkIdentifier, "a"},
          {Css::tkUnknown, "::"},
          {Css::tkIdentifier, "b"},
          {Css::tkUnknown, ":;\xc3\xa9."},
          {Css::tkIdentifier, "c"}},
         none},
        {"double quotes are unknown",
         "\"Arial\"",
         none,
         {{Css::tkUnknown, "\""}, {Css::tkIdentifier, "Arial"}, {Css::tkUnknown, "\""}},
         none},
        {"em and ex end a number; other exponents belong to it",
         "1.5em 2ex 1e5 3E2 1..2",
         none,
         {{Css::tkNumber, "1.5"},
          {Css::tkKey, "em"},
          {Css::tkSpace, " "},
          {Css::tkNumber, "2"},
          {Css::tkKey, "ex"},
          {Css::tkSpace, " "},
          {Css::tkNumber, "1e5"},
          {Css::tkSpace, " "},
          {Css::tkNumber, "3E2"},
          {Css::tkSpace, " "},
          {Css::tkNumber, "1"},
          {Css::tkUnknown, ".."},
          {Css::tkNumber, "2"}},
         none},
        {"a dash after a space before a digit is a number",
         "margin: -5px -.5em",
         none,
         {{Css::tkKey, "margin"},
          {Css::tkUnknown, ":"},
          {Css::tkSpace, " "},
          {Css::tkNumber, "-"},
          {Css::tkNumber, "5"},
          {Css::tkKey, "px"},
          {Css::tkSpace, " "},
          {Css::tkNumber, "-."},
          {Css::tkNumber, "5"},
          {Css::tkKey, "em"}},
         none},
        {"a dash after anything else, or first on the line, is an identifier; a lone one a symbol",
         "-x (-5) a - b\t-1",
         none,
         {{Css::tkIdentifier, "-"},
          {Css::tkIdentifier, "x"},
          {Css::tkSpace, " "},
          {Css::tkSymbol, "("},
          {Css::tkIdentifier, "-"},
          {Css::tkNumber, "5"},
          {Css::tkSymbol, ")"},
          {Css::tkSpace, " "},
          {Css::tkIdentifier, "a"},
          {Css::tkSpace, " "},
          {Css::tkSymbol, "-"},
          {Css::tkSpace, " "},
          {Css::tkIdentifier, "b"},
          {Css::tkSpace, "\t"},
          {Css::tkNumber, "-"},
          {Css::tkNumber, "1"}},
         none},
        {"colours: the sign and the hexadecimal digits",
         "#ff00cc #zz $1a",
         none,
         {{Css::tkNumber, "#ff00cc"},
          {Css::tkSpace, " "},
          {Css::tkNumber, "#"},
          {Css::tkIdentifier, "zz"},
          {Css::tkSpace, " "},
          {Css::tkNumber, "$1a"}},
         none},
        {"a brace takes the digits after it",
         "{12}3 {x",
         none,
         {{Css::tkString, "{12"},
          {Css::tkString, "}3"},
          {Css::tkSpace, " "},
          {Css::tkString, "{"},
          {Css::tkIdentifier, "x"}},
         none},
        {"a doubled quote ends one string and starts the next",
         "'It''s' '''a'",
         none,
         {{Css::tkString, "'It'"},
          {Css::tkString, "'s'"},
          {Css::tkSpace, " "},
          {Css::tkString, "'''a'"}},
         none},
        {"a string left open ends with the line", "'abc", none, {{Css::tkString, "'abc"}}, none},
        {"a lone slash is a symbol; a comment left open runs on",
         "a/b /* c",
         none,
         {{Css::tkIdentifier, "a"},
          {Css::tkSymbol, "/"},
          {Css::tkIdentifier, "b"},
          {Css::tkSpace, " "},
          {Css::tkComment, "/* c"}},
         comment},
        {"an opener at the line end",
         "x /*",
         none,
         {{Css::tkIdentifier, "x"}, {Css::tkSpace, " "}, {Css::tkComment, "/*"}},
         comment},
        {"/**/ closes, /*/ does not",
         "/**/a /*/",
         none,
         {{Css::tkComment, "/**/"},
          {Css::tkIdentifier, "a"},
          {Css::tkSpace, " "},
          {Css::tkComment, "/*/"}},
         comment},
        {"an empty line inside a comment", "", comment, {}, comment},
        {"a continued comment closes",
         "b */ top",
         comment,
         {{Css::tkComment, "b */"}, {Css::tkSpace, " "}, {Css::tkKey, "top"}},
         none},
        {"a NUL byte inside the line is a character of its own, also inside a comment",
         std::string("a\0b /*\0*/", 9),
         none,
         {{Css::tkIdentifier, "a"},
          {Css::tkUnknown, std::string(1, '\0')},
          {Css::tkIdentifier, "b"},
          {Css::tkSpace, " "},
          {Css::tkComment, std::string("/*\0*/", 5)}},
         none},
    };
    // The range of a folding highlighter is a pooled object: a row starts from the value a line
    // ending in its state has, and its end state is asked of the highlighter.
    Css hl;
    // The rows share one highlighter, so a comment left open by one row would leak into the next
    // if the start state were not passed in each time.
    for (const testing::TLineCase& c : cases) {
        // The row's number is turned back into the state enum first, because RangeValueOf expects
        // the state and returns the matching range value.
        const TSynRangeValue start = hl.RangeValueOf(Css::TRangeState(c.startRange));
        // Reads the line to its end, which the state check after it relies on.
        EXPECT_EQ(testing::LineTokens(hl, c.line, start), c.tokens) << c.name;
        EXPECT_EQ(hl.Range(), Css::TRangeState(c.endRange)) << c.name;
    }
}

// Checks the full keyword list in lower and upper case, the key computed for a word, and words
// that come close to a keyword without being one.
TEST(CssHighlighter, KeywordTable) {
    // The words are written in their usual spelling, so "Hz" and "kHz" carry capitals. Only
    // "panose-1" and "scrollbar-3d-light-color" contain a digit, and the line rows above show that
    // another digit in that place matches as well.
    const std::vector<std::string> keywords = {
        "ascent",
        "azimuth",
        "b-box",
        "background",
        "background-attachment",
        "background-color",
        "background-image",
        "background-position",
        "background-position-x",
        "background-position-y",
        "baseline",
        "behavior",
        "border",
        "border-bottom",
        "border-bottom-color",
        "border-bottom-style",
        "border-bottom-width",
        "border-collapse",
        "border-color",
        "border-left",
        "border-left-color",
        "border-left-style",
        "border-left-width",
        "border-right",
        "border-right-color",
        "border-right-style",
        "border-right-width",
        "border-spacing",
        "border-style",
        "border-top",
        "border-top-color",
        "border-top-style",
        "border-top-width",
        "border-width",
        "bottom",
        "cap-height",
        "caption-side",
        "centerline",
        "clear",
        "clip",
        "cm",
        "color",
        "content",
        "counter",
        "counter-increment",
        "counter-reset",
        "cue",
        "cue-after",
        "cue-before",
        "cursor",
        "definition-src",
        "deg",
        "descent",
        "direction",
        "display",
        "elevation",
        "em",
        "empty-cells",
        "ex",
        "filter",
        "float",
        "font",
        "font-family",
        "font-size",
        "font-size-adjust",
        "font-stretch",
        "font-style",
        "font-variant",
        "font-weight",
        "grad",
        "height",
        "Hz",
        "ime-mode",
        "in",
        "kHz",
        "layout-grid",
        "layout-grid-line",
        "layout-grid-mode",
        "layout-grid-type",
        "left",
        "letter-spacing",
        "line-break",
        "line-height",
        "list-style",
        "list-style-image",
        "list-style-position",
        "list-style-type",
        "margin",
        "margin-bottom",
        "margin-left",
        "margin-right",
        "margin-top",
        "marker-offset",
        "marks",
        "mathline",
        "max-height",
        "max-width",
        "min-height",
        "min-width",
        "mm",
        "ms",
        "orphans",
        "outline",
        "outline-color",
        "outline-style",
        "outline-width",
        "overflow",
        "overflow-x",
        "overflow-y",
        "padding",
        "padding-bottom",
        "padding-left",
        "padding-right",
        "padding-top",
        "page",
        "page-break-after",
        "page-break-before",
        "page-break-inside",
        "panose-1",
        "pause",
        "pause-after",
        "pause-before",
        "pc",
        "pitch",
        "pitch-range",
        "play-during",
        "position",
        "pt",
        "px",
        "quotes",
        "rad",
        "richness",
        "right",
        "ruby-align",
        "ruby-overhang",
        "ruby-position",
        "run-in",
        "s",
        "scrollbar-3d-light-color",
        "scrollbar-arrow-color",
        "scrollbar-base-color",
        "scrollbar-dark-shadow-color",
        "scrollbar-face-color",
        "scrollbar-highlight-color",
        "scrollbar-shadow-color",
        "size",
        "slope",
        "speak",
        "speak-header",
        "speak-numeral",
        "speak-punctuation",
        "speech-rate",
        "src",
        "stemh",
        "stemv",
        "stress",
        "table-layout",
        "text-align",
        "text-autospace",
        "text-decoration",
        "text-indent",
        "text-justify",
        "text-kashida-space",
        "text-shadow",
        "text-transform",
        "text-underline-position",
        "top",
        "top-line",
        "unicode-bidi",
        "unicode-range",
        "units-per-em",
        "vertical-align",
        "visibility",
        "voice-family",
        "volume",
        "white-space",
        "widows",
        "width",
        "widths",
        "word-break",
        "word-spacing",
        "word-wrap",
        "writing-mode",
        "x-height",
        "z-index",
        "zoom",
    };
    // Guards the list itself: a word dropped or doubled by accident during an edit changes the
    // count. Adding a keyword means changing this number too.
    ASSERT_EQ(keywords.size(), 186u);
    for (const std::string& word : keywords) {
        EXPECT_TRUE(Css::IsKeyword(word)) << word;
        // Builds the upper-case form by hand for ASCII letters only, so hyphens and digits stay as
        // they are: "b-box" becomes "B-BOX" and "kHz" becomes "KHZ".
        std::string upper = word;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // Lookup must ignore case, unlike in the C++ highlighter, where "INT" is a plain
        // identifier.
        EXPECT_TRUE(Css::IsKeyword(upper)) << upper;
        // The key is a sum over the characters and may be shared: "cm" gives 3 + 13 = 16 and "deg"
        // gives 4 + 5 + 7 = 16. The lookup therefore still has to compare the words.
        const int key = Css::KeywordKey(word);
        // Every keyword must fall in this range, whose two ends are pinned below. A new word with
        // a key outside it needs the limits changed here.
        EXPECT_TRUE(key >= 16 && key <= 250) << word << " " << key;
    }
    // The lowest key in the list, with c counting 3 and m counting 13.
    EXPECT_EQ(Css::KeywordKey("cm"), 16);
    // The highest key. The letters add up to 69 + 102 + 117 = 288, and each of the two hyphens
    // takes away 19, which leaves 250.
    EXPECT_EQ(Css::KeywordKey("text-underline-position"), 250);
    // Pins the characters that are not letters: a counts 1, an underscore 31, a hyphen minus 19
    // and a digit 0, so the sum is 13. Since hyphens subtract, a key can come out lower than the
    // letters suggest.
    EXPECT_EQ(Css::KeywordKey("a_-1"), 1 + 31 - 19);
    // Each word sits close to a keyword. "s1" has the same key as "s", because a digit adds
    // nothing, so only a comparison of the words can reject it. "b_box" has an underscore where
    // the keyword has a hyphen, and the last word has one letter too many.
    for (const char* word :
         {"colour", "fonts", "s1", "p", "box", "b_box", "scrollbar-3d-light-colors"})
        EXPECT_FALSE(Css::IsKeyword(word)) << word;
    // A long word is an identifier, whatever its letters add up to.
    Css hl;
    // The whole run must come back as one token. No start state is passed, so the helper's default
    // applies.
    EXPECT_EQ(LineTokens(hl, std::string(100000, 'z')),
              (std::vector<TToken>{{Css::tkIdentifier, std::string(100000, 'z')}}));
}

TEST(CssHighlighter, AttributesAndSettings) {
    Css hl;
    // In alphabetical order, as the loop compares by index. There is no entry for unknown
    // characters; the end of this test shows which attribute they use.
    const std::vector<std::string> names = {"Comment", "Identifier", "Key",   "Number",
                                            "Space",   "String",     "Symbol"};
    // Stops the test on a wrong count, since the loop would otherwise read beyond the end of
    // names.
    ASSERT_EQ(hl.AttributeCount(), int(names.size()));
    for (int i = 0; i < hl.AttributeCount(); ++i) {
        EXPECT_EQ(hl.AttributeAt(i)->KeyName(), names[std::size_t(i)]);
        EXPECT_EQ(hl.AttributeAt(i)->DisplayName(), names[std::size_t(i)]);
        // Asked while the highlighter is fresh; an attribute changed earlier in the test would no
        // longer be at its default.
        EXPECT_TRUE(hl.AttributeAt(i)->IsDefault());
    }
    EXPECT_EQ(hl.CommentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.KeyAttri()->Style(), fsBold);
    // Space has no colour of its own here, in contrast to the C++ highlighter, which starts it
    // with clWindow.
    EXPECT_EQ(hl.SpaceAttri()->Foreground(), clNone);

    // The lookup must return the very objects the named accessors return, not equal copies, so
    // these are pointer comparisons.
    EXPECT_EQ(hl.DefaultAttribute(StdAttrComment), hl.CommentAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrIdentifier), hl.IdentifierAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrKeyword), hl.KeyAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrString), hl.StringAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrWhitespace), hl.SpaceAttri());
    // Symbols do have a default attribute in this highlighter, while the C++ one answers null for
    // the same index.
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol), hl.SymbolAttri());
    // 6 is not one of the standard indexes tested above, and an index without an attribute gives
    // null.
    EXPECT_EQ(hl.DefaultAttribute(6), nullptr);

    EXPECT_EQ(hl.LanguageTitle(), "Cascading style sheets");
    // An exact comparison, so any further capability flag makes it fail. The C++ highlighter
    // reports hcUserSettings in addition.
    EXPECT_EQ(hl.Capabilities(), hcRegistry);
    EXPECT_EQ(hl.DefaultFilter(), "Cascading Stylesheets (*.css)|*.css");
    // Has to be asked before the filter is replaced: a filter still at its built-in text does not
    // need storing, and after the next call the answer changes.
    EXPECT_FALSE(hl.IsFilterStored());
    hl.SetDefaultFilter("Fichiers de styles (*.css)|*.css");
    EXPECT_TRUE(hl.IsFilterStored());
    // Lines are separated by a carriage return and a line feed, and the last line has no line end;
    // the comparison covers those bytes too.
    EXPECT_EQ(hl.ExampleText(), "/* Syntax highlighting */\r\nbody\r\n{\r\n"
                                "  font-family: \"Arial\";\r\n  font-size: 12pt;\r\n}");

    const TSynCharSet ident = hl.IdentifierCharSet();
    // The sum follows byte order: the hyphen, 10 digits, 26 capitals, the underscore, 26 small
    // letters and the 128 bytes from 128 up, 192 in all. The C++ set has 63 members because it
    // lacks the hyphen and the upper half.
    EXPECT_EQ(ident.count(), 1u + 10 + 26 + 1 + 26 + 128);
    EXPECT_TRUE(ident.test('-') && ident.test(200) && !ident.test(':'));

    // Unknown tokens are drawn as identifiers; the line end has no attribute.
    hl.ClearRange();
    // One semicolon gives a single unknown token, so the next step reaches the line end.
    hl.BeginLine(";", 0);
    EXPECT_EQ(hl.TokenKind(), Css::tkUnknown);
    // The kind stays tkUnknown and only the attribute is borrowed, so code that needs to tell the
    // two apart must look at the kind.
    EXPECT_EQ(hl.TokenAttribute(), hl.IdentifierAttri());
    // Moves past the only token. The attribute is then null, and a caller that draws tokens must
    // stop at AtLineEnd before using it.
    hl.NextToken();
    EXPECT_TRUE(hl.AtLineEnd());
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
}

} // namespace
} // namespace quillet
