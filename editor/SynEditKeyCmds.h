// Editor command codes and their names, key bindings, the default key table and key dispatch.
#pragma once

#include "platform/errors.h"
#include "platform/handler_list.h"
#include "platform/keys.h"
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

class TSynEdit;

// ---------------------------------------------------------------------------------------------
// Command codes. The number tells the family: 1..99 caret movement, +100 the same movement
// extending the selection, +150 extending a column selection, 201..299 clipboard, scrolling,
// modes and blocks, 301..383 bookmarks, folding and markup, 501..599 text changes, 601..699
// undo, clipboard edits and indentation, ecUserFirst and above user commands.

using TSynEditorCommand = std::uint16_t;

constexpr TSynEditorCommand ecNone = 0;

constexpr TSynEditorCommand ecLeft = 1;
constexpr TSynEditorCommand ecRight = 2;
constexpr TSynEditorCommand ecUp = 3;
constexpr TSynEditorCommand ecDown = 4;
constexpr TSynEditorCommand ecWordLeft = 5;
constexpr TSynEditorCommand ecWordRight = 6;
constexpr TSynEditorCommand ecLineStart = 7;
constexpr TSynEditorCommand ecLineEnd = 8;
constexpr TSynEditorCommand ecPageUp = 9;
constexpr TSynEditorCommand ecPageDown = 10;
constexpr TSynEditorCommand ecPageLeft = 11;
constexpr TSynEditorCommand ecPageRight = 12;
constexpr TSynEditorCommand ecPageTop = 13;
constexpr TSynEditorCommand ecPageBottom = 14;
constexpr TSynEditorCommand ecEditorTop = 15;
constexpr TSynEditorCommand ecEditorBottom = 16;
constexpr TSynEditorCommand ecGotoXY = 17;
constexpr TSynEditorCommand ecLineTextStart = 18;

constexpr TSynEditorCommand ecSelection = 100; // movement + ecSelection extends the selection
constexpr TSynEditorCommand ecSelLeft = ecLeft + ecSelection;
constexpr TSynEditorCommand ecSelRight = ecRight + ecSelection;
constexpr TSynEditorCommand ecSelUp = ecUp + ecSelection;
constexpr TSynEditorCommand ecSelDown = ecDown + ecSelection;
constexpr TSynEditorCommand ecSelWordLeft = ecWordLeft + ecSelection;
constexpr TSynEditorCommand ecSelWordRight = ecWordRight + ecSelection;
constexpr TSynEditorCommand ecSelLineStart = ecLineStart + ecSelection;
constexpr TSynEditorCommand ecSelLineEnd = ecLineEnd + ecSelection;
constexpr TSynEditorCommand ecSelPageUp = ecPageUp + ecSelection;
constexpr TSynEditorCommand ecSelPageDown = ecPageDown + ecSelection;
constexpr TSynEditorCommand ecSelPageLeft = ecPageLeft + ecSelection;
constexpr TSynEditorCommand ecSelPageRight = ecPageRight + ecSelection;
constexpr TSynEditorCommand ecSelPageTop = ecPageTop + ecSelection;
constexpr TSynEditorCommand ecSelPageBottom = ecPageBottom + ecSelection;
constexpr TSynEditorCommand ecSelEditorTop = ecEditorTop + ecSelection;
constexpr TSynEditorCommand ecSelEditorBottom = ecEditorBottom + ecSelection;
constexpr TSynEditorCommand ecSelGotoXY = ecGotoXY + ecSelection;
constexpr TSynEditorCommand ecSelLineTextStart = ecLineTextStart + ecSelection;

