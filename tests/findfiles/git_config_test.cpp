// Reading core.excludesFile from git's configuration syntax (a table of texts and the value git
// takes from each), and the paths derived from the home folder and a ".git" file.
#include "findfiles/FindGitConfig.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Feeds small configuration texts to ConfigExcludesFile and compares the value that comes back,
// keeping "not set" apart from "set to nothing". The path helpers are then checked with fixed
// folders passed as arguments, so nothing here depends on the environment or on files on disk. In
// those helpers an empty string stands both for a missing folder in the arguments and for no
// answer in the result.
struct TConfigCase {
    const char* text;
    const char* value; // nullptr: not set
};

// Each row holds one rule of the syntax. Section and key names ignore case, a subsection such as
// [core "sub"] is not core, and the last value wins, so /first followed by /last gives /last.
// Comment signs inside quotes are kept as text, and a backslash at the end of a line joins the
// next one to it.
const TConfigCase kConfigCases[] = {
    {"[core]\n\texcludesFile = ~/.ignore\n", "~/.ignore"},
    {"[CORE]\nEXCLUDESFILE=/a/b\n", "/a/b"},
    {"[core] excludesfile = /on/the/header/line\n", "/on/the/header/line"},
    {"[core]\nexcludesfile = /first\nexcludesfile = /last\n", "/last"},
    {"[core]\nexcludesfile = /a\n[user]\nexcludesfile = /b\n", "/a"},
    {"[user]\nexcludesfile = /b\n", nullptr},
    {"excludesfile = /before/any/section\n", nullptr},
    {"[core \"sub\"]\nexcludesfile = /b\n", nullptr},
    {"[core.sub]\nexcludesfile = /b\n", nullptr},
    {"[core]\nexcludesfile = /a # comment\n", "/a"},
    {"[core]\nexcludesfile = /a ; comment\n", "/a"},
    {"[core]\n# excludesfile = /commented\n", nullptr},
    {"[core]\n  ; excludesfile = /commented\n", nullptr},
    {"[core]\nexcludesfile = \"/with # hash \"\n", "/with # hash "},
    {"[core]\nexcludesfile = /with\\\"quote\n", "/with\"quote"},
    {"[core]\nexcludesfile = /a\\\\b\n", "/a\\b"},
    {"[core]\nexcludesfile = /con\\\ntinued\n", "/continued"},
    {"[core]\r\nexcludesfile = /crlf\r\n", "/crlf"},
    {"[core]\nexcludesfile = /spaces inside  \t\n", "/spaces inside"},
    {"[core]\nexcludesfile =\n", ""},
    // Lines git refuses set nothing, and the lines after them still count.
    {"[core]\nexcludesfile = \"/unclosed\nexcludesfile = /after\n", "/after"},
    {"[core]\nexcludesfile = /bad\\q\n", nullptr},
    {"[core]\nexcludesfile\n", nullptr},
    {"[core\nexcludesfile = /broken/header\n", nullptr},
    {"needle in the repository's own files\n", nullptr},
    {"[core]\nexcludesfile = /a\\", nullptr},
    {"", nullptr},
};

} // namespace

TEST(GitConfig, ExcludesFileAsGitReadsIt) {
    for (const TConfigCase& c : kConfigCases) {
        const std::optional<std::string> value = ConfigExcludesFile(c.text);
        // A null pointer expects no value at all, while "" expects a value that is present but
        // empty, as in the row "excludesfile =".
        if (c.value == nullptr) {
            EXPECT_FALSE(value.has_value()) << c.text << " gave " << value.value_or("");
        } else {
            // Ends the test at the first missing value, because the next line reads the optional
            // and may only do so when it holds one.
            ASSERT_TRUE(value.has_value()) << c.text;
            EXPECT_EQ(*value, c.value) << c.text;
        }
    }
}

TEST(GitConfig, PathsFromTheHomeAndTheGitFile) {
    EXPECT_EQ(ExpandGitPath("~/x/y", "/home/u"), "/home/u/x/y");
    EXPECT_EQ(ExpandGitPath("~", "/home/u"), "/home/u");
    // The home of another user is not looked up; the result is empty, as it is for a tilde when no
    // home folder is known.
    EXPECT_EQ(ExpandGitPath("~other/x", "/home/u"), "");
    EXPECT_EQ(ExpandGitPath("~/x", ""), "");
    EXPECT_EQ(ExpandGitPath("/abs", "/home/u"), "/abs");
    EXPECT_EQ(ExpandGitPath("rel/x", "/home/u"), "rel/x");

    // The file in the home folder comes last, in line with the rule that the later value wins.
    EXPECT_EQ(UserGitConfigFiles("/h", "/x"),
              (std::vector<std::string>{"/x/git/config", "/h/.gitconfig"}));
    // Without an XDG folder, .config below the home folder takes its place; without either, the
    // list is empty.
    EXPECT_EQ(UserGitConfigFiles("/h", ""),
              (std::vector<std::string>{"/h/.config/git/config", "/h/.gitconfig"}));
    EXPECT_EQ(UserGitConfigFiles("", ""), std::vector<std::string>{});
    // The closing slash of the folder is not doubled in the result.
    EXPECT_EQ(DefaultGitExcludesFile("/h", "/x/"), "/x/git/ignore");
    EXPECT_EQ(DefaultGitExcludesFile("/h", ""), "/h/.config/git/ignore");
    EXPECT_EQ(DefaultGitExcludesFile("", ""), "");

    EXPECT_EQ(GitDirFromDotGitFile("gitdir: /r/.git/worktrees/w\n", "/t"), "/r/.git/worktrees/w");
    // A relative path is joined to the given folder as it stands, with the ".." kept, and the CR
    // LF at the end is dropped.
    EXPECT_EQ(GitDirFromDotGitFile("gitdir: ../m/.git\r\n", "/t"), "/t/../m/.git");
    EXPECT_EQ(GitDirFromDotGitFile("something else", "/t"), "");
    EXPECT_EQ(GitDirFromDotGitFile("gitdir:   \n", "/t"), "");
}
