// The words, numbers and forms the C++, Java, Python, PHP and shell highlighters learnt from the
// later versions of their languages, each next to a neighbour that must still scan as before.
#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "tests/highlight/line_tokens.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using testing::ClearedLineTokens;
using testing::LineTokens;
using testing::TToken;

// Runs short lines through five highlighters and compares both the full token list and the state
// left at the end of the line. CheckRows first measures the state an empty line leaves, then scans
// each row and expects that same state again, so a row that opened something reaching into the
// next line would fail. Folding highlighters pass a callback built on ScanState, because their
// stored range is the address of a richer object. The here-document test carries the range from
// line to line itself, since there the changed state is the very thing under test.
struct TRow {
    // Points at a string literal, which lives as long as the program, so the row need not own it.
    // The same text is streamed into failure messages to tell which row broke.
    const char* line;
    // Blanks count as tokens too: in these tables the token texts of a row, joined in order, give
    // back its line.
    std::vector<TToken> tokens;
};

// Each row scanned from the cleared range gives its tokens and ends in that range again (in the
// part of it `state` reads: a folding language's range also holds the blocks a line opens).
// The scanning state a folding highlighter's stored range holds, the blocks it opened aside.
TSynRangeValue ScanState(TSynRangeValue stored) {
    // The range value is a number that carries an address here. The cast holds only for
    // highlighters that store a TSynCustomHighlighterRange; a range that is a plain packed value
    // must not come through this function, as it would be followed as a pointer.
    const auto* range = reinterpret_cast<const TSynCustomHighlighterRange*>(stored);
    // Zero means that no range object is stored, so it is answered with state 0 instead of being
    // dereferenced. A stored object whose own state is zero gives the same answer, and the two
    // compare equal.
    return range ? TSynRangeValue(range->RangeState()) : 0;
}

// Without `state` the raw CurrentRange() is compared, which suits a highlighter whose range is a
// plain value. A callback must read the same `hl` that is passed here, since it is called after
// each scan to see what that scan left behind.
void CheckRows(TSynCustomHighlighter& hl, const std::vector<TRow>& rows,
               const std::function<TSynRangeValue()>& state = {}) {
    // An empty std::function tests false, and calling one would throw std::bad_function_call, so
    // it is tested before the call. Capturing by reference makes each call read the highlighter as
    // it stands at that moment.
    const auto now = [&] { return state ? state() : hl.CurrentRange(); };
    // What an empty line leaves behind, begun in the cleared range.
    ClearedLineTokens(hl, "");
    // The baseline is measured, not assumed to be zero. It has to be read after the empty scan and
    // before the first row, because now() reports whatever the latest scan left.
    const TSynRangeValue cleared = now();
    // Each row starts over from the cleared range, so rows do not lean on one another and may be
    // added, removed or reordered freely.
    for (const TRow& row : rows) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one run shows
        // all the rows that broke.
        EXPECT_EQ(ClearedLineTokens(hl, row.line), row.tokens) << row.line;
        // This must follow the token check, whose scan sets the state being read. It catches a row
        // with the right tokens that would still colour the next line wrongly.
        EXPECT_EQ(now(), cleared) << row.line;
    }
}