constexpr TSynEditorCommand ecColumnSelection = 150; // movement + this extends a column selection
constexpr TSynEditorCommand ecColSelLeft = ecLeft + ecColumnSelection;
constexpr TSynEditorCommand ecColSelRight = ecRight + ecColumnSelection;
constexpr TSynEditorCommand ecColSelUp = ecUp + ecColumnSelection;
constexpr TSynEditorCommand ecColSelDown = ecDown + ecColumnSelection;
constexpr TSynEditorCommand ecColSelWordLeft = ecWordLeft + ecColumnSelection;
constexpr TSynEditorCommand ecColSelWordRight = ecWordRight + ecColumnSelection;
constexpr TSynEditorCommand ecColSelLineStart = ecLineStart + ecColumnSelection;
constexpr TSynEditorCommand ecColSelLineEnd = ecLineEnd + ecColumnSelection;
constexpr TSynEditorCommand ecColSelPageUp = ecPageUp + ecColumnSelection;
constexpr TSynEditorCommand ecColSelPageDown = ecPageDown + ecColumnSelection;
constexpr TSynEditorCommand ecColSelPageLeft = ecPageLeft + ecColumnSelection;
constexpr TSynEditorCommand ecColSelPageRight = ecPageRight + ecColumnSelection;
constexpr TSynEditorCommand ecColSelPageTop = ecPageTop + ecColumnSelection;
constexpr TSynEditorCommand ecColSelPageBottom = ecPageBottom + ecColumnSelection;
constexpr TSynEditorCommand ecColSelEditorTop = ecEditorTop + ecColumnSelection;
constexpr TSynEditorCommand ecColSelEditorBottom = ecEditorBottom + ecColumnSelection;
constexpr TSynEditorCommand ecColSelLineTextStart = ecLineTextStart + ecColumnSelection;

constexpr TSynEditorCommand ecSelectAll = 199;

constexpr TSynEditorCommand ecCopy = 201;
constexpr TSynEditorCommand ecScrollUp = 211;
constexpr TSynEditorCommand ecScrollDown = 212;
constexpr TSynEditorCommand ecScrollLeft = 213;
constexpr TSynEditorCommand ecScrollRight = 214;
constexpr TSynEditorCommand ecInsertMode = 221;
constexpr TSynEditorCommand ecOverwriteMode = 222;
constexpr TSynEditorCommand ecToggleMode = 223;
constexpr TSynEditorCommand ecNormalSelect = 231;
constexpr TSynEditorCommand ecColumnSelect = 232;
constexpr TSynEditorCommand ecLineSelect = 233;
constexpr TSynEditorCommand ecBlockSetBegin = 235;
constexpr TSynEditorCommand ecBlockSetEnd = 236;
constexpr TSynEditorCommand ecBlockToggleHide = 237;
constexpr TSynEditorCommand ecBlockHide = 238;
constexpr TSynEditorCommand ecBlockShow = 239;
constexpr TSynEditorCommand ecBlockMove = 240;
constexpr TSynEditorCommand ecBlockCopy = 241;
constexpr TSynEditorCommand ecBlockDelete = 242;
constexpr TSynEditorCommand ecBlockGotoBegin = 243;
constexpr TSynEditorCommand ecBlockGotoEnd = 244;
constexpr TSynEditorCommand ecMatchBracket = 250;

constexpr TSynEditorCommand ecGotoMarker0 = 301;
constexpr TSynEditorCommand ecGotoMarker1 = 302;
constexpr TSynEditorCommand ecGotoMarker2 = 303;
constexpr TSynEditorCommand ecGotoMarker3 = 304;
constexpr TSynEditorCommand ecGotoMarker4 = 305;
constexpr TSynEditorCommand ecGotoMarker5 = 306;
constexpr TSynEditorCommand ecGotoMarker6 = 307;
constexpr TSynEditorCommand ecGotoMarker7 = 308;
constexpr TSynEditorCommand ecGotoMarker8 = 309;
constexpr TSynEditorCommand ecGotoMarker9 = 310;
constexpr TSynEditorCommand ecSetMarker0 = 351;
constexpr TSynEditorCommand ecSetMarker1 = 352;
constexpr TSynEditorCommand ecSetMarker2 = 353;
constexpr TSynEditorCommand ecSetMarker3 = 354;
constexpr TSynEditorCommand ecSetMarker4 = 355;
constexpr TSynEditorCommand ecSetMarker5 = 356;
constexpr TSynEditorCommand ecSetMarker6 = 357;
constexpr TSynEditorCommand ecSetMarker7 = 358;
constexpr TSynEditorCommand ecSetMarker8 = 359;
constexpr TSynEditorCommand ecSetMarker9 = 360;
constexpr TSynEditorCommand ecToggleMarker0 = 361;
constexpr TSynEditorCommand ecToggleMarker1 = 362;
constexpr TSynEditorCommand ecToggleMarker2 = 363;
constexpr TSynEditorCommand ecToggleMarker3 = 364;
constexpr TSynEditorCommand ecToggleMarker4 = 365;
constexpr TSynEditorCommand ecToggleMarker5 = 366;
constexpr TSynEditorCommand ecToggleMarker6 = 367;
constexpr TSynEditorCommand ecToggleMarker7 = 368;
constexpr TSynEditorCommand ecToggleMarker8 = 369;
constexpr TSynEditorCommand ecToggleMarker9 = 370;

