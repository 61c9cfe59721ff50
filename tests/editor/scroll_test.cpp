// The visible area on a fake host: limits, scroll bars, scroll requests, the caret kept in view,
// the view following edits above it, and the page and scroll commands.
#include "editor/SynEdit.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr int kCell = 8; // the fake font's cell: 8 x 16 pixels
constexpr int kRow = 16;

// The last line ends in a newline too, and the tests below count on that not adding an empty line:
// `Lines(10, "x")` gives a bar ending at 11, which is 10 lines plus one.
std::string Lines(int count, std::string_view line) {
    std::string text;
    text.reserve(std::size_t(count) * (line.size() + 1));
    for (int i = 0; i < count; ++i)
        text.append(line).push_back('\n');
    return text;
}

// Numbers from 1 like the control's own lines, so the text found at the top tells which original
// line it was, even after edits have shifted the line numbers.
std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// A control whose text area is `rows` x `columns` cells (the text starts one pixel in).
struct View {
    // The host has to stay declared before the control: the control is constructed with a
    // reference to it, and members are destroyed in reverse order, so the host outlives the
    // control.
    TFakeHost host;
    TSynEdit edit{host};
    // Both sets adjust the control's default options rather than replace them; `remove` is applied
    // last, so it wins for an option named in both.
    View(int rows, int columns, std::string_view text, TSynEditorOptions add = {},
         TSynEditorOptions remove = {}) {
        edit.Gutter().SetVisible(false); // the text area alone: text from x = 1
        // The extra pixel is the one in front of the text. 79 columns need 1 + 79 * 8 = 633
        // pixels; without it the last column would not be whole.
        host.SetClientSize(1 + columns * kCell, rows * kRow);
        // The tests call `Resize` themselves after changing the client size, standing in for the
        // size message of a real window.
        edit.Resize();
        edit.SetOptions((edit.Options() + add) - remove);
        edit.SetText(text);
    }
};

} // namespace

// The bar runs from 1 to the line count plus one with a page of the visible rows, so the largest
// top is end minus page: 11 - 4 = 7. With `eoScrollPastEof` the end is lines plus rows, 10 + 4 =
// 14, and the largest top becomes 14 - 4 = 10. A text shorter than the window would give 4 - 4 =
// 0, which is held at 1.
TEST(Scroll, VerticalLimitsAndBar) {
    struct Case {
        const char* name;
        int lines, rows;
        bool pastEof;
        int setTop, top, largest;
        // In order: lowest position, end, page size, current position. The last one must equal the
        // top line the view settled on, not the one asked for.
        TScrollInfo bar;
    } cases[] = {
        {"10 lines in 4 rows: the last line stops at the bottom",
         10,
         4,
         false,
         100,
         7,
         7,
         {1, 11, 4, 7}},
        {"past the end: the last line may reach the top", 10, 4, true, 100, 10, 10, {1, 14, 4, 10}},
        {"fewer lines than rows", 3, 4, false, 2, 1, 1, {1, 4, 4, 1}},
        {"fewer lines than rows, past the end", 3, 4, true, 2, 2, 3, {1, 7, 4, 2}},
        {"large text", 100000, 30, false, 50000, 50000, 99971, {1, 100001, 30, 50000}},
        {"below line 1", 100, 30, false, -5, 1, 71, {1, 101, 30, 1}},
    };
    for (const Case& k : cases) {
        View v(k.rows, 79, Lines(k.lines, "x"),
               k.pastEof ? TSynEditorOptions{eoScrollPastEof} : TSynEditorOptions{});
        // Out-of-range requests are clamped rather than refused: 100 becomes 7 in the first case,
        // and -5 becomes 1 in the last.
        v.edit.SetViewTopLine(k.setTop);
        EXPECT_EQ(v.edit.ViewTopLine(), k.top) << k.name;
        EXPECT_EQ(v.edit.Scroll().LargestTopLine(), k.largest) << k.name;
        EXPECT_EQ(v.host.ScrollInfo(sbVertical), k.bar) << k.name;
    }
}

