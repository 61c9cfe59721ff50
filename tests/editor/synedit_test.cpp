// The editor control on a fake host: properties, options, paint lock, status changes, store
// reactions.
#include "editor/SynEdit.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

using namespace quillet;
using namespace quillet::test;

namespace {

// Drives a TSynEdit on a fake host and checks what comes out of it: property values, status
// reports, invalidated rectangles, scrolls and drawn text. Each test builds its own Control, which
// ties the editor to the host, hides the gutter and collects status reports in statusCalls. Tests
// that count reports or host records clear them after the setup, so only the step under test is
// seen. Paint locks sit in inner blocks because the checks that follow need the lock to have
// ended.
struct Control {
    // Declared before edit, which is constructed from it, so the host is built first and outlives
    // the editor.
    TFakeHost host;
    TSynEdit edit{host};
    std::vector<TSynStatusChanges> statusCalls;
    Control() {
        edit.Gutter().SetVisible(false); // the text area alone: text from x = 1
        // The handler captures this, so a Control has to stay where it was built.
        edit.OnStatusChange = [this](TCustomSynEdit&, TSynStatusChanges c) {
            statusCalls.push_back(c);
        };
    }
    // Sends one ecChar command per byte, so "abc" is three separate edits. Text outside ASCII
    // would be split in the middle of a character.
    void Type(std::string_view text) {
        for (char c : text)
            edit.ExecuteCommand(ecChar, std::string(1, c));
    }
};

} // namespace

TEST(SynEdit, DefaultsAndClampedProperties) {
    Control c;
    TSynEdit& e = c.edit;
    EXPECT_EQ(e.Options(), kDefaultEditorOptions);
    EXPECT_EQ(e.Options2(), kDefaultEditorOptions2);
    EXPECT_EQ(e.TabWidth(), 8);
    EXPECT_EQ(e.MaxLeftChar(), 1024);
    EXPECT_EQ(e.MaxUndo(), 1024);
    EXPECT_EQ(e.RightEdge(), 80);
    EXPECT_EQ(e.RightEdgeColor(), clSilver);
    EXPECT_EQ(e.Color(), clWhite);
    EXPECT_EQ(e.ScrollBars(), ssBoth);
    EXPECT_TRUE(e.InsertMode());
    EXPECT_EQ(e.InsertCaret(), ctVerticalLine);
    EXPECT_EQ(e.OverwriteCaret(), ctBlock);
    EXPECT_TRUE(e.TextBuffer().Undos().MergeEnabled());
    EXPECT_GT(e.Keystrokes().Count(), 0);

    // The same input goes to both setters. Tab width is held to 1..256 and the left limit to
    // 1..32767, so 1000 becomes 256 for one and stays 1000 for the other.
    struct Case {
        int set, tabWidth, maxLeftChar;
    } cases[] = {{0, 1, 1}, {-7, 1, 1}, {1000, 256, 1000}, {40000, 256, 32767}, {12, 12, 12}};
    for (const Case& k : cases) {
        e.SetTabWidth(k.set);
        e.SetMaxLeftChar(k.set);
        EXPECT_EQ(e.TabWidth(), k.tabWidth) << k.set;
        EXPECT_EQ(e.MaxLeftChar(), k.maxLeftChar) << k.set;
    }
    e.SetMaxUndo(99999999);
    e.SetMaxUndo(-5); // ignored
    // Both lists carry the limit set on the control.
    EXPECT_EQ(e.TextBuffer().Undos().Limit(), 99999999);
    EXPECT_EQ(e.TextBuffer().Redos().Limit(), 99999999);
}

TEST(SynEdit, OptionsDropUnsupportedMembersAndApplyToParts) {
    Control c;
    // Asking for every option shows what the setter filters out: 24 members stay, and
    // eoSpacesToTabs is not among them.
    c.edit.SetOptions(kAllEditorOptions);
    EXPECT_EQ(c.edit.Options().Size(), 24);
    EXPECT_FALSE(c.edit.Options().Contains(eoSpacesToTabs));
    // Merging in the undo list is on by default, so dropping eoGroupUndo has to switch it off in
    // the text buffer, not just in the option set.
    c.edit.SetOptions(c.edit.Options() - TSynEditorOptions{eoGroupUndo});
    EXPECT_FALSE(c.edit.TextBuffer().Undos().MergeEnabled());
}

