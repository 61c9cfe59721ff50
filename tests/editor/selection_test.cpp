// The block selection on the control's line view stack: points per mode, emptiness, selected
// text, following the caret and edits, replacing in each mode and undoing that byte for byte.
#include "editor/SynEdit.h"
#include "editor/SynEditPointClasses.h"
#include "tests/support/fake_host.h"
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"
#include "text/SynEditTextTabExpander.h"
#include "text/SynEditTextTrimmer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillet;

namespace {

// Store, trimming view, double-width view and tab expander, with caret and selection on top,
// wired as the control wires them.
struct SelStack {
    // Declaration order is the wiring order: each view takes the address of the member above it,
    // and the caret and selection sit on top. Members are destroyed in reverse, so the upper
    // objects go before the layers they point into.
    TSynEditStringList store;
    TSynEditStringTrimmingList trimmer{&store};
    SynEditStringDoubleWidthChars wide{&trimmer};
    TSynEditStringTabExpander tabs{&wide};
    // The caret gets this by pointer, so it has to be declared before the caret and stay in place.
    int maxLeftChar = 1024;
    TSynEditCaret caret;
    TSynEditSelection sel;
    int selectionNotices = 0;
    std::vector<std::pair<int, int>> repaints;

    // The callbacks capture `this` and the views hold addresses of sibling members, so a stack
    // must not be copied or moved once built. Text goes in through `tabs`, the topmost view,
    // rather than into the store directly.
    explicit SelStack(std::string_view text) {
        trimmer.SetCaretLine([this] { return caret.Line(); });
        tabs.SetText(text);
        caret.SetLines(&tabs);
        caret.SetMaxLeftCharRef(&maxLeftChar);
        // The trimmer learns of caret moves here. Together with the caret line callback above,
        // this tells it which line the caret stands on now and when that may have changed.
        caret.AddChangeListener(this, [this](TSynEditPointBase&) { trimmer.CaretMoved(); });
        sel.SetLines(&tabs);
        sel.SetCaret(&caret);
        sel.AddChangeListener(this, [this](TSynEditPointBase&) { ++selectionNotices; });
        sel.SetInvalidateLines([this](int first, int last) { repaints.emplace_back(first, last); });
    }
    // Moves the selection but not the caret, which stays where it was. Mode goes first, then the
    // anchor, then the end, because it is the end point that opens the block.
    void Select(TSynSelectionMode mode, TPoint anchor, TPoint end) {
        sel.SetActiveMode(mode);
        sel.SetAnchorPoint(anchor);
        sel.SetEndPoint(end);
    }
    // Replaces inside one undo block, as the control does.
    void Replace(TSynSelectionMode mode, std::string_view text) {
        // Locals are destroyed in reverse order, so the trim lock is released while the undo block
        // is still open. Swapping these two lines would release the lock after the block had
        // closed.
        TSynUndoBlock block(store.Undos());
        TSynTrimLock trimLock(trimmer); // the control holds it under its paint lock
        sel.ReplaceSelection(mode, text);
    }
    // Goes through the top view rather than the store, under the same trim lock as `Replace`. The
    // result is false once nothing is left to undo, which lets a test drain the list with a loop.
    bool Undo() {
        TSynTrimLock trimLock(trimmer);
        return tabs.UndoGroup();
    }
    bool Redo() {
        TSynTrimLock trimLock(trimmer);
        return tabs.RedoGroup();
    }
};

// Three bytes in UTF-8 but two cells on screen, so byte and cell positions after it differ. It is
// a `std::string` so that it can be joined to literals with `+`.
const std::string kWide = "\xE4\xB8\xAD"; // U+4E2D, two cells

} // namespace

