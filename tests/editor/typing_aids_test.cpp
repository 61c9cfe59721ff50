// Auto-close and smart indent: marked-text tables per language, each typed key one undo step that
// restores the bytes, and with both off typing and Enter insert only what was typed.
//
// Marked text: `|` is the caret, `[` and `]` the selection (the caret stands on one of its ends).
// Keys: every character is typed, except '\n' (Enter) and '\b' (Backspace).
#include "editor/SynBeautifier.h"
#include "editor/SynEdit.h"
#include "editor/SynTypingRules.h"
#include "highlight/SynHighlighterLanguages.h"
#include "tests/support/fake_command_site.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace quillet;
using namespace quillet::test;

namespace {

std::string Unmarked(std::string_view marked) {
    std::string text;
    for (char c : marked)
        if (c != '|' && c != '[' && c != ']') text += c;
    return text;
}

void Load(TSynEditModel& edit, std::string_view marked) {
    TPoint caret{1, 1}, start{-1, -1}, end{-1, -1};
    int x = 1, y = 1;
    for (char c : marked) {
        if (c == '|') {
            caret = {x, y};
        } else if (c == '[') {
            start = {x, y};
        } else if (c == ']') {
            end = {x, y};
        } else if (c == '\n') {
            ++y;
            x = 1;
        } else {
            ++x;
        }
    }
    edit.SetText(Unmarked(marked) + "\n");
    if (start.x > 0) {
        const bool backward = caret == start;
        edit.SetCaretAndSelection(caret, backward ? end : start, backward ? start : end, smNormal);
    } else {
        edit.SetLogicalCaretXY(caret);
    }
}

std::string Marked(TSynEditModel& edit) {
    const TPoint caret = edit.LogicalCaretXY();
    const bool sel = edit.SelAvail();
    const TPoint first = sel ? edit.BlockSelection().FirstPoint() : TPoint{-1, -1};
    const TPoint last = sel ? edit.BlockSelection().LastPoint() : TPoint{-1, -1};
    std::string out;
    const int count = edit.TextView().Count();
    for (int y = 1; y <= std::max(count, 1); ++y) {
        const std::string line = y <= count ? edit.TextView().Get(y - 1) : std::string();
        for (int x = 1; x <= int(line.size()) + 1; ++x) {
            if (first == TPoint{x, y}) out += '[';
            if (caret == TPoint{x, y}) out += '|';
            if (last == TPoint{x, y}) out += ']';
            if (x <= int(line.size())) out += line[std::size_t(x - 1)];
        }
        if (y < std::max(count, 1)) out += '\n';
    }
    return out;
}

std::string Text(TSynEditModel& edit) {
    std::string out;
    for (int y = 0; y < edit.TextView().Count(); ++y)
        out += edit.TextView().Get(y) + "\n";
    return out;
}

std::unique_ptr<TSynCustomHighlighter> MakeLanguage(std::string_view rowName) {
    for (const TSynLanguageEntry& entry : AllLanguages())
        if (entry.name == rowName) return entry.make();
    return nullptr;
}

struct OnControl {
    static constexpr const char* kName = "control";
    TFakeHost host;
    TSynEdit edit{host};
    OnControl(TSynCustomHighlighter* highlighter, bool autoClose, bool smartIndent) {
        edit.Gutter().SetVisible(false);
        edit.SetHighlighter(highlighter);
        edit.Commands().SetAutoClose(autoClose);
        static_cast<TSynBeautifier&>(edit.Beautifier()).SetSmartIndent(smartIndent);
    }
    TSynEditModel& Model() { return edit.Model(); }
    void Run(TSynEditorCommand command, std::string_view aChar) {
        edit.RunCommand(command, aChar, nullptr);
    }
    bool Undo() { return edit.Undo(); }
};

struct OnBareModel {
    static constexpr const char* kName = "bare model";
    TBareEditor b;
    OnBareModel(TSynCustomHighlighter* highlighter, bool autoClose, bool /*smartIndent*/) {
        b.site.highlighter = highlighter;
        b.commands.SetAutoClose(autoClose);
    }
    TSynEditModel& Model() { return b.model; }
    void Run(TSynEditorCommand command, std::string_view aChar) {
        b.commands.RunCommand(command, aChar, nullptr);
    }
    bool Undo() { return b.commands.Undo(); }
};

struct Row {
    const char* language; // row name; "" for no highlighter
    const char* before;
    const char* keys;
    const char* after;
};

void Type(auto& e, std::string_view keys) {
    for (char key : keys) {
        if (key == '\n')
            e.Run(ecLineBreak, {});
        else if (key == '\b')
            e.Run(ecDeleteLastChar, {});
        else
            e.Run(ecChar, std::string(1, key));
    }
}

// Runs the row, checks the result, then undoes key by key: each key is one undo step, and
// undoing them all gives back the bytes.
template <typename Editor> void RunRow(const Row& row, bool autoClose, bool smartIndent) {
    const std::unique_ptr<TSynCustomHighlighter> highlighter =
        *row.language ? MakeLanguage(row.language) : nullptr;
    Editor e(highlighter.get(), autoClose, smartIndent);
    Load(e.Model(), row.before);
    const std::string original = Text(e.Model());
    Type(e, row.keys);
    EXPECT_EQ(Marked(e.Model()), row.after) << "on the " << Editor::kName << " (" << row.language
                                            << "), before: " << row.before << " keys: " << row.keys;
    for (std::size_t i = 0; i < std::string_view(row.keys).size(); ++i)
        e.Undo();
    EXPECT_EQ(Text(e.Model()), original) << "undo on the " << Editor::kName << ": " << row.before;
    EXPECT_FALSE(e.Undo()) << "one undo step per key: " << row.before;
}

void RunAutoClose(const std::vector<Row>& rows, bool on = true) {
    for (const Row& row : rows) {
        RunRow<OnControl>(row, on, false);
        RunRow<OnBareModel>(row, on, false);
    }
}

void RunSmartIndent(const std::vector<Row>& rows, bool on = true) {
    for (const Row& row : rows)
        RunRow<OnControl>(row, false, on);
}

} // namespace

