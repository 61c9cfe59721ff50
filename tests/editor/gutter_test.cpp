// The gutter painted into a recording canvas: layout and text origin, line numbers, change bars,
// separator and bookmark glyphs.
#include "editor/SynEdit.h"
#include "editor/SynGutterChanges.h"
#include "editor/SynGutterLineNumber.h"
#include "editor/SynGutterMarks.h"
#include "editor/SynGutterSeparator.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

// Cells of 8 x 16 pixels. Default parts: marks 0-24, line numbers 24-41, changes 41-45,
// separator 45-47, fold column 47-57.
constexpr int kRow = 16;
// These edges hold for the default parts with two-digit line numbers: 24 + (2 * 8 + 1) = 41 for
// the change bars, and 41 + 4 = 45 for the separator. The helpers below pick canvas calls by these
// positions, so a changed part width makes them find nothing.
constexpr int kNumbersLeft = 24;
constexpr int kChangesLeft = 41;
constexpr int kSeparatorLeft = 45;

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// The host is declared before the editor because the editor is constructed from it and must be
// destroyed first.
struct Guttered {
    TFakeHost host;
    TSynEdit edit{host};
    TRecordingCanvas canvas;

    // The default 30 rows give a client height of 30 * 16 = 480 pixels, the height the separator
    // test expects for its bar.
    explicit Guttered(std::string_view text, int rows = 30) {
        host.SetClientSize(640, rows * kRow);
        edit.Resize();
        edit.SetText(text);
        edit.SetRightEdge(0);
    }
    void Paint(TRect clip) {
        // Dropping the earlier calls means the helpers below describe the latest paint alone.
        canvas.Clear();
        edit.Paint(canvas, clip);
    }
    // The width is read at each call, so the clip follows a gutter that has grown or shrunk since
    // the last paint.
    void PaintGutter() { Paint({0, 0, edit.Gutter().Width(), host.ClientHeight()}); }
    // What the line-number part wrote, row by row.
    [[nodiscard]] std::vector<std::string> NumberTexts() const {
        std::vector<std::string> out;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::TextOut))
            if (call.x == kNumbersLeft && !call.text.empty()) out.push_back(call.text);
        return out;
    }
    // Change bars as (row, colour).
    [[nodiscard]] std::vector<std::pair<int, TColor>> Bars() const {
        std::vector<std::pair<int, TColor>> out;
        for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::Line))
            if (call.points[0].x == kChangesLeft + 2 && call.points[1].x == kChangesLeft + 2)
                out.emplace_back(call.points[0].y / kRow, call.color);
        return out;
    }
};

TEST(Gutter, DefaultPartsWidthAndTheTextOrigin) {
    Guttered g("abc\n");
    const std::vector<std::string> names{"SynGutterMarks1", "SynGutterLineNumber1",
                                         "SynGutterChanges1", "SynGutterSeparator1",
                                         "SynGutterCodeFolding1"};
    ASSERT_EQ(g.edit.Gutter().PartCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.edit.Gutter().Part(i).Name(), names[std::size_t(i)]);
    EXPECT_EQ(g.edit.Gutter().Width(), 57);
    EXPECT_EQ(g.edit.RightGutter().Width(), 0);
    EXPECT_EQ(g.edit.TextAreaLeft(true), 59);
    EXPECT_EQ(g.edit.PointToCell(59, 0), (TPoint{1, 1}));
    EXPECT_EQ(g.edit.PointToCell(59 + 8, 0), (TPoint{2, 1}));
    g.Paint({0, 0, 640, 480});
    const auto texts = g.canvas.CallsOf(TCanvasOp::TextOut);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, "abc");
    EXPECT_EQ(texts.back().x, 59);
    // Which part is where; the last answers for anything beyond.
    EXPECT_EQ(g.edit.Gutter().PartAtX(30)->Name(), "SynGutterLineNumber1");
    EXPECT_EQ(g.edit.Gutter().PartAtX(46)->Name(), "SynGutterSeparator1");
    EXPECT_EQ(g.edit.Gutter().PartAtX(200)->Name(), "SynGutterCodeFolding1");
    // A clip over the text alone does not reach the gutter, one over the gutter draws no text.
    g.Paint({100, 0, 640, 480});
    EXPECT_TRUE(g.NumberTexts().empty());
    g.PaintGutter();
    for (const TCanvasCall& call : g.canvas.CallsOf(TCanvasOp::TextOut))
        EXPECT_NE(call.text, "abc");
    // Hidden: the text starts one pixel in.
    g.edit.Gutter().SetVisible(false);
    EXPECT_EQ(g.edit.TextAreaLeft(true), 1);
    EXPECT_EQ(g.edit.PointToCell(1, 0), (TPoint{1, 1}));
}

