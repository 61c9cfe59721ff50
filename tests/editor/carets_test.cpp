// Several carets and typing into column blocks, as tables of marked texts on the control and on a
// bare model; every row also undoes to its first text and redoes to its last.
//
// Marked text: each `|` is a caret (the first one the primary), `[` and `]` around a caret's
// selection (its `|` stands at one end), `~` after a line's text a cell past its end.
#include "editor/SynEdit.h"
#include "editor/SynEditCaretSet.h"
#include "tests/editor/mouse_fixture.h"
#include "tests/support/editor_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace quillet;
using namespace quillet::test;

namespace {

bool Before(TPoint a, TPoint b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

void Load(TSynEditModel& m, std::string_view marked) {
    std::vector<TSynCaretPlace> places;
    TPoint open{-1, -1};
    bool caretInOpen = false;
    const std::string text = ReadMarked(marked, [&](char mark, TPoint at) {
        switch (mark) {
        case '|':
            if (open.x > 0) {
                caretInOpen = true;
                places.push_back({at, open, 0});
            } else {
                places.push_back({at, at, 0});
            }
            break;
        case '[':
            open = at;
            caretInOpen = false;
            break;
        case ']':
            // The caret at the closing end: the anchor is the opening; at the opening: this end.
            if (caretInOpen && places.back().caret == open) places.back().anchor = at;
            open = {-1, -1};
            break;
        }
    });
    m.SetText(text + "\n");
    if (places.empty()) places.push_back({});
    const TSynCaretPlace primary = places.front();
    {
        TSynCaretForcePastEnd force(m.Caret());
        if (primary.HasSelection())
            m.SetCaretAndSelection(primary.caret, primary.anchor, primary.caret, smNormal);
        else
            m.SetLogicalCaretXY(primary.caret);
    }
    places.erase(places.begin());
    m.Carets().SetPlaces(places);
}

std::string Marked(TSynEditModel& m) {
    std::vector<TSynCaretPlace> all = m.Carets().Places();
    TSynCaretPlace primary;
    primary.caret = primary.anchor = m.LogicalCaretXY();
    if (m.SelAvail() && m.SelectionMode() != smColumn) {
        const TPoint first = m.BlockSelection().FirstPoint(), last = m.BlockSelection().LastPoint();
        primary.anchor = primary.caret == first ? last : first;
    }
    all.push_back(primary);
    auto has = [&](auto pred) { return std::any_of(all.begin(), all.end(), pred); };
    std::string out;
    const int count = m.TextView().Count();
    for (int y = 1; y <= std::max(count, 1); ++y) {
        const std::string line = y <= count ? m.TextView().Get(y - 1) : std::string();
        const int length = int(line.size());
        int width = length + 1;
        for (const TSynCaretPlace& p : all)
            if (p.caret.y == y) width = std::max(width, p.caret.x);
        for (int x = 1; x <= width; ++x) {
            const TPoint at{x, y};
            auto first = [&](const TSynCaretPlace& p) {
                return p.HasSelection() && (Before(p.anchor, p.caret) ? p.anchor : p.caret) == at;
            };
            auto last = [&](const TSynCaretPlace& p) {
                return p.HasSelection() && (Before(p.anchor, p.caret) ? p.caret : p.anchor) == at;
            };
            if (has(last) && !has(first)) out += ']';
            if (has(first) && !has(last)) out += '[';
            if (has([&](const TSynCaretPlace& p) { return p.caret == at; })) out += '|';
            if (has(last) && has(first)) out += "][";
            if (x <= length)
                out += line[std::size_t(x - 1)];
            else if (x < width)
                out += '~';
        }
        if (y < std::max(count, 1)) out += '\n';
    }
    // A closing bracket written before its caret reads "]|"; put it after, as it is typed.
    std::string fixed;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == ']' && i + 1 < out.size() && out[i + 1] == '|') {
            fixed += "|]";
            ++i;
        } else {
            fixed += out[i];
        }
    }
    return fixed;
}

struct Row {
    const char* before;
    std::vector<TSynEditorCommand> commands;
    const char* after;
    std::string aChar = "X";
    std::string clipboard = {};
    TSynEditorOptions add = {};
    TSynEditorOptions remove = {};
};