// Most added words are plain keywords, matched whole and by case: "noexcept_" and "Constexpr" stay
// identifiers. For override and final the surroundings decide, and neither neighbour is enough
// alone. "f() override = 0;" and "if (x) final = 1;" both have ")" before the word and "=" after
// it, yet only the first is a keyword. Likewise "class X final : B" gives a keyword, while "struct
// stat final;" declares a variable of that name.
TEST(AddedKeywords, Cpp) {
    using C = TSynCppSyn;
    // Stands for exactly one blank. A longer run is a single token with its whole text, so it has
    // to be spelled out in the row.
    const TToken sp{C::tkSpace, " "};
    C hl;
    // The callback is needed for rows such as "f() const final {": its brace opens a block that
    // the stored range remembers, so comparing raw ranges would fail although the scanner itself
    // is back in its plain state.
    CheckRows(
        hl,
        {
            {"nullptr", {{C::tkKey, "nullptr"}}},
            {"nullptr_t", {{C::tkIdentifier, "nullptr_t"}}},
            {"constexpr", {{C::tkKey, "constexpr"}}},
            {"Constexpr", {{C::tkIdentifier, "Constexpr"}}},
            {"consteval constinit", {{C::tkKey, "consteval"}, sp, {C::tkKey, "constinit"}}},
            {"noexcept", {{C::tkKey, "noexcept"}}},
            {"noexcept_", {{C::tkIdentifier, "noexcept_"}}},
            {"concept requires", {{C::tkKey, "concept"}, sp, {C::tkKey, "requires"}}},
            {"co_await co_yield co_return",
             {{C::tkKey, "co_await"}, sp, {C::tkKey, "co_yield"}, sp, {C::tkKey, "co_return"}}},
            {"co_awaits", {{C::tkIdentifier, "co_awaits"}}},
            {"static_assert thread_local",
             {{C::tkKey, "static_assert"}, sp, {C::tkKey, "thread_local"}}},
            {"decltype alignas alignof export",
             {{C::tkKey, "decltype"},
              sp,
              {C::tkKey, "alignas"},
              sp,
              {C::tkKey, "alignof"},
              sp,
              {C::tkKey, "export"}}},
            {"char8_t char16_t char32_t",
             {{C::tkKey, "char8_t"}, sp, {C::tkKey, "char16_t"}, sp, {C::tkKey, "char32_t"}}},
            {"char64_t", {{C::tkIdentifier, "char64_t"}}},
            // override and final: keywords after a declarator, names elsewhere.
            {"f() override;",
             {{C::tkIdentifier, "f"},
              {C::tkSymbol, "("},
              {C::tkSymbol, ")"},
              sp,
              {C::tkKey, "override"},
              {C::tkSymbol, ";"}}},
            {"f() const final {",
             {{C::tkIdentifier, "f"},
              {C::tkSymbol, "("},
              {C::tkSymbol, ")"},
              sp,
              {C::tkKey, "const"},
              sp,
              {C::tkKey, "final"},
              sp,
              {C::tkSymbol, "{"}}},
            {"f() override = 0;",
             {{C::tkIdentifier, "f"},
              {C::tkSymbol, "("},
              {C::tkSymbol, ")"},
              sp,
              {C::tkKey, "override"},
              sp,
              {C::tkSymbol, "="},
              sp,
              {C::tkNumber, "0"},
              {C::tkSymbol, ";"}}},
            {"f() final override",
             {{C::tkIdentifier, "f"},
              {C::tkSymbol, "("},
              {C::tkSymbol, ")"},
              sp,
              {C::tkKey, "final"},
              sp,
              {C::tkKey, "override"}}},
            {"class X final : B",
             {{C::tkKey, "class"},
              sp,
              {C::tkIdentifier, "X"},
              sp,
              {C::tkKey, "final"},
              sp,
              {C::tkSymbol, ":"},
              sp,
              {C::tkIdentifier, "B"}}},
            {"int override = 1;",
             {{C::tkKey, "int"},
              sp,
              {C::tkIdentifier, "override"},
              sp,
              {C::tkSymbol, "="},
              sp,
              {C::tkNumber, "1"},
              {C::tkSymbol, ";"}}},
            {"int const final;",
             {{C::tkKey, "int"},
              sp,
              {C::tkKey, "const"},
              sp,
              {C::tkIdentifier, "final"},
              {C::tkSymbol, ";"}}},
            {"if (x) final = 1;",
             {{C::tkKey, "if"},
              sp,
              {C::tkSymbol, "("},
              {C::tkIdentifier, "x"},
              {C::tkSymbol, ")"},
              sp,
              {C::tkIdentifier, "final"},
              sp,
              {C::tkSymbol, "="},
              sp,
              {C::tkNumber, "1"},
              {C::tkSymbol, ";"}}},
            {"struct stat final;",
             {{C::tkKey, "struct"},
              sp,
              {C::tkIdentifier, "stat"},
              sp,
              {C::tkIdentifier, "final"},
              {C::tkSymbol, ";"}}},
            {"a.final", {{C::tkIdentifier, "a"}, {C::tkSymbol, "."}, {C::tkIdentifier, "final"}}},
            {"overrides", {{C::tkIdentifier, "overrides"}}},
        },
        [&hl] { return ScanState(hl.CurrentRange()); });
    // The reserved-word query keeps answering for the original table only.
    EXPECT_FALSE(hl.IsReservedWord("nullptr"));
}