TEST(SynEdit, InsertModeTogglesCaretShapeAndReportsEachTime) {
    Control c;
    c.host.SetFocused(true);
    // Both modes now use a block caret, so the mode switch below leaves the shape alone and still
    // has to report.
    c.edit.SetInsertCaret(ctBlock);
    c.statusCalls.clear();
    c.edit.SetInsertMode(false);
    EXPECT_EQ(c.edit.CaretShape(), ctBlock);
    c.edit.SetOverwriteCaret(ctHorizontalLine); // the active mode's shape changes at once
    EXPECT_EQ(c.host.CaretSize().y, 2);
    c.edit.SetInsertMode(true);
    EXPECT_EQ(c.edit.CaretShape(), ctBlock);
    EXPECT_EQ(c.host.CaretSize().y,
              c.edit.LineHeight() - 2); // a block leaves a pixel above and below
    // Two mode switches give two reports; changing the overwrite caret between them adds none.
    ASSERT_EQ(c.statusCalls.size(), 2u);
    EXPECT_TRUE(c.statusCalls[0].Contains(scInsertMode));
    EXPECT_TRUE(c.statusCalls[1].Contains(scInsertMode));
}

TEST(SynEdit, ChangesInsideOnePaintLockReportOnce) {
    Control c;
    c.edit.SetText("one\ntwo\nthree\n");
    c.statusCalls.clear();
    {
        TSynPaintLockGuard lock(c.edit);
        c.edit.SetReadOnly(true);
        c.edit.SetInsertMode(false);
        c.edit.SetCaretXY({3, 2});
        c.edit.SetModified(true);
        EXPECT_TRUE(c.statusCalls.empty());
    }
    ASSERT_EQ(c.statusCalls.size(), 1u);
    // The whole set is compared, so an extra flag would fail too. The caret goes from {1, 1} to
    // {3, 2}, which is why both coordinates are reported.
    EXPECT_EQ(c.statusCalls[0],
              (TSynStatusChanges{scReadOnly, scInsertMode, scCaretX, scCaretY, scModified}));

    // Registered handlers hear only what they filter for, newest first.
    std::vector<int> order;
    // The first argument is only an address that identifies the registration, so the two handlers
    // use different ones.
    c.edit.StatusChangeHandlers().Add(&order, {scCaretX},
                                      [&](TSynStatusChanges) { order.push_back(1); });
    c.edit.StatusChangeHandlers().Add(&c, {scCaretX, scReadOnly},
                                      [&](TSynStatusChanges) { order.push_back(2); });
    c.edit.SetReadOnly(false);
    c.edit.SetCaretXY({1, 2});
    // Ending read-only reaches only the second handler, giving 2. The caret then moves from column
    // 3 to 1 on the same line and reaches both, newest first, giving 2 and 1.
    EXPECT_EQ(order, (std::vector<int>{2, 2, 1}));
}

TEST(SynEdit, AnEditUnderThePaintLockIsPaintedOnceWhenTheLockEnds) {
    Control c;
    c.edit.SetText("a\nb\nc\nd\n");
    c.host.ClearRecords();
    {
        TSynPaintLockGuard lock(c.edit);
        c.edit.TextBuffer().InsertText(1, 2, "x");
        c.edit.TextBuffer().InsertText(1, 3, "y");
        EXPECT_TRUE(c.host.InvalidatedRects().empty());
    }
    ASSERT_EQ(c.host.InvalidatedRects().size(), 1u);
    const TRect r = c.host.InvalidatedRects()[0];
    EXPECT_LE(r.top, 1 * c.edit.LineHeight());
    EXPECT_GE(r.bottom, 3 * c.edit.LineHeight());
}

TEST(SynEdit, ClearedResetsCaretViewAndUndoLists) {
    Control c;
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line\n";
    c.edit.SetText(text);
    c.edit.SetCaretXY({3, 150});
    c.edit.SetViewTopLine(120);
    // Gives the undo list a group, without which the later check for empty lists would prove
    // nothing.
    c.edit.TextBuffer().InsertText(1, 1, "x");
    ASSERT_TRUE(c.edit.TextBuffer().Undos().HasGroups());
    c.statusCalls.clear();
    // The store is cleared directly, so the control has to reset itself in reaction to the store's
    // change.
    c.edit.TextBuffer().Clear();
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{1, 1}));
    EXPECT_EQ(c.edit.ViewTopLine(), 1);
    EXPECT_EQ(c.edit.ViewLeftColumn(), 1);
    EXPECT_FALSE(c.edit.TextBuffer().Undos().HasGroups());
    EXPECT_FALSE(c.edit.TextBuffer().Redos().HasGroups());
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(c.statusCalls.empty());
    EXPECT_TRUE(c.statusCalls.back().Contains(scSelection));
}

