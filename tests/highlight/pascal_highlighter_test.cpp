// The Pascal highlighter: the shared language tests with fold levels, its subtle rules as one
// table, fold nodes, range-pool identity, attributes, dividers, and an incremental oracle that
// also compares the per-line group counters.
#include "highlight/SynHighlighterPas.h"
#include "tests/highlight/language_harness.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Pas = TSynPasSyn;

// The end state of a line: foldable level and its lowest value on the line; when the line's
// start closed blocks of the line before, how many; region and conditional counters when set.
std::string FoldLevels(TSynCustomHighlighter& base) {
    auto& hl = static_cast<TSynPasSyn&>(base);
    const auto& range = static_cast<const TSynPasSynRange&>(hl.WorkingRange());
    std::string out = "fold " + std::to_string(range.FoldableLevel()) + "/" +
                      std::to_string(range.FoldableMinLevel());
    if (range.FoldableCloseFix() != 0)
        out += " closes-previous " + std::to_string(-range.FoldableCloseFix());
    const TSynPasRangeInfo info = hl.RangeInfo();
    if (info.RegionEndLevel || info.RegionMinLevel)
        out += " region " + std::to_string(info.RegionEndLevel) + "/" +
               std::to_string(info.RegionMinLevel);
    if (info.IfDefEndLevel || info.IfDefMinLevel)
        out += " ifdef " + std::to_string(info.IfDefEndLevel) + "/" +
               std::to_string(info.IfDefMinLevel);
    return out;
}

const std::vector<std::string> kFragments = {
    "begin", "end", "{", "}", "(*", "*)", "'", "class", "property", "end;", " begin ", "//",
    "{$ifdef X}", "{$endif}", "{%region}", "{%endregion}", "var", "procedure P;", "case x of",
    "try", "except", "asm", "record", "=", ";", ":", "(", ")", "implementation", "repeat",
    "until", "private", "read", "{$mode tp}"};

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

// A text in a line store, scanned by its own highlighter.
struct TScanned {
    explicit TScanned(const std::string& text, std::unique_ptr<TSynPasSyn> highlighter = nullptr)
        : hl(highlighter ? std::move(highlighter) : std::make_unique<TSynFreePascalSyn>()) {
        lines.SetText(text);
        hl->AttachLines(lines);
        hl->ScanPendingLines(lines);
    }
    ~TScanned() { hl->DetachLines(lines); }
    TScanned(const TScanned&) = delete;
    TScanned& operator=(const TScanned&) = delete;

    // "kind'text'" of each token but spaces, of line `index`.
    std::string Tokens(int index) {
        static const char* const names[] = {"asm",    "comment", "ident",  "key",
                                            "null",   "number",  "space",  "string",
                                            "symbol", "dir",     "idedir", "unknown"};
        std::string out;
        hl->StartAtLine(index);
        for (; !hl->AtLineEnd(); hl->NextToken()) {
            if (hl->TokenKind() == Pas::tkSpace) continue;
            if (!out.empty()) out += ' ';
            out += names[hl->TokenKind()];
            out += "'" + std::string(hl->TokenSpan()) + "'";
        }
        return out;
    }
    // Open, close and nest counts of the code group, per line, joined.
    std::string Counts() {
        std::string out;
        for (int i = 0; i < lines.Count(); ++i)
            out += (i ? " " : "") + std::to_string(hl->OpenedBlockCount(i, 1)) +
                   std::to_string(hl->ClosedBlockCount(i, 1)) +
                   std::to_string(hl->NestedBlockCount(i, 1));
        return out;
    }
    TSynRangeValue RangeAt(int index) const { return hl->ActiveRanges()->RangeAt(index); }

    TSynEditStringList lines;
    std::unique_ptr<TSynPasSyn> hl;
};

struct TRule {
    const char* what;
    std::string text;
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
        {"a mode switch holds until the next scan from the top",
         "{$mode tp}\n{ a { b } c }",
         [](TScanned& s) {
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

} // namespace
} // namespace quillet
