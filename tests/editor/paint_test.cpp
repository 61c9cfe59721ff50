// Painting the text area into a recording canvas: runs and colours, cells, margin, background,
// selection, spacing.
#include "editor/SynEdit.h"
#include "editor/SynEditPaint.h"
#include "highlight/SynHighlighterCpp.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>

#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

// Cells of 8 x 16 pixels; the text starts one pixel right of the left edge.
constexpr int kCell = 8;
constexpr int kRow = 16;
constexpr int kTextLeft = 1;

// Cells count from 1, so cell 1 starts at x = 1 and cell 4 at 1 + 3 * 8 = 25. Given the cell after
// the last one of a run, it yields the run's right border, which is how the tests below state the
// ends of boxes.
int CellLeft(int cellX) {
    return kTextLeft + (cellX - 1) * kCell;
}

// The host is declared before the control because the control is constructed from it; members are
// destroyed in reverse order, so the host also outlives the control.
struct Painted {
    TFakeHost host;
    TSynEdit edit{host};
    TRecordingCanvas canvas;

    explicit Painted(std::string_view text) {
        edit.Gutter().SetVisible(false); // the text area alone: text from x = 1
        edit.SetText(text);
        // With no margin the runs stay opaque and no margin line is recorded. A test that wants
        // the margin sets the right edge again before painting.
        edit.SetRightEdge(0);
    }
    // The canvas is emptied first, so the queries below see the latest paint alone. The host's
    // records are left as they are; a test that reads those clears them itself.
    void Paint(TRect clip = {0, 0, 640, 480}) {
        canvas.Clear();
        edit.Paint(canvas, clip);
    }
    [[nodiscard]] std::vector<TCanvasCall> Texts() const {
        return canvas.CallsOf(TCanvasOp::TextOut);
    }
    // Text calls whose top lies in screen row `row`.
    [[nodiscard]] std::vector<TCanvasCall> TextsInRow(int row, int rowHeight = kRow) const {
        std::vector<TCanvasCall> result;
        for (const TCanvasCall& call : Texts())
            if (call.y >= row * rowHeight && call.y < (row + 1) * rowHeight) result.push_back(call);
        return result;
    }
    [[nodiscard]] std::vector<TCanvasCall> FillsWith(TColor color) const {
        std::vector<TCanvasCall> result;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::FillRect))
            if (call.color == color) result.push_back(call);
        return result;
    }
    // Both end points must lie on `x`, so only vertical lines count; a horizontal line that merely
    // starts there is left out.
    [[nodiscard]] std::vector<TCanvasCall> LinesAtX(int x) const {
        std::vector<TCanvasCall> result;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::Line))
            if (call.points[0].x == x && call.points[1].x == x) result.push_back(call);
        return result;
    }
};

// Joins text calls as "text@x" for compact comparison.
std::vector<std::string> Placed(const std::vector<TCanvasCall>& calls) {
    std::vector<std::string> result;
    for (const TCanvasCall& call : calls)
        result.push_back(call.text + "@" + std::to_string(call.x));
    return result;
}

} // namespace

// Positions follow from the run lengths: "int " fills four cells, so the next run starts at 1 + 4
// * 8 = 33, and the three cells of "x; " put the comment at 57, which is cell 8. Its four
// characters end where cell 12 begins.
TEST(Paint, TokensAreDrawnInTheirAttributeColoursAndJoinedIntoRuns) {
    Painted p("int x; // c\n");
    TSynCppSyn cpp;
    cpp.KeyAttri()->SetForeground(clNavy);
    cpp.CommentAttri()->SetForeground(clGreen);
    cpp.CommentAttri()->SetStyle(fsItalic);
    p.edit.SetHighlighter(&cpp);
    p.Paint();

    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 3u);
    // The blank after the bold keyword joins it: bold does not show on blanks.
    EXPECT_EQ(Placed(texts), (std::vector<std::string>{"int @1", "x; @33", "// c@57"}));
    EXPECT_EQ(texts[0].color, clNavy);
    // Bold is not set in this test: it is the highlighter's own default for keywords. The
    // comment's italic, in contrast, was set above.
    EXPECT_EQ(texts[0].font.styles, fsBold);
    EXPECT_EQ(texts[1].color, clBlack); // no colour of its own: the font colour
    EXPECT_EQ(texts[1].font.styles, 0);
    EXPECT_EQ(texts[2].color, clGreen);
    EXPECT_EQ(texts[2].font.styles, fsItalic);
    for (const TCanvasCall& call : texts) {
        EXPECT_EQ(call.backColor, clWhite);
        EXPECT_EQ(call.options, etoOpaque | etoClipped);
        EXPECT_EQ(call.rect.top, 0);
        EXPECT_EQ(call.rect.bottom, kRow);
    }
    // Each run's box ends where the next begins.
    EXPECT_EQ(texts[0].rect.right, texts[1].rect.left);
    EXPECT_EQ(texts[1].rect.right, texts[2].rect.left);
    EXPECT_EQ(texts[2].rect.right, CellLeft(12));
}

