// Command-name table, key bindings and their stream form, the default key table, key dispatch.
#include "editor/SynEditKeyCmds.h"

#include "platform/log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ios>
#include <istream>
#include <ostream>
#include <sstream>

namespace quillet {
namespace {

// One row ties a command code to the name used for it in text. The flag defaults to false, so a
// row that leaves out the third value is one CommandChangesText answers with false.
struct TCommandName {
    TSynEditorCommand command;
    std::string_view name;
    // Read-only mode refuses the command.
    bool changesText = false;
};

// Lets a row spell out its third value instead of showing a bare true.
constexpr bool kChangesText = true;

// Row order is part of the contract: lookups return the first matching row.
constexpr std::array<TCommandName, kCommandNameCount> kCommandNames{{
    {ecNone, "ecNone"},
    {ecLeft, "ecLeft"},
    {ecRight, "ecRight"},
    {ecUp, "ecUp"},
    {ecDown, "ecDown"},
    {ecWordLeft, "ecWordLeft"},
    {ecWordRight, "ecWordRight"},
    {ecLineStart, "ecLineStart"},
    {ecLineEnd, "ecLineEnd"},
    {ecPageUp, "ecPageUp"},
    {ecPageDown, "ecPageDown"},
    {ecPageLeft, "ecPageLeft"},
    {ecPageRight, "ecPageRight"},
    {ecPageTop, "ecPageTop"},
    {ecPageBottom, "ecPageBottom"},
    {ecEditorTop, "ecEditorTop"},
    {ecEditorBottom, "ecEditorBottom"},
    {ecGotoXY, "ecGotoXY"},
    {ecLineTextStart, "ecLineTextStart"},
    {ecSelLeft, "ecSelLeft"},
    {ecSelRight, "ecSelRight"},
    {ecSelUp, "ecSelUp"},
    {ecSelDown, "ecSelDown"},
    {ecSelWordLeft, "ecSelWordLeft"},
    {ecSelWordRight, "ecSelWordRight"},
    {ecSelLineStart, "ecSelLineStart"},
    {ecSelLineEnd, "ecSelLineEnd"},
    {ecSelPageUp, "ecSelPageUp"},
    {ecSelPageDown, "ecSelPageDown"},
    {ecSelPageLeft, "ecSelPageLeft"},
    {ecSelPageRight, "ecSelPageRight"},
    {ecSelPageTop, "ecSelPageTop"},
    {ecSelPageBottom, "ecSelPageBottom"},
    {ecSelEditorTop, "ecSelEditorTop"},
    {ecSelEditorBottom, "ecSelEditorBottom"},
    {ecSelGotoXY, "ecSelGotoXY"},
    {ecSelLineTextStart, "ecSelLineTextStart"},
    {ecColSelLeft, "ecColSelLeft"},
    {ecColSelRight, "ecColSelRight"},
    {ecColSelUp, "ecColSelUp"},
    {ecColSelDown, "ecColSelDown"},
    {ecColSelWordLeft, "ecColSelWordLeft"},
    {ecColSelWordRight, "ecColSelWordRight"},
    {ecColSelLineStart, "ecColSelLineStart"},
    {ecColSelLineEnd, "ecColSelLineEnd"},
    {ecColSelPageUp, "ecColSelPageUp"},
    {ecColSelPageDown, "ecColSelPageDown"},
    {ecColSelPageLeft, "ecColSelPageLeft"},
    {ecColSelPageRight, "ecColSelPageRight"},
    {ecColSelPageTop, "ecColSelPageTop"},
    {ecColSelPageBottom, "ecColSelPageBottom"},
    {ecColSelEditorTop, "ecColSelEditorTop"},
    {ecColSelEditorBottom, "ecColSelEditorBottom"},
    {ecColSelLineTextStart, "ecColSelLineTextStart"},
    {ecSelectAll, "ecSelectAll"},
    {ecDeleteLastChar, "ecDeleteLastChar", kChangesText},
    {ecDeleteChar, "ecDeleteChar", kChangesText},
    {ecDeleteWord, "ecDeleteWord", kChangesText},
    {ecDeleteLastWord, "ecDeleteLastWord", kChangesText},
    {ecDeleteBOL, "ecDeleteBOL", kChangesText},
    {ecDeleteEOL, "ecDeleteEOL", kChangesText},
    {ecDeleteLine, "ecDeleteLine", kChangesText},
    {ecClearAll, "ecClearAll", kChangesText},
    {ecLineBreak, "ecLineBreak", kChangesText},
    {ecInsertLine, "ecInsertLine", kChangesText},
    {ecChar, "ecChar", kChangesText},
    {ecImeStr, "ecImeStr"},
    {ecUndo, "ecUndo", kChangesText},
    {ecRedo, "ecRedo", kChangesText},
    {ecCut, "ecCut", kChangesText},
    {ecCopy, "ecCopy"},
    {ecPaste, "ecPaste", kChangesText},
    {ecScrollUp, "ecScrollUp"},
    {ecScrollDown, "ecScrollDown"},
    {ecScrollLeft, "ecScrollLeft"},
    {ecScrollRight, "ecScrollRight"},
    {ecInsertMode, "ecInsertMode"},
    {ecOverwriteMode, "ecOverwriteMode"},
    {ecToggleMode, "ecToggleMode"},
    {ecBlockIndent, "ecBlockIndent", kChangesText},
    {ecBlockUnindent, "ecBlockUnindent", kChangesText},
    {ecTab, "ecTab", kChangesText},
    {ecShiftTab, "ecShiftTab", kChangesText},
    {ecMatchBracket, "ecMatchBracket"},
    {ecNormalSelect, "ecNormalSelect"},
    {ecColumnSelect, "ecColumnSelect"},
    {ecLineSelect, "ecLineSelect"},
    {ecBlockSetBegin, "ecBlockSetBegin"},
    {ecBlockSetEnd, "ecBlockSetEnd"},
    {ecBlockToggleHide, "ecBlockToggleHide"},
    {ecBlockHide, "ecBlockHide"},
    {ecBlockShow, "ecBlockShow"},
    {ecBlockMove, "ecBlockMove"},
    {ecBlockCopy, "ecBlockCopy"},
    {ecBlockDelete, "ecBlockDelete"},
    {ecBlockGotoBegin, "ecBlockGotoBegin"},
    {ecBlockGotoEnd, "ecBlockGotoEnd"},
    {ecAutoCompletion, "ecAutoCompletion"},
    {ecUserFirst, "ecUserFirst"},
    {ecGotoMarker0, "ecGotoMarker0"},
    {ecGotoMarker1, "ecGotoMarker1"},
    {ecGotoMarker2, "ecGotoMarker2"},
    {ecGotoMarker3, "ecGotoMarker3"},
    {ecGotoMarker4, "ecGotoMarker4"},
    {ecGotoMarker5, "ecGotoMarker5"},
    {ecGotoMarker6, "ecGotoMarker6"},
    {ecGotoMarker7, "ecGotoMarker7"},
    {ecGotoMarker8, "ecGotoMarker8"},
    {ecGotoMarker9, "ecGotoMarker9"},
    {ecSetMarker0, "ecSetMarker0"},
    {ecSetMarker1, "ecSetMarker1"},
    {ecSetMarker2, "ecSetMarker2"},
    {ecSetMarker3, "ecSetMarker3"},
    {ecSetMarker4, "ecSetMarker4"},
    {ecSetMarker5, "ecSetMarker5"},
    {ecSetMarker6, "ecSetMarker6"},
    {ecSetMarker7, "ecSetMarker7"},
    {ecSetMarker8, "ecSetMarker8"},
    {ecSetMarker9, "ecSetMarker9"},
    {ecToggleMarker0, "ecToggleMarker0"},
    {ecToggleMarker1, "ecToggleMarker1"},
    {ecToggleMarker2, "ecToggleMarker2"},
    {ecToggleMarker3, "ecToggleMarker3"},
    {ecToggleMarker4, "ecToggleMarker4"},
    {ecToggleMarker5, "ecToggleMarker5"},
    {ecToggleMarker6, "ecToggleMarker6"},
    {ecToggleMarker7, "ecToggleMarker7"},
    {ecToggleMarker8, "ecToggleMarker8"},
    {ecToggleMarker9, "ecToggleMarker9"},
    {EcFoldLevel1, "EcFoldLevel1"},
    {EcFoldLevel2, "EcFoldLevel2"},
    {EcFoldLevel3, "EcFoldLevel3"},
    {EcFoldLevel4, "EcFoldLevel4"},
    {EcFoldLevel5, "EcFoldLevel5"},
    {EcFoldLevel6, "EcFoldLevel6"},
    {EcFoldLevel7, "EcFoldLevel7"},
    {EcFoldLevel8, "EcFoldLevel8"},
    {EcFoldLevel9, "EcFoldLevel9"},
    {EcFoldLevel0, "EcFoldLevel0"},
    {EcFoldCurrent, "EcFoldCurrent"},
    {EcUnFoldCurrent, "EcUnFoldCurrent"},
    {EcToggleMarkupWord, "EcToggleMarkupWord"},
    {ecToggleComment, "ecToggleComment", kChangesText},
    // line operations
    {ecDuplicateLines, "ecDuplicateLines", kChangesText},
    {ecMoveLinesUp, "ecMoveLinesUp", kChangesText},
    {ecMoveLinesDown, "ecMoveLinesDown", kChangesText},
    {ecJoinLines, "ecJoinLines", kChangesText},
    {ecUpperCase, "ecUpperCase", kChangesText},
    {ecLowerCase, "ecLowerCase", kChangesText},
    {ecSortLines, "ecSortLines", kChangesText},
    {ecTrimTrailingBlanks, "ecTrimTrailingBlanks", kChangesText},
    // several carets
    {ecAddCaretAbove, "ecAddCaretAbove"},
    {ecAddCaretBelow, "ecAddCaretBelow"},
    {ecAddNextOccurrence, "ecAddNextOccurrence"},
    {ecSingleCaret, "ecSingleCaret"},
}};

// A short initializer list would leave value-initialized rows at the end of the array.
constexpr bool AllRowsNamed() {
    for (const TCommandName& row : kCommandNames)
        if (row.name.empty()) return false;
    return true;
}
// Too many rows already fail to compile because the array has a fixed size. With this check for
// too few, the table must hold exactly kCommandNameCount rows, so a new command needs both its row
// and a new count.
static_assert(AllRowsNamed());

// The flag by command code, so the check on every keystroke is one look-up.
constexpr std::size_t kFlaggedCodes = ecEditingLast + 1;
// Builds the look-up at compile time from the rows of kCommandNames, so a flag is edited in one
// place only. The array holds ecEditingLast + 1 entries, which makes ecEditingLast itself the
// highest valid index.
constexpr std::array<bool, kFlaggedCodes> ChangesTextByCode() {
    std::array<bool, kFlaggedCodes> flags{};
    // The range test must come before the index: codes from kFlaggedCodes up have names too, but
    // no slot here.
    for (const TCommandName& row : kCommandNames)
        if (row.command < kFlaggedCodes && row.changesText) flags[row.command] = true;
    return flags;
}
constexpr std::array<bool, kFlaggedCodes> kChangesTextByCode = ChangesTextByCode();
// Every flagged row fits the look-up.
constexpr bool FlaggedRowsFit() {
    for (const TCommandName& row : kCommandNames)
        if (row.changesText && row.command >= kFlaggedCodes) return false;
    return true;
}
// Without this check a flagged command above ecEditingLast would be skipped by ChangesTextByCode
// and would quietly count as one that leaves the text alone. Here it stops the build instead.
static_assert(FlaggedRowsFit());

// Folds only A to Z, independent of the locale, so "ECUP" equals "ecUp" while bytes outside ASCII
// must match exactly. The sizes are compared first because std::equal gets no end for b and would
// read past a shorter one.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Either function may be empty when a caller can translate in one direction only; both look-up
// loops skip empty ones. The id is the handle by which the pair is removed again.
struct TConverterPair {
    TCommandConverterId id;
    TCommandNameToValue nameToValue;
    TCommandValueToName valueToName;
};

// The list is created on first use, so converters can be registered even from the initializers of
// other static objects, whatever order those run in.
std::vector<TConverterPair>& Converters() {
    static std::vector<TConverterPair> converters;
    return converters;
}

// Names the keys whose text cannot be computed from the code. An empty result means "no name here"
// and sends KeyText on to its numeric form. The views point at string literals, so they stay valid
// for good.
std::string_view KeyName(TVirtualKey key) {
    switch (key) {
    case VK_BACK:
        return "Backspace";
    case VK_TAB:
        return "Tab";
    case VK_CLEAR:
        return "Clear";
    case VK_RETURN:
        return "Enter";
    case VK_PAUSE:
        return "Pause";
    case VK_CAPITAL:
        return "Caps Lock";
    case VK_ESCAPE:
        return "Esc";
    case VK_SPACE:
        return "Space";
    case VK_PRIOR:
        return "Page Up";
    case VK_NEXT:
        return "Page Down";
    case VK_END:
        return "End";
    case VK_HOME:
        return "Home";
    case VK_LEFT:
        return "Left";
    case VK_UP:
        return "Up";
    case VK_RIGHT:
        return "Right";
    case VK_DOWN:
        return "Down";
    case VK_SELECT:
        return "Select";
    case VK_PRINT:
        return "Print";
    case VK_EXECUTE:
        return "Execute";
    case VK_SNAPSHOT:
        return "Print Screen";
    case VK_INSERT:
        return "Insert";
    case VK_DELETE:
        return "Delete";
    case VK_HELP:
        return "Help";
    case VK_LWIN:
        return "Left Super";
    case VK_RWIN:
        return "Right Super";
    case VK_APPS:
        return "Menu";
    case VK_MULTIPLY:
        return "Num *";
    case VK_ADD:
        return "Num +";
    case VK_SEPARATOR:
        return "Num Separator";
    case VK_SUBTRACT:
        return "Num -";
    case VK_DECIMAL:
        return "Num .";
    case VK_DIVIDE:
        return "Num /";
    case VK_NUMLOCK:
        return "Num Lock";
    case VK_SCROLL:
        return "Scroll Lock";
    // The punctuation keys are labelled with the unshifted character of a US layout, hence "=" for
    // VK_OEM_PLUS. On another layout the key cap may show something else.
    case VK_OEM_1:
        return ";";
    case VK_OEM_PLUS:
        return "=";
    case VK_OEM_COMMA:
        return ",";
    case VK_OEM_MINUS:
        return "-";
    case VK_OEM_PERIOD:
        return ".";
    case VK_OEM_2:
        return "/";
    case VK_OEM_3:
        return "`";
    case VK_OEM_4:
        return "[";
    case VK_OEM_5:
        return "\\";
    case VK_OEM_6:
        return "]";
    case VK_OEM_7:
        return "'";
    default:
        return {};
    }
}

// Tries the computable ranges first, then the name table, then the raw code, so the result is
// never empty.
std::string KeyText(TVirtualKey key) {
    // The virtual-key codes of digits and letters equal their ASCII codes, so the cast alone gives
    // the character.
    if ((key >= VK_0 && key <= VK_9) || (key >= VK_A && key <= VK_Z))
        return std::string(1, char(key));
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return "Num " + std::string(1, char('0' + key - VK_NUMPAD0));
    // Counts from one: VK_F5 lies 4 above VK_F1 and gives "F5".
    if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
    std::string_view name = KeyName(key);
    if (!name.empty()) return std::string(name);
    // A key without a name still gets a distinct text: code 255 becomes "#255".
    return "#" + std::to_string(key);
}

// Little-endian record fields.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(std::uint8_t(value & 0xFF));
    out.push_back(std::uint8_t(value >> 8));
}

// Writes the lowest byte first by shifting 0, 8, 16 and 24 bits, so the result does not depend on
// the byte order of the machine. 0x0102 comes out as 02 01 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shiftBits = 0; shiftBits < 32; shiftBits += 8)
        out.push_back(std::uint8_t(value >> shiftBits));
}