TEST(Selection, FirstAndLastPointsInEachMode) {
    // Line 1 "abcdef", line 2 "a<tab>bc" (tab in cells 2..8), line 3 "xyz".
    const std::string text = "abcdef\na\tbc\nxyz\n";
    struct Case {
        const char* name;
        TSynSelectionMode mode;
        TPoint anchor, end;
        TPoint first, last;
        // Direction goes by line first and by byte within one line. "column corners" has its
        // anchor to the right of its end, yet runs forward because the anchor is on the upper
        // line.
        bool backward;
    } cases[] = {
        {"normal forward", smNormal, {3, 1}, {2, 3}, {3, 1}, {2, 3}, false},
        {"normal backward", smNormal, {2, 3}, {3, 1}, {3, 1}, {2, 3}, true},
        {"normal same line backward", smNormal, {5, 1}, {2, 1}, {2, 1}, {5, 1}, true},
        {"line widens to whole lines", smLine, {3, 1}, {2, 3}, {1, 1}, {4, 3}, false},
        {"line backward", smLine, {2, 3}, {3, 1}, {1, 1}, {4, 3}, true},
        // Column: cells 3..5 from top-right to bottom-left.
        {"column corners", smColumn, {5, 1}, {3, 3}, {3, 1}, {5, 3}, false},
        {"column backward", smColumn, {3, 3}, {5, 1}, {3, 1}, {5, 3}, true},
        // On line 2 cell 4 lies inside the tab: the byte is the tab's.
        {"column over a tab line", smColumn, {4, 1}, {2, 2}, {2, 1}, {2, 2}, false},
    };
    for (const Case& k : cases) {
        SelStack s(text);
        s.Select(k.mode, k.anchor, k.end);
        EXPECT_EQ(s.sel.FirstPoint(), k.first) << k.name;
        EXPECT_EQ(s.sel.LastPoint(), k.last) << k.name;
        EXPECT_EQ(s.sel.RunsBackward(), k.backward) << k.name;
        // The points come back as they were set, even where line mode widens the block. Widening
        // from {3, 1} to {1, 1} belongs to the answer of `FirstPoint`, not to the stored anchor.
        EXPECT_EQ(s.sel.AnchorPoint(), k.anchor) << k.name;
        EXPECT_EQ(s.sel.EndPoint(), k.end) << k.name;
    }
}

TEST(Selection, WhenThereIsASelection) {
    // Line 2 starts with a tab: its byte 2 is at cell 9, like byte 9 of line 1.
    const std::string text = "abcdefghij\n\tx\n";
    struct Case {
        const char* name;
        TSynSelectionMode mode;
        TPoint anchor, end;
        bool hidden;
        bool has;
    } cases[] = {
        {"same point", smNormal, {3, 1}, {3, 1}, false, false},
        {"normal, two points", smNormal, {3, 1}, {4, 1}, false, true},
        {"hidden", smNormal, {3, 1}, {4, 1}, true, false},
        {"line mode, same point", smLine, {3, 1}, {3, 1}, false, false},
        {"column, same bytes, different cells", smColumn, {3, 1}, {3, 2}, false, true},
        {"column, same cell different bytes", smColumn, {9, 1}, {2, 2}, false, false},
        {"column, one cell wide", smColumn, {3, 1}, {4, 2}, false, true},
    };
    for (const Case& k : cases) {
        SelStack s(text);
        s.Select(k.mode, k.anchor, k.end);
        // Set last, so that it acts on a block that is already open. Hiding makes `HasSelection`
        // false without the points having to meet.
        s.sel.SetHidden(k.hidden);
        EXPECT_EQ(s.sel.HasSelection(), k.has) << k.name;
    }
}

// The end point is exclusive. Normal mode fills with blanks when the block ends past the end of a
// single line: bytes 2 to 6 of "abc" give "bc" and three blanks. A block that starts past the end
// and runs on to another line gets no such blanks, only the line break. Column mode does not pad
// short lines either, so cells 3 to 6 of "abc" give just "c".
TEST(Selection, SelectedTextInEachMode) {
    const std::string text = "abc\nline two\n\tx\nlast\n";
    struct Case {
        const char* name;
        TSynSelectionMode mode;
        TPoint anchor, end;
        // Lines are joined with LF. Normal and column mode put it between lines, while line mode
        // also puts one after the last line.
        std::string expected;
    } cases[] = {
        {"normal one line", smNormal, {2, 2}, {6, 2}, "ine "},
        {"normal past the end: tail and blanks", smNormal, {2, 1}, {7, 1}, "bc   "},
        {"normal wholly past the end", smNormal, {6, 1}, {8, 1}, "  "},
        {"normal over lines", smNormal, {3, 1}, {3, 4}, "c\nline two\n\tx\nla"},
        {"normal backward", smNormal, {3, 4}, {3, 1}, "c\nline two\n\tx\nla"},
        {"normal from past the end", smNormal, {9, 1}, {2, 2}, "\nl"},
        {"line mode ends every line with LF", smLine, {2, 1}, {1, 2}, "abc\nline two\n"},
        {"line mode, one line", smLine, {2, 4}, {3, 4}, "last\n"},
        {"column cells 2..4", smColumn, {2, 1}, {4, 2}, "bc\nin"},
        {"column on a short line", smColumn, {3, 1}, {7, 2}, "c\nne t"},
        {"column: a partly covered tab is taken whole", smColumn, {5, 2}, {2, 3}, " two\n\t"},
        {"column: past a short line's end", smColumn, {9, 2}, {3, 3}, "\nx"},
    };
    for (const Case& k : cases) {
        SelStack s(text);
        s.Select(k.mode, k.anchor, k.end);
        EXPECT_EQ(s.sel.SelectedText(), k.expected) << k.name;
    }
}