// The same end-minus-page rule in columns: 1025 - 79 = 946 with past-eol, or 101 - 79 = 22 when
// the longest line of 100 sets the limit. A block caret moves the end, and so the largest left
// column, up by one. When everything fits, 51 - 79 is negative and the left column stays 1.
TEST(Scroll, HorizontalLimitsAndBar) {
    struct Case {
        const char* name;
        int longest;
        bool pastEol, blockCaret;
        int setLeft, left;
        TScrollInfo bar;
    } cases[] = {
        {"short lines: up to MaxLeftChar", 10, true, false, 5000, 946, {1, 1025, 79, 946}},
        {"a block caret covers one more cell", 10, true, true, 5000, 947, {1, 1026, 79, 947}},
        {"without past-eol: the longest line", 100, false, false, 5000, 22, {1, 101, 79, 22}},
        {"without past-eol, block caret", 100, false, true, 5000, 23, {1, 102, 79, 23}},
        {"everything fits", 50, false, false, 5, 1, {1, 51, 79, 1}},
    };
    for (const Case& k : cases) {
        // `eoScrollPastEol` is on by default, so the cases without it have to take it away instead
        // of the others adding it.
        View v(10, 79, Lines(3, std::string(std::size_t(k.longest), 'x')), {},
               k.pastEol ? TSynEditorOptions{} : TSynEditorOptions{eoScrollPastEol});
        // Overwrite mode is what brings the block caret. It is set before scrolling because it
        // changes how far the view may go.
        v.edit.SetInsertMode(!k.blockCaret);
        v.edit.SetViewLeftColumn(k.setLeft);
        EXPECT_EQ(v.edit.ViewLeftColumn(), k.left) << k.name;
        EXPECT_EQ(v.host.ScrollInfo(sbHorizontal), k.bar) << k.name;
    }
}

// An automatic bar appears only once the content exceeds the window: 4 lines in 4 rows need none,
// 5 do; 79 columns fit, 80 do not. Past-eol scrolling makes the horizontal range wider than the
// window even for short lines. The bars take no room here, or the horizontal bar for the 80-column
// line would cost a row and bring the vertical one along.
TEST(Scroll, AutoBarsShowOnlyWhenNeeded) {
    struct Case {
        const char* name;
        TScrollStyle style;
        int lines, longest;
        bool pastEol, vertical, horizontal;
    } cases[] = {
        {"lines fill the rows exactly", ssAutoBoth, 4, 10, false, false, false},
        {"one line more than rows", ssAutoBoth, 5, 10, false, true, false},
        {"a line as wide as the window", ssAutoBoth, 4, 79, false, false, false},
        {"a line one cell wider", ssAutoBoth, 4, 80, false, false, true},
        {"past-eol reaches MaxLeftChar", ssAutoBoth, 4, 10, true, false, true},
        {"auto vertical only", ssAutoVertical, 5, 200, false, true, false},
        {"both always", ssBoth, 1, 1, false, true, true},
        {"none", ssNone, 500, 500, true, false, false},
    };
    for (const Case& k : cases) {
        View v(4, 79, Lines(k.lines, std::string(std::size_t(k.longest), 'x')), {},
               k.pastEol ? TSynEditorOptions{} : TSynEditorOptions{eoScrollPastEol});
        v.edit.SetScrollBars(k.style);
        EXPECT_EQ(v.host.ScrollBarVisible(sbVertical), k.vertical) << k.name;
        EXPECT_EQ(v.host.ScrollBarVisible(sbHorizontal), k.horizontal) << k.name;
        // The control keeps its own flags for the bars besides the host's state; the two must
        // agree.
        EXPECT_EQ(v.edit.StateFlags().Contains(sfVertScrollbarVisible), k.vertical) << k.name;
        EXPECT_EQ(v.edit.StateFlags().Contains(sfHorizScrollbarVisible), k.horizontal) << k.name;
    }
}