// Reverses PutU16. There is no length check, so the caller must have at least two bytes at this
// address.
std::uint16_t GetU16(const std::uint8_t* bytes) {
    return std::uint16_t(bytes[0] | (bytes[1] << 8));
}

// Reverses PutU32 and needs four readable bytes. Each byte is widened to unsigned before the
// shift; as a plain int, a top byte of 128 or more would be shifted into the sign bit.
std::uint32_t GetU32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
           (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
}

// A decoded record that is not yet a binding. Keeping the records apart from the collection lets a
// whole stream be checked before the first binding is added.
struct TStoredKeyStroke {
    TVirtualKey key;
    TShiftState shift;
    TVirtualKey key2;
    TShiftState shift2;
    TSynEditorCommand command;
};

// Logs the message and throws it as ESynKeyError. The index counts bindings from zero; -1 stands
// for a failure that belongs to no particular record, such as one in the header.
[[noreturn]] void StreamError(const char* what, int recordIndex) {
    std::string message = Format("Keystroke stream %s at binding %d", what, recordIndex);
    DebugLog(message);
    throw ESynKeyError(message);
}

// Reads count and records through readBytes(destination, size) -> whether all bytes came.
// Nothing is reserved from the stored count, so a lying count cannot exhaust memory.
template <typename ReadBytes> std::vector<TStoredKeyStroke> ParseKeyStrokes(ReadBytes&& readBytes) {
    std::uint8_t header[4];
    if (!readBytes(header, sizeof header)) StreamError("is truncated", -1);
    // The count is stored as a signed 32-bit number, so FF FF FF FF reads as -1 and is refused
    // below. A count of zero is valid and gives an empty list.
    const auto count = std::int32_t(GetU32(header));
    if (count < 0) StreamError("has a negative count", -1);
    std::vector<TStoredKeyStroke> records;
    for (int recordIndex = 0; recordIndex < count; ++recordIndex) {
        std::uint8_t record[kKeyStrokeRecordSize];
        // Records are read one at a time, so a count larger than the data fails at the first
        // record that is incomplete. The error then names that binding.
        if (!readBytes(record, sizeof record)) StreamError("is truncated", recordIndex);
        const std::uint32_t shift = GetU32(record + 2);
        const std::uint32_t shift2 = GetU32(record + 8);
        // Modifiers take 32 bits in the stream but are narrowed to TShiftState below. Testing the
        // full value first keeps high bits from being dropped unnoticed, which would turn the
        // record into a different shortcut.
        if (shift > 0xFFFF || shift2 > 0xFFFF) StreamError("holds unknown modifiers", recordIndex);
        // The fields sit at offsets 0, 2, 6, 8 and 12, for 14 bytes in all. SaveKeysToBytes writes
        // them in this same order, so the two must change together.
        records.push_back({GetU16(record), TShiftState(shift), GetU16(record + 6),
                           TShiftState(shift2), GetU16(record + 12)});
    }
    return records;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Command names

std::optional<TSynEditorCommand> CommandNameToValue(std::string_view name) {
    // Built-in names are searched before the registered converters, so a converter cannot take
    // over a name that is in the table.
    for (const TCommandName& row : kCommandNames)
        if (SameTextIgnoringCase(row.name, name)) return row.command;
    // A converter may itself register or unregister converters. The loop therefore goes by index,
    // reads the size anew on each turn and calls a local copy; an iterator or reference into the
    // vector could dangle after such a change.
    for (std::size_t index = 0; index < Converters().size(); ++index) {
        TCommandNameToValue nameToValue = Converters()[index].nameToValue;
        if (!nameToValue) continue;
        if (std::optional<TSynEditorCommand> command = nameToValue(name)) return command;
    }
    return std::nullopt;
}

// Mirrors CommandNameToValue: table first, then converters in the order of registration, where the
// first one that gives a name wins. No value comes back when nobody knows the code.
std::optional<std::string> CommandValueToName(TSynEditorCommand command) {
    for (const TCommandName& row : kCommandNames)
        if (row.command == command) return std::string(row.name);
    // Loops by index over a local copy for the same reason as in CommandNameToValue: the call may
    // change the list.
    for (std::size_t index = 0; index < Converters().size(); ++index) {
        TCommandValueToName valueToName = Converters()[index].valueToName;
        if (!valueToName) continue;
        if (std::optional<std::string> name = valueToName(command)) return name;
    }
    return std::nullopt;
}

bool CommandChangesText(TSynEditorCommand command) {
    // The range test guards the index. Codes beyond the look-up, including those known only to
    // converters, give false.
    return command < kFlaggedCodes && kChangesTextByCode[command];
}

// Calls back in table order and covers the built-in names only; names that converters add are not
// listed.
void ListCommandNames(const std::function<void(std::string_view name)>& callback) {
    for (const TCommandName& row : kCommandNames)
        callback(row.name);
}

// Falls back to the decimal code for a command without a name, a form TextToCommand can read back.
std::string CommandToText(TSynEditorCommand command) {
    if (std::optional<std::string> name = CommandValueToName(command)) return *name;
    return std::to_string(command);
}

// Accepts what CommandToText writes: a name, or else a plain decimal code. Names are tried first,
// so a converter could claim even a text made of digits.
std::optional<TSynEditorCommand> TextToCommand(std::string_view text) {
    if (std::optional<TSynEditorCommand> command = CommandNameToValue(text)) return command;
    unsigned value = 0;
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be a number that fits 16 bits. "65535" passes; "70000" is too large,
    // "12x" stops before the end, and a sign or a leading blank is not accepted by from_chars for
    // an unsigned value.
    if (text.empty() || error != std::errc() || next != end || value > 0xFFFF) return std::nullopt;
    return TSynEditorCommand(value);
}

// Appends the pair, so earlier registrations are asked first. The caller keeps the id to
// unregister the pair later.
TCommandConverterId RegisterCommandNameConverters(TCommandNameToValue nameToValue,
                                                  TCommandValueToName valueToName) {
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // somebody else's pair.
    static TCommandConverterId nextId = 1;
    const TCommandConverterId id = nextId++;
    Converters().push_back({id, std::move(nameToValue), std::move(valueToName)});
    return id;
}

void UnregisterCommandNameConverters(TCommandConverterId id) {
    // An id that is not in the list removes nothing, so unregistering twice does no harm.
    std::erase_if(Converters(), [id](const TConverterPair& pair) { return pair.id == id; });
}

// ---------------------------------------------------------------------------------------------
// One binding

void TSynEditKeyStroke::CheckNoDuplicate(TShortCut shortCut, TShortCut shortCut2) const {
    // A stroke outside a collection has nothing to clash with.
    if (!collection_) return;
    const int index = collection_->IndexOfShortCutPair(shortCut, shortCut2);
    // The search may find this very stroke, when a shortcut is set to the value it already has.
    // That is no duplicate, so the comparison is by address.
    if (index >= 0 && &collection_->Items(index) != this)
        throw ESynKeyError("Mouse-Shortcut already exists");
}

// The check runs on the pair as it would become, and before any field changes, so a refused
// shortcut leaves the stroke as it was. Zero means "no shortcut" and skips the check, because
// several bindings may be without one.
void TSynEditKeyStroke::SetShortCut(TShortCut shortCut) {
    if (shortCut != 0) CheckNoDuplicate(shortCut, ShortCut2());
    auto [key, shift] = SplitShortCut(shortCut);
    if (key == key_ && shift == shift_) return;
    key_ = key;
    shift_ = shift;
}

// Works like SetShortCut for the second stroke. Two bindings may share their first stroke as long
// as the second differs, since the pair is what must be unique.
void TSynEditKeyStroke::SetShortCut2(TShortCut shortCut2) {
    if (shortCut2 != 0) CheckNoDuplicate(ShortCut(), shortCut2);
    auto [key2, shift2] = SplitShortCut(shortCut2);
    if (key2 == key2_ && shift2 == shift2_) return;
    key2_ = key2;
    shift2_ = shift2;
}

// Copies the command and both strokes but leaves collection_ alone: the target stays in the
// collection it belongs to. The fields are set directly, without the duplicate check of
// SetShortCut.
void TSynEditKeyStroke::Assign(const TSynEditKeyStroke& source) {
    command_ = source.command_;
    key_ = source.key_;
    key2_ = source.key2_;
    shift_ = source.shift_;
    shift2_ = source.shift2_;
}

// Gives texts such as "ecCopy - Ctrl+C", with the second stroke after a blank when there is one. A
// command without a name shows as its number.
std::string TSynEditKeyStroke::DisplayName() const {
    std::string text = CommandToText(command_) + " - " + ShortCutToText(ShortCut());
    if (ShortCut2() != 0) text += " " + ShortCutToText(ShortCut2());
    return text;
}

// Searched anew on each call, because deleting an earlier binding moves this one down. A stroke
// outside a collection gives -1.
int TSynEditKeyStroke::Index() const {
    return collection_ ? collection_->IndexOf(this) : -1;
}

// The modifiers come in the fixed order Ctrl, Alt, Shift, so one shortcut has one spelling: Z with
// Shift and Ctrl is "Ctrl+Shift+Z". Without a key the text is empty, whatever the modifiers.
std::string TSynEditKeyStroke::ShortCutToText(TShortCut shortCut) {
    auto [key, shift] = SplitShortCut(shortCut);
    if (key == 0) return {};
    std::string text;
    if (shift & ssCtrl) text += "Ctrl+";
    if (shift & ssAlt) text += "Alt+";
    if (shift & ssShift) text += "Shift+";
    return text + KeyText(key);
}

// ---------------------------------------------------------------------------------------------
// The collection

TSynEditKeyStroke& TSynEditKeyStrokes::Items(int index) {
    // Throws for a bad index, including the -1 that the IndexOf searches return for "not found",
    // so an unchecked search result cannot reach the vector.
    if (index < 0 || index >= Count())
        throw ESynKeyError(Format("Keystroke index %d out of bounds", index));
    return *items_[std::size_t(index)];
}

const TSynEditKeyStroke& TSynEditKeyStrokes::Items(int index) const {
    if (index < 0 || index >= Count())
        throw ESynKeyError(Format("Keystroke index %d out of bounds", index));
    return *items_[std::size_t(index)];
}

// Hands the new stroke this collection, which it needs for its duplicate check and its index. Each
// stroke is allocated separately, so the returned reference survives later additions and ends only
// when the stroke is deleted or the collection cleared.
TSynEditKeyStroke& TSynEditKeyStrokes::Add() {
    items_.push_back(std::make_unique<TSynEditKeyStroke>(this));
    return *items_.back();
}

// Items is called only for its bounds check: erasing at an invalid position would be undefined,
// while this throws ESynKeyError. The bindings behind the deleted one move down by one index.
void TSynEditKeyStrokes::Delete(int index) {
    (void)Items(index);
    items_.erase(items_.begin() + index);
}

void TSynEditKeyStrokes::Clear() {
    items_.clear();
}

void TSynEditKeyStrokes::Assign(const TSynEditKeyStrokes& source) {
    // Clear below would empty the source too if both were the same collection.
    if (&source == this) return;
    Clear();
    // Makes fresh strokes that belong to this collection and copies the contents into them, so the
    // two collections share nothing afterwards.
    for (const auto& item : source.items_)
        Add().Assign(*item);
}

// The common search behind the IndexOf methods: the first match in list order, or -1. When two
// bindings match, the earlier one wins, so their order carries meaning.
template <typename Pred> int TSynEditKeyStrokes::IndexWhere(Pred pred) const {
    for (int index = 0; index < Count(); ++index)
        if (pred(*items_[std::size_t(index)])) return index;
    return -1;
}

// Compares addresses, so another binding with equal contents does not match.
int TSynEditKeyStrokes::IndexOf(const TSynEditKeyStroke* item) const {
    return IndexWhere([item](const TSynEditKeyStroke& k) { return &k == item; });
}

// A command can have several bindings and only the first is reported. With the default keys,
// ecCopy is found under Ctrl+Insert, which is added before Ctrl+C.
int TSynEditKeyStrokes::IndexOfCommand(TSynEditorCommand command) const {
    return IndexWhere([command](const TSynEditKeyStroke& k) { return k.Command() == command; });
}

// Finds only complete one-stroke bindings. The test for no second key keeps the first stroke of a
// sequence from running its command too early.
int TSynEditKeyStrokes::IndexOfSingleKey(TVirtualKey key, TShiftState shift) const {
    return IndexWhere([&](const TSynEditKeyStroke& k) {
        return k.Key() == key && k.Shift() == shift && k.Key2() == 0;
    });
}

// The counterpart of IndexOfSingleKey: the stroke matches only where a second one must follow.
// LookUpKey needs just the fact that such a binding exists, since several sequences may begin
// alike.
int TSynEditKeyStrokes::IndexOfSequenceStart(TVirtualKey key, TShiftState shift) const {
    return IndexWhere([&](const TSynEditKeyStroke& k) {
        return k.Key() == key && k.Shift() == shift && k.Key2() != 0;
    });
}

// All four values must match exactly, so Ctrl+K followed by C differs from Ctrl+K followed by
// Ctrl+C.
int TSynEditKeyStrokes::IndexOfKeySequence(TVirtualKey key, TShiftState shift, TVirtualKey key2,
                                           TShiftState shift2) const {
    return IndexWhere([&](const TSynEditKeyStroke& k) {
        return k.Key() == key && k.Shift() == shift && k.Key2() == key2 && k.Shift2() == shift2;
    });
}

// Looks at the first stroke alone, so it also finds sequences that begin with this shortcut.
int TSynEditKeyStrokes::IndexOfShortCut(TShortCut shortCut) const {
    return IndexWhere([shortCut](const TSynEditKeyStroke& k) { return k.ShortCut() == shortCut; });
}

int TSynEditKeyStrokes::IndexOfShortCutPair(TShortCut shortCut, TShortCut shortCut2) const {
    return IndexWhere([&](const TSynEditKeyStroke& k) {
        return k.ShortCut() == shortCut && k.ShortCut2() == shortCut2;
    });
}

// Resolves one key press against the table and remembers a first stroke between calls. With
// Ctrl+K, C bound, the first call returns startsSequence and stores Ctrl+K; the second finds the
// pair, returns its command and forgets the stored key. With continuationOnly set, only the second
// step is possible: no single key is tried and no sequence begun.
TSynKeyLookUp TSynEditKeyStrokes::LookUpKey(TVirtualKey key, TShiftState shift,
                                            bool continuationOnly) {
    // The searches compare modifiers for equality, so any bit outside the mask would keep a bound
    // key from being found.
    shift &= kKeyStrokeShiftMask;
    // Key 0 means "no key": with nothing pending there is no sequence to continue.
    int index = pendingKey_ != 0 ? IndexOfKeySequence(pendingKey_, pendingShift_, key, shift) : -1;
    // A stroke that does not complete the pending sequence is tried as a key of its own, unless
    // the caller asked for continuations only.
    if (index < 0 && !continuationOnly) index = IndexOfSingleKey(key, shift);
    TSynKeyLookUp result;
    // A binding to ecNone is treated like no binding at all, so the search for a sequence start
    // below still runs. A real single-key command, in contrast, hides every sequence that starts
    // with the same stroke.
    result.command = index >= 0 ? items_[std::size_t(index)]->Command() : ecNone;
    // Keys below 30 (Backspace, Tab, Enter, Esc) and from 146 up never start a sequence.
    if (result.command == ecNone && key >= 30 && key < 146 && !continuationOnly &&
        IndexOfSequenceStart(key, shift) >= 0) {
        pendingKey_ = key;
        pendingShift_ = shift;
        result.startsSequence = true;
    } else {
        // Reached on a match, on a miss and on a failed continuation alike, so a pending key lasts
        // for exactly one further look-up.
        ClearPendingKey();
    }
    return result;
}

// Adds a one-stroke binding; no second key is set.
void TSynEditKeyStrokes::AddDefaultKey(TSynEditorCommand command, TVirtualKey key,
                                       TShiftState shift) {
    TSynEditKeyStroke& item = Add();
    item.SetCommand(command);
    item.SetKey(key);
    item.SetShift(shift);
}

// Replaces all bindings with the built-in set. Look-ups take the first match, so a row added here
// must use a combination that no earlier row holds, or it would never be reached.
void TSynEditKeyStrokes::LoadDefaultKeys() {
    Clear();
    constexpr TShiftState none = 0;
    constexpr TShiftState shift = ssShift;
    constexpr TShiftState ctrl = ssCtrl;
    constexpr TShiftState ctrlShift = ssCtrl | ssShift;
    constexpr TShiftState alt = ssAlt;
    constexpr TShiftState ctrlAlt = ssCtrl | ssAlt;
    constexpr TShiftState altShift = ssAlt | ssShift;
    constexpr TShiftState ctrlAltShift = ssCtrl | ssAlt | ssShift;

    AddDefaultKey(ecUp, VK_UP, none);
    AddDefaultKey(ecSelUp, VK_UP, shift);
    AddDefaultKey(ecScrollUp, VK_UP, ctrl);
    AddDefaultKey(ecDown, VK_DOWN, none);
    AddDefaultKey(ecSelDown, VK_DOWN, shift);
    AddDefaultKey(ecScrollDown, VK_DOWN, ctrl);
    AddDefaultKey(ecLeft, VK_LEFT, none);
    AddDefaultKey(ecSelLeft, VK_LEFT, shift);
    AddDefaultKey(ecWordLeft, VK_LEFT, ctrl);
    AddDefaultKey(ecSelWordLeft, VK_LEFT, ctrlShift);
    AddDefaultKey(ecRight, VK_RIGHT, none);
    AddDefaultKey(ecSelRight, VK_RIGHT, shift);
    AddDefaultKey(ecWordRight, VK_RIGHT, ctrl);
    AddDefaultKey(ecSelWordRight, VK_RIGHT, ctrlShift);
    AddDefaultKey(ecPageDown, VK_NEXT, none);
    AddDefaultKey(ecSelPageDown, VK_NEXT, shift);
    AddDefaultKey(ecPageBottom, VK_NEXT, ctrl);
    AddDefaultKey(ecSelPageBottom, VK_NEXT, ctrlShift);
    AddDefaultKey(ecPageUp, VK_PRIOR, none);
    AddDefaultKey(ecSelPageUp, VK_PRIOR, shift);
    AddDefaultKey(ecPageTop, VK_PRIOR, ctrl);
    AddDefaultKey(ecSelPageTop, VK_PRIOR, ctrlShift);
    AddDefaultKey(ecLineStart, VK_HOME, none);
    AddDefaultKey(ecSelLineStart, VK_HOME, shift);
    AddDefaultKey(ecEditorTop, VK_HOME, ctrl);
    AddDefaultKey(ecSelEditorTop, VK_HOME, ctrlShift);
    AddDefaultKey(ecLineEnd, VK_END, none);
    AddDefaultKey(ecSelLineEnd, VK_END, shift);
    AddDefaultKey(ecEditorBottom, VK_END, ctrl);
    AddDefaultKey(ecSelEditorBottom, VK_END, ctrlShift);
    AddDefaultKey(ecToggleMode, VK_INSERT, none);
    AddDefaultKey(ecCopy, VK_INSERT, ctrl);
    AddDefaultKey(ecPaste, VK_INSERT, shift);
    AddDefaultKey(ecDeleteChar, VK_DELETE, none);
    AddDefaultKey(ecCut, VK_DELETE, shift);
    AddDefaultKey(ecDeleteLastChar, VK_BACK, none);
    // Modifiers must match exactly, so Backspace with Shift held needs a row of its own to delete
    // as usual.
    AddDefaultKey(ecDeleteLastChar, VK_BACK, shift);
    AddDefaultKey(ecDeleteLastWord, VK_BACK, ctrl);
    AddDefaultKey(ecUndo, VK_BACK, alt);
    AddDefaultKey(ecRedo, VK_BACK, altShift);
    AddDefaultKey(ecLineBreak, VK_RETURN, none);
    AddDefaultKey(ecSelectAll, VKLetter('A'), ctrl);
    AddDefaultKey(ecCopy, VKLetter('C'), ctrl);
    AddDefaultKey(ecBlockIndent, VKLetter('I'), ctrlShift);
    AddDefaultKey(ecLineBreak, VKLetter('M'), ctrl);
    AddDefaultKey(ecInsertLine, VKLetter('N'), ctrl);
    AddDefaultKey(ecDeleteWord, VKLetter('T'), ctrl);
    AddDefaultKey(ecBlockUnindent, VKLetter('U'), ctrlShift);
    AddDefaultKey(ecPaste, VKLetter('V'), ctrl);
    AddDefaultKey(ecCut, VKLetter('X'), ctrl);
    AddDefaultKey(ecDeleteLine, VKLetter('Y'), ctrl);
    AddDefaultKey(ecDeleteEOL, VKLetter('Y'), ctrlShift);
    AddDefaultKey(ecUndo, VKLetter('Z'), ctrl);
    AddDefaultKey(ecRedo, VKLetter('Z'), ctrlShift);
    // Digits 0 to 9 jump to the marker of that number with Ctrl; the next loop sets the marker on
    // the same digit with Shift added.
    for (int markNo = 0; markNo <= 9; ++markNo)
        AddDefaultKey(GotoMarkerCommand(markNo), VKDigit(markNo), ctrl);
    for (int markNo = 0; markNo <= 9; ++markNo)
        AddDefaultKey(SetMarkerCommand(markNo), VKDigit(markNo), ctrlShift);
    // Relies on the codes from EcFoldLevel1 to EcFoldLevel9 being consecutive: level 3 gives
    // EcFoldLevel1 + 2 on Alt+Shift+3. Level 0 gets its own row after the loop, as this sum does
    // not cover it.
    for (int level = 1; level <= 9; ++level)
        AddDefaultKey(TSynEditorCommand(EcFoldLevel1 + level - 1), VKDigit(level), altShift);
    AddDefaultKey(EcFoldLevel0, VKDigit(0), altShift);
    AddDefaultKey(EcFoldCurrent, VK_INSERT, altShift);
    AddDefaultKey(EcUnFoldCurrent, VK_EXECUTE, altShift);
    AddDefaultKey(EcToggleMarkupWord, VKLetter('M'), alt);
    AddDefaultKey(ecNormalSelect, VKLetter('N'), ctrlShift);
    AddDefaultKey(ecColumnSelect, VKLetter('C'), ctrlShift);
    AddDefaultKey(ecLineSelect, VKLetter('L'), ctrlShift);
    AddDefaultKey(ecTab, VK_TAB, none);
    AddDefaultKey(ecShiftTab, VK_TAB, shift);
    AddDefaultKey(ecMatchBracket, VKLetter('B'), ctrlShift);
    AddDefaultKey(ecColSelUp, VK_UP, altShift);
    AddDefaultKey(ecColSelDown, VK_DOWN, altShift);
    AddDefaultKey(ecColSelLeft, VK_LEFT, altShift);
    AddDefaultKey(ecColSelRight, VK_RIGHT, altShift);
    AddDefaultKey(ecColSelPageDown, VK_NEXT, altShift);
    AddDefaultKey(ecColSelPageBottom, VK_NEXT, ctrlAltShift);
    AddDefaultKey(ecColSelPageUp, VK_PRIOR, altShift);
    AddDefaultKey(ecColSelPageTop, VK_PRIOR, ctrlAltShift);
    AddDefaultKey(ecColSelLineStart, VK_HOME, altShift);
    AddDefaultKey(ecColSelLineEnd, VK_END, altShift);
    AddDefaultKey(ecColSelEditorTop, VK_HOME, ctrlAltShift);
    AddDefaultKey(ecColSelEditorBottom, VK_END, ctrlAltShift);
    // Beyond the classic table, on keys it leaves free.
    AddDefaultKey(ecToggleComment, VK_OEM_2, ctrl);
    // line operations, on keys the table above leaves free
    AddDefaultKey(ecDuplicateLines, VKLetter('D'), ctrl);
    AddDefaultKey(ecMoveLinesUp, VK_UP, alt);
    AddDefaultKey(ecMoveLinesDown, VK_DOWN, alt);
    AddDefaultKey(ecJoinLines, VKLetter('J'), ctrl);
    AddDefaultKey(ecUpperCase, VKLetter('U'), ctrl);
    // several carets
    AddDefaultKey(ecAddCaretAbove, VK_UP, ctrlAlt);
    AddDefaultKey(ecAddCaretBelow, VK_DOWN, ctrlAlt);
    AddDefaultKey(ecAddNextOccurrence, VKLetter('J'), alt);
}

// Writes a count of four bytes and then one record per binding, so a single binding takes 4 + 14 =
// 18 bytes. List order is kept, which matters because the first match wins in look-ups.
std::vector<std::uint8_t> TSynEditKeyStrokes::SaveKeysToBytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + items_.size() * kKeyStrokeRecordSize);
    PutU32(bytes, std::uint32_t(std::int32_t(Count())));
    for (const auto& item : items_) {
        PutU16(bytes, item->Key());
        // Modifiers are widened to 32 bits, which leaves the upper half zero. ParseKeyStrokes
        // refuses a record where it is not.
        PutU32(bytes, item->Shift());
        PutU16(bytes, item->Key2());
        PutU32(bytes, item->Shift2());
        PutU16(bytes, item->Command());
    }
    return bytes;
}

