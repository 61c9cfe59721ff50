// The text drawer and its font cache: style records shared per base font, cell metrics, frames and
// advances.
#include "editor/SynTextDrawer.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

// Checks the text drawer, the font stock under it and the shared store of measured fonts. A fake
// host supplies font sizes and a recording canvas keeps the calls, which the tests read back after
// drawing. Tests that record text first set a base font, then attach the canvas and draw. Font
// records live in a single manager and are shared by equal font descriptions, so the sharing test
// compares counts with the one found at its start. Each attach needs a matching detach, which
// TheDrawingGuard ties to a scope.
TFontDesc MonoFont(int pixelSize = 13) {
    return {"Mono", pixelSize, 0, fpFixed, fqNonAntialiased};
}

// Bold is two pixels wider and one taller than the other styles.
void WiderBold(TFakeHost& host) {
    // The bit test makes bold italic count as bold as well. The last two numbers add up to the
    // cell height the tests expect: 12 + 4 = 16 for most styles, 13 + 4 = 17 for bold.
    host.SetFontFor([](const TFontDesc& font) {
        return (font.styles & fsBold) ? TFakeFont{10, 13, 4} : TFakeFont{8, 12, 4};
    });
}

// Keeps lines, polylines and pen changes in recorded order and drops fills and text, so a frame
// can be compared as one sequence.
std::vector<TCanvasCall> DrawingCalls(const TRecordingCanvas& canvas) {
    std::vector<TCanvasCall> calls;
    for (const TCanvasCall& call : canvas.Calls())
        if (call.op == TCanvasOp::Line || call.op == TCanvasOp::Polyline ||
            call.op == TCanvasOp::SetPen)
            calls.push_back(call);
    return calls;
}

} // namespace

TEST(FontStyleIndex, BitsFollowBoldItalicStrikeOutUnderline) {
    EXPECT_EQ(FontStyleIndex(0), 0);
    EXPECT_EQ(FontStyleIndex(fsBold), 1);
    EXPECT_EQ(FontStyleIndex(fsItalic), 2);
    EXPECT_EQ(FontStyleIndex(fsStrikeOut), 4);
    EXPECT_EQ(FontStyleIndex(fsUnderline), 8);
    // Going from index to style and back must give the same index for each combination, for
    // example 3 for bold with italic.
    for (int index = 0; index < kFontStyleCount; ++index)
        EXPECT_EQ(FontStyleIndex(FontStyleOfIndex(index)), index);
}

TEST(TheFontsInfoManager, EqualFontsShareOneRecordUntilTheLastUserGoes) {
    TFakeHost host;
    // The manager is one shared instance that may already hold records, so later counts are
    // relative to this one.
    const int before = TheFontsInfoManager::Instance().Count();
    const TFontDesc font = MonoFont();
    // Held by pointer so that each drawer can be destroyed at a chosen point and its reference
    // seen to go.
    auto first = std::make_unique<TheTextDrawer>(host);
    auto second = std::make_unique<TheTextDrawer>(host);
    first->SetBaseFont(&font);
    second->SetBaseFont(&font);
    ASSERT_NE(first->FontStock().FontsInfo(), nullptr);
    EXPECT_EQ(first->FontStock().FontsInfo(), second->FontStock().FontsInfo());
    EXPECT_EQ(first->FontStock().FontsInfo()->refCount, 2);
    EXPECT_EQ(TheFontsInfoManager::Instance().Count(), before + 1);

    // Setting the same font again takes no further reference.
    second->SetBaseFont(&font);
    EXPECT_EQ(second->FontStock().FontsInfo()->refCount, 2);

    // A bold style measured through one drawer is there for the other.
    first->SetStyle(fsBold);
    EXPECT_TRUE(
        second->FontStock().FontsInfo()->styles[std::size_t(FontStyleIndex(fsBold))].created);

    // Dropping one user must leave the record usable: the remaining drawer still knows its cell
    // width and can draw.
    first.reset();
    EXPECT_EQ(second->FontStock().FontsInfo()->refCount, 1);
    EXPECT_EQ(second->CharWidth(), 8);
    TRecordingCanvas canvas;
    second->StartDrawing(&canvas);
    second->DrawCells(0, 0, 0, {0, 0, 80, 16}, "ab");
    second->FinishDrawing();
    EXPECT_EQ(canvas.CallsOf(TCanvasOp::TextOut).size(), 1u);

    // A different pixel size makes a different font, so second gives up the old record and takes a
    // new one. One goes and one comes, which keeps the count at before + 1.
    const TFontDesc other = MonoFont(20);
    second->SetBaseFont(&other);
    EXPECT_EQ(TheFontsInfoManager::Instance().Count(),
              before + 1); // the old record went with its last user
    second.reset();
    EXPECT_EQ(TheFontsInfoManager::Instance().Count(), before);
}

