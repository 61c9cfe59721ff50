// Mouse actions: choosing among bindings, the conflict rule, the default tables, and presses,
// drags and releases through a fake host (selecting, drag and drop, middle paste, context menu,
// scrolling while dragging, Ctrl+mouse links).
#include "tests/editor/mouse_fixture.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::mouse_test;

namespace {

// Builds the event that ChooseAction matches against; by default it is a single click going down.
// The fields not set here keep their own defaults.
TSynEditMouseActionInfo Press(TMouseButton button, TShiftState shift,
                              TSynMAClickCount clicks = ccSingle, TSynMAClickDir dir = cdDown) {
    TSynEditMouseActionInfo info;
    info.button = button;
    info.shift = shift;
    info.clickCount = clicks;
    info.dir = dir;
    return info;
}

const char* kText = "alpha beta gamma\n"
                    "second line here\n"
                    "\n"
                    "third para\n"
                    "x\ty\n"
                    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"; // three wide characters

} // namespace

// The cases show the matching rule: the pressed modifiers, reduced to the action's mask, must
// equal the action's shift. Ctrl+Shift+Left under the mask Ctrl leaves Ctrl and matches. An action
// with mask 0 accepts any modifiers and serves as the fallback.
TEST(MouseActions, ChooseActionByPriorityAndFallback) {
    // Each case lists actions as (shift, mask, command, priority); the press is left, single, down.
    struct Act {
        TShiftState shift, mask;
        TSynEditorMouseCommand command;
        std::uint16_t priority;
    };
    struct Case {
        const char* name;
        std::vector<Act> actions;
        TShiftState pressed;
        // Otherwise the index of the action already tried, as when it did not handle the press and
        // the next candidate is wanted.
        int previousIndex;               // -1: first choice
        TSynEditorMouseCommand expected; // 99: none
    } cases[] = {
        {"specific beats fallback of equal priority",
         {{0, 0, 6, 0}, {ssCtrl, ssCtrl, 7, 0}},
         ssCtrl,
         -1,
         7},
        {"fallback wins only with a strictly lower priority",
         {{0, 0, 6, 0}, {ssCtrl, ssCtrl, 7, 1}},
         ssCtrl,
         -1,
         6},
        {"specific with a lower priority wins",
         {{0, 0, 6, 2}, {ssCtrl, ssCtrl, 7, 1}},
         ssCtrl,
         -1,
         7},
        {"modifiers outside the mask are ignored",
         {{ssCtrl, ssCtrl, 7, 0}},
         ssCtrl | ssShift | ssLeft,
         -1,
         7},
        {"a required modifier missing", {{ssCtrl, ssCtrl, 7, 0}}, ssShift, -1, 99},
        {"a masked modifier that must be off", {{0, ssShift, 7, 0}}, ssShift, -1, 99},
        {"first in list order wins a tie", {{0, 0, 6, 0}, {0, 0, 8, 0}}, 0, -1, 6},
        {"after a previous action only higher priorities",
         {{0, 0, 6, 0}, {0, 0, 8, 0}, {0, 0, 9, 1}},
         0,
         0,
         9},
        {"nothing above the previous", {{0, 0, 6, 3}}, 0, 0, 99},
    };
    for (const Case& k : cases) {
        TSynEditMouseActions list;
        {
            // While this guard lives, conflicting actions can be added without an exception. The
            // tie case needs that, as its two actions differ in nothing but the command. The inner
            // block ends the update before an action is chosen.
            TSynMouseActionsUpdate update(list);
            for (const Act& a : k.actions)
                list.AddAction(a.command, false, mbLeft, ccSingle, cdDown, a.shift, a.mask, 0,
                               a.priority);
        }
        // This points into the list, so the list must not change between here and the choice. With
        // item 0 of priority 0 as the previous action, the other item of priority 0 is passed over
        // and command 9 with priority 1 is chosen.
        const TSynEditMouseAction* previous =
            k.previousIndex >= 0 ? &list.Items(k.previousIndex) : nullptr;
        const TSynEditMouseAction* chosen = list.ChooseAction(Press(mbLeft, k.pressed), previous);
        EXPECT_EQ(chosen ? chosen->command : 99, k.expected) << k.name;
    }
    // Button, click count (ccAny matches all) and direction must match too.
    TSynEditMouseActions list;
    list.AddAction(mcSelectWord, true, mbLeft, ccAny, cdDown, 0, 0);
    EXPECT_NE(list.ChooseAction(Press(mbLeft, 0, ccTriple)), nullptr);
    EXPECT_EQ(list.ChooseAction(Press(mbRight, 0)), nullptr);
    EXPECT_EQ(list.ChooseAction(Press(mbLeft, 0, ccSingle, cdUp)), nullptr);
}