// The row's commands give `after`, each at most one undo step; undoing them all gives back the
// first text and carets, redoing them all the last text.
template <typename Editor> void RunRow(const Row& row) {
    Editor e;
    TSynEditModel& m = e.Model();
    m.SetOptions(((m.Options() - TSet{eoGroupUndo}) + row.add) - row.remove);
    Load(m, row.before);
    std::string before, lastChange;
    const std::string original = m.Text();
    if (!row.clipboard.empty()) e.SetClipboard(row.clipboard);
    int changes = 0;
    for (TSynEditorCommand command : row.commands) {
        const int groups = m.TextBuffer().Undos().GroupCount();
        const std::string marks = Marked(m);
        e.Run(command, row.aChar);
        if (changes == 0 && m.TextBuffer().Undos().GroupCount() > groups) before = marks;
        if (m.TextBuffer().Undos().GroupCount() > groups) lastChange = Marked(m);
        ASSERT_LE(m.TextBuffer().Undos().GroupCount(), groups + 1)
            << Editor::kName << ": " << row.before << " command " << command;
        changes += m.TextBuffer().Undos().GroupCount() - groups;
    }
    EXPECT_EQ(Marked(m), row.after) << "on the " << Editor::kName << ", before: " << row.before;
    const std::string final = m.Text();
    for (int i = 0; i < changes; ++i)
        ASSERT_TRUE(e.Undo());
    EXPECT_EQ(m.Text(), original) << Editor::kName << ": " << row.before;
    if (changes > 0) {
        EXPECT_EQ(Marked(m), before) << Editor::kName << ": undo puts every caret back";
    }
    for (int i = 0; i < changes; ++i)
        ASSERT_TRUE(e.Redo());
    EXPECT_EQ(m.Text(), final) << Editor::kName << ": " << row.before;
    // Redo puts the carets where the last change left them.
    if (changes > 0) {
        EXPECT_EQ(Marked(m), lastChange) << Editor::kName << ": " << row.before;
    }
}

void RunTable(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        RunRow<OnControl>(row);
        RunRow<OnBareModel>(row);
    }
}

} // namespace

TEST(Carets, MarkedTextRoundTrips) {
    OnBareModel e;
    for (const char* text : {"a|b\nc|d", "[ab|] [|cd]", "x|~~|\ny", "|"}) {
        Load(e.Model(), text);
        EXPECT_EQ(Marked(e.Model()), text);
    }
}

TEST(Carets, TypingAndDeletingAtEveryCaret) {
    RunTable({
        {"a|b\nc|d", {ecChar}, "aX|b\ncX|d"},
        {"a|b c|d", {ecChar, ecChar}, "aXX|b cXX|d"},
        {"ab|c\nde|f", {ecDeleteLastChar}, "a|c\nd|f"},
        {"|abc\n|def", {ecDeleteChar}, "|bc\n|ef"},
        {"a|b\nc|d", {ecLineBreak}, "a\n|b\nc\n|d"},
        {"foo |bar\nbaz |qux", {ecDeleteWord}, "foo |\nbaz |"},
        {"foo bar|\nbaz qux|", {ecDeleteLastWord}, "foo |\nbaz |"},
        {"[ab|] [ab|]", {ecChar}, "X| X|"},
        {"[|ab] [|ab]", {ecDeleteChar}, "| |"},
        {"\xE4\xB8\xAD|x\xE4\xB8\xAD|", {ecDeleteLastChar}, "|x|"},
        // Carets on one line each take their own share.
        {"|a|b|c", {ecChar}, "X|aX|bX|c"},
    });
}