// Turns both ways a stream can report failure into ESynKeyError: the exception of a stream that
// has exceptions enabled, and the state bits of one that has not.
void TSynEditKeyStrokes::SaveKeysToStream(std::ostream& stream) const {
    const std::vector<std::uint8_t> bytes = SaveKeysToBytes();
    try {
        stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    } catch (const std::ios_base::failure&) {
        throw ESynKeyError("Keystroke stream write failed");
    }
    if (!stream) throw ESynKeyError("Keystroke stream write failed");
}

// Parses everything before it adds anything, so truncated or malformed data throws and leaves the
// collection as it was.
void TSynEditKeyStrokes::LoadKeysFromBytes(std::span<const std::uint8_t> bytes) {
    std::size_t offset = 0;
    std::vector<TStoredKeyStroke> records =
        ParseKeyStrokes([&](std::uint8_t* destination, std::size_t size) {
            // Compares with what is left instead of adding to the offset, which cannot overflow;
            // the offset never passes the end, so the subtraction cannot wrap. With a count of 2
            // and 20 bytes, the header and first record use 18, and the 2 left over fail at
            // binding 1.
            if (bytes.size() - offset < size) return false;
            std::copy_n(bytes.begin() + std::ptrdiff_t(offset), size, destination);
            offset += size;
            return true;
        });
    for (const TStoredKeyStroke& record : records) {
        TSynEditKeyStroke& item = Add();
        item.SetKey(record.key);
        item.SetShift(record.shift);
        item.SetKey2(record.key2);
        item.SetShift2(record.shift2);
        item.SetCommand(record.command);
    }
}

