// The user's preferences, and a file's .editorconfig over them, applied to an editor control.
#pragma once

#include "app/editorconfig.h"
#include "app/settings.h"
#include "platform/canvas.h"

namespace quillet {

class TSynEdit;

// Zoom steps change the font's pixel size by this much; the size stays in [kMinPixelSize,
// kMaxPixelSize].
constexpr int kZoomStepPixels = 2;
constexpr int kMinPixelSize = 6;
constexpr int kMaxPixelSize = 96;

// The editor's font for the preferences, zoom included.
[[nodiscard]] TFontDesc PreferredFont(const TPreferences& preferences);
// The zoom level one step in (+1) or out (-1) from `preferences`, kept where the size stops
// changing.
[[nodiscard]] int SteppedZoom(const TPreferences& preferences, int direction);

// Sets font, tabs, indent, whitespace, current line, right margin and line numbers; `config`
// (nullable) wins over the preferences for the settings it names. The view keeps the caret's row
// where it was on the screen when the font changes.
void ApplyEditorPreferences(TSynEdit& editor, const TPreferences& preferences,
                            const TEditorConfig* config);

} // namespace quillet