TEST(Scroll, ABarThatAppearsShrinksTheAreaAndTheCaretStaysInView) {
    // Five lines fill five rows exactly, and past-eol is removed because it alone would show the
    // horizontal bar from the start.
    View v(5, 79, Lines(5, "short"), {}, {eoScrollPastEol});
    // A thickness of one row makes the horizontal bar cost exactly one line of text. The vertical
    // bar's 16 pixels cost two columns.
    v.host.SetBarThickness(kRow);
    v.edit.SetScrollBars(ssAutoBoth);
    ASSERT_FALSE(v.host.ScrollBarVisible(sbHorizontal));
    ASSERT_FALSE(v.host.ScrollBarVisible(sbVertical));
    {
        // A long first line needs the horizontal bar; the row it takes leaves 4 rows for 5
        // lines, so the vertical bar follows, and the caret on line 5 must still be seen.
        TSynPaintLockGuard lock(v.edit);
        // The insertion and the caret move share one paint lock, so the bars, the smaller area and
        // the caret's place are settled together when the lock is released.
        v.edit.TextView().InsertText(1, 1, std::string(200, 'y'));
        v.edit.SetCaretXY({1, 5});
    }
    EXPECT_TRUE(v.host.ScrollBarVisible(sbHorizontal));
    EXPECT_TRUE(v.host.ScrollBarVisible(sbVertical));
    EXPECT_EQ(v.edit.VisibleRows(), 4);
    // 633 pixels less 16 for the bar and 1 in front of the text leave 616, which is 77 whole
    // columns.
    EXPECT_EQ(v.edit.VisibleColumns(), (1 + 79 * kCell - kRow - 1) / kCell);
    EXPECT_EQ(v.host.ScrollInfo(sbVertical), (TScrollInfo{1, 6, 4, 2}));
    EXPECT_EQ(v.edit.ViewTopLine(), 2);
    // The window's own size message follows and finds nothing left to do.
    EXPECT_TRUE(v.edit.StateFlags().Contains(sfEnsureCursorPosAtResize));
    // The pending flag is used up here. The top stays at 2 because rows 2 to 5 already hold the
    // caret.
    v.edit.Resize();
    EXPECT_FALSE(v.edit.StateFlags().Contains(sfEnsureCursorPosAtResize));
    EXPECT_EQ(v.edit.ViewTopLine(), 2);
}

TEST(Scroll, CaretAndSelectionAreKeptInView) {
    struct Case {
        const char* name;
        int top0, left0;
        TPoint caret;
        std::optional<TPoint> selectionStart; // the anchor; the caret is the moving end
        TSynSelectionMode mode;
        int top, left;
    } cases[] = {
        {"below the window: it becomes the last whole row", 1, 1, {1, 25}, {}, smNormal, 16, 1},
        {"above the window: it becomes the top line", 50, 1, {1, 10}, {}, smNormal, 10, 1},
        {"inside the window: nothing moves", 50, 1, {1, 55}, {}, smNormal, 50, 1},
        {"right of the window", 1, 1, {200, 1}, {}, smNormal, 1, 122},
        {"left of the window", 1, 150, {100, 1}, {}, smNormal, 1, 100},
        {"selection starting left of the window",
         1,
         180,
         {200, 1},
         TPoint{160, 1},
         smNormal,
         1,
         160},
        {"selection too wide: the caret wins", 1, 180, {200, 1}, TPoint{50, 1}, smNormal, 1, 122},
        {"selection over lines counts from column 1",
         1,
         180,
         {200, 2},
         TPoint{160, 1},
         smNormal,
         1,
         122},
        {"column selection keeps its columns", 1, 180, {200, 2}, TPoint{160, 1}, smColumn, 1, 160},
        {"selection reaching right of the caret", 1, 1, {100, 1}, TPoint{150, 1}, smNormal, 1, 72},
    };
    for (const Case& k : cases) {
        View v(10, 79, Lines(1000, std::string(300, 'x')));
        v.edit.SetViewTopLine(k.top0);
        v.edit.SetViewLeftColumn(k.left0);
        // Without an anchor the caret moves alone; otherwise caret and selection are set in one
        // call, so the view is judged against both ends at once.
        if (k.selectionStart)
            v.edit.SetCaretAndSelection(k.caret, *k.selectionStart, k.caret, k.mode);
        else
            v.edit.SetCaretXY(k.caret);
        EXPECT_EQ(v.edit.ViewTopLine(), k.top) << k.name;
        EXPECT_EQ(v.edit.ViewLeftColumn(), k.left) << k.name;
    }
}

