// The Pascal highlighter: the shared language tests with fold levels, its subtle rules as one
// table, fold nodes, range-pool identity, attributes, dividers, and an incremental oracle that
// also compares the per-line group counters.
#include "highlight/SynHighlighterPas.h"
#include "tests/highlight/language_harness.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>
#include <random>

namespace quillet {
namespace {

using Pas = TSynPasSyn;

// The end state of a line: foldable level and its lowest value on the line; when the line's
// start closed blocks of the line before, how many; region and conditional counters when set.
std::string FoldLevels(TSynCustomHighlighter& base) {
    // The cast is unchecked and holds because the factory in PasCase makes a class derived from
    // TSynPasSyn. The working range describes the position reached so far, so the line has to be
    // scanned to its end before this function is called.
    auto& hl = static_cast<TSynPasSyn&>(base);
    const auto& range = static_cast<const TSynPasSynRange&>(hl.WorkingRange());
    std::string out = "fold " + std::to_string(range.FoldableLevel()) + "/" +
                      std::to_string(range.FoldableMinLevel());
    // The close fix is zero or negative, and the sign is turned for printing: -2 becomes
    // "closes-previous 2".
    if (range.FoldableCloseFix() != 0)
        out += " closes-previous " + std::to_string(-range.FoldableCloseFix());
    const TSynPasRangeInfo info = hl.RangeInfo();
    // The lowest level is tested as well as the end level, since a line may close a region and
    // open another: its end level alone would not tell that it went lower on the way.
    if (info.RegionEndLevel || info.RegionMinLevel)
        out += " region " + std::to_string(info.RegionEndLevel) + "/" +
               std::to_string(info.RegionMinLevel);
    if (info.IfDefEndLevel || info.IfDefMinLevel)
        out += " ifdef " + std::to_string(info.IfDefEndLevel) + "/" +
               std::to_string(info.IfDefMinLevel);
    return out;
}

// Both the shared language tests and the incremental test at the end draw from this list. Many
// entries are deliberately only half of a pair, so that edits open blocks, comments or strings
// without closing them. "{$mode tp}" reaches furthest, since it changes whether comments nest in
// all the text below it.
const std::vector<std::string> kFragments = {"begin",
                                             "end",
                                             "{",
                                             "}",
                                             "(*",
                                             "*)",
                                             "'",
                                             "class",
                                             "property",
                                             "end;",
                                             " begin ",
                                             "//",
                                             "{$ifdef X}",
                                             "{$endif}",
                                             "{%region}",
                                             "{%endregion}",
                                             "var",
                                             "procedure P;",
                                             "case x of",
                                             "try",
                                             "except",
                                             "asm",
                                             "record",
                                             "=",
                                             ";",
                                             ":",
                                             "(",
                                             ")",
                                             "implementation",
                                             "repeat",
                                             "until",
                                             "private",
                                             "read",
                                             "{$mode tp}"};

// The kind names are in the order of the token kinds, the same order as the shorter names in
// TScanned::Tokens; a change to the kinds has to reach both lists. The factory makes the Free
// Pascal class and not its plain base, so the texts start in ObjFPC mode with nested comments.
testing::TLanguageCase PasCase() {
    return {"sample.pas",
            [] { return std::make_unique<TSynFreePascalSyn>(); },
            {"asm", "comment", "ident", "key", "null", "number", "space", "string", "symbol",
             "directive", "idedirective", "unknown"},
            kFragments,
            FoldLevels,
            false};
}

QUILLET_LANGUAGE_TESTS(PascalHighlighter, PasCase)

// A program with records, variant parts, repeat loops, exceptions and a run of // lines.
testing::TLanguageCase PasProgramCase() {
    // Everything but the sample is taken over from PasCase, so a change to the fragments or the
    // fold level text applies to both suites.
    testing::TLanguageCase c = PasCase();
    c.sample = "program.pas";
    return c;
}

QUILLET_LANGUAGE_TESTS(PascalProgram, PasProgramCase)

// A text in a line store, scanned by its own highlighter.
struct TScanned {
    // The text is set before the highlighter is attached, and the scan runs last, so the stored
    // ranges are complete once the constructor returns. The probes and helpers rely on that when
    // they ask for a line in the middle. Without a second argument the Free Pascal class is used;
    // a highlighter passed in becomes the property of this object.
    explicit TScanned(const std::string& text, std::unique_ptr<TSynPasSyn> highlighter = nullptr)
        : hl(highlighter ? std::move(highlighter) : std::make_unique<TSynFreePascalSyn>()) {
        lines.SetText(text);
        hl->AttachLines(lines);
        hl->ScanPendingLines(lines);
    }
    // The body runs before the members are destroyed, so both the line store and the highlighter
    // still exist when they are separated.
    ~TScanned() { hl->DetachLines(lines); }
    // The highlighter is attached to the line store inside this very object. A copy would need a
    // highlighter and an attachment of its own, so copying is ruled out.
    TScanned(const TScanned&) = delete;
    TScanned& operator=(const TScanned&) = delete;

