// The caret on a line view stack (clamping, alignment, desired column, notices, following edits)
// and the screen caret's shapes and window-system calls.
#include "editor/SynEditPointClasses.h"
#include "tests/support/fake_host.h"
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"
#include "text/SynEditTextTabExpander.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillet;
using namespace quillet::test;

namespace {

// Store, double-width view and tab expander, with a caret on top as the control stacks them.
struct CaretStack {
    // The views are stacked by address: the double-width view reads the store and the tab expander
    // reads the double-width view. Members are built top down and destroyed bottom up, so each
    // layer must stay below the one it points to.
    TSynEditStringList store;
    SynEditStringDoubleWidthChars wide{&store};
    TSynEditStringTabExpander tabs{&wide};
    // The caret gets this field's address, not its value, so a test can assign a new limit after
    // construction and the next move already obeys it.
    int maxLeftChar = 1024;
    // Standing after the views, the caret is destroyed before the lines it is attached to.
    TSynEditCaret caret;
    int notices = 0;

    explicit CaretStack(std::string_view text) {
        // The text is loaded before the caret is attached and the listener comes last, so a test
        // starts with a count of zero and its first move is notice number one.
        tabs.SetText(text);
        caret.SetLines(&tabs);
        caret.SetMaxLeftCharRef(&maxLeftChar);
        caret.AddChangeListener(this, [this](TSynEditPointBase&) { ++notices; });
    }
};

// Three bytes in UTF-8, so the place right behind it is byte 4 but cell 3. The alignment rows use
// this to tell the two counts apart.
const std::string kWide = "\xE4\xB8\xAD"; // U+4E2D, two cells

} // namespace

TEST(Caret, ColumnIsClampedByLineEndOrMaxLeftChar) {
    struct Case {
        const char* name;
        std::string text;
        bool allowPastEnd;
        // How many times the forced past-end state is raised. One is enough to override a
        // switched-off past-end rule.
        int forcePastEnd;
        int maxLeftChar;
        TPoint set;
        TPoint expected;
    } cases[] = {
        {"past end allowed", "abcde\n", true, 0, 1024, {20, 1}, {20, 1}},
        {"limit is MaxLeftChar", "abc\n", true, 0, 32767, {40000, 1}, {32767, 1}},
        {"exactly MaxLeftChar", "abc\n", true, 0, 32767, {32767, 1}, {32767, 1}},
        {"past end not allowed", "abcde\n", false, 0, 1024, {20, 1}, {6, 1}},
        {"forced past end", "abcde\n", false, 1, 1024, {20, 1}, {20, 1}},
        {"long line beats MaxLeftChar", std::string(30, 'x') + "\n", true, 0, 10, {25, 1}, {25, 1}},
        {"long line end still reachable",
         std::string(30, 'x') + "\n",
         true,
         0,
         10,
         {99, 1},
         {31, 1}},
        {"line cut to line count", "a\nb\n", true, 0, 1024, {1, 9}, {1, 2}},
        {"line below 1", "a\nb\n", true, 0, 1024, {1, -3}, {1, 1}},
        {"column below 1", "abc\n", true, 0, 1024, {-5, 1}, {1, 1}},
        {"tab counts in the line end", "\tx\n", false, 0, 1024, {40, 1}, {10, 1}},
        {"no lines, past end", "", true, 0, 1024, {7, 3}, {7, 1}},
        {"no lines, no past end", "", false, 0, 1024, {7, 3}, {1, 1}},
    };
    // A new stack for each row keeps flags, raised counters and the limit from leaking into the
    // next one.
    for (const Case& k : cases) {
        CaretStack s(k.text);
        s.maxLeftChar = k.maxLeftChar;
        s.caret.SetAllowPastEnd(k.allowPastEnd);
        for (int i = 0; i < k.forcePastEnd; ++i)
            s.caret.IncForcePastEnd();
        s.caret.SetCellPoint(k.set);
        EXPECT_EQ(s.caret.CellPoint(), k.expected) << k.name;
    }
}

