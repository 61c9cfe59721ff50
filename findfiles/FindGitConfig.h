// What git's configuration files say about the files a user ignores in every repository
// (core.excludesFile), and where a work tree keeps its repository's files; read without git.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The value core.excludesFile has in one configuration file's text (the last one set there),
// unexpanded; nullopt when the text does not set it. Sections, quotes, backslash escapes, line
// continuations and "#" or ";" comments are read as git reads them; a line git would refuse sets
// nothing.
[[nodiscard]] std::optional<std::string> ConfigExcludesFile(std::string_view text);

// A path from a configuration file: a leading "~/" (or "~" alone) is the home folder; "~user" is
// not supported and gives "". Other paths come back as they are.
[[nodiscard]] std::string ExpandGitPath(std::string_view value, std::string_view home);

// The user's configuration files in the order git reads them (a later one's value wins):
// $XDG_CONFIG_HOME/git/config (~/.config/git/config when that is unset or empty), ~/.gitconfig.
[[nodiscard]] std::vector<std::string> UserGitConfigFiles(std::string_view home,
                                                          std::string_view xdgConfigHome);
// Where the global excludes are when no configuration names a file: $XDG_CONFIG_HOME/git/ignore
// (~/.config/git/ignore); "" without a home.
[[nodiscard]] std::string DefaultGitExcludesFile(std::string_view home,
                                                 std::string_view xdgConfigHome);

// A ".git" file (a linked work tree or a submodule) holds "gitdir: <path>"; the path, relative
// to `workTree` unless absolute. "" when the text says no such thing.
[[nodiscard]] std::string GitDirFromDotGitFile(std::string_view text, std::string_view workTree);

} // namespace quillet