// Two actions conflict when one press could match both at the same priority and they would do
// different things. The test first adds the neighbours that are allowed, then those that are
// refused, and then checks replacement and whole lists.
TEST(MouseActions, ConflictsRaiseAndAreRemoved) {
    TSynEditMouseActions list;
    list.AddAction(mcSelectWord, true, mbLeft, ccDouble, cdDown, 0, ssCtrl);
    // Identical actions, other priorities, other directions and a fallback beside a specific one do
    // not conflict.
    EXPECT_NO_THROW(list.AddAction(mcSelectWord, true, mbLeft, ccDouble, cdDown, 0, ssCtrl));
    // The trailing 0 and 1 are the option and the priority, in that order.
    EXPECT_NO_THROW(list.AddAction(mcSelectLine, true, mbLeft, ccDouble, cdDown, 0, ssCtrl, 0, 1));
    EXPECT_NO_THROW(list.AddAction(mcSelectLine, true, mbLeft, ccDouble, cdUp, 0, ssCtrl));
    EXPECT_NO_THROW(list.AddAction(mcSelectLine, true, mbLeft, ccDouble, cdDown, 0, 0));
    // One action needs Ctrl up and the other needs it down, so no press matches both.
    EXPECT_NO_THROW(list.AddAction(mcSelectLine, true, mbLeft, ccDouble, cdDown, ssCtrl, ssCtrl));
    const int count = list.Count();
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and the loop could not deduce one for the list.
    for (auto add : {+[](TSynEditMouseActions& l) {
                         l.AddAction(mcSelectLine, true, mbLeft, ccDouble, cdDown, 0, ssCtrl);
                     },
                     +[](TSynEditMouseActions& l) {
                         // The command is the same, but it leaves the caret alone, and ccAny
                         // overlaps the double click already bound.
                         l.AddAction(mcSelectWord, false, mbLeft, ccAny, cdDown, 0, ssCtrl);
                     },
                     +[](TSynEditMouseActions& l) {
                         // The masks differ, yet a double click with neither Ctrl nor Alt matches
                         // both actions. The final 1 is the option, not a priority, so the actions
                         // still differ at equal priority.
                         l.AddAction(mcSelectWord, true, mbLeft, ccDouble, cdDown, 0,
                                     ssCtrl | ssAlt, 1);
                     }}) {
        try {
            add(list);
            ADD_FAILURE() << "no conflict raised";
        } catch (const ESynMouseCmdError& e) {
            EXPECT_STREQ(e.what(), "Mouse-Shortcut already exists");
        }
        // A refused action must not stay in the list, or the next round would start from a
        // different set.
        EXPECT_EQ(list.Count(), count);
    }
    // Replacing an item is checked the same way and leaves the item as it was.
    EXPECT_THROW(
        list.SetItem(1, {0, ssCtrl, mbLeft, ccDouble, cdDown, mcSelectParagraph, true, 0, 0}),
        ESynMouseCmdError);
    // Item 1 is the identical action added second, which shows that duplicates are kept as entries
    // of their own.
    EXPECT_EQ(list.Items(1).command, mcSelectWord);

    // A whole list given to the control keeps the first of two conflicting actions and reports the
    // rest.
    TSynEditMouseActions given;
    {
        // The guard lets the list hold two double-click actions that AddAction would otherwise
        // refuse, so the conflict first shows when the control takes the list.
        TSynMouseActionsUpdate update(given);
        given.AddAction(mcSelectWord, true, mbLeft, ccDouble, cdDown, 0, 0);
        given.AddAction(mcSelectLine, true, mbLeft, ccDouble, cdDown, 0, 0);
        given.AddAction(mcSelectParagraph, true, mbLeft, ccTriple, cdDown, 0, 0);
    }
    MouseView v("text");
    // The exception does not undo the assignment: of the three actions, the first and the third
    // are in place afterwards.
    EXPECT_THROW(v.edit.SetMouseActions(&given), ESynMouseCmdError);
    ASSERT_EQ(v.edit.MouseActions().Count(), 2);
    EXPECT_EQ(v.edit.MouseActions().Items(0).command, mcSelectWord);
    EXPECT_EQ(v.edit.MouseActions().Items(1).command, mcSelectParagraph);
    // A null list empties the control's table; it does not bring the defaults back.
    v.edit.SetMouseActions(nullptr);
    EXPECT_EQ(v.edit.MouseActions().Count(), 0);
}

