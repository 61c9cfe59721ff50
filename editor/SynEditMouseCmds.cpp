// Mouse bindings: matching, the conflict rule, the choice by priority and the default lists.
#include "editor/SynEditMouseCmds.h"

#include <optional>

namespace quillet {

namespace {

constexpr const char* kConflictMessage = "Mouse-Shortcut already exists";

// Tells whether one click could satisfy both counts; ccAny overlaps with each of them.
bool SameClicks(TSynMAClickCount a, TSynMAClickCount b) {
    return a == b || a == ccAny || b == ccAny;
}

} // namespace

TSynMAClickCount ClickCountFromShift(TShiftState shift) {
    // The highest count is tested first, so a shift state carrying both ssDouble and ssTriple
    // yields ccTriple. Without any of the flags it is a single click.
    if (shift & ssQuad) return ccQuad;
    if (shift & ssTriple) return ccTriple;
    if (shift & ssDouble) return ccDouble;
    return ccSingle;
}

// ---- one action

bool TSynEditMouseAction::Matches(const TSynEditMouseActionInfo& info) const {
    // Only the modifiers in shiftMask are looked at, and those must equal shift. With mask
    // Shift+Alt and shift 0, a Ctrl click matches and a Shift click does not.
    return button == info.button && (clickCount == ccAny || clickCount == info.clickCount) &&
           clickDir == info.dir && (info.shift & shiftMask) == shift;
}

bool TSynEditMouseAction::Conflicts(const TSynEditMouseAction& other) const {
    if (button != other.button || !SameClicks(clickCount, other.clickCount) ||
        clickDir != other.clickDir)
        return false;
    // Compares the modifiers both actions care about. Shift against Alt, each with mask Shift+Alt,
    // can never match the same click; against an action with mask 0, both sides become 0 and the
    // two overlap.
    if ((shift & other.shiftMask) != (other.shift & shiftMask)) return false;
    // A different priority or fallback state lets ChooseAction decide between the two, so they may
    // stand side by side.
    if (IsFallback() != other.IsFallback() || priority != other.priority) return false;
    // Overlapping actions that would do the same thing are no conflict, so an exact duplicate is
    // accepted.
    return command != other.command || moveCaret != other.moveCaret || option != other.option;
}

// ---- lists

void TSynEditMouseActions::AddAction(TSynEditorMouseCommand command, bool moveCaret,
                                     TMouseButton button, TSynMAClickCount clickCount,
                                     TSynMAClickDir clickDir, TShiftState shift,
                                     TShiftState shiftMask, std::uint16_t option,
                                     std::uint16_t priority) {
    Add({shift, shiftMask, button, clickCount, clickDir, command, moveCaret, option, priority});
}

int TSynEditMouseActions::FindConflict(const TSynEditMouseAction& action, int except,
                                       int limit) const {
    // Only entries before limit are searched, and the one at except is passed over; -1 excludes
    // none.
    for (int i = 0; i < limit && i < Count(); ++i)
        if (i != except && items_[std::size_t(i)].Conflicts(action)) return i;
    return -1;
}

void TSynEditMouseActions::Add(const TSynEditMouseAction& action) {
    // The check comes before the insertion, so the list is unchanged when it throws. During an
    // update it is skipped, and conflicting entries can get in.
    if (!Updating() && FindConflict(action, -1, Count()) >= 0)
        throw ESynMouseCmdError(kConflictMessage);
    items_.push_back(action);
}

void TSynEditMouseActions::SetItem(int index, const TSynEditMouseAction& action) {
    TSynEditMouseAction& item = items_.at(std::size_t(index));
    // The entry being replaced is left out, since the new action need not get along with the old
    // one. An index out of range has already thrown in at().
    if (!Updating() && FindConflict(action, index, Count()) >= 0)
        throw ESynMouseCmdError(kConflictMessage);
    item = action;
}

void TSynEditMouseActions::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
}

void TSynEditMouseActions::Assign(const TSynEditMouseActions& other) {
    if (&other == this) return;
    {
        // The inner scope ends the update before the copied list is checked as a whole.
        TSynMouseActionsUpdate update(*this);
        items_ = other.items_;
    }
    CheckConflicts();
}