// Follows LoadKeysFromBytes, with all records parsed before the first is added. It reads just the
// header and the counted records, so whatever follows in the stream is still there for the next
// reader.
void TSynEditKeyStrokes::LoadKeysFromStream(std::istream& stream) {
    std::vector<TStoredKeyStroke> records;
    try {
        records = ParseKeyStrokes([&](std::uint8_t* destination, std::size_t size) {
            stream.read(reinterpret_cast<char*>(destination), std::streamsize(size));
            // A short read is recognised by the number of bytes delivered, not by the stream
            // state.
            return stream.gcount() == std::streamsize(size);
        });
    } catch (const std::ios_base::failure&) {
        // Only a stream with exceptions enabled gets here. It may throw for a short read as well,
        // before the byte count can be compared, so the record index is unknown.
        StreamError("could not be read", -1);
    }
    for (const TStoredKeyStroke& record : records) {
        TSynEditKeyStroke& item = Add();
        item.SetKey(record.key);
        item.SetShift(record.shift);
        item.SetKey2(record.key2);
        item.SetShift2(record.shift2);
        item.SetCommand(record.command);
    }
}

// ---------------------------------------------------------------------------------------------
// Key-translation hooks

TSynHookedKeyTranslationList::THandle
TSynHookedKeyTranslationList::Add(THookedKeyTranslationEvent event) {
    // Each hook gets a new handle, the only thing needed to remove it again, so events never have
    // to be compared with one another.
    const THandle handle = nextHandle_++;
    entries_.Add(handle, std::move(event));
    return handle;
}

