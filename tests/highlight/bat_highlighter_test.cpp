// The batch-file highlighter: golden sample, re-highlighting oracles, the scanning rules, the
// keyword table and settings.
#include "highlight/SynHighlighterBat.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Bat = TSynBatSyn;
using testing::ClearedLineTokens;
using testing::TToken;

// Holds the batch highlighter to written-out token lists, in which the tokens of a line join up to
// the whole line, blanks and line breaks included. BatCase feeds the shared language tests, while
// the tests below scan single lines and check the keyword hash and the settings. Within a test one
// highlighter object serves many lines, so a flag left over from an earlier line would show up as
// a wrong token in a later one.
const std::vector<std::string> kKindNames = {"comment", "ident", "key",     "null",
                                             "number",  "space", "unknown", "variable"};

// The fragments sit on the edges of the rules: rem with and without its blank, one colon or two,
// one percent sign or two, and a lone carriage return.
testing::TLanguageCase BatCase() {
    return {
        "sample.bat", [] { return std::make_unique<Bat>(); },
        kKindNames,   {"rem ", "REM", "::", ":", "%", "%%", "echo ", "@", " ", "if", "1.2", "\r"},
        {},           false};
}

QUILLET_LANGUAGE_TESTS(BatHighlighter, BatCase)

TEST(BatHighlighter, ScanningRules) {
    // rem starts a comment when nothing but blanks stands before it and a blank or the line end
    // follows, so rem. and @rem give plain words. echo turns off keyword lookup for the rest of
    // its line. A percent sign takes a following name and closing sign with it but stands alone
    // before ~, and a double one is a token of its own. The line with a NUL is built with its
    // length of 5, as a string made from the bare literal would stop after a.
    const std::vector<testing::TClearedLineCase> cases = {
        {"echo in any case is a keyword", "ECHO", {{Bat::tkKey, "ECHO"}}},
        {"after echo no word is a keyword",
         "Echo if exist",
         {{Bat::tkKey, "Echo"},
          {Bat::tkSpace, " "},
          {Bat::tkIdentifier, "if"},
          {Bat::tkSpace, " "},
          {Bat::tkIdentifier, "exist"}}},
        {"@ is unknown and does not hide echo",
         "@echo off",
         {{Bat::tkUnknown, "@"},
          {Bat::tkKey, "echo"},
          {Bat::tkSpace, " "},
          {Bat::tkIdentifier, "off"}}},
        {"keywords",
         "if errorlevel 1 goto end",
         {{Bat::tkKey, "if"},
          {Bat::tkSpace, " "},
          {Bat::tkKey, "errorlevel"},
          {Bat::tkSpace, " "},
          {Bat::tkNumber, "1"},
          {Bat::tkSpace, " "},
          {Bat::tkKey, "goto"},
          {Bat::tkSpace, " "},
          {Bat::tkIdentifier, "end"}}},
        {"words sharing a keyword's hash",
         "shift pause tfihs",
         {{Bat::tkKey, "shift"},
          {Bat::tkSpace, " "},
          {Bat::tkKey, "pause"},
          {Bat::tkSpace, " "},
          {Bat::tkIdentifier, "tfihs"}}},
        {"rem comment", "rem this is it", {{Bat::tkComment, "rem this is it"}}},
        {"REM alone", "REM", {{Bat::tkComment, "REM"}}},
        {"rem after blanks", "  Rem\tx", {{Bat::tkSpace, "  "}, {Bat::tkComment, "Rem\tx"}}},
        {"remark and rem. are words",
         "remark rem.",
         {{Bat::tkIdentifier, "remark"},
          {Bat::tkSpace, " "},
          {Bat::tkIdentifier, "rem"},
          {Bat::tkUnknown, "."}}},
        {"rem after a token is a word",
         "@rem x",
         {{Bat::tkUnknown, "@"},
          {Bat::tkIdentifier, "rem"},
          {Bat::tkSpace, " "},
          {Bat::tkIdentifier, "x"}}},
        {"a double colon comments", "::note x", {{Bat::tkComment, "::note x"}}},
        {"a label", ":end", {{Bat::tkIdentifier, ":"}, {Bat::tkIdentifier, "end"}}},
        {"variables",
         "%1 %PATH% %~dp0",
         {{Bat::tkVariable, "%1"},
          {Bat::tkSpace, " "},
          {Bat::tkVariable, "%PATH%"},
          {Bat::tkSpace, " "},
          {Bat::tkVariable, "%"},
          {Bat::tkUnknown, "~"},
          {Bat::tkIdentifier, "dp0"}}},
        {"a loop variable", "%%i", {{Bat::tkVariable, "%%"}, {Bat::tkIdentifier, "i"}}},
        {"numbers",
         "1.2.3 12abc",
         {{Bat::tkNumber, "1.2.3"},
          {Bat::tkSpace, " "},
          {Bat::tkNumber, "12"},
          {Bat::tkIdentifier, "abc"}}},
        {"operator runs and non-ASCII bytes",
         "2>&1 \"caf\xc3\xa9\"",
         {{Bat::tkNumber, "2"},
          {Bat::tkUnknown, ">&"},
          {Bat::tkNumber, "1"},
          {Bat::tkSpace, " "},
          {Bat::tkUnknown, "\""},
          {Bat::tkIdentifier, "caf"},
          {Bat::tkUnknown, "\xc3\xa9\""}}},
        {"a NUL byte is a character of its own",
         std::string("a\0rem", 5),
         {{Bat::tkIdentifier, "a"},
          {Bat::tkUnknown, std::string(1, '\0')},
          {Bat::tkIdentifier, "rem"}}},
        {"control bytes are space; CR LF is one break",
         "\t\x01x\r\ny\r",
         {{Bat::tkSpace, "\t\x01"},
          {Bat::tkIdentifier, "x"},
          {Bat::tkSpace, "\r\n"},
          {Bat::tkIdentifier, "y"},
          {Bat::tkSpace, "\r"}}},
        {"an empty line", "", {}},
    };
    Bat hl;
    testing::CheckLineCases(hl, cases, kKindNames);
    // The line flags are the line's own: the next line has keywords and rem comments again.
    EXPECT_EQ(ClearedLineTokens(hl, "echo if"),
              (std::vector<TToken>{
                  {Bat::tkKey, "echo"}, {Bat::tkSpace, " "}, {Bat::tkIdentifier, "if"}}));
    EXPECT_EQ(ClearedLineTokens(hl, "rem if"), (std::vector<TToken>{{Bat::tkComment, "rem if"}}));
}

