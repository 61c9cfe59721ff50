// Command execution: every command family as a table of marked texts, undo grouping, hooks and
// events, and an undo oracle over random command sequences.
//
// Marked text: `|` is the caret, `[` and `]` the selection (the caret stands on one of its ends),
// `~` after a line's text are cells past the line end that the caret stands beyond.
//
// The tables and the undo oracle run twice: on the whole control, and on a bare model with its
// commands and a window-free command site (no control, no host).
#include "editor/SynBeautifier.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterLanguages.h"
#include "tests/support/editor_pair.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace quillet;
using namespace quillet::test;

namespace {

struct Control {
    TFakeHost host;
    TSynEdit edit{host};
    Control() {
        edit.Gutter().SetVisible(false); // the text area alone: text from x = 1
    }
};

// Puts a marked text into the editor.
void Load(TSynEditModel& edit, std::string_view marked) {
    TPoint caret{1, 1}, start{-1, -1}, end{-1, -1};
    const std::string text = ReadMarked(marked, [&](char mark, TPoint at) {
        (mark == '|' ? caret : mark == '[' ? start : end) = at;
    });
    edit.SetText(text + "\n");
    if (start.x > 0) {
        const bool backward = caret == start;
        edit.SetCaretAndSelection(caret, backward ? end : start, backward ? start : end, smNormal);
    } else {
        edit.SetLogicalCaretXY(caret);
    }
}

// The editor's text with its caret and selection marked the same way; lines joined by LF.
std::string Marked(TSynEditModel& edit) {
    const TPoint caret = edit.LogicalCaretXY();
    const bool sel = edit.SelAvail() && edit.SelectionMode() != smColumn;
    const TPoint first = sel ? edit.BlockSelection().FirstPoint() : TPoint{-1, -1};
    const TPoint last = sel ? edit.BlockSelection().LastPoint() : TPoint{-1, -1};
    std::string out;
    const int count = edit.TextView().Count();
    for (int y = 1; y <= std::max(count, 1); ++y) {
        const std::string line = y <= count ? edit.TextView().Get(y - 1) : std::string();
        const int length = int(line.size());
        const int width = std::max({length + 1, caret.y == y ? caret.x : 0});
        for (int x = 1; x <= width; ++x) {
            if (first == TPoint{x, y}) out += '[';
            if (caret == TPoint{x, y}) out += '|';
            if (last == TPoint{x, y}) out += ']';
            if (x <= length)
                out += line[std::size_t(x - 1)];
            else if (x < width)
                out += '~';
        }
        if (y < std::max(count, 1)) out += '\n';
    }
    return out;
}

void Load(TCustomSynEdit& edit, std::string_view marked) {
    Load(edit.Model(), marked);
}
std::string Marked(TCustomSynEdit& edit) {
    return Marked(edit.Model());
}

struct Row {
    const char* before;
    std::vector<TSynEditorCommand> commands;
    const char* after;
    std::string aChar = {};
    std::function<void(TSynEditModel&)> setup = {};
};

template <typename Editor> void RunRow(const Row& row) {
    Editor e;
    if (row.setup) row.setup(e.Model());
    Load(e.Model(), row.before);
    for (TSynEditorCommand command : row.commands)
        e.Run(command, row.aChar);
    EXPECT_EQ(Marked(e.Model()), row.after)
        << "on the " << Editor::kName << ", before: " << row.before << " first command "
        << row.commands.front();
}

void RunTable(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        RunRow<OnControl>(row);
        RunRow<OnBareModel>(row);
    }
}

auto WithOptions(TSynEditorOptions add, TSynEditorOptions remove = {}) {
    return [=](TSynEditModel& e) { e.SetOptions((e.Options() + add) - remove); };
}
auto WithOptions2(TSynEditorOptions2 add) {
    return [=](TSynEditModel& e) { e.SetOptions2(e.Options2() + add); };
}

} // namespace

TEST(Commands, MarkedTextRoundTrips) {
    Control c;
    for (const char* text : {"ab|c\nde", "[ab|]c", "a[|bc]\nd", "abc~~|\nx", "|"}) {
        Load(c.edit, text);
        EXPECT_EQ(Marked(c.edit), text);
    }
}

TEST(Commands, CaretMoves) {
    const std::string wide = "\xE4\xB8\xAD"; // one character two cells wide
    // The c_str() pointers belong to temporary strings that live until the RunTable call has
    // ended, so the rows may hold them. Storing such a table in a variable first would leave the
    // pointers dangling.
    RunTable({
        {"ab|c", {ecLeft}, "a|bc"},
        {"|abc", {ecLeft}, "|abc"},
        {"ab|c", {ecRight, ecRight, ecRight}, "abc~~|"}, // past the end by default
        {"abc|\nde", {ecRight}, "abc\n|de", {}, WithOptions({}, {eoScrollPastEol})},
        {"abc\n|de", {ecLeft}, "abc|\nde", {}, WithOptions({}, {eoScrollPastEol})},
        {"abc\nde|", {ecRight}, "abc\nde|", {}, WithOptions({}, {eoScrollPastEol})},
        {("|" + wide + "x").c_str(), {ecRight}, (wide + "|x").c_str()},
        {(wide + "|x").c_str(), {ecLeft}, ("|" + wide + "x").c_str()},
        {"abcdefgh|ij\nab\nabcdefghij", {ecDown, ecDown}, "abcdefghij\nab\nabcdefgh|ij"},
        {"ab|c\nx", {ecUp}, "ab|c\nx"},
        // Home: column 1 first, then the text start; End: the line end, then over trailing blanks.
        {"   ab|c", {ecLineStart}, "|   abc"},
        {"   abc|", {ecLineStart, ecLineStart}, "   |abc"},
        {"  |  abc", {ecLineTextStart}, "    |abc"},
        {"  a|bc", {ecLineStart}, "  |abc", {}, WithOptions({eoEnhanceHomeKey})},
        {" |  abc", {ecLineStart}, "|   abc", {}, WithOptions({eoEnhanceHomeKey})},
        {"|abc  ", {ecLineEnd}, "abc  |"},
        {"|abc  ", {ecLineEnd, ecLineEnd}, "abc|  "},
        {"abc~~|", {ecLineEnd}, "abc|"},
        // Word moves.
        {"|ab cd", {ecWordRight}, "ab |cd"},
        {"ab c|d\n  ef", {ecWordRight}, "ab cd\n  |ef"}, // before the last character: next line
        {"ab cd|", {ecWordLeft}, "ab |cd"},
        {"ab c|", {ecWordLeft}, "ab |c"},
        {"ab\n|cd", {ecWordLeft}, "ab|\ncd"},
        {"|ab", {ecWordLeft}, "|ab"},
        {"a.b|c", {ecWordLeft}, "a.|bc"},
        {"x\nab|c", {ecEditorTop}, "|x\nabc"},
        {"|x\nabc", {ecEditorBottom}, "x\nabc|"},
        // A move right after Select All drops the selection, also onto the point it started at.
        {"ab\ncd|", {ecSelectAll, ecEditorTop}, "|ab\ncd"},
        {"|ab\ncd", {ecSelectAll, ecEditorBottom}, "ab\ncd|"},
    });
}