void TSynHookedKeyTranslationList::Remove(THandle handle) {
    entries_.RemoveOldest(handle);
}

// Passes one set of references to the hooks in turn, so what a hook writes to data, command or
// pendingKeyStrokes is what the caller receives. An empty event is passed over as not handling the
// key.
void TSynHookedKeyTranslationList::CallHooks(TSynEdit* sender, TVirtualKey key, TShiftState shift,
                                             std::shared_ptr<void>& data, bool& startsSequence,
                                             bool& handled, TSynEditorCommand& command,
                                             bool continuationOnly,
                                             TSynEditKeyStrokes*& pendingKeyStrokes) const {
    entries_.OldestFirst([&](const THookedKeyTranslationEvent& event) {
        if (!event) return false;
        event(sender, key, shift, data, startsSequence, handled, command, continuationOnly,
              pendingKeyStrokes);
        return handled;
    });
}

// ---------------------------------------------------------------------------------------------
// Key dispatch

TSynKeyLookUp TSynEditKeyInput::KeyDown(TVirtualKey& key, TShiftState shift,
                                        const TRunCommand& runCommand) {
    // Released when this returns, also when the command raises.
    std::shared_ptr<void> data;
    bool startsSequence = false;
    bool handled = false;
    TSynEditorCommand command = ecNone;

    // The order of the stages matters. A sequence begun in the editor's own table gets the first
    // chance at the key; otherwise a hook or a single-key binding could take its second stroke.
    if (pendingKeyStrokes_ == keystrokes_) {
        // The table's pending key is consumed by this lookup whatever it finds.
        pendingKeyStrokes_ = nullptr;
        command = keystrokes_->LookUpKey(key, shift, true).command;
        handled = command != ecNone;
    }
    // Hooks are asked twice: first only to continue a sequence, then to treat the key as new. That
    // way a hook in the middle of a sequence comes before another that would merely start
    // something with the same key.
    if (!handled) {
        hooks_.CallHooks(editor_, key, shift, data, startsSequence, handled, command, true,
                         pendingKeyStrokes_);
        if (!handled)
            hooks_.CallHooks(editor_, key, shift, data, startsSequence, handled, command, false,
                             pendingKeyStrokes_);
    }
    // The editor's own table comes last for a fresh key, so a hook can override a default binding.
    if (!handled) {
        const TSynKeyLookUp found = keystrokes_->LookUpKey(key, shift, false);
        command = found.command;
        startsSequence = found.startsSequence;
        // Records which table holds the first stroke, so that the next key press goes there before
        // the hooks.
        if (startsSequence) pendingKeyStrokes_ = keystrokes_;
    }

    if (command != ecNone) {
        // The key is passed by reference, and zero tells the caller that it has been used up.
        key = 0;
        // Set before the command runs, so the character belonging to this key is dropped even if
        // the command throws.
        ignoreNextChar_ = true;
        // The character argument is a string holding one zero byte, not an empty string. The data
        // pointer is only borrowed: the local data keeps its object alive until the command
        // returns.
        if (runCommand) runCommand(command, std::string(1, '\0'), data.get());
    } else if (startsSequence) {
        // The first stroke of a sequence is used up too, although nothing runs yet; otherwise its
        // character could end up in the text.
        key = 0;
        ignoreNextChar_ = true;
    } else {
        // Also clears a flag left over from an earlier key that produced no character, such as an
        // arrow key. Without this, the next typed character would be lost.
        ignoreNextChar_ = false;
    }
    return {command, startsSequence};
}

