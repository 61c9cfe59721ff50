// The mouse state of one control: a press chooses an action; a captured move past the threshold
// selects (scrolling on the timer while outside the text area) or drags the selection; the
// release drops it, runs the release actions and offers the selection.
#include "editor/SynEditMouseInput.h"

#include "editor/SynEditMarkupCtrlMouse.h"
#include "editor/SynEditPointClasses.h"
#include "platform/log.h"
#include "platform/scope_guard.h"
#include "platform/timer.h"
#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {

namespace {

// A strict order by line, then column. Equal points give false, so !Before(p, q) reads "at or
// after q", and the range tests below rely on that.
bool Before(TPoint a, TPoint b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// Empty, or only blanks and control characters.
bool IsBlankLine(std::string_view line) {
    // An empty line passes too, since all_of holds for an empty range. The cast matters: bytes of
    // multi-byte characters can be negative as plain char and would otherwise count as blank.
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// What a new press wipes. sfHideCursor is left out because it belongs to typing, and
// ShowCursorAgain ends it together with the pointer shape.
const TSynStateFlags kPressFlags{sfWaitForDragging, sfIsDragging,         sfWaitForMouseSelecting,
                                 sfMouseSelecting,  sfMouseDoneSelecting, sfIgnoreUpClick,
                                 sfDblClicked,      sfTripleClicked,      sfQuadClicked,
                                 sfLeftGutterClick, sfRightGutterClick};

} // namespace

TSynEditMouseInput::TSynEditMouseInput(TSynEditMouseSite& site, TTimer& dragScrollTimer)
    : site_(site), dragScrollTimer_(dragScrollTimer) {
    textActions_.LoadDefaultActions();
    selActions_.LoadDefaultActions();
    dragScrollTimer_.SetOnTimer([this] { DragScrollTick(); });
}

TSynEditMouseInput::~TSynEditMouseInput() = default;

void TSynEditMouseInput::RemoveHooks(const void* key) {
    searchHooks_.Remove(key);
    execHooks_.Remove(key);
}

// Half a character, held between 2 and 4 pixels: a width of 7 gives 3, a width of 20 gives 4, and
// a width of 3 gives 2. SelectThresholdY does the same with the line height.
int TSynEditMouseInput::SelectThresholdX() const {
    return std::max(2, std::min(4, site_.CharWidth() / 2));
}
int TSynEditMouseInput::SelectThresholdY() const {
    return std::max(2, std::min(4, site_.LineHeight() / 2));
}

TSynEditMouseActionInfo TSynEditMouseInput::MakeInfo(TMouseButton button, TShiftState shift, int x,
                                                     int y, TSynMAClickDir dir) const {
    TSynEditMouseActionInfo info;
    info.button = button;
    info.shift = shift;
    info.mouseX = x;
    info.mouseY = y;
    // A release takes the count remembered from its press, so the release of a double click is
    // matched with ccDouble bindings.
    info.clickCount = dir == cdDown ? ClickCountFromShift(shift) : pressClicks_;
    info.dir = dir;
    // An x in the gutter is raised to the left edge of the text area, so a gutter click still
    // names a cell on its line.
    info.newCaretCell = site_.MouseCellAt(std::max(x, site_.TextAreaLeft(false)), y);
    info.newCaretByte = site_.TextView().CellPointToBytePoint(info.newCaretCell);
    return info;
}

bool TSynEditMouseInput::InSelection(const TSynEditMouseActionInfo& info) const {
    TSynEditSelection& selection = site_.BlockSelection();
    if (!selection.HasSelection()) return false;
    const TPoint first = selection.FirstPoint(), last = selection.LastPoint();
    const TPoint p = info.newCaretByte;
    if (p.y < first.y || p.y > last.y) return false;
    switch (selection.ActiveMode()) {
    case smLine:
        return true;
    case smColumn: {
        int leftCellX = 0, rightCellX = 0;
        selection.ColumnCells(leftCellX, rightCellX);
        // Compared in cells, not bytes, because a column block covers the same cells on each line
        // while the byte columns differ. The right edge is outside: cells 5 to 9 hold 5 through 8,
        // and a block of no width holds nothing.
        return info.newCaretCell.x >= leftCellX && info.newCaretCell.x < rightCellX;
    }
    default:
        // Half open as well: with a selection from (3,1) to (8,1), columns 3 to 7 are inside and a
        // click at 8 is not.
        return !Before(p, first) && Before(p, last);
    }
}

// ---- choosing and running actions

bool TSynEditMouseInput::SearchActions(TSynEditMouseActionInfo& info, bool inGutter) {
    // Lets a hook run a list of its own through RunMouseActions, so that list gets the same exec
    // hooks and the same passing on of refused actions.
    const TSynMouseActionRunner run = [this](const TSynEditMouseActions& list,
                                             TSynEditMouseActionInfo& i) {
        return RunMouseActions(list, i);
    };
    // The order decides who wins. Hooks come before everything, a gutter click ends with the
    // gutter whatever it answers, and the selection's list passes on to the text list when it
    // handles nothing.
    if (searchHooks_.CallUntilHandled(info, run)) return true;
    if (inGutter) return site_.MouseGutterAction(info);
    if (InSelection(info) && RunMouseActions(selActions_, info)) return true;
    return RunMouseActions(textActions_, info);
}

bool TSynEditMouseInput::RunMouseActions(const TSynEditMouseActions& list,
                                         TSynEditMouseActionInfo& info) {
    // Walks the matches by rising priority until one is handled. A command that returns false is
    // not an error: it hands the press to the next match, and since each round needs a higher
    // priority than the last, the loop ends.
    const TSynEditMouseAction* found = list.ChooseAction(info);
    while (found) {
        const TSynEditMouseAction chosen = *found; // a command may change the list
        bool caretKept = false;
        TSynEditSelection& selection = site_.BlockSelection();
        if (chosen.command == mcContextMenu && selection.HasSelection() &&
            !selection.PersistentBlock()) {
            // Says whether the click leaves the caret, and so the selection, alone: option 0 keeps
            // it anywhere, option 1 only for a click inside the selection, other values not at
            // all. It is settled before the command runs, which may itself change the selection.
            switch (chosen.option) {
            case 0:
                caretKept = true;
                break;
            case 1:
                caretKept = InSelection(info);
                break;
            default:
                break;
            }
        }
        bool handled = execHooks_.CallUntilHandled(chosen, info);
        if (!handled) handled = site_.MouseGutterHandleAction(chosen, info);
        if (!handled) handled = RunCommand(chosen, info, caretKept);
        if (handled) {
            // The move for commands that did not do it themselves. Without the caretDone test, a
            // command that moved the caret and then selected a word would have the caret moved
            // again after selecting.
            if (chosen.moveCaret && !caretKept && !info.caretDone) MoveCaret(info);
            return true;
        }
        found = list.ChooseAction(info, &chosen);
    }
    return false;
}

void TSynEditMouseInput::MoveCaret(TSynEditMouseActionInfo& info) {
    site_.MouseMoveCaretTo(info.newCaretCell);
    info.caretDone = true;
}

bool TSynEditMouseInput::RunCommand(const TSynEditMouseAction& action,
                                    TSynEditMouseActionInfo& info, bool caretKept) {
    switch (action.command) {
    case mcNone:
        // Counts as handled, so a binding to mcNone swallows the press: no action of a higher
        // priority is tried, though moveCaret still takes effect in RunMouseActions.
        return true;
    case mcBeginSelection:
    case mcBeginColumnSelection:
    case mcBeginLineSelection:
        BeginSelection(action, info);
        return true;
    case mcSelectWord:
        // The caret has to move before the word is selected. MoveCaret also sets caretDone, which
        // keeps RunMouseActions from moving it afterwards. The line and paragraph commands follow
        // the same order.
        if (action.moveCaret) MoveCaret(info);
        site_.MouseSelectWordAt(info.newCaretByte);
        site_.Host().SetMouseCapture(false);
        return true;
    case mcSelectLine:
        if (action.moveCaret) MoveCaret(info);
        SelectLine(info.newCaretByte.y, action.option == 1);
        site_.Host().SetMouseCapture(false);
        return true;
    case mcSelectParagraph:
        if (action.moveCaret) MoveCaret(info);
        SelectParagraph(info.newCaretByte.y);
        site_.Host().SetMouseCapture(false);
        return true;
    case mcBeginDragMove:
        // Refusing here lets the search go on, so a press inside a column or line selection can
        // still reach the text list and begin a new selection.
        if (!site_.BlockSelection().HasSelection() ||
            site_.BlockSelection().ActiveMode() != smNormal)
            return false;
        // Only a wait so far: MouseMove turns it into a drag past the host's threshold, and
        // MouseUp treats it as a click if that never happens.
        flags_.Include(sfWaitForDragging);
        site_.Host().SetMouseCapture(true);
        return true;
    case mcPastePrimary:
        return PastePrimary(action, info);
    case mcFollowLink:
        // Away from a link this returns false without trying the click, which leaves the press to
        // the next matching binding.
        return site_.MouseLink().IsMouseOverLink() &&
               site_.MouseClickLink(info.button, info.shift, info.mouseX, info.mouseY);
    case mcContextMenu: {
        if (action.moveCaret && !caretKept) MoveCaret(info);
        bool handled = false;
        site_.MouseContextPopup({info.mouseX, info.mouseY}, handled);
        if (!handled) {
            // Only noted here, because actions run under the paint lock. MouseDown and MouseUp
            // show the menu through ShowPendingContextMenu once the lock is released.
            contextMenuPending_ = true;
            contextMenuPoint_ = {info.mouseX, info.mouseY};
        }
        return true;
    }
    case mcRunEditorCommand:
        if (action.moveCaret) MoveCaret(info);
        // For this command the option field carries the number of the editor command to run.
        site_.MouseRunCommand(TSynEditorCommand(action.option));
        return true;
    default:
        // Commands not listed above, such as the gutter and fold ones, are refused here; they
        // count as handled only if an exec hook or MouseGutterHandleAction took them first.
        return false;
    }
}

void TSynEditMouseInput::BeginSelection(const TSynEditMouseAction& action,
                                        TSynEditMouseActionInfo& info) {
    TSynEditSelection& selection = site_.BlockSelection();
    // Shift+click (option 1) extends the selection from its anchor instead of starting anew.
    selection.SetExtendsWithCaret(action.option == 1);
    // Must come after SetExtendsWithCaret, since that setting decides what this caret move does to
    // the selection.
    if (action.moveCaret) MoveCaret(info);
    switch (action.command) {
    case mcBeginColumnSelection:
        mouseSelectionMode_ = smColumn;
        break;
    case mcBeginLineSelection:
        mouseSelectionMode_ = smLine;
        break;
    default:
        mouseSelectionMode_ = selection.DefaultMode();
        break;
    }
    // An extending press has a selection to show at once, so its mode is set now. A plain press
    // gets its mode in MouseMove, when the threshold is passed.
    if (action.option == 1) selection.SetActiveMode(mouseSelectionMode_);
    // Line mode selects the caret's whole line at the press, without waiting for a move. The end
    // column is the byte length plus one: a line of 3 bytes ends at column 4.
    if (mouseSelectionMode_ == smLine) {
        const int lineNo = site_.Caret().Line();
        const TPoint lineEnd{int(site_.TextView().LineBytes(lineNo - 1).size()) + 1, lineNo};
        site_.MouseSetCaretAndSelection(lineEnd, {1, lineNo}, lineEnd, smLine);
    }
    flags_.Include(sfWaitForMouseSelecting);
    site_.Host().SetMouseCapture(true);
}

void TSynEditMouseInput::SelectLine(int lineNo, bool withLineEnd) {
    const int count = site_.TextView().Count();
    if (count == 0) return;
    lineNo = std::clamp(lineNo, 1, count);
    const TPoint end = withLineEnd && lineNo < count
                           ? TPoint{1, lineNo + 1}
                           : TPoint{int(site_.TextView().LineBytes(lineNo - 1).size()) + 1, lineNo};
    site_.MouseSetCaretAndSelection(end, {1, lineNo}, end, smNormal);
}

// A paragraph is the run of non-blank lines around the line; a blank line is a paragraph of its
// own.
void TSynEditMouseInput::SelectParagraph(int lineNo) {
    const TSynEditStrings& text = site_.TextView();
    const int count = text.Count();
    if (count == 0) return;
    lineNo = std::clamp(lineNo, 1, count);
    int first = lineNo, last = lineNo;
    if (!IsBlankLine(text.LineBytes(lineNo - 1))) {
        while (first > 1 && !IsBlankLine(text.LineBytes(first - 2)))
            --first;
        while (last < count && !IsBlankLine(text.LineBytes(last)))
            ++last;
    }
    const TPoint end{int(text.LineBytes(last - 1).size()) + 1, last};
    site_.MouseSetCaretAndSelection(end, {1, first}, end, smNormal);
}

// The selection's owner is first asked whether it answers at all: the toolkit's requests to a
// stopped one would hold the window for their whole wait. An answer that comes at once (our own
// selection, a running program) pastes as the click always did; a later one pastes at the place
// clicked, as its own step, and the click meanwhile leaves caret and text alone.
bool TSynEditMouseInput::PastePrimary(const TSynEditMouseAction& action,
                                      TSynEditMouseActionInfo& info) {
    TClipboard& clipboard = site_.Host().Clipboard();
    // A click during a running wait is refused, since primaryPlace_ has room for one place only.
    if (site_.MouseReadOnly() || !clipboard.Supports(ctPrimarySelection) || primaryWait_.Waiting())
        return false;
    const TPoint cell = info.newCaretCell;
    const bool moveCaret = action.moveCaret;
    // Empty means no answer yet, false means answered but nothing pasted, true means pasted.
    std::optional<bool> pastedAtOnce;
    pastedAtOnce_ = &pastedAtOnce;
    {
        // The pointer aims at a local variable, so it has to be cleared on every way out,
        // exceptions included. A late answer then finds null and reports to no one.
        TScopeGuard asked([this] { pastedAtOnce_ = nullptr; });
        clipboard.WhenOwnerAnswers(
            ctPrimarySelection, primaryWait_.Guard([this, cell, moveCaret](bool answered) {
                std::optional<bool>* atOnce = pastedAtOnce_;
                const bool pasted = PastePrimaryAnswered(answered, cell, moveCaret);
                if (atOnce) *atOnce = pasted;
            }));
    }
    if (pastedAtOnce) {
        // The paste has dealt with the caret itself. When nothing was pasted, the caret stays
        // unmarked and the false result lets RunMouseActions try another binding.
        if (*pastedAtOnce) info.caretDone = true;
        return *pastedAtOnce;
    }
    DebugLog("paste: waiting for the primary selection's owner to answer");
    // A place is kept only when the binding moves the caret; otherwise the paste goes wherever the
    // caret stands when the answer comes.
    if (moveCaret) {
        primaryPlace_ = std::make_unique<TSynEditCaret>();
        primaryPlace_->CopyPositionFrom(site_.Caret());
        primaryPlace_->SetCellPoint(cell);
    }
    info.caretDone = true; // the caret stays where it is until the answer comes
    return true;
}

bool TSynEditMouseInput::PastePrimaryAnswered(bool answered, TPoint cell, bool moveCaret) {
    // Taken out of the member first, so each outcome, the early returns included, leaves no old
    // place behind for the next middle click.
    const std::unique_ptr<TSynEditCaret> place = std::move(primaryPlace_);
    if (!answered) {
        site_.MouseReportNoAnswer();
        return false;
    }
    // Checked again because the editor may have become read-only, or the selection emptied, during
    // the wait.
    if (site_.MouseReadOnly() || !site_.Host().Clipboard().HasText(ctPrimarySelection))
        return false;
    // The place counts only while it still belongs to the current text view. Otherwise, and for an
    // answer that came at once, the clicked cell is used.
    if (place && place->Lines() == &site_.TextView()) cell = place->CellPoint();
    bool pasted = false;
    site_.RunUnderPaintLock([&] {
        pasted = site_.MousePastePrimary([&] {
            if (moveCaret) site_.MouseMoveCaretTo(cell);
            if (!site_.BlockSelection().PersistentBlock())
                site_.BlockSelection().CollapseTo(site_.Caret().BytePoint());
        });
    });
    return pasted;
}

void TSynEditMouseInput::ForgetWaitingPaste() {
    // The wait itself is not ended: if an answer still comes, PastePrimaryAnswered falls back to
    // the clicked cell.
    primaryPlace_.reset();
}

void TSynEditMouseInput::ShowPendingContextMenu() {
    if (!contextMenuPending_) return;
    // Cleared before the menu opens, so a mouse event handled while it is up does not open it a
    // second time.
    contextMenuPending_ = false;
    site_.Host().PopupMenu(contextMenuPoint_);
}

// ---- press, move, release

void TSynEditMouseInput::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    ShowCursorAgain();
    pressPoint_ = {x, y};
    lastMouse_ = {x, y};
    flags_ -= kPressFlags;
    contextMenuPending_ = false;
    // Ends any drag scrolling left from an earlier press before the actions of this one run.
    StopMouseWork();
    TSynEditMouseActionInfo info = MakeInfo(button, shift, x, y, cdDown);
    // Kept for MakeInfo, which gives the same count to the release.
    pressClicks_ = info.clickCount;
    if (pressClicks_ == ccDouble) flags_.Include(sfDblClicked);
    if (pressClicks_ == ccTriple) flags_.Include(sfTripleClicked);
    if (pressClicks_ == ccQuad) flags_.Include(sfQuadClicked);
    const bool inGutter = x < site_.TextAreaLeft(false);
    // Remembered until the release, which goes to the gutter by this flag even if the mouse has
    // since moved over the text.
    if (inGutter) flags_.Include(sfLeftGutterClick);
    site_.RunUnderPaintLock([&] { SearchActions(info, inGutter); });
    ShowPendingContextMenu();
    site_.Host().SetFocus();
}

void TSynEditMouseInput::MouseMove(TShiftState shift, int x, int y) {
    ShowCursorAgain();
    lastMouse_ = {x, y};
    // Either direction alone is enough, and the distance must exceed the threshold, whereas
    // selecting below starts on reaching its own.
    if (flags_.Contains(sfWaitForDragging) &&
        (std::abs(x - pressPoint_.x) > site_.Host().DragThreshold() ||
         std::abs(y - pressPoint_.y) > site_.Host().DragThreshold())) {
        flags_.Exclude(sfWaitForDragging);
        flags_.Include(sfIsDragging);
        site_.MouseLink().Reset();
    }
    if (flags_.Contains(sfIsDragging)) {
        // Ctrl is read anew on each move, so the pointer shows copy or move as the key changes.
        // MouseUp decides by the modifiers at the release.
        site_.Host().SetCursorShape((shift & ssCtrl) ? crMultiDrag : crDrag);
        return;
    }
    if (flags_.Contains(sfWaitForMouseSelecting) &&
        (std::abs(x - pressPoint_.x) >= SelectThresholdX() ||
         std::abs(y - pressPoint_.y) >= SelectThresholdY())) {
        flags_.Exclude(sfWaitForMouseSelecting);
        flags_.Include(sfMouseSelecting);
        site_.BlockSelection().SetActiveMode(mouseSelectionMode_);
    }
    if (flags_.Contains(sfMouseSelecting)) {
        ExtendSelectionTo(x, y);
        UpdateDragScroll(x, y);
        return;
    }
    site_.MouseLink().UpdateCtrlMouse(shift, x, y);
}

void TSynEditMouseInput::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    ShowCursorAgain();
    lastMouse_ = {x, y};
    dragScrollTimer_.SetEnabled(false);
    scrollDelta_ = {};
    site_.Host().SetMouseCapture(false);
    // Both are copied because the flags are cleared further down, before the release actions are
    // considered.
    const bool dragged = flags_.Contains(sfIsDragging);
    const bool selected = flags_.Contains(sfMouseSelecting);
    if (flags_.Contains(sfWaitForDragging)) {
        // A press in the selection that never became a drag is a plain click.
        site_.RunUnderPaintLock([&] {
            site_.MouseMoveCaretTo(site_.MouseCellAt(std::max(x, site_.TextAreaLeft(false)), y));
            site_.BlockSelection().CollapseTo(site_.Caret().BytePoint());
        });
    }
    if (dragged) {
        site_.Host().SetCursorShape(crIBeam);
        // A release in the gutter or outside the client area cancels the drag: the selection stays
        // as it was and nothing is moved.
        if (x >= site_.TextAreaLeft(false) && x < site_.Host().ClientWidth() && y >= 0 &&
            y < site_.Host().ClientHeight())
            DropSelection(x, y, (shift & ssCtrl) != 0);
    }
    flags_ -=
        TSynStateFlags{sfWaitForDragging, sfIsDragging, sfWaitForMouseSelecting, sfMouseSelecting};
    if (selected) flags_.Include(sfMouseDoneSelecting);
    if (site_.BlockSelection().HasSelection()) site_.MouseOfferPrimary();
    // A release that ends a drag or a selection is no click, so bindings on cdUp do not run.
    // Selecting from a Ctrl press on a link therefore does not follow it.
    if (!dragged && !selected) {
        TSynEditMouseActionInfo info = MakeInfo(button, shift, x, y, cdUp);
        site_.RunUnderPaintLock([&] { SearchActions(info, flags_.Contains(sfLeftGutterClick)); });
    }
    ShowPendingContextMenu();
}