TEST(SynEdit, TypingUndoesAsOneStepAndClearTextIsOneStep) {
    Control c;
    c.edit.SetText("hello\nworld\n");
    // Marks the loaded text as unmodified, the state that undo has to bring back below.
    c.edit.SetModified(false);
    int changes = 0;
    c.edit.OnChange = [&](TCustomSynEdit&) { ++changes; };
    c.edit.SetCaretXY({6, 1});
    c.Type("abc");
    EXPECT_EQ(c.edit.TextBuffer().Get(0), "helloabc");
    // OnChange runs for each typed character, although the three form one undo step.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(c.edit.Modified());
    c.edit.ExecuteCommand(ecUndo);
    EXPECT_EQ(c.edit.TextBuffer().Get(0), "hello");
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{6, 1}));
    EXPECT_FALSE(c.edit.Modified());
    c.edit.ExecuteCommand(ecRedo);
    // Redo puts the caret behind the restored text: column 6 plus three characters is 9.
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{9, 1}));

    const std::string before = c.edit.Text();
    c.edit.ClearText();
    EXPECT_EQ(c.edit.Text(), "\n");
    EXPECT_TRUE(c.edit.Undo());
    EXPECT_EQ(c.edit.Text(), before);
}

TEST(SynEdit, KeysBecomeCommands) {
    Control c;
    c.edit.SetText("ab\n");
    std::vector<TSynEditorCommand> seen;
    c.edit.OnProcessCommand = [&](TCustomSynEdit&, TSynEditorCommand& cmd, std::string&, void*) {
        seen.push_back(cmd);
    };
    EXPECT_TRUE(c.edit.KeyDown(VK_END, 0));
    EXPECT_TRUE(c.edit.Utf8KeyPress("\r")); // the character after a used key-down is swallowed
    // Releasing the key ends the swallowing, so the next character is typed.
    c.edit.KeyUp(VK_END, 0);
    EXPECT_TRUE(c.edit.Utf8KeyPress("z"));
    EXPECT_EQ(c.edit.TextBuffer().Get(0), "abz");
    EXPECT_TRUE(c.edit.KeyDown(VK_Z, ssCtrl));
    EXPECT_EQ(c.edit.TextBuffer().Get(0), "ab");
    // The swallowed "\r" never became a command, so it is missing here.
    EXPECT_EQ(seen, (std::vector<TSynEditorCommand>{ecLineEnd, ecChar, ecUndo}));
}

TEST(SynEdit, PaintsVisibleLinesInCells) {
    Control c;
    c.edit.SetText("a\tb\n");
    TRecordingCanvas canvas;
    c.edit.Paint(canvas, {0, 0, 640, 480});
    // Without this flag the test would pass when no text is drawn at all.
    bool drew = false;
    for (const TCanvasCall& call : canvas.Calls())
        if (call.op == TCanvasOp::TextOut) {
            // With a tab width of 8 the tab fills columns 2 to 8, so b lands in column 9 after
            // seven spaces.
            EXPECT_EQ(call.text, "a       b");
            drew = true;
        }
    EXPECT_TRUE(drew);
}

TEST(SynEdit, PointToCellRoundsToTheNearestCellBoundary) {
    Control c; // cells of 8 x 16 pixels, text from x = 1
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line\n";
    c.edit.SetText(text);
    c.edit.SetViewTopLine(5);
    struct Case {
        int x, y;
        TPoint cell;
    } cases[] = {
        {1, 0, {1, 5}},                                 // left edge of column 1
        {4, 0, {1, 5}},                                 // left half
        {5, 0, {2, 5}},                                 // right half: the boundary after it
        {17, 31, {3, 6}},                               // second row
        {0, -40, {1, 5}},                               // above the text area: first visible row
        {0, 100000, {1, 5 + c.edit.VisibleRows() - 1}}, // below: last fully visible row
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.edit.PointToCell(k.x, k.y), k.cell) << k.x << "," << k.y;
    c.edit.SetViewLeftColumn(3);
    EXPECT_EQ(c.edit.PointToCell(1, 0), (TPoint{3, 5}));
}

TEST(SynEdit, ScrollingByALineMovesThePixelsOnce) {
    Control c;
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line\n";
    c.edit.SetText(text);
    TRecordingCanvas canvas;
    // A first paint makes the screen current, so that its pixels may be moved.
    c.edit.Paint(canvas, {0, 0, 640, 480});
    c.host.ClearRecords();
    const int invalidations = c.host.InvalidateAllCount();
    c.edit.SetViewTopLine(2);
    ASSERT_EQ(c.host.Scrolls().size(), 1u);
    EXPECT_EQ(c.host.Scrolls()[0].dy, -c.edit.LineHeight());
    EXPECT_EQ(c.host.InvalidateAllCount(), invalidations);
    c.edit.SetViewTopLine(3); // not yet repainted: moving stale pixels again would show them
    EXPECT_EQ(c.host.Scrolls().size(), 1u);
    EXPECT_EQ(c.host.InvalidateAllCount(), invalidations + 1);
    // With the screen current again, only the distance of the jump can rule out a scroll.
    c.edit.Paint(canvas, {0, 0, 640, 480});
    c.edit.SetViewTopLine(60); // a jump past the screen repaints
    EXPECT_EQ(c.host.Scrolls().size(), 1u);
}