// "enum" is a keyword wherever it stands as a whole word, while var, record, sealed, permits and
// yield depend on their neighbours. A following name makes "var x" a keyword, but "var.x" and "var
// instanceof T" leave it a name, as does a type before it in "int var = 1". "yield 1" shows that a
// number may follow too, and "yield = 2" that an assignment makes it a name.
TEST(AddedKeywords, Java) {
    using J = TSynJavaSyn;
    const TToken sp{J::tkSpace, " "};
    J hl;
    // The state is read through ScanState as in the C++ test, so only the scanning part of the
    // folding range is compared.
    CheckRows(
        hl,
        {
            {"enum", {{J::tkKey, "enum"}}},
            {"enums", {{J::tkIdentifier, "enums"}}},
            {"var x", {{J::tkKey, "var"}, sp, {J::tkIdentifier, "x"}}},
            {"int var = 1",
             {{J::tkKey, "int"},
              sp,
              {J::tkIdentifier, "var"},
              sp,
              {J::tkSymbol, "="},
              sp,
              {J::tkNumber, "1"}}},
            {"var.x", {{J::tkIdentifier, "var"}, {J::tkSymbol, "."}, {J::tkIdentifier, "x"}}},
            {"var instanceof T",
             {{J::tkIdentifier, "var"}, sp, {J::tkKey, "instanceof"}, sp, {J::tkIdentifier, "T"}}},
            {"record P(", {{J::tkKey, "record"}, sp, {J::tkIdentifier, "P"}, {J::tkSymbol, "("}}},
            {"record(", {{J::tkIdentifier, "record"}, {J::tkSymbol, "("}}},
            {"sealed interface S",
             {{J::tkKey, "sealed"}, sp, {J::tkKey, "interface"}, sp, {J::tkIdentifier, "S"}}},
            {"sealed;", {{J::tkIdentifier, "sealed"}, {J::tkSymbol, ";"}}},
            {"permits A", {{J::tkKey, "permits"}, sp, {J::tkIdentifier, "A"}}},
            {"permits++", {{J::tkIdentifier, "permits"}, {J::tkSymbol, "++"}}},
            {"yield v", {{J::tkKey, "yield"}, sp, {J::tkIdentifier, "v"}}},
            {"yield 1", {{J::tkKey, "yield"}, sp, {J::tkNumber, "1"}}},
            {"yield = 2",
             {{J::tkIdentifier, "yield"}, sp, {J::tkSymbol, "="}, sp, {J::tkNumber, "2"}}},
            {"Record P", {{J::tkIdentifier, "Record"}, sp, {J::tkIdentifier, "P"}}},
        },
        [&hl] { return ScanState(hl.CurrentRange()); });
}

