// Asks libeditorconfig about one file and keeps the values this editor can use.
#include "app/editorconfig.h"

#include <editorconfig/editorconfig.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <unistd.h>

namespace quillet {
namespace {

// Turns libeditorconfig's answer for one path into a TEditorConfig, and renders such a result as
// text. ReadEditorConfig makes the path absolute, lets the library parse, then walks the name and
// value pairs, lowercases both and passes numbers and flags through small converters that yield
// nothing for values outside their range. The indent size is settled after the walk because it can
// depend on the tab width. The library handle sits in a unique_ptr with this deleter, so each
// return path frees it.
struct THandleDeleter {
    void operator()(void* handle) const {
        editorconfig_handle_destroy(static_cast<editorconfig_handle>(handle));
    }
};

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 sequence pass through
// untouched.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::optional<int> SmallNumber(const std::string& text) {
    // With at most three digits the sum stays below 1000 and cannot overflow. "008" gives 8, while
    // "0", "64" and "-1" give nothing.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 32) return std::nullopt;
    return value;
}

std::optional<bool> TrueFalse(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    std::string here(PATH_MAX, '\0');
    if (!::getcwd(here.data(), here.size())) return path;
    // getcwd ends the name with a zero byte; the padding after it has to go before the path is
    // appended.
    here.resize(std::char_traits<char>::length(here.c_str()));
    return here + "/" + path;
}

} // namespace

TEditorConfig ReadEditorConfig(const std::string& path) {
    TEditorConfig config;
    const std::unique_ptr<void, THandleDeleter> handle(editorconfig_handle_init());
    if (!handle) return config;
    const auto h = static_cast<editorconfig_handle>(handle.get());
    const int status = editorconfig_parse(Absolute(path).c_str(), h);
    if (status != 0) {
        const char* file = editorconfig_handle_get_err_file(h);
        config.error = std::string(file ? file : ".editorconfig") +
                       (status > 0 ? ": line " + std::to_string(status) + " is not valid"
                                   : std::string(": ") + editorconfig_get_error_msg(status));
        return config;
    }
    // Held as text until the loop ends, since tab_width may come later in the list than
    // indent_size.
    std::optional<std::string> indentSizeText;
    const int count = editorconfig_handle_get_name_value_count(h);
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        const char* value = nullptr;
        editorconfig_handle_get_name_value(h, i, &name, &value);
        if (!name || !value) continue;
        const std::string key = Lower(name);
        const std::string text = Lower(value);
        if (key == "indent_style") {
            if (text == "tab") config.indentWithTabs = true;
            if (text == "space") config.indentWithTabs = false;
        } else if (key == "indent_size") {
            indentSizeText = text;
        } else if (key == "tab_width") {
            // An unusable width such as 64 leaves this unset, so a numeric indent_size can still
            // fill it in below.
            config.tabWidth = SmallNumber(text);
        } else if (key == "end_of_line") {
            if (text == "lf" || text == "crlf" || text == "cr") config.endOfLine = text;
        } else if (key == "charset") {
            if (text == "utf-8" || text == "utf-8-bom" || text == "latin1" || text == "utf-16le" ||
                text == "utf-16be")
                config.charset = text;
        } else if (key == "trim_trailing_whitespace") {
            config.trimTrailingWhitespace = TrueFalse(text);
        } else if (key == "insert_final_newline") {
            config.insertFinalNewline = TrueFalse(text);
        }
    }
    // With indent_size 4 and no tab width both become 4; with tab_width 8 they stay 4 and 8; "tab"
    // with tab_width 8 makes both 8.
    if (indentSizeText) {
        if (*indentSizeText == "tab")
            config.indentSize =
                config.tabWidth; // one tab: as wide as the tab width, when one is given
        else if (const std::optional<int> size = SmallNumber(*indentSizeText)) {
            config.indentSize = size;
            if (!config.tabWidth) config.tabWidth = size;
        }
    }
    return config;
}

std::string TEditorConfig::Describe() const {
    std::string text;
    // The line break goes before each line but the first, so the text never ends in one.
    auto line = [&text](const char* name, const std::string& value) {
        if (!text.empty()) text += '\n';
        text += name;
        text += " = ";
        text += value;
    };
    if (indentWithTabs) line("indent_style", *indentWithTabs ? "tab" : "space");
    if (indentSize) line("indent_size", std::to_string(*indentSize));
    if (tabWidth) line("tab_width", std::to_string(*tabWidth));
    if (endOfLine) line("end_of_line", *endOfLine);
    if (charset) line("charset", *charset);
    if (trimTrailingWhitespace)
        line("trim_trailing_whitespace", *trimTrailingWhitespace ? "true" : "false");
    if (insertFinalNewline) line("insert_final_newline", *insertFinalNewline ? "true" : "false");
    return text;
}

} // namespace quillet