TEST(MouseActions, DefaultTablesAndTheOptionsThatChangeThem) {
    const TShiftState sa = ssShift | ssAlt;
    // The fields run shift, mask, button, clicks, direction, command, caret move, option,
    // priority, which is not the order of AddAction. The rows with Shift differ from those without
    // it in option 1, which extends from the existing anchor. Ctrl is outside the mask of the
    // first four rows, so Ctrl+Alt still matches the column row.
    const std::vector<TSynEditMouseAction> text = {
        {0, sa, mbLeft, ccSingle, cdDown, mcBeginSelection, true, 0, 0},
        {ssShift, sa, mbLeft, ccSingle, cdDown, mcBeginSelection, true, 1, 0},
        {ssAlt, sa, mbLeft, ccSingle, cdDown, mcBeginColumnSelection, true, 0, 0},
        {sa, sa, mbLeft, ccSingle, cdDown, mcBeginColumnSelection, true, 1, 0},
        {0, 0, mbRight, ccSingle, cdUp, mcContextMenu, false, 0, 0},
        {0, 0, mbLeft, ccDouble, cdDown, mcSelectWord, true, 0, 0},
        {0, 0, mbLeft, ccTriple, cdDown, mcSelectLine, true, 0, 0},
        {0, 0, mbLeft, ccQuad, cdDown, mcSelectParagraph, true, 0, 0},
        {0, 0, mbMiddle, ccSingle, cdDown, mcPastePrimary, true, 0, 0},
        {ssCtrl, ssShift | ssAlt | ssCtrl, mbLeft, ccSingle, cdUp, mcFollowLink, false, 0, 0},
    };
    MouseView v("text");
    // The order is compared too, and the checks on items 4 and 5 below depend on it: 4 is the
    // right click, 5 the double click.
    EXPECT_EQ(v.edit.MouseActions().Actions(), text);
    // The mask is 0, so any modifier is accepted, and the caret stays put so that the press does
    // not disturb the selection to be dragged.
    const std::vector<TSynEditMouseAction> sel = {
        {0, 0, mbLeft, ccSingle, cdDown, mcBeginDragMove, false, 0, 0}};
    EXPECT_EQ(v.edit.MouseSelActions().Actions(), sel);

    auto commandCount = [](const TSynEditMouseActions& list, TSynEditorMouseCommand command) {
        int n = 0;
        for (const TSynEditMouseAction& a : list.Actions())
            n += a.command == command;
        return n;
    };
    const TSynEditorOptions base = v.edit.Options();
    // Changing the options rebuilds the tables: the double click now selects the line and the
    // right click moves the caret.
    v.edit.SetOptions(base + TSynEditorOptions{eoDoubleClickSelectsLine, eoRightMouseMovesCursor});
    EXPECT_EQ(v.edit.MouseActions().Items(5).command, mcSelectLine);
    EXPECT_TRUE(v.edit.MouseActions().Items(4).moveCaret);
    // This starts from base again, so the two options set above are gone and items 4 and 5 return
    // to their default behaviour.
    v.edit.SetOptions(
        base + TSynEditorOptions{eoShowCtrlMouseLinks, eoDragDropEditing, eoAltSetsColumnMode});
    EXPECT_EQ(v.edit.MouseActions().Items(5).command, mcSelectWord);
    EXPECT_FALSE(v.edit.MouseActions().Items(4).moveCaret);
    EXPECT_EQ(commandCount(v.edit.MouseActions(), mcFollowLink), 1);
    // The control began with the full default tables, though its options did not ask for links,
    // dragging or column mode. Setting those same options again derives the tables from them, and
    // these entries disappear.
    v.edit.SetOptions(base);
    EXPECT_EQ(commandCount(v.edit.MouseActions(), mcFollowLink), 0);
    EXPECT_EQ(commandCount(v.edit.MouseActions(), mcBeginColumnSelection), 0);
    EXPECT_EQ(v.edit.MouseSelActions().Count(), 0);
    // Loading the defaults restores the full tables whatever the options say, so the text table
    // equals one loaded outside any control.
    v.edit.MouseActions().LoadDefaultActions();
    v.edit.MouseSelActions().LoadDefaultActions();
    TSynEditMouseTextActions fresh;
    fresh.LoadDefaultActions();
    EXPECT_TRUE(v.edit.MouseActions().SameActions(fresh));
    EXPECT_FALSE(v.edit.MouseSelActions().SameActions(fresh));
}