// match and case turn into keywords only when the line reads as a statement header. "match x:"
// qualifies and "match x" does not, for want of the colon. The colon must end the code: a comment
// may follow it, as in "case [a]:  # c", but "case x:  'y:'" has a string after it and stays a
// name. The colon inside the string of "case 'a:':" does no harm, because another one closes the
// line. "match in y:" ends in a colon as well, yet the operator word after match keeps it a name.
TEST(AddedKeywords, Python) {
    using P = TSynPythonSyn;
    const TToken sp{P::tkSpace, " "};
    P hl;
    // The state compared here is StringState(), not ScanState(), so what must return to its
    // starting value is the string a line may leave open. A malformed number such as "0o1.5" is
    // expected as one unknown token, not as a valid "0o1" with a remainder.
    CheckRows(
        hl,
        {
            {"async await nonlocal with",
             {{P::tkKey, "async"},
              sp,
              {P::tkKey, "await"},
              sp,
              {P::tkKey, "nonlocal"},
              sp,
              {P::tkKey, "with"}}},
            {"With asyncio", {{P::tkIdentifier, "With"}, sp, {P::tkIdentifier, "asyncio"}}},
            // match and case open their statements only.
            {"match x:", {{P::tkKey, "match"}, sp, {P::tkIdentifier, "x"}, {P::tkSymbol, ":"}}},
            {"    case [a]:  # c",
             {{P::tkSpace, "    "},
              {P::tkKey, "case"},
              sp,
              {P::tkSymbol, "["},
              {P::tkIdentifier, "a"},
              {P::tkSymbol, "]"},
              {P::tkSymbol, ":"},
              {P::tkSpace, "  "},
              {P::tkComment, "# c"}}},
            {"case -1:",
             {{P::tkKey, "case"}, sp, {P::tkSymbol, "-"}, {P::tkNumber, "1"}, {P::tkSymbol, ":"}}},
            {"case 'a:':", {{P::tkKey, "case"}, sp, {P::tkString, "'a:'"}, {P::tkSymbol, ":"}}},
            {"match = 1",
             {{P::tkIdentifier, "match"}, sp, {P::tkSymbol, "="}, sp, {P::tkNumber, "1"}}},
            {"a.match", {{P::tkIdentifier, "a"}, {P::tkSymbol, "."}, {P::tkIdentifier, "match"}}},
            {"match(x)",
             {{P::tkIdentifier, "match"},
              {P::tkSymbol, "("},
              {P::tkIdentifier, "x"},
              {P::tkSymbol, ")"}}},
            {"match x", {{P::tkIdentifier, "match"}, sp, {P::tkIdentifier, "x"}}},
            {"x = match",
             {{P::tkIdentifier, "x"}, sp, {P::tkSymbol, "="}, sp, {P::tkIdentifier, "match"}}},
            {"match in y:",
             {{P::tkIdentifier, "match"},
              sp,
              {P::tkKey, "in"},
              sp,
              {P::tkIdentifier, "y"},
              {P::tkSymbol, ":"}}},
            {"case x:  'y:'",
             {{P::tkIdentifier, "case"},
              sp,
              {P::tkIdentifier, "x"},
              {P::tkSymbol, ":"},
              {P::tkSpace, "  "},
              {P::tkString, "'y:'"}}},
            // Octal and binary numbers; malformed ones stay errors.
            {"0o17", {{P::tkOct, "0o17"}}},
            {"0O7", {{P::tkOct, "0O7"}}},
            {"0b101", {{P::tkNumber, "0b101"}}},
            {"0B1", {{P::tkNumber, "0B1"}}},
            {"0o8", {{P::tkUnknown, "0o8"}}},
            {"0o", {{P::tkUnknown, "0o"}}},
            {"0b12", {{P::tkUnknown, "0b12"}}},
            {"0o1.5", {{P::tkUnknown, "0o1.5"}}},
            {"017", {{P::tkOct, "017"}}},
            // "@" is an operator; a byte of the error run after it is still an error.
            {"@property", {{P::tkSymbol, "@"}, {P::tkIdentifier, "property"}}},
            {"a @= b",
             {{P::tkIdentifier, "a"},
              sp,
              {P::tkSymbol, "@"},
              {P::tkSymbol, "="},
              sp,
              {P::tkIdentifier, "b"}}},
            {"@$", {{P::tkSymbol, "@"}, {P::tkUnknown, "$"}}},
            {"$@", {{P::tkUnknown, "$@"}}},
        },
        [&hl] { return hl.StringState(); });
    // The list of the Part's words is unchanged; the later ones are looked up beside it.
    EXPECT_EQ(hl.ClassifyWord("nonlocal"), P::tkKey);
    // A word looked up alone has no line around it, so match answers as an identifier here
    // although "match x:" scans it as a keyword. nonlocal needs no context, so its lookup and its
    // scan agree.
    EXPECT_EQ(hl.ClassifyWord("match"), P::tkIdentifier);
}

