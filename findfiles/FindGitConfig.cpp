// Reading git's configuration syntax for the one setting a folder search needs, and the paths
// git derives from the home folder and a ".git" file.
#include "findfiles/FindGitConfig.h"

namespace quillet {

namespace {

// The newline is left out because it ends a line and the reader tests for it separately. Counting
// '\r' as blank lets CRLF line ends be trimmed like trailing spaces.
[[nodiscard]] bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
[[nodiscard]] bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
[[nodiscard]] char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Adds a slash only where dir does not already end in one. An empty dir gives a path from the
// root, "/name".
[[nodiscard]] std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

// Walks one configuration text; `section` is the lower-case section of the key, "" inside a
// subsection (which the callers never look at).
class TConfigReader {
public:
    // Keeps a view, so the text must outlive the reader. The position only moves forward, so a
    // reader can answer one ValueOf call.
    explicit TConfigReader(std::string_view text) : text_(text) {}

    // Reads to the end instead of stopping at the first match, so the last setting of a repeated
    // key wins. Section and key names are lower-cased while reading, so both wanted names must be
    // passed in lower case.
    std::optional<std::string> ValueOf(std::string_view wantSection, std::string_view wantKey) {
        std::optional<std::string> found;
        std::string section;
        while (i_ < text_.size()) {
            SkipBlanks();
            if (i_ >= text_.size()) break;
            const char c = text_[i_];
            if (c == '\n') {
                ++i_;
            } else if (c == '#' || c == ';') {
                SkipLine();
            } else if (c == '[') {
                // The rest of the line after the header may hold a key.
                if (!Header(section)) {
                    // Clearing the section keeps keys below a malformed header from being credited
                    // to the section before it.
                    section.clear();
                    SkipLine();
                }
            } else if (!IsAlpha(c)) {
                SkipLine();
            } else {
                std::string key, value;
                // KeyAndValue runs first for every key, wanted or not, because it also moves past
                // the value. Continuation lines of an unrelated key are thus consumed and not
                // mistaken for keys.
                if (KeyAndValue(key, value) && section == wantSection && key == wantKey)
                    found = std::move(value);
            }
        }
        return found;
    }

private:
    void SkipBlanks() {
        while (i_ < text_.size() && IsBlank(text_[i_]))
            ++i_;
    }
    void SkipLine() {
        while (i_ < text_.size() && text_[i_] != '\n')
            ++i_;
    }

    // Reads a header from '[' to ']' and changes section only on success. "[Core]" gives "core",
    // while "[core "x"]" and the dotted "[core.x]" both give the empty name, which matches no
    // wanted section. On failure the position has not passed the line's newline, so the caller can
    // skip the rest.
    bool Header(std::string& section) {
        ++i_; // '['
        std::string name;
        while (i_ < text_.size() &&
               (IsAlpha(text_[i_]) || IsDigit(text_[i_]) || text_[i_] == '-' || text_[i_] == '.'))
            name += Lower(text_[i_++]);
        SkipBlanks();
        bool subsection = name.find('.') != std::string::npos;
        if (i_ < text_.size() && text_[i_] == '"') {
            subsection = true;
            ++i_;
            while (i_ < text_.size() && text_[i_] != '"') {
                if (text_[i_] == '\n') return false;
                // Steps over a backslash so that an escaped quote does not end the subsection
                // name. A newline after it is not stepped over, so the next round still rejects
                // the header.
                if (text_[i_] == '\\' && i_ + 1 < text_.size() && text_[i_ + 1] != '\n') ++i_;
                ++i_;
            }
            if (i_ >= text_.size()) return false;
            ++i_;
        }
        if (i_ >= text_.size() || text_[i_] != ']' || name.empty()) return false;
        ++i_;
        section = subsection ? std::string() : name;
        return true;
    }