    // "kind'text'" of each token but spaces, of line `index`.
    std::string Tokens(int index) {
        static const char* const names[] = {"asm",    "comment", "ident",  "key",
                                            "null",   "number",  "space",  "string",
                                            "symbol", "dir",     "idedir", "unknown"};
        std::string out;
        // The scan resumes from the state stored for the line before, so a comment or class body
        // that began higher up is still in force. The highlighter is moved by this: a later call
        // that depends on the current token has to position it again.
        hl->StartAtLine(index);
        for (; !hl->AtLineEnd(); hl->NextToken()) {
            if (hl->TokenKind() == Pas::tkSpace) continue;
            if (!out.empty()) out += ' ';
            out += names[hl->TokenKind()];
            // The span carries its length, so a NUL inside a token gets into the result, which the
            // last of the subtle rules depends on.
            out += "'" + std::string(hl->TokenSpan()) + "'";
        }
        return out;
    }
    // Open, close and nest counts of the code group, per line, joined.
    std::string Counts() {
        // The three counts are written without a separator: "102" means one block opened, none
        // closed, two open at the line end. This stays readable only while the counts have one
        // digit, so test texts should nest less than ten deep.
        std::string out;
        for (int i = 0; i < lines.Count(); ++i)
            out += (i ? " " : "") + std::to_string(hl->OpenedBlockCount(i, 1)) +
                   std::to_string(hl->ClosedBlockCount(i, 1)) +
                   std::to_string(hl->NestedBlockCount(i, 1));
        return out;
    }
    TSynRangeValue RangeAt(int index) const { return hl->ActiveRanges()->RangeAt(index); }