void TSynEditMouseInput::MouseLeave() {
    // A drag or selection goes on outside the control, and DragScrollTick still needs the last
    // position.
    if (flags_.Contains(sfMouseSelecting) || flags_.Contains(sfIsDragging)) return;
    lastMouse_ = {-1, -1}; // a modifier pressed now is not meant for a word under the mouse
    site_.MouseLink().Reset();
}

void TSynEditMouseInput::ModifiersChanged(TShiftState shift) {
    if (lastMouse_.x < 0 || flags_.Contains(sfMouseSelecting) || flags_.Contains(sfIsDragging))
        return;
    site_.MouseLink().UpdateCtrlMouse(shift, lastMouse_.x, lastMouse_.y);
}

void TSynEditMouseInput::HideCursorWhileTyping() {
    if (flags_.Contains(sfHideCursor)) return;
    flags_.Include(sfHideCursor);
    // Keeps what was really done, so the pointer is restored correctly even if the option changes
    // before the mouse moves.
    pointerHidden_ = site_.MouseOptions2().Contains(eoAutoHideCursor);
    if (pointerHidden_) site_.Host().SetCursorShape(crNone);
}

void TSynEditMouseInput::ShowCursorAgain() {
    if (!flags_.Contains(sfHideCursor)) return;
    flags_.Exclude(sfHideCursor);
    if (pointerHidden_) site_.Host().SetCursorShape(crIBeam);
    pointerHidden_ = false;
}

