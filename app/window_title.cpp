// Builds the main window's caption from the file's path and its unsaved state.
#include "app/window_title.h"

namespace quillet {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view s) {
    // Plain char may be signed, and 0xE4 would then compare as a negative number, so the tests
    // below work on unsigned char. `s` must hold at least one byte, which the loop in
    // EscapedFileName ensures.
    const auto b = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the first continuation byte
    // 0xC0 and 0xC1 are left out since they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // Keeps the value at or below U+10FFFF, the last code point.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Has to come before b(1): a name that ends inside a character, such as a lone 0xE4, would
    // otherwise be read past its end.
    if (s.size() < length) return 0;
    if (b(1) < low || b(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return length;
}

QString Escaped(unsigned char byte) {
    return QStringLiteral("\\x") +
           QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString EscapedFileName(std::string_view bytes) {
    QString out;
    while (!bytes.empty()) {
        const std::size_t length = Utf8SequenceLength(bytes);
        if (length == 0) {
            out += Escaped(static_cast<unsigned char>(bytes[0]));
            // Only one byte goes, so decoding resumes at the very next one: the bytes E4 41 give
            // "\xE4" and then the letter A.
            bytes.remove_prefix(1);
        } else {
            // A control character would break the caption's one line: escape it as well.
            if (length == 1 && (static_cast<unsigned char>(bytes[0]) < 0x20 || bytes[0] == 0x7F))
                out += Escaped(static_cast<unsigned char>(bytes[0]));
            else
                out += QString::fromUtf8(bytes.data(), qsizetype(length));
            bytes.remove_prefix(length);
        }
    }
    return out;
}

QString WindowCaption(const std::string& absolutePath, bool unsaved, const std::string& home) {
    const QString suffix = QStringLiteral(" \u2014 Quillet");
    const QString mark = unsaved ? QStringLiteral("\u2022 ") : QString();
    if (absolutePath.empty()) return mark + QStringLiteral("Untitled") + suffix;
    const std::size_t slash = absolutePath.find_last_of('/');
    const std::string_view path(absolutePath);
    const std::string_view name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string_view folder =
        slash == std::string::npos ? std::string_view() : path.substr(0, slash);
    // For "/notes" the slash is at 0 and the folder cut out above is empty.
    if (slash == 0) folder = "/";
    std::string_view homeFolder(home);
    // A home of "/" becomes empty here, which turns the "~" form off.
    if (!homeFolder.empty() && homeFolder.back() == '/') homeFolder.remove_suffix(1);
    // The character after the prefix must be a slash or the end: with home "/home/u",
    // "/home/u/src" becomes "~/src", while "/home/u2" shares the prefix but has '2' at index 7 and
    // is shown in full.
    const bool inHome = !homeFolder.empty() && folder.substr(0, homeFolder.size()) == homeFolder &&
                        (folder.size() == homeFolder.size() || folder[homeFolder.size()] == '/');
    const QString shownFolder =
        inHome ? QStringLiteral("~") + EscapedFileName(folder.substr(homeFolder.size()))
               : EscapedFileName(folder);
    return mark + EscapedFileName(name) + QStringLiteral(" \u2014 ") + shownFolder + suffix;
}

} // namespace quillet