constexpr TSynEditorCommand EcFoldLevel1 = 371;
constexpr TSynEditorCommand EcFoldLevel2 = 372;
constexpr TSynEditorCommand EcFoldLevel3 = 373;
constexpr TSynEditorCommand EcFoldLevel4 = 374;
constexpr TSynEditorCommand EcFoldLevel5 = 375;
constexpr TSynEditorCommand EcFoldLevel6 = 376;
constexpr TSynEditorCommand EcFoldLevel7 = 377;
constexpr TSynEditorCommand EcFoldLevel8 = 378;
constexpr TSynEditorCommand EcFoldLevel9 = 379;
constexpr TSynEditorCommand EcFoldLevel0 = 380;
constexpr TSynEditorCommand EcFoldCurrent = 381;
constexpr TSynEditorCommand EcUnFoldCurrent = 382;
constexpr TSynEditorCommand EcToggleMarkupWord = 383;

constexpr TSynEditorCommand ecDeleteLastChar = 501;
constexpr TSynEditorCommand ecDeleteChar = 502;
constexpr TSynEditorCommand ecDeleteWord = 503;
constexpr TSynEditorCommand ecDeleteLastWord = 504;
constexpr TSynEditorCommand ecDeleteBOL = 505;
constexpr TSynEditorCommand ecDeleteEOL = 506;
constexpr TSynEditorCommand ecDeleteLine = 507;
constexpr TSynEditorCommand ecClearAll = 508;
constexpr TSynEditorCommand ecLineBreak = 509;
constexpr TSynEditorCommand ecInsertLine = 510;
constexpr TSynEditorCommand ecChar = 511;
constexpr TSynEditorCommand ecImeStr = 550;

constexpr TSynEditorCommand ecUndo = 601;
constexpr TSynEditorCommand ecRedo = 602;
constexpr TSynEditorCommand ecCut = 603;
constexpr TSynEditorCommand ecPaste = 604;
constexpr TSynEditorCommand ecBlockIndent = 610;
constexpr TSynEditorCommand ecBlockUnindent = 611;
constexpr TSynEditorCommand ecTab = 612;
constexpr TSynEditorCommand ecShiftTab = 613;
constexpr TSynEditorCommand ecAutoCompletion = 650;

constexpr TSynEditorCommand ecUserFirst = 1001;

// The editor's own commands beyond the classic set. They take codes from the user range, above
// what applications number from ecUserFirst, and run like the built-in commands.
constexpr TSynEditorCommand ecEditingFirst = 1101;
constexpr TSynEditorCommand ecToggleComment = 1101;