void TSynEditMouseInput::FocusChanged() {
    ShowCursorAgain();
    lastMouse_ = {-1, -1};
}

void TSynEditMouseInput::StopMouseWork() {
    dragScrollTimer_.SetEnabled(false);
    scrollDelta_ = {};
}

// ---- selecting by dragging

void TSynEditMouseInput::ExtendSelectionTo(int x, int y) {
    const int left = site_.TextAreaLeft(false);
    // Never below left, as std::clamp needs its lower bound not to exceed the upper one, which a
    // very narrow window would break. bottom is held at 0 for the same reason.
    const int right = std::max(site_.Host().ClientWidth() - 1, left);
    const int bottom = std::max(site_.MouseVisibleRows() * site_.LineHeight() - 1, 0);
    const TPoint cell = site_.MouseCellAt(std::clamp(x, left, right), std::clamp(y, 0, bottom));
    site_.RunUnderPaintLock([&] {
        // Set before the caret moves, so that the selection runs from its anchor to the new caret
        // instead of starting again.
        site_.BlockSelection().SetExtendsWithCaret(true);
        site_.MouseMoveCaretTo({std::max(cell.x, 1), cell.y});
    });
}

// Beyond an edge the scroll counts one cell (or line) for being outside and one for each whole
// cell further out.
void TSynEditMouseInput::UpdateDragScroll(int x, int y) {
    const int left = site_.TextAreaLeft(false);
    const int right = site_.Host().ClientWidth();
    const int bottom = site_.MouseVisibleRows() * site_.LineHeight();
    // At least 1, as both are divisors below.
    const int cw = std::max(site_.CharWidth(), 1), lh = std::max(site_.LineHeight(), 1);
    // Division cuts toward zero, hence the extra one. With left 40 and cells 8 wide, x 39 gives -1
    // and x 24 gives -3; with right 300, x 300 gives 1 and x 316 gives 3.
    TPoint delta;
    if (x < left)
        delta.x = (x - left) / cw - 1;
    else if (x >= right)
        delta.x = (x - right) / cw + 1;
    if (y < 0)
        delta.y = y / lh - 1;
    else if (y >= bottom)
        delta.y = (y - bottom) / lh + 1;
    scrollDelta_ = delta;
    // Back inside the text area both parts are zero, and the timer stops.
    dragScrollTimer_.SetEnabled(delta.x != 0 || delta.y != 0);
}

