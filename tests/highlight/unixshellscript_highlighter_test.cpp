// The Unix shell-script highlighter: golden sample, re-highlighting oracles, the scanning rules,
// the word lists and the settings.
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Sh = TSynUNIXShellScriptSyn;
using testing::ClearedLineTokens;
using testing::TToken;

// Checks that the shell-script highlighter splits lines by its own simple rules, which are looser
// than real shell grammar. The shared language tests and the rule table both use one list of token
// kind names, and the table compares the tokens of single lines scanned from a cleared state.
// Further tests cover the two word lists, including the replacement of the second one, and then
// colours, settings and the attribute of each token. The highlighter has a single line state, so
// no expectation here depends on an earlier line.
const std::vector<std::string> kKindNames = {"comment", "ident",     "key",    "null",
                                             "number",  "secondkey", "space",  "string",
                                             "symbol",  "variable",  "unknown"};

// The here-document openers and terminators are ordinary text to this scanner: it has no state for
// them, and the last test shows that a restored range reads back as rsUnknown. Keep this below
// kKindNames, which is filled at program start in file order, so that a call made during start-up
// finds the names ready.
testing::TLanguageCase ShellCase() {
    return {"sample.sh",
            [] { return std::make_unique<Sh>(); },
            kKindNames,
            {"\"",
             "'",
             "\"\"\"",
             "#",
             "$",
             "${",
             "}",
             ".",
             "..",
             "2>&1",
             "if",
             "PATH",
             " ",
             "\\",
             "\r",
             "<<EOF",
             "EOF",
             "<<-'END'",
             "\tEND",
             "<<\"A_LONG_TERMINATOR\"",
             "A_LONG_TERMINATOR"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(UNIXShellScriptHighlighter, ShellCase)

TEST(UNIXShellScriptHighlighter, ScanningRules) {
    // A dollar takes the next byte whatever it is and then the word after it, so "$ x" is one
    // token and "$(cmd)" stops before the parenthesis. In "1..5" the double dot ends the number,
    // whereas "1.5" stays whole. A tripled quote skips its first two quotes, so the string in the
    // row with "a" ends at the fourth quote. The NUL row gives lengths 7 and 3, because plain
    // literals would be cut at the first NUL.
    const std::vector<testing::TClearedLineCase> cases = {
        {"keywords ignore case",
         "if If IF",
         {{Sh::tkKey, "if"},
          {Sh::tkSpace, " "},
          {Sh::tkKey, "If"},
          {Sh::tkSpace, " "},
          {Sh::tkKey, "IF"}}},
        {"second keywords ignore case too",
         "export PATH path myvar",
         {{Sh::tkKey, "export"},
          {Sh::tkSpace, " "},
          {Sh::tkSecondKey, "PATH"},
          {Sh::tkSpace, " "},
          {Sh::tkSecondKey, "path"},
          {Sh::tkSpace, " "},
          {Sh::tkIdentifier, "myvar"}}},
        {"a word in both lists is a keyword", "pwd", {{Sh::tkKey, "pwd"}}},
        {"variables",
         "$PATH ${PS1}x $1$? $$",
         {{Sh::tkVariable, "$PATH"},
          {Sh::tkSpace, " "},
          {Sh::tkVariable, "${PS1}"},
          {Sh::tkIdentifier, "x"},
          {Sh::tkSpace, " "},
          {Sh::tkVariable, "$1"},
          {Sh::tkVariable, "$?"},
          {Sh::tkSpace, " "},
          {Sh::tkVariable, "$$"}}},
        {"command substitution leaves its closing parenthesis",
         "$(cmd)",
         {{Sh::tkVariable, "$(cmd"}, {Sh::tkUnknown, ")"}}},
        {"a dollar takes any next byte", "$ x", {{Sh::tkVariable, "$ x"}}},
        {"a dollar at the line end stands alone",
         "a$",
         {{Sh::tkIdentifier, "a"}, {Sh::tkVariable, "$"}}},
        {"an unclosed brace variable",
         "${a b",
         {{Sh::tkVariable, "${a"}, {Sh::tkSpace, " "}, {Sh::tkIdentifier, "b"}}},
        {"operator runs",
         "2>&1 && || ;;",
         {{Sh::tkNumber, "2"},
          {Sh::tkUnknown, ">&"},
          {Sh::tkNumber, "1"},
          {Sh::tkSpace, " "},
          {Sh::tkUnknown, "&&"},
          {Sh::tkSpace, " "},
          {Sh::tkUnknown, "||"},
          {Sh::tkSpace, " "},
          {Sh::tkSymbol, ";"},
          {Sh::tkSymbol, ";"}}},
        {"g++ never matches its keyword entry",
         "g++",
         {{Sh::tkIdentifier, "g"}, {Sh::tkUnknown, "++"}}},
        {"braces differ", "{}", {{Sh::tkSymbol, "{"}, {Sh::tkUnknown, "}"}}},
        {"comments start anywhere", "ab#c d", {{Sh::tkIdentifier, "ab"}, {Sh::tkComment, "#c d"}}},
        {"a backslash does not escape the quote",
         "\"a\\\" b",
         {{Sh::tkString, "\"a\\\""}, {Sh::tkSpace, " "}, {Sh::tkIdentifier, "b"}}},
        {"single quotes", "'it''s'", {{Sh::tkString, "'it'"}, {Sh::tkString, "'s'"}}},
        {"an empty string", "\"\"x", {{Sh::tkString, "\"\""}, {Sh::tkIdentifier, "x"}}},
        {"a tripled quote opens at its third quote",
         "\"\"\"a\"b",
         {{Sh::tkString, "\"\"\"a\""}, {Sh::tkIdentifier, "b"}}},
        {"an unclosed string ends at the line end",
         "echo 'abc",
         {{Sh::tkKey, "echo"}, {Sh::tkSpace, " "}, {Sh::tkString, "'abc"}}},
        {"numbers",
         "1.5 1..5 2e10x",
         {{Sh::tkNumber, "1.5"},
          {Sh::tkSpace, " "},
          {Sh::tkNumber, "1"},
          {Sh::tkSymbol, "."},
          {Sh::tkSymbol, "."},
          {Sh::tkNumber, "5"},
          {Sh::tkSpace, " "},
          {Sh::tkNumber, "2e10"},
          {Sh::tkIdentifier, "x"}}},
        {"dot words take letters only",
         ".profile . .x1 ./a",
         {{Sh::tkIdentifier, ".profile"},
          {Sh::tkSpace, " "},
          {Sh::tkSymbol, "."},
          {Sh::tkSpace, " "},
          {Sh::tkIdentifier, ".x"},
          {Sh::tkNumber, "1"},
          {Sh::tkSpace, " "},
          {Sh::tkSymbol, "."},
          {Sh::tkSymbol, "/"},
          {Sh::tkIdentifier, "a"}}},
        {"non-ASCII bytes run with operators",
         "a\xc3\xa9|b",
         {{Sh::tkIdentifier, "a"}, {Sh::tkUnknown, "\xc3\xa9|"}, {Sh::tkIdentifier, "b"}}},
        {"a NUL byte is a character of its own",
         std::string("a\0b #\0c", 7),
         {{Sh::tkIdentifier, "a"},
          {Sh::tkUnknown, std::string(1, '\0')},
          {Sh::tkIdentifier, "b"},
          {Sh::tkSpace, " "},
          {Sh::tkComment, std::string("#\0c", 3)}}},
        {"control bytes are space; CR LF is one break",
         "\t\x01x\r\ny\r",
         {{Sh::tkSpace, "\t\x01"},
          {Sh::tkIdentifier, "x"},
          {Sh::tkSpace, "\r\n"},
          {Sh::tkIdentifier, "y"},
          {Sh::tkSpace, "\r"}}},
        {"an empty line", "", {}},
    };
    // A single highlighter can run the whole table since each row is scanned from a cleared state.
    Sh hl;
    testing::CheckLineCases(hl, cases, kKindNames);
}

// Ties the two word lists to the scanner: being found by IsReservedWord is not enough, a word must
// also come out of a scanned line as one keyword token.
TEST(UNIXShellScriptHighlighter, WordLists) {
    Sh hl;
    // The exact sizes make an entry that is dropped or added by accident show up, which the loop
    // below could not notice because it only visits words that are present.
    EXPECT_EQ(hl.KeyWords().size(), 110u);
    EXPECT_EQ(hl.SecondKeyWords().size(), 23u);
    // The order is that of std::string, by byte value, so a new entry must be put in its place by
    // that order.
    EXPECT_TRUE(std::is_sorted(hl.KeyWords().begin(), hl.KeyWords().end()));
    EXPECT_TRUE(std::is_sorted(hl.SecondKeyWords().begin(), hl.SecondKeyWords().end()));
    for (const std::string& word : hl.KeyWords()) {
        std::string lower = word;
        // The entries are stored in upper case, so looking up the lower-case form shows that case
        // is ignored. The cast matters because std::tolower is undefined for negative char values.
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(hl.IsReservedWord(lower)) << word;
        // This entry is found by lookup but cannot be scanned as one token: a plus sign is no
        // identifier character, so "g++" splits into "g" and "++".
        if (word != "G++") {
            // A word that is in both lists, such as pwd, must come out as tkKey here, so the first
            // list wins.
            EXPECT_EQ(ClearedLineTokens(hl, lower), (std::vector<TToken>{{Sh::tkKey, lower}}));
        }
    }
    for (const char* word : {"g++", "ZiP", "uuencode", "xtern"})
        EXPECT_TRUE(hl.IsReservedWord(word)) << word;
    // Only whole words count, so "iff" does not match through "if". "PATH" belongs to the second
    // list alone and must not be found in the first.
    for (const std::string& word :
         std::vector<std::string>{"", "bash", "zsh", "iff", "PATH", std::string(100, 'a')})
        EXPECT_FALSE(hl.IsReservedWord(word)) << word;
    EXPECT_TRUE(hl.IsSecondKeyWord("ld_library_path"));
    // This is only the beginning of a listed word, and a beginning is not a match.
    EXPECT_FALSE(hl.IsSecondKeyWord("LD_LIBRARY"));

    // A new second list is taken in upper case, sorted, and reported as a change.
    int changes = 0;
    // The address of the counter serves as the key of the hook, and the same address has to be
    // given to remove it.
    hl.HookAttributeChange(&changes, [&](TSynCustomHighlighter*) { ++changes; });
    // "myVar" and "MYVAR" become the same word in upper case, so three inputs leave two entries.
    // One call gives one notification, however many words it brings.
    hl.SetSecondKeyWords({"myVar", "Other", "MYVAR"});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(hl.SecondKeyWords(), (std::vector<std::string>{"MYVAR", "OTHER"}));
    // The new list replaces the old one instead of adding to it: PATH, a second keyword until now,
    // falls back to an identifier.
    EXPECT_EQ(ClearedLineTokens(hl, "myvar PATH"),
              (std::vector<TToken>{
                  {Sh::tkSecondKey, "myvar"}, {Sh::tkSpace, " "}, {Sh::tkIdentifier, "PATH"}}));
    // The callback refers to a local counter that is declared after hl and so ends before it;
    // unhooking keeps hl from holding a reference to a dead variable.
    hl.UnhookAttributeChange(&changes);
}

TEST(UNIXShellScriptHighlighter, AttributesAndSettings) {
    Sh hl;
    testing::CheckAttributeNames(hl,
                                 {"Comment", "Identifier", "Number", "Reserved word",
                                  "Second reserved word", "Space", "String", "Symbol", "Variable"});
    EXPECT_EQ(hl.CommentAttri()->Foreground(), clGreen);
    EXPECT_EQ(hl.KeyAttri()->Foreground(), clNavy);
    EXPECT_EQ(hl.KeyAttri()->Style(), fsBold);
    EXPECT_EQ(hl.NumberAttri()->Foreground(), clBlue);
    EXPECT_EQ(hl.StringAttri()->Foreground(), clMaroon);
    EXPECT_EQ(hl.SymbolAttri()->Foreground(), clRed);
    EXPECT_EQ(hl.VarAttri()->Foreground(), clPurple);
    // clNone means that second keywords have no colour of their own, unlike the kinds checked
    // above.
    EXPECT_EQ(hl.SecondKeyAttri()->Foreground(), clNone);

    // The last place is null although a symbol attribute exists: this highlighter does not offer
    // it as a default attribute.
    testing::CheckDefaultAttributes(hl, {hl.CommentAttri(), hl.IdentifierAttri(), hl.KeyAttri(),
                                         hl.StringAttri(), hl.SpaceAttri(), nullptr});

    EXPECT_EQ(hl.LanguageTitle(), "UNIX Shell Script");
    EXPECT_EQ(hl.DefaultFilter(), "UNIX Shell Scripts (*.sh)|*.sh");
    EXPECT_FALSE(hl.IsFilterStored());
    EXPECT_EQ(hl.ExampleText(), "");
    // 63 is the sum of 52 letters, ten digits and the underscore. 0xC3, the first UTF-8 byte of
    // many accented letters, is outside the set, which is why such letters break a word in the
    // rule table.
    EXPECT_EQ(hl.IdentifierCharSet().count(), 63u);
    EXPECT_FALSE(hl.IdentifierCharSet().test(0xC3));

    // Operators and symbols share one attribute; the line end has none.
    testing::CheckTokenAttributes(hl, {
                                          {"#", hl.CommentAttri()},
                                          {"a", hl.IdentifierAttri()},
                                          {"fi", hl.KeyAttri()},
                                          {"1", hl.NumberAttri()},
                                          {"HOME", hl.SecondKeyAttri()},
                                          {" ", hl.SpaceAttri()},
                                          {"'", hl.StringAttri()},
                                          {";", hl.SymbolAttri()},
                                          {"|", hl.SymbolAttri()},
                                          {"$", hl.VarAttri()},
                                      });
    // Any stored range means the one state there is.
    hl.RestoreRange(3);
    // The cast brings the enumerator to the stored range type, so that both sides compare as the
    // same type.
    EXPECT_EQ(hl.CurrentRange(), TSynRangeValue(Sh::rsUnknown));
}

} // namespace
} // namespace quillet
