// .gitignore rules: a table of patterns and paths with the verdict git gives (checked against
// `git check-ignore`, except that "abc/**" leaves the folder itself, as git's manual says), nested
// files, and globs against a slow reference matcher.
#include "findfiles/FindGitIgnore.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillet;

namespace {

// Puts the ignore rules through three kinds of check: single texts of rules, two files stacked on
// each other, and random globs compared with a second matcher. The table and the nested case ask
// TIgnoreStack, which holds rule sets with the folder each belongs to. The random test goes
// straight to TGlobPattern and leaves out "**", which the table covers.
struct TCase {
    const char* rules;
    const char* path;
    // Tells whether the path names a folder. It matters for patterns that end in a slash: "build/"
    // ignores the folder build but not a file of that name.
    bool folder;
    bool ignored;
};

// Within one text the last rule that fits decides: "*.log" then "!keep.log" keeps keep.log, and
// the reverse order ignores it. A slash at the start or in the middle ties a pattern to the top,
// so doc/frotz doesn't fit a/doc/frotz. Patterns that can't be completed, such as "a[bc" or one
// ending in a lone backslash, match nothing.
const TCase kCases[] = {
    {"*.o", "main.o", false, true},
    {"*.o", "src/deep/main.o", false, true},
    {"*.o", "main.c", false, false},
    {"# comment\n*.o", "# comment", false, false},
    {"\\#keep", "#keep", false, true},
    {"build/", "build", true, true},
    {"build/", "build", false, false},
    {"build/", "src/build", true, true},
    {"/build", "build", true, true},
    {"/build", "src/build", true, false},
    {"doc/frotz", "doc/frotz", true, true},
    {"doc/frotz", "a/doc/frotz", true, false},
    {"doc/*.txt", "doc/notes.txt", false, true},
    {"doc/*.txt", "doc/sub/notes.txt", false, false},
    {"**/foo", "foo", false, true},
    {"**/foo", "a/b/foo", false, true},
    {"**/foo", "a/xfoo", false, false},
    {"**/foo/bar", "x/foo/bar", false, true},
    {"a/**/b", "a/b", false, true},
    {"a/**/b", "a/x/y/b", false, true},
    {"a/**/b", "a/xb", false, false},
    {"abc/**", "abc/x/y", false, true},
    {"abc/**", "abc", true, false},
    {"*.log\n!keep.log", "keep.log", false, false},
    {"*.log\n!keep.log", "other.log", false, true},
    {"!keep.log\n*.log", "keep.log", false, true},
    {"file?.c", "file1.c", false, true},
    {"file?.c", "file10.c", false, false},
    {"file[0-9].c", "file7.c", false, true},
    {"file[!0-9].c", "file7.c", false, false},
    {"file[!0-9].c", "filex.c", false, true},
    {"[]]x", "]x", false, true},
    {"a[bc", "a[bc", false, false},
    {"trailing   ", "trailing", false, true},
    {"escaped\\ ", "escaped ", false, true},
    {"\\!bang", "!bang", false, true},
    {"crlf\r\nnext", "crlf", false, true},
    {"*", "anything/at/all", false, true},
    {"a*b", "a/b", false, false},
    {"/", "x", false, false},
    {"lonely\\", "lonely\\", false, false},
    {"***", "x/y", false, true},
};

TEST(GitIgnoreRules, Table) {
    for (const TCase& c : kCases) {
        TGitIgnoreRules rules(c.rules);
        TIgnoreStack stack;
        // An empty base means the rules belong to the top folder, so paths are tested just as the
        // table gives them.
        stack.Push("", std::make_shared<TGitIgnoreRules>(rules));
        EXPECT_EQ(stack.Ignored(c.path, c.folder), c.ignored)
            << "rules '" << c.rules << "' path '" << c.path << "' folder " << c.folder;
    }
}

TEST(GitIgnoreRules, DeeperFileWins) {
    TIgnoreStack stack;
    stack.Push("", std::make_shared<TGitIgnoreRules>("*.txt\n"));
    // The base puts these rules below keep, so /local.txt means keep/local.txt only. It comes
    // after "!*.txt" in the same text and therefore overrules it, while keep/sub/local.txt is left
    // to the exception.
    stack.Push("keep/", std::make_shared<TGitIgnoreRules>("!*.txt\n/local.txt\n"));
    EXPECT_TRUE(stack.Ignored("a.txt", false));
    EXPECT_FALSE(stack.Ignored("keep/a.txt", false));
    EXPECT_TRUE(stack.Ignored("keep/local.txt", false));
    EXPECT_FALSE(stack.Ignored("keep/sub/local.txt", false));
    // With the deeper rules gone, the "*.txt" of the top folder decides again and the same path is
    // ignored.
    stack.Pop();
    EXPECT_TRUE(stack.Ignored("keep/a.txt", false));
}

// A plain backtracking matcher of *, ? and bytes: slow, but obviously right.
bool Reference(std::string_view p, std::string_view t) {
    // A used-up pattern matches only if the text is used up too, so the whole text has to fit and
    // not just its beginning.
    if (p.empty()) return t.empty();
    if (p[0] == '*') {
        for (std::size_t i = 0;; ++i) {
            if (Reference(p.substr(1), t.substr(i))) return true;
            if (i >= t.size() || t[i] == '/') return false;
        }
    }
    // Must come after the star, which may stand for nothing: "a*" fits "a".
    if (t.empty()) return false;
    if (p[0] == '?') return t[0] != '/' && Reference(p.substr(1), t.substr(1));
    return p[0] == t[0] && Reference(p.substr(1), t.substr(1));
}

// Folder runs ("**") are the table's; here every other pattern of a small alphabet.
TEST(GlobPattern, AgreesWithReferenceOnRandomPatterns) {
    // The fixed seed gives the same patterns on every run, so a failure can be repeated.
    std::mt19937 random(47);
    // The order matters: the text below draws from the first three entries only, so it never
    // contains a wildcard.
    const char pieces[] = {'a', 'b', '/', '*', '?'};
    int checked = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string pattern, text;
        // Patterns have 0 to 6 pieces and texts 0 to 7, so empty ones occur on both sides.
        const int pl = int(random() % 7), tl = int(random() % 8);
        for (int i = 0; i < pl; ++i)
            pattern += pieces[random() % 5];
        for (int i = 0; i < tl; ++i)
            text += pieces[random() % 3];
        if (pattern.find("**") != std::string::npos) continue;
        ++checked;
        EXPECT_EQ(TGlobPattern(pattern).Matches(text), Reference(pattern, text))
            << "pattern '" << pattern << "' text '" << text << "'";
    }
    // Makes sure that skipping hasn't emptied the test. Six pieces have five neighbouring pairs,
    // each a double star with a chance of 1 in 25, so less than a fifth of the 20000 rounds should
    // be left out.
    EXPECT_GT(checked, 10000);
}

} // namespace
