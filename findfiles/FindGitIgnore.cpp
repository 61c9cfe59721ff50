// .gitignore rules: parsing lines into globs and deciding what a path is.
#include "findfiles/FindGitIgnore.h"

namespace quillet {

// Turns the text of one ignore file into an ordered list of globs, and decides from one or more
// such lists whether a path is left out. The constructor drops lines that give no usable glob, so
// Match meets valid rules only. TIgnoreStack keeps lists together with their base folders. Ignored
// asks the last pushed list first and hands Match the path with that base cut off, so the order of
// the pushes is the ranking.
TGitIgnoreRules::TGitIgnoreRules(std::string_view text) {
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        // Trailing blanks go, unless the last one is escaped.
        while (!line.empty() && line.back() == ' ') {
            std::size_t backslashes = 0;
            for (std::size_t i = line.size() - 1; i > 0 && line[i - 1] == '\\'; --i)
                ++backslashes;
            if (backslashes % 2 == 1) break;
            line.remove_suffix(1);
        }
        TRule rule;
        if (!line.empty() && line.front() == '!') {
            rule.negated = true;
            line.remove_prefix(1);
        }
        if (!line.empty() && line.back() == '/') {
            std::size_t backslashes = 0;
            for (std::size_t i = line.size() - 1; i > 0 && line[i - 1] == '\\'; --i)
                ++backslashes;
            if (backslashes % 2 == 0) {
                rule.foldersOnly = true;
                line.remove_suffix(1);
            }
        }
        if (line.empty()) continue;
        // Tested after the trailing slash went and before the leading one goes: "build/" still
        // fits at any depth, "/build" is anchored.
        rule.anchored = line.find('/') != std::string_view::npos;
        if (line.front() == '/') line.remove_prefix(1);
        if (line.empty()) continue;
        rule.glob = TGlobPattern(line);
        if (!rule.glob.Valid()) continue;
        rules_.push_back(std::move(rule));
    }
}

TIgnoreVerdict TGitIgnoreRules::Match(std::string_view path, bool isFolder) const {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
        if (it->foldersOnly && !isFolder) continue;
        if (it->glob.Matches(it->anchored ? path : name))
            return it->negated ? TIgnoreVerdict::Included : TIgnoreVerdict::Ignored;
    }
    return TIgnoreVerdict::None;
}

void TIgnoreStack::Push(std::string base, std::shared_ptr<const TGitIgnoreRules> rules) {
    levels_.push_back({std::move(base), std::move(rules)});
}

bool TIgnoreStack::Ignored(std::string_view path, bool isFolder) const {
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        // A base that is not empty ends in "/", so "sub/" does not claim "subway/a.c"; an empty
        // base fits any path.
        if (!it->rules || path.substr(0, it->base.size()) != it->base) continue;
        const TIgnoreVerdict verdict = it->rules->Match(path.substr(it->base.size()), isFolder);
        if (verdict != TIgnoreVerdict::None) return verdict == TIgnoreVerdict::Ignored;
    }
    return false;
}

} // namespace quillet