TEST(Carets, CaretsThatMeetMerge) {
    RunTable({
        {"a|b|c", {ecDeleteLastChar}, "|c"},
        {"|a|b", {ecLeft}, "|ab"},
        {"a|b|", {ecLineEnd}, "ab|"},
        {"ab|\ncd|", {ecDeleteLastChar, ecDeleteLastChar, ecDeleteLastChar}, "|"},
        {"[a|]b[c|]", {ecSelRight}, "[ab|][c~|]"},
        {"[ab|]c", {ecSelLeft}, "[a|]bc"},
    });
    // The primary caret survives a merge.
    OnBareModel e;
    Load(e.Model(), "ab|c|");
    e.Run(ecLineEnd);
    EXPECT_EQ(e.Model().LogicalCaretXY(), (TPoint{4, 1}));
    EXPECT_TRUE(e.Model().Carets().Empty());
}

TEST(Carets, MovesAtEveryCaret) {
    RunTable({
        {"ab|c\nd|ef", {ecLineEnd}, "abc|\ndef|"},
        {"ab|c\nd|ef", {ecLineStart}, "|abc\n|def"},
        {"  a|b\n d|e", {ecLineStart}, "|  ab\n| de"},
        {"  a|b\n d|e", {ecLineStart, ecLineStart}, "  |ab\n |de"},
        {"|foo bar\n|baz qux", {ecWordRight}, "foo |bar\nbaz |qux"},
        {"foo bar|\nbaz qux|", {ecWordLeft}, "foo |bar\nbaz |qux"},
        {"|ab\n|cd", {ecSelRight}, "[a|]b\n[c|]d"},
        {"|ab\n|cd", {ecSelLineEnd}, "[ab|]\n[cd|]"},
        {"a|b\nc|d", {ecRight, ecChar}, "abX|\ncdX|"},
        {"a|b\nc|d\nef", {ecDown}, "ab\nc|d\ne|f"},
    });
}

TEST(Carets, UpAndDownKeepEachCaretsColumnAsThePrimaryDoes) {
    const TSynEditorOptions keep{eoKeepCaretX}, pastEnd{eoScrollPastEol};
    RunTable({
        // Past the line's end every caret stands in its column on the short line.
        {"abc|d\nx\nabcd\nabc|d\nx\nabcd", {ecDown}, "abcd\nx~~|\nabcd\nabcd\nx~~|\nabcd"},
        {"abc|d\nx\nabcd\nabc|d\nx\nabcd", {ecDown, ecDown}, "abcd\nx\nabc|d\nabcd\nx\nabc|d"},
        // Held at the line's end, the primary caret alone comes back to its column ...
        {"abc|d\nx\nabcd", {ecDown, ecDown}, "abcd\nx\nabc|d", "X", "", keep, pastEnd},
        // ... and so does every caret.
        {"abc|d\nx\nabcd\nabc|d\nx\nabcd",
         {ecDown, ecDown},
         "abcd\nx\nabc|d\nabcd\nx\nabc|d",
         "X",
         "",
         keep,
         pastEnd},
        {"abc|d\nabc|d\nx\nabcd",
         {ecDown, ecDown},
         "abcd\nabcd\nx|\nabc|d",
         "X",
         "",
         keep,
         pastEnd},
        {"abcd\nx\nabc|d\nabcd\nx\nabc|d",
         {ecUp, ecUp},
         "abc|d\nx\nabcd\nabc|d\nx\nabcd",
         "X",
         "",
         keep,
         pastEnd},
        {"abc|d\nx\nabcd\nabc|d\nx\nabcd",
         {ecSelDown, ecSelDown},
         "abc[d\nx\nabc|]d\nabc[d\nx\nabc|]d",
         "X",
         "",
         keep,
         pastEnd},
        // A caret added on a short line remembers the column it was added in.
        {"abc|d\nx\nabcd", {ecAddCaretBelow, ecDown}, "abcd\nx|\nabc|d", "X", "", keep, pastEnd},
        // Typing sets a new column, as it does for the primary caret.
        {"abc|d\nx\nab\nabcd\nabc|d\nx\nab\nabcd",
         {ecDown, ecChar, ecDown, ecDown},
         "abcd\nxX\nab\nab|cd\nabcd\nxX\nab\nab|cd",
         "X",
         "",
         keep,
         pastEnd},
        // Without keeping the column the primary caret forgets it, and so does every caret.
        {"abc|d\nx\nabcd", {ecDown, ecDown}, "abcd\nx\na|bcd", "X", "", {}, pastEnd},
        {"abc|d\nx\nabcd\nabc|d\nx\nabcd",
         {ecDown, ecDown},
         "abcd\nx\na|bcd\nabcd\nx\na|bcd",
         "X",
         "",
         {},
         pastEnd},
    });
}