TEST(TypingRules, BlockOpenersPerLanguage) {
    EXPECT_TRUE(LineOpensBlock(TypingRulesFor("cpp"), "int f() {  "));
    EXPECT_FALSE(LineOpensBlock(TypingRulesFor("cpp"), "x = 1;"));
    EXPECT_TRUE(LineOpensBlock(TypingRulesFor("python"), "if x:"));
    EXPECT_FALSE(LineOpensBlock(TypingRulesFor("python"), "x = {"));
    EXPECT_TRUE(LineOpensBlock(TypingRulesFor("pas"), "  BEGIN"));
    EXPECT_FALSE(LineOpensBlock(TypingRulesFor("pas"), "  abegin"));
    EXPECT_TRUE(LineOpensBlock(TypingRulesFor("sh"), "while true; do"));
    EXPECT_FALSE(LineOpensBlock(TypingRulesFor("sh"), "echo undo"));
    EXPECT_FALSE(LineOpensBlock(TypingRulesFor("unknown"), "{"));
    // Highlighters find their row through their language.
    const auto python = MakeLanguage("python");
    EXPECT_EQ(&TypingRulesFor(python.get()), &TypingRulesFor("python"));
    EXPECT_EQ(ClosingPartner(TypingRulesFor("pas"), '"'), 0);
    EXPECT_EQ(ClosingPartner(TypingRulesFor("pas"), '\''), '\'');
}