// Presses, moves and releases addressed by cell; the result is the caret, the selected text and
// the text.
TEST(MouseInput, ClicksAndDragsSelect) {
    // A Click step ignores its second point, and a Drag step ignores its click count.
    enum Kind { Click, Drag };
    struct Case {
        const char* name;
        std::vector<std::tuple<Kind, TPoint, TPoint, TShiftState, int>>
            steps; // kind, from, to, shift, clicks
        TPoint caretCell;
        std::string selected;
    } cases[] = {
        {"click places the caret", {{Click, {7, 1}, {}, 0, 1}}, {7, 1}, ""},
        {"click past the line end", {{Click, {30, 2}, {}, 0, 1}}, {30, 2}, ""},
        {"click in a tab stays in the tab's cells", {{Click, {5, 5}, {}, 0, 1}}, {5, 5}, ""},
        {"double click selects the word", {{Click, {8, 1}, {}, 0, 2}}, {11, 1}, "beta"},
        {"triple click selects the line", {{Click, {8, 1}, {}, 0, 3}}, {17, 1}, "alpha beta gamma"},
        {"quad click selects the paragraph",
         {{Click, {3, 2}, {}, 0, 4}},
         {17, 2},
         "alpha beta gamma\nsecond line here"},
        {"quad click on a blank line", {{Click, {1, 3}, {}, 0, 4}}, {1, 3}, ""},
        {"shift+click extends from the anchor",
         {{Click, {3, 1}, {}, 0, 1}, {Click, {6, 2}, {}, ssShift, 1}},
         {6, 2},
         "pha beta gamma\nsecon"},
        {"shift+click extends an existing selection",
         {{Drag, {3, 1}, {6, 1}, 0, 1}, {Click, {4, 2}, {}, ssShift, 1}},
         {4, 2},
         "pha beta gamma\nsec"},
        {"drag across lines", {{Drag, {3, 1}, {4, 2}, 0, 1}}, {4, 2}, "pha beta gamma\nsec"},
        {"drag backwards", {{Drag, {7, 2}, {1, 1}, 0, 1}}, {1, 1}, "alpha beta gamma\nsecond"},
        {"alt+drag selects a column", {{Drag, {2, 1}, {5, 2}, ssAlt, 1}}, {5, 2}, "lph\neco"},
        // The chord for desktops that keep Alt+drag for moving windows.
        {"ctrl+alt+drag selects a column",
         {{Drag, {2, 1}, {5, 2}, ssCtrl | ssAlt, 1}},
         {5, 2},
         "lph\neco"},
        {"alt+shift+click extends in column mode",
         {{Click, {2, 1}, {}, 0, 1}, {Click, {5, 2}, {}, ssShift | ssAlt, 1}},
         {5, 2},
         "lph\neco"},
    };
    for (const Case& k : cases) {
        // A new control for each case keeps the selection and the anchor of one case out of the
        // next.
        MouseView v(kText);
        for (const auto& [kind, from, to, shift, clicks] : k.steps) {
            if (kind == Click)
                v.Click(from, shift, mbLeft, clicks);
            else
                v.Drag(from, to, shift);
        }
        EXPECT_EQ(v.edit.CaretXY(), k.caretCell) << k.name;
        EXPECT_EQ(v.edit.SelText(), k.selected) << k.name;
        // The release must give back the mouse capture taken by the press.
        EXPECT_FALSE(v.host.HasMouseCapture()) << k.name;
        EXPECT_EQ(v.edit.Text(), std::string(kText) + "\n") << k.name;
    }
}

TEST(MouseInput, ClickInAWideCharacterLandsOnACharacterBoundary) {
    MouseView v(kText);
    for (int cell : {1, 2, 3, 4, 5, 6}) {
        v.Click({cell, 6});
        const int caretCell = v.edit.CaretX();
        // The characters start at cells 1, 3 and 5 and the line ends before cell 7, so each valid
        // caret cell is odd. An even cell lies inside a character and may go to either side, hence
        // the tolerance of one.
        EXPECT_EQ(caretCell % 2, 1) << "cell " << cell;
        EXPECT_LE(std::abs(caretCell - cell), 1) << "cell " << cell;
    }
}

// A press merely arms selecting; the state changes to selecting once the pointer has moved far
// enough, so a slightly shaky click does not select text.
TEST(MouseInput, SelectingStartsOnlyPastTheThreshold) {
    MouseView v(kText);
    EXPECT_EQ(v.edit.MouseInput().SelectThresholdX(), 4); // 8-pixel cells
    EXPECT_EQ(v.edit.MouseInput().SelectThresholdY(), 4);
    const TPoint p = v.At({3, 1});
    v.DownPx(p);
    EXPECT_TRUE(v.edit.StateFlags().Contains(sfWaitForMouseSelecting));
    // Offsets of 1 and 3 pixels stay below the threshold of 4. Both are measured from the press,
    // not from the previous move.
    v.MovePx({p.x + 1, p.y + 1});
    v.MovePx({p.x + 3, p.y});
    EXPECT_FALSE(v.edit.StateFlags().Contains(sfMouseSelecting));
    EXPECT_FALSE(v.edit.SelAvail());
    v.MovePx({p.x + 12, p.y});
    EXPECT_TRUE(v.edit.StateFlags().Contains(sfMouseSelecting));
    // The press is at x = 18 and the move at x = 30. That is 29 pixels into the text, or 3.6
    // cells, which rounds to the boundary before cell 5, so cells 3 and 4 are selected.
    EXPECT_EQ(v.edit.SelText(), "ph");
    v.edit.MouseUp(mbLeft, 0, p.x + 12, p.y);
    EXPECT_GE(v.edit.offers, 1); // the selection is offered as the primary selection
}