TEST(Scroll, TypingAtTheBottomAndResizingKeepTheCaretInView) {
    View v(30, 79, Lines(30, "text"));
    v.edit.SetCaretXY({5, 30});
    for (int i = 0; i < 3; ++i)
        v.edit.ExecuteCommand(ecLineBreak);
    EXPECT_EQ(v.edit.CaretY(), 33);
    EXPECT_EQ(v.edit.ViewTopLine(), 4);

    v.edit.SetCaretXY({1, 25});
    v.edit.SetViewTopLine(1);
    v.host.SetClientSize(1 + 79 * kCell, 10 * kRow);
    v.edit.Resize();
    EXPECT_EQ(v.edit.VisibleRows(), 10);
    EXPECT_EQ(v.edit.ViewTopLine(), 16);

    // A caret the user scrolled away from does not pull the view back.
    v.edit.SetViewTopLine(1);
    v.host.SetClientSize(1 + 79 * kCell, 12 * kRow);
    v.edit.Resize();
    EXPECT_EQ(v.edit.ViewTopLine(), 1);
}

TEST(Scroll, LinesInsertedOrDeletedAboveTheTopKeepTheTopText) {
    struct Case {
        const char* name;
        std::function<void(TCustomSynEdit&)> edit;
        int top;
        const char* topText;
    } cases[] = {
        {"3 lines inserted above",
         [](TCustomSynEdit& e) { e.TextView().InsertLineRun(10, 3, "new"); }, 53, "line 50"},
        {"5 lines deleted above", [](TCustomSynEdit& e) { e.TextView().DeleteLineRun(10, 5); }, 45,
         "line 50"},
        {"a line break above", [](TCustomSynEdit& e) { e.TextView().BreakLine(3, 20); }, 51,
         "line 50"},
        {"lines inserted below the top",
         [](TCustomSynEdit& e) { e.TextView().InsertLineRun(60, 3, ""); }, 50, "line 50"},
        {"the top line deleted with lines above it",
         [](TCustomSynEdit& e) { e.TextView().DeleteLineRun(45, 10); }, 45, "line 55"},
        {"undo of a deletion above",
         [](TCustomSynEdit& e) {
             {
                 // The block groups the deletion into one undo step, so the single `Undo` below
                 // brings back all five lines and the top returns from 45 to 50.
                 TSynUndoBlock block(e.TextBuffer().Undos());
                 e.TextView().DeleteLineRun(10, 5);
             }
             e.SetViewTopLine(45);
             e.Undo();
         },
         50, "line 50"},
    };
    for (const Case& k : cases) {
        View v(30, 79, NumberedLines(100));
        v.edit.SetViewTopLine(50);
        v.edit.SetCaretXY({1, 60});
        k.edit(v.edit);
        EXPECT_EQ(v.edit.ViewTopLine(), k.top) << k.name;
        // The view counts lines from 1 while `Get` takes an index from 0. Checking the text too
        // shows that the view followed the content and not just a number.
        EXPECT_EQ(v.edit.TextView().Get(v.edit.ViewTopLine() - 1), k.topText) << k.name;
    }
}