// A position is a byte plus a cell offset into that byte's character. Cell 5 of the sample is byte
// 2, the tab, with offset 3. Skipping tab cells turns that into offset 0, at the tab's start or,
// when moving to the character's end, at byte 3 in cell 9. The second cell of a wide character is
// left even with tab skipping off.
TEST(Caret, AlignmentInsideTabsAndWideCharacters) {
    // "a<tab>b" with tab width 8: a in cell 1, the tab in cells 2..8, b in cell 9.
    struct Case {
        const char* name;
        std::string text;
        bool skipTab;
        bool moveToCharEnd;
        int setCell;
        int expectedCell;
        int expectedByte;
        // Cells between the start of the character and the caret; it is nonzero just where the
        // caret may rest inside a tab.
        int expectedOffset;
    } cases[] = {
        {"inside a tab stays", "a\tb\n", false, false, 5, 5, 2, 3},
        {"inside a tab, skipping: to its start", "a\tb\n", true, false, 5, 2, 2, 0},
        {"inside a tab, skipping, to char end", "a\tb\n", true, true, 5, 9, 3, 0},
        {"on the tab's first cell", "a\tb\n", true, false, 2, 2, 2, 0},
        {"second cell of a wide char", kWide + "x\n", false, false, 2, 1, 1, 0},
        {"wide char, to char end", kWide + "x\n", false, true, 2, 3, 4, 0},
        {"after the wide char", kWide + "x\n", false, false, 3, 3, 4, 0},
        {"past the end is not aligned", kWide + "\n", false, false, 6, 6, 7, 0},
    };
    for (const Case& k : cases) {
        CaretStack s(k.text);
        // The flags are set before the column, so the row tests how a new column is aligned;
        // reapplying them to a standing caret has its own test.
        s.caret.SetSkipTabCells(k.skipTab);
        if (k.moveToCharEnd) s.caret.IncMoveToCharEnd();
        s.caret.SetColumn(k.setCell);
        EXPECT_EQ(s.caret.Column(), k.expectedCell) << k.name;
        EXPECT_EQ(s.caret.ByteColumn(), k.expectedByte) << k.name;
        EXPECT_EQ(s.caret.ByteOffset(), k.expectedOffset) << k.name;
    }
}

// Changing a rule must correct a caret that already breaks it, without a further move: cell 5
// inside the tab falls back to the tab's start in 2, and column 30 behind `abcdef` falls back to
// the line end in 7.
TEST(Caret, SwitchingFlagsReappliesTheRules) {
    CaretStack s("a\tb\nabcdef\n");
    s.caret.SetColumn(5);
    s.caret.SetSkipTabCells(true);
    EXPECT_EQ(s.caret.Column(), 2);

    s.caret.SetCellPoint({30, 2});
    s.caret.SetAllowPastEnd(false);
    EXPECT_EQ(s.caret.CellPoint(), (TPoint{7, 2}));

    s.caret.SetColumn(3);
    s.caret.SetKeepDesiredColumn(true);
    EXPECT_EQ(s.caret.DesiredColumn(), 3);
}

// The middle line `short` ends in column 6. Held there, the caret returns to 20 on the third line
// if the desired column is kept, and stays in 6 if it is not. Where the caret may stand past the
// end, it never leaves 20, so keeping makes no difference.
TEST(Caret, VerticalMovesAimForTheDesiredColumn) {
    const std::string text = std::string(30, 'x') + "\nshort\n" + std::string(30, 'y') + "\n";
    struct Case {
        bool allowPastEnd;
        bool keepDesired;
        int onShortLine;
        int onLongLine;
    } cases[] = {
        {true, false, 20, 20},
        {false, true, 6, 20},
        {false, false, 6, 6},
    };
    for (const Case& k : cases) {
        CaretStack s(text);
        s.caret.SetAllowPastEnd(k.allowPastEnd);
        s.caret.SetKeepDesiredColumn(k.keepDesired);
        // The start column is set after both flags, so 20 is also the desired column that the two
        // line moves work from.
        s.caret.SetCellPoint({20, 1});
        s.caret.SetLine(2);
        EXPECT_EQ(s.caret.Column(), k.onShortLine) << k.allowPastEnd << k.keepDesired;
        s.caret.SetLine(3);
        EXPECT_EQ(s.caret.Column(), k.onLongLine) << k.allowPastEnd << k.keepDesired;
    }
}

