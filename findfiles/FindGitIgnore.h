// .gitignore rules: one file's patterns as git reads them, and the stack of files a folder walk
// has passed through.
#pragma once

#include "findfiles/FindGlob.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum class TIgnoreVerdict { None, Ignored, Included };

// The patterns of one .gitignore file. Blank lines and "#" lines are skipped; trailing blanks go
// unless escaped; "!" negates; a trailing "/" matches folders only; a "/" at the start or inside
// anchors the pattern to the file's folder, else it matches a name at any depth; "\" escapes.
class TGitIgnoreRules {
public:
    TGitIgnoreRules() = default;
    explicit TGitIgnoreRules(std::string_view text);

    // `path` is relative to the folder holding the file, "/"-separated. The last pattern that
    // matches decides.
    [[nodiscard]] TIgnoreVerdict Match(std::string_view path, bool isFolder) const;
    [[nodiscard]] std::size_t Count() const { return rules_.size(); }
    [[nodiscard]] bool Empty() const { return rules_.empty(); }

private:
    struct TRule {
        TGlobPattern glob;
        bool negated = false;
        bool foldersOnly = false;
        bool anchored = false;
    };
    std::vector<TRule> rules_;
};

// The rules in force at one place of a walk: each file with the folder it lies in, relative to
// the walk's origin ("" or "sub/dir/"). A deeper file's verdict wins over a higher one's.
class TIgnoreStack {
public:
    void Push(std::string base, std::shared_ptr<const TGitIgnoreRules> rules);
    void Pop() { levels_.pop_back(); }
    [[nodiscard]] std::size_t Depth() const { return levels_.size(); }
    // `path` is relative to the origin.
    [[nodiscard]] bool Ignored(std::string_view path, bool isFolder) const;

private:
    struct TLevel {
        std::string base;
        std::shared_ptr<const TGitIgnoreRules> rules;
    };
    std::vector<TLevel> levels_;
};

} // namespace quillet