TEST(TheFontsInfoManager, ALockedRecordCannotBeReplaced) {
    TFakeHost host;
    TheFontStock stock(host);
    const TFontDesc font = MonoFont();
    stock.SetBaseFont(&font);
    // While locked, the record may not be swapped for another, even by the stock that uses it.
    TheFontsInfoManager::Instance().LockFontsInfo(stock.FontsInfo());
    const TFontDesc other = MonoFont(20);
    try {
        stock.SetBaseFont(&other);
        FAIL() << "replaced a locked record";
    } catch (const EheFontStockException& e) {
        EXPECT_STREQ(e.what(), "Call DeactivateFontsInfo before calling this.");
    }
    // The refused call left the stock with its old record, so FontsInfo() still returns the one
    // that was locked. Once unlocked, the same SetBaseFont call succeeds.
    TheFontsInfoManager::Instance().UnLockFontsInfo(stock.FontsInfo());
    stock.SetBaseFont(&other);
    EXPECT_EQ(stock.FontsInfo()->baseFont, other);
}

TEST(TheTextDrawer, MissingBaseFontIsRefusedWithItsMessage) {
    TFakeHost host;
    TheTextDrawer drawer(host);
    try {
        drawer.SetBaseFont(nullptr);
        FAIL();
    } catch (const EheTextDrawerException& e) {
        EXPECT_STREQ(e.what(), "SetBaseFont: 'Value' must be specified.");
    }
    // The stock refuses a null font with the same message as the drawer but with its own exception
    // type.
    TheFontStock stock(host);
    try {
        stock.SetBaseFont(nullptr);
        FAIL();
    } catch (const EheFontStockException& e) {
        EXPECT_STREQ(e.what(), "SetBaseFont: 'Value' must be specified.");
    }
}

TEST(TheTextDrawer, CellIsTheWidestAndHighestMetricsStyleSinceTheBaseFont) {
    TFakeHost host;
    WiderBold(host);
    TheTextDrawer drawer(host);
    int changes = 0;
    // The address of changes only identifies the registration.
    drawer.RegisterOnFontChangeHandler(&changes, [&changes](TheTextDrawer&) { ++changes; });
    const TFontDesc font = MonoFont();
    drawer.SetBaseFont(&font);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(drawer.CharWidth(), 8);
    EXPECT_EQ(drawer.CharHeight(), 16);

    // Bold is measured as 10 wide and 17 high, so the cell grows in both directions and the
    // handlers run.
    drawer.SetMetricsStyle(fsBold);
    EXPECT_EQ(drawer.CharWidth(), 10);
    EXPECT_EQ(drawer.CharHeight(), 17);
    EXPECT_EQ(changes, 2);
    drawer.SetMetricsStyle(fsItalic); // narrower: the cell keeps its size
    EXPECT_EQ(drawer.CharWidth(), 10);

    drawer.SetCharSpacing(3);
    // Spacing is added to the widest style measured so far, 10 + 3, and leaves the height alone.
    EXPECT_EQ(drawer.CharWidth(), 13);
    EXPECT_EQ(drawer.CharHeight(), 17);

    {
        TheTextDrawerUpdateGuard lock(drawer);
        drawer.SetMetricsStyle(fsBold | fsItalic);
    }
    // The count stood at 2 after bold. The italic measure, the new spacing and the locked change
    // together add one report, and the end of the lock brings no late one.
    EXPECT_EQ(changes, 3); // silent under the update lock

    drawer.SetBaseFont(&font); // a new base font forgets the widened cell
    // The width falls back to the plain 8, but the spacing of 3 survives the new font.
    EXPECT_EQ(drawer.CharWidth(), 8 + 3);
    EXPECT_EQ(drawer.MetricsStyle(), 0);
}