void TSynEditMouseInput::DragScrollTick() {
    if (!flags_.Contains(sfMouseSelecting) || (scrollDelta_.x == 0 && scrollDelta_.y == 0)) {
        dragScrollTimer_.SetEnabled(false);
        return;
    }
    site_.RunUnderPaintLock([&] {
        // The view scrolls first; the same mouse position then lies over newly shown text, and
        // extending to it makes the selection grow while the mouse is still.
        if (scrollDelta_.y != 0) site_.MouseSetTopLine(site_.MouseTopLine() + scrollDelta_.y);
        if (scrollDelta_.x != 0) site_.MouseSetLeftColumn(site_.MouseLeftColumn() + scrollDelta_.x);
        ExtendSelectionTo(lastMouse_.x, lastMouse_.y);
    });
}

// ---- dropping

void TSynEditMouseInput::DropSelection(int x, int y, bool copy) {
    TSynEditSelection& selection = site_.BlockSelection();
    if (site_.MouseReadOnly() || !selection.HasSelection()) return;
    TPoint drop = site_.MouseTextPositionAt(std::max(x, site_.TextAreaLeft(false)), y);
    // A drop beyond the end of a line lands right after its last byte.
    drop.x = std::clamp(drop.x, 1, int(site_.TextView().LineBytes(drop.y - 1).size()) + 1);
    const TPoint first = selection.FirstPoint(), last = selection.LastPoint();
    const bool inside = Before(first, drop) && Before(drop, last);
    // A drop strictly inside the selection does nothing. At either edge a move would change
    // nothing, but a copy is allowed there and doubles the text.
    if (inside || (!copy && (drop == first || drop == last))) return;
    // Taken before the removal below, after which the selection no longer holds it.
    const std::string text = selection.SelectedText();
    site_.RunUnderPaintLock([&] {
        TSynUndoBlock block(site_.TextBuffer().Undos());
        if (!copy) {
            site_.MouseSetSelText(smNormal, {});
            // The removed text no longer stands before a drop point behind it.
            if (Before(last, drop) || drop == last) {
                // With (3,1) to (5,2) removed, a drop at (9,2) joins the first line and becomes (3
                // + 9 - 5, 1), that is (7,1). A drop at (4,6) keeps its column and moves up one
                // line to (4,5).
                if (drop.y == last.y) {
                    drop.x = first.x + (drop.x - last.x);
                    drop.y = first.y;
                } else {
                    drop.y -= last.y - first.y;
                }
            }
        }
        // The caret and an empty selection go to the drop point first, so a copy inserts there and
        // does not replace the text still selected at the source.
        site_.MouseSetLogicalCaret(drop);
        selection.CollapseTo(drop);
        site_.MouseSetSelText(smNormal, text);
        // The caret now stands behind the inserted text, so the range from drop to here selects
        // what was dropped.
        const TPoint end = site_.Caret().BytePoint();
        site_.MouseSetCaretAndSelection(end, drop, end, smNormal);
    });
}