// Text in the colour of its background would be invisible, so the drawer changes the text colour
// and keeps the background. White is the substitute, as for red on red, except when the shared
// colour is white itself; then it is black.
TEST(Paint, EqualForegroundAndBackgroundAreSeparated) {
    struct TCase {
        TColor color;
        TColor expected;
    };
    for (const TCase& c : {TCase{clRed, clWhite}, TCase{clWhite, clBlack}}) {
        SCOPED_TRACE(c.color);
        Painted p("int\n");
        TSynCppSyn cpp;
        cpp.KeyAttri()->SetForeground(c.color);
        cpp.KeyAttri()->SetBackground(c.color);
        p.edit.SetHighlighter(&cpp);
        p.Paint();
        const auto texts = p.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].color, c.expected);
        EXPECT_EQ(texts[0].backColor, c.color);
    }
}

struct TCellCase {
    const char* name;
    std::string line;
    int tabWidth;
    // False in each case listed below. Shown marks get a colour of their own and so split the line
    // into several runs, which the check for a single run would reject.
    bool specialChars;
    std::string text;          // drawn, as one run
    // One entry per drawn character, not per byte: the five bytes of the wide character case have
    // three advances, 8, 16 and 8. Empty means the font's own widths already fit the cells.
    std::vector<int> advances; // empty: plain cells
    // Found by GoogleTest through the argument's type, so a failure shows the case's name instead
    // of a dump of the struct's contents.
    friend void PrintTo(const TCellCase& c, std::ostream* out) { *out << c.name; }
};

class PaintCells : public ::testing::TestWithParam<TCellCase> {};

// A tab is drawn as blanks up to the next stop and stays in the run of its neighbours. With a tab
// width of 4, "ab\tc" has the tab on cells 3 and 4 and "c" on cell 5, hence "ab  c".
TEST_P(PaintCells, CharactersLandInTheirCells) {
    const TCellCase& c = GetParam();
    Painted p(c.line + "\n");
    p.edit.SetTabWidth(c.tabWidth);
    TSynEditorOptions options = p.edit.Options();
    options.Set(eoShowSpecialChars, c.specialChars);
    p.edit.SetOptions(options);
    p.Paint();
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].x, kTextLeft);
    EXPECT_EQ(texts[0].advances, c.advances);
}

