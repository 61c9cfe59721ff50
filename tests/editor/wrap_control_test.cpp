// Word wrap in the control: caret keys and mouse hits on wrapped lines as marked-text tables, the
// screen caret at wrap points, scrolling by rows, folds inside wrapped text, painting by parts.
#include "editor/SynEdit.h"
#include "editor/SynEditFoldedView.h"
#include "highlight/SynHighlighterCpp.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr int kCell = 8; // the fake font's cell: 8 x 16 pixels
constexpr int kRow = 16;

// A control whose text area is `rows` x `columns` cells, wrapping.
struct WrapView {
    TFakeHost host;
    TSynEdit edit{host};
    WrapView(std::string_view text, int rows = 5, int columns = 10) {
        edit.Gutter().SetVisible(false); // the text area alone: text from x = 1
        host.SetClientSize(1 + columns * kCell, rows * kRow);
        edit.Resize();
        edit.SetTabWidth(4);
        edit.SetText(text);
        edit.SetWordWrap(true);
    }
    // The screen (column, row), both 0-based, the caret is drawn at.
    [[nodiscard]] TPoint CaretScreen() const { return edit.RowMap().ScreenOfCell(edit.CaretXY()); }
    void ClickAt(int column, int row) {
        const int x = 1 + column * kCell + 1, y = row * kRow + kRow / 2;
        edit.MouseDown(mbLeft, 0, x, y);
        edit.MouseUp(mbLeft, 0, x, y);
    }
};

// A text with `|` where the caret starts and `^` where it must end; both taken out.
struct Marked {
    std::string text;
    TPoint from{1, 1};
    TPoint to{1, 1};
};

Marked ParseMarked(std::string_view marked) {
    Marked out;
    int x = 1, y = 1;
    for (const char c : marked) {
        if (c == '|') {
            out.from = {x, y};
        } else if (c == '^') {
            out.to = {x, y};
        } else {
            out.text += c;
            if (c == '\n') {
                ++y;
                x = 1;
            } else {
                ++x;
            }
        }
    }
    return out;
}

const std::string kWide = "\xE4\xB8\xAD"; // two cells

} // namespace

// "alpha beta gamma delta" at ten columns: "alpha " / "beta " / "gamma " / "delta".
TEST(WordWrap, CaretKeysMoveByRows) {
    struct Case {
        const char* name;
        std::string marked;
        std::vector<TSynEditorCommand> keys;
        TPoint screen; // where the caret is drawn after the keys: (column, row)
    } cases[] = {
        {"Down keeps the screen column", "al|pha be^ta gamma delta", {ecDown}, {2, 1}},
        {"Down twice", "al|pha beta ga^mma delta", {ecDown, ecDown}, {2, 2}},
        {"Up from the third row", "alpha be^ta ga|mma delta", {ecUp}, {2, 1}},
        {"Down past a short row keeps the goal column",
         "abcdefg|h klm abcdefg^hij",
         {ecDown, ecDown},
         {7, 2}},
        {"Down onto a short row stops on its last character",
         "abcdefg|h klm^ abcdefghij",
         {ecDown},
         {3, 1}},
        {"End stops at the row's end, drawn there",
         "al|pha ^beta gamma delta",
         {ecLineEnd},
         {6, 0}},
        {"End again goes to the line's end",
         "al|pha beta gamma delta^",
         {ecLineEnd, ecLineEnd},
         {5, 3}},
        {"End on the last row is the line's end", "alpha beta gamma de|lta^", {ecLineEnd}, {5, 3}},
        {"Home goes to the row's start", "alpha beta ^gam|ma delta", {ecLineStart}, {0, 2}},
        {"Home again goes to the line's start",
         "^alpha beta gam|ma delta",
         {ecLineStart, ecLineStart},
         {0, 0}},
        {"Right over a wrap point draws the caret on the lower row",
         "alpha| ^beta gamma delta",
         {ecRight},
         {0, 1}},
        {"Continuation rows are indented like the line", "  al|pha be^ta gamma", {ecDown}, {4, 1}},
        {"Down to a wrapped line below",
         "x|y\nalpha beta gamma delta\nz^",
         {ecDown, ecDown, ecDown, ecDown, ecDown},
         {1, 5}},
        {"Up from a line below lands on the last row of the wrapped line",
         "alpha beta gamma d^elta\nx|y",
         {ecUp},
         {1, 3}},
        {"Tabs and wide characters measured as painted",
         "a\t|b " + kWide + kWide + "^" + kWide + kWide + kWide,
         {ecDown},
         {4, 1}},
    };
    for (const Case& c : cases) {
        const Marked m = ParseMarked(c.marked);
        WrapView v(m.text, 8);
        v.edit.SetLogicalCaretXY(m.from);
        for (const TSynEditorCommand key : c.keys)
            v.edit.ExecuteCommand(key);
        EXPECT_EQ(v.edit.LogicalCaretXY(), m.to) << c.name;
        EXPECT_EQ(v.CaretScreen(), c.screen) << c.name;
    }
}