// PHP keywords are matched without regard to case, so FOREACH scans like foreach. After "->" or
// "::" an added word is a member name, as in "$o->match" and "A::fn", whereas "A::echo" still
// gives a keyword as before. enum depends on what follows: a name makes it a keyword, a
// parenthesis leaves it a name.
TEST(AddedKeywords, Php) {
    using H = TSynPHPSyn;
    const TToken sp{H::tkSpace, " "};
    H hl;
    // Note the operators when adding rows: "->" is one symbol token, but "::" comes out as two
    // tokens of one colon each.
    CheckRows(
        hl,
        {
            {"foreach FOREACH", {{H::tkKey, "foreach"}, sp, {H::tkKey, "FOREACH"}}},
            {"foreach_x", {{H::tkIdentifier, "foreach_x"}}},
            {"fn match try catch finally throw",
             {{H::tkKey, "fn"},
              sp,
              {H::tkKey, "match"},
              sp,
              {H::tkKey, "try"},
              sp,
              {H::tkKey, "catch"},
              sp,
              {H::tkKey, "finally"},
              sp,
              {H::tkKey, "throw"}}},
            {"namespace use trait interface",
             {{H::tkKey, "namespace"},
              sp,
              {H::tkKey, "use"},
              sp,
              {H::tkKey, "trait"},
              sp,
              {H::tkKey, "interface"}}},
            {"null __DIR__ readonly __FUNCTION__ __namespace__",
             {{H::tkKey, "null"},
              sp,
              {H::tkKey, "__DIR__"},
              sp,
              {H::tkKey, "readonly"},
              sp,
              {H::tkKey, "__FUNCTION__"},
              sp,
              {H::tkKey, "__namespace__"}}},
            {"$o->match", {{H::tkVariable, "$o"}, {H::tkSymbol, "->"}, {H::tkIdentifier, "match"}}},
            {"A::fn",
             {{H::tkIdentifier, "A"},
              {H::tkSymbol, ":"},
              {H::tkSymbol, ":"},
              {H::tkIdentifier, "fn"}}},
            {"$foreach", {{H::tkVariable, "$foreach"}}},
            {"enum Suit", {{H::tkKey, "enum"}, sp, {H::tkIdentifier, "Suit"}}},
            {"enum(", {{H::tkIdentifier, "enum"}, {H::tkSymbol, "("}}},
            {"A::echo",
             {{H::tkIdentifier, "A"}, {H::tkSymbol, ":"}, {H::tkSymbol, ":"}, {H::tkKey, "echo"}}},
        },
        [&hl] { return ScanState(hl.CurrentRange()); });
}