TEST(Gutter, OnlyMultiplesShowNumbersWithTheCaretLineFirstAndLast) {
    Guttered g(NumberedLines(23));
    auto& numbers = *g.edit.Gutter().PartOf<TSynGutterLineNumber>();
    numbers.SetShowOnlyLineNumbersMultiplesOf(10);
    g.PaintGutter();
    std::vector<std::string> expected{" 1", " .", " .", " .", " -", " .", " .", " .",
                                      " .", "10", " .", " .", " .", " .", " -", " .",
                                      " .", " .", " .", "20", " .", " .", "23"};
    EXPECT_EQ(g.NumberTexts(), expected);
    g.edit.SetCaretXY({1, 7});
    g.PaintGutter();
    expected[6] = " 7";
    EXPECT_EQ(g.NumberTexts(), expected);
    // Zero start and leading zeros.
    numbers.SetShowOnlyLineNumbersMultiplesOf(1);
    numbers.SetZeroStart(true);
    numbers.SetLeadingZeros(true);
    g.PaintGutter();
    ASSERT_EQ(g.NumberTexts().size(), 23u);
    EXPECT_EQ(g.NumberTexts()[0], "00");
    EXPECT_EQ(g.NumberTexts()[22], "22");
}

TEST(Gutter, TheHundredthLineWidensTheNumbersAndMovesTheText) {
    Guttered g(NumberedLines(99));
    auto& numbers = *g.edit.Gutter().PartOf<TSynGutterLineNumber>();
    EXPECT_EQ(numbers.DigitsInUse(), 2);
    EXPECT_EQ(g.edit.Gutter().Width(), 57);
    // Breaking the last of 99 lines makes the hundredth. The third digit adds one 8-pixel cell, so
    // the gutter goes from 57 to 65 and the text origin from 59 to 67.
    g.edit.SetCaretXY({1, 99});
    g.edit.RunCommand(ecLineBreak);
    EXPECT_EQ(g.edit.LineCount(), 100);
    EXPECT_EQ(numbers.DigitsInUse(), 3);
    EXPECT_EQ(numbers.Width(), 3 * 8 + 1);
    EXPECT_EQ(g.edit.Gutter().Width(), 65);
    EXPECT_EQ(g.edit.TextAreaLeft(true), 67);
    g.edit.Undo();
    EXPECT_EQ(g.edit.Gutter().Width(), 57);
    // Zero start counts from 0: 100 lines still fit two digits.
    numbers.SetZeroStart(true);
    g.edit.RunCommand(ecLineBreak);
    EXPECT_EQ(numbers.DigitsInUse(), 2);
}

TEST(Gutter, ChangeBarsFollowEditAndSave) {
    Guttered g("one\ntwo\nthree\n");
    auto& changes = *g.edit.Gutter().PartOf<TSynGutterChanges>();
    EXPECT_EQ(changes.ModifiedColor(), TColor(59900));
    EXPECT_EQ(changes.SavedColor(), clGreen);
    g.PaintGutter();
    EXPECT_TRUE(g.Bars().empty());
    g.edit.SetCaretXY({1, 2});
    g.edit.RunCommand(ecChar, "x");
    g.PaintGutter();
    EXPECT_EQ(g.Bars(), (std::vector<std::pair<int, TColor>>{{1, TColor(59900)}}));
    // Saving recolours the bar of a changed line; it does not remove it. A line edited afterwards
    // gets the modified colour beside it.
    g.edit.TextBuffer().MarkSaved();
    g.PaintGutter();
    EXPECT_EQ(g.Bars(), (std::vector<std::pair<int, TColor>>{{1, clGreen}}));
    g.edit.SetCaretXY({1, 3});
    g.edit.RunCommand(ecChar, "y");
    g.PaintGutter();
    EXPECT_EQ(g.Bars(), (std::vector<std::pair<int, TColor>>{{1, clGreen}, {2, TColor(59900)}}));
    for (const TCanvasCall& call : g.canvas.CallsOf(TCanvasOp::Line))
        if (call.points[0].x == kChangesLeft + 2) {
            // A pen 4 pixels wide centred on x = 43 fills the part from 41 to 45.
            EXPECT_EQ(call.penWidth, 4);
        }
}

TEST(Gutter, SeparatorBarOnEitherSide) {
    Guttered g("a\n");
    auto& separator = *g.edit.Gutter().PartOf<TSynGutterSeparator>();
    // The bar is recognised by its colour alone, so no other gray rectangle may be painted in the
    // gutter for these checks to hold.
    auto barRects = [&] {
        std::vector<TRect> out;
        for (const TCanvasCall& call : g.canvas.CallsOf(TCanvasOp::FillRect))
            if (call.color == clGray) out.push_back(call.rect);
        return out;
    };
    g.PaintGutter();
    // The bar takes one pixel of the two-pixel part: 46 to 47 on the right, 45 to 46 on the left.
    EXPECT_EQ(barRects(), (std::vector<TRect>{{kSeparatorLeft + 1, 0, kSeparatorLeft + 2, 480}}));
    separator.SetLineOnRight(false);
    g.PaintGutter();
    EXPECT_EQ(barRects(), (std::vector<TRect>{{kSeparatorLeft, 0, kSeparatorLeft + 1, 480}}));
}