TEST(WordWrap, PageKeysAndScrollingMoveByRows) {
    // Twelve words of four letters: two a row, six rows in all, five rows in the window.
    const std::string text = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll";
    WrapView v(text);
    v.edit.SetLogicalCaretXY({2, 1});
    v.edit.ExecuteCommand(ecPageDown);
    EXPECT_EQ(v.edit.LogicalCaretXY(), (TPoint{52, 1})) << "row 5, column 1: k|kkk";
    EXPECT_EQ(v.edit.RowMap().TopRow(), (TSynRowPos{1, 1})) << "the last row stops at the bottom";
    EXPECT_EQ(v.CaretScreen(), (TPoint{1, 4}));
    v.edit.ExecuteCommand(ecPageUp);
    EXPECT_EQ(v.edit.LogicalCaretXY(), (TPoint{2, 1}));
    EXPECT_EQ(v.edit.RowMap().TopRow(), (TSynRowPos{1, 0}));
    v.edit.Scroll().ScrollRequest(sbVertical, scLineDown, 0);
    EXPECT_EQ(v.edit.RowMap().TopRow(), (TSynRowPos{1, 1}));
    EXPECT_EQ(v.edit.RowMap().ScreenRow(0).startByte, 10u);
    // The bar counts rows.
    const TScrollInfo bar = v.host.ScrollInfo(sbVertical);
    EXPECT_EQ(bar.max, 7);
    EXPECT_EQ(bar.position, 2);
}

TEST(WordWrap, MouseHitsOnWrappedRows) {
    struct Case {
        const char* name;
        std::string marked;
        int column, row;
        TPoint screen;
    } cases[] = {
        {"a cell of a continuation row", "alpha be^ta gamma delta", 2, 1, {2, 1}},
        {"past the end of an upper row: its end, drawn there",
         "alpha ^beta gamma delta",
         9,
         0,
         {6, 0}},
        {"past the end of the last row: the line's end", "alpha beta gamma delta^", 9, 3, {5, 3}},
        {"in the indent of a continuation row: the row's start",
         "  alpha ^beta gamma",
         0,
         1,
         {2, 1}},
        {"below the text: its last row", "alpha beta gamma de^lta", 2, 4, {2, 3}},
    };
    for (const Case& c : cases) {
        const Marked m = ParseMarked(c.marked);
        WrapView v(m.text);
        v.edit.SetOptions(v.edit.Options() - TSynEditorOptions{eoScrollPastEol});
        v.ClickAt(c.column, c.row);
        EXPECT_EQ(v.edit.LogicalCaretXY(), m.to) << c.name;
        EXPECT_EQ(v.CaretScreen(), c.screen) << c.name;
    }
}

TEST(WordWrap, DragSelectsAcrossRows) {
    WrapView v("alpha beta gamma delta");
    const int y0 = kRow / 2, y2 = 2 * kRow + kRow / 2;
    v.edit.MouseDown(mbLeft, 0, 1 + 1 * kCell + 1, y0);
    v.edit.MouseMove(ssLeft, 1 + 2 * kCell + 1, y2);
    v.edit.MouseUp(mbLeft, 0, 1 + 2 * kCell + 1, y2);
    EXPECT_EQ(v.edit.BlockBegin(), (TPoint{2, 1}));
    EXPECT_EQ(v.edit.BlockEnd(), (TPoint{14, 1}));
}

TEST(WordWrap, TypingRewrapsAndOffRestoresLines) {
    WrapView v("alpha beta gamma delta");
    v.edit.SetLogicalCaretXY({6, 1});
    v.edit.ExecuteCommand(ecChar, "X"); // "alphaX beta ..."
    EXPECT_EQ(v.edit.RowMap().ScreenRow(1).startByte, 7u);
    EXPECT_EQ(v.CaretScreen(), (TPoint{6, 0}));
    v.edit.SetWordWrap(false);
    EXPECT_FALSE(v.edit.RowMap().Wrapping());
    EXPECT_EQ(v.edit.RowMap().ScreenRow(1).lineNo, -1);
    EXPECT_EQ(v.CaretScreen(), (TPoint{6, 0}));
}