TEST(Commands, SelectingMoves) {
    RunTable({
        {"a|bcd", {ecSelRight, ecSelRight}, "a[bc|]d"},
        {"ab|cd", {ecSelLeft}, "a[|b]cd"},
        {"ab|c\nde", {ecSelDown}, "ab[c\nde|]"},
        {"  a|bc", {ecSelLineStart}, "[|  a]bc"},
        {"a|b cd", {ecSelWordRight}, "a[b |]cd"},
        {"ab\n|cd", {ecSelectAll}, "[ab\ncd|]"},
        {"a[bc|]d", {ecLeft}, "ab|cd"},
        {"a[bc|]d", {ecLeft}, "a[|bc]d", {}, WithOptions2({eoCaretSkipsSelection})},
        {"a[|bc]d", {ecRight}, "a[bc|]d", {}, WithOptions2({eoCaretSkipsSelection})},
    });
    Control c;
    Load(c.edit, "ab|cd\nefgh\nijkl");
    c.edit.RunCommand(ecColSelDown);
    c.edit.RunCommand(ecColSelRight);
    EXPECT_EQ(c.edit.SelectionMode(), smColumn);
    EXPECT_EQ(c.edit.SelText(), "c\ng");
    c.edit.RunCommand(ecChar, "X");
    // The block goes and the character comes on every line of it.
    EXPECT_EQ(c.edit.Text(), "abXd\nefXh\nijkl\n");
}

TEST(Commands, Deletions) {
    const std::string wide = "\xE4\xB8\xAD";
    // Rows with "~" tell the two directions apart: ecDeleteLastChar past the line end just steps
    // the caret back, while ecDeleteChar and ecDeleteWord first fill the gap with blanks, as the
    // next line has to join at the caret's column. A wide character goes as a whole, three bytes.
    // Deleting the last remaining line leaves an empty text.
    RunTable({
        {"ab|c", {ecDeleteLastChar}, "a|c"},
        {"|abc", {ecDeleteLastChar}, "|abc"},
        {"ab\n|cd", {ecDeleteLastChar}, "ab|cd"},
        {"abc~~|", {ecDeleteLastChar}, "abc~|"},
        {(wide + "|x").c_str(), {ecDeleteLastChar}, "|x"},
        {"a[bc|]d", {ecDeleteLastChar}, "a|d"},
        {"a|bc", {ecDeleteChar}, "a|c"},
        {("|" + wide + "x").c_str(), {ecDeleteChar}, "|x"},
        {"ab|", {ecDeleteChar}, "ab|"},
        {"ab|\ncd", {ecDeleteChar}, "ab|cd"},
        {"ab~~|\ncd", {ecDeleteChar}, "ab  |cd"},
        {"[a|]b\ncd", {ecDeleteChar}, "|b\ncd"},
        {"|ab  cd", {ecDeleteWord}, "|cd"},
        {"ab|  cd", {ecDeleteWord}, "ab|cd"},
        {"a|b cd", {ecDeleteWord}, "a| cd"}, // inside a word: only the rest of the word
        {"ab|\n  cd", {ecDeleteWord}, "ab|cd"},
        {"ab~~|\n  cd", {ecDeleteWord}, "ab  |cd"},
        {"ab cd|", {ecDeleteLastWord}, "ab |"},
        {"ab\n|cd", {ecDeleteLastWord}, "ab|cd"},
        {"ab c|d", {ecDeleteBOL}, "|d"},
        {"a|bcd\nx", {ecDeleteEOL}, "a|\nx"},
        {"ab\nc|d\nef", {ecDeleteLine}, "ab\n|ef"},
        {"ab\nc|d", {ecDeleteLine}, "|ab"},
        {"a|b", {ecDeleteLine}, "|"},
        {"a[b\nc|]d\nef", {ecDeleteLine}, "ab\n|ef"}, // the caret line, not the selection
        {"ab\n|cd", {ecClearAll}, "|"},
    });
}

TEST(Commands, TypingAndLineBreaks) {
    RunTable({
        {"a|c", {ecChar}, "ab|c", "b"},
        {"abc~~|", {ecChar}, "abc  x|", "x"},
        {"a[bc|]d", {ecChar}, "ax|d", "x"},
        {"a|bc", {ecChar}, "ax|c", "x", [](TSynEditModel& e) { e.SetInsertMode(false); }},
        {"ab|", {ecChar}, "abx|", "x", [](TSynEditModel& e) { e.SetInsertMode(false); }},
        {"a|\tb", {ecChar}, "ax|b", "x", [](TSynEditModel& e) { e.SetInsertMode(false); }},
        {"a|b", {ecChar}, "a|b", "\t"}, // control characters type nothing
        {"a|b", {ecChar}, "a\n|b", "\r"},
        {"ab|cd", {ecLineBreak}, "ab\n|cd"},
        {"ab~~|", {ecLineBreak}, "ab\n|"},
        {"a[b|]c", {ecLineBreak}, "a\n|c"},
        {"ab|cd", {ecInsertLine}, "ab|\ncd"},
        {"a|b", {ecChar}, "a|b", "x", [](TSynEditModel& e) { e.SetReadOnly(true); }},
        {"a|b", {ecDeleteChar}, "a|b", {}, [](TSynEditModel& e) { e.SetReadOnly(true); }},
        {"a|b", {ecRight}, "ab|", {}, [](TSynEditModel& e) { e.SetReadOnly(true); }},
    });
    Control c;
    c.edit.SetOptions2(c.edit.Options2() + TSet{eoPersistentBlock});
    Load(c.edit, "a[bc|]d");
    c.edit.RunCommand(ecChar, "x");
    EXPECT_EQ(c.edit.Text(), "abcxd\n"); // a persistent block is not typed over
}

