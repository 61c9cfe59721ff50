// libFuzzer target for the reader of git's configuration files (core.excludesFile), which reads
// whatever a user's home holds. Oracles: a setting added after the text is the one read; the
// same text with CR LF line ends reads the same; a ".git" file's path never keeps a line break.
#include "findfiles/FindGitConfig.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quillet;
using quillet::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.size() > 8192) return 0;
    const std::optional<std::string> value = ConfigExcludesFile(text);
    // A backslash at the very end (before a CR or not) carries the added line into the text's
    // last value.
    std::string_view end = text;
    if (!end.empty() && end.back() == '\r') end.remove_suffix(1);
    if (end.empty() || end.back() != '\\') {
        const std::optional<std::string> last =
            ConfigExcludesFile(std::string(text) + "\n[core]\nexcludesfile = /fuzz/last\n");
        Check(last.has_value() && *last == "/fuzz/last", "a later setting wins");
    }
    if (text.find('\r') == std::string_view::npos) {
        std::string crlf;
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        Check(ConfigExcludesFile(crlf) == value, "CR LF line ends read the same");
    }
    const std::string gitDir = GitDirFromDotGitFile(text, "/t");
    Check(gitDir.find('\n') == std::string::npos, "one line of a .git file");
    (void)ExpandGitPath(text, "/home/u");
    return 0;
}