TEST(Carets, ANewCaretIsScrolledIntoView) {
    OnControl e;
    e.host.SetClientSize(400, 5 * e.edit.LineHeight());
    e.edit.Resize();
    std::string text;
    for (int i = 1; i <= 60; ++i)
        text += (i == 50 ? "foo " : "line ") + std::to_string(i) + (i == 1 ? " foo|" : "") + "\n";
    text.pop_back();
    Load(e.Model(), text);
    const int rows = e.edit.VisibleRows();
    ASSERT_GT(rows, 1);
    ASSERT_LT(rows, 10);
    auto shown = [&](TPoint p) {
        return p.y >= e.edit.ViewTopLine() && p.y < e.edit.ViewTopLine() + rows;
    };
    for (int i = 0; i < rows + 2; ++i)
        e.Run(ecAddCaretBelow);
    EXPECT_TRUE(shown(e.Model().Carets().NewestCaret())) << e.edit.ViewTopLine();
    e.Run(ecSingleCaret);
    // The second occurrence lies on line 50.
    e.edit.SetViewTopLine(1);
    e.Run(ecAddNextOccurrence);
    e.Run(ecAddNextOccurrence);
    ASSERT_EQ(e.Model().Carets().NewestCaret().y, 50);
    EXPECT_TRUE(shown(e.Model().Carets().NewestCaret())) << e.edit.ViewTopLine();
    EXPECT_EQ(e.Model().LogicalCaretXY().y, 1);
    e.Run(ecSingleCaret);
    e.Model().SetLogicalCaretXY({1, 30});
    e.edit.SetViewTopLine(40);
    e.Run(ecAddCaretAbove);
    EXPECT_EQ(e.edit.ViewTopLine(), 29);
}

TEST(Carets, CopyAndPastePieces) {
    RunTable({
        // One line of the clipboard for each caret when the counts match, all of it each else.
        {"a|\nb|", {ecPaste}, "a1|\nb2|", "", "1\n2"},
        {"a|\nb|\nc|", {ecPaste}, "axy|\nbxy|\ncxy|", "", "xy"},
        {"a|\nb|", {ecPaste}, "a1\n2\n3|\nb1\n2\n3|", "", "1\n2\n3"},
        {"[ab|] [cd|]", {ecPaste}, "u| v|", "", "u\nv"},
    });
    OnEachEditor([](auto& e) {
        Load(e.Model(), "[ab|] c [de|]");
        e.Run(ecCopy);
        EXPECT_EQ(e.Clipboard(), "ab\nde");
        e.Run(ecCut);
        EXPECT_EQ(Marked(e.Model()), "| c |");
        e.Run(ecPaste);
        EXPECT_EQ(Marked(e.Model()), "ab| c de|");
    });
}

TEST(Carets, AddingAndDroppingCarets) {
    RunTable({
        {"a|bc\ndef\ng", {ecAddCaretBelow, ecAddCaretBelow}, "a|bc\nd|ef\ng|"},
        {"abc\nd|ef", {ecAddCaretAbove, ecAddCaretAbove}, "a|bc\nd|ef"},
        {"a|b\ncd", {ecAddCaretBelow, ecSingleCaret}, "a|b\ncd"},
        {"a|b\ncd", {ecAddCaretBelow, ecChar}, "aX|b\ncX|d"},
        {"foo| bar foo\nfoo", {ecAddNextOccurrence}, "[foo|] bar foo\nfoo"},
        {"foo| bar foo\nfoo",
         {ecAddNextOccurrence, ecAddNextOccurrence, ecAddNextOccurrence},
         "[foo|] bar [foo|]\n[foo|]"},
        // Once every occurrence has a caret, no more come.
        {"foo| foo",
         {ecAddNextOccurrence, ecAddNextOccurrence, ecAddNextOccurrence},
         "[foo|] [foo|]"},
        {"foo| bar foo", {ecAddNextOccurrence, ecAddNextOccurrence, ecChar}, "X| bar X|"},
        {"a|b\ncd", {ecAddCaretBelow, ecSelectAll}, "[ab\ncd|]"},
    });
}