TEST(Commands, TabsAndBlockIndent) {
    RunTable({
        {"|", {ecTab}, "        |"},
        {"ab cd\n|", {ecTab}, "ab cd\n   |"}, // smart tab: the next word start above
        {"ab cd\n   |", {ecTab}, "ab cd\n     |"},
        {"ab\n  |", {ecTab}, "ab\n        |"}, // nothing above reaches the caret: next tab stop
        {"|", {ecTab}, "\t|", {}, WithOptions({}, {eoTabsToSpaces, eoSmartTabs})},
        {"ab|", {ecTab}, "ab\t|", {}, WithOptions({}, {eoTabsToSpaces, eoSmartTabs})},
        {"a[bc|]d", {ecTab}, "a       |d", {}, WithOptions({}, {eoSmartTabs})},
        {"[ab\ncd|]", {ecShiftTab}, "[ab\ncd|]"}, // no eoTabIndent: nothing
        {"[a\nb\nc|]", {ecBlockIndent}, "[  a\n  b\n  c|]"},
        {"[a\nb\n|]c", {ecBlockIndent}, "[  a\n  b\n|]c"}, // ends in column 1: that line stays
        {"[  a\n b\nc|]", {ecBlockUnindent}, "[a\nb\nc|]"},
        {"[\tx|]", {ecBlockUnindent}, "[      x|]"}, // a cut tab leaves blanks up to its new place
        {"[a\nb|]", {ecTab}, "[  a\n  b|]", {}, WithOptions({eoTabIndent})},
        {"[  a\n  b|]", {ecShiftTab}, "[a\nb|]", {}, WithOptions({eoTabIndent})},
        {"[a\nb|]", {ecBlockIndent}, "[a\nb|]", {}, [](TSynEditModel& e) { e.SetReadOnly(true); }},
    });
}

TEST(Commands, BlockIndentKeepsASelectionMadeWithKeys) {
    Control c;
    Load(c.edit, "a\nb|c\nde\nf");
    // Two steps down from {2, 2} take the caret to {2, 4}, the end of "f". The lines are indented
    // whole even though the first is selected from its middle, and both ends of the selection move
    // 2 cells with their text, so unindenting brings back the same marks.
    c.edit.RunCommand(ecSelDown);
    c.edit.RunCommand(ecSelDown);
    c.edit.RunCommand(ecBlockIndent);
    EXPECT_EQ(Marked(c.edit), "a\n  b[c\n  de\n  f|]");
    c.edit.RunCommand(ecBlockUnindent);
    EXPECT_EQ(Marked(c.edit), "a\nb[c\nde\nf|]");
}

TEST(Commands, ModesAndMatchingBracket) {
    RunTable({
        {"|(a{b}c)", {ecMatchBracket}, "(a{b}c|)"},
        {"(a{b}c|)", {ecMatchBracket}, "|(a{b}c)"},
        {"f|{\n  {}\n}", {ecMatchBracket}, "f{\n  {}\n|}"},
        {"|'ab' 'c'", {ecMatchBracket}, "'ab|' 'c'"},
        {"a|b", {ecMatchBracket}, "a|b"},
    });
    Control c;
    // By plain counting, the closing bracket inside the comment would be the match. The
    // highlighter tells comment text from code, so the search goes on to the last one.
    TSynCppSyn cpp;
    c.edit.SetHighlighter(&cpp);
    Load(c.edit, "|(a /* ) */ b)");
    c.edit.RunCommand(ecMatchBracket);
    EXPECT_EQ(Marked(c.edit), "(a /* ) */ b|)"); // the bracket in the comment does not pair
    c.edit.RunCommand(ecToggleMode);
    EXPECT_FALSE(c.edit.InsertMode());
    c.edit.RunCommand(ecInsertMode);
    EXPECT_TRUE(c.edit.InsertMode());
    c.edit.RunCommand(ecColumnSelect);
    EXPECT_EQ(c.edit.DefaultSelectionMode(), smColumn);
    c.edit.RunCommand(ecLineSelect);
    EXPECT_EQ(c.edit.SelectionMode(), smLine);
    c.edit.RunCommand(ecNormalSelect);
    EXPECT_EQ(c.edit.DefaultSelectionMode(), smNormal);
    // cpp was declared after c and is destroyed before it, so it is detached while both still
    // exist.
    c.edit.SetHighlighter(nullptr);
}

TEST(Commands, WordBreakerAndWordSelection) {
    Control c;
    TSynWordBreaker& w = c.edit.WordBreaker();
    // Columns are 1-based, and 6 lies behind the last byte of "ab cd". The last argument tells
    // whether the given column may itself be the answer: with true, 3 is already the end of "ab"
    // and comes back unchanged, while from 4 the end is 6. With false, NextWordStart from 1 passes
    // the start it stands on.
    EXPECT_EQ(w.PrevWordStart("ab cd", 6, false), 4);
    EXPECT_EQ(w.NextWordStart("ab cd", 1, false), 4);
    EXPECT_EQ(w.NextWordEnd("ab cd", 3, true), 3);
    EXPECT_EQ(w.NextWordEnd("ab cd", 4, true), 6);
    // A run of dots counts as one piece, so from 3 the next boundary is 5.
    EXPECT_EQ(w.NextBoundary("ab..cd", 3), 5);
    EXPECT_TRUE(w.IsInWord("ab c", 3));
    EXPECT_FALSE(w.IsAtWordStart("ab", 2));
    Load(c.edit, "foo.bar  baz");
    c.edit.SelectWordAt({6, 1});
    EXPECT_EQ(Marked(c.edit), "foo.[bar|]  baz");
    c.edit.SelectWordAt({9, 1}); // blanks right of a word select that word
    EXPECT_EQ(Marked(c.edit), "foo.[bar|]  baz");
    EXPECT_EQ(c.edit.Commands().WordAt({2, 1}), "foo");
}

TEST(Commands, TypingAndBackspaceRunsUndoAsTwoSteps) {
    Control c;
    Load(c.edit, "x|");
    for (const char* ch : {"a", "b", "c"})
        c.edit.RunCommand(ecChar, ch);
    c.edit.RunCommand(ecDeleteLastChar);
    c.edit.RunCommand(ecDeleteLastChar);
    EXPECT_EQ(Marked(c.edit), "xa|");
    c.edit.RunCommand(ecUndo);
    EXPECT_EQ(Marked(c.edit), "xabc|");
    c.edit.RunCommand(ecUndo);
    EXPECT_EQ(Marked(c.edit), "x|");
    EXPECT_FALSE(c.edit.TextBuffer().Undos().HasGroups());
    c.edit.RunCommand(ecRedo);
    c.edit.RunCommand(ecRedo);
    EXPECT_EQ(Marked(c.edit), "xa|");
    EXPECT_EQ(c.edit.TextBuffer().Undos().GroupCount(), 2);

    c.edit.SetOptions(c.edit.Options() - TSet{eoGroupUndo});
    c.edit.RunCommand(ecChar, "1");
    c.edit.RunCommand(ecChar, "2");
    EXPECT_EQ(c.edit.TextBuffer().Undos().GroupCount(), 4);
}

