// The control's option sets, status changes, state flags and the small enumerations it publishes.
#pragma once

#include "platform/set.h"

#include <cstdint>

namespace quillet {

// The values double as bit positions: kAllEditorOptions below covers 0 to 31 with one bit apiece.
// Renumbering a member changes which bit stands for it in a set.
enum TSynEditorOption : std::uint8_t {
    eoAltSetsColumnMode = 0,
    eoAutoIndent = 1,
    eoAutoSizeMaxScrollWidth = 2,
    eoDisableScrollArrows = 3,
    eoDragDropEditing = 4,
    eoDropFiles = 5,
    eoEnhanceHomeKey = 6,
    eoGroupUndo = 7,
    eoHalfPageScroll = 8,
    eoHideShowScrollbars = 9,
    eoKeepCaretX = 10,
    eoNoCaret = 11,
    eoNoSelection = 12,
    eoRightMouseMovesCursor = 13,
    eoScrollByOneLess = 14,
    eoScrollHintFollows = 15,
    eoScrollPastEof = 16,
    eoScrollPastEol = 17,
    eoShowScrollHint = 18,
    eoShowSpecialChars = 19,
    eoSmartTabDelete = 20,
    eoSmartTabs = 21,
    eoTabIndent = 22,
    eoTabsToSpaces = 23,
    eoTrimTrailingSpaces = 24,
    eoBracketHighlight = 25,
    eoDoubleClickSelectsLine = 26,
    eoHideRightMargin = 27,
    eoPersistentCaret = 28,
    eoShowCtrlMouseLinks = 29,
    eoAutoIndentOnPaste = 30,
    eoSpacesToTabs = 31,
};
using TSynEditorOptions = TSet<TSynEditorOption>;

// Thirty-two one bits cover the values 0 to 31, eoAltSetsColumnMode to eoSpacesToTabs, the
// unsupported members included. A member numbered 32 would fall outside this mask.
constexpr TSynEditorOptions kAllEditorOptions = TSynEditorOptions::FromBits(0xFFFFFFFFull);
// Members this control does not support; setting them has no effect.
constexpr TSynEditorOptions kUnsupportedEditorOptions{
    eoAutoSizeMaxScrollWidth, eoDisableScrollArrows, eoDropFiles,         eoHideShowScrollbars,
    eoScrollHintFollows,      eoSmartTabDelete,      eoAutoIndentOnPaste, eoSpacesToTabs};
// Shares no member with kUnsupportedEditorOptions, where a default would do nothing. Note that
// eoSmartTabs is here while eoSmartTabDelete is on the other list.
constexpr TSynEditorOptions kDefaultEditorOptions{
    eoAutoIndent,   eoGroupUndo,          eoScrollPastEol,   eoSmartTabs,
    eoTabsToSpaces, eoTrimTrailingSpaces, eoBracketHighlight};

// Numbering starts again at 0, so eoCaretSkipsSelection has the same value as eoAltSetsColumnMode.
// The separate set type keeps the two apart; raw bits of one set must not be read as the other.
enum TSynEditorOption2 : std::uint8_t {
    eoCaretSkipsSelection = 0,
    eoCaretSkipTab = 1,
    eoAlwaysVisibleCaret = 2,
    eoEnhanceEndKey = 3,
    eoFoldedCopyPaste = 4,
    eoPersistentBlock = 5,
    eoOverwriteBlock = 6,
    eoAutoHideCursor = 7,
};
using TSynEditorOptions2 = TSet<TSynEditorOption2>;
constexpr TSynEditorOptions2 kDefaultEditorOptions2{eoFoldedCopyPaste, eoOverwriteBlock};

// Used as a set, so one TSynStatusChanges value can carry several changes together, such as
// scCaretX with scCaretY.
enum TSynStatusChange : std::uint8_t {
    scCaretX = 0,
    scCaretY = 1,
    scLeftChar = 2,
    scTopLine = 3,
    scLinesInWindow = 4,
    scInsertMode = 5,
    scModified = 6,
    scSelection = 7,
    scReadOnly = 8,
};
using TSynStatusChanges = TSet<TSynStatusChange>;

enum TSynStateFlag : std::uint8_t {
    sfCaretChanged = 0,
    sfHideCursor = 1,
    sfEnsureCursorPos = 2,
    sfEnsureCursorPosAtResize = 3,
    sfIgnoreNextChar = 4,
    sfPainting = 5,
    sfHasScrolled = 6,
    sfScrollbarChanged = 7,
    sfHorizScrollbarVisible = 8,
    sfVertScrollbarVisible = 9,
    sfAfterLoadFromFileNeeded = 10,
    sfLeftGutterClick = 11,
    sfRightGutterClick = 12,
    sfDblClicked = 13,
    sfTripleClicked = 14,
    sfQuadClicked = 15,
    sfWaitForDragging = 16,
    sfIsDragging = 17,
    sfWaitForMouseSelecting = 18,
    sfMouseSelecting = 19,
    sfMouseDoneSelecting = 20,
    sfIgnoreUpClick = 21,
};
using TSynStateFlags = TSet<TSynStateFlag>;

enum TSynSelectionMode : std::uint8_t { smNormal, smLine, smColumn, smCurrent };

enum TSynEditCaretType : std::uint8_t { ctVerticalLine, ctHorizontalLine, ctHalfBlock, ctBlock };

// The values count up and are not flags. ssBoth is 3, which equals ssHorizontal | ssVertical, but
// ssAutoVertical is 5 and shares its low bit with ssHorizontal, so compare whole values instead of
// testing bits.
enum TScrollStyle : std::uint8_t {
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth,
    ssAutoHorizontal,
    ssAutoVertical,
    ssAutoBoth
};

enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

enum TSynEditBracketHighlightStyle : std::uint8_t { sbhsLeftOfCursor, sbhsRightOfCursor, sbhsBoth };

} // namespace quillet