TEST(Carets, KeysOfTheCaretCommands) {
    OnControl e;
    Load(e.Model(), "a|b\ncd\nef");
    e.edit.KeyDown(VK_DOWN, ssCtrl | ssAlt);
    EXPECT_EQ(Marked(e.Model()), "a|b\nc|d\nef");
    e.edit.KeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(Marked(e.Model()), "a|b\ncd\nef");
    Load(e.Model(), "foo| foo");
    e.edit.KeyDown(VKLetter('J'), ssAlt);
    e.edit.KeyDown(VKLetter('J'), ssAlt);
    EXPECT_EQ(Marked(e.Model()), "[foo|] [foo|]");
    for (TSynEditorCommand command = ecAddCaretAbove; command <= ecSingleCaret; ++command) {
        const std::optional<std::string> name = CommandValueToName(command);
        ASSERT_TRUE(name.has_value()) << command;
        EXPECT_EQ(CommandNameToValue(*name), command);
        EXPECT_FALSE(CommandChangesText(command));
    }
}

// ---- typing into a column block

namespace {

struct ColumnRow {
    const char* before; // one caret; the block goes down `lines` lines and right `cells` cells
    int lines;
    int cells;
    std::vector<std::pair<TSynEditorCommand, std::string>> commands;
    const char* text; // the text after, without marks
    int tabWidth = 8;
    std::string clipboard = "12";
};

template <typename Editor> void RunColumnRow(const ColumnRow& row) {
    Editor e;
    TSynEditModel& m = e.Model();
    m.SetOptions(m.Options() - TSet{eoGroupUndo});
    m.SetTabWidth(row.tabWidth);
    Load(m, row.before);
    e.SetClipboard(row.clipboard);
    for (int i = 0; i < row.lines; ++i)
        e.Run(ecColSelDown);
    for (int i = 0; i < row.cells; ++i)
        e.Run(ecColSelRight);
    const std::string original = m.Text();
    const TPoint caret = m.CaretXY();
    int steps = 0;
    for (const auto& [command, aChar] : row.commands) {
        const int groups = m.TextBuffer().Undos().GroupCount();
        e.Run(command, aChar);
        ASSERT_LE(m.TextBuffer().Undos().GroupCount(), groups + 1) << row.before;
        steps += m.TextBuffer().Undos().GroupCount() - groups;
    }
    EXPECT_EQ(m.Text(), std::string(row.text) + "\n")
        << "on the " << Editor::kName << ", before: " << row.before;
    // The block stays a caret on each of its lines.
    EXPECT_EQ(m.SelectionMode(), smColumn) << row.before;
    const std::string final = m.Text();
    for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(e.Undo());
    EXPECT_EQ(m.Text(), original) << Editor::kName << ": " << row.before;
    if (steps > 0) {
        EXPECT_EQ(m.CaretXY(), caret) << Editor::kName << ": " << row.before;
    }
    for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(e.Redo());
    EXPECT_EQ(m.Text(), final) << Editor::kName << ": " << row.before;
}

} // namespace