TEST(Commands, BlockIndentIsOneUndoStep) {
    Control c;
    Load(c.edit, "[a\n\tb\n   c|]");
    // In cells of leading blank space, the three lines start at 0, 8 and 3. Indenting gives 2, 10
    // and 5, with the blanks put behind the tab. The first unindent returns to 0, 8 and 3, the
    // second gives 0, 6 and 1, where the tab is cut to 6 blanks and the first line has nothing
    // left to give.
    c.edit.RunCommand(ecBlockIndent);
    c.edit.RunCommand(ecBlockUnindent);
    c.edit.RunCommand(ecBlockUnindent); // the same command again where the last left off: merged
    EXPECT_EQ(c.edit.Text(), "a\n      b\n c\n");
    // One undo takes back both unindents, the next one the indent together with its selection.
    c.edit.RunCommand(ecUndo);
    EXPECT_EQ(c.edit.Text(), "  a\n\t  b\n     c\n");
    c.edit.RunCommand(ecUndo);
    EXPECT_EQ(Marked(c.edit), "[a\n\tb\n   c|]");
    c.edit.RunCommand(ecRedo);
    c.edit.RunCommand(ecRedo);
    EXPECT_EQ(c.edit.Text(), "a\n      b\n c\n");
    EXPECT_FALSE(c.edit.TextBuffer().Redos().HasGroups());
}

TEST(Commands, EventsAndHooks) {
    Control c;
    Load(c.edit, "a|b");
    std::vector<std::string> seen;
    c.edit.OnProcessCommand = [&](TCustomSynEdit& e, TSynEditorCommand& command, std::string& aChar,
                                  void*) {
        EXPECT_EQ(&e, &c.edit);
        seen.push_back("process " + std::to_string(command));
        if (aChar == "q") aChar = "Q"; // the event may change the character
    };
    c.edit.OnProcessUserCommand = [&](TCustomSynEdit&, TSynEditorCommand& command, std::string&,
                                      void*) { seen.push_back("user " + std::to_string(command)); };
    c.edit.OnCommandProcessed = [&](TCustomSynEdit&, TSynEditorCommand& command, std::string&,
                                    void*) { seen.push_back("done " + std::to_string(command)); };
    int first = 0, second = 0;
    c.edit.RegisterCommandHook(
        &first,
        [&](TCustomSynEdit& e, bool after, bool& handled, TSynEditorCommand& command, std::string&,
            void*, void* data) {
            EXPECT_EQ(&e, &c.edit);
            EXPECT_EQ(data, &first);
            seen.push_back(std::string(after ? "after1 " : "before1 ") + std::to_string(command));
            if (!after && command == ecDeleteChar) handled = true;
        },
        &first);
    c.edit.RegisterCommandHook(&second, [&](TCustomSynEdit&, bool after, bool&,
                                            TSynEditorCommand& command, std::string&, void*,
                                            void*) {
        seen.push_back(std::string(after ? "after2 " : "before2 ") + std::to_string(command));
    });
    c.edit.RunCommand(ecChar, "q");
    EXPECT_EQ(Marked(c.edit), "aQ|b");
    EXPECT_EQ(seen, (std::vector<std::string>{"process 511", "before2 511", "before1 511",
                                              "after2 511", "after1 511", "done 511"}));
    seen.clear();
    c.edit.RunCommand(ecDeleteChar); // cancelled by the first hook
    EXPECT_EQ(Marked(c.edit), "aQ|b");
    EXPECT_EQ(seen, (std::vector<std::string>{"process 502", "before2 502", "before1 502"}));
    seen.clear();
    c.edit.RunCommand(ecUserFirst + 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"user 1006", "before2 1006", "before1 1006",
                                              "after2 1006", "after1 1006", "done 1006"}));
    c.edit.UnregisterCommandHook(&first);
    c.edit.UnregisterCommandHook(&first); // not registered: nothing happens
    c.edit.RunCommand(ecDeleteChar);
    EXPECT_EQ(Marked(c.edit), "aQ|");

    seen.clear();
    c.edit.OnProcessCommand = [&](TCustomSynEdit&, TSynEditorCommand& command, std::string&,
                                  void*) { command = ecNone; };
    c.edit.RunCommand(ecChar, "z");
    EXPECT_EQ(Marked(c.edit), "aQ|");
    EXPECT_TRUE(seen.empty());
}

// The commands reach what lies beyond the text only through their site.
TEST(Commands, ABareModelAsksItsSiteForEventsClipboardAndMarkers) {
    TBareEditor b;
    Load(b.model, "a[bc|]d");
    b.commands.RunCommand(ecCopy, {}, nullptr);
    b.commands.RunCommand(ecRight, {}, nullptr);
    b.commands.RunCommand(ecPaste, {}, nullptr);
    EXPECT_EQ(Marked(b.model), "abcdbc|");
    EXPECT_EQ(b.site.events, (std::vector<std::string>{"process 201", "done 201", "process 2",
                                                       "done 2", "process 604", "done 604"}));
    b.site.events.clear();
    b.commands.RunCommand(ecUserFirst + 5, {}, nullptr);
    EXPECT_EQ(b.site.events, (std::vector<std::string>{"user 1006", "done 1006"}));
    b.commands.RunCommand(ecGotoMarker0, {}, nullptr);
    b.commands.RunCommand(EcFoldCurrent, {}, nullptr);
    b.commands.RunCommand(ecEditorTop, {}, nullptr);
    EXPECT_EQ(b.site.delegated,
              (std::vector<TSynEditorCommand>{ecGotoMarker0, EcFoldCurrent, ecEditorTop}));
    EXPECT_EQ(Marked(b.model), "|abcdbc");
    b.model.SetReadOnly(true);
    b.commands.RunCommand(ecChar, "x", nullptr);
    EXPECT_EQ(b.model.Text(), "abcdbc\n");
}

TEST(Commands, ScrollCommandsKeepTheCaretInTheView) {
    Control c;
    c.host.SetClientSize(81, 48); // 10 columns, 3 rows
    c.edit.Resize();
    c.edit.SetText("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    c.edit.RunCommand(ecScrollDown);
    EXPECT_EQ(c.edit.ViewTopLine(), 2);
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{1, 2}));
    c.edit.RunCommand(ecScrollUp);
    EXPECT_EQ(c.edit.ViewTopLine(), 1);
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{1, 2}));
    c.edit.RunCommand(ecEditorBottom); // the view follows the caret
    EXPECT_EQ(c.edit.ViewTopLine(), 8);
    c.edit.SetCaretXY({1, 1});
    for (int i = 0; i < 12; ++i)
        c.edit.RunCommand(ecChar, "x");
    EXPECT_EQ(c.edit.ViewLeftColumn(), 10); // typing at the right edge scrolls by up to 25 columns
    c.edit.RunCommand(ecScrollRight);
    EXPECT_EQ(c.edit.ViewLeftColumn(), 11);
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{13, 1}));
}

TEST(Commands, GotoXYTakesACellFromData) {
    Control c;
    Load(c.edit, "|a\tb\ncd");
    // The data is a cell, not a byte column. In "a\tb" the tab ends at cell 8, so cell 9 is the b,
    // which is byte 3.
    TPoint cell{9, 1};
    c.edit.RunCommand(ecGotoXY, {}, &cell);
    EXPECT_EQ(Marked(c.edit), "a\t|b\ncd");
    cell = {2, 2};
    c.edit.RunCommand(ecSelGotoXY, {}, &cell);
    EXPECT_EQ(Marked(c.edit), "a\t[b\nc|]d");
    c.edit.RunCommand(ecGotoXY); // no data: nothing
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{2, 2}));
}