TEST(AutoClose, PairsStepsOverAndDeletesEmptyPairs) {
    RunAutoClose({
        {"cpp", "|", "(", "(|)"},
        {"cpp", "|", "[", "[|]"},
        {"cpp", "|", "{", "{|}"},
        {"cpp", "|", "\"", "\"|\""},
        {"cpp", "|", "'", "'|'"},
        {"cpp", "f|;", "(", "f(|);"},
        {"cpp", "|", "()", "()|"},
        {"cpp", "|", "([{", "([{|}])"},
        {"cpp", "|", "([{}])", "([{}])|"},
        {"cpp", "|", "\"\"", "\"\"|"},
        {"cpp", "|", "(\b", "|"},
        {"cpp", "|", "\"\b", "|"},
        {"cpp", "a(|)", "\b", "a|"},
        {"cpp", "a(|x)", "\b", "a|x)"},
        // Before a word the partner would only be in the way.
        {"cpp", "|foo", "(", "(|foo"},
        // A quote after a word is an apostrophe.
        {"cpp", "don|", "'", "don'|"},
        // A closer with no partner after the caret is typed as it is.
        {"cpp", "|", ")", ")|"},
        // Without a highlighter: brackets and double quotes.
        {"", "|", "(\"", "(\"|\")"},
        {"", "|", "\"\"", "\"\"|"},
        {"", "|", "'", "'|"},
        // Pascal's strings take single quotes only.
        {"pas", "|", "'", "'|'"},
        {"pas", "|", "\"", "\"|"},
    });
}

TEST(AutoClose, NoPairsInsideStringsOrComments) {
    RunAutoClose({
        {"cpp", "x = \"ab| \";", "(", "x = \"ab(| \";"},
        {"cpp", "x = \"ab| cd\";", "[", "x = \"ab[| cd\";"},
        {"cpp", "// note |", "(", "// note (|"},
        {"cpp", "/* a| */", "{", "/* a{| */"},
        {"cpp", "# define X // a|", "'", "# define X // a'|"},
        // Right after a string or comment that has ended, pairs come back.
        {"cpp", "x = \"a\"|", "[", "x = \"a\"[|]"},
        {"cpp", "/* a */ |", "(", "/* a */ (|)"},
        {"python", "# say |", "\"", "# say \"|"},
        {"python", "s = 'a| b'", "(", "s = 'a(| b'"},
    });
}

TEST(AutoClose, APairTypedOverASelectionWrapsIt) {
    RunAutoClose({
        {"cpp", "x = [ab|];", "(", "x = ([ab|]);"},
        {"cpp", "[|ab]", "\"", "\"[|ab]\""},
        {"cpp", "[a\nb|]", "{", "{[a\nb|]}"},
        {"cpp", "[ab|]", "((", "(([ab|]))"},
    });
}

TEST(AutoClose, OffTypesOnlyWhatWasTyped) {
    RunAutoClose(
        {
            {"cpp", "|", "(", "(|"},
            {"cpp", "|", "\"", "\"|"},
            {"cpp", "(|)", ")", "()|)"},
            {"cpp", "(|)", "\b", "|)"},
        },
        false);
}

TEST(SmartIndent, EnterAfterABlockOpenerAddsOneIndentUnit) {
    RunSmartIndent({
        {"cpp", "int f() {|", "\n", "int f() {\n  |"},
        {"cpp", "  if (x) {  |", "\n", "  if (x) {\n    |"}, // trailing blanks trimmed
        {"cpp", "  x = 1;|", "\n", "  x = 1;\n  |"},
        {"java", "class A {|", "\n", "class A {\n  |"},
        {"python", "def f():|", "\n", "def f():\n  |"},
        {"python", "  if x:|", "\n", "  if x:\n    |"},
        {"python", "x = {|", "\n", "x = {\n|"},
        {"pas", "begin|", "\n", "begin\n  |"},
        {"pas", "  if a then|", "\n", "  if a then\n    |"},
        {"pas", "while a DO|", "\n", "while a DO\n  |"},
        {"pas", "x := 1;|", "\n", "x := 1;\n|"},
        {"sh", "if true; then|", "\n", "if true; then\n  |"},
        {"sh", "for i in a b; do|", "\n", "for i in a b; do\n  |"},
        {"sh", "f() {|", "\n", "f() {\n  |"},
        // A break between an opener and its closing brace gives the body a line of its own and
        // leaves the brace at the opener's indentation.
        {"cpp", "  f() {|}", "\n", "  f() {\n    |\n  }"},
        {"cpp", "f() {|}", "\n", "f() {\n  |\n}"},
        // A brace right below is left where it is when the line above opens nothing.
        {"cpp", "  x;|}", "\n", "  x;\n  |}"},
        // Plain text has no blocks.
        {"", "a {|", "\n", "a {\n|"},
    });
}