TEST(Carets, TypingIntoAColumnBlock) {
    const std::vector<ColumnRow> rows = {
        {"ab|cd\nefgh\nij", 2, 0, {{ecChar, "X"}, {ecChar, "Y"}}, "abXYcd\nefXYgh\nijXY"},
        {"ab|cd\nefgh\nij", 2, 0, {{ecChar, "X"}, {ecDeleteLastChar, ""}}, "abcd\nefgh\nij"},
        {"ab|cd\nefgh", 1, 0, {{ecDeleteLastChar, ""}}, "acd\negh"},
        {"ab|cd\nefgh", 1, 0, {{ecDeleteChar, ""}}, "abd\nefh"},
        // Short lines get blanks up to the column; deleting there joins nothing.
        {"abc|d\nx\nabcd", 2, 0, {{ecChar, "Z"}}, "abcZd\nx  Z\nabcZd"},
        {"abc|d\nx\nabcd", 2, 0, {{ecDeleteChar, ""}}, "abc\nx\nabc"},
        {"|ab\ncd", 1, 0, {{ecDeleteLastChar, ""}}, "ab\ncd"},
        // A block with width: its text goes first.
        {"a|bcd\nefgh", 1, 2, {{ecChar, "X"}}, "aXd\neXh"},
        {"a|bcd\nefgh", 1, 2, {{ecDeleteLastChar, ""}}, "ad\neh"},
        {"a|bcd\nefgh", 1, 2, {{ecDeleteChar, ""}, {ecChar, "Q"}}, "aQd\neQh"},
        // Cells count, not bytes: the tab's cells line up with letters below.
        {"a\t|b\nabcdefghij", 1, 0, {{ecChar, "X"}}, "a\tXb\nabcdefghXij"},
        {"\xE4\xB8\xAD|a\nbcd", 1, 0, {{ecChar, "X"}}, "\xE4\xB8\xADXa\nbcXd"},
        {"ab|cd\nefgh\nij", 2, 0, {{ecPaste, ""}}, "ab12cd\nef12gh\nij12"},
        // As many lines as the block: one each, a final line break or not.
        {"ab|cd\nefgh\nij", 2, 0, {{ecPaste, ""}}, "ab1cd\nef2gh\nij3", 8, "1\n2\n3"},
        {"ab|cd\nefgh\nij", 2, 0, {{ecPaste, ""}}, "ab1cd\nef2gh\nij3", 8, "1\n2\n3\n"},
        {"ab|cd\nefgh\nij", 2, 0, {{ecPaste, ""}}, "ab1cd\nef2gh\nij3", 8, "1\r\n2\r\n3\r\n"},
        {"a|bcd\nefgh", 1, 2, {{ecPaste, ""}, {ecChar, "X"}}, "a1Xd\ne2Xh", 8, "1\n2"},
        {"abc|d\nx\nabcd", 2, 0, {{ecPaste, ""}}, "abc1d\nx  2\nabc3d", 8, "1\n2\n3"},
    };
    for (const ColumnRow& row : rows) {
        RunColumnRow<OnControl>(row);
        RunColumnRow<OnBareModel>(row);
    }
}

TEST(Carets, PastingLinesIntoAColumnBlock) {
    OnBareModel e;
    Load(e.Model(), "ab|cd\nefgh\nij");
    e.Run(ecColSelDown);
    e.Run(ecColSelDown);
    e.SetClipboard("1\n2\n3");
    e.Run(ecPaste);
    EXPECT_EQ(e.Model().Text(), "ab1cd\nef2gh\nij3\n");
    // The same from the keys on the control: Alt+Shift+Down makes the block, Ctrl+V pastes.
    OnControl c;
    Load(c.Model(), "ab|cd\nefgh\nij");
    c.edit.KeyDown(VK_DOWN, ssAlt | ssShift);
    c.edit.KeyDown(VK_DOWN, ssAlt | ssShift);
    ASSERT_EQ(c.Model().SelectionMode(), smColumn);
    c.SetClipboard("1\n2\n3");
    c.edit.KeyDown(VKLetter('V'), ssCtrl);
    EXPECT_EQ(c.Model().Text(), "ab1cd\nef2gh\nij3\n");
    ASSERT_TRUE(c.Undo());
    EXPECT_EQ(c.Model().Text(), "abcd\nefgh\nij\n");
}

TEST(Carets, OneCaretTypesAsBefore) {
    // Without extra carets a column block of one line and a plain caret behave as they always did.
    RunTable({
        {"a|b", {ecChar}, "aX|b"},
        {"[ab|]c", {ecChar}, "X|c"},
    });
}

TEST(Carets, BlanksTypedAtEveryCaretStay) {
    // Trailing blanks live on the caret's line only; every caret's line keeps them as it does.
    OnEachEditor([](auto& e) {
        ASSERT_TRUE(e.Model().Options().Contains(eoTrimTrailingSpaces));
        Load(e.Model(), "a|\nb|\nc|");
        e.Run(ecChar, " ");
        e.Run(ecChar, "X");
        EXPECT_EQ(Marked(e.Model()), "a X|\nb X|\nc X|");
    });
}