TEST(TheTextDrawer, FontChangeHandlersRunNewestFirstAndMayLeave) {
    TFakeHost host;
    TheTextDrawer drawer(host);
    std::vector<int> order;
    int a = 0, b = 0;
    drawer.RegisterOnFontChangeHandler(&a, [&](TheTextDrawer&) { order.push_back(1); });
    // This handler removes itself while the handlers are being run, which must not disturb the one
    // still to come.
    drawer.RegisterOnFontChangeHandler(&b, [&](TheTextDrawer& sender) {
        order.push_back(2);
        sender.UnRegisterOnFontChangeHandler(&b);
    });
    const TFontDesc font = MonoFont();
    drawer.SetBaseFont(&font);
    drawer.SetBaseFont(&font);
    // The first font change runs 2 and then 1; by the second change handler 2 is gone, so only 1
    // is added.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 1}));
}

TEST(TheTextDrawer, AttachingIsCountedAndMisuseRaises) {
    TFakeHost host;
    TheTextDrawer drawer(host);
    TRecordingCanvas canvas, other;
    EXPECT_THROW(drawer.StartDrawing(nullptr), EheTextDrawerAssertion);
    EXPECT_THROW(drawer.FinishDrawing(), EheTextDrawerAssertion);
    drawer.StartDrawing(&canvas);
    // Attaching the same canvas again only raises the count, so two FinishDrawing calls are needed
    // before it is let go.
    drawer.StartDrawing(&canvas);
    // Another canvas is refused while one is attached. The refusal does not touch the count, since
    // two finishes still suffice.
    EXPECT_THROW(drawer.StartDrawing(&other), EheTextDrawerAssertion);
    drawer.FinishDrawing();
    EXPECT_EQ(drawer.Canvas(), &canvas);
    drawer.FinishDrawing();
    EXPECT_EQ(drawer.Canvas(), nullptr);
    EXPECT_THROW(drawer.DrawCells(0, 0, 0, {}, "x"), EheTextDrawerAssertion);
}

TEST(TheTextDrawer, ColoursAndStyleReachTheAttachedCanvas) {
    TFakeHost host;
    TheTextDrawer drawer(host);
    const TFontDesc font = MonoFont();
    drawer.SetBaseFont(&font);
    drawer.SetForeColor(clRed);
    TRecordingCanvas canvas;
    {
        TheDrawingGuard drawing(drawer, &canvas);
        // The colour was set before a canvas was attached, so attaching has to hand it over. The
        // background was never set and shows its default.
        EXPECT_EQ(canvas.TextColor(), clRed);
        EXPECT_EQ(canvas.TextBackColor(), clWindow);
        // Changes made while attached must reach the canvas before the next text is drawn.
        drawer.SetBackColor(clYellow);
        drawer.SetStyle(fsItalic);
        drawer.DrawCells(4, 2, etoOpaque, {4, 2, 40, 18}, "ab");
    }
    const auto texts = canvas.CallsOf(TCanvasOp::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].color, clRed);
    EXPECT_EQ(texts[0].backColor, clYellow);
    EXPECT_EQ(texts[0].font.styles, fsItalic);
    EXPECT_EQ(texts[0].font.name, "Mono");
    // No frame is set here, so the opaque option goes through to the text call and no separate
    // fill is needed.
    EXPECT_EQ(texts[0].options, etoOpaque);
}

// One row of the advance table. cells gives the number of cells each character takes, and expected
// the pixel advances that should reach the canvas.
struct TAdvanceCase {
    const char* name;
    int charSpacing;
    bool force;
    TFontStyles style;
    std::vector<std::uint8_t> cells;
    std::vector<int> expected; // empty: the canvas puts characters at the font's own cell width
    // GoogleTest finds this through argument-dependent lookup and prints the row's name instead of
    // its bytes.
    friend void PrintTo(const TAdvanceCase& c, std::ostream* out) { *out << c.name; }
};