TEST(Selection, SelectedCellsForPainting) {
    SelStack s("abc\n\tx\nlast\n");
    TSynSelectedCells cells;
    s.Select(smNormal, {2, 1}, {2, 3});
    ASSERT_TRUE(s.sel.SelectedCellsOnLine(1, cells));
    EXPECT_EQ(cells.startCellX, 2);
    EXPECT_EQ(cells.endCellX, -1);
    ASSERT_TRUE(s.sel.SelectedCellsOnLine(2, cells));
    EXPECT_EQ(cells.startCellX, 1);
    EXPECT_EQ(cells.endCellX, -1);
    ASSERT_TRUE(s.sel.SelectedCellsOnLine(3, cells));
    EXPECT_EQ(cells.endCellX, 2);
    // False means that the line has nothing selected; the contents of `cells` are not looked at in
    // that case.
    EXPECT_FALSE(s.sel.SelectedCellsOnLine(4, cells));

    s.Select(smNormal, {2, 1}, {1, 2}); // ends at the start of line 2: nothing there
    EXPECT_FALSE(s.sel.SelectedCellsOnLine(2, cells));

    s.Select(smColumn, {1, 1}, {3, 2}); // byte 3 of line 2 is cell 10
    ASSERT_TRUE(s.sel.SelectedCellsOnLine(2, cells));
    EXPECT_EQ(cells.startCellX, 1);
    EXPECT_EQ(cells.endCellX, 10);
}

TEST(Selection, CollapsingClampsAndMovesOntoACharacterStart) {
    SelStack s("a" + kWide + "b\nxy\n");
    s.sel.CollapseTo({3, 1}); // inside the wide character (bytes 2..4)
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{2, 1}));
    EXPECT_EQ(s.sel.EndPoint(), (TPoint{2, 1}));
    s.sel.CollapseTo({4, 9});
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{4, 2}));
    // From here on the byte is clamped to one past the last character, which is 3 for "xy".
    s.caret.SetAllowPastEnd(false);
    s.sel.CollapseTo({40, 2});
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{3, 2}));
    s.sel.CollapseTo({-4, 0});
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{1, 1}));
}

// Setting the default mode also makes it the active one. A later change of the active mode lasts
// until the next collapse, which brings the default back.
TEST(Selection, ModeChangesAndCollapseRestoreTheDefault) {
    SelStack s("abc\ndef\n");
    s.sel.SetDefaultMode(smLine);
    EXPECT_EQ(s.sel.ActiveMode(), smLine);
    s.sel.SetActiveMode(smColumn);
    s.sel.SetActiveMode(smCurrent); // changes nothing
    EXPECT_EQ(s.sel.ActiveMode(), smColumn);
    s.sel.CollapseTo({1, 1});
    EXPECT_EQ(s.sel.ActiveMode(), smLine);

    s.Select(smNormal, {1, 1}, {3, 2});
    // Opening the block asks for repaints too; clearing them leaves just those caused by the mode
    // change.
    s.repaints.clear();
    s.sel.SetActiveMode(smLine);
    ASSERT_FALSE(s.repaints.empty());
    // A mode change on an open block alters what is covered on its lines, and the request carries
    // (-1, -1) instead of a range of lines.
    EXPECT_EQ(s.repaints.back(), std::make_pair(-1, -1));

    // Disabling drops the block that is open, and also stops `SetEndPoint` from opening a new one.
    s.sel.SetEnabled(false);
    EXPECT_FALSE(s.sel.HasSelection());
    s.sel.SetEndPoint({2, 2}); // a disabled selection cannot open
    EXPECT_FALSE(s.sel.HasSelection());
}

