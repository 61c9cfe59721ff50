// Resolving platform colours (plain RGB and system colours) to Qt colours.
#pragma once

#include <QColor>
#include <QPalette>

#include "platform/types.h"

namespace quillet {

// clNone gives an invalid QColor (draw nothing); clDefault resolves as defaultColor does.
[[nodiscard]] QColor ToQColor(TColor color, const QPalette& palette,
                              TColor defaultColor = clWindowText);

} // namespace quillet
