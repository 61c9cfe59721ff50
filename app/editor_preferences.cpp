// Applies the preferences to the control; nothing here is stored, that is app/settings.cpp's work.
#include "app/editor_preferences.h"

#include <algorithm>

#include "editor/SynBeautifier.h"
#include "editor/SynEdit.h"
#include "editor/SynEditCommands.h"

namespace quillet {
namespace {

// A faint blue that keeps every highlighter colour readable on the caret's line.
constexpr TColor kCurrentLineColor = RGBToColor(0xEA, 0xF2, 0xFD);

int PixelSize(const TPreferences& p, int zoom) {
    return std::clamp(p.fontSize + zoom * kZoomStepPixels, kMinPixelSize, kMaxPixelSize);
}

} // namespace

TFontDesc PreferredFont(const TPreferences& p) {
    // Pitch and quality are those of the stored form's font.
    return TFontDesc{p.fontFamily.toStdString(), PixelSize(p, p.zoom), 0, fpFixed, fqCleartype};
}

int SteppedZoom(const TPreferences& p, int direction) {
    const int zoom =
        std::clamp(p.zoom + direction, settings_keys::kZoom.min, settings_keys::kZoom.max);
    return PixelSize(p, zoom) == PixelSize(p, p.zoom) ? p.zoom : zoom;
}

void ApplyEditorPreferences(TSynEdit& editor, const TPreferences& p, const TEditorConfig* config) {
    const TFontDesc font = PreferredFont(p);
    if (!(editor.Font() == font)) {
        // The caret's row on the screen stays put: the text grows or shrinks around it.
        const int rowsAbove = editor.CaretY() - editor.ViewTopLine();
        const bool caretShown = rowsAbove >= 0 && rowsAbove < std::max(editor.VisibleRows(), 1);
        editor.SetFont(font);
        if (caretShown) {
            const int rows = std::max(editor.VisibleRows(), 1);
            editor.SetViewTopLine(std::max(1, editor.CaretY() - std::min(rowsAbove, rows - 1)));
        }
    }

    int tabWidth = p.tabWidth;
    bool insertSpaces = p.insertSpaces;
    std::optional<int> indentSize;
    if (config) {
        if (config->tabWidth) tabWidth = *config->tabWidth;
        if (config->indentWithTabs) insertSpaces = !*config->indentWithTabs;
        indentSize = config->indentSize;
    }
    if (editor.TabWidth() != tabWidth) editor.SetTabWidth(tabWidth);
    // The block indent stays the control's own unless the file's configuration names one.
    if (indentSize && editor.BlockIndent() != *indentSize) editor.SetBlockIndent(*indentSize);

    TSynEditorOptions options = editor.Options();
    options.Set(eoTabsToSpaces, insertSpaces);
    options.Set(eoTabIndent, p.tabIndent);
    options.Set(eoEnhanceHomeKey, p.smartHome);
    options.Set(eoSmartTabs, p.smartTabs);
    options.Set(eoAutoIndent, p.autoIndent);
    options.Set(eoShowSpecialChars, p.showWhitespace);
    options.Set(eoHideRightMargin, !p.rightMargin);
    if (config && config->trimTrailingWhitespace)
        options.Set(eoTrimTrailingSpaces, *config->trimTrailingWhitespace);
    if (!(options == editor.Options())) editor.SetOptions(options);
    editor.Commands().SetAutoClose(p.autoClose);
    if (auto* beautifier = dynamic_cast<TSynBeautifier*>(&editor.Beautifier()))
        beautifier->SetSmartIndent(p.smartIndent);
    if (editor.RightEdge() != p.rightMarginColumn) editor.SetRightEdge(p.rightMarginColumn);
    // Whether a document wraps is its own (View > Word Wrap); how wrapped lines are cut is not.
    editor.SetWrapAtRightEdge(p.wrapAtRightMargin);
    editor.SetWrapIndent(p.wrapIndent);

    editor.LineHighlightColor().SetBackground(p.highlightCurrentLine ? kCurrentLineColor : clNone);
    if (auto* numbers = editor.Gutter().PartOf<TSynGutterLineNumber>())
        if (numbers->Visible() != p.lineNumbers) numbers->SetVisible(p.lineNumbers);
}

} // namespace quillet