// Each case selects a word by double click, drags it and drops it. The drop removes and inserts
// text, yet one Undo must restore the old text and one Redo must bring back the new.
TEST(MouseInput, DragAndDropMovesOrCopiesAsOneUndoStep) {
    struct Case {
        const char* name;
        TPoint word; // double-clicked to select
        TPoint drop;
        TShiftState shift;
        std::string text;
        std::string selected;
    } cases[] = {
        {"move to a later line", {8, 1}, {1, 2}, 0, "alpha  gamma\nbetasecond line here\n", "beta"},
        {"move further along the same line",
         {2, 1},
         {12, 1},
         0,
         " beta alphagamma\nsecond line here\n",
         "alpha"},
        {"move to an earlier line",
         {3, 2},
         {7, 1},
         0,
         "alpha secondbeta gamma\n line here\n",
         "second"},
        {"copy with Ctrl",
         {8, 1},
         {1, 2},
         ssCtrl,
         "alpha beta gamma\nbetasecond line here\n",
         "beta"},
        {"a drop inside the selection does nothing",
         {2, 1},
         {3, 1},
         0,
         "alpha beta gamma\nsecond line here\n",
         "alpha"},
    };
    for (const Case& k : cases) {
        MouseView v("alpha beta gamma\nsecond line here");
        v.Click(k.word, 0, mbLeft, 2);
        const std::string before = v.edit.Text();
        // This press lands inside the selection, so the selection's own table applies and the word
        // stays selected while the control waits for a drag.
        v.Down(k.word);
        EXPECT_TRUE(v.edit.StateFlags().Contains(sfWaitForDragging)) << k.name;
        // One row down is 16 pixels, well past the threshold, so the waiting turns into a drag.
        v.Move({k.word.x, k.word.y + 1});
        EXPECT_TRUE(v.edit.StateFlags().Contains(sfIsDragging)) << k.name;
        v.Move(k.drop, k.shift);
        // Ctrl is the one modifier these cases use, so a non-zero shift means a copy and its own
        // cursor.
        EXPECT_EQ(v.host.Cursor(), k.shift ? crMultiDrag : crDrag) << k.name;
        v.Up(k.drop, k.shift);
        // In the move along one line the drop is at cell 12, before "gamma". Taking out the five
        // cells of "alpha" shifts that point to cell 7, and the word must land there, not at the
        // old cell number.
        EXPECT_EQ(v.edit.Text(), k.text) << k.name;
        EXPECT_EQ(v.edit.SelText(), k.selected) << k.name;
        EXPECT_EQ(v.host.Cursor(), crIBeam) << k.name;
        // A drop inside the selection changes nothing, so there is no step to undo.
        if (k.text != before) {
            EXPECT_TRUE(v.edit.Undo()) << k.name;
            EXPECT_EQ(v.edit.Text(), before) << k.name;
            EXPECT_TRUE(v.edit.Redo()) << k.name;
            EXPECT_EQ(v.edit.Text(), k.text) << k.name;
        }
    }
}

TEST(MouseInput, PressInTheSelectionWithoutDraggingCollapsesIt) {
    MouseView v(kText);
    v.Click({8, 1}, 0, mbLeft, 2);
    ASSERT_EQ(v.edit.SelText(), "beta");
    // Shift does not take part in the selection's table, so Shift+press inside still prepares a
    // drag.
    v.Down({9, 1}, ssShift);
    EXPECT_TRUE(v.edit.StateFlags().Contains(sfWaitForDragging));
    EXPECT_EQ(v.edit.SelText(), "beta");
    // With no movement between press and release no drag begins; the release drops the selection
    // and puts the caret at the pressed cell.
    v.Up({9, 1}, ssShift);
    EXPECT_FALSE(v.edit.SelAvail());
    EXPECT_EQ(v.edit.CaretXY(), (TPoint{9, 1}));
}