// The notice is decided at the last unlock by comparing the place with the one held when the lock
// was taken. Two moves in one lock give one notice, and a move there and back gives none. The
// touch flag lets a set to the same place count too, for one round.
TEST(Caret, HandlersRunOncePerLockAndOnTouchOnlyWhenAsked) {
    CaretStack s("abc\ndef\n");
    s.caret.SetColumn(2);
    EXPECT_EQ(s.notices, 1);
    s.caret.SetColumn(2); // same place: no notice
    EXPECT_EQ(s.notices, 1);

    s.caret.Lock();
    s.caret.SetColumn(3);
    s.caret.SetLine(2);
    EXPECT_EQ(s.notices, 1);
    // Under the lock the previous point stays at the place where the lock began; after the unlock
    // it has caught up with the caret.
    EXPECT_EQ(s.caret.PreviousCellPoint(), (TPoint{2, 1}));
    s.caret.Unlock();
    EXPECT_EQ(s.notices, 2);
    EXPECT_EQ(s.caret.PreviousCellPoint(), (TPoint{3, 2}));

    // Moved away and back inside one lock: nothing changed, nothing to tell.
    {
        TSynPointLock lock(s.caret);
        s.caret.SetColumn(1);
        s.caret.SetColumn(3);
    }
    EXPECT_EQ(s.notices, 2);

    s.caret.SetNotifyOnTouch(true);
    // The column is already 3, so the touch flag alone causes this notice.
    s.caret.SetColumn(3);
    EXPECT_EQ(s.notices, 3);
    EXPECT_FALSE(s.caret.NotifyOnTouch()); // cleared at the unlock
    s.caret.SetColumn(3);
    EXPECT_EQ(s.notices, 3);

    // Touch without setting: no notice.
    s.caret.SetNotifyOnTouch(true);
    s.caret.Lock();
    s.caret.Unlock();
    EXPECT_EQ(s.notices, 3);
}

// Positions are in bytes, as the edits are. An insert at or before the caret pushes it by the
// inserted length, so 4 becomes 6. A deletion of bytes 2 to 5 around it drops it on the start, 2.
// A break at 3 turns column 5 into 3 on the new line, and joining behind `ab` turns 3 into 5.
TEST(Caret, FollowsEditsOfTheText) {
    struct Case {
        const char* name;
        std::string text;
        TPoint caretByte;
        std::function<void(TSynEditStrings&)> edit;
        TPoint expectedByte;
    } cases[] = {
        {"insert before on the line",
         "abcdef\n",
         {4, 1},
         [](TSynEditStrings& l) { l.InsertText(2, 1, "XY"); },
         {6, 1}},
        {"insert at the caret",
         "abcdef\n",
         {4, 1},
         [](TSynEditStrings& l) { l.InsertText(4, 1, "XY"); },
         {6, 1}},
        {"insert after the caret",
         "abcdef\n",
         {4, 1},
         [](TSynEditStrings& l) { l.InsertText(5, 1, "XY"); },
         {4, 1}},
        {"delete around the caret",
         "abcdef\n",
         {4, 1},
         [](TSynEditStrings& l) { l.DeleteText(2, 1, 4); },
         {2, 1}},
        {"delete before the caret",
         "abcdef\n",
         {5, 1},
         [](TSynEditStrings& l) { l.DeleteText(1, 1, 2); },
         {3, 1}},
        {"break before the caret",
         "abcdef\n",
         {5, 1},
         [](TSynEditStrings& l) { l.BreakLine(3, 1); },
         {3, 2}},
        {"lines inserted above",
         "a\nb\n",
         {2, 2},
         [](TSynEditStrings& l) { l.InsertLineRun(1, 3, {}); },
         {2, 5}},
        {"join brings the caret up",
         "ab\ncdef\n",
         {3, 2},
         [](TSynEditStrings& l) { l.JoinLines(1, {}); },
         {5, 1}},
        {"caret line deleted",
         "a\nbb\nc\n",
         {2, 2},
         [](TSynEditStrings& l) { l.DeleteLineRun(2, 1); },
         {1, 2}},
        // A caret past the line end keeps its column when the gap is filled.
        {"join with filler",
         "ab\ncd\n",
         {6, 1},
         [](TSynEditStrings& l) { l.JoinLines(1, "   "); },
         {6, 1}},
        {"edit on another line",
         "ab\ncd\n",
         {2, 1},
         [](TSynEditStrings& l) { l.InsertText(1, 2, "zz"); },
         {2, 1}},
    };
    for (const Case& k : cases) {
        CaretStack s(k.text);
        s.caret.SetBytePoint(k.caretByte);
        // The edit goes through the top view, the same object the caret was given, and nothing
        // calls the caret directly: it has to move in answer to the edit.
        k.edit(s.tabs);
        EXPECT_EQ(s.caret.BytePoint(), k.expectedByte) << k.name;
    }
}