// Faults of the landed key input.
TEST(Commands, KeepCaretXSurvivesDownWithoutScrollPastEol) {
    Control c;
    // On "ab" the caret is held at column 3, but the wanted column 9 must be remembered and come
    // back on the longer third line.
    c.edit.SetOptions((c.edit.Options() + TSet{eoKeepCaretX}) - TSet{eoScrollPastEol});
    Load(c.edit, "abcdefgh|ij\nab\nabcdefghij");
    c.edit.KeyDown(VK_DOWN, 0);
    EXPECT_EQ(Marked(c.edit), "abcdefghij\nab|\nabcdefghij");
    c.edit.KeyDown(VK_DOWN, 0);
    EXPECT_EQ(Marked(c.edit), "abcdefghij\nab\nabcdefgh|ij");
}

TEST(Commands, ReadOnlyEditorDoesNotConsumeTypedCharacters) {
    Control c;
    Load(c.edit, "a|b");
    std::vector<TSynEditorCommand> seen;
    c.edit.OnProcessCommand = [&](TCustomSynEdit&, TSynEditorCommand& command, std::string&,
                                  void*) { seen.push_back(command); };
    c.edit.SetReadOnly(true);
    EXPECT_FALSE(c.edit.Utf8KeyPress("x")); // still runs ecChar, which changes nothing
    EXPECT_EQ(seen, std::vector<TSynEditorCommand>{ecChar});
    EXPECT_EQ(c.edit.Text(), "ab\n");
    c.edit.SetReadOnly(false);
    EXPECT_TRUE(c.edit.Utf8KeyPress("x"));
    EXPECT_FALSE(c.edit.Utf8KeyPress("\x7f"));
    EXPECT_EQ(c.edit.Text(), "axb\n");
}

TEST(Commands, KeyTranslationHooksSeeTheEditor) {
    Control c;
    TSynEdit* sender = nullptr;
    c.edit.KeyTranslationHooks().Add([&](TSynEdit* editor, TVirtualKey, TShiftState,
                                         std::shared_ptr<void>&, bool&, bool&, TSynEditorCommand&,
                                         bool, TSynEditKeyStrokes*&) { sender = editor; });
    c.edit.KeyDown(VK_RIGHT, 0);
    EXPECT_EQ(sender, &c.edit);
}

// ---- line operations

TEST(Commands, LineOperations) {
    RunTable({
        // Duplicate: the caret line below itself, the caret onto the copy; a selection after
        // itself with the copy selected; whole lines of a line selection.
        {"a|b\ncd", {ecDuplicateLines}, "ab\na|b\ncd"},
        {"ab\nc|d", {ecDuplicateLines}, "ab\ncd\nc|d"},
        {"a[bc|]d", {ecDuplicateLines}, "abc[bc|]d"},
        {"a[b\nc|]d", {ecDuplicateLines}, "ab\nc[b\nc|]d"},
        {"[ab\ncd\n|]ef", {ecDuplicateLines}, "ab\ncd\n[ab\ncd\n|]ef"},
        {"x\n[ab\ncd|]", {ecDuplicateLines}, "x\nab\ncd\n[ab\ncd|]"}, // lines to the end
        {"x\n[ab|]", {ecDuplicateLines}, "x\nab[ab|]"},               // one line: its text
        // Move: the run of lines the selection touches (not a last line it ends in column 1 of).
        {"ab\nc|d\nef", {ecMoveLinesUp}, "c|d\nab\nef"},
        {"c|d\nab", {ecMoveLinesUp}, "c|d\nab"},
        {"ab\nc|d\nef", {ecMoveLinesDown}, "ab\nef\nc|d"},
        {"ab\nc|d", {ecMoveLinesDown}, "ab\nc|d"},
        {"x\na[b\nc|]d\ny", {ecMoveLinesUp}, "a[b\nc|]d\nx\ny"},
        {"x\n[ab\ncd\n|]y", {ecMoveLinesDown}, "x\ny\n[ab\ncd|]"},
        {"1\n2|\n3\n4", {ecMoveLinesDown, ecMoveLinesDown}, "1\n3\n4\n2|"},
        {"1\n2|\n3", {ecMoveLinesDown, ecMoveLinesUp}, "1\n2|\n3"},
        // Join: the next line's indentation goes, one blank between.
        {"a|b\n   cd\nef", {ecJoinLines}, "ab| cd\nef"},
        {"a|b \ncd", {ecJoinLines}, "ab |cd"}, // no second blank after one
        {"|\ncd", {ecJoinLines}, "|cd"},
        {"ab\n|", {ecJoinLines}, "ab\n|"}, // the last line: nothing
        {"[a\n  b\n c|]\nd", {ecJoinLines}, "a b| c\nd"},
        // Case: ASCII letters of the selection; the selection stays.
        {"a[bC dé|]f", {ecUpperCase}, "a[BC Dé|]f"}, // bytes past ASCII stay
        {"a[bC d|]f", {ecUpperCase}, "a[BC D|]f"},
        {"A[BC\nD|]E", {ecLowerCase}, "A[bc\nd|]E"},
        {"a|b", {ecUpperCase}, "a|b"}, // no selection: nothing
        // Sort: the selected lines by their bytes.
        {"[c\na\nb|]", {ecSortLines}, "[a\nb\nc|]"},
        {"z\n[b\nB\na\n|]y", {ecSortLines}, "z\n[B\na\nb\n|]y"},
        {"c|\na", {ecSortLines}, "c|\na"},
        // Trim: every line of the text, wherever the caret is.
        {"ab  \n\t\ncd|\t ", {ecTrimTrailingBlanks}, "ab\n\ncd|"},
        {"ab \t|\ncd", {ecTrimTrailingBlanks}, "ab|\ncd"}, // a caret in the blanks: the line's end
        {"a[b  \nc  |]d", {ecTrimTrailingBlanks}, "a[b\nc  |]d"},
        {"a|b", {ecDuplicateLines}, "a|b", {}, [](TSynEditModel& e) { e.SetReadOnly(true); }},
    });
}