// Shell words are case-sensitive, so "Local" is a name. An added word is also held back inside a
// path, before "=" and after a dot: "/usr/local/bin", "time=1" and "a.time" all keep it an
// identifier. After "$" it is part of the variable token.
TEST(AddedKeywords, ShellWords) {
    using S = TSynUNIXShellScriptSyn;
    const TToken sp{S::tkSpace, " "};
    S hl;
    // No state callback is given, so the raw range is compared and a row that opened a
    // here-document would fail here.
    CheckRows(hl,
              {
                  {"local declare typeset readonly",
                   {{S::tkKey, "local"},
                    sp,
                    {S::tkKey, "declare"},
                    sp,
                    {S::tkKey, "typeset"},
                    sp,
                    {S::tkKey, "readonly"}}},
                  {"function source printf",
                   {{S::tkKey, "function"}, sp, {S::tkKey, "source"}, sp, {S::tkKey, "printf"}}},
                  {"Local SOURCE", {{S::tkIdentifier, "Local"}, sp, {S::tkIdentifier, "SOURCE"}}},
                  {"locale", {{S::tkIdentifier, "locale"}}},
                  {"/usr/local/bin",
                   {{S::tkSymbol, "/"},
                    {S::tkIdentifier, "usr"},
                    {S::tkSymbol, "/"},
                    {S::tkIdentifier, "local"},
                    {S::tkSymbol, "/"},
                    {S::tkIdentifier, "bin"}}},
                  {"time=1 a.time",
                   {{S::tkIdentifier, "time"},
                    {S::tkUnknown, "="},
                    {S::tkNumber, "1"},
                    sp,
                    {S::tkIdentifier, "a"},
                    {S::tkIdentifier, ".time"}}},
                  {"$local", {{S::tkVariable, "$local"}}},
              });
    // Pins the size of the original word list. An added word belongs in AddedKeyWords() instead;
    // putting it into this list changes the count and fails the test.
    EXPECT_EQ(hl.KeyWords().size(), 110u);
    // The same word scans as a keyword in the first row above, so the scanner and this query
    // deliberately give different answers for added words.
    EXPECT_FALSE(hl.IsReservedWord("local"));
    // Checks order alone: an empty list or repeated words would pass as well. A word added to that
    // list has to go in at its sorted place.
    EXPECT_TRUE(std::is_sorted(hl.AddedKeyWords().begin(), hl.AddedKeyWords().end()));
}