// Line operations.
constexpr TSynEditorCommand ecDuplicateLines = 1102;
constexpr TSynEditorCommand ecMoveLinesUp = 1103;
constexpr TSynEditorCommand ecMoveLinesDown = 1104;
constexpr TSynEditorCommand ecJoinLines = 1105;
constexpr TSynEditorCommand ecUpperCase = 1106;
constexpr TSynEditorCommand ecLowerCase = 1107;
constexpr TSynEditorCommand ecSortLines = 1108;
constexpr TSynEditorCommand ecTrimTrailingBlanks = 1109;
// Several carets (SynEditCaretSet).
constexpr TSynEditorCommand ecAddCaretAbove = 1120;
constexpr TSynEditorCommand ecAddCaretBelow = 1121;
constexpr TSynEditorCommand ecAddNextOccurrence = 1122;
constexpr TSynEditorCommand ecSingleCaret = 1123;
constexpr TSynEditorCommand ecEditingLast = 1199;
constexpr bool IsCaretSetCommand(TSynEditorCommand command) {
    return command >= ecAddCaretAbove && command <= ecSingleCaret;
}
constexpr bool IsLineOperation(TSynEditorCommand command) {
    return command >= ecDuplicateLines && command <= ecTrimTrailingBlanks;
}

// Whether the command's effect is the editor's own (not left to the application's handler).
constexpr bool IsBuiltInCommand(TSynEditorCommand command) {
    return command < ecUserFirst || (command >= ecEditingFirst && command <= ecEditingLast);
}

// The bookmark and fold-level commands by number (0..9).
constexpr TSynEditorCommand GotoMarkerCommand(int markNo) {
    return TSynEditorCommand(ecGotoMarker0 + markNo);
}
constexpr TSynEditorCommand SetMarkerCommand(int markNo) {
    return TSynEditorCommand(ecSetMarker0 + markNo);
}
constexpr TSynEditorCommand ToggleMarkerCommand(int markNo) {
    return TSynEditorCommand(ecToggleMarker0 + markNo);
}

// ---------------------------------------------------------------------------------------------
// Command names. The table is searched from its first row, so where two rows could answer the
// first one wins. Registered converters are asked, in registration order, only when no row
// answers.

// Number of rows in the command-name table.
constexpr int kCommandNameCount = 155;

[[nodiscard]] std::optional<TSynEditorCommand> CommandNameToValue(std::string_view name);
[[nodiscard]] std::optional<std::string> CommandValueToName(TSynEditorCommand command);
// Whether the command changes the text (the row's flag; false for a command without a row).
// Read-only mode stops exactly these.
[[nodiscard]] bool CommandChangesText(TSynEditorCommand command);
// Calls the callback once per row, in table order.
void ListCommandNames(const std::function<void(std::string_view name)>& callback);

// The stored and shown form of a command: its name, or its decimal number when it has none.
[[nodiscard]] std::string CommandToText(TSynEditorCommand command);
// The reverse of CommandToText: a name, or a decimal number 0..65535.
[[nodiscard]] std::optional<TSynEditorCommand> TextToCommand(std::string_view text);

using TCommandNameToValue = std::function<std::optional<TSynEditorCommand>(std::string_view name)>;
using TCommandValueToName = std::function<std::optional<std::string>(TSynEditorCommand command)>;
using TCommandConverterId = int;

// Either function may be empty. Returns an id for UnregisterCommandNameConverters.
TCommandConverterId RegisterCommandNameConverters(TCommandNameToValue nameToValue,
                                                  TCommandValueToName valueToName);
void UnregisterCommandNameConverters(TCommandConverterId id);

// ---------------------------------------------------------------------------------------------
// Shortcut values: key + scShift + scCtrl + scAlt. Only Shift, Ctrl and Alt fit in a shortcut.

class ESynKeyError : public ESynError {
public:
    using ESynError::ESynError;
};

constexpr TShortCut kShortCutKeyMask = 0x1FFF;

[[nodiscard]] constexpr TShortCut MakeShortCut(TVirtualKey key, TShiftState shift) {
    TShortCut value = TShortCut(key & kShortCutKeyMask);
    if (shift & ssShift) value |= scShift;
    if (shift & ssCtrl) value |= scCtrl;
    if (shift & ssAlt) value |= scAlt;
    return value;
}

[[nodiscard]] constexpr std::pair<TVirtualKey, TShiftState> SplitShortCut(TShortCut shortCut) {
    TShiftState shift = 0;
    if (shortCut & scShift) shift |= ssShift;
    if (shortCut & scCtrl) shift |= ssCtrl;
    if (shortCut & scAlt) shift |= ssAlt;
    return {TVirtualKey(shortCut & kShortCutKeyMask), shift};
}