    // A key, then "=" and its value; false (the line skipped) for a line git would refuse or a
    // key without a value.
    bool KeyAndValue(std::string& key, std::string& value) {
        while (i_ < text_.size() && (IsAlpha(text_[i_]) || IsDigit(text_[i_]) || text_[i_] == '-'))
            key += Lower(text_[i_++]);
        SkipBlanks();
        if (i_ >= text_.size() || text_[i_] != '=') {
            SkipLine();
            return false;
        }
        ++i_;
        SkipBlanks();
        bool quoted = false;
        std::size_t kept = 0; // the value without its trailing blanks outside quotes
        // For `a b  # c` the value grows to "a b  " while kept stops at 3, so the final resize
        // gives "a b". Blanks between words survive because the next non-blank character moves
        // kept past them.
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == '\n') break;
            // Inside quotes '#' and ';' are ordinary characters of the value.
            if (!quoted && (c == '#' || c == ';')) {
                SkipLine();
                break;
            }
            ++i_;
            if (c == '"') {
                // Quotes switch the mode and are not stored, so a value may be quoted in part.
                quoted = !quoted;
                continue;
            }
            if (c == '\\') {
                if (i_ >= text_.size()) return false;
                const char e = text_[i_++];
                if (e == '\n') continue; // the value goes on on the next line
                // A CRLF file has '\r' between the backslash and the newline; both must be
                // consumed for the value to continue.
                if (e == '\r' && i_ < text_.size() && text_[i_] == '\n') {
                    ++i_;
                    continue;
                }
                switch (e) {
                case 'n':
                    value += '\n';
                    break;
                case 't':
                    value += '\t';
                    break;
                case 'b':
                    value += '\b';
                    break;
                case '"':
                case '\\':
                    value += e;
                    break;
                default:
                    // An unknown escape discards this setting, but a value found earlier for the
                    // same key stands.
                    SkipLine();
                    return false;
                }
                // Characters from escapes count as kept even outside quotes, so a trailing `\t` is
                // not trimmed as a blank.
                kept = value.size();
                continue;
            }
            value += c;
            if (quoted || !IsBlank(c)) kept = value.size();
        }
        // A newline or the end of the text came before the closing quote. The position is still at
        // that newline, so reading resumes with the next line.
        if (quoted) return false;
        value.resize(kept);
        return true;
    }

    std::string_view text_;
    std::size_t i_ = 0;
};

} // namespace

// No value means the key was not set, while `excludesfile =` gives an empty string. A leading '~'
// is left in place for ExpandGitPath.
std::optional<std::string> ConfigExcludesFile(std::string_view text) {
    return TConfigReader(text).ValueOf("core", "excludesfile");
}

// With home "/home/u", "~/x" becomes "/home/u/x" and "~" alone becomes the home folder. The
// "~name" form is not resolved and gives an empty string, as does an unknown home. Other paths
// pass unchanged, relative ones included.
std::string ExpandGitPath(std::string_view value, std::string_view home) {
    if (value.empty() || value.front() != '~') return std::string(value);
    if (value.size() > 1 && value[1] != '/') return {};
    if (home.empty()) return {};
    return std::string(home) + std::string(value.substr(1));
}

namespace {

// A non-empty xdgConfigHome wins; otherwise ".config" under home is used. Empty when neither is
// known, which both callers test before joining a path.
[[nodiscard]] std::string ConfigHome(std::string_view home, std::string_view xdgConfigHome) {
    if (!xdgConfigHome.empty()) return std::string(xdgConfigHome);
    if (home.empty()) return {};
    return JoinPath(home, ".config");
}

} // namespace

// The order is git's own reading order, where a setting in the later ".gitconfig" overrides the
// earlier file. Nothing checks that the files exist, and the list is empty when both folders are
// unknown.
std::vector<std::string> UserGitConfigFiles(std::string_view home, std::string_view xdgConfigHome) {
    std::vector<std::string> files;
    const std::string configHome = ConfigHome(home, xdgConfigHome);
    if (!configHome.empty()) files.push_back(JoinPath(configHome, "git/config"));
    if (!home.empty()) files.push_back(JoinPath(home, ".gitconfig"));
    return files;
}

// The ignore file git falls back to when core.excludesFile is not set.
std::string DefaultGitExcludesFile(std::string_view home, std::string_view xdgConfigHome) {
    const std::string configHome = ConfigHome(home, xdgConfigHome);
    return configHome.empty() ? std::string() : JoinPath(configHome, "git/ignore");
}

// With workTree "/w/a", "gitdir: ../r/.git" gives "/w/a/../r/.git": a relative path is joined to
// the work tree and its ".." parts are kept. Text without the prefix or without a path gives an
// empty string.
std::string GitDirFromDotGitFile(std::string_view text, std::string_view workTree) {
    constexpr std::string_view kPrefix = "gitdir:";
    if (text.substr(0, kPrefix.size()) != kPrefix) return {};
    std::string_view path = text.substr(kPrefix.size());
    // Without a newline find returns npos, and substr then keeps the whole rest.
    path = path.substr(0, path.find('\n'));
    while (!path.empty() && IsBlank(path.front()))
        path.remove_prefix(1);
    while (!path.empty() && IsBlank(path.back()))
        path.remove_suffix(1);
    if (path.empty()) return {};
    return path.front() == '/' ? std::string(path) : JoinPath(workTree, path);
}

} // namespace quillet
