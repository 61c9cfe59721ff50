// The key table: Qt key codes become the virtual keys that key bindings store.
#include <gtest/gtest.h>

#include "platform/qt/keymap.h"

namespace quillet {
namespace {

// One press as Qt reports it, and the virtual key it must become.
struct TKeyCase {
    // Becomes part of the test's name, so it may hold only letters and digits and must be unique
    // within its group.
    const char* name;
    int qtKey;
    // The keypad flag decides between keys that share a Qt code: Key_Minus gives VK_OEM_MINUS
    // without it and VK_SUBTRACT with it. Key_Home gives VK_HOME with or without it.
    Qt::KeyboardModifiers modifiers;
    // The key code of the windowing system, and whether it is an X11 code. In the cases below 10
    // is the key of digit 1, 18 that of 9 and 19 that of 0, so the code less 9 gives the digit,
    // with 0 placed after 9.
    TNativeKeyInfo native;
    TVirtualKey expected;
};

class KeyMapTest : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(KeyMapTest, Maps) {
    const TKeyCase& c = GetParam();
    // The sources of the answer have an order. An X11 code of the digit row beats the symbol:
    // Key_Ampersand with code 10 is digit 1, but with Shift and no native code it is digit 7, by
    // the US layout. For letters it is the other way round: Key_A with code 24 stays VK_A, and
    // only a key without a Latin letter, such as the Cyrillic one with code 38, goes by its
    // position.
    EXPECT_EQ(KeyEventToVirtualKey(c.qtKey, c.modifiers, c.native), c.expected);
}

// No native key code at all, so the mapping has to work from Qt's key and modifiers alone.
constexpr TNativeKeyInfo kNoNative{};
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

// The fixed part of the mapping, nearly all of it without a native code. The keypad rows check
// that digits and operators there get virtual keys of their own, while Enter and Home share those
// of the main keys. The last row checks that a key outside the table gives VK_UNKNOWN and not Qt's
// own number.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyMapTest,
    ::testing::Values(
        TKeyCase{"LetterA", Qt::Key_A, kNone, kNoNative, VK_A},
        TKeyCase{"LetterZWithCtrl", Qt::Key_Z, Qt::ControlModifier, kNoNative, VK_Z},
        TKeyCase{"Digit0", Qt::Key_0, kNone, kNoNative, VK_0},
        TKeyCase{"Digit9", Qt::Key_9, kNone, kNoNative, VK_9},
        TKeyCase{"F1", Qt::Key_F1, kNone, kNoNative, VK_F1},
        TKeyCase{"F12", Qt::Key_F12, kNone, kNoNative, VKFunction(12)},
        TKeyCase{"Left", Qt::Key_Left, kNone, kNoNative, VK_LEFT},
        TKeyCase{"Up", Qt::Key_Up, kNone, kNoNative, VK_UP},
        TKeyCase{"Right", Qt::Key_Right, kNone, kNoNative, VK_RIGHT},
        TKeyCase{"Down", Qt::Key_Down, kNone, kNoNative, VK_DOWN},
        TKeyCase{"Home", Qt::Key_Home, kNone, kNoNative, VK_HOME},
        TKeyCase{"End", Qt::Key_End, kNone, kNoNative, VK_END},
        TKeyCase{"PageUp", Qt::Key_PageUp, kNone, kNoNative, VK_PRIOR},
        TKeyCase{"PageDown", Qt::Key_PageDown, kNone, kNoNative, VK_NEXT},
        TKeyCase{"Insert", Qt::Key_Insert, kNone, kNoNative, VK_INSERT},
        TKeyCase{"Delete", Qt::Key_Delete, kNone, kNoNative, VK_DELETE},
        TKeyCase{"Backspace", Qt::Key_Backspace, kNone, kNoNative, VK_BACK},
        TKeyCase{"Return", Qt::Key_Return, kNone, kNoNative, VK_RETURN},
        TKeyCase{"Escape", Qt::Key_Escape, kNone, kNoNative, VK_ESCAPE},
        TKeyCase{"Space", Qt::Key_Space, kNone, kNoNative, VK_SPACE},
        TKeyCase{"Tab", Qt::Key_Tab, kNone, kNoNative, VK_TAB},
        TKeyCase{"ShiftTabArrivesAsBacktab", Qt::Key_Backtab, kShift, kNoNative, VK_TAB},
        // Qt's number for Minus is the virtual key of Insert: the table must not pass it on.
        TKeyCase{"MinusIsNotInsert", Qt::Key_Minus, kNone, kNoNative, VK_OEM_MINUS},
        TKeyCase{"Underscore", Qt::Key_Underscore, kShift, kNoNative, VK_OEM_MINUS},
        TKeyCase{"Equal", Qt::Key_Equal, kNone, kNoNative, VK_OEM_PLUS},
        TKeyCase{"Comma", Qt::Key_Comma, kNone, kNoNative, VK_OEM_COMMA},
        TKeyCase{"Period", Qt::Key_Period, kNone, kNoNative, VK_OEM_PERIOD},
        TKeyCase{"BracketLeft", Qt::Key_BracketLeft, kNone, kNoNative, VK_OEM_4},
        TKeyCase{"Keypad0", Qt::Key_0, kKeypad, kNoNative, VK_NUMPAD0},
        TKeyCase{"Keypad7", Qt::Key_7, kKeypad, kNoNative, TVirtualKey(VK_NUMPAD0 + 7)},
        TKeyCase{"KeypadPlus", Qt::Key_Plus, kKeypad, kNoNative, VK_ADD},
        TKeyCase{"KeypadMinus", Qt::Key_Minus, kKeypad, kNoNative, VK_SUBTRACT},
        TKeyCase{"KeypadAsterisk", Qt::Key_Asterisk, kKeypad, kNoNative, VK_MULTIPLY},
        TKeyCase{"KeypadSlash", Qt::Key_Slash, kKeypad, kNoNative, VK_DIVIDE},
        TKeyCase{"KeypadPeriod", Qt::Key_Period, kKeypad, kNoNative, VK_DECIMAL},
        TKeyCase{"KeypadEnter", Qt::Key_Enter, kKeypad, kNoNative, VK_RETURN},
        TKeyCase{"KeypadHomeWithoutNumLock", Qt::Key_Home, kKeypad, kNoNative, VK_HOME},
        // Keypad digits stay keypad digits even with an X11 key code at hand.
        TKeyCase{"KeypadDigitOnX11", Qt::Key_1, kKeypad, {87, true}, TVirtualKey(VK_NUMPAD0 + 1)},
        TKeyCase{"Unknown", Qt::Key_VolumeUp, kNone, kNoNative, VK_UNKNOWN}),
    [](const auto& info) { return std::string(info.param.name); });

// Shift+digit: the layout turns the key into a symbol; bindings want the digit back.
INSTANTIATE_TEST_SUITE_P(
    ShiftDigit, KeyMapTest,
    ::testing::Values(
        TKeyCase{"X11KeyCodeOf1", Qt::Key_Exclam, kShift, {10, true}, VKDigit(1)},
        TKeyCase{"X11KeyCodeOf9", Qt::Key_ParenLeft, kShift, {18, true}, VK_9},
        TKeyCase{"X11KeyCodeOf0", Qt::Key_ParenRight, kShift, {19, true}, VK_0},
        // On a layout that puts another symbol on the key, the key code still decides.
        TKeyCase{"X11OtherLayout", Qt::Key_Ampersand, kNone, {10, true}, VKDigit(1)},
        TKeyCase{"FallbackExclam", Qt::Key_Exclam, kShift, kNoNative, VKDigit(1)},
        TKeyCase{"FallbackAt", Qt::Key_At, kShift, kNoNative, VKDigit(2)},
        TKeyCase{"FallbackNumberSign", Qt::Key_NumberSign, kShift, kNoNative, VKDigit(3)},
        TKeyCase{"FallbackDollar", Qt::Key_Dollar, kShift, kNoNative, VKDigit(4)},
        TKeyCase{"FallbackPercent", Qt::Key_Percent, kShift, kNoNative, VKDigit(5)},
        TKeyCase{"FallbackCircum", Qt::Key_AsciiCircum, kShift, kNoNative, VKDigit(6)},
        TKeyCase{"FallbackAmpersand", Qt::Key_Ampersand, kShift, kNoNative, VKDigit(7)},
        TKeyCase{"FallbackAsterisk", Qt::Key_Asterisk, kShift, kNoNative, VKDigit(8)},
        TKeyCase{"FallbackParenLeft", Qt::Key_ParenLeft, kShift, kNoNative, VK_9},
        TKeyCase{"FallbackParenRight", Qt::Key_ParenRight, kShift, kNoNative, VK_0},
        // Letters follow the layout, not the key position.
        TKeyCase{"X11LetterFollowsLayout", Qt::Key_A, kNone, {24, true}, VK_A},
        TKeyCase{"X11NonLatinLayoutUsesKeyPosition",
                 0x0444 /* Cyrillic ef */,
                 Qt::ControlModifier,
                 {38, true},
                 VK_A}),
    [](const auto& info) { return std::string(info.param.name); });

// Modifiers and mouse buttons arrive from Qt as two separate sets and leave as one, so each
// comparison is with the whole value: a flag too many fails as surely as one missing.
TEST(ShiftStateFromQt, ModifiersAndButtons) {
    EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton),
              ssShift | ssCtrl | ssLeft);
    EXPECT_EQ(ShiftStateFromQt(Qt::AltModifier, Qt::RightButton | Qt::MiddleButton),
              ssAlt | ssRight | ssMiddle);
    // The keypad flag has no counterpart in the shift state and must vanish. It matters only when
    // the virtual key is chosen; left in, it would keep a keypad key from matching a binding
    // without modifiers.
    EXPECT_EQ(ShiftStateFromQt(Qt::KeypadModifier, Qt::NoButton), 0);
}

} // namespace
} // namespace quillet