// The modifier keys a key press is matched by; lock states, mouse buttons and click counts are
// not part of a key binding.
constexpr TShiftState kKeyStrokeShiftMask =
    ssShift | ssAlt | ssCtrl | ssMeta | ssSuper | ssHyper | ssAltGr;

class TSynEditKeyStrokes;

// One key binding: a key (or two-key sequence) with modifiers, and the command it runs.
class TSynEditKeyStroke {
public:
    // A binding with no collection has no duplicate check.
    explicit TSynEditKeyStroke(TSynEditKeyStrokes* collection = nullptr)
        : collection_(collection) {}
    TSynEditKeyStroke(const TSynEditKeyStroke&) = delete;
    TSynEditKeyStroke& operator=(const TSynEditKeyStroke&) = delete;

    [[nodiscard]] TVirtualKey Key() const { return key_; }
    [[nodiscard]] TShiftState Shift() const { return shift_; }
    [[nodiscard]] TVirtualKey Key2() const { return key2_; }
    [[nodiscard]] TShiftState Shift2() const { return shift2_; }
    [[nodiscard]] TSynEditorCommand Command() const { return command_; }
    // Direct field setters: no duplicate check (as when a table is built or read from a stream).
    void SetKey(TVirtualKey key) { key_ = key; }
    void SetShift(TShiftState shift) { shift_ = shift; }
    void SetKey2(TVirtualKey key2) { key2_ = key2; }
    void SetShift2(TShiftState shift2) { shift2_ = shift2; }
    void SetCommand(TSynEditorCommand command) { command_ = command; }

    [[nodiscard]] TShortCut ShortCut() const { return MakeShortCut(key_, shift_); }
    [[nodiscard]] TShortCut ShortCut2() const { return MakeShortCut(key2_, shift2_); }
    // A non-zero value that another binding of the collection already holds together with this
    // binding's other shortcut raises ESynKeyError "Mouse-Shortcut already exists" and changes
    // nothing. Setting a shortcut replaces all modifiers of that key. The check sees the pair
    // as it is at that moment: to give a sequence a first key that is also bound alone, set
    // ShortCut2 before ShortCut.
    void SetShortCut(TShortCut shortCut);
    void SetShortCut2(TShortCut shortCut2);

    // Copies command, keys and modifiers; the collection stays.
    void Assign(const TSynEditKeyStroke& source);

    // "<command> - <shortcut>[ <shortcut2>]".
    [[nodiscard]] std::string DisplayName() const;

    [[nodiscard]] TSynEditKeyStrokes* Collection() const { return collection_; }
    // Position in the collection, -1 without one.
    [[nodiscard]] int Index() const;

    // Text of a shortcut such as "Ctrl+Shift+Z", "Alt+Shift+Page Down"; "" for 0 and for a
    // shortcut without a key.
    [[nodiscard]] static std::string ShortCutToText(TShortCut shortCut);

private:
    // Raises when another binding of the collection already has this pair of shortcuts.
    void CheckNoDuplicate(TShortCut shortCut, TShortCut shortCut2) const;
    TSynEditKeyStrokes* collection_;
    TVirtualKey key_ = 0;
    TShiftState shift_ = 0;
    TVirtualKey key2_ = 0;
    TShiftState shift2_ = 0;
    TSynEditorCommand command_ = ecNone;
};

// What LookUpKey found.
struct TSynKeyLookUp {
    TSynEditorCommand command = ecNone;
    bool startsSequence = false;
    friend bool operator==(const TSynKeyLookUp&, const TSynKeyLookUp&) = default;
};

// The key bindings of one editor, plus the first key of a started two-key sequence.
// Every IndexOf search runs from the first binding and returns the first hit, or -1.
class TSynEditKeyStrokes {
public:
    TSynEditKeyStrokes() = default;
    TSynEditKeyStrokes(const TSynEditKeyStrokes&) = delete;
    TSynEditKeyStrokes& operator=(const TSynEditKeyStrokes&) = delete;