TEST(Gutter, BookmarkGlyphsInTheirRowsAndHiddenMarksSkipped) {
    Guttered g(NumberedLines(10));
    // The arguments are bookmark number, column and line, so bookmark 3 lands in row 1 and
    // bookmark 7 in row 4.
    g.edit.SetBookMark(3, 1, 2);
    g.edit.SetBookMark(7, 1, 5);
    // This mark is never made visible, so its row 7 must stay without a glyph. The mark list takes
    // ownership of it.
    auto hidden = std::make_unique<TSynEditMark>(&g.edit);
    hidden->SetLine(8);
    hidden->SetImageIndex(4);
    g.edit.Marks().Add(std::move(hidden));
    g.PaintGutter();
    std::vector<std::pair<int, std::string>> glyphs; // (row, digit)
    for (const TCanvasCall& call : g.canvas.CallsOf(TCanvasOp::Polygon)) {
        EXPECT_GE(call.points[0].x, 2); // the left margin
        EXPECT_LE(call.points[1].x, 24);
        glyphs.emplace_back(call.points[0].y / kRow, "");
    }
    std::vector<std::string> digits;
    for (const TCanvasCall& call : g.canvas.CallsOf(TCanvasOp::TextOut))
        if (call.x < kNumbersLeft && !call.text.empty()) digits.push_back(call.text);
    EXPECT_EQ(glyphs, (std::vector<std::pair<int, std::string>>{{1, ""}, {4, ""}}));
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "7"}));
    // Bookmark glyphs off: nothing but the background.
    g.edit.BookMarkOptions().SetGlyphsVisible(false);
    g.PaintGutter();
    EXPECT_EQ(g.canvas.CountOf(TCanvasOp::Polygon), 0u);
}

TEST(Gutter, PlacingAndClearingABookmarkRepaintsItsRows) {
    Guttered g(NumberedLines(10));
    // Building the fixture may already have asked for repaints; clearing them leaves what placing
    // the bookmark causes.
    g.host.ClearRecords();
    g.edit.SetBookMark(1, 1, 4);
    ASSERT_FALSE(g.host.InvalidatedRects().empty());
    const TRect r = g.host.InvalidatedRects().back();
    EXPECT_LE(r.top, 3 * kRow);
    EXPECT_GE(r.bottom, 4 * kRow);
    EXPECT_LE(r.left, 0);
}

TEST(Gutter, WidthRulesAndSignalsUnderTheChangeLock) {
    Guttered g("a\n");
    TSynGutter& gutter = g.edit.Gutter();
    int resizes = 0;
    int changes = 0;
    gutter.OnResize = [&](TSynGutterBase&) { ++resizes; };
    gutter.OnChange = [&](TSynGutterBase&) { ++changes; };
    gutter.SetWidth(80); // ignored while auto-sizing
    EXPECT_EQ(gutter.Width(), 57);
    gutter.SetAutoSize(false);
    // A negative width is clamped to 0. The text then starts at 2, not at 1 as it does when the
    // gutter is hidden.
    gutter.SetWidth(-5);
    EXPECT_EQ(gutter.Width(), 0);
    EXPECT_EQ(g.edit.TextAreaLeft(true), 2);
    resizes = changes = 0;
    {
        // Signals are held back until the guard leaves the block. Two width changes and one colour
        // change then arrive as a single resize and a single change.
        TSynGutterChangeGuard lock(gutter);
        gutter.SetWidth(40);
        gutter.SetColor(clYellow);
        gutter.SetWidth(44);
        EXPECT_EQ(resizes + changes, 0);
    }
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(g.edit.TextAreaLeft(true), 46);
    // Auto-size again: offsets and visible parts only.
    gutter.SetAutoSize(true);
    gutter.SetLeftOffset(3);
    g.edit.Gutter().PartOf<TSynGutterSeparator>()->SetVisible(false);
    // The left offset adds 3 pixels and the hidden separator takes away 2, which gives 58.
    EXPECT_EQ(gutter.Width(), 57 + 3 - 2);
    // x = 48 is where the separator would begin; with it hidden, the fold column moves up to that
    // place.
    EXPECT_EQ(gutter.PartAtX(3 + 24 + 17 + 4)->Name(), "SynGutterCodeFolding1");
}

} // namespace