// After a wide character on cells 1 and 2, a tab of width 4 covers only cells 3 and 4: two blanks,
// giving advances 16, 8, 8, 8. Literals are split before "b" because a hex escape takes in every
// hex digit that follows it. The names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaintCells,
    ::testing::Values(
        TCellCase{"TabToNextStop", "a\tb", 8, false, "a       b", {}},
        TCellCase{"TabWidthFour", "ab\tc", 4, false, "ab  c", {}},
        TCellCase{"WideCharacterTakesTwoCells",
                  "a\xE4\xB8\xAD"
                  "b",
                  8,
                  false,
                  "a\xE4\xB8\xAD"
                  "b",
                  {8, 16, 8}},
        TCellCase{
            "TabAfterWideCharacter", "\xE4\xB8\xAD\tx", 4, false, "\xE4\xB8\xAD  x", {16, 8, 8, 8}},
        TCellCase{"InvalidByteShowsQuestionMark",
                  "a\xFF"
                  "b",
                  8,
                  false,
                  "a?b",
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Shown blanks and tabs take their cells as before, in a faint colour of their own, with or
// without a highlighter; the text between them keeps its colour.
TEST(Paint, ShownBlanksAndTabsAreFaintInTheirCells) {
    for (const bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted ? "highlighted" : "plain");
        Painted p("\tx y\n");
        TSynCppSyn cpp;
        if (highlighted) p.edit.SetHighlighter(&cpp);
        p.edit.SetTabWidth(4);
        TSynEditorOptions options = p.edit.Options();
        options.Set(eoShowSpecialChars, true);
        p.edit.SetOptions(options);
        p.Paint();
        const auto texts = p.TextsInRow(0);
        // The tab covers cells 1 to 4 and is drawn as three blanks with its mark in the last cell.
        // "x" is then on cell 5, the shown blank on cell 6 and "y" on cell 7, and each change of
        // colour starts a new run.
        EXPECT_EQ(Placed(texts),
                  (std::vector<std::string>{"   \xC2\xBB@" + std::to_string(CellLeft(1)),
                                            "x@" + std::to_string(CellLeft(5)),
                                            "\xC2\xB7@" + std::to_string(CellLeft(6)),
                                            "y@" + std::to_string(CellLeft(7))}));
        ASSERT_EQ(texts.size(), 4u);
        const TColor faint = texts[0].color;
        EXPECT_EQ(texts[2].color, faint);
        EXPECT_NE(faint, texts[1].color);
        EXPECT_NE(faint, p.edit.Color());
        // Checked without a highlighter only, since with one the colour of the text is up to the
        // highlighter's attributes.
        if (!highlighted) EXPECT_EQ(texts[1].color, p.edit.FontColor());
        // `cpp` was declared after `p` and is destroyed before it, so the control lets go of the
        // highlighter while it still exists.
        p.edit.SetHighlighter(nullptr);
    }
}

TEST(Paint, RightEdgeRunsThroughTextEmptyRowsAndBelowTheText) {
    Painted p("0123456789abcdef\nx\n");
    p.edit.SetRightEdge(10);
    p.edit.SetRightEdgeColor(clRed);
    p.Paint({0, 0, 640, 100});
    // The margin lies on the border after the tenth cell: 10 * 8 + 1 = 81, the left side of cell
    // 11.
    const int marginX = 10 * kCell + kTextLeft;
    const auto lines = p.LinesAtX(marginX);
    ASSERT_EQ(lines.size(), 3u); // through the run of row 0, past the text of row 1, below the text
    for (const TCanvasCall& line : lines)
        EXPECT_EQ(line.color, clRed);
    EXPECT_EQ(lines[0].points[0].y, 0);
    EXPECT_EQ(lines[1].points[0].y, kRow);
    EXPECT_EQ(lines[2].points[0].y, 2 * kRow);
    EXPECT_EQ(lines[2].points[1].y, 101);
    // The run that crosses the margin is drawn over filled boxes, transparent.
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].options, TTextOutOptions(etoClipped));
    EXPECT_EQ(texts[1].options, etoOpaque | etoClipped);

    // Only the option changes here; the right edge stays at 10, so the missing line is the
    // option's doing.
    TSynEditorOptions options = p.edit.Options();
    options.Include(eoHideRightMargin);
    p.edit.SetOptions(options);
    p.Paint({0, 0, 640, 100});
    EXPECT_TRUE(p.LinesAtX(marginX).empty());
}

TEST(Paint, BackgroundPastTheTextAndBelowTheLastLine) {
    Painted p("abc\n");
    p.edit.SetColor(clCream);
    p.Paint({0, 0, 300, 100});
    const auto fills = p.FillsWith(clCream);
    // Row 0 cleared, then the part after "abc", then everything below the only line.
    bool pastText = false, below = false;
    // Rectangles are compared whole, so each area has to be covered by one fill. Other fills in
    // the same colour are allowed, which is why flags are used and not a count. The area past the
    // text starts at x = 25, exactly where the box of "abc" ends; the one below starts at x = 0
    // and so includes the pixel left of the text.
    for (const TCanvasCall& fill : fills) {
        if (fill.rect == TRect{CellLeft(4), 0, 300, kRow}) pastText = true;
        if (fill.rect == TRect{0, kRow, 300, 100}) below = true;
    }
    EXPECT_TRUE(pastText);
    EXPECT_TRUE(below);
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect, (TRect{kTextLeft, 0, CellLeft(4), kRow}));
}