TEST(Commands, LineOperationsAreOneUndoStepEach) {
    const std::vector<std::pair<const char*, TSynEditorCommand>> cases = {
        {"x\n[ab\n  cd|]\nef", ecDuplicateLines},
        {"x\n[ab\n  cd|]\nef", ecMoveLinesUp},
        {"x\n[ab\n  cd|]\nef", ecMoveLinesDown},
        {"x\n[ab\n  cd|]\nef", ecJoinLines},
        {"x\n[ab\n  cd|]\nef", ecUpperCase},
        {"x\n[AB\n  cd|]\nef", ecLowerCase},
        {"x\n[cd\n  ab\nab|]", ecSortLines},
        {"x \n[ab\t\n  cd |]\nef  ", ecTrimTrailingBlanks},
    };
    for (const auto& [marked, command] : cases) {
        OnControl e;
        Load(e.Model(), marked);
        const std::string before = e.Model().Text();
        const TPoint caret = e.Model().CaretXY();
        e.Run(command);
        const std::string after = e.Model().Text();
        EXPECT_NE(after, before) << command;
        EXPECT_EQ(e.Model().TextBuffer().Undos().GroupCount(), 1) << command;
        ASSERT_TRUE(e.Undo());
        EXPECT_EQ(e.Model().Text(), before) << command;
        EXPECT_EQ(e.Model().CaretXY(), caret) << command;
        ASSERT_TRUE(e.Redo());
        EXPECT_EQ(e.Model().Text(), after) << command;
    }
}

TEST(Commands, MovingLinesKeepsTheirLineEndingsThroughUndo) {
    Control c;
    c.edit.SetText("a\r\nb\nc\r\nd\r\n");
    auto codes = [&] {
        std::vector<int> out;
        for (int i = 0; i < c.edit.TextBuffer().Count(); ++i)
            out.push_back(c.edit.TextBuffer().LineEndingCode(i));
        return out;
    };
    const std::vector<int> before = codes();
    c.edit.SetLogicalCaretXY({1, 2});
    c.edit.RunCommand(ecMoveLinesDown);
    EXPECT_EQ(c.edit.Text(), "a\nc\nb\nd\n");
    EXPECT_EQ(codes()[2], before[1]); // the moved line keeps its own break
    c.edit.RunCommand(ecUndo);
    EXPECT_EQ(codes(), before);
}

TEST(Commands, BookmarksFollowMovedLines) {
    Control c;
    Load(c.edit, "0\n1\n[2\n3|]\n4\n5");
    c.edit.SetBookMark(1, 1, 3);
    c.edit.SetBookMark(2, 1, 4);
    c.edit.SetBookMark(3, 1, 6); // below the lines that move: stays with its line
    c.edit.RunCommand(ecMoveLinesDown);
    EXPECT_EQ(Marked(c.edit), "0\n1\n4\n[2\n3|]\n5");
    EXPECT_EQ(c.edit.BookMark(1)->Line(), 4);
    EXPECT_EQ(c.edit.BookMark(2)->Line(), 5);
    c.edit.RunCommand(ecMoveLinesUp);
    c.edit.RunCommand(ecMoveLinesUp);
    EXPECT_EQ(Marked(c.edit), "0\n[2\n3|]\n1\n4\n5");
    EXPECT_EQ(c.edit.BookMark(1)->Line(), 2);
    EXPECT_EQ(c.edit.BookMark(2)->Line(), 3);
    EXPECT_EQ(c.edit.BookMark(3)->Line(), 6);
    c.edit.RunCommand(ecUndo);
    c.edit.RunCommand(ecUndo);
    c.edit.RunCommand(ecUndo);
    EXPECT_EQ(c.edit.Text(), "0\n1\n2\n3\n4\n5\n");
}

TEST(Commands, DuplicatedLinesPushTheMarksBelowThemDown) {
    Control c;
    Load(c.edit, "0\n|1\n2");
    c.edit.SetBookMark(1, 1, 2);
    c.edit.SetBookMark(2, 1, 3);
    c.edit.RunCommand(ecDuplicateLines);
    EXPECT_EQ(Marked(c.edit), "0\n1\n|1\n2");
    EXPECT_EQ(c.edit.BookMark(1)->Line(), 2);
    EXPECT_EQ(c.edit.BookMark(2)->Line(), 4);
}

// Line operations are the editor's own commands: they raise the built-in command event.
TEST(Commands, LineOperationsRaiseTheBuiltInCommandEvent) {
    TBareEditor b;
    Load(b.model, "a|b\ncd");
    b.commands.RunCommand(ecMoveLinesDown, {}, nullptr);
    const std::string code = std::to_string(ecMoveLinesDown);
    EXPECT_EQ(b.site.events, (std::vector<std::string>{"process " + code, "done " + code}));
    EXPECT_EQ(Marked(b.model), "cd\na|b");
}

TEST(Commands, LineOperationKeysAndNames) {
    struct Key {
        TVirtualKey key;
        TShiftState shift;
        const char* after;
    };
    for (const Key& k : std::vector<Key>{
             {VKLetter('D'), ssCtrl, "ab\ncd\nc|d\nef"},
             {VK_UP, ssAlt, "c|d\nab\nef"},
             {VK_DOWN, ssAlt, "ab\nef\nc|d"},
             {VKLetter('J'), ssCtrl, "ab\ncd| ef"},
         }) {
        Control c;
        Load(c.edit, "ab\nc|d\nef");
        c.edit.KeyDown(k.key, k.shift);
        EXPECT_EQ(Marked(c.edit), k.after) << k.key;
    }
    Control c;
    Load(c.edit, "[  ab|]");
    c.edit.KeyDown(VKLetter('U'), ssCtrl);
    EXPECT_EQ(Marked(c.edit), "[  AB|]");
    c.edit.KeyDown(VKLetter('U'), ssCtrl | ssShift); // still unindents
    EXPECT_EQ(Marked(c.edit), "[AB|]");
    for (TSynEditorCommand command = ecDuplicateLines; command <= ecTrimTrailingBlanks; ++command) {
        EXPECT_TRUE(CommandChangesText(command)) << command;
        const std::optional<std::string> name = CommandValueToName(command);
        ASSERT_TRUE(name.has_value()) << command;
        EXPECT_EQ(CommandNameToValue(*name), command);
    }
}

