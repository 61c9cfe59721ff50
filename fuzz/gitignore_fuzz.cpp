// libFuzzer target for the .gitignore reader: rule text, then after a NUL byte the paths to ask
// about. Oracles: every line read alone and negated gives the opposite verdict; a path under an
// empty base equals asking the rules directly; a pattern that names itself literally matches.
#include "findfiles/FindGitIgnore.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quillet;
using quillet::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string_view text = input.substr(0, cut);
    const std::string_view paths = cut == std::string_view::npos ? "a/b.c" : input.substr(cut + 1);
    if (text.size() > 4096 || paths.size() > 4096) return 0;

    const TGitIgnoreRules rules(text);
    TIgnoreStack stack;
    stack.Push("", std::make_shared<TGitIgnoreRules>(rules));
    std::size_t pos = 0;
    while (pos <= paths.size()) {
        std::size_t end = paths.find('\n', pos);
        if (end == std::string_view::npos) end = paths.size();
        const std::string_view path = paths.substr(pos, end - pos);
        pos = end + 1;
        for (const bool folder : {false, true}) {
            const TIgnoreVerdict verdict = rules.Match(path, folder);
            Check(stack.Ignored(path, folder) == (verdict == TIgnoreVerdict::Ignored),
                  "the stack agrees with its only file");
        }
    }

    // Each line alone, and negated.
    pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == '!' || line[0] == '#') continue;
        const TGitIgnoreRules alone(line), negated("!" + line);
        Check(alone.Count() == negated.Count(), "negation keeps the rule");
        const std::string_view probe = paths.substr(0, paths.find('\n'));
        for (const bool folder : {false, true}) {
            const TIgnoreVerdict a = alone.Match(probe, folder), n = negated.Match(probe, folder);
            Check((a == TIgnoreVerdict::Ignored) == (n == TIgnoreVerdict::Included),
                  "a negated line gives the opposite verdict");
        }
        if (line.find_first_of("*?[\\/ \r") == std::string::npos)
            Check(alone.Match(line, false) == TIgnoreVerdict::Ignored,
                  "a plain name matches itself");
    }
    return 0;
}