    [[nodiscard]] int Count() const { return int(items_.size()); }
    // Raises ESynKeyError for an index outside 0..Count-1.
    [[nodiscard]] TSynEditKeyStroke& Items(int index);
    [[nodiscard]] const TSynEditKeyStroke& Items(int index) const;
    TSynEditKeyStroke& Add();
    void Delete(int index);
    void Clear();
    // Replaces the bindings with copies of the source's, in order; pending keys are untouched.
    void Assign(const TSynEditKeyStrokes& source);

    [[nodiscard]] int IndexOf(const TSynEditKeyStroke* item) const;
    [[nodiscard]] int IndexOfCommand(TSynEditorCommand command) const;
    // Only bindings without a second key.
    [[nodiscard]] int IndexOfSingleKey(TVirtualKey key, TShiftState shift) const;
    // Only bindings with a second key.
    [[nodiscard]] int IndexOfSequenceStart(TVirtualKey key, TShiftState shift) const;
    [[nodiscard]] int IndexOfKeySequence(TVirtualKey key, TShiftState shift, TVirtualKey key2,
                                         TShiftState shift2) const;
    [[nodiscard]] int IndexOfShortCut(TShortCut shortCut) const;
    [[nodiscard]] int IndexOfShortCutPair(TShortCut shortCut, TShortCut shortCut2) const;

    // Finds the command for a key press, completing a pending sequence first. A key of code
    // 30..145 that has no command of its own but begins a sequence becomes the pending key
    // (unless continuationOnly); every other outcome clears the pending key. Only the modifier
    // keys of shift count (kKeyStrokeShiftMask).
    TSynKeyLookUp LookUpKey(TVirtualKey key, TShiftState shift, bool continuationOnly);

    [[nodiscard]] TVirtualKey PendingKey() const { return pendingKey_; }
    [[nodiscard]] TShiftState PendingShift() const { return pendingShift_; }
    void ClearPendingKey() {
        pendingKey_ = 0;
        pendingShift_ = 0;
    }

    void AddDefaultKey(TSynEditorCommand command, TVirtualKey key, TShiftState shift);
    // Clears the collection and appends the default table, in its order.
    void LoadDefaultKeys();
    void ResetDefaults() { LoadDefaultKeys(); }

    // Record format, little-endian: int32 count, then per binding Key u16, Shift u32, Key2 u16,
    // Shift2 u32, Command u16. Loading appends and does not clear; a truncated or malformed
    // stream raises ESynKeyError and leaves the collection as it was.
    void SaveKeysToStream(std::ostream& stream) const;
    void LoadKeysFromStream(std::istream& stream);
    [[nodiscard]] std::vector<std::uint8_t> SaveKeysToBytes() const;
    void LoadKeysFromBytes(std::span<const std::uint8_t> bytes);

private:
    template <typename Pred> [[nodiscard]] int IndexWhere(Pred pred) const;
    std::vector<std::unique_ptr<TSynEditKeyStroke>> items_;
    TVirtualKey pendingKey_ = 0;
    TShiftState pendingShift_ = 0;
};

// Size in bytes of one stored binding.
constexpr int kKeyStrokeRecordSize = 14;

// ---------------------------------------------------------------------------------------------
// Key-translation hooks: they see every key-down before the editor's own table and may take
// over a key (set command and handled) or keep a sequence of their own pending (set
// startsSequence and pendingKeyStrokes). Data a hook allocates is released after the command
// ran, also when it raised.

using THookedKeyTranslationEvent = std::function<void(
    TSynEdit* sender, TVirtualKey key, TShiftState shift, std::shared_ptr<void>& data,
    bool& startsSequence, bool& handled, TSynEditorCommand& command, bool continuationOnly,
    TSynEditKeyStrokes*& pendingKeyStrokes)>;

class TSynHookedKeyTranslationList {
public:
    using THandle = int;

