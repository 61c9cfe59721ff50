// Mouse bindings: the action record, the lists with their conflict rule and defaults, and the
// choice of the action that answers a press or a release.
#pragma once

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

enum TSynMAClickCount : std::uint8_t { ccSingle, ccDouble, ccTriple, ccQuad, ccAny };
enum TSynMAClickDir : std::uint8_t { cdUp, cdDown };

// Forms store these numbers.
using TSynEditorMouseCommand = std::uint16_t;
constexpr TSynEditorMouseCommand mcNone = 0;
constexpr TSynEditorMouseCommand mcBeginSelection = 1;
constexpr TSynEditorMouseCommand mcReserved2 = 2;
constexpr TSynEditorMouseCommand mcBeginColumnSelection = 3;
constexpr TSynEditorMouseCommand mcBeginLineSelection = 4;
constexpr TSynEditorMouseCommand mcReserved5 = 5;
constexpr TSynEditorMouseCommand mcSelectWord = 6;
constexpr TSynEditorMouseCommand mcSelectLine = 7;
constexpr TSynEditorMouseCommand mcSelectParagraph = 8;
constexpr TSynEditorMouseCommand mcBeginDragMove = 9;
constexpr TSynEditorMouseCommand mcPastePrimary = 10;
constexpr TSynEditorMouseCommand mcFollowLink = 11;
constexpr TSynEditorMouseCommand mcContextMenu = 12;
constexpr TSynEditorMouseCommand mcGutterClick = 13;
constexpr TSynEditorMouseCommand mcFoldCollapse = 14;
constexpr TSynEditorMouseCommand mcFoldExpand = 15;
constexpr TSynEditorMouseCommand mcFoldContextMenu = 16;
constexpr TSynEditorMouseCommand mcRunEditorCommand = 17;

class ESynMouseCmdError : public ESynError {
public:
    using ESynError::ESynError;
};

// What a press or a release is matched with and what the chosen command works on.
struct TSynEditMouseActionInfo {
    TMouseButton button = mbLeft;
    TShiftState shift = 0;
    int mouseX = 0; // client pixels
    int mouseY = 0;
    TSynMAClickCount clickCount = ccSingle;
    TSynMAClickDir dir = cdDown;
    TPoint newCaretCell; // (physical column, line) under the mouse
    TPoint newCaretByte; // the same as (byte column, line)
    bool caretDone = false;
};

// One binding. An empty shiftMask makes a fallback that matches any modifiers.
struct TSynEditMouseAction {
    TShiftState shift = 0;
    TShiftState shiftMask = 0;
    TMouseButton button = mbLeft;
    TSynMAClickCount clickCount = ccSingle;
    TSynMAClickDir clickDir = cdUp;
    TSynEditorMouseCommand command = mcNone;
    bool moveCaret = false;
    std::uint16_t option = 0;
    std::uint16_t priority = 0;

    [[nodiscard]] bool IsFallback() const { return shiftMask == 0; }
    [[nodiscard]] bool Matches(const TSynEditMouseActionInfo& info) const;
    // Another action answering some of the same presses differently, at the same priority.
    [[nodiscard]] bool Conflicts(const TSynEditMouseAction& other) const;
    friend bool operator==(const TSynEditMouseAction&, const TSynEditMouseAction&) = default;
};

// A list of bindings in order. Adding or replacing an action that conflicts with another raises
// ESynMouseCmdError "Mouse-Shortcut already exists" and leaves the list as it was, unless the
// list is being updated: then CheckConflicts sorts it out afterwards.
class TSynEditMouseActions {
public:
    TSynEditMouseActions() = default;
    virtual ~TSynEditMouseActions() = default;
    TSynEditMouseActions(const TSynEditMouseActions&) = delete;
    TSynEditMouseActions& operator=(const TSynEditMouseActions&) = delete;

    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] const TSynEditMouseAction& Items(int index) const {
        return items_.at(std::size_t(index));
    }
    [[nodiscard]] const std::vector<TSynEditMouseAction>& Actions() const { return items_; }

    void AddAction(TSynEditorMouseCommand command, bool moveCaret, TMouseButton button,
                   TSynMAClickCount clickCount, TSynMAClickDir clickDir, TShiftState shift,
                   TShiftState shiftMask, std::uint16_t option = 0, std::uint16_t priority = 0);
    void Add(const TSynEditMouseAction& action);
    // Assigns all nine fields of the action at index, then checks for conflicts.
    void SetItem(int index, const TSynEditMouseAction& action);
    void Delete(int index);
    void Clear() { items_.clear(); }
    // Copies the other list item by item.
    void Assign(const TSynEditMouseActions& other);
    [[nodiscard]] bool SameActions(const TSynEditMouseActions& other) const;
    // Clears the list and adds this kind of list's defaults.
    virtual void LoadDefaultActions() { Clear(); }

    // The best match with a priority above previous's (any priority without one); nullptr when
    // none.
    [[nodiscard]] const TSynEditMouseAction*
    ChooseAction(const TSynEditMouseActionInfo& info,
                 const TSynEditMouseAction* previous = nullptr) const;

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() {
        if (updateCount_ > 0) --updateCount_;
    }
    [[nodiscard]] bool Updating() const { return updateCount_ > 0; }
    // Scans from the last action down to the second and deletes each that conflicts with an
    // action before it; then raises the first conflict found, if any.
    void CheckConflicts();

private:
    // Index of an action conflicting with `action`, skipping `except`; -1 when none.
    [[nodiscard]] int FindConflict(const TSynEditMouseAction& action, int except, int limit) const;

    std::vector<TSynEditMouseAction> items_;
    int updateCount_ = 0;
};

// The text area's list.
class TSynEditMouseTextActions final : public TSynEditMouseActions {
public:
    void LoadDefaultActions() override;
};

// Tried first when a press lands inside the selection.
class TSynEditMouseSelActions final : public TSynEditMouseActions {
public:
    void LoadDefaultActions() override;
};

// Holds a list's update state for its lifetime.
class TSynMouseActionsUpdate {
public:
    explicit TSynMouseActionsUpdate(TSynEditMouseActions& list) : list_(list) {
        list_.BeginUpdate();
    }
    ~TSynMouseActionsUpdate() { list_.EndUpdate(); }
    TSynMouseActionsUpdate(const TSynMouseActionsUpdate&) = delete;
    TSynMouseActionsUpdate& operator=(const TSynMouseActionsUpdate&) = delete;

private:
    TSynEditMouseActions& list_;
};

[[nodiscard]] TSynMAClickCount ClickCountFromShift(TShiftState shift);

} // namespace quillet
