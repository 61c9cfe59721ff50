// The settings the main window stores for its editor control; every other setting keeps the
// control's default.
#pragma once

#include "platform/canvas.h"
#include "platform/types.h"

namespace quillet {

class QuilletHostWidget;
class TSynEdit;

namespace editor_form {

inline const TFontDesc kFont{"Courier New", 13, 0, fpFixed, fqCleartype};
constexpr int kMaxLeftChar = 32767;
constexpr int kMaxUndo = 99999999;
constexpr int kLineCount = 1; // one empty line
constexpr TColor kGutterColor = clWhite;
constexpr int kGutterWidth = 57;
constexpr int kRightGutterWidth = 0;
// The left gutter's parts, in order: marks, line numbers, changes, separator, code folding.
constexpr int kMarksPartWidth = 24;
constexpr int kLineNumberPartWidth = 17;
constexpr int kLineNumberDigitCount = 2;
constexpr int kChangesPartWidth = 4;
constexpr TColor kChangesModifiedColor = 59900; // red 252, green 233, blue 0
constexpr TColor kChangesSavedColor = clGreen;
constexpr int kSeparatorPartWidth = 2;
constexpr TColor kFoldPartMarkupForeground = clGray;

} // namespace editor_form

// The stored settings of the highlighter components are part of their row in AllLanguages()
// (highlight/SynHighlighterLanguages).

// The one place where the stored settings reach the editor control.
void ApplyEditorFormSettings(TSynEdit& editor, QuilletHostWidget& editorHost);

} // namespace quillet