    THandle Add(THookedKeyTranslationEvent event);
    // Nothing happens for a handle that is not registered.
    void Remove(THandle handle);
    [[nodiscard]] int Count() const { return entries_.Count(); }

    // Calls the hooks in registration order and stops at the first that sets handled. A hook
    // removed during the pass is not called; one added during the pass waits for the next.
    void CallHooks(TSynEdit* sender, TVirtualKey key, TShiftState shift,
                   std::shared_ptr<void>& data, bool& startsSequence, bool& handled,
                   TSynEditorCommand& command, bool continuationOnly,
                   TSynEditKeyStrokes*& pendingKeyStrokes) const;

private:
    THandlerList<THookedKeyTranslationEvent, THandle> entries_;
    THandle nextHandle_ = 1;
};

// ---------------------------------------------------------------------------------------------
// The control's key handling that needs no window. The control owns one, forwards key-down,
// key-up and character input to it, and supplies the command processor. The ignore-next-char
// state lives here (the control reports it as its sfIgnoreNextChar flag); the control sets its
// sfHideCursor flag itself, in the callbacks, before a command runs.
//
// Wiring, key-down: the control's key-down event, link markup update, then
//     input.KeyDown(key, shift, [&](cmd, aChar, data) { set sfHideCursor; CommandProcessor(cmd,
//     aChar, data); });
//   then update the mouse pointer.
// Character input:
//     input.CharInput(text, ReadOnly(), [&](std::string& text) { set sfHideCursor;
//         OnUTF8KeyPress(text); if (CallsKeyPress(text)) OnKeyPress(...); CommandProcessor(ecChar,
//         text, nullptr); });
// Key-up: event, input.KeyUp(), link markup update, mouse pointer update.
class TSynEditKeyInput {
public:
    using TRunCommand =
        std::function<void(TSynEditorCommand command, const std::string& aChar, void* data)>;
    using TDeliverChar = std::function<void(std::string& text)>;

    // editor is only passed on to the hooks and may be null.
    TSynEditKeyInput(TSynEdit* editor, TSynEditKeyStrokes& keystrokes)
        : editor_(editor), keystrokes_(&keystrokes) {}

    [[nodiscard]] TSynHookedKeyTranslationList& KeyTranslationHooks() { return hooks_; }
    void SetEditor(TSynEdit* editor) { editor_ = editor; }
    [[nodiscard]] TSynEditKeyStrokes* PendingKeyStrokes() const { return pendingKeyStrokes_; }
    [[nodiscard]] bool IgnoreNextChar() const { return ignoreNextChar_; }

    // Finds the command for the key (pending sequence, hooks, then the table). When one is
    // found, key becomes 0, the next character is to be ignored, and runCommand is called with
    // the command, a one-byte text holding character 0, and the hooks' data. When a sequence
    // starts, key becomes 0 and the next character is to be ignored. Otherwise the next
    // character is typed normally. Returns what was found.
    TSynKeyLookUp KeyDown(TVirtualKey& key, TShiftState shift, const TRunCommand& runCommand);

    // UTF-8 character input: empty text is ignored; the character that follows a used
    // key-down is swallowed (text set empty); any other goes to deliver. Afterwards, unless
    // readOnly, text is set empty when it was consumed (IsConsumedChar).
    void CharInput(std::string& text, bool readOnly, const TDeliverChar& deliver);
    // Single-byte character input, the same with character 0 for empty.
    void CharInput(char& ch, bool readOnly, const TDeliverChar& deliver);

    void KeyUp() { ignoreNextChar_ = false; }

    // Carriage return and everything from the blank upwards except DEL is consumed by typing.
    [[nodiscard]] static bool IsConsumedChar(std::string_view text);
    // Whether the single-byte key-press event is also called for this input.
    [[nodiscard]] static bool CallsKeyPress(std::string_view text);

private:
    TSynEdit* editor_;
    TSynEditKeyStrokes* keystrokes_;
    TSynHookedKeyTranslationList hooks_;
    TSynEditKeyStrokes* pendingKeyStrokes_ = nullptr;
    bool ignoreNextChar_ = false;
};

} // namespace quillet