bool TSynEditMouseActions::SameActions(const TSynEditMouseActions& other) const {
    if (Count() != other.Count()) return false;
    auto contains = [](const std::vector<TSynEditMouseAction>& list,
                       const TSynEditMouseAction& action) {
        for (const TSynEditMouseAction& a : list)
            if (a == action) return true;
        return false;
    };
    for (const TSynEditMouseAction& a : items_)
        if (!contains(other.items_, a)) return false;
    // Order does not matter, but both directions are needed: {A, A} against {A, B} passes the
    // first loop and fails here, at B.
    for (const TSynEditMouseAction& a : other.items_)
        if (!contains(items_, a)) return false;
    return true;
}

void TSynEditMouseActions::CheckConflicts() {
    std::optional<ESynMouseCmdError> first;
    // Each entry is held against the earlier ones only, so of two in conflict the earlier stays.
    // Going backwards, an erase does not shift the entries still to be visited.
    for (int i = Count() - 1; i >= 1; --i) {
        if (FindConflict(items_[std::size_t(i)], i, i) < 0) continue;
        if (!first) first.emplace(std::string(kConflictMessage));
        items_.erase(items_.begin() + i);
    }
    // Thrown once, after the list has been cleared of conflicts, so a caller that catches it keeps
    // a usable list.
    if (first) throw *first;
}

const TSynEditMouseAction*
TSynEditMouseActions::ChooseAction(const TSynEditMouseActionInfo& info,
                                   const TSynEditMouseAction* previous) const {
    // Passing the previous choice continues the search behind it: after priority 0, only actions
    // from 1 upwards are considered.
    const int minPriority = previous ? previous->priority + 1 : 0;
    const TSynEditMouseAction* fallback = nullptr;
    const TSynEditMouseAction* specific = nullptr;
    for (const TSynEditMouseAction& action : items_) {
        if (action.priority < minPriority || !action.Matches(info)) continue;
        // A reference to the pointer, so the line below updates whichever of the two candidates
        // this action competes for. At equal priority the earlier entry stays.
        const TSynEditMouseAction*& best = action.IsFallback() ? fallback : specific;
        if (!best || action.priority < best->priority) best = &action;
    }
    // The lower number wins, and a tie goes to the specific action: fallback 0 beats specific 1,
    // but not specific 0. The result points into items_ and is null when nothing matches.
    if (specific && !(fallback && fallback->priority < specific->priority)) return specific;
    return fallback;
}

// ---- defaults

void TSynEditMouseTextActions::LoadDefaultActions() {
    Clear();
    TSynMouseActionsUpdate update(*this);
    const TShiftState shiftAlt = ssShift | ssAlt;
    // These four cover the combinations of Shift and Alt. Ctrl is outside the mask, so it may be
    // held with any of them.
    AddAction(mcBeginSelection, true, mbLeft, ccSingle, cdDown, 0, shiftAlt, 0);
    AddAction(mcBeginSelection, true, mbLeft, ccSingle, cdDown, ssShift, shiftAlt, 1);
    AddAction(mcBeginColumnSelection, true, mbLeft, ccSingle, cdDown, ssAlt, shiftAlt, 0);
    AddAction(mcBeginColumnSelection, true, mbLeft, ccSingle, cdDown, shiftAlt, shiftAlt, 1);
    // With shift and mask both 0, the modifiers play no part in the match.
    AddAction(mcContextMenu, false, mbRight, ccSingle, cdUp, 0, 0, 0);
    AddAction(mcSelectWord, true, mbLeft, ccDouble, cdDown, 0, 0, 0);
    AddAction(mcSelectLine, true, mbLeft, ccTriple, cdDown, 0, 0, 0);
    AddAction(mcSelectParagraph, true, mbLeft, ccQuad, cdDown, 0, 0, 0);
    AddAction(mcPastePrimary, true, mbMiddle, ccSingle, cdDown, 0, 0, 0);
    // The mask names all three modifiers, so Ctrl must be held without the other two. It acts on
    // release and therefore does not conflict with the selection actions on press.
    AddAction(mcFollowLink, false, mbLeft, ccSingle, cdUp, ssCtrl, ssShift | ssAlt | ssCtrl, 0);
}

void TSynEditMouseSelActions::LoadDefaultActions() {
    Clear();
    AddAction(mcBeginDragMove, false, mbLeft, ccSingle, cdDown, 0, 0, 0);
}

} // namespace quillet