// ---- options

void TSynEditMouseInput::OptionsChanged(TSynEditorOptions changed, TSynEditorOptions now) {
    auto deleteCommand = [](TSynEditMouseActions& list, TSynEditorMouseCommand command) {
        // Runs backwards so that a deletion does not shift the items still to be looked at. Each
        // binding to the command goes, including ones added by hand.
        for (int i = list.Count() - 1; i >= 0; --i)
            if (list.Items(i).command == command) list.Delete(i);
    };
    auto addOnce = [](TSynEditMouseActions& list, const TSynEditMouseAction& action) {
        const auto& items = list.Actions();
        // Compares whole actions, so switching an option on again adds no second copy. One that
        // differs in a field is still added, and Add raises if it conflicts.
        if (std::find(items.begin(), items.end(), action) == items.end()) list.Add(action);
    };
    if (changed.Contains(eoShowCtrlMouseLinks)) {
        // Bound to the release, so a Ctrl press that turns into a selection does not open the
        // link.
        if (now.Contains(eoShowCtrlMouseLinks))
            addOnce(textActions_, {ssCtrl, ssShift | ssAlt | ssCtrl, mbLeft, ccSingle, cdUp,
                                   mcFollowLink, false, 0, 0});
        else
            deleteCommand(textActions_, mcFollowLink);
        site_.MouseLink().Reset();
    }
    if (changed.Contains(eoDragDropEditing)) {
        // The empty mask makes this a fallback for any modifiers, so a press with Ctrl held can
        // start a drag too, and dropping with Ctrl copies.
        if (now.Contains(eoDragDropEditing))
            addOnce(selActions_, {0, 0, mbLeft, ccSingle, cdDown, mcBeginDragMove, false, 0, 0});
        else
            deleteCommand(selActions_, mcBeginDragMove);
    }
    if (changed.Contains(eoAltSetsColumnMode)) {
        if (now.Contains(eoAltSetsColumnMode)) {
            const TShiftState shiftAlt = ssShift | ssAlt;
            // Alt alone starts a new column selection with option 0; Shift+Alt, added next, uses
            // option 1 and extends from the anchor.
            addOnce(textActions_, {ssAlt, shiftAlt, mbLeft, ccSingle, cdDown,
                                   mcBeginColumnSelection, true, 0, 0});
            addOnce(textActions_, {shiftAlt, shiftAlt, mbLeft, ccSingle, cdDown,
                                   mcBeginColumnSelection, true, 1, 0});
        } else {
            deleteCommand(textActions_, mcBeginColumnSelection);
        }
    }
    const bool rightMoves = changed.Contains(eoRightMouseMovesCursor);
    const bool doubleLine = changed.Contains(eoDoubleClickSelectsLine);
    if (!rightMoves && !doubleLine) return;
    // Items are rewritten one at a time. While the update is held, SetItem does not raise when a
    // changed item conflicts for a moment with one not yet rewritten.
    TSynMouseActionsUpdate update(textActions_);
    for (int i = 0; i < textActions_.Count(); ++i) {
        TSynEditMouseAction action = textActions_.Items(i);
        if (rightMoves && action.button == mbRight)
            action.moveCaret = now.Contains(eoRightMouseMovesCursor);
        // Only an unmodified left double click that selects a word or a line is switched; one
        // bound to another command keeps it.
        if (doubleLine && action.button == mbLeft && action.clickCount == ccDouble &&
            action.shift == 0 && (action.command == mcSelectWord || action.command == mcSelectLine))
            action.command = now.Contains(eoDoubleClickSelectsLine) ? mcSelectLine : mcSelectWord;
        textActions_.SetItem(i, action);
    }
}

} // namespace quillet