TEST(Paint, OnlyTheClippedColumnsAndRowsAreDrawn) {
    Painted p("abcdefghijklmnop\nline two\nline three\n");
    // Cells 6 to 10 of the second row.
    p.Paint({CellLeft(6), kRow, CellLeft(11), 2 * kRow});
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "two");
    EXPECT_EQ(texts[0].x, CellLeft(6));
    EXPECT_EQ(texts[0].y, kRow);
}

TEST(Paint, ScrolledLeftCutsTokensAtTheFirstColumn) {
    Painted p("abcdef\n\xE4\xB8\xAD\xE4\xB8\xAD"
              "x\n");
    p.edit.SetViewLeftColumn(3);
    // The positions below hold only if the control accepted this column as it was given.
    ASSERT_EQ(p.edit.ViewLeftColumn(), 3);
    p.Paint();
    EXPECT_EQ(Placed(p.TextsInRow(0)), (std::vector<std::string>{"cdef@1"}));
    // The second wide character covers cells 3 and 4: whole. Cut in half it would be a blank.
    EXPECT_EQ(Placed(p.TextsInRow(1)), (std::vector<std::string>{"\xE4\xB8\xAD"
                                                                 "x@1"}));
    // Column 4 is the right half of the second wide character. That half shows as one blank, which
    // keeps "x" of cell 5 in the second visible cell.
    p.edit.SetViewLeftColumn(4);
    p.Paint();
    EXPECT_EQ(Placed(p.TextsInRow(1)), (std::vector<std::string>{" x@1"}));
}

// The extras are added to the font's cell: 8 + 2 = 10 pixels wide and 16 + 4 = 20 high. The font
// alone would still advance by 8, so the drawer has to pass an advance of 10 for each character.
TEST(Paint, ExtraSpacingWidensCellsAndRows) {
    Painted p("ab\ncd\n");
    p.edit.SetExtraCharSpacing(2);
    p.edit.SetExtraLineSpacing(4);
    EXPECT_EQ(p.edit.CharWidth(), 10);
    EXPECT_EQ(p.edit.LineHeight(), 20);
    p.Paint();
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].y, 20);
    EXPECT_EQ(texts[1].rect, (TRect{kTextLeft, 20, kTextLeft + 20, 40}));
    EXPECT_EQ(texts[1].advances, (std::vector<int>{10, 10}));
}

TEST(Paint, BoldAndPlainShareColumnsWhenBoldIsWider) {
    Painted p("int x\n");
    p.host.SetFontFor([](const TFontDesc& font) {
        return (font.styles & fsBold) ? TFakeFont{10, 12, 4} : TFakeFont{8, 12, 4};
    });
    TSynCppSyn cpp;
    p.edit.SetHighlighter(&cpp); // the keyword style widens every cell
    EXPECT_EQ(p.edit.CharWidth(), 10);
    p.Paint();
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // The blank after the keyword belongs to the bold run, so that run covers four cells of 10
    // pixels and "x" starts at 41.
    EXPECT_EQ(texts[1].x, kTextLeft + 4 * 10);
    // Bold text already has the cell's width; plain text is spread to it.
    EXPECT_TRUE(texts[0].advances.empty());
    EXPECT_EQ(texts[0].font.styles, fsBold);
    EXPECT_EQ(texts[1].advances, (std::vector<int>{10}));
}

TEST(Paint, NormalSelectionColoursFromItsStartToItsEnd) {
    Painted p("0123456789\n0123456789\n0123456789\n0123456789\n");
    p.edit.MarkupSelection().SetSelectionSource([] {
        return std::optional<TSynSelectionBounds>(TSynSelectionBounds{{3, 2}, {5, 4}, smNormal});
    });
    p.edit.MarkupSelection().MarkupInfoSelection().SetBackground(clNavy);
    p.edit.MarkupSelection().MarkupInfoSelection().SetForeground(clYellow);
    p.Paint({0, 0, 200, 4 * kRow});

    auto look = [&](int row) {
        std::vector<std::string> result;
        for (const TCanvasCall& call : p.TextsInRow(row))
            result.push_back(call.text + (call.backColor == clNavy ? "[sel]" : ""));
        return result;
    };
    EXPECT_EQ(look(0), (std::vector<std::string>{"0123456789"}));
    EXPECT_EQ(look(1), (std::vector<std::string>{"01", "23456789[sel]"}));
    EXPECT_EQ(look(2), (std::vector<std::string>{"0123456789[sel]"}));
    EXPECT_EQ(look(3), (std::vector<std::string>{"0123[sel]", "456789"}));
    for (const TCanvasCall& call : p.Texts()) {
        if (call.backColor == clNavy) {
            EXPECT_EQ(call.color, clYellow);
        }
    }

    // Past the end of line 2 and 3 the selection colour runs to the edge; not on line 4.
    const auto selectedFills = p.FillsWith(clNavy);
    std::vector<TRect> rects;
    for (const TCanvasCall& fill : selectedFills)
        rects.push_back(fill.rect);
    EXPECT_EQ(rects, (std::vector<TRect>{{CellLeft(11), kRow, 200, 2 * kRow},
                                         {CellLeft(11), 2 * kRow, 200, 3 * kRow}}));
}