// The stack's constructor gave the selection its caret, so moving the caret is enough to move the
// selection. What a move does depends on the flags set here: collapse by default, extend, or leave
// the block alone.
TEST(Selection, FollowsTheCaret) {
    SelStack s("abcdef\nghijkl\n");
    s.caret.SetBytePoint({2, 1});
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{2, 1}));

    // Extending: the end moves with the caret, the anchor stays.
    s.sel.SetExtendsWithCaret(true);
    s.caret.SetBytePoint({5, 1});
    s.caret.SetBytePoint({3, 2});
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{2, 1}));
    EXPECT_EQ(s.sel.EndPoint(), (TPoint{3, 2}));
    EXPECT_EQ(s.sel.SelectedText(), "bcdef\ngh");

    // A plain move collapses onto the caret.
    s.sel.SetExtendsWithCaret(false);
    s.caret.SetBytePoint({1, 1});
    EXPECT_FALSE(s.sel.HasSelection());
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{1, 1}));

    // A persistent block stays; so does one under the persistence lock.
    s.Select(smNormal, {2, 1}, {4, 1});
    s.sel.SetPersistentBlock(true);
    s.caret.SetBytePoint({6, 2});
    EXPECT_TRUE(s.sel.HasSelection());
    // Clearing the flag acts at once and does not wait for the next caret move.
    s.sel.SetPersistentBlock(false); // the caret is not on the block: it collapses there
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{6, 2}));
    EXPECT_FALSE(s.sel.HasSelection());

    s.Select(smNormal, {2, 1}, {4, 1});
    s.sel.RaisePersistenceLock();
    s.caret.SetBytePoint({1, 2});
    EXPECT_TRUE(s.sel.HasSelection());
    // Lowering the lock leaves the block open even though the caret stands elsewhere, unlike
    // clearing the persistent flag. The checks after the next move rely on that.
    s.sel.LowerPersistenceLock();

    // The next caret move can be skipped once.
    s.sel.SetSkipNextCaretMove();
    s.caret.SetBytePoint({2, 2});
    EXPECT_TRUE(s.sel.HasSelection());
    s.caret.SetBytePoint({3, 2});
    EXPECT_FALSE(s.sel.HasSelection());
}

// Without the lock, a plain caret move made after setting the block would collapse it. Under the
// lock both can be set in either order, as long as the caret ends on one side of the block, here
// its end at {4, 2}.
TEST(Selection, SettingTheBlockThenMovingTheCaretKeepsTheBlockInEitherOrder) {
    for (bool caretFirst : {false, true}) {
        SelStack s("abcdef\nghijkl\n");
        {
            TSynPointLock caretLock(s.caret);
            if (caretFirst) s.caret.SetBytePoint({4, 2});
            s.sel.CollapseTo({2, 1});
            s.sel.SetEndPoint({4, 2});
            if (!caretFirst) s.caret.SetBytePoint({4, 2});
        }
        // Checked after the inner scope, so the caret lock has been released and anything it held
        // back has already run.
        EXPECT_TRUE(s.sel.HasSelection()) << caretFirst;
        EXPECT_EQ(s.sel.SelectedText(), "bcdef\nghi") << caretFirst;
    }
}

// The side that moves is the one the caret stood on before the move. The caret goes from 2 to 3
// while the block is 2 to 5, so the anchor follows to 3 and "cd" is left.
TEST(Selection, ExtendingFromTheAnchorSideMovesTheAnchor) {
    SelStack s("abcdef\n");
    s.caret.SetBytePoint({2, 1});
    s.sel.SetEndPoint({5, 1}); // the caret stands on the anchor
    s.sel.SetExtendsWithCaret(true);
    s.caret.SetBytePoint({3, 1});
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{3, 1}));
    EXPECT_EQ(s.sel.EndPoint(), (TPoint{5, 1}));
    EXPECT_EQ(s.sel.SelectedText(), "cd");
    // A hidden selection is not extended: a new one starts at the caret's previous place.
    s.sel.SetHidden(true);
    s.caret.SetBytePoint({1, 1});
    EXPECT_FALSE(s.sel.Hidden());
    EXPECT_EQ(s.sel.AnchorPoint(), (TPoint{3, 1}));
    EXPECT_EQ(s.sel.EndPoint(), (TPoint{1, 1}));
}