// Follows one document of each opener style through its life: the opener stores a range built from
// terminator and tab flag, body lines hand that range on, and the terminator line returns it to
// zero. The closing rows hold lines that contain "<<" or "<<<" and must open nothing.
TEST(AddedKeywords, ShellHereDocuments) {
    using S = TSynUNIXShellScriptSyn;
    const TToken sp{S::tkSpace, " "};
    S hl;
    // One opener with what it should leave behind. The terminator is the bare word that a closing
    // line is compared with, so quotes and the backslash are already taken off: 'E F' becomes E F,
    // with its inner blank kept.
    struct TDoc {
        const char* opener;
        std::vector<TToken> openerTokens;
        const char* terminator;
        // True only for the "<<-" opener, whose closing line may be indented with tabs.
        bool stripTabs;
    };
    // In the opener with ">x" the rest of the line still scans as ordinary shell code, because the
    // document's text starts on the following line. The backslash opener has a single backslash in
    // the shell text, and it belongs to the operator token, not to the word.
    const std::vector<TDoc> docs = {
        {"cat <<EOF",
         {{S::tkKey, "cat"}, sp, {S::tkUnknown, "<<"}, {S::tkIdentifier, "EOF"}},
         "EOF",
         false},
        {"cat <<-EOF",
         {{S::tkKey, "cat"}, sp, {S::tkUnknown, "<<-"}, {S::tkIdentifier, "EOF"}},
         "EOF",
         true},
        {"cat << 'E F'",
         {{S::tkKey, "cat"}, sp, {S::tkUnknown, "<<"}, sp, {S::tkString, "'E F'"}},
         "E F",
         false},
        {"cat <<\"END\" >x",
         {{S::tkKey, "cat"},
          sp,
          {S::tkUnknown, "<<"},
          {S::tkString, "\"END\""},
          sp,
          {S::tkUnknown, ">"},
          {S::tkIdentifier, "x"}},
         "END",
         false},
        {"cat <<\\A_LONG_TERMINATOR",
         {{S::tkKey, "cat"}, sp, {S::tkUnknown, "<<\\"}, {S::tkIdentifier, "A_LONG_TERMINATOR"}},
         "A_LONG_TERMINATOR",
         false},
    };
    // The openers share one highlighter, but each pass starts from range 0 and gives every scan
    // its starting range, so nothing carries over from the previous document.
    for (const TDoc& doc : docs) {
        TSynRangeValue range = 0;
        EXPECT_EQ(LineTokens(hl, doc.opener, 0, &range), doc.openerTokens) << doc.opener;
        // The expected range is rebuilt from the bare terminator, which proves that the scanner
        // removed the quoting before it stored the word.
        EXPECT_EQ(range, S::HereDocRange(doc.terminator, doc.stripTabs)) << doc.opener;
        // Kept apart because the scans below overwrite `range`, and each of them has to begin
        // inside the document again.
        const TSynRangeValue inside = range;
        // Body lines are text, $ and quotes included; an empty line keeps the document open.
        const std::string body = std::string("echo $HOME 'x' ") + doc.terminator + " #";
        // For the first opener the body is "echo $HOME 'x' EOF #". It holds the terminator, but
        // not as the whole line, so the document stays open and the line comes back as one string
        // token.
        EXPECT_EQ(LineTokens(hl, body, inside, &range), (std::vector<TToken>{{S::tkString, body}}));
        EXPECT_EQ(range, inside) << doc.opener;
        // An empty line yields no tokens at all, so the range is the only thing that can show the
        // document is still open.
        EXPECT_EQ(LineTokens(hl, "", inside, &range), std::vector<TToken>{});
        EXPECT_EQ(range, inside) << doc.opener;
        // Tabs before the terminator end the document only after "<<-".
        const std::string tabbed = std::string("\t") + doc.terminator;
        // The tokens are the same for both kinds of opener, since the tab and the word form one
        // string token either way. The difference shows only in the range checked next.
        EXPECT_EQ(LineTokens(hl, tabbed, inside, &range),
                  (std::vector<TToken>{{S::tkString, tabbed}}));
        // With "<<-EOF" the line of a tab and EOF closes the document and gives 0; with "<<EOF"
        // the same line is body text and the range stays.
        EXPECT_EQ(range, doc.stripTabs ? TSynRangeValue(0) : inside) << doc.opener;
        // Starts from `inside`, not from the last `range`, which is already 0 after the tabbed
        // line of a "<<-" document. The closing line itself is still coloured as string.
        EXPECT_EQ(LineTokens(hl, doc.terminator, inside, &range),
                  (std::vector<TToken>{{S::tkString, doc.terminator}}));
        EXPECT_EQ(range, TSynRangeValue(0)) << doc.opener;
    }
    // Terminators differ by their bytes, and a long one keeps its value.
    EXPECT_NE(S::HereDocRange("EOF", false), S::HereDocRange("EOG", false));
    // The tab flag is part of the value; without it the scanner could not tell on a later line
    // whether leading tabs may be skipped.
    EXPECT_NE(S::HereDocRange("EOF", false), S::HereDocRange("EOF", true));
    // Two separate calls must agree, because ranges are compared by value to see whether a line
    // still ends in the same state.
    EXPECT_EQ(S::HereDocRange("A_LONG_TERMINATOR", false),
              S::HereDocRange("A_LONG_TERMINATOR", false));
    // The two words share their first 17 characters and differ only in the last one, so a value
    // made from a leading part of the word would fail here.
    EXPECT_NE(S::HereDocRange("A_LONG_TERMINATOR", false),
              S::HereDocRange("A_LONG_TERMINATOR2", false));
    // No document: a here-string, shifts in arithmetic, an unclosed quote, nothing after "<<".
    CheckRows(hl, {
                      {"cat <<<EOF",
                       {{S::tkKey, "cat"}, sp, {S::tkUnknown, "<<<"}, {S::tkIdentifier, "EOF"}}},
                      {"echo $((1<<x))",
                       {{S::tkKey, "echo"},
                        sp,
                        {S::tkVariable, "$("},
                        {S::tkSymbol, "("},
                        {S::tkNumber, "1"},
                        {S::tkUnknown, "<<"},
                        {S::tkIdentifier, "x"},
                        {S::tkUnknown, "))"}}},
                      {"cat <<'EOF",
                       {{S::tkKey, "cat"}, sp, {S::tkUnknown, "<<"}, {S::tkString, "'EOF"}}},
                      {"cat <<", {{S::tkKey, "cat"}, sp, {S::tkUnknown, "<<"}}},
                      {"# cat <<EOF", {{S::tkComment, "# cat <<EOF"}}},
                  });
}

} // namespace
} // namespace quillet