TEST(Paint, ColumnSelectionAndHiddenSelection) {
    Painted p("0123456789\n0123456789\n");
    p.edit.MarkupSelection().SetSelectionSource([] {
        // The first corner lies to the right of the second. A column selection takes the columns
        // between them whatever their order, on both lines: 3 up to but not including 6, the
        // digits "234".
        return std::optional<TSynSelectionBounds>(TSynSelectionBounds{{6, 1}, {3, 2}, smColumn});
    });
    p.Paint({0, 0, 200, 2 * kRow});
    for (int row = 0; row < 2; ++row) {
        const auto texts = p.TextsInRow(row);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[1].text, "234");
        EXPECT_EQ(texts[1].backColor, clHighlight);
    }
    p.edit.SetHideSelection(true); // and the window has no focus
    p.Paint({0, 0, 200, 2 * kRow});
    // Without the selection's colours nothing divides the text, so each of the two rows is a
    // single run again.
    EXPECT_EQ(p.Texts().size(), 2u);
}

TEST(Paint, APaintUnderThePaintLockIsRepeatedWhenTheLockEnds) {
    Painted p("abc\n");
    // Drops what the setup above has invalidated, so that the rectangle found at the end comes
    // from the lock's release.
    p.host.ClearRecords();
    {
        // The guard lives in a block of its own because the repeat is asked for when it is
        // destroyed. Until then a paint only fills its clip with the background and the clip is
        // remembered. The two clips join into one rectangle: {5, 6, 70, 40} and {0, 30, 20, 50}
        // give {0, 6, 70, 50}.
        TSynPaintLockGuard lock(p.edit);
        p.Paint({5, 6, 70, 40});
        EXPECT_EQ(p.canvas.CountOf(TCanvasOp::TextOut), 0u);
        const auto fills = p.FillsWith(clWhite);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].rect, (TRect{5, 6, 70, 40}));
        p.Paint({0, 30, 20, 50});
    }
    const auto& rects = p.host.InvalidatedRects();
    EXPECT_NE(std::find(rects.begin(), rects.end(), TRect{0, 6, 70, 50}), rects.end());
    EXPECT_FALSE(p.edit.StateFlags().Contains(sfPainting));
}

TEST(Paint, FramedTokenDrawsItsSidesAroundTheVisibleCells) {
    Painted p("a int b\n");
    TSynCppSyn cpp;
    cpp.KeyAttri()->SetFrameColor(clRed);
    p.edit.SetHighlighter(&cpp);
    p.Paint({0, 0, 200, kRow});
    std::vector<std::vector<TPoint>> frame;
    for (const TCanvasCall& call : p.canvas.CallsOf(TCanvasOp::Line))
        if (call.color == clRed) frame.push_back(call.points);
    // "int" covers cells 3 to 5, so the frame spans x = 17 to 41 and leaves out the blank that
    // follows. The left and top sides lie on the border itself, the right and bottom ones a pixel
    // inside it, at x = 40 and y = 15, so the whole frame stays within the token's box.
    const int left = CellLeft(3), right = CellLeft(6);
    EXPECT_EQ(frame, (std::vector<std::vector<TPoint>>{{{left, 0}, {left, kRow}},
                                                       {{left, 0}, {right, 0}},
                                                       {{right - 1, 0}, {right - 1, kRow}},
                                                       {{left, kRow - 1}, {right, kRow - 1}}}));
}