void TSynEditKeyInput::CharInput(std::string& text, bool readOnly, const TDeliverChar& deliver) {
    // Empty or zero input returns before the flag is looked at, so ignoreNextChar_ still waits for
    // the next real character.
    if (text.empty() || text.front() == '\0') return;
    // Drops one character, the one that follows a key KeyDown has already used, and then lets
    // typing through again.
    if (ignoreNextChar_) {
        ignoreNextChar_ = false;
        text.clear();
        return;
    }
    if (deliver) deliver(text);
    // An emptied text means "consumed". In read-only mode the text is left in place, as are
    // control characters that IsConsumedChar does not accept, so the caller can still act on them.
    if (!readOnly && IsConsumedChar(text)) text.clear();
}

// Wraps the string version for single-byte input: zero stands for "no character" going in and for
// "consumed" coming out.
void TSynEditKeyInput::CharInput(char& ch, bool readOnly, const TDeliverChar& deliver) {
    std::string text = ch == '\0' ? std::string() : std::string(1, ch);
    CharInput(text, readOnly, deliver);
    ch = text.empty() ? '\0' : text.front();
}

// Judges by the first byte alone: Enter (13) and everything from 32 up except Delete (127). Tab,
// Backspace and Esc are not consumed, while the lead byte of a multi-byte UTF-8 character is,
// being above 127.
bool TSynEditKeyInput::IsConsumedChar(std::string_view text) {
    if (text.empty()) return false;
    // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and fail
    // the test against 32.
    const auto lead = std::uint8_t(text.front());
    return lead == 13 || (lead >= 32 && lead != 127);
}

bool TSynEditKeyInput::CallsKeyPress(std::string_view text) {
    // Requires exactly one nonzero byte below 192. A multi-byte UTF-8 character fails on its
    // length, and a lone byte such as 0xC3 (195) fails on its value.
    return text.size() == 1 && text.front() != '\0' && std::uint8_t(text.front()) < 192;
}

} // namespace quillet
