// The two editors a command table runs on, seen the same way: the whole control (text from x = 1,
// no gutter) and a bare model with its commands and a window-free command site.
#pragma once

#include "editor/SynBeautifier.h"
#include "editor/SynEdit.h"
#include "tests/support/fake_command_site.h"
#include "tests/support/fake_host.h"

#include <string>
#include <string_view>

namespace quillet::test {

struct OnControl {
    static constexpr const char* kName = "control";
    TFakeHost host;
    TSynEdit edit{host};
    OnControl() { edit.Gutter().SetVisible(false); }
    TSynEditModel& Model() { return edit.Model(); }
    void Run(TSynEditorCommand command, std::string_view aChar = {}, void* data = nullptr) {
        edit.RunCommand(command, aChar, data);
    }
    bool Undo() { return edit.Undo(); }
    bool Redo() { return edit.Redo(); }
    void UseHighlighter(TSynCustomHighlighter* highlighter) { edit.SetHighlighter(highlighter); }
    // Auto-close and smart indent on, as the two preferences turn them on.
    void UseTypingAids() {
        edit.Commands().SetAutoClose(true);
        static_cast<TSynBeautifier&>(edit.Beautifier()).SetSmartIndent(true);
    }
    void SetClipboard(const std::string& text) { host.Clipboard().SetText(ctClipboard, text); }
    std::string Clipboard() { return host.Clipboard().GetText(ctClipboard).value_or(""); }
};

struct OnBareModel {
    static constexpr const char* kName = "bare model";
    TBareEditor b;
    TSynEditModel& Model() { return b.model; }
    void Run(TSynEditorCommand command, std::string_view aChar = {}, void* data = nullptr) {
        b.commands.RunCommand(command, aChar, data);
    }
    bool Undo() { return b.commands.Undo(); }
    bool Redo() { return b.commands.Redo(); }
    void UseHighlighter(TSynCustomHighlighter* highlighter) { b.site.highlighter = highlighter; }
    // The bare model has no beautifier: auto-close alone.
    void UseTypingAids() { b.commands.SetAutoClose(true); }
    void SetClipboard(const std::string& text) { b.site.clipboard = text; }
    std::string Clipboard() { return b.site.clipboard; }
};

// Runs `check` on a fresh control, then on a fresh bare model.
template <class Check> void OnEachEditor(Check check) {
    {
        OnControl e;
        check(e);
    }
    OnBareModel e;
    check(e);
}

// Reads a marked text: `~` after a line's text is a cell past its end, every other character but
// `|`, `[` and `]` is text. Each of those three goes to onMark with the place it stands at; the
// text without the marks is returned.
template <class OnMark> std::string ReadMarked(std::string_view marked, OnMark onMark) {
    std::string text;
    int x = 1, y = 1;
    for (char c : marked) {
        switch (c) {
        case '|':
        case '[':
        case ']':
            onMark(c, TPoint{x, y});
            break;
        case '~':
            ++x;
            break;
        case '\n':
            text += c;
            ++y;
            x = 1;
            break;
        default:
            text += c;
            ++x;
        }
    }
    return text;
}

} // namespace quillet::test
