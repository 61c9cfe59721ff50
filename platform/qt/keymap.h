// Translation of Qt key events into the virtual key codes and shift states of the platform layer.
#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>

#include "platform/keys.h"
#include "platform/types.h"

namespace quillet {

// Where the key event came from, as far as recovering the physical key needs it.
struct TNativeKeyInfo {
    std::uint32_t scanCode = 0; // X11 key code on xcb, 0 when unknown
    bool isX11 = false;
};

// The virtual key of a Qt key code; keypad keys (KeypadModifier) have their own codes.
// VK_UNKNOWN for keys the table does not hold.
[[nodiscard]] TVirtualKey QtKeyToVirtualKey(int qtKey, bool keypad);

// The virtual key for a key event. On X11 the key code of the main-block digit keys decides,
// so that Shift+1 is VK_1 whatever symbol the layout puts there; elsewhere the shifted
// symbols of the common US layout are mapped back to their digit. Letter keys follow the
// layout, falling back to the key position for layouts without Latin letters.
[[nodiscard]] TVirtualKey KeyEventToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers,
                                               const TNativeKeyInfo& native);

[[nodiscard]] TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers,
                                           Qt::MouseButtons buttons);

} // namespace quillet