TEST(Selection, FollowsEditsAndKeepsTypedTextAtItsEdgesOutside) {
    SelStack s("abcdef\nghijkl\n");
    s.caret.SetBytePoint({1, 2});
    s.Select(smNormal, {2, 1}, {4, 1});
    s.sel.SetPersistentBlock(true);
    s.tabs.InsertText(1, 1, "XY");
    EXPECT_EQ(s.sel.SelectedText(), "bc");
    s.tabs.InsertText(4, 1, "<"); // at the block's start
    s.tabs.InsertText(7, 1, ">"); // at its end
    // `Get` counts lines from 0, while points and the edit calls count from 1.
    EXPECT_EQ(s.tabs.Get(0), "XYa<bc>def");
    EXPECT_EQ(s.sel.SelectedText(), "bc");
    // Breaking at byte 1 moves the whole text down a line, so the block keeps its bytes and
    // changes its line from 1 to 2.
    s.tabs.BreakLine(1, 1);
    EXPECT_EQ(s.sel.SelectedText(), "bc");
    EXPECT_EQ(s.sel.FirstPoint(), (TPoint{5, 2}));
}

// There is one more piece than there are breaks, so empty text gives one empty piece and a
// trailing break gives an empty last piece. The flag decides whether LF followed by CR is one
// break or two; CR LF is one break even with the flag off.
TEST(Selection, SplitAtLineBreaks) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitAtLineBreaks("", false), V{""});
    EXPECT_EQ(SplitAtLineBreaks("a\nb", false), (V{"a", "b"}));
    EXPECT_EQ(SplitAtLineBreaks("a\r\nb\n", false), (V{"a", "b", ""}));
    EXPECT_EQ(SplitAtLineBreaks("a\rb", false), (V{"a", "b"}));
    EXPECT_EQ(SplitAtLineBreaks("a\n\rb", false), (V{"a", "", "b"}));
    EXPECT_EQ(SplitAtLineBreaks("a\n\rb", true), (V{"a", "b"}));
}