class DrawCellsAdvances : public ::testing::TestWithParam<TAdvanceCase> {};

TEST_P(DrawCellsAdvances, ExplicitOnlyWhenCellsCouldDrift) {
    const TAdvanceCase& c = GetParam();
    TFakeHost host;
    WiderBold(host);
    TheTextDrawer drawer(host);
    const TFontDesc font = MonoFont();
    drawer.SetBaseFont(&font);
    drawer.SetCharSpacing(c.charSpacing);
    TRecordingCanvas canvas;
    TheDrawingGuard drawing(drawer, &canvas);
    // Sets the drawing style only. The cell stays 8 wide, unlike after SetMetricsStyle, so bold
    // characters are wider than their cell.
    drawer.SetStyle(c.style);
    drawer.SetForceCellPositions(c.force);
    // Three characters, the middle one three bytes long. The literal is split because a hex escape
    // takes in every hex digit that follows, and b is one.
    drawer.DrawCells(0, 0, 0, {0, 0, 200, 16},
                     "a\xE4\xB8\xAD"
                     "b",
                     c.cells);
    // Drawing uses up the force flag, so it has to be set again before each call that needs it.
    EXPECT_FALSE(drawer.ForceCellPositions());
    drawer.DrawCells(0, 0, 0, {0, 0, 200, 16}, "xy");
    const auto texts = canvas.CallsOf(TCanvasOp::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].advances, c.expected);
    // Forcing lasts one call.
    if (c.force && c.charSpacing == 0 && c.style == 0) {
        // Checked only where neither spacing nor a style would call for advances by itself.
        EXPECT_TRUE(texts[1].advances.empty());
    }
}

// An advance is the character's cell count times the cell width with spacing. Counts 1, 2, 1 at
// width 8 give 8, 16, 8. With a spacing of 1 the width is 9, so 2, 1, 0 give 18, 9, 0, and a
// character of zero cells does not move the position. Bold needs advances even without spacing,
// because its own width of 10 would drift from the cell of 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawCellsAdvances,
    ::testing::Values(TAdvanceCase{"PlainMonospace", 0, false, 0, {}, {}},
                      TAdvanceCase{"Forced", 0, true, 0, {}, {8, 8, 8}},
                      TAdvanceCase{"WideCharacter", 0, false, 0, {1, 2, 1}, {8, 16, 8}},
                      TAdvanceCase{"CharSpacing", 2, false, 0, {}, {10, 10, 10}},
                      TAdvanceCase{"WiderStyleThanTheCell", 0, false, fsBold, {}, {8, 8, 8}},
                      TAdvanceCase{"SpacingAndWide", 1, false, 0, {2, 1, 0}, {18, 9, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TheTextDrawer, FrameSidesInOrderWithOnePenPerChange) {
    TFakeHost host;
    TheTextDrawer drawer(host);
    const TFontDesc font = MonoFont();
    drawer.SetBaseFont(&font);
    TRecordingCanvas canvas;
    TheDrawingGuard drawing(drawer, &canvas);
    drawer.SetBackColor(clYellow);
    // Without a side this colours all four, so the bottom colour has to be set after it.
    drawer.SetFrameColor(clRed);
    drawer.SetFrameStyle(sfdRight, TSynLineStyle::slsDashed);
    drawer.SetFrameColor(sfdBottom, clBlue);
    drawer.SetFrameStyle(sfdBottom, TSynLineStyle::slsDotted);
    const TRect rect{10, 20, 50, 36};
    // The last argument is the frame's bottom, one pixel above that of the rectangle. The side
    // lines therefore end at 35 and the bottom line runs at 34, while the fill still covers the
    // rectangle down to 36.
    drawer.DrawCells(10, 20, etoOpaque | etoClipped, rect, "abcde", {}, 35);

    const auto fills = canvas.CallsOf(TCanvasOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, rect);
    EXPECT_EQ(fills[0].color, clYellow);
    const auto texts = canvas.CallsOf(TCanvasOp::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].options, TTextOutOptions(etoClipped)); // transparent over the filled box

    const auto calls = DrawingCalls(canvas);
    struct TExpected {
        TCanvasOp op;
        TColor color;
        TPenStyle pen;
        std::vector<TPoint> points;
    };
    // Sides come in the order left, top, right, bottom. A pen is set only when colour or style
    // changes, so four lines need three pens. The right line lies at 50 - 1 = 49, inside the
    // rectangle.
    const std::vector<TExpected> expected{
        {TCanvasOp::SetPen, clRed, psSolid, {}},
        {TCanvasOp::Line, clRed, psSolid, {{10, 20}, {10, 35}}}, // left
        {TCanvasOp::Line, clRed, psSolid, {{10, 20}, {50, 20}}}, // top: same pen
        {TCanvasOp::SetPen, clRed, psDash, {}},
        {TCanvasOp::Line, clRed, psDash, {{49, 20}, {49, 35}}}, // right
        {TCanvasOp::SetPen, clBlue, psDot, {}},
        {TCanvasOp::Line, clBlue, psDot, {{10, 34}, {50, 34}}}, // bottom, at the frame bottom
    };
    // Stops on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].op, expected[i].op);
        EXPECT_EQ(calls[i].color, expected[i].color);
        EXPECT_EQ(calls[i].penStyle, expected[i].pen);
        if (calls[i].op == TCanvasOp::Line) {
            EXPECT_EQ(calls[i].points, expected[i].points);
        }
    }
}