// Style and mask bits are read in pairs: both set switches a style on, mask alone switches it off,
// style alone inverts it, and neither keeps it. With the final style on, the merge yields plain
// styles: bold inverted goes off, underline goes on, italic goes off. Otherwise it yields another
// pair that has the effect of both in turn.
TEST(SelectedColor, MergeFinalStyleSwitchesBitsAndComposesOtherwise) {
    TSynSelectedColor base;
    base.SetMergeFinalStyle(true);
    base.SetStyle(fsBold | fsItalic);
    TSynSelectedColor markup;
    markup.Clear();
    markup.SetStyle(fsBold | fsUnderline);       // invert bold, switch underline on
    markup.SetStyleMask(fsUnderline | fsItalic); // and italic off
    base.Merge(markup, 1, 1);
    EXPECT_EQ(base.Style(), fsUnderline);

    TSynSelectedColor merged;
    merged.Clear();
    merged.SetStyle(fsBold | fsItalic); // bold on, italic invert
    merged.SetStyleMask(fsBold);
    TSynSelectedColor inverter;
    inverter.Clear();
    inverter.SetStyle(fsBold | fsItalic); // invert both
    merged.Merge(inverter, 1, 1);
    // on + invert = off; invert + invert = keep
    EXPECT_EQ(merged.Style(), 0);
    // Bold keeps its mask bit with its style bit cleared, which means off. Italic has lost both
    // bits, which means keep.
    EXPECT_EQ(merged.StyleMask(), fsBold);
}

// The frame covers cells 3 to 7. A piece on cells 4 to 5 touches neither end, so it gets the top
// and bottom only. One colour object serves all the cases, so resolving must also drop sides left
// from the case before.
TEST(SelectedColor, FrameSidesFollowEdgesAndColumns) {
    TSynSelectedColor color;
    color.Clear();
    color.SetFrameColor(clRed);
    color.SetFrameBoundsPhys(3, 7);
    struct TCase {
        TSynFrameEdges edges;
        int first, last;
        std::array<bool, 4> sides; // left, top, right, bottom
    };
    for (const TCase& c : {TCase{TSynFrameEdges::sfeAround, 3, 7, {true, true, true, true}},
                           TCase{TSynFrameEdges::sfeAround, 4, 5, {false, true, false, true}},
                           TCase{TSynFrameEdges::sfeLeft, 3, 7, {true, false, false, false}},
                           TCase{TSynFrameEdges::sfeBottom, 3, 7, {false, false, false, true}}}) {
        color.SetFrameEdges(c.edges);
        color.ResolveFrameSides(c.first, c.last);
        // The index is cast to the side, so the order of `sides` has to match the order of the
        // enum's values.
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(color.FrameSideColor(TSynFrameSide(s)) == clRed, c.sides[s]) << s;
    }
}

TEST(Paint, TheControlsOwnSelectionIsPaintedInTheSelectionColours) {
    Painted p("abcdef\nghij\n");
    p.edit.SetCaretAndSelection({3, 2}, {2, 1}, {3, 2});
    p.Paint({0, 0, 200, 2 * kRow});
    std::vector<std::string> look;
    for (const TCanvasCall& call : p.Texts())
        look.push_back(call.text + (call.backColor == clHighlight ? "[sel]" : ""));
    EXPECT_EQ(look, (std::vector<std::string>{"a", "bcdef[sel]", "gh[sel]", "ij"}));
}

namespace {

// A layer that claims its colouring changes at the very column asked about.
class TStuckMarkup final : public TSynEditMarkup {
public:
    const TSynSelectedColor* GetMarkupAttributeAtRowCol(int, int) override { return nullptr; }
    // Answering with the column asked about offers no progress. A painter that took it as the end
    // of a piece would stay on the same cell, and the test would hang instead of failing, so the
    // painter has to move on by at least one cell.
    int GetNextMarkupColAfterRowCol(int, int cellX) override { return cellX; }
};

} // namespace

TEST(Paint, ALayerThatNeverMovesOnStillLetsTheRowFinish) {
    Painted p("abc\n");
    p.edit.MarkupManager().AddMarkUp(std::make_unique<TStuckMarkup>());
    p.Paint({0, 0, 100, kRow});
    // Pieces of one cell each; the space past the text is filled up to the right edge.
    EXPECT_EQ(p.canvas.AllText(), "abc");
    bool reachedRight = false;
    for (const TCanvasCall& fill : p.FillsWith(clWhite))
        reachedRight |= fill.rect == TRect{CellLeft(4), 0, 100, kRow};
    EXPECT_TRUE(reachedRight);
}