TEST(Selection, ReplaceInEachModeThenUndoRestoresTheTextExactly) {
    const std::string text = "first line\nsecond  \n\tthird\nfour\n";
    struct Case {
        const char* name;
        TSynSelectionMode mode;
        // The caret is given apart from the block, because the selection's points are set without
        // moving it.
        TPoint anchor, end, caret;
        std::string paste;
        // Decides how the pasted text goes in. Normal mode joins the last piece to what follows
        // the block; line mode inserts before the first selected line, or before the caret line
        // when nothing is selected; column mode puts one piece on each successive line at the same
        // cell, adding lines at the end of the text if needed.
        TSynSelectionMode pasteMode;
        std::string expected;
        // The caret ends just behind the inserted text. For "!" at {8, 4}, "four" ends at byte 4,
        // so three blanks fill bytes 5 to 7, the mark goes to byte 8 and the caret to 9.
        TPoint expectedCaret;
    } cases[] = {
        {"normal: typed over in one line",
         smNormal,
         {1, 1},
         {6, 1},
         {6, 1},
         "1st",
         smNormal,
         "1st line\nsecond  \n\tthird\nfour\n",
         {4, 1}},
        {"normal: over lines, nothing inserted",
         smNormal,
         {7, 1},
         {3, 3},
         {3, 3},
         "",
         smNormal,
         "first hird\nfour\n",
         {7, 1}},
        {"normal: several lines inserted",
         smNormal,
         {3, 2},
         {5, 2},
         {5, 2},
         "A\nBB\nC",
         smNormal,
         "first line\nseA\nBB\nCnd  \n\tthird\nfour\n",
         {2, 4}},
        {"normal: insert without selection",
         smNormal,
         {2, 4},
         {2, 4},
         {2, 4},
         "x\r\ny",
         smNormal,
         "first line\nsecond  \n\tthird\nfx\nyour\n",
         {2, 5}},
        {"normal: past the line end",
         smNormal,
         {8, 4},
         {8, 4},
         {8, 4},
         "!",
         smNormal,
         "first line\nsecond  \n\tthird\nfour   !\n",
         {9, 4}},
        {"normal: from past a line end over lines",
         smNormal,
         {13, 1},
         {3, 2},
         {3, 2},
         "",
         smNormal,
         "first line  cond  \n\tthird\nfour\n",
         {13, 1}},
        {"line: whole lines replaced",
         smLine,
         {3, 2},
         {2, 3},
         {2, 3},
         "new\n",
         smLine,
         "first line\nnew\nfour\n",
         {1, 3}},
        {"line: last lines deleted",
         smLine,
         {2, 3},
         {1, 4},
         {1, 4},
         "",
         smLine,
         "first line\nsecond  \n",
         {1, 2}},
        {"line: inserted before the caret line",
         smLine,
         {2, 2},
         {2, 2},
         {2, 2},
         "a\nb\nc",
         smLine,
         "first line\na\nb\ncsecond  \n\tthird\nfour\n",
         {2, 4}},
        {"column: block deleted",
         smColumn,
         {2, 1},
         {4, 2},
         {4, 2},
         "",
         smColumn,
         "fst line\nsond\n\tthird\nfour\n",
         {2, 1}},
        {"column: block replaced",
         smColumn,
         {2, 1},
         {4, 2},
         {4, 2},
         "XY\nZW",
         smColumn,
         "fXYst line\nsZWond  \n\tthird\nfour\n",
         {4, 2}},
        // Cell 3 lies inside line 3's tab: the piece goes before the tab.
        {"column: paste over a tab line",
         smColumn,
         {3, 2},
         {3, 2},
         {3, 2},
         "1\n2\n3",
         smColumn,
         "first line\nse1cond  \n2\tthird\nfo3ur\n",
         {4, 4}},
        {"column: paste on the last line appends padded lines",
         smColumn,
         {5, 4},
         {5, 4},
         {5, 4},
         "ab\ncd",
         smColumn,
         "first line\nsecond  \n\tthird\nfourab\n    cd\n",
         {7, 5}},
        {"column: CR LF and LF CR both break once",
         smColumn,
         {1, 1},
         {1, 1},
         {1, 1},
         "a\r\nb\n\rc",
         smColumn,
         "afirst line\nbsecond  \nc\tthird\nfour\n",
         {2, 3}},
        {"current: the active mode",
         smLine,
         {1, 4},
         {1, 4},
         {1, 4},
         "x\n",
         smCurrent,
         "first line\nsecond  \n\tthird\nx\nfour\n",
         {1, 5}},
    };
    for (const Case& k : cases) {
        SelStack s(text);
        // Drops whatever loading may have recorded, so that the undo loop below stops at the
        // starting text.
        s.store.Undos().Clear();
        // Must come before the points are set, since a plain caret move collapses the selection
        // onto the caret.
        s.caret.SetBytePoint(k.caret);
        // The default is set rather than just the active mode, so a collapse during the
        // replacement does not switch to another mode.
        s.sel.SetDefaultMode(k.mode);
        s.sel.SetAnchorPoint(k.anchor);
        s.sel.SetEndPoint(k.end);
        s.Replace(k.pasteMode, k.paste);
        EXPECT_EQ(s.tabs.Text(), k.expected) << k.name;
        EXPECT_EQ(s.caret.BytePoint(), k.expectedCaret) << k.name;
        EXPECT_FALSE(s.sel.HasSelection()) << k.name;
        EXPECT_EQ(s.sel.AnchorPoint(), s.caret.BytePoint()) << k.name;
        // Runs until nothing is left, so the check does not depend on how many steps the
        // replacement was recorded in.
        while (s.Undo()) {
        }
        EXPECT_EQ(s.tabs.Text(), text) << k.name;
        while (s.Redo()) {
        }
        EXPECT_EQ(s.tabs.Text(), k.expected) << k.name;
    }
}

// Empty text has no lines at all, not one empty line, so there is nothing to insert into until a
// line is added. That line belongs to the same undo step: one undo brings the count back to 0.
TEST(Selection, ReplacingIntoAnEmptyTextAddsTheLineFirst) {
    SelStack s("");
    ASSERT_EQ(s.tabs.Count(), 0);
    s.Replace(smNormal, "hello");
    EXPECT_EQ(s.tabs.Text(), "hello\n");
    EXPECT_EQ(s.caret.BytePoint(), (TPoint{6, 1}));
    ASSERT_TRUE(s.Undo());
    EXPECT_EQ(s.tabs.Count(), 0);
}

TEST(Selection, ReplaceNotifiesOnce) {
    SelStack s("abc\ndef\n");
    s.Select(smNormal, {2, 1}, {2, 2});
    // `Select` sends notices of its own, so the count starts again here. The replacement removes a
    // block over two lines and inserts three pieces, yet listeners hear of it once.
    s.selectionNotices = 0;
    s.Replace(smNormal, "x\ny\nz");
    EXPECT_EQ(s.selectionNotices, 1);
}

