// Applies the main window's stored editor settings.
#include "app/editor_settings.h"

#include "editor/SynEdit.h"
#include "platform/qt/hostwidget.h"

namespace quillet {

void ApplyEditorFormSettings(TSynEdit& editor, QuilletHostWidget& editorHost) {
    editorHost.setFrameShape(QFrame::NoFrame); // BorderStyle = bsNone
    editor.SetBorderStyle(bsNone);
    editor.SetFont(editor_form::kFont);
    editor.SetInsertCaret(ctBlock); // a block caret in insert mode as well
    editor.SetMaxLeftChar(editor_form::kMaxLeftChar);
    editor.SetMaxUndo(editor_form::kMaxUndo);
    editor.SetScrollBars(ssAutoBoth);
    editor.SetBracketHighlightStyle(sbhsBoth);
    // No beautifier is stored: the control's own indents with blanks, eoAutoIndent on by default.
    // One empty line, as the form stores it; loading it is not an edit.
    editor.Lines().SetText("\n");
    // The stored gutters: the left one white with its five parts, the right one empty and 0 wide.
    {
        TSynGutter& gutter = editor.Gutter();
        TSynGutterChangeGuard lock(gutter);
        gutter.SetColor(editor_form::kGutterColor);
        gutter.SetWidth(editor_form::kGutterWidth); // auto-size computes the same
        editor.RightGutter().SetWidth(editor_form::kRightGutterWidth);
        if (auto* marks = gutter.PartOf<TSynGutterMarks>())
            marks->SetWidth(editor_form::kMarksPartWidth);
        if (auto* numbers = gutter.PartOf<TSynGutterLineNumber>()) {
            numbers->SetWidth(editor_form::kLineNumberPartWidth);
            numbers->MarkupInfo().SetBackground(clNone);
            numbers->MarkupInfo().SetForeground(clNone);
            numbers->SetDigitCount(editor_form::kLineNumberDigitCount);
            numbers->SetShowOnlyLineNumbersMultiplesOf(1);
            numbers->SetZeroStart(false);
            numbers->SetLeadingZeros(false);
            numbers->MouseActions().Clear();
        }
        if (auto* changes = gutter.PartOf<TSynGutterChanges>()) {
            changes->SetWidth(editor_form::kChangesPartWidth);
            changes->SetModifiedColor(editor_form::kChangesModifiedColor);
            changes->SetSavedColor(editor_form::kChangesSavedColor);
        }
        if (auto* separator = gutter.PartOf<TSynGutterSeparator>())
            separator->SetWidth(editor_form::kSeparatorPartWidth);
        if (auto* fold = gutter.PartOf<TSynGutterCodeFolding>()) {
            fold->MarkupInfo().SetBackground(clNone);
            fold->MarkupInfo().SetForeground(editor_form::kFoldPartMarkupForeground);
        }
    }
}

} // namespace quillet