// Insertion at byte 1 moves the caret's byte from 1 to 3, while the offset of three cells inside
// the tab is kept. The column is worked out again from both: the tab now starts in cell 3, and 3
// plus 3 is 6.
TEST(Caret, InsideATabKeepsItsCellOffsetWhenTextIsInsertedBefore) {
    CaretStack s("\tx\n");
    s.caret.SetColumn(4); // inside the tab
    s.tabs.InsertText(1, 1, "ab");
    // "ab<tab>x": the tab now covers cells 3..8; the caret stays three cells into it.
    EXPECT_EQ(s.caret.ByteColumn(), 3);
    EXPECT_EQ(s.caret.Column(), 6);
}

TEST(Caret, DerivedValues) {
    CaretStack s("a\tb\nsecond\n");
    // Cell 9 is byte 3 because the tab is one byte but fills cells 2 to 8.
    s.caret.SetCellPoint({9, 1});
    EXPECT_EQ(s.caret.BytePoint(), (TPoint{3, 1}));
    EXPECT_TRUE(s.caret.IsAtByte({3, 1}));
    EXPECT_TRUE(s.caret.IsAtCell({9, 1}));
    EXPECT_EQ(s.caret.CaretLineText(), "a\tb");
    {
        // The lock keeps the old place available: the two checks below ask about the point where
        // the caret stood when the lock was taken, not where it is now.
        TSynPointLock lock(s.caret);
        s.caret.SetBytePoint({3, 2});
        EXPECT_TRUE(s.caret.WasAtCell({9, 1}));
        EXPECT_TRUE(s.caret.WasAtByte({3, 1}));
    }

    TSynEditCaret other;
    int otherNotices = 0;
    other.AddChangeListener(&otherNotices, [&](TSynEditPointBase&) { ++otherNotices; });
    // The target has no lines of its own before this call. The copy also brings over the lines and
    // the desired column, so afterwards both carets refer to the same view.
    other.CopyPositionFrom(s.caret);
    EXPECT_EQ(other.CellPoint(), s.caret.CellPoint());
    EXPECT_EQ(other.DesiredColumn(), s.caret.DesiredColumn());
    EXPECT_EQ(other.Lines(), s.caret.Lines());
    EXPECT_EQ(otherNotices, 1); // it moved from (1, 1)

    s.caret.SetCaretLineText("changed");
    EXPECT_EQ(s.tabs.Get(1), "changed");
}

TEST(Caret, EmptyLineTextOutsideTheText) {
    CaretStack s("");
    EXPECT_EQ(s.caret.CaretLineText(), "");
    s.caret.SetCaretLineText("ignored");
    EXPECT_EQ(s.tabs.Count(), 0);
}

// ---- screen caret

TEST(ScreenCaret, ShapesWithinTheCell) {
    struct Case {
        TSynEditCaretType type;
        int width, height, offsetX, offsetY, extra;
    } cases[] = {
        {ctVerticalLine, 2, 14, -1, 1, 0},
        {ctHorizontalLine, 8, 2, 0, 15, 1},
        {ctHalfBlock, 8, 7, 0, 8, 1},
        {ctBlock, 8, 14, 0, 1, 1},
    };
    TFakeHost host;
    TSynEditScreenCaret caret(host);
    caret.SetCharSize(8, 16);
    int extraChanges = 0;
    caret.OnExtraLineCharsChanged = [&] { ++extraChanges; };
    // The order of the rows matters to the count after the loop: the extra characters go 0, 1, 1,
    // 1, and just the one step between different values is reported.
    for (const Case& k : cases) {
        caret.SetCaretType(k.type);
        EXPECT_EQ(caret.CaretWidth(), k.width) << int(k.type);
        EXPECT_EQ(caret.CaretHeight(), k.height) << int(k.type);
        EXPECT_EQ(caret.OffsetX(), k.offsetX) << int(k.type);
        EXPECT_EQ(caret.OffsetY(), k.offsetY) << int(k.type);
        EXPECT_EQ(caret.ExtraLineChars(), k.extra) << int(k.type);
    }
    EXPECT_EQ(extraChanges, 1); // vertical line -> horizontal line only
}

