// The Visual Basic highlighter: golden sample, re-highlighting oracles, and the scanner's rules.
#include "highlight/SynHighlighterVB.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <cctype>
#include <gtest/gtest.h>
#include <sstream>

namespace quillet {
namespace {

using VB = TSynVBSyn;

// Checks that the Visual Basic highlighter finds keywords in any case, treats rem as a comment and
// carries nothing over to the next line. The shared language tests work from a description of the
// language, and a table compares whole lines with their expected tokens. The keyword test reads a
// text table that groups words by hash, and checks for each word both its hash and the token that
// a scan gives. It ends with near misses, attributes and settings.
const std::vector<std::string> kKindNames = {"comment", "ident",  "key",    "null",   "number",
                                             "space",   "string", "symbol", "unknown"};

using Token = testing::TToken;

// Scans the line to its end and leaves hl there. Later checks rely on this: CurrentRange then
// gives the state after the line, and TokenAttribute has no token to report.
std::vector<Token> Tokens(VB& hl, std::string_view line) {
    return testing::LineTokens(hl, line);
}

// Several fragments are incomplete on purpose, such as a lone quote, "#" and "1.5E", so that lines
// built from them contain unfinished strings and numbers.
testing::TLanguageCase VBCase() {
    return {"sample.vb", [] { return std::make_unique<VB>(); },
            kKindNames,  {"\"", "\"\"", "'", "#", "rem ", "Rem", "x", " ", "Dim", "1.5E", "<>"},
            {},          false};
}

QUILLET_LANGUAGE_TESTS(VBHighlighter, VBCase)

TEST(VBHighlighter, Lines) {
    // Four quotes in a row are one string: a tripled quote opens it and the fourth closes it. Text
    // between hash signs counts as a string too, closed or not. "1.2.3" stays one number, and "-5"
    // is a symbol and a number. "<>", "<=" and ">=" are pairs, but "=>" is two symbols. The NUL
    // row gives its length, 3, so that the literal is not cut at the NUL.
    const std::vector<std::pair<std::string, std::vector<Token>>> cases = {
        {"Dim DIM dim Dim2 x_dim",
         {{VB::tkKey, "Dim"},
          {VB::tkSpace, " "},
          {VB::tkKey, "DIM"},
          {VB::tkSpace, " "},
          {VB::tkKey, "dim"},
          {VB::tkSpace, " "},
          {VB::tkIdentifier, "Dim2"},
          {VB::tkSpace, " "},
          {VB::tkIdentifier, "x_dim"}}},
        // rem in any case comments out the rest of the line; a longer word does not.
        {"x = 1 REM this 'and that\"",
         {{VB::tkIdentifier, "x"},
          {VB::tkSpace, " "},
          {VB::tkSymbol, "="},
          {VB::tkSpace, " "},
          {VB::tkNumber, "1"},
          {VB::tkSpace, " "},
          {VB::tkComment, "REM this 'and that\""}}},
        {"Rem", {{VB::tkComment, "Rem"}}},
        {"remark = 1",
         {{VB::tkIdentifier, "remark"},
          {VB::tkSpace, " "},
          {VB::tkSymbol, "="},
          {VB::tkSpace, " "},
          {VB::tkNumber, "1"}}},
        {"' all comment \"x\"", {{VB::tkComment, "' all comment \"x\""}}},
        // A doubled quote ends the string: two tokens with nothing between.
        {"\"a\"\"b\"", {{VB::tkString, "\"a\""}, {VB::tkString, "\"b\""}}},
        {"\"\"\"\"", {{VB::tkString, "\"\"\"\""}}},
        {"\"\"\"x\" y", {{VB::tkString, "\"\"\"x\""}, {VB::tkSpace, " "}, {VB::tkIdentifier, "y"}}},
        {"\"open", {{VB::tkString, "\"open"}}},
        {"#1/1/2000# #late",
         {{VB::tkString, "#1/1/2000#"}, {VB::tkSpace, " "}, {VB::tkString, "#late"}}},
        {"1.5E10 1.2.3 -5",
         {{VB::tkNumber, "1.5E10"},
          {VB::tkSpace, " "},
          {VB::tkNumber, "1.2.3"},
          {VB::tkSpace, " "},
          {VB::tkSymbol, "-"},
          {VB::tkNumber, "5"}}},
        {"<> <= >= => <",
         {{VB::tkSymbol, "<>"},
          {VB::tkSpace, " "},
          {VB::tkSymbol, "<="},
          {VB::tkSpace, " "},
          {VB::tkSymbol, ">="},
          {VB::tkSpace, " "},
          {VB::tkSymbol, "="},
          {VB::tkSymbol, ">"},
          {VB::tkSpace, " "},
          {VB::tkSymbol, "<"}}},
        {"a$ @! [x] caf\xc3\xa9",
         {{VB::tkIdentifier, "a"},
          {VB::tkUnknown, "$"},
          {VB::tkSpace, " "},
          {VB::tkUnknown, "@!"},
          {VB::tkSpace, " "},
          {VB::tkUnknown, "["},
          {VB::tkIdentifier, "x"},
          {VB::tkUnknown, "]"},
          {VB::tkSpace, " "},
          {VB::tkIdentifier, "caf"},
          {VB::tkUnknown, "\xc3\xa9"}}},
        {std::string("a\0b", 3),
         {{VB::tkIdentifier, "a"}, {VB::tkUnknown, std::string(1, '\0')}, {VB::tkIdentifier, "b"}}},
    };
    // The highlighter is reused for all lines without a reset, which works because no line leaves
    // a state behind.
    VB hl;
    for (const auto& [line, tokens] : cases)
        EXPECT_EQ(Tokens(hl, line), tokens) << line;
    // Nothing runs over to the next line.
    Tokens(hl, "s = \"unclosed");
    // An unclosed string would be the likeliest thing to leak, so the range is read straight after
    // one and must be 0.
    EXPECT_EQ(hl.CurrentRange(), 0u);
    EXPECT_EQ(Tokens(hl, "x"), (std::vector<Token>{{VB::tkIdentifier, "x"}}));
}

// Every keyword by its hash value, as the keyword routines group them.
constexpr const char* kKeywordsByHash =
    "10 ddb; 15 if; 17 each; 18 me; 19 and, do; 20 as; 21 cdbl; 22 abs; 23 end, asc, tab; "
    "24 iif; 26 mid, eof, dim; 27 rgb, base; 28 fv, beep, call, case, is; 29 on, chr; "
    "30 loc, date; 31 dir, len; 32 mod, get; 33 name, lof, or, cdate; 34 log; "
    "35 val, tan, to, atn; 36 clng, rnd, rem; 37 cos, begin, let, hex; "
    "38 spc, pv, imp, oct; 39 dateadd, clear, for, fix; 40 seek, sgn, line, lcase; "
    "41 lock, err, else; 42 chdir, sub, sin, new; 43 csng, int, left; "
    "44 cvar, kill, set, rate, space, eqv; 45 ccur, irr, sln, exp; 46 cint, wend; "
    "47 time, cbool, then; 48 long, syd, erase; 49 ucase, redim, pmt, not; "
    "50 circle, open; 52 raise, now, npv, byte, form; 53 nper; 54 sqr, class, close; "
    "55 mkdir, datediff, object, cbyte; 56 lset, shell, elseif; "
    "57 str, goto, xor, put, while; 58 mirr, isdate, ipmt, exit, loop; 59 double; "
    "60 with, second, cstr, pset, trim; 62 rmdir, right, rset, hour; "
    "63 next, filelen, public, command, array; 64 select, gosub, boolean, width; "
    "65 timer, ppmt; 66 freefile, single, cverr; 67 reset; 68 lbound; 69 chdrive; "
    "70 stop, month, module; 71 const, compare; 72 ltrim, static; 73 curdir, format; "
    "74 weekday, error; 75 write; 76 until, unlock; 77 ubound, print; 78 integer, rtrim; "
    "79 empty; 80 instr, input, msgbox; 81 deftype, resume; 82 minute, switch, qbcolor; "
    "83 isobject; 85 variant, datepart; 87 string, nothing, isnull, getobject; 89 option; "
    "91 private, datevalue, fileattr, isarray, filecopy, getattr; 94 dateserial; "
    "96 return; 97 environ; 98 explicit; 99 typename; 101 system; "
    "102 function, version, sendkeys, iserror; 103 setattr; 104 doevents, strcomp; "
    "105 randomize; 107 isempty, currency, vartype, createobject; 108 timevalue; "
    "109 filedatetime; 111 isnumeric, strconv, timeserial; 114 appactivate; 116 attribute; "
    "118 ismissing; 133 property";

// The hash adds up the letters of a word, with a as 1 and z as 26: "if" gives 9 + 6 = 15.
// Different words can share a sum, as "and" and "do" both give 19, so each group has to be told
// apart by comparing the words themselves.
TEST(VBHighlighter, KeywordTableAndSettings) {
    VB hl;
    std::istringstream groups(kKeywordsByHash);
    std::string group;
    int words = 0;
    // Groups are cut at semicolons. The last one has none after it, and std::getline still returns
    // it because it reaches the end of the text first.
    while (std::getline(groups, group, ';')) {
        std::istringstream in(group);
        // The number comes first in each group; reading with >> skips the blank left after the
        // previous semicolon.
        int hash = 0;
        in >> hash;
        std::string word;
        while (in >> word) {
            // A successful read yields at least one character, so back() is valid here. Only the
            // last word of a group comes without a comma.
            if (word.back() == ',') word.pop_back();
            ++words;
            // The word is passed as the table has it, in lower case; upper case is tested through
            // the scanner below.
            EXPECT_EQ(VB::KeywordHash(word), hash) << word;
            std::string upper = word;
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            // rem is in the table because it has a hash like the others, but on its own it already
            // forms a comment token.
            const int kind = word == "rem" ? VB::tkComment : VB::tkKey;
            // Both spellings must give a single token that keeps the text as written, so matching
            // may ignore case but must not alter the word.
            for (const std::string& w : {word, upper})
                EXPECT_EQ(Tokens(hl, w), (std::vector<Token>{{kind, w}})) << w;
        }
    }
    // The total guards the parsing: if the table were cut short or groups were lost, the loops
    // would simply check fewer words and still pass.
    EXPECT_EQ(words, 214); // with rem
    // x is the 24th letter, and the underscore counts as 31.
    EXPECT_EQ(VB::KeywordHash("x_"), 24 + 31);
    // Added up in full, this word would give 26 * 100000 = 2600000. The sum is held at one past
    // the highest keyword hash instead, so a very long word stays outside the range of keyword
    // hashes.
    EXPECT_EQ(VB::KeywordHash(std::string(100000, 'z')), VB::kMaxKeywordHash + 1);
    // A matching hash alone is not enough: "ifx" gives 9 + 6 + 24 = 39, the same as "fix", and
    // must still be an identifier. "property_" reaches 133 + 31 = 164, above every sum in the
    // table.
    for (const char* word : {"byval", "true", "debug", "ifx", "property_"})
        EXPECT_EQ(Tokens(hl, word), (std::vector<Token>{{VB::tkIdentifier, word}})) << word;

    const std::vector<std::string> names = {"Comment", "Identifier", "Number", "Reserved word",
                                            "Space",   "String",     "Symbol"};
    // This has to be an ASSERT: the loop below uses the attribute index on names, and a larger
    // count would read past its end.
    ASSERT_EQ(hl.AttributeCount(), int(names.size()));
    for (int i = 0; i < hl.AttributeCount(); ++i) {
        EXPECT_EQ(hl.AttributeAt(i)->KeyName(), names[std::size_t(i)]);
        EXPECT_EQ(hl.AttributeAt(i)->Foreground(), clNone);
        // Comment and keyword attributes have a style, as checked next, and still count as
        // default, so the comparison is with the built-in look and not with a plain one.
        EXPECT_TRUE(hl.AttributeAt(i)->IsDefault());
    }
    EXPECT_EQ(hl.CommentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.KeyAttri()->Style(), fsBold);
    EXPECT_EQ(hl.DefaultAttribute(StdAttrIdentifier), hl.IdentifierAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol), hl.SymbolAttri());
    // An index that stands for no standard attribute gives null.
    EXPECT_EQ(hl.DefaultAttribute(6), nullptr);
    Tokens(hl, "@");
    EXPECT_EQ(hl.TokenAttribute(), nullptr); // at the line end
    // Starting the line again puts the scanner on its first token. "@" is of kind tkUnknown, which
    // has no attribute of its own and is shown like an identifier.
    hl.BeginLine("@", 0);
    EXPECT_EQ(hl.TokenAttribute(), hl.IdentifierAttri());

    EXPECT_EQ(hl.LanguageTitle(), "Visual Basic");
    EXPECT_EQ(hl.DefaultFilter(), "Visual Basic Files (*.bas)|*.bas");
    EXPECT_FALSE(hl.IsFilterStored());
}

} // namespace
} // namespace quillet