TEST(Scroll, PageAndScrollCommands) {
    struct Case {
        const char* name;
        TSynEditorCommand command;
        TSynEditorOptions options;
        int top0, left0;
        TPoint caret0;
        int top, left;
        TPoint caret;
    } cases[] = {
        {"page down: view and caret a page on", ecPageDown, {}, 1, 1, {3, 1}, 31, 1, {3, 31}},
        {"page down by one less", ecPageDown, {eoScrollByOneLess}, 1, 1, {3, 1}, 30, 1, {3, 30}},
        {"half page down", ecPageDown, {eoHalfPageScroll}, 1, 1, {3, 1}, 16, 1, {3, 16}},
        {"page up", ecPageUp, {}, 61, 1, {3, 70}, 31, 1, {3, 40}},
        {"page up at the top", ecPageUp, {}, 1, 1, {3, 10}, 1, 1, {3, 1}},
        {"page down near the end", ecPageDown, {}, 960, 1, {3, 980}, 971, 1, {3, 1000}},
        {"page down keeps the desired column", ecPageDown, {}, 1, 1, {40, 2}, 31, 1, {40, 32}},
        {"page top", ecPageTop, {}, 40, 1, {2, 60}, 40, 1, {2, 40}},
        {"page bottom", ecPageBottom, {}, 40, 1, {2, 45}, 40, 1, {2, 69}},
        {"editor top", ecEditorTop, {}, 480, 1, {5, 500}, 1, 1, {1, 1}},
        {"editor bottom", ecEditorBottom, {}, 480, 1, {5, 500}, 971, 1, {11, 1000}},
        {"column-select to the editor bottom keeps the column",
         ecColSelEditorBottom,
         {},
         480,
         1,
         {5, 500},
         971,
         1,
         {5, 1000}},
        {"scroll up takes a caret off the bottom row along",
         ecScrollUp,
         {},
         40,
         1,
         {1, 69},
         39,
         1,
         {1, 68}},
        {"scroll up leaves a caret inside", ecScrollUp, {}, 40, 1, {1, 50}, 39, 1, {1, 50}},
        {"scroll down takes a caret off the top row along",
         ecScrollDown,
         {},
         40,
         1,
         {1, 40},
         41,
         1,
         {1, 41}},
        {"scroll right", ecScrollRight, {}, 1, 1, {1, 1}, 1, 2, {2, 1}},
        {"scroll left", ecScrollLeft, {}, 1, 10, {88, 1}, 1, 9, {87, 1}},
    };
    for (const Case& k : cases) {
        View v(30, 79, Lines(1000, "abcdefghij"), k.options);
        v.edit.SetViewTopLine(k.top0);
        v.edit.SetViewLeftColumn(k.left0);
        // The caret comes last because placing it can itself scroll the view; the assertion that
        // follows makes sure the command really starts from the intended top line.
        v.edit.SetCaretXY(k.caret0);
        ASSERT_EQ(v.edit.ViewTopLine(), k.top0) << k.name;
        v.edit.ExecuteCommand(k.command);
        EXPECT_EQ(v.edit.ViewTopLine(), k.top) << k.name;
        EXPECT_EQ(v.edit.ViewLeftColumn(), k.left) << k.name;
        EXPECT_EQ(v.edit.CaretXY(), k.caret) << k.name;
    }
}

TEST(Scroll, SelectingPageDownSelectsThePage) {
    View v(30, 79, Lines(1000, "abcdefghij"));
    v.edit.SetCaretXY({3, 1});
    v.edit.ExecuteCommand(ecSelPageDown);
    EXPECT_EQ(v.edit.ViewTopLine(), 31);
    EXPECT_EQ(v.edit.BlockBegin(), (TPoint{3, 1}));
    EXPECT_EQ(v.edit.BlockEnd(), (TPoint{3, 31}));
}

// The bar picks the axis and the other one must stay at 100. A sideways page is 79 columns, so 100
// becomes 21 or 179, or 178 with one less. The bottom codes stop at the same limits as direct
// scrolling, 971 and 946.
TEST(Scroll, ScrollRequests) {
    struct Case {
        const char* name;
        TScrollBarKind bar;
        TScrollCode code;
        // It matters for the two thumb codes only; the other requests pass 0 and move relative to
        // the view or to its ends.
        int position;
        TSynEditorOptions options;
        int top, left;
    } cases[] = {
        {"line up", sbVertical, scLineUp, 0, {}, 99, 100},
        {"line down", sbVertical, scLineDown, 0, {}, 101, 100},
        {"page up", sbVertical, scPageUp, 0, {}, 70, 100},
        {"page down", sbVertical, scPageDown, 0, {}, 130, 100},
        {"page down by one less", sbVertical, scPageDown, 0, {eoScrollByOneLess}, 129, 100},
        {"thumb dragged", sbVertical, scTrack, 500, {}, 500, 100},
        {"thumb released past the end", sbVertical, scPosition, 2000, {}, 971, 100},
        {"top", sbVertical, scTop, 0, {}, 1, 100},
        {"bottom", sbVertical, scBottom, 0, {}, 971, 100},
        {"end of scroll", sbVertical, scEndScroll, 0, {}, 100, 100},
        {"line left", sbHorizontal, scLineUp, 0, {}, 100, 99},
        {"line right", sbHorizontal, scLineDown, 0, {}, 100, 101},
        {"page left", sbHorizontal, scPageUp, 0, {}, 100, 21},
        {"page right", sbHorizontal, scPageDown, 0, {}, 100, 179},
        {"page right by one less", sbHorizontal, scPageDown, 0, {eoScrollByOneLess}, 100, 178},
        {"thumb dragged sideways", sbHorizontal, scTrack, 300, {}, 100, 300},
        {"left end", sbHorizontal, scTop, 0, {}, 100, 1},
        {"right end", sbHorizontal, scBottom, 0, {}, 100, 946},
    };
    for (const Case& k : cases) {
        View v(30, 79, Lines(1000, "abcdefghij"), k.options);
        v.edit.SetViewTopLine(100);
        v.edit.SetViewLeftColumn(100);
        v.edit.ScrollRequest(k.bar, k.code, k.position);
        EXPECT_EQ(v.edit.ViewTopLine(), k.top) << k.name;
        EXPECT_EQ(v.edit.ViewLeftColumn(), k.left) << k.name;
        // The host's thumb must end where the view did, also after clamping: released at 2000, it
        // goes back to 971.
        const TScrollInfo& bar = v.host.ScrollInfo(k.bar);
        EXPECT_EQ(bar.position, k.bar == sbVertical ? k.top : k.left) << k.name;
    }
}

