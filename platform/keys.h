// Virtual key codes, with the numbers that key bindings and stored shortcuts use.
#pragma once

#include <cstdint>

namespace quillet {

using TVirtualKey = std::uint16_t;

// Zero adds nothing to a stored shortcut, so an unknown key without modifiers equals scNone.
constexpr TVirtualKey VK_UNKNOWN = 0;
constexpr TVirtualKey VK_LBUTTON = 1;
constexpr TVirtualKey VK_RBUTTON = 2;
constexpr TVirtualKey VK_CANCEL = 3;
constexpr TVirtualKey VK_MBUTTON = 4;
constexpr TVirtualKey VK_BACK = 8;
constexpr TVirtualKey VK_TAB = 9;
constexpr TVirtualKey VK_CLEAR = 12;
constexpr TVirtualKey VK_RETURN = 13;
constexpr TVirtualKey VK_SHIFT = 16;
constexpr TVirtualKey VK_CONTROL = 17;
constexpr TVirtualKey VK_MENU = 18; // Alt
constexpr TVirtualKey VK_PAUSE = 19;
constexpr TVirtualKey VK_CAPITAL = 20;
constexpr TVirtualKey VK_ESCAPE = 27;
constexpr TVirtualKey VK_SPACE = 32;
constexpr TVirtualKey VK_PRIOR = 33; // Page Up
constexpr TVirtualKey VK_NEXT = 34;  // Page Down
constexpr TVirtualKey VK_END = 35;
constexpr TVirtualKey VK_HOME = 36;
constexpr TVirtualKey VK_LEFT = 37;
constexpr TVirtualKey VK_UP = 38;
constexpr TVirtualKey VK_RIGHT = 39;
constexpr TVirtualKey VK_DOWN = 40;
constexpr TVirtualKey VK_SELECT = 41;
constexpr TVirtualKey VK_PRINT = 42;
constexpr TVirtualKey VK_EXECUTE = 43;
constexpr TVirtualKey VK_SNAPSHOT = 44;
constexpr TVirtualKey VK_INSERT = 45;
constexpr TVirtualKey VK_DELETE = 46;
constexpr TVirtualKey VK_HELP = 47;
constexpr TVirtualKey VK_0 = 48; // VK_0..VK_9 are '0'..'9'
constexpr TVirtualKey VK_9 = 57;
constexpr TVirtualKey VK_A = 65; // VK_A..VK_Z are 'A'..'Z'
constexpr TVirtualKey VK_Z = 90;
constexpr TVirtualKey VK_LWIN = 91;
constexpr TVirtualKey VK_RWIN = 92;
constexpr TVirtualKey VK_APPS = 93;
constexpr TVirtualKey VK_NUMPAD0 = 96; // VK_NUMPAD0..VK_NUMPAD9 are 96..105
constexpr TVirtualKey VK_NUMPAD9 = 105;
constexpr TVirtualKey VK_MULTIPLY = 106;
constexpr TVirtualKey VK_ADD = 107;
constexpr TVirtualKey VK_SEPARATOR = 108;
constexpr TVirtualKey VK_SUBTRACT = 109;
constexpr TVirtualKey VK_DECIMAL = 110;
constexpr TVirtualKey VK_DIVIDE = 111;
constexpr TVirtualKey VK_F1 = 112; // VK_F1..VK_F24 are 112..135
constexpr TVirtualKey VK_F24 = 135;
constexpr TVirtualKey VK_NUMLOCK = 144;
constexpr TVirtualKey VK_SCROLL = 145;
constexpr TVirtualKey VK_OEM_1 = 186;      // ;:
constexpr TVirtualKey VK_OEM_PLUS = 187;   // =+
constexpr TVirtualKey VK_OEM_COMMA = 188;  // ,<
constexpr TVirtualKey VK_OEM_MINUS = 189;  // -_
constexpr TVirtualKey VK_OEM_PERIOD = 190; // .>
constexpr TVirtualKey VK_OEM_2 = 191;      // /?
constexpr TVirtualKey VK_OEM_3 = 192;      // `~
constexpr TVirtualKey VK_OEM_4 = 219;      // [{
constexpr TVirtualKey VK_OEM_5 = 220;      // \|
constexpr TVirtualKey VK_OEM_6 = 221;      // ]}
constexpr TVirtualKey VK_OEM_7 = 222;      // '"

// Counts from one: VKFunction(5) is 112 + 5 - 1 = 116. Nothing checks n, which must be 1 to 24; 0
// gives 111, the code of VK_DIVIDE.
constexpr TVirtualKey VKFunction(int n) {
    return TVirtualKey(VK_F1 + n - 1);
}
// Gives the code of the top row, so VKDigit(7) is 55, while the keypad's 7 is VK_NUMPAD0 + 7 =
// 103. d must be 0 to 9; it is not checked.
constexpr TVirtualKey VKDigit(int d) {
    return TVirtualKey(VK_0 + d);
}
// Works because VK_A..VK_Z equal the characters' own codes. Convert to upper case first: 'a' is
// 97, which as a key code is VK_NUMPAD0 + 1.
constexpr TVirtualKey VKLetter(char upper) {
    return TVirtualKey(upper);
}

// Stored shortcut values: key + 8192 for Shift + 16384 for Ctrl + 32768 for Alt.
using TShortCut = std::uint16_t;
// The modifier bits lie above the named key codes, which end at 222, so key and modifiers can be
// added and masked apart again. Ctrl+Shift+A is 16384 + 8192 + 65 = 24641.
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
// This is the top bit of the 16-bit value, so stored shortcuts must be read as unsigned: Alt+A is
// 32833, but -32703 in a signed 16-bit type.
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

} // namespace quillet