// Random command runs: undoing everything gives back the original bytes and the caret of the first
// change, redoing
// everything the final text; each command is at most one undo step.
namespace {

// With `carets`, the runs also add carets above, below and at the next occurrence, drop them, and
// copy and paste, so that the commands run at several carets and in column blocks.
template <typename Editor> void UndoOracleOverRandomCommands(bool carets = false) {
    const std::vector<TSynEditorCommand> commands = {ecChar,
                                                     ecChar,
                                                     ecChar,
                                                     ecDeleteLastChar,
                                                     ecDeleteChar,
                                                     ecLineBreak,
                                                     ecInsertLine,
                                                     ecTab,
                                                     ecDeleteWord,
                                                     ecDeleteLastWord,
                                                     ecDeleteEOL,
                                                     ecDeleteBOL,
                                                     ecDeleteLine,
                                                     ecBlockIndent,
                                                     ecBlockUnindent,
                                                     ecShiftTab,
                                                     ecLeft,
                                                     ecRight,
                                                     ecUp,
                                                     ecDown,
                                                     ecWordLeft,
                                                     ecWordRight,
                                                     ecSelRight,
                                                     ecSelDown,
                                                     ecSelWordLeft,
                                                     ecLineEnd,
                                                     ecLineStart,
                                                     ecToggleMode,
                                                     ecColSelDown,
                                                     ecColSelRight,
                                                     ecToggleComment};
    // And the line operations.
    std::vector<TSynEditorCommand> pool = commands;
    for (TSynEditorCommand command = ecDuplicateLines; command <= ecTrimTrailingBlanks; ++command)
        pool.push_back(command);
    if (carets)
        for (TSynEditorCommand command :
             {ecAddCaretAbove, ecAddCaretBelow, ecAddCaretBelow, ecAddNextOccurrence, ecSingleCaret,
              ecCopy, ecPaste, ecColSelDown, ecSelLineEnd, ecDeleteLastChar})
            pool.push_back(command);
    // With the typing aids, typing, Enter and Backspace come up more often.
    std::vector<TSynEditorCommand> aidPool = pool;
    for (int i = 0; i < 3; ++i)
        aidPool.insert(aidPool.end(), {ecChar, ecChar, ecChar, ecLineBreak, ecDeleteLastChar});
    const char* sample =
        "int main() {\n\tif (x)\n\t\treturn 1;\n  // comment\n\n    y = \xE4\xB8\xAD + 2;\n}";
    // Seeds 61 to 90 type with auto-close and smart indent on, brackets and quotes among the keys;
    // the runs at several carets take seeds 91 to 170, every third of them with the aids too.
    const unsigned firstSeed = carets ? 91 : 1, lastSeed = carets ? 170 : 90;
    for (unsigned seed = firstSeed; seed <= lastSeed; ++seed) {
        std::mt19937 random(seed);
        const bool aids = carets ? seed % 3 == 0 : seed > 60;
        // Half the runs comment as C does; without a highlighter Toggle Comment does nothing.
        TSynCppSyn cpp;
        Editor e;
        if (seed % 2 == 0) e.UseHighlighter(&cpp);
        if (aids) e.UseTypingAids();
        TSynEditModel& m = e.Model();
        if (seed % 3 == 0) m.SetOptions(m.Options() + TSet{eoTabIndent} - TSet{eoTabsToSpaces});
        if (seed % 4 == 0) m.SetOptions(m.Options() - TSet{eoGroupUndo});
        if (seed % 5 == 0) m.SetOptions(m.Options() - TSet{eoScrollPastEol});
        m.SetText(sample);
        m.MoveCaretTo({int(random() % 12) + 1, int(random() % 7) + 1});
        const std::string original = m.Text();
        TPoint caretAtFirstChange{-1, -1};
        int changing = 0;
        for (int step = 0; step < 40; ++step) {
            const std::vector<TSynEditorCommand>& from = aids ? aidPool : pool;
            const TSynEditorCommand command = from[random() % from.size()];
            const int before = m.TextBuffer().Undos().GroupCount();
            const TPoint caretBefore = m.CaretXY();
            const std::string textBefore = m.Text();
            constexpr std::string_view kAidKeys = "a ([{\"')]}";
            const char key = aids ? kAidKeys[random() % kAidKeys.size()] : "ab \xE4"[random() % 3];
            e.Run(command, std::string(1, key));
            const int after = m.TextBuffer().Undos().GroupCount();
            ASSERT_LE(after, before + 1)
                << Editor::kName << " seed " << seed << " command " << command;
            // Without merging, every edit that changed the text is a step of its own.
            if (!m.Options().Contains(eoGroupUndo) && command >= ecDeleteLastChar &&
                m.Text() != textBefore) {
                ASSERT_EQ(after, before + 1)
                    << Editor::kName << " seed " << seed << " command " << command;
            }
            if (after > before && ++changing == 1) caretAtFirstChange = caretBefore;
        }
        const std::string final = m.Text();
        int undone = 0;
        while (m.TextBuffer().Undos().HasGroups()) {
            ASSERT_TRUE(e.Undo());
            ASSERT_LT(++undone, 100);
        }
        EXPECT_EQ(m.Text(), original) << Editor::kName << " seed " << seed;
        if (changing > 0) {
            EXPECT_EQ(m.CaretXY(), caretAtFirstChange) << Editor::kName << " seed " << seed;
        }
        EXPECT_LE(undone, changing);
        while (m.TextBuffer().Redos().HasGroups())
            ASSERT_TRUE(e.Redo());
        EXPECT_EQ(m.Text(), final) << Editor::kName << " seed " << seed;
    }
}

struct CommentRow {
    const char* language; // the row's name in AllLanguages()
    const char* before;
    const char* after;
};

std::unique_ptr<TSynCustomHighlighter> MakeLanguage(std::string_view name) {
    for (const TSynLanguageEntry& row : AllLanguages())
        if (name == row.name) return row.make();
    ADD_FAILURE() << "no language " << name;
    return nullptr;
}

// One toggle gives `after` as one undo step, which undo takes back byte for byte and redo does
// again; a second toggle gives back `before`, marks included. (With grouped undo the second
// toggle joins the first, as any repeated command does, so undo-all is the oracle there.)
template <typename Editor> void RunCommentRow(const CommentRow& row) {
    const std::unique_ptr<TSynCustomHighlighter> highlighter = MakeLanguage(row.language);
    Editor e;
    e.UseHighlighter(highlighter.get());
    TSynEditModel& m = e.Model();
    Load(m, row.before);
    const std::string original = m.Text();
    const std::string where =
        std::string("on the ") + Editor::kName + ", " + row.language + ", before: " + row.before;
    const int groups = m.TextBuffer().Undos().GroupCount();
    e.Run(ecToggleComment);
    EXPECT_EQ(Marked(m), row.after) << where;
    const std::string toggled = m.Text();
    if (toggled != original) {
        EXPECT_EQ(m.TextBuffer().Undos().GroupCount(), groups + 1) << where;
        ASSERT_TRUE(e.Undo()) << where;
        EXPECT_EQ(m.Text(), original) << where << " (undo)";
        ASSERT_TRUE(e.Redo()) << where;
        EXPECT_EQ(m.Text(), toggled) << where << " (redo)";
    }
    Editor twice;
    twice.UseHighlighter(highlighter.get());
    Load(twice.Model(), row.before);
    twice.Run(ecToggleComment);
    twice.Run(ecToggleComment);
    EXPECT_EQ(Marked(twice.Model()), row.before) << where << " (toggled twice)";
    while (twice.Model().TextBuffer().Undos().HasGroups())
        ASSERT_TRUE(twice.Undo()) << where;
    EXPECT_EQ(twice.Model().Text(), original) << where << " (undo all)";
}

void RunCommentTable(const std::vector<CommentRow>& rows) {
    for (const CommentRow& row : rows) {
        RunCommentRow<OnControl>(row);
        RunCommentRow<OnBareModel>(row);
    }
}

} // namespace