TEST(MouseInput, MiddleButtonPastesThePrimarySelectionAtTheClick) {
    MouseView v(kText);
    v.edit.SetCaretXY({1, 1});
    v.Click({3, 2}, 0, mbMiddle); // nothing offered: nothing happens
    // The fixture counts a call before it looks at the clipboard, so zero means that the paste was
    // not even attempted.
    EXPECT_EQ(v.edit.pastes, 0);
    EXPECT_EQ(v.edit.CaretXY(), (TPoint{1, 1}));
    v.host.MemoryClipboard().SetText(ctPrimarySelection, "XY");
    v.Click({8, 1}, 0, mbLeft, 2); // a selection elsewhere is collapsed, not replaced
    v.Click({3, 2}, 0, mbMiddle);
    EXPECT_EQ(v.edit.pastes, 1);
    EXPECT_EQ(v.edit.TextView().LineBytes(0), "alpha beta gamma");
    // "XY" goes in before cell 3 and is two cells long, which puts the caret at 3 + 2 = 5.
    EXPECT_EQ(v.edit.TextView().LineBytes(1), "seXYcond line here");
    EXPECT_EQ(v.edit.CaretXY(), (TPoint{5, 2}));
}

TEST(MouseInput, RightClickKeepsTheSelectionAndAsksForTheMenuOnRelease) {
    MouseView v(kText);
    v.Click({8, 1}, 0, mbLeft, 2);
    v.Down({3, 2}, 0, mbRight);
    // The menu is bound to the button going up, so the press alone must not open it.
    EXPECT_TRUE(v.host.PopupCalls().empty());
    v.Up({3, 2}, 0, mbRight);
    EXPECT_EQ(v.edit.SelText(), "beta");
    // The caret is still at the end of "beta", because the default right-click action does not
    // move it.
    EXPECT_EQ(v.edit.CaretXY(), (TPoint{11, 1}));
    ASSERT_EQ(v.host.PopupCalls().size(), 1u);
    EXPECT_EQ(v.host.PopupCalls()[0], v.At({3, 2}));
    // A handler that takes the request keeps the window's menu away.
    v.edit.OnContextPopup = [](TCustomSynEdit&, TPoint, bool& handled) { handled = true; };
    // The count stays at one from the first click, so this click did not reach the host's menu.
    v.Click({3, 2}, 0, mbRight);
    EXPECT_EQ(v.host.PopupCalls().size(), 1u);
}

TEST(MouseInput, RunEditorCommandAndHooks) {
    MouseView v(kText);
    TSynEditMouseActions extra;
    // The option field carries the editor command to run.
    extra.AddAction(mcRunEditorCommand, true, mbExtra1, ccSingle, cdDown, 0, 0, ecSelectAll);
    v.edit.MouseActions().Add(extra.Items(0));
    v.Click({3, 2}, 0, mbExtra1);
    // Text() ends with a newline after the last line, and the selection stops before it.
    EXPECT_EQ(v.edit.SelText(), v.edit.Text().substr(0, v.edit.Text().size() - 1));
    // An execution hook sees the chosen action first and may take it.
    std::vector<TSynEditorMouseCommand> seen;
    // The address of seen is used as the key under which the hook is registered, and RemoveHooks
    // needs the same one. Returning true marks the action as handled, so the built-in command does
    // not run.
    v.edit.MouseInput().AddExecHook(
        &seen, [&](const TSynEditMouseAction& action, TSynEditMouseActionInfo&) {
            seen.push_back(action.command);
            return action.command == mcSelectWord;
        });
    v.Click({3, 2}, 0, mbLeft, 2);
    // Click sends a press and a release, but no binding matches this release, so one command is
    // recorded.
    EXPECT_EQ(seen, (std::vector<TSynEditorMouseCommand>{mcSelectWord}));
    EXPECT_FALSE(v.edit.SelAvail());
    EXPECT_EQ(v.edit.CaretXY(), (TPoint{3, 2})); // the action's MoveCaret still applies
    v.edit.MouseInput().RemoveHooks(&seen);
    v.Click({3, 2}, 0, mbLeft, 2);
    EXPECT_EQ(v.edit.SelText(), "second");
}