TEST(WordWrap, ANarrowerWindowWrapsAgain) {
    WrapView v("alpha beta gamma delta", 5, 20);
    EXPECT_EQ(v.edit.RowMap().ScreenRow(1).startByte, 17u); // "alpha beta gamma " / "delta"
    v.host.SetClientSize(1 + 10 * kCell, 5 * kRow);
    v.edit.Resize();
    EXPECT_EQ(v.edit.RowMap().ScreenRow(1).startByte, 6u);
    v.edit.SetRightEdge(6);
    v.edit.SetWrapAtRightEdge(true);
    EXPECT_EQ(v.edit.RowMap().ScreenRow(1).startByte, 6u);
    EXPECT_EQ(v.edit.RowMap().ScreenRow(2).startByte, 11u);
}

// Each row shows its part of the line at the left edge, continuation rows after the indent; the
// gutter numbers only a line's first row.
TEST(WordWrap, RowsPaintTheirPartsAndTheGutterNumbersFirstRows) {
    WrapView v("  alpha beta gamma\nx", 5, 10);
    test::TRecordingCanvas canvas;
    v.edit.Paint(canvas, {0, 0, 1 + 10 * kCell, 5 * kRow});
    std::map<int, std::string> rows; // row -> text drawn there
    std::map<int, int> firstX;
    for (const test::TCanvasCall& call : canvas.CallsOf(test::TCanvasOp::TextOut)) {
        const int row = call.y / kRow;
        if (!firstX.count(row)) firstX[row] = call.x;
        rows[row] += call.text;
    }
    EXPECT_EQ(rows[0], "  alpha ");
    EXPECT_EQ(rows[1], "beta ");
    EXPECT_EQ(firstX[1], 1 + 2 * kCell) << "indented like the line";
    EXPECT_EQ(rows[2], "gamma");
    EXPECT_EQ(rows[3], "x");
    EXPECT_EQ(v.edit.RowMap().ScreenRow(1).lineRow, 0) << "folds ask by the line's own row";
    EXPECT_EQ(v.edit.RowMap().ScreenRow(3).lineRow, 1);
    EXPECT_FALSE(v.host.ScrollBarVisible(sbHorizontal)) << "wrapped text never needs one";
}

// A collapsed fold is one row; a wrapped line inside an open block is several.
TEST(WordWrap, FoldsAndWrappingCombine) {
    WrapView v("alpha beta gamma\nf() {\n  one two three four\n  x;\n}\nalpha beta gamma", 12, 10);
    TSynCppSyn cpp;
    v.edit.SetHighlighter(&cpp);
    v.edit.ScanPendingHighlight();
    const TSynEditRowMap& rows = v.edit.RowMap();
    // Line 1 is "alpha " / "beta gamma".
    EXPECT_EQ(rows.ScreenRowOf({3, 2}), 2 + 1 + 2) << "the open block's wrapped line";
    EXPECT_EQ(rows.ScreenRowOf({6, 0}), 2 + 1 + 3 + 1 + 1);
    v.edit.FoldedView().FoldAtTextIndex(1);
    const int hidden = rows.Count() < 6 ? 6 - rows.Count() : 0;
    ASSERT_GE(hidden, 2) << "the block folded";
    EXPECT_EQ(rows.ScreenRowOf({6, 0}), 2 + 1 + (3 - hidden));
    EXPECT_EQ(rows.ScreenRow(2).lineNo, 2);
    EXPECT_TRUE(rows.ScreenRow(2).last) << "the fold's line is one row";
    EXPECT_EQ(rows.ScreenRow(2 + 1 + (3 - hidden)).lineNo, 6);
    // Down from the fold's line goes on below the fold, by rows.
    v.edit.SetLogicalCaretXY({2, 2});
    v.edit.ExecuteCommand(ecDown);
    EXPECT_EQ(v.edit.CaretXY().y, hidden == 3 ? 6 : 5);
}

// Dragging a selection past the bottom scrolls by rows, inside one long line too.
TEST(WordWrap, DraggingPastTheEdgeScrollsByRows) {
    // Twelve words of four letters: two a row, six rows in all, five rows in the window.
    WrapView v("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll");
    v.edit.MouseDown(mbLeft, 0, 2, kRow / 2);
    v.edit.MouseMove(ssLeft, 20, 2 * kRow);
    v.edit.MouseMove(ssLeft, 20, 5 * kRow + 1);
    v.host.FireTimers();
    EXPECT_EQ(v.edit.RowMap().TopRow(), (TSynRowPos{1, 1}));
    v.edit.MouseUp(mbLeft, 0, 20, 5 * kRow + 1);
    EXPECT_TRUE(v.edit.SelAvail());
}