TEST(Commands, ToggleCommentWritesEachLanguagesComment) {
    // Every row of the language table, one indented line with the caret in its text.
    RunCommentTable({
        {"cpp", "  int |a;", "  // int |a;"},
        {"pas", "  x |:= 1;", "  // x |:= 1;"},
        {"css", "  a |{}", "  /* a |{} */"},
        {"sql", "  select |1", "  -- select |1"},
        {"java", "  int |a;", "  // int |a;"},
        {"perl", "  my |$a;", "  # my |$a;"},
        {"php", "  echo |1;", "  // echo |1;"},
        {"sh", "  echo |1", "  # echo |1"},
        {"tex", "  \\par|", "  % \\par|"},
        {"bat", "  echo |1", "  REM echo |1"},
        {"python", "  x |= 1", "  # x |= 1"},
        {"vb", "  Dim |a", "  ' Dim |a"},
        {"ini", "  a|=1", "  ; a|=1"},
        {"xml", "  <a/|>", "  <!-- <a/|> -->"},
        {"html", "  <p>|</p>", "  <!-- <p>|</p> -->"},
        {"ixo", "  x |= 1", "  // x |= 1"},
        {"js", "  let |a;", "  // let |a;"},
        {"ts", "  let |a;", "  // let |a;"},
        {"json", "  {|}", "  {|}"}, // JSON has no comments
        {"md", "  Some |text", "  <!-- Some |text -->"},
        {"yaml", "  a: |1", "  # a: |1"},
        {"toml", "  a = |1", "  # a = |1"},
        {"rs", "  let |a;", "  // let |a;"},
        {"go", "  a |:= 1", "  // a |:= 1"},
        {"diff", "+ a|", "+ a|"}, // nor has a diff
        {"mk", "  all|:", "  # all|:"},
        {"cmake", "  set(|a)", "  # set(|a)"},
    });
}

TEST(Commands, ToggleCommentOnLinesAndSelections) {
    RunCommentTable({
        // The caret line only; a caret in column 1 stays there.
        {"cpp", "a\nb|\nc", "a\n// b|\nc"},
        {"cpp", "|int a;", "|// int a;"},
        // Every selected line, at the block's smallest indentation; blank lines stay as they are.
        {"cpp", "[  a\n    b\n\n  c|]", "[  // a\n  //   b\n\n  // c|]"},
        {"cpp", "  a\n    [b\n  c|]", "  a\n  //   [b\n  // c|]"},
        {"python", "[\tx\n\t\ty|]", "[\t# x\n\t# \ty|]"},
        // A selection ending in column 1 leaves that line out.
        {"cpp", "[a\nb\n|]c", "[// a\n// b\n|]c"},
        // Backwards selections keep their caret end.
        {"sql", "[|a\nb]", "[|-- a\n-- b]"},
        // One uncommented line among commented ones: all get a comment.
        {"cpp", "[// a\nb|]", "[// // a\n// b|]"},
        // Block comments wrap each line.
        {"html", "[<p>\n  x\n</p>|]", "[<!-- <p> -->\n<!--   x -->\n<!-- </p>|] -->"},
        // A blank line alone, or an empty text, is left alone.
        {"cpp", "  |\nx", "  |\nx"},
        {"cpp", "|", "|"},
    });
}

TEST(Commands, ToggleCommentTakesCommentsOff) {
    // The mark goes, with one blank after it (and, for blocks, one before the closing mark); a
    // caret inside a removed mark moves to where it stood.
    const std::vector<CommentRow> rows = {
        {"cpp", "  //a|", "  a|"}, {"cpp", "[  // a\n  //b\n\n  //  c|]", "[  a\n  b\n\n   c|]"},
        {"cpp", "/|/ a", "|a"},    {"bat", "REM x|", "x|"},
        {"css", "/*a*/|", "a|"},   {"html", "  <!-- <p> -->|", "  <p>|"},
        {"cpp", "//|", "|"},
    };
    for (const CommentRow& row : rows) {
        for (int bare = 0; bare <= 1; ++bare) {
            const std::unique_ptr<TSynCustomHighlighter> highlighter = MakeLanguage(row.language);
            OnControl c;
            OnBareModel b;
            TSynEditModel& m = bare ? b.Model() : c.Model();
            if (bare)
                b.UseHighlighter(highlighter.get());
            else
                c.UseHighlighter(highlighter.get());
            Load(m, row.before);
            const std::string original = m.Text();
            bare ? b.Run(ecToggleComment) : c.Run(ecToggleComment);
            EXPECT_EQ(Marked(m), row.after) << row.before << (bare ? " bare" : " control");
            ASSERT_TRUE(bare ? b.Undo() : c.Undo());
            EXPECT_EQ(m.Text(), original) << row.before;
        }
    }
}

TEST(Commands, ToggleCommentKnowsAWordMarkFromAWord) {
    // "REMOVE" does not start with the comment mark "REM".
    RunCommentTable({
        {"bat", "[REM a\nREMOVE b|]", "[REM REM a\nREM REMOVE b|]"},
        {"bat", "|REM1", "|REM REM1"},
    });
}

TEST(Commands, ToggleCommentNeedsAnEditableText) {
    TSynCppSyn cpp;
    OnBareModel b;
    b.UseHighlighter(&cpp);
    b.Model().SetReadOnly(true);
    Load(b.Model(), "a|");
    b.Run(ecToggleComment);
    EXPECT_EQ(Marked(b.Model()), "a|");
    EXPECT_FALSE(b.Model().TextBuffer().Undos().HasGroups());
}

TEST(Commands, ToggleCommentOnManyLinesIsOneUndoStep) {
    TSynCppSyn cpp;
    Control c;
    c.edit.SetHighlighter(&cpp);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "  line " + std::to_string(i) + "\n";
    c.edit.SetText(text);
    c.edit.SelectAll();
    c.edit.RunCommand(ecToggleComment);
    EXPECT_EQ(c.edit.Model().TextView().Get(199), "  // line 199");
    c.edit.RunCommand(ecUndo);
    EXPECT_EQ(c.edit.Text(), text);
    EXPECT_FALSE(c.edit.TextBuffer().Undos().HasGroups());
    c.edit.SetHighlighter(nullptr);
}

TEST(Commands, UndoOracleOverRandomCommands) {
    UndoOracleOverRandomCommands<OnControl>();
}

TEST(Commands, UndoOracleOverRandomCommandsOnABareModel) {
    UndoOracleOverRandomCommands<OnBareModel>();
}

TEST(Commands, UndoOracleOverRandomCommandsAtSeveralCarets) {
    UndoOracleOverRandomCommands<OnControl>(true);
    UndoOracleOverRandomCommands<OnBareModel>(true);
}