TEST(SmartIndent, AClosingBraceOnABlankLineGoesToItsOpener) {
    RunSmartIndent({
        {"cpp", "int f() {\n      |", "}", "int f() {\n}|"},
        {"cpp", "{\n  {\n    x;\n    |", "}", "{\n  {\n    x;\n  }|"},
        {"cpp", "{\n  {\n  }\n    |", "}", "{\n  {\n  }\n}|"},
        // Not on a line with other text.
        {"cpp", "{\n    x|", "}", "{\n    x}|"},
        // Python has no braces to match.
        {"python", "x = {\n    |", "}", "x = {\n    }|"},
        // The whole round: opener, Enter, body, Enter, closer.
        {"cpp", "void g() {|", "\nx;\n}", "void g() {\n  x;\n}|"},
        {"cpp", "if (a) {\n  b();|", "\n}", "if (a) {\n  b();\n}|"},
    });
}

TEST(SmartIndent, OffEnterKeepsTheIndentationAbove) {
    RunSmartIndent(
        {
            {"cpp", "  int f() {|", "\n", "  int f() {\n  |"},
            {"python", "def f():|", "\n", "def f():\n|"},
            {"cpp", "{\n    |", "}", "{\n    }|"},
        },
        false);
}

TEST(SmartIndent, WorksWithAutoClose) {
    const auto cpp = MakeLanguage("cpp");
    OnControl e(cpp.get(), true, true);
    Load(e.Model(), "int f() |");
    // The pair auto-close typed, opened by Enter: the body on a line of its own.
    Type(e, "{\n");
    EXPECT_EQ(Marked(e.Model()), "int f() {\n  |\n}");
    // Backspace steps back over the indentation, then joins the line to the opener's.
    Type(e, "\b\b");
    EXPECT_EQ(Marked(e.Model()), "int f() {|\n}");
}

// Random keys with both aids on, in several languages: undoing everything gives back the bytes,
// and redoing everything the text that was typed.
TEST(TypingAids, UndoAllAndRedoAllOverRandomKeys) {
    constexpr std::string_view kKeys = "([{\"'`)]}\b\b\n\n x:;/*#";
    for (const char* language : {"cpp", "python", "pas", "sh", ""}) {
        const auto highlighter = *language ? MakeLanguage(language) : nullptr;
        std::mt19937 random(7);
        for (int round = 0; round < 20; ++round) {
            OnControl e(highlighter.get(), true, true);
            Load(e.Model(), "begin\n  if (a) {|\n  }");
            const std::string original = Text(e.Model());
            for (int i = 0; i < 40; ++i) {
                Type(e, kKeys.substr(random() % kKeys.size(), 1));
                if (random() % 7 == 0) // a selection to wrap now and then
                    e.Model().SetCaretAndSelection({1, 1}, {1, 1}, {3, 1}, smNormal);
            }
            const std::string typed = Text(e.Model());
            while (e.Undo()) {
            }
            ASSERT_EQ(Text(e.Model()), original) << language << " round " << round;
            while (e.edit.Redo()) {
            }
            ASSERT_EQ(Text(e.Model()), typed) << language << " round " << round;
        }
    }
}