TEST(BatHighlighter, KeywordTable) {
    // The number is the sum of the letters' places in the alphabet: cd is 3 + 4 = 7, if is 9 + 6 =
    // 15. shift and pause both come to 62, and so does shift spelled backwards, so a matching hash
    // is not enough and the word itself has to be compared.
    const std::pair<const char*, int> keywords[] = {
        {"cd", 7},           {"if", 15},    {"do", 19},    {"del", 21},   {"in", 23},
        {"off", 27},         {"call", 28},  {"on", 29},    {"echo", 31},  {"cls", 34},
        {"for", 39},         {"set", 44},   {"not", 49},   {"goto", 57},  {"copy", 59},
        {"shift", 62},       {"pause", 62}, {"title", 66}, {"exist", 77}, {"start", 78},
        {"errorlevel", 130},
    };
    Bat hl;
    for (const auto& [word, hash] : keywords) {
        EXPECT_EQ(Bat::KeywordHash(word), hash) << word;
        std::string upper = word;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& spelling : {std::string(word), upper})
            EXPECT_EQ(ClearedLineTokens(hl, spelling),
                      (std::vector<TToken>{{Bat::tkKey, spelling}}));
        // The highlighter answers no even for its own keywords, so a caller has to go by the token
        // kind instead.
        EXPECT_FALSE(hl.IsReservedWord(word));
    }
    // An underscore adds 31, so a_ is 1 + 31; a digit adds nothing, so x9 is the 24 of x.
    EXPECT_EQ(Bat::KeywordHash("a_"), 32);
    EXPECT_EQ(Bat::KeywordHash("x9"), 24);
    // Digits and the underscore count in the hash and the length, so near-misses stay words.
    for (const char* word : {"cd0", "if_", "errorlevels", "goto1", "echo_", "setlocal", "rd"})
        EXPECT_EQ(ClearedLineTokens(hl, word), (std::vector<TToken>{{Bat::tkIdentifier, word}}))
            << word;
    // The letters add up to 2600000 here, far past the largest keyword's 130, and must not lead
    // outside the table.
    EXPECT_EQ(ClearedLineTokens(hl, std::string(100000, 'z')),
              (std::vector<TToken>{{Bat::tkIdentifier, std::string(100000, 'z')}}));
}

TEST(BatHighlighter, AttributesAndSettings) {
    Bat hl;
    testing::CheckAttributeNames(hl,
                                 {"Comment", "Identifier", "Key", "Number", "Space", "Variable"});
    EXPECT_EQ(hl.CommentAttri()->Foreground(), clNavy);
    EXPECT_EQ(hl.CommentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.KeyAttri()->Style(), fsBold);
    EXPECT_EQ(hl.KeyAttri()->Foreground(), clNone);
    EXPECT_EQ(hl.NumberAttri()->Foreground(), clBlue);
    EXPECT_EQ(hl.VariableAttri()->Foreground(), clGreen);
    // The nullptr entries are roles without an attribute; the six names above have none for
    // strings or symbols.
    testing::CheckDefaultAttributes(hl, {hl.CommentAttri(), hl.IdentifierAttri(), hl.KeyAttri(),
                                         nullptr, hl.SpaceAttri(), nullptr});
    // @ scans as unknown, a kind without an attribute of its own, and is shown as an identifier.
    testing::CheckTokenAttributes(hl, {
                                          {"::", hl.CommentAttri()},
                                          {"x", hl.IdentifierAttri()},
                                          {"@", hl.IdentifierAttri()},
                                          {"cd", hl.KeyAttri()},
                                          {"1", hl.NumberAttri()},
                                          {" ", hl.SpaceAttri()},
                                          {"%a%", hl.VariableAttri()},
                                      });

    EXPECT_EQ(hl.LanguageTitle(), "MS-DOS batch language");
    EXPECT_EQ(hl.DefaultFilter(), "MS-DOS Batch Files (*.bat;*.cmd)|*.bat;*.cmd");
    EXPECT_FALSE(hl.IsFilterStored());
    // 63 is 26 + 26 letters, ten digits and the underscore.
    EXPECT_EQ(hl.IdentifierCharSet().count(), 63u + 128u);
    EXPECT_FALSE(hl.ExampleText().empty());
}

} // namespace
} // namespace quillet
