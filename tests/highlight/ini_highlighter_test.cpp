// The INI highlighter: golden sample, re-highlighting oracles, and the first-column rules.
#include "highlight/SynHighlighterIni.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Ini = TSynIniSyn;

// The entries carry no kind of their own, so position alone ties a name to its token kind. Sorting
// the list or inserting a name in the middle would label the kinds wrongly.
const std::vector<std::string> kKindNames = {"comment", "text",  "section", "key",    "null",
                                             "number",  "space", "string",  "symbol", "unknown"};

using Token = testing::TToken;

// No start range is passed, because nothing carries over from one INI line to the next.
std::vector<Token> Tokens(Ini& hl, std::string_view line) {
    return testing::LineTokens(hl, line);
}

// The factory builds a new highlighter on each call, so a caller can start from a clean one. The
// fragments mix lone delimiters, which leave sections and strings open, with whole constructs such
// as "[Main]". The empty braces stand where the JavaScript cases pass a fold level function.
testing::TLanguageCase IniCase() {
    return {"sample.ini", [] { return std::make_unique<Ini>(); },
            kKindNames,   {"[", "]", ";", "=", "\"", "'", " ", "x", "1", "[Main]", "Key=Value"},
            {},           false};
}

QUILLET_LANGUAGE_TESTS(IniHighlighter, IniCase)

TEST(IniHighlighter, Lines) {
    // Each row gives the complete token list of its line. A value is a number only if the whole
    // word is one: "12.5e3" is, while "123abc" is text. In "'''x' y" the three quotes open one
    // string, which the next quote closes. The row with NUL bytes passes its length, 6, because a
    // plain literal would end at the first NUL; there the NUL joins the key but is a text token of
    // its own in the value.
    const std::vector<std::pair<std::string, std::vector<Token>>> cases = {
        {"[Main]", {{Ini::tkSection, "[Main]"}}},
        {"[Main]x", {{Ini::tkSection, "[Main]"}, {Ini::tkText, "x"}}},
        {"[Main", {{Ini::tkSection, "[Main"}}},
        {"Key=Value", {{Ini::tkKey, "Key"}, {Ini::tkSymbol, "="}, {Ini::tkText, "Value"}}},
        // Blanks before "=" belong to the key.
        {"Timeout = 30",
         {{Ini::tkKey, "Timeout "},
          {Ini::tkSymbol, "="},
          {Ini::tkSpace, " "},
          {Ini::tkNumber, "30"}}},
        {"8080=port", {{Ini::tkKey, "8080"}, {Ini::tkSymbol, "="}, {Ini::tkText, "port"}}},
        {"Name=123abc", {{Ini::tkKey, "Name"}, {Ini::tkSymbol, "="}, {Ini::tkText, "123abc"}}},
        {"Name=12.5e3", {{Ini::tkKey, "Name"}, {Ini::tkSymbol, "="}, {Ini::tkNumber, "12.5e3"}}},
        // Only the first column makes sections, comments and keys.
        {" ;x", {{Ini::tkSpace, " "}, {Ini::tkText, ";"}, {Ini::tkText, "x"}}},
        {" Key=1",
         {{Ini::tkSpace, " "}, {Ini::tkText, "Key"}, {Ini::tkSymbol, "="}, {Ini::tkNumber, "1"}}},
        {"a=[b];c",
         {{Ini::tkKey, "a"},
          {Ini::tkSymbol, "="},
          {Ini::tkText, "["},
          {Ini::tkText, "b]"},
          {Ini::tkText, ";"},
          {Ini::tkText, "c"}}},
        {"; note = [x]", {{Ini::tkComment, "; note = [x]"}}},
        {"K=\"a 'b'\" x",
         {{Ini::tkKey, "K"},
          {Ini::tkSymbol, "="},
          {Ini::tkString, "\"a 'b'\""},
          {Ini::tkSpace, " "},
          {Ini::tkText, "x"}}},
        {"K='open", {{Ini::tkKey, "K"}, {Ini::tkSymbol, "="}, {Ini::tkString, "'open"}}},
        {"'''x' y", {{Ini::tkString, "'''x'"}, {Ini::tkSpace, " "}, {Ini::tkText, "y"}}},
        {"=v", {{Ini::tkSymbol, "="}, {Ini::tkText, "v"}}},
        {"k=caf\xc3\xa9!",
         {{Ini::tkKey, "k"}, {Ini::tkSymbol, "="}, {Ini::tkText, "caf\xc3\xa9!"}}},
        {std::string("k\0=a\0b", 6),
         {{Ini::tkKey, std::string("k\0", 2)},
          {Ini::tkSymbol, "="},
          {Ini::tkText, "a"},
          {Ini::tkText, std::string(1, '\0')},
          {Ini::tkText, "b"}}},
        {"", {}},
    };
    // One highlighter serves all rows, so anything left open by "K='open" would show in the row
    // after it.
    Ini hl;
    for (const auto& [line, tokens] : cases) {
        EXPECT_EQ(Tokens(hl, line), tokens) << line;
        // Even an unclosed section or string must leave the range at 0.
        EXPECT_EQ(hl.CurrentRange(), 0u) << line;
    }
}

TEST(IniHighlighter, Settings) {
    Ini hl;
    // The rows stand in index order, as the loop below compares them with AttributeAt(i).
    const std::vector<std::pair<std::string, TSynHighlighterAttributes*>> attributes = {
        {"Comment", hl.CommentAttri()}, {"Key", hl.KeyAttri()},     {"Number", hl.NumberAttri()},
        {"Section", hl.SectionAttri()}, {"Space", hl.SpaceAttri()}, {"String", hl.StringAttri()},
        {"Symbol", hl.SymbolAttri()},   {"Text", hl.TextAttri()},
    };
    // This has to be an ASSERT: with a larger count the loop would read past the end of the
    // vector.
    ASSERT_EQ(hl.AttributeCount(), int(attributes.size()));
    for (int i = 0; i < hl.AttributeCount(); ++i) {
        EXPECT_EQ(hl.AttributeAt(i)->KeyName(), attributes[std::size_t(i)].first);
        EXPECT_EQ(hl.AttributeAt(i), attributes[std::size_t(i)].second);
    }
    EXPECT_EQ(hl.CommentAttri()->Foreground(), clGreen);
    EXPECT_EQ(hl.CommentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.SectionAttri()->Style(), fsBold);
    EXPECT_EQ(hl.KeyAttri()->Foreground(), clBlue);
    EXPECT_EQ(hl.SymbolAttri()->Foreground(), clRed);
    // INI has no identifier attribute, so callers must expect null here.
    EXPECT_EQ(hl.DefaultAttribute(StdAttrIdentifier), nullptr);
    EXPECT_EQ(hl.DefaultAttribute(StdAttrString), hl.StringAttri());
    EXPECT_EQ(hl.LanguageTitle(), "INI file");
    EXPECT_EQ(hl.DefaultFilter(), "INI Files (*.ini)|*.ini");
    EXPECT_FALSE(hl.IsFilterStored());
}

} // namespace
} // namespace quillet
