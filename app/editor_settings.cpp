// Applies the main window's stored editor settings.
#include "app/editor_settings.h"

#include "platform/qt/hostwidget.h"

namespace quillet {

void ApplyEditorFormSettings(QuilletHostWidget& editorHost) {
    // The control, once attached to editorHost, gets here, besides the constants above:
    // InsertCaret = ctBlock (a block caret in insert mode as well), ScrollBars = ssAutoBoth,
    // BracketHighlightStyle = sbhsBoth, BorderStyle = bsNone, no highlighter, and the form's
    // keystroke and mouse-action tables (the control's defaults).
    editorHost.setFrameShape(QFrame::NoFrame);
}

} // namespace quillet