// ---- the control's side

namespace {

// The editor keeps working with the host it is given, so the host is declared first: it is built
// before the editor and destroyed after it.
struct Control {
    quillet::test::TFakeHost host;
    TSynEdit edit{host};
    std::vector<TSynStatusChanges> statusCalls;
    explicit Control(std::string_view text) {
        edit.SetText(text);
        // Connected after the text is loaded, so `statusCalls` starts without the changes that
        // loading causes.
        edit.OnStatusChange = [this](TCustomSynEdit&, TSynStatusChanges c) {
            statusCalls.push_back(c);
        };
    }
};

} // namespace

TEST(ControlSelection, SelectingCommandsExtendAndReportOncePerCommand) {
    Control c("hello world\nsecond\n");
    c.edit.SetCaretXY({3, 1});
    // Placing the caret is reported as well, and would upset the count of three below.
    c.statusCalls.clear();
    c.edit.ExecuteCommand(ecSelRight);
    c.edit.ExecuteCommand(ecSelRight);
    c.edit.ExecuteCommand(ecSelDown);
    EXPECT_EQ(c.edit.SelText(), "llo world\nseco");
    EXPECT_EQ(c.edit.BlockBegin(), (TPoint{3, 1}));
    EXPECT_EQ(c.edit.BlockEnd(), (TPoint{5, 2}));
    ASSERT_EQ(c.statusCalls.size(), 3u);
    EXPECT_EQ(c.statusCalls[0], (TSynStatusChanges{scCaretX, scSelection}));
    EXPECT_EQ(c.statusCalls[2], (TSynStatusChanges{scCaretY, scSelection}));
    EXPECT_FALSE(c.edit.BlockSelection().ExtendsWithCaret()); // only while the command runs

    c.edit.ExecuteCommand(ecColSelUp);
    EXPECT_EQ(c.edit.SelectionMode(), smColumn);
    EXPECT_EQ(c.edit.SelText(), "ll");
    c.edit.ExecuteCommand(ecColSelDown);
    EXPECT_EQ(c.edit.SelText(), "ll\nco");

    c.edit.ExecuteCommand(ecLeft); // a plain move drops the selection
    EXPECT_FALSE(c.edit.SelAvail());
    EXPECT_EQ(c.edit.SelectionMode(), smNormal);
}

TEST(ControlSelection, ReplacingTheSelectionUndoesWithCaretAndSelection) {
    Control c("one two three\n");
    // The arguments are the caret, then the block's two points. "two" occupies bytes 5 to 7, so
    // its exclusive end is 8.
    c.edit.SetCaretAndSelection({8, 1}, {5, 1}, {8, 1});
    ASSERT_EQ(c.edit.SelText(), "two");
    c.edit.SetSelText("2");
    EXPECT_EQ(c.edit.Text(), "one 2 three\n");
    EXPECT_EQ(c.edit.LogicalCaretXY(), (TPoint{6, 1}));
    EXPECT_FALSE(c.edit.SelAvail());

    ASSERT_TRUE(c.edit.Undo());
    EXPECT_EQ(c.edit.Text(), "one two three\n");
    // Undo brings back the selection and caret as well as the text, so the user sees the state
    // from before the replacement.
    EXPECT_EQ(c.edit.SelText(), "two");
    EXPECT_EQ(c.edit.LogicalCaretXY(), (TPoint{8, 1}));
    ASSERT_TRUE(c.edit.Redo());
    EXPECT_EQ(c.edit.Text(), "one 2 three\n");
    EXPECT_EQ(c.edit.LogicalCaretXY(), (TPoint{6, 1}));
}

// Clearing leaves one empty line, hence "\n" and not an empty string. The second undo fails, which
// shows both that clearing was a single step and that loading the text left none behind.
TEST(ControlSelection, ClearTextIsOneUndoStepThroughTheSelection) {
    Control c("alpha\nbeta\ngamma\n");
    c.edit.SetCaretXY({3, 2});
    c.edit.ClearText();
    EXPECT_EQ(c.edit.Text(), "\n");
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{1, 1}));
    EXPECT_FALSE(c.edit.SelAvail());
    ASSERT_TRUE(c.edit.Undo());
    EXPECT_EQ(c.edit.Text(), "alpha\nbeta\ngamma\n");
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{3, 2}));
    EXPECT_FALSE(c.edit.Undo());
}