TEST(Carets, TheWindowDrawsEveryCaretAndEverySelection) {
    OnControl e;
    e.host.SetClientSize(400, 300);
    e.edit.Resize();
    Load(e.Model(), "ab|c\ndef\nghi");
    e.Run(ecAddCaretBelow);
    e.Run(ecAddCaretBelow);
    const std::vector<TRect>& rects = e.host.ExtraCarets();
    ASSERT_EQ(rects.size(), 2u);
    // In the caret's column, a row apart.
    EXPECT_EQ(rects[0].left, rects[1].left);
    EXPECT_EQ(rects[1].top - rects[0].top, e.edit.LineHeight());
    EXPECT_GT(rects[0].left, 0);
    e.Run(ecSelLeft);
    // Each caret's selection takes the selection's colours.
    TSynEditMarkupManager& markups = e.edit.MarkupManager();
    const TColor selected = e.edit.MarkupSelection().MarkupInfoSelection().Background();
    auto background = [&](int lineNo, int cellX) {
        const TSynSelectedColor* colors = markups.GetMarkupAttributeAtRowCol(lineNo, cellX);
        return colors ? colors->Background() : clNone;
    };
    for (int lineNo = 1; lineNo <= 3; ++lineNo) {
        markups.PrepareMarkupForRow(lineNo);
        EXPECT_EQ(background(lineNo, 2), selected) << lineNo;
        EXPECT_NE(background(lineNo, 3), selected) << lineNo;
        markups.FinishMarkupForRow(lineNo);
    }
    e.Run(ecSingleCaret);
    EXPECT_TRUE(e.host.ExtraCarets().empty());
}

TEST(Carets, AClickLeavesOneCaret) {
    mouse_test::MouseView view("abc\ndef\nghi\n");
    view.edit.RunCommand(ecAddCaretBelow);
    ASSERT_EQ(view.edit.Model().Carets().Count(), 1);
    view.Click({2, 3});
    EXPECT_TRUE(view.edit.Model().Carets().Empty());
    EXPECT_EQ(view.edit.CaretXY(), (TPoint{2, 3}));
}

TEST(Carets, EnterIndentsAtEveryCaret) {
    OnControl e;
    ASSERT_TRUE(e.Model().Options().Contains(eoAutoIndent));
    Load(e.Model(), "  a|\n    b|");
    e.Run(ecLineBreak);
    EXPECT_EQ(Marked(e.Model()), "  a\n  |\n    b\n    |");
    e.Run(ecChar, "x");
    EXPECT_EQ(e.Model().Text(), "  a\n  x\n    b\n    x\n");
}

TEST(Carets, BackspaceInTheIndentationUnindentsAtEveryCaret) {
    OnControl e;
    Load(e.Model(), "    a\n    |b\n    |c");
    e.Run(ecDeleteLastChar);
    // Each line steps back as far as one caret's Backspace would take it.
    OnControl one;
    Load(one.Model(), "    a\n    |b\n    c");
    one.Run(ecDeleteLastChar);
    const std::string line2 = one.Model().TextView().Get(1);
    EXPECT_EQ(e.Model().TextView().Get(1), line2);
    EXPECT_EQ(e.Model().TextView().Get(2), line2.substr(0, line2.size() - 1) + "c");
}

TEST(Carets, ABlockThatTypingKeepsTakesOneCharacter) {
    // Without typing over blocks a block with width stays, and the character comes once.
    OnBareModel e;
    e.Model().SetOptions2(e.Model().Options2() - TSet{eoOverwriteBlock});
    Load(e.Model(), "a|bcd\nefgh");
    e.Run(ecColSelDown);
    e.Run(ecColSelRight);
    e.Run(ecChar, "X");
    const std::string text = e.Model().Text();
    EXPECT_EQ(std::count(text.begin(), text.end(), 'X'), 1) << text;
    EXPECT_NE(text.find("bcd"), std::string::npos) << text;
}