TEST(Scroll, DraggingTheThumbShowsTheLineInAHint) {
    View v(30, 79, Lines(1000, "x"), {eoShowScrollHint});
    // An origin away from zero, different in x and y, would expose a hint placed in client instead
    // of screen coordinates.
    v.host.SetScreenOrigin({100, 200});
    v.edit.ScrollRequest(sbVertical, scTrack, 12);
    ASSERT_EQ(v.host.Hints().size(), 1u);
    const THintCall& hint = v.host.Hints()[0];
    EXPECT_EQ(hint.text, "line 12");
    EXPECT_EQ(hint.hideAfterMs, 1500);
    const TRect size = v.host.HintTextRect("line 12", 200);
    // The hint hangs at the top right of the client area, 4 pixels in from the right edge and 10
    // down, and takes its size from the host's own measurement of the text.
    EXPECT_EQ(hint.screenRect.right, 100 + v.host.ClientWidth() - 4);
    EXPECT_EQ(hint.screenRect.top, 200 + 10);
    EXPECT_EQ(hint.screenRect.Width(), size.Width());
    EXPECT_EQ(hint.screenRect.Height(), size.Height());
    EXPECT_TRUE(v.host.HintVisible());
    // The end of the drag hides the hint at once, without waiting for its 1500 ms to run out.
    v.edit.ScrollRequest(sbVertical, scEndScroll, 0);
    EXPECT_FALSE(v.host.HintVisible());

    // The hint is off by default: the same drag without `eoShowScrollHint` shows nothing.
    View quiet(30, 79, Lines(1000, "x"));
    quiet.edit.ScrollRequest(sbVertical, scTrack, 12);
    EXPECT_TRUE(quiet.host.Hints().empty());
}

TEST(Scroll, WithoutAWindowTheWorkWaits) {
    // `View` is not used here because it would construct the control before the handle could be
    // switched off.
    TFakeHost host;
    host.SetHandleAllocated(false);
    host.SetClientSize(1 + 79 * kCell, 10 * kRow);
    TSynEdit edit(host);
    edit.Gutter().SetVisible(false); // the text area alone: text from x = 1
    edit.SetText(Lines(100, "x"));
    edit.SetCaretXY({1, 50});
    // The scroll bar is not touched while there is no handle; the wish to show the caret is only
    // remembered in a flag.
    EXPECT_EQ(host.ScrollInfoCount(sbVertical), 0);
    EXPECT_TRUE(edit.StateFlags().Contains(sfEnsureCursorPos));
    host.SetHandleAllocated(true);
    edit.WindowCreated();
    EXPECT_FALSE(edit.StateFlags().Contains(sfEnsureCursorPos));
    EXPECT_EQ(edit.ViewTopLine(), 41);
    EXPECT_EQ(host.ScrollInfo(sbVertical), (TScrollInfo{1, 101, 10, 41}));
    EXPECT_EQ(host.ScrollStepPixels(sbVertical), kRow);
    EXPECT_EQ(host.ScrollStepPixels(sbHorizontal), kCell);
}
