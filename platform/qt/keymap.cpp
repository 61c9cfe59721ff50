// Explicit tables from Qt key codes to virtual keys: Qt's own numbers are never passed on.
#include "platform/qt/keymap.h"

#include <array>
#include <utility>

namespace quillet {
namespace {

struct TKeyPair {
    int qtKey;
    TVirtualKey vk;
};

constexpr TKeyPair kMainKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Printer, VK_PRINT},
    {Qt::Key_Execute, VK_EXECUTE},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_SysReq, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    // Punctuation of the main block, unshifted and shifted, by the key that carries it on the
    // common US layout.
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
};

// Keypad keys with Num Lock off arrive as navigation keys and go through kMainKeys.
constexpr TKeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

// Shift+digit on the common US layout, for when no key code tells the physical key.
constexpr std::pair<int, int> kShiftedDigits[] = {
    {Qt::Key_Exclam, 1},     {Qt::Key_At, 2},       {Qt::Key_NumberSign, 3},
    {Qt::Key_Dollar, 4},     {Qt::Key_Percent, 5},  {Qt::Key_AsciiCircum, 6},
    {Qt::Key_Ampersand, 7},  {Qt::Key_Asterisk, 8}, {Qt::Key_ParenLeft, 9},
    {Qt::Key_ParenRight, 0},
};

// X11 key codes (evdev + 8) of the main block: digits 1..9, 0, then the three letter rows.
constexpr std::uint32_t kX11DigitFirst = 10;
constexpr std::uint32_t kX11DigitLast = 19;
constexpr struct {
    std::uint32_t first;
    const char* letters;
} kX11LetterRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};

TVirtualKey LookUp(const auto& table, int qtKey) {
    for (const auto& pair : table)
        if (pair.qtKey == qtKey) return pair.vk;
    return VK_UNKNOWN;
}

TVirtualKey FromX11KeyCode(std::uint32_t keyCode) {
    if (keyCode >= kX11DigitFirst && keyCode <= kX11DigitLast)
        return VKDigit(int((keyCode - kX11DigitFirst + 1) % 10));
    for (const auto& row : kX11LetterRows) {
        for (std::uint32_t i = 0; row.letters[i]; ++i)
            if (keyCode == row.first + i) return VKLetter(row.letters[i]);
    }
    return VK_UNKNOWN;
}

} // namespace

TVirtualKey QtKeyToVirtualKey(int qtKey, bool keypad) {
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return TVirtualKey(VK_NUMPAD0 + (qtKey - Qt::Key_0));
        if (TVirtualKey vk = LookUp(kKeypadKeys, qtKey); vk != VK_UNKNOWN) return vk;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VKDigit(qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return VKLetter(char('A' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VKFunction(qtKey - Qt::Key_F1 + 1);
    return LookUp(kMainKeys, qtKey);
}

TVirtualKey KeyEventToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers,
                                 const TNativeKeyInfo& native) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const TVirtualKey physical =
        (!keypad && native.isX11) ? FromX11KeyCode(native.scanCode) : VK_UNKNOWN;
    // The digit row is the digit row on every layout, whatever symbol Shift or the layout
    // puts on it.
    if (physical >= VK_0 && physical <= VK_9) return physical;
    if (!keypad && physical == VK_UNKNOWN && modifiers.testFlag(Qt::ShiftModifier)) {
        for (const auto& [symbol, digit] : kShiftedDigits)
            if (symbol == qtKey) return VKDigit(digit);
    }
    const TVirtualKey vk = QtKeyToVirtualKey(qtKey, keypad);
    // Letters follow the layout (Ctrl+Z is where the Z is); the key position only helps when
    // the layout gives no Latin letter at all.
    if (vk == VK_UNKNOWN) return physical;
    return vk;
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) shift |= ssShift;
    if (modifiers.testFlag(Qt::ControlModifier)) shift |= ssCtrl;
    if (modifiers.testFlag(Qt::AltModifier)) shift |= ssAlt;
    if (modifiers.testFlag(Qt::MetaModifier)) shift |= ssMeta;
    if (modifiers.testFlag(Qt::GroupSwitchModifier)) shift |= ssAltGr;
    if (buttons.testFlag(Qt::LeftButton)) shift |= ssLeft;
    if (buttons.testFlag(Qt::RightButton)) shift |= ssRight;
    if (buttons.testFlag(Qt::MiddleButton)) shift |= ssMiddle;
    return shift;
}

} // namespace quillet
