// What the .editorconfig files above a file say about it, read through libeditorconfig.
#pragma once

#include <optional>
#include <string>

namespace quillet {

// Each member is set only when some .editorconfig file names it for the file (and its value is
// one this editor understands); otherwise the preferences stay in force.
struct TEditorConfig {
    std::optional<bool> indentWithTabs;   // indent_style: tab / space
    std::optional<int> indentSize;        // indent_size (a number; "tab" means the tab width)
    std::optional<int> tabWidth;          // tab_width, or indent_size when that is a number
    std::optional<std::string> endOfLine; // end_of_line: lf, crlf, cr
    std::optional<std::string> charset;   // charset: utf-8, utf-8-bom, latin1, utf-16le, utf-16be
    std::optional<bool> trimTrailingWhitespace;
    std::optional<bool> insertFinalNewline;
    // Why the files could not be read, when one of them was broken; the members above are then
    // empty.
    std::string error;

    [[nodiscard]] bool Empty() const {
        return !indentWithTabs && !indentSize && !tabWidth && !endOfLine && !charset &&
               !trimTrailingWhitespace && !insertFinalNewline;
    }
    // One line per setting, "name = value", for a tool tip; empty when nothing applies.
    [[nodiscard]] std::string Describe() const;
};

// The settings for the file at `path` (made absolute against the current directory first).
[[nodiscard]] TEditorConfig ReadEditorConfig(const std::string& path);

} // namespace quillet
