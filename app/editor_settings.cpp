// Applies the main window's stored editor settings.
#include "app/editor_settings.h"

#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterCss.h"
#include "platform/qt/hostwidget.h"

namespace quillet {

void ApplyHighlighterFormSettings(TSynCppSyn& cpp) {
    // Stored disabled, as every component; nothing consults the flag.
    cpp.SetEnabled(false);
    const std::pair<TSynHighlighterAttributes*, TColor> foregrounds[] = {
        {cpp.AsmAttri(), clMaroon},    {cpp.CommentAttri(), clGray},  {cpp.DirecAttri(), clGreen},
        {cpp.KeyAttri(), clBlue},      {cpp.NumberAttri(), clPurple}, {cpp.StringAttri(), clPurple},
        {cpp.SymbolAttri(), clRed},
    };
    for (const auto& [attribute, color] : foregrounds) attribute->SetForeground(color);
    cpp.SetDefaultFilter("Fichiers C++ (*.c,*.cpp,*.h,*.hpp,*.hh)|*.c;*.cpp;*.h;*.hpp;*.hh");
}

void ApplyHighlighterFormSettings(TSynCssSyn& css) {
    css.SetEnabled(false);
    css.SetDefaultFilter("Fichiers de styles (*.css)|*.css");
}

void ApplyEditorFormSettings(TSynEdit& editor, QuilletHostWidget& editorHost) {
    editorHost.setFrameShape(QFrame::NoFrame); // BorderStyle = bsNone
    editor.SetBorderStyle(bsNone);
    editor.SetFont(editor_form::kFont);
    editor.SetInsertCaret(ctBlock); // a block caret in insert mode as well
    editor.SetMaxLeftChar(editor_form::kMaxLeftChar);
    editor.SetMaxUndo(editor_form::kMaxUndo);
    editor.SetScrollBars(ssAutoBoth);
    editor.SetBracketHighlightStyle(sbhsBoth);
    // One empty line, as the form stores it; loading it is not an edit.
    editor.Lines().SetText("\n");
    // The gutter (white, 57 wide, right gutter 0) joins with the gutter parts.
}

} // namespace quillet