TEST(ControlSelection, OptionsReachCaretAndSelection) {
    Control c("a\tb\nshort\n");
    c.edit.SetCaretXY({20, 2});
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{20, 2})); // eoScrollPastEol is a default
    // The change takes effect on the caret at once: it is pulled from cell 20 to 6, just behind
    // the five letters of "short".
    c.edit.SetOptions(c.edit.Options() - TSynEditorOptions{eoScrollPastEol});
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{6, 2}));

    c.edit.SetCaretXY({5, 1});
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{5, 1})); // inside the tab
    // In "a<tab>b" the tab covers cells 2 to 8, so the caret at cell 5 goes back to the tab's
    // first cell, 2.
    c.edit.SetOptions2(c.edit.Options2() + TSynEditorOptions2{eoCaretSkipTab});
    EXPECT_EQ(c.edit.CaretXY(), (TPoint{2, 1}));

    c.edit.SetOptions(c.edit.Options() + TSynEditorOptions{eoNoSelection});
    c.edit.ExecuteCommand(ecSelRight);
    EXPECT_FALSE(c.edit.SelAvail());

    // Selections have to be allowed again before a block can be set. With the persistent block
    // option on, the plain move up then leaves "sh" selected.
    c.edit.SetOptions(c.edit.Options() - TSynEditorOptions{eoNoSelection});
    c.edit.SetOptions2(c.edit.Options2() + TSynEditorOptions2{eoPersistentBlock});
    c.edit.SetCaretAndSelection({3, 2}, {1, 2}, {3, 2});
    c.edit.ExecuteCommand(ecUp);
    EXPECT_EQ(c.edit.SelText(), "sh");
}

// The caret exists on the host while the control has focus, and its pixel position follows the
// text position outside a paint lock. For {3, 2} that is two character widths to the right and one
// line height down.
TEST(ControlSelection, ScreenCaretFollowsFocusAndThePaintLock) {
    Control c("abc\ndef\n");
    EXPECT_FALSE(c.host.CaretCreated()); // no focus yet
    c.host.SetFocused(true);
    ASSERT_TRUE(c.host.CaretShown());
    const int w = c.edit.CharWidth(), h = c.edit.LineHeight();
    const int left = c.edit.TextAreaLeft(true);
    EXPECT_EQ(c.host.CaretPos(), (TPoint{left - 1, 1})); // the line caret straddles the cell edge

    {
        TSynPaintLockGuard lock(c.edit);
        c.edit.SetCaretXY({3, 2});
        // Still the old position: moving the screen caret waits until the lock is released.
        EXPECT_EQ(c.host.CaretPos(), (TPoint{left - 1, 1}));
    }
    EXPECT_EQ(c.host.CaretPos(), (TPoint{left + 2 * w - 1, h + 1}));
    // A cleared flag shows that the pending caret update has been carried out, not merely
    // recorded.
    EXPECT_FALSE(c.edit.StateFlags().Contains(sfCaretChanged));

    c.host.SetFocused(false);
    EXPECT_FALSE(c.host.CaretCreated());
    // The option is set while there is no screen caret, so focus has to come and go once: gaining
    // it creates the caret, and losing it then leaves the caret shown.
    c.edit.SetOptions(c.edit.Options() + TSynEditorOptions{eoPersistentCaret});
    c.host.SetFocused(true);
    c.host.SetFocused(false);
    EXPECT_TRUE(c.host.CaretShown());
}

// While the caret stays on the line, the view shows both typed blanks. They are removed when the
// caret goes down, and the last check makes sure that they are not left behind in the underlying
// buffer.
TEST(ControlSelection, TrailingBlanksGoWhenTheCaretLeavesTheLine) {
    Control c("ab\ncd\n");
    c.edit.SetCaretXY({3, 1});
    c.edit.ExecuteCommand(ecChar, " ");
    c.edit.ExecuteCommand(ecChar, " ");
    EXPECT_EQ(c.edit.TextView().Get(0), "ab  ");
    c.edit.ExecuteCommand(ecDown);
    EXPECT_EQ(c.edit.TextView().Get(0), "ab");
    EXPECT_EQ(c.edit.TextBuffer().Get(0), "ab");
}