TEST(TheTextDrawer, WavedSidesZigzagThreePixelsInside) {
    TFakeHost host;
    TheTextDrawer drawer(host);
    const TFontDesc font = MonoFont();
    drawer.SetBaseFont(&font);
    TRecordingCanvas canvas;
    TheDrawingGuard drawing(drawer, &canvas);
    drawer.SetFrameColor(sfdBottom, clRed);
    drawer.SetFrameStyle(sfdBottom, TSynLineStyle::slsWaved);
    drawer.SetFrameColor(sfdRight, clGreen);
    drawer.SetFrameStyle(sfdRight, TSynLineStyle::slsWaved);
    // No frame bottom is passed, so the rectangle's own bottom of 16 counts and the lower wave
    // stays within 13 to 15.
    drawer.DrawCells(0, 0, 0, {0, 0, 24, 16}, "abc");
    const auto waves = canvas.CallsOf(TCanvasOp::Polyline);
    // The two sides without a frame style of their own add no wave.
    ASSERT_EQ(waves.size(), 2u);
    // Right side first: x within right - 3 .. right - 1, covering the height.
    for (const TPoint& p : waves[0].points) {
        EXPECT_GE(p.x, 21);
        EXPECT_LE(p.x, 23);
    }
    EXPECT_EQ(waves[0].points.front().y, 0);
    // The last point lies on the last pixel row of a 16 pixel height.
    EXPECT_EQ(waves[0].points.back().y, 15);
    // Bottom: y within frame bottom - 3 .. frame bottom - 1, across the width.
    for (const TPoint& p : waves[1].points) {
        EXPECT_GE(p.y, 13);
        EXPECT_LE(p.y, 15);
    }
    EXPECT_EQ(waves[1].points.front().x, 0);
    EXPECT_EQ(waves[1].points.back().x, 23);
    EXPECT_EQ(waves[1].color, clRed);
    // The zigzag comes from the points themselves, so the pen is a solid one.
    EXPECT_EQ(waves[1].penStyle, psSolid);
}

TEST(TheTextDrawer, SolidLineUsesItsColour) {
    TFakeHost host;
    TheTextDrawer drawer(host);
    TRecordingCanvas canvas;
    TheDrawingGuard drawing(drawer, &canvas);
    // Needs an attached canvas but no base font. The end points reach the canvas unchanged.
    drawer.DrawSolidLine(0, 15, 100, 15, clGray);
    const auto lines = canvas.CallsOf(TCanvasOp::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].color, clGray);
    EXPECT_EQ(lines[0].points, (std::vector<TPoint>{{0, 15}, {100, 15}}));
}
