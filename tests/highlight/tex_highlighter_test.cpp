// The TeX highlighter: golden sample, re-highlighting oracles, the scanning rules and settings.
#include "highlight/SynHighlighterTeX.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using TeX = TSynTeXSyn;

// Checks the TeX scanner through the shared harness, a table of lines with their expected tokens,
// and the highlighter's settings. The table cases carry no start or end state, so the lines are
// independent of one another. Text comes out one character at a time, while control sequences,
// comments and blanks form longer tokens. This list of names serves both the harness and the
// table, so the two describe a token kind in the same words.
const std::vector<std::string> kKindNames = {"brace", "bracket", "null",    "space",
                                             "text",  "comment", "control", "math"};

testing::TLanguageCase TeXCase() {
    return {"sample.tex",
            [] { return std::make_unique<TeX>(); },
            kKindNames,
            {"$", "$$", "%", "\\", "\\\\", "\\%", "{", "}", "[", " ", "\\alpha", "\xc3\xa9", "\r"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(TeXHighlighter, TeXCase)

TEST(TeXHighlighter, ScanningRules) {
    const std::vector<testing::TClearedLineCase> cases = {
        {"a control word, braces and text by the character",
         "\\section{Intro}",
         {{TeX::tkControlSequence, "\\section"},
          {TeX::tkBrace, "{"},
          {TeX::tkText, "I"},
          {TeX::tkText, "n"},
          {TeX::tkText, "t"},
          {TeX::tkText, "r"},
          {TeX::tkText, "o"},
          {TeX::tkBrace, "}"}}},
        {"control symbols are two bytes; \\% opens no comment",
         "\\{\\%\\$x",
         {{TeX::tkControlSequence, "\\{"},
          {TeX::tkControlSequence, "\\%"},
          {TeX::tkControlSequence, "\\$"},
          {TeX::tkText, "x"}}},
        {"a digit ends a control word",
         "\\alpha2",
         {{TeX::tkControlSequence, "\\alpha"}, {TeX::tkText, "2"}}},
        {"a special character ends a control word",
         "\\a[b]",
         {{TeX::tkControlSequence, "\\a"},
          {TeX::tkBracket, "["},
          {TeX::tkText, "b"},
          {TeX::tkBracket, "]"}}},
        {"a blank ends a control word and is not part of it",
         "\\foo bar",
         {{TeX::tkControlSequence, "\\foo"},
          {TeX::tkSpace, " "},
          {TeX::tkText, "b"},
          {TeX::tkText, "a"},
          {TeX::tkText, "r"}}},
        {"a control space",
         "\\ x",
         {{TeX::tkControlSequence, "\\"}, {TeX::tkSpace, " "}, {TeX::tkText, "x"}}},
        {"backslashes run together with letters",
         "\\\\abc\\\\",
         {{TeX::tkControlSequence, "\\\\abc\\\\"}}},
        {"a special after an inner backslash is taken",
         "\\a\\{b",
         {{TeX::tkControlSequence, "\\a\\{"}, {TeX::tkText, "b"}}},
        {"a backslash at the line end",
         "x\\",
         {{TeX::tkText, "x"}, {TeX::tkControlSequence, "\\"}}},
        {"a control byte ends a control word",
         "\\a\tb",
         {{TeX::tkControlSequence, "\\a"}, {TeX::tkSpace, "\t"}, {TeX::tkText, "b"}}},
        {"non-ASCII bytes belong to a control word",
         "\\caf\xc3\xa9!",
         {{TeX::tkControlSequence, "\\caf\xc3\xa9"}, {TeX::tkText, "!"}}},
        {"only the dollar signs are math mode",
         "$x^2$",
         {{TeX::tkMathMode, "$"},
          {TeX::tkText, "x"},
          {TeX::tkText, "^"},
          {TeX::tkText, "2"},
          {TeX::tkMathMode, "$"}}},
        {"comments",
         "ab%c \\d",
         {{TeX::tkText, "a"}, {TeX::tkText, "b"}, {TeX::tkComment, "%c \\d"}}},
        {"UTF-8 characters of 2, 3 and 4 bytes are one token each",
         "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80",
         {{TeX::tkText, "\xc3\xa4"},
          {TeX::tkText, "\xe2\x82\xac"},
          {TeX::tkText, "\xf0\x9f\x98\x80"}}},
        {"invalid UTF-8 goes byte by byte",
         "\xc3x\xa9\xe2\x82",
         {{TeX::tkText, "\xc3"},
          {TeX::tkText, "x"},
          {TeX::tkText, "\xa9"},
          {TeX::tkText, "\xe2"},
          {TeX::tkText, "\x82"}}},
        {"a NUL byte is text and ends a control word",
         std::string("\\a\0b", 4),
         {{TeX::tkControlSequence, "\\a"},
          {TeX::tkText, std::string(1, '\0')},
          {TeX::tkText, "b"}}},
        {"blanks run; CR LF is one break",
         " \t\x01\r\n\r",
         {{TeX::tkSpace, " \t\x01"}, {TeX::tkSpace, "\r\n"}, {TeX::tkSpace, "\r"}}},
        {"an empty line", "", {}},
    };
    // One highlighter scans the whole table, so nothing from one line may leak into the next.
    TeX hl;
    testing::CheckLineCases(hl, cases, kKindNames);
}

// Pins the default look of the attributes and which standard roles TeX fills.
TEST(TeXHighlighter, AttributesAndSettings) {
    TeX hl;
    // Seven names for eight token kinds, as the null kind has no attribute.
    testing::CheckAttributeNames(hl, {"Comment", "Math Mode", "Round Bracket", "Space",
                                      "Square Bracket", "TeX Command", "Text"});
    // The look an attribute must have right after construction. A value of clNone means that the
    // attribute sets no colour of its own.
    struct Expected {
        TSynHighlighterAttributes* attribute;
        TColor foreground;
        TFontStyles style;
        TColor background;
    };
    // Space and control sequences are the two with a background, white. Space has no foreground,
    // since a blank shows none.
    for (const Expected& e : std::vector<Expected>{
             {hl.CommentAttri(), clTeal, 0, clNone},
             {hl.TextAttri(), clBlack, 0, clNone},
             {hl.MathmodeAttri(), clOlive, fsBold, clNone},
             {hl.SpaceAttri(), clNone, 0, clWhite},
             {hl.ControlSequenceAttri(), clBlue, fsBold, clWhite},
             {hl.BracketAttri(), clPurple, 0, clNone},
             {hl.BraceAttri(), clRed, fsBold, clNone},
         }) {
        // The key name is printed with a failure because the loop runs the same three checks for
        // seven attributes.
        EXPECT_EQ(e.attribute->Foreground(), e.foreground) << e.attribute->KeyName();
        EXPECT_EQ(e.attribute->Style(), e.style) << e.attribute->KeyName();
        EXPECT_EQ(e.attribute->Background(), e.background) << e.attribute->KeyName();
    }
    // The order is comment, identifier, keyword, string, whitespace, symbol. TeX fills only the
    // first and the fifth; the others are null even though a text attribute exists, so callers
    // must allow for null.
    testing::CheckDefaultAttributes(
        hl, {hl.CommentAttri(), nullptr, nullptr, nullptr, hl.SpaceAttri(), nullptr});

    EXPECT_EQ(hl.LanguageTitle(), "TeX");
    EXPECT_EQ(hl.DefaultFilter(), "TeX Files (*.tex)|*.tex");
    EXPECT_FALSE(hl.IsFilterStored());
    // There is no word list behind the colouring: \section is a control sequence because of its
    // backslash, and the bare word is plain text.
    EXPECT_FALSE(hl.IsReservedWord("section"));
    EXPECT_EQ(hl.IdentifierCharSet().count(), 63u);
    EXPECT_NE(hl.ExampleText().find("\\begin{document}"), std::string::npos);

    // One-character lines are enough to reach seven kinds. The lone backslash is a control
    // sequence even with nothing after it.
    testing::CheckTokenAttributes(hl, {
                                          {"{", hl.BraceAttri()},
                                          {"]", hl.BracketAttri()},
                                          {" ", hl.SpaceAttri()},
                                          {"a", hl.TextAttri()},
                                          {"%", hl.CommentAttri()},
                                          {"$", hl.MathmodeAttri()},
                                          {"\\", hl.ControlSequenceAttri()},
                                      });
}

} // namespace
} // namespace quillet