    // Members are destroyed in reverse order, so the line store, declared first, outlives the
    // highlighter.
    TSynEditStringList lines;
    std::unique_ptr<TSynPasSyn> hl;
};

struct TRule {
    const char* what;
    std::string text;
    // The argument is not const because some probes switch the compiler mode or scan again. That
    // is harmless to the other rules, as each gets a TScanned of its own.
    std::function<std::string(TScanned&)> probe;
    std::string expected;
};

TEST(PascalHighlighter, SubtleRules) {
    const TRule rules[] = {
        {"equal states are the identical range object", "begin\n  a;\n  b;\nend",
         [](TScanned& s) {
             return std::string(s.RangeAt(1) == s.RangeAt(2) ? "same" : "different") +
                    (s.RangeAt(0) != s.RangeAt(3) ? " distinct" : " equal");
         },
         "same distinct"},
        {"an end at the root pops nothing", "end;\nend;\nbegin\nx",
         [](TScanned& s) { return s.Counts(); }, "000 000 101 010"},
        {"a block whose folding is off changes TopBlock only",
         "program X;\nprocedure P;\nbegin\n  try\n    x;\n  finally\n  end;\nend;",
         [](TScanned& s) { return s.Counts(); }, "000 101 102 002 002 002 002 020"},
        {"an unclosed block folds to the last line", "begin\n  a;\n  b;",
         [](TScanned& s) {
             return std::to_string(s.hl->FoldLastLine(0, 0)) + " " +
                    std::to_string(s.hl->FoldSpanLines(0, 0));
         },
         "2 2"},
        {"end else begin ends the span one line early",
         "begin\n  if a then begin\n    x;\n  end else begin\n    y;\n  end;\nend;",
         [](TScanned& s) {
             return std::to_string(s.hl->FoldLastLine(1, 0)) + " " +
                    std::to_string(s.hl->FoldSpanLines(1, 0));
         },
         "3 1"},
        {"a digit or underscore after the letters makes an identifier",
         "end_x := END1 + BEGIN_ + Begin1; BEGIN Begin begin",
         [](TScanned& s) { return s.Tokens(0); },
         "ident'end_x' symbol':=' ident'END1' symbol'+' ident'BEGIN_' symbol'+' ident'Begin1' "
         "symbol';' key'BEGIN' key'Begin' key'begin'"},
        {"read and write are keywords only in property declarations",
         "type T = class\n  property Foo: Integer read FFoo write SetFoo;\n  read: Integer;\nend;",
         [](TScanned& s) { return s.Tokens(1) + " / " + s.Tokens(2); },
         "key'property' ident'Foo' symbol':' ident'Integer' key'read' ident'FFoo' key'write' "
         "ident'SetFoo' symbol';' / ident'read' symbol':' ident'Integer' symbol';'"},
        {"character codes are one string each", "s := #13#10#$0D#%101 + # ;",
         [](TScanned& s) { return s.Tokens(0); },
         "ident's' symbol':=' string'#13' string'#10' string'#$0D' string'#%101' symbol'+' "
         "symbol'#' symbol';'"},
        {"a range between numbers", "a[1..10] := 1.5e3;", [](TScanned& s) { return s.Tokens(0); },
         "ident'a' symbol'[' number'1' symbol'..' number'10' symbol']' symbol':=' number'1.5e3' "
         "symbol';'"},
        {"a mode switch holds until the next scan from the top", "{$mode tp}\n{ a { b } c }",
         [](TScanned& s) {
             // The tokens are taken before the mode is changed by hand. The rescan starts at the
             // top, meets "{$mode tp}" again and puts TP back, so the comment still ends at the
             // first "}" and the final check gives 1.
             const std::string tp = s.Tokens(1);
             s.hl->SetCompilerMode(pcmDelphi);
             s.hl->RescanAllLines();
             return tp + " / " + s.Tokens(1) + " / " +
                    std::to_string(s.hl->CompilerMode() == pcmTP);
         },
         "comment'{ a { b }' ident'c' symbol'}' / comment'{ a { b }' ident'c' symbol'}' / 1"},
        {"the main window's highlighter starts every text in ObjFPC mode", "{ a { b } c }",
         [](TScanned& s) {
             s.hl->SetCompilerMode(pcmDelphi);
             const std::string off = s.Tokens(0); // restarts in ObjFPC: nested comments
             return off + " / " + std::to_string(s.hl->CompilerMode() == pcmObjFPC);
         },
         "comment'{ a { b } c }' / 1"},
        {"the plain highlighter starts every text in Delphi mode", "{ a { b } c }",
         [](TScanned& s) {
             // The scanned text of the rule only lends its line here. The second object uses the
             // plain class, whose Delphi mode does not nest comments: the comment stops at the
             // first "}", leaving "c" and a stray "}" as tokens.
             TScanned plain(s.lines.Get(0), std::make_unique<TSynPasSyn>());
             return plain.Tokens(0) + " / " + std::to_string(plain.hl->CompilerMode() == pcmDelphi);
         },
         "comment'{ a { b }' ident'c' symbol'}' / 1"},
        {"a section close at line start belongs to the line before",
         "program X;\nprocedure P;\nvar\n  a: Integer;\nvar\n  b: Integer;\nbegin\nend;",
         [](TScanned& s) {
             return s.Counts() + " | " + std::to_string(s.hl->FoldLastLine(2, 0)) + " " +
                    std::to_string(s.hl->FoldNodeCount(4, {})) + " " +
                    std::to_string(s.hl->FoldNodeAt(4, 0, {}).Actions.Contains(sfaOpen));
         },
         "000 101 102 011 102 011 102 020 | 3 1 1"},
        {"a NUL inside a line does not end it", std::string("a \0 b", 5),
         [](TScanned& s) { return s.Tokens(0); },
         std::string("ident'a' unknown'") + '\0' + "' ident'b'"},
    };
    for (const TRule& rule : rules) {
        TScanned scanned(rule.text);
        EXPECT_EQ(rule.probe(scanned), rule.expected) << rule.what;
    }
}

TEST(PascalHighlighter, WordsThatAreKeywordsOnlyInSomePlaces) {
    struct TCase {
        std::string text; // the last line is checked
        std::string expected;
    };
    // Only the last line is compared; the lines above it just set the state. "platform" is a
    // keyword after the type of a variable but an identifier in an expression, and "strict" needs
    // a visibility word after it. Mode changes act at once, on the rest of the same line: after
    // "{$mode delphi}" the comment ends at the first "*)", while the text after "{$modeswitch
    // objfpc}" still nests. The two bytes of the last character form one unknown token.
    const TCase cases[] = {
        {"type T = class\n  strict private", "key'strict' key'private'"},
        {"type T = class\n  strict (* c *)\n  { d } protected", "comment'{ d }' key'protected'"},
        {"strict := 1;", "ident'strict' symbol':=' number'1' symbol';'"},
        {"var\n  a: Integer platform;",
         "ident'a' symbol':' ident'Integer' key'platform' symbol';'"},
        {"x := platform;", "ident'x' symbol':=' ident'platform' symbol';'"},
        {"p := @end;", "ident'p' symbol':=' symbol'@' key'end' symbol';'"},
        {"implementation\nprocedure P(constref A: Integer; constref: Integer);",
         "key'procedure' ident'P' symbol'(' key'constref' ident'A' symbol':' ident'Integer' "
         "symbol';' key'constref' symbol':' ident'Integer' symbol')' symbol';'"},
        {"type T = class\n  procedure M(var Msg); message 1;",
         "key'procedure' ident'M' symbol'(' key'var' ident'Msg' symbol')' symbol';' key'message' "
         "number'1' symbol';'"},
        {"type T = class sealed(TBase)",
         "key'type' ident'T' symbol'=' key'class' key'sealed' symbol'(' "
         "ident'TBase' symbol')'"},
        {"x := Exit + Break + String;", "ident'x' symbol':=' ident'Exit' symbol'+' ident'Break' "
                                        "symbol'+' key'String' symbol';'"},
        {"asm\n  mov eax, [ebx+4] { c }", "asm'mov' asm'eax' asm',' asm'[' asm'ebx' asm'+' "
                                          "asm'4' asm']' comment'{ c }'"},
        {"{$mode delphi} (* a (* b *) c *)", "dir'{$mode delphi}' comment'(* a (* b *)' ident'c' "
                                             "symbol'*' symbol')'"},
        {"{$modeswitch objfpc} (* a (* b *) c *)",
         "dir'{$modeswitch objfpc}' comment'(* a (* b *) c *)'"},
        {"x := 'a''b' + 'open", "ident'x' symbol':=' string''a''b'' symbol'+' string''open'"},
        {"a := $1F + %101 + &17 + $ + (. 1 .) | \xc3\xa9",
         "ident'a' symbol':=' number'$1F' symbol'+' number'%101' symbol'+' number'&17' symbol'+' "
         "symbol'$' symbol'+' symbol'(.' number'1' symbol'.)' unknown'|' unknown'\xc3\xa9'"},
    };
    for (const TCase& c : cases) {
        TScanned s(c.text);
        EXPECT_EQ(s.Tokens(s.lines.Count() - 1), c.expected) << c.text;
    }
    // IsReservedWord is asked without any text attached, so it answers by word and mode alone and
    // not by place. Letter case is ignored, and a mode set by hand counts at once: "property" is
    // reserved at first and no longer after the switch to TP.
    TSynPasSyn hl;
    EXPECT_TRUE(hl.IsReservedWord("Property"));
    EXPECT_FALSE(hl.IsReservedWord("exit")) << "reserved in the FPC modes only";
    hl.SetCompilerMode(pcmTP);
    EXPECT_FALSE(hl.IsReservedWord("property"));
    EXPECT_TRUE(hl.IsReservedWord("BEGIN"));
}

// "open/close flags" of each node of a line, for the node tests.
std::string Nodes(TScanned& s, int line) {
    struct TName {
        TSynFoldAction action;
        const char* name;
    };
    // The order here fixes the order of the flags in the expected strings, not the order in which
    // they were set. A flag missing from this table is never printed, so a new fold action must be
    // added before the tests can notice it.
    static constexpr TName kNames[] = {{sfaOpen, "open"},
                                       {sfaClose, "close"},
                                       {sfaMarkup, "markup"},
                                       {sfaFold, "fold"},
                                       {sfaFoldFold, "foldfold"},
                                       {sfaFoldHide, "hide"},
                                       {sfaDefaultCollapsed, "collapsed"},
                                       {sfaOneLineOpen, "oneline-open"},
                                       {sfaOneLineClose, "oneline-close"},
                                       {sfaLastLineClose, "lastline"}};
    std::string out;
    // The count and the lookup below use the same empty filter, so the index runs over exactly the
    // nodes that were counted.
    const int count = s.hl->FoldNodeCount(line, {});
    for (int i = 0; i < count; ++i) {
        const TSynFoldNodeInfo node = s.hl->FoldNodeAt(line, i, {});
        if (!out.empty()) out += " | ";
        // Columns start at 0 and the end lies after the last character, so "begin" at the line
        // start prints as "0-5". The group follows: 1 for code blocks, 2 for regions and 3 for
        // conditionals in the cases below.
        out += std::to_string(node.TokenFrom) + "-" + std::to_string(node.TokenTo) + " g" +
               std::to_string(node.Group);
        for (const TName& n : kNames)
            if (node.Actions.Contains(n.action)) out += std::string(" ") + n.name;
    }
    return out;
}

TEST(PascalHighlighter, FoldNodes) {
    struct TCase {
        const char* what;
        std::string text;
        int line;
        std::string expected;
    };
    // A region starts collapsed only if "fold" has "/" or "-" before it, is outside quotes, and
    // the sign does not follow a letter. Nodes of blocks left open stand at the end of the last
    // line with no width, "6-6", the inner block first; the "try" lacks the fold flag. In "14-0"
    // the variable section closes at column 14, where "begin" starts, and has no token of its own,
    // so its end is 0.
    const TCase cases[] = {
        {"a block opened and closed on one line folds nothing", "begin end;\nx", 0,
         "0-5 g1 markup foldfold oneline-open | 6-9 g1 markup oneline-close"},
        {"a foldable block", "begin\nend;", 0, "0-5 g1 open markup fold foldfold"},
        {"its closing node", "begin\nend;\nx", 1, "0-3 g1 close markup fold"},
        {"/fold starts a region collapsed", "{%region /fold}\nx", 0,
         "0-8 g2 open fold foldfold collapsed"},
        {"-fold over a line end", "{$region 'a}'\n -fold }\nx", 0,
         "0-8 g2 open fold foldfold collapsed"},
        {"fold without its sign", "{%region fold}\nx", 0, "0-8 g2 open fold foldfold"},
        {"a letter before the sign", "{%region x/fold}\nx", 0, "0-8 g2 open fold foldfold"},
        {"quoted", "{%region '/fold'}\nx", 0, "0-8 g2 open fold foldfold"},
        {"a conditional section folds only when enabled", "{$ifdef X}\n{$endif}\nx", 0,
         "0-7 g3 open"},
        {"blocks still open close on the last line", "begin\n  try\n    x;", 2,
         "6-6 g1 close markup lastline | 6-6 g1 close markup fold lastline"},
        {"a section close inside a line keeps its node without markup",
         "program X;\nprocedure P;\nvar\n  a: Integer; begin\nend;", 3,
         "14-0 g1 close fold | 14-19 g1 open markup fold foldfold"},
        {"a procedure ended by forward is not markup", "implementation\nprocedure P; forward;\nx",
         1, "0-9 g1 markup foldfold oneline-open | 13-20 g1 oneline-close"},
    };
    for (const TCase& c : cases) {
        TScanned scanned(c.text);
        EXPECT_EQ(Nodes(scanned, c.line), c.expected) << c.what;
    }
}

TEST(PascalHighlighter, DisabledBlockTypeStillDrivesTheKeywords) {
    const std::string text = "program X;\nprocedure P;\nbegin\n  x;\nend;\nvar\n  a: Integer;\ny";
    TScanned on(text);
    EXPECT_EQ(on.Counts(), "000 101 102 002 020 000 000 000");
    TScanned off(text);
    // Both types are switched off, so that the result does not depend on which of them this
    // "begin" belongs to.
    off.hl->BlockConfig(cfbtBeginEnd)->SetEnabled(false);
    off.hl->BlockConfig(cfbtTopBeginEnd)->SetEnabled(false);
    // Counts and nodes rest on stored scan results, so the text is scanned again once both
    // settings are made.
    off.hl->RescanAllLines();
    // The begin still belongs to the procedure: its end closes P.
    EXPECT_EQ(off.Counts(), "000 101 001 001 010 000 000 000");
    EXPECT_EQ(off.hl->FoldNodeCount(2, {sfaFold}), 0);
    // The close node left on the "end" line belongs to the procedure, which can still be folded.
    EXPECT_EQ(off.hl->FoldNodeCount(4, {sfaClose, sfaFold}), 1);
}

TEST(PascalHighlighter, HidingNeedsTheOpenerAtTheLineStart) {
    TScanned s("{%region}\nx; {%region}\nx");
    EXPECT_EQ(Nodes(s, 0), "0-8 g2 open fold foldfold");
    s.hl->BlockConfig(cfbtRegion)->SetModes({fmFold, fmHide});
    EXPECT_EQ(Nodes(s, 0), "0-8 g2 open fold foldfold hide");
    EXPECT_EQ(Nodes(s, 1), "3-11 g2 open fold foldfold");
}

TEST(PascalHighlighter, EqualStatesShareOneRangeObject) {
    TSynEditStringList sample;
    sample.SetText(testing::ReadFile(testing::DataPath("sample.pas")));
    const std::string text = sample.Text();
    TScanned first(text);
    TScanned second(text); // another instance of the same class
    // The pool belongs to the class and may already hold ranges from other texts, so no fixed
    // number is expected. The count is taken after both texts are scanned and serves only for the
    // comparison after the rescans.
    const std::size_t pooled = first.hl->RangePool().Count();
    for (int i = 0; i < first.lines.Count(); ++i)
        ASSERT_EQ(first.RangeAt(i), second.RangeAt(i)) << "line " << i + 1;
    EXPECT_EQ(&first.hl->RangePool(), &second.hl->RangePool());
    // Every state met in these passes is already pooled. If the lookup failed to find an equal
    // range, each pass would add new objects and the count would grow.
    for (int pass = 0; pass < 3; ++pass)
        first.hl->RescanAllLines();
    EXPECT_EQ(first.hl->RangePool().Count(), pooled) << "re-scans made no new ranges";
    for (int i = 0; i < first.lines.Count(); ++i)
        ASSERT_EQ(first.RangeAt(i), second.RangeAt(i)) << "line " << i + 1;
    // The plain highlighter is another class with its own pool.
    TScanned plain(text, std::make_unique<TSynPasSyn>());
    EXPECT_NE(&plain.hl->RangePool(), &first.hl->RangePool());
}

TEST(PascalHighlighter, CaseLabelsAndIDEDirectivesMergeTheirAttributes) {
    TScanned s("begin\n  case x of\n    1: y;\n  end;\n  {%foo}\nend.");
    // Label and number get different foregrounds to show which one wins. The style mask covers
    // underline alone, so the label decides just that bit and the bold of the number survives:
    // navy, bold and underlined.
    s.hl->CaseLabelAttri()->SetForeground(clNavy);
    s.hl->NumberAttri()->SetForeground(clOlive);
    s.hl->CaseLabelAttri()->SetStyle(fsUnderline);
    s.hl->CaseLabelAttri()->SetStyleMask(fsUnderline);
    s.hl->NumberAttri()->SetStyle(fsBold);
    s.hl->StartAtLine(2);
    s.hl->NextToken(); // the spaces
    ASSERT_EQ(s.hl->TokenSpan(), "1");
    EXPECT_TRUE(s.hl->IsCaseLabelToken());
    TSynHighlighterAttributes* label = s.hl->TokenAttribute();
    EXPECT_EQ(label->Foreground(), clNavy);
    EXPECT_EQ(label->Style(), fsBold | fsUnderline);
    // The check moves on past the colon to the statement, where the label state must be over and
    // the plain identifier attribute is returned. The loop has no test for the line end and relies
    // on "y" being in the line.
    while (s.hl->TokenSpan() != "y")
        s.hl->NextToken();
    EXPECT_FALSE(s.hl->IsCaseLabelToken());
    EXPECT_EQ(s.hl->TokenAttribute(), s.hl->IdentifierAttri());

    // Each attribute sets only one of the two colours, so the token can show grey on yellow only
    // if the directive is laid over the comment attribute.
    s.hl->CommentAttri()->SetForeground(clGray);
    s.hl->IDEDirectiveAttri()->SetBackground(clYellow);
    s.hl->StartAtLine(4);
    s.hl->NextToken();
    ASSERT_EQ(s.hl->TokenKind(), Pas::tkIDEDirective);
    EXPECT_EQ(s.hl->TokenAttribute()->Foreground(), clGray);
    EXPECT_EQ(s.hl->TokenAttribute()->Background(), clYellow);
    EXPECT_EQ(s.hl->AttributeCount(), 11);
}

TEST(PascalHighlighter, ProcedureDividersByNesting) {
    TScanned s("program X;\nprocedure A;\n  procedure B;\n    procedure C;\n    begin\n    end;\n"
               "  begin\n  end;\nbegin\nend;\nbegin\nend.");
    TSynDividerDrawConfig* procedure = s.hl->DividerConfig(pddlProcedure);
    // The two colours differ so that the results tell which of them was used. No drawing depth is
    // set, so the test depends on the default one.
    procedure->SetOuterColor(clRed);
    procedure->SetInnerColor(clBlue);
    EXPECT_EQ(s.hl->DividerConfigCount(), 9);
    EXPECT_EQ(s.hl->DividerSetting(5).Color, clNone) << "two levels deep";
    EXPECT_EQ(s.hl->DividerSetting(7).Color, clBlue) << "nested in another procedure";
    EXPECT_EQ(s.hl->DividerSetting(9).Color, clRed) << "top level";
    EXPECT_EQ(s.hl->DividerSetting(3).Color, clNone) << "closes nothing";
}

TEST(PascalHighlighter, IncrementalScanKeepsGroupCountersAndLevels) {
    TSynEditStringList sample;
    sample.SetText(testing::ReadFile(testing::DataPath("sample.pas")));
    std::vector<std::string> start = testing::LinesOf(sample);
    // Fifty lines keep the full scan in each of the 300 rounds cheap. If the sample were shorter,
    // resize would fill up with empty lines.
    start.resize(50);
    TSynEditStringList lines;
    lines.AddStrings(start);
    TSynFreePascalSyn hl;
    hl.AttachLines(lines);
    // The fixed seed repeats the same edits in every run, so a round number in a failure message
    // can be reproduced.
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        testing::RandomLanguageEdit(lines, kFragments, rng);
        hl.ScanPendingLines(lines);
        // The incremental highlighter stays attached through all the edits and scans only what is
        // pending. The fresh one scans the same text from the top, and its results are the
        // expected ones for this round.
        TScanned fresh(lines.Text());
        ASSERT_EQ(fresh.lines.Count(), lines.Count());
        const auto& store = static_cast<const TSynHighlighterPasRangeList&>(*hl.ActiveRanges());
        const auto& freshStore =
            static_cast<const TSynHighlighterPasRangeList&>(*fresh.hl->ActiveRanges());
        for (int i = 0; i < lines.Count(); ++i) {
            // Ranges can be compared directly across the two highlighters because they are of one
            // class and share its pool. Equal ranges do not settle the rest, so the counters, the
            // opened blocks and the fold nodes are compared as well, line by line.
            ASSERT_EQ(store.RangeAt(i), freshStore.RangeAt(i)) << "round " << round;
            ASSERT_EQ(store.InfoAt(i), freshStore.InfoAt(i)) << "round " << round;
            ASSERT_EQ(hl.OpenedBlockCount(i, 0), fresh.hl->OpenedBlockCount(i, 0));
            ASSERT_EQ(hl.FoldNodeCount(i, {}), fresh.hl->FoldNodeCount(i, {}));
        }
    }
    hl.DetachLines(lines);
}

} // namespace
} // namespace quillet
