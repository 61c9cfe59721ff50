// Press, move and release in the editor control: the action search, the mouse commands,
// selecting by dragging with scrolling at the edges, and dragging the selection to move or copy it.
#pragma once

#include "editor/SynEditClipboard.h"
#include "editor/SynEditMouseCmds.h"
#include "editor/SynEditMouseSite.h"
#include "editor/SynEditTypes.h"
#include "platform/handler_list.h"
#include "platform/host.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillet {

class TTimer;

// Runs a list's actions for a press; true when one was handled.
using TSynMouseActionRunner =
    std::function<bool(const TSynEditMouseActions& list, TSynEditMouseActionInfo& info)>;
// Asked before the control's own lists; may run actions of its own through the runner.
using TSynMouseSearchHook =
    std::function<bool(TSynEditMouseActionInfo& info, const TSynMouseActionRunner& run)>;
// Asked for every chosen action before the built-in handling; true when it handled the action.
using TSynMouseExecHook =
    std::function<bool(const TSynEditMouseAction& action, TSynEditMouseActionInfo& info)>;

// Owned by the control; reaches it through its site. Mouse positions are client pixels.
class TSynEditMouseInput {
public:
    TSynEditMouseInput(TSynEditMouseSite& site, TTimer& dragScrollTimer);
    ~TSynEditMouseInput();
    TSynEditMouseInput(const TSynEditMouseInput&) = delete;
    TSynEditMouseInput& operator=(const TSynEditMouseInput&) = delete;

    [[nodiscard]] TSynEditMouseTextActions& TextActions() { return textActions_; }
    [[nodiscard]] TSynEditMouseSelActions& SelActions() { return selActions_; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void MouseLeave();
    // The modifiers changed without a mouse move (key press or release).
    void ModifiersChanged(TShiftState shift);
    // A key ran a command or typed: the pointer counts as hidden (sfHideCursor) and, with
    // eoAutoHideCursor, disappears until the mouse does something.
    void HideCursorWhileTyping();
    // Focus in or out: the pointer shows again and the last mouse position is forgotten.
    void FocusChanged();
    // Drops the place a middle click waits to paste at; the control calls it before its views
    // go, which the place follows.
    void ForgetWaitingPaste();

    // Chooses and runs the list's actions until one is handled.
    bool RunMouseActions(const TSynEditMouseActions& list, TSynEditMouseActionInfo& info);
    // The mouse side of a change of the control's options (the caller passes what changed).
    void OptionsChanged(TSynEditorOptions changed, TSynEditorOptions now);

    // Hooks are asked newest first; `key` identifies one for removal.
    void AddSearchHook(const void* key, TSynMouseSearchHook hook) {
        searchHooks_.Add(key, std::move(hook));
    }
    void AddExecHook(const void* key, TSynMouseExecHook hook) {
        execHooks_.Add(key, std::move(hook));
    }
    void RemoveHooks(const void* key);

    // sfHideCursor, sfWaitForDragging, sfIsDragging, sfWaitForMouseSelecting, sfMouseSelecting
    // and the click flags of the current press.
    [[nodiscard]] TSynStateFlags StateFlags() const { return flags_; }
    // Pixels the mouse must move after a press before selecting starts, across and down.
    [[nodiscard]] int SelectThresholdX() const;
    [[nodiscard]] int SelectThresholdY() const;
    // The scroll the drag-scroll timer does per tick, in columns and lines.
    [[nodiscard]] TPoint DragScrollDelta() const { return scrollDelta_; }

private:
    [[nodiscard]] TSynEditMouseActionInfo MakeInfo(TMouseButton button, TShiftState shift, int x,
                                                   int y, TSynMAClickDir dir) const;
    [[nodiscard]] bool InSelection(const TSynEditMouseActionInfo& info) const;
    // The press or release goes to the gutter, the search hooks or the text lists.
    bool SearchActions(TSynEditMouseActionInfo& info, bool inGutter);
    bool RunCommand(const TSynEditMouseAction& action, TSynEditMouseActionInfo& info,
                    bool caretKept);
    void MoveCaret(TSynEditMouseActionInfo& info);
    void BeginSelection(const TSynEditMouseAction& action, TSynEditMouseActionInfo& info);
    void SelectLine(int lineNo, bool withLineEnd);
    void SelectParagraph(int lineNo);
    bool PastePrimary(const TSynEditMouseAction& action, TSynEditMouseActionInfo& info);
    // The primary selection's owner answered (or did not) for a middle click at `cell`; true
    // when something was pasted.
    bool PastePrimaryAnswered(bool answered, TPoint cell, bool moveCaret);
    void ShowPendingContextMenu();
    // Places the caret under the mouse (held inside the text area) and extends the selection.
    void ExtendSelectionTo(int x, int y);
    void UpdateDragScroll(int x, int y);
    void DragScrollTick();
    // Moves or copies the selection to the text position under (x, y) as one undo step.
    void DropSelection(int x, int y, bool copy);
    void StopMouseWork();
    void ShowCursorAgain();

    TSynEditMouseSite& site_;
    TTimer& dragScrollTimer_;
    TSynEditMouseTextActions textActions_;
    TSynEditMouseSelActions selActions_;
    THandlerList<TSynMouseSearchHook> searchHooks_;
    THandlerList<TSynMouseExecHook> execHooks_;

    TSynStateFlags flags_;
    TPoint pressPoint_;
    TSynMAClickCount pressClicks_ = ccSingle;
    TSynSelectionMode mouseSelectionMode_ = smNormal;
    TPoint lastMouse_{-1, -1};
    TPoint scrollDelta_;
    bool pointerHidden_ = false;
    bool contextMenuPending_ = false;
    TPoint contextMenuPoint_;
    // A middle click waits for the primary selection's owner to answer: one at a time. The
    // place it pastes at follows the edits made meanwhile.
    TSynPasteWait primaryWait_;
    std::unique_ptr<TSynEditCaret> primaryPlace_;
    std::optional<bool>* pastedAtOnce_ = nullptr; // set while the click asks
};

} // namespace quillet