TEST(MouseInput, DraggingPastTheEdgeScrollsFasterFartherAway) {
    std::string text;
    // The steps below scroll 1 + 1 + 2 + 3 = 7 lines in total, and 100 lines leave ample room
    // below the ten visible rows.
    for (int i = 1; i <= 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    MouseView v(text, 10, 40);
    v.Down({1, 1});
    v.Move({3, 5});
    ASSERT_TRUE(v.edit.StateFlags().Contains(sfMouseSelecting));
    // While the pointer is inside the text, moves extend the selection directly and no timer is
    // needed.
    EXPECT_EQ(v.host.RunningTimerCount(), 0u);
    struct Step {
        int belowPixels;
        int linesPerTick;
    } steps[] = {{1, 1}, {15, 1}, {16, 2}, {40, 3}};
    // The speed is one line plus one more for each full row of 16 pixels below the edge: 15 gives
    // 1 + 0, 16 gives 1 + 1 and 40 gives 1 + 2.
    for (const Step& s : steps) {
        v.MovePx({20, 10 * kRow + s.belowPixels});
        EXPECT_EQ(v.edit.MouseInput().DragScrollDelta(), (TPoint{0, s.linesPerTick}))
            << s.belowPixels;
        // The top line is read again in each step, since the view stays where the previous step
        // scrolled it.
        const int top = v.edit.ViewTopLine();
        v.host.FireTimers();
        EXPECT_EQ(v.edit.ViewTopLine(), top + s.linesPerTick) << s.belowPixels;
        // The caret follows to the new bottom row and the selection grows with it.
        EXPECT_EQ(v.edit.CaretY(), v.edit.ViewTopLine() + 9) << s.belowPixels;
        // The anchor from the press must hold while the view moves away from it.
        EXPECT_EQ(v.edit.BlockBegin(), (TPoint{1, 1})) << s.belowPixels;
    }
    // Coming back inside the text ends the scrolling although the button is still down.
    v.MovePx({20, 3 * kRow});
    EXPECT_EQ(v.edit.MouseInput().DragScrollDelta(), (TPoint{0, 0}));
    EXPECT_EQ(v.host.RunningTimerCount(), 0u);
    // One pixel above the top edge scrolls the other way, hence the negative delta.
    v.MovePx({20, -1});
    EXPECT_EQ(v.edit.MouseInput().DragScrollDelta(), (TPoint{0, -1}));
    // Releasing outside the text must stop the timer, or the view would go on scrolling with no
    // button held.
    v.edit.MouseUp(mbLeft, 0, 20, -1);
    EXPECT_EQ(v.host.RunningTimerCount(), 0u);
    EXPECT_FALSE(v.host.HasMouseCapture());
}

TEST(MouseLink, CtrlOverAWordMakesItALinkThatCtrlClickFollows) {
    MouseView v(kText);
    std::vector<TPoint> clicked;
    v.edit.OnClickLink = [&](TCustomSynEdit&, TMouseButton, TShiftState, int x, int y) {
        clicked.push_back({x, y});
    };
    TSynEditMarkupCtrlMouseLink& link = v.edit.MarkupCtrlMouse();

    v.Move({8, 1}); // no Ctrl: no link
    EXPECT_FALSE(link.IsMouseOverLink());
    v.Move({8, 1}, ssCtrl);
    ASSERT_TRUE(link.IsMouseOverLink());
    EXPECT_EQ(link.LinkLine(), 1);
    EXPECT_EQ(link.LinkStartCell(), 7);
    // The end cell is exclusive: "beta" fills cells 7 to 10, so cell 10 has the link's attribute
    // and cell 11 has none.
    EXPECT_EQ(link.LinkEndCell(), 11);
    EXPECT_EQ(v.host.Cursor(), crHandPoint);
    ASSERT_NE(link.GetMarkupAttributeAtRowCol(1, 10), nullptr);
    EXPECT_EQ(link.GetMarkupAttributeAtRowCol(1, 10)->Foreground(), clBlue);
    EXPECT_EQ(link.GetMarkupAttributeAtRowCol(1, 11), nullptr);
    // The next change after column 1 is the start of the link, and after column 7 it is the end.
    EXPECT_EQ(link.GetNextMarkupColAfterRowCol(1, 1), 7);
    EXPECT_EQ(link.GetNextMarkupColAfterRowCol(1, 7), 11);

    // Painted blue and underlined on the last pixel row of its row, from its first cell to its end.
    test::TRecordingCanvas canvas;
    v.edit.Paint(canvas, {0, 0, 400, 160});
    bool blueText = false;
    for (const test::TCanvasCall& call : canvas.CallsOf(test::TCanvasOp::TextOut))
        blueText = blueText || (call.text == "beta" && call.color == clBlue);
    EXPECT_TRUE(blueText);
    const std::vector<test::TCanvasCall> lines = canvas.CallsOf(test::TCanvasOp::Line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().color, clBlue);
    // The link's first cell begins at 1 + 6 * 8 = 49 and its last pixel is 1 + 10 * 8 - 1 = 80.
    // The row is 16 pixels high, so the line lies at y = 15. The underline is expected to be the
    // last line drawn.
    EXPECT_EQ(lines.back().points,
              (std::vector<TPoint>{{1 + 6 * kCell, kRow - 1}, {1 + 10 * kCell - 1, kRow - 1}}));

    v.Click({8, 1}, ssCtrl);
    ASSERT_EQ(clicked.size(), 1u);
    // The event receives the pixel of the click, not the text cell.
    EXPECT_EQ(clicked[0], v.At({8, 1}));

    // Releasing Ctrl leaves link mode; a Ctrl+click off any word follows nothing.
    v.edit.KeyUp(VK_CONTROL, 0);
    EXPECT_FALSE(link.IsMouseOverLink());
    EXPECT_EQ(v.host.Cursor(), crIBeam);
    v.Move({30, 1}, ssCtrl);
    EXPECT_FALSE(link.IsMouseOverLink());
    v.Click({30, 1}, ssCtrl);
    EXPECT_EQ(clicked.size(), 1u);

    // The event may veto a word.
    v.edit.OnMouseLink = [](TCustomSynEdit&, int, int lineNo, bool& allow) { allow = lineNo != 2; };
    v.Move({3, 2}, ssCtrl);
    EXPECT_FALSE(link.IsMouseOverLink());
    // This move without Ctrl makes no link but leaves the pointer over "third", where the key
    // press below finds it.
    v.Move({3, 4});
    EXPECT_FALSE(link.IsMouseOverLink());
    v.edit.KeyDown(VK_CONTROL, ssCtrl); // pressing Ctrl over a word, the mouse still
    EXPECT_TRUE(link.IsMouseOverLink());
    v.edit.MouseLeave();
    EXPECT_FALSE(link.IsMouseOverLink());
    // Once the mouse has left the control, the key press no longer has a word to turn into a link.
    v.edit.KeyDown(VK_CONTROL, ssCtrl);
    EXPECT_FALSE(link.IsMouseOverLink());
}

TEST(MouseInput, LineSelectionBindingSelectsWholeLines) {
    MouseView v(kText);
    // The default bindings are cleared first, because the line binding added next uses the same
    // plain left press and would conflict with them.
    v.edit.SetMouseActions(nullptr);
    v.edit.MouseActions().AddAction(mcBeginLineSelection, true, mbLeft, ccSingle, cdDown, 0, 0);
    v.Click({3, 2});
    EXPECT_EQ(v.edit.SelectionMode(), smLine);
    // Line mode includes the line's newline, unlike the triple click, which selects the text of
    // the line alone.
    EXPECT_EQ(v.edit.SelText(), "second line here\n");
    v.Drag({3, 2}, {2, 4});
    EXPECT_EQ(v.edit.SelText(), "second line here\n\nthird para\n");
    v.Drag({3, 2}, {2, 1});
    EXPECT_EQ(v.edit.SelText(), "alpha beta gamma\nsecond line here\n");
}

TEST(MouseInput, TypingHidesThePointerUntilTheMouseMoves) {
    // The flag is set in both runs; the option decides whether the pointer's shape follows it.
    for (bool autoHide : {false, true}) {
        MouseView v(kText);
        if (autoHide) v.edit.SetOptions2(v.edit.Options2() + TSynEditorOptions2{eoAutoHideCursor});
        v.host.SetCursorShape(crIBeam);
        v.edit.Utf8KeyPress("a");
        EXPECT_TRUE(v.edit.StateFlags().Contains(sfHideCursor));
        EXPECT_EQ(v.host.Cursor(), autoHide ? crNone : crIBeam);
        v.Move({3, 1});
        EXPECT_FALSE(v.edit.StateFlags().Contains(sfHideCursor));
        EXPECT_EQ(v.host.Cursor(), crIBeam);
        // A key that moves the caret hides the pointer just as typed text does, and losing the
        // focus ends the hiding without any mouse move.
        v.edit.KeyDown(VK_RIGHT, 0);
        EXPECT_TRUE(v.edit.StateFlags().Contains(sfHideCursor));
        v.edit.FocusOut();
        EXPECT_FALSE(v.edit.StateFlags().Contains(sfHideCursor));
    }
}

TEST(MouseInput, ReadOnlyTextIsSelectedButNotChanged) {
    MouseView v("alpha beta gamma\nsecond line here");
    v.edit.SetReadOnly(true);
    v.host.MemoryClipboard().SetText(ctPrimarySelection, "XY");
    const std::string before = v.edit.Text();
    v.Click({8, 1}, 0, mbLeft, 2);
    EXPECT_EQ(v.edit.SelText(), "beta");
    // Dragging the selected word to another line would move it in a writable control.
    v.Drag({8, 1}, {1, 2});
    v.Click({3, 2}, 0, mbMiddle);
    EXPECT_EQ(v.edit.Text(), before);
    // Text is on offer, so zero calls means that the middle click was stopped before the paste
    // method.
    EXPECT_EQ(v.edit.pastes, 0);
}