TEST(ScreenCaret, CreatesMovesAndShowsOnlyAsNeeded) {
    TFakeHost host;
    TSynEditScreenCaret caret(host);
    caret.SetCharSize(8, 16);
    caret.SetCaretType(ctBlock);
    // Size, shape and clip rectangle are all set while the caret is invisible, so none of them may
    // cause a window call yet.
    caret.SetClipRect({10, 0, 200, 160});
    EXPECT_TRUE(host.CaretCalls().empty()); // not visible yet

    caret.SetDisplayPos({50, 32});
    caret.SetVisible(true);
    ASSERT_TRUE(host.CaretCreated());
    EXPECT_TRUE(host.CaretShown());
    EXPECT_EQ(host.CaretSize(), (TPoint{8, 14}));
    // The window position is the display position plus the shape's offset: 32 plus 1 for the
    // block.
    EXPECT_EQ(host.CaretPos(), (TPoint{50, 33}));

    host.ClearRecords();
    caret.SetDisplayPos({50, 32}); // same place: nothing
    EXPECT_TRUE(host.CaretCalls().empty());
    caret.SetDisplayPos({58, 32});
    // A plain move is a single position call; the caret is neither created again nor hidden and
    // shown.
    ASSERT_EQ(host.CaretCalls().size(), 1u);
    EXPECT_EQ(host.CaretCalls()[0].op, TCaretOp::SetPos);

    // Locked: only the last position reaches the window, at the unlock.
    host.ClearRecords();
    caret.Lock();
    caret.SetDisplayPos({66, 48});
    caret.SetDisplayPos({74, 48});
    EXPECT_TRUE(host.CaretCalls().empty());
    caret.Unlock();
    ASSERT_EQ(host.CaretCalls().size(), 1u);
    EXPECT_EQ(host.CaretPos(), (TPoint{74, 49}));

    // Outside the clip rectangle: hidden, not destroyed.
    caret.SetDisplayPos({300, 48});
    EXPECT_TRUE(host.CaretCreated());
    EXPECT_FALSE(host.CaretShown());
    caret.SetDisplayPos({74, 48});
    EXPECT_TRUE(host.CaretShown());

    // A change of shape reaches the window caret at once.
    caret.SetCaretType(ctHorizontalLine);
    EXPECT_EQ(host.CaretSize(), (TPoint{8, 2}));
    // The display position is still 48; the new shape's offset of 15 gives 63.
    EXPECT_EQ(host.CaretPos(), (TPoint{74, 63}));

    // Destroying also switches the visible state off.
    caret.DestroyCaret();
    EXPECT_FALSE(host.CaretCreated());
    EXPECT_FALSE(caret.Visible());
}

TEST(ScreenCaret, ClippedAtTheTextAreaEdges) {
    TFakeHost host;
    TSynEditScreenCaret caret(host);
    caret.SetCharSize(8, 16);
    caret.SetClipRect({0, 0, 100, 160});
    caret.SetVisible(true);

    // The line caret at the very left keeps its inner pixel.
    caret.SetDisplayPos({0, 0});
    EXPECT_TRUE(host.CaretShown());
    // The line would cover pixels -1 and 0. Clipping at 0 moves its left side there and leaves a
    // width of 1; the 1 in y is the shape's own offset.
    EXPECT_EQ(host.CaretPos(), (TPoint{0, 1}));
    EXPECT_EQ(host.CaretSize().x, 1);

    // A block reaching the right edge is cut short.
    caret.SetCaretType(ctBlock);
    caret.SetDisplayPos({94, 0});
    EXPECT_TRUE(host.CaretShown());
    // The last pixel column before the clip edge stays free: from 94 the block may fill 94 to 98,
    // which is 5 of its 8 pixels. At 99 nothing is left, so the caret is hidden instead of getting
    // a width of zero.
    EXPECT_EQ(host.CaretSize().x, 5);
    caret.SetDisplayPos({99, 0});
    EXPECT_FALSE(host.CaretShown());
}

// Without a window handle the whole sequence, the final destroy included, must stay inside the
// object and make no caret call on the host.
TEST(ScreenCaret, NothingReachesAWindowThatDoesNotExist) {
    TFakeHost host;
    host.SetHandleAllocated(false);
    TSynEditScreenCaret caret(host);
    caret.SetClipRect({0, 0, 100, 100});
    caret.SetDisplayPos({20, 20});
    caret.SetVisible(true);
    caret.DestroyCaret();
    EXPECT_TRUE(host.CaretCalls().empty());
}
