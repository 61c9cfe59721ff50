// The language-server table (defaults, the stored form, bad tables), project roots, program
// lookup and snippets as plain text.
#include "app/lsp_document_link.h"
#include "app/lsp_servers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace quillet;

// Languages are looked up by the editor's short names, and js and ts both lead to the same server
// command. For all seven languages the row must also hold compile_commands.json among its root
// markers.
TEST(LspServers, DefaultsCoverTheDistributionsServers) {
    const std::vector<TLspServerConfig> table = DefaultLspServers();
    const struct {
        const char* language;
        const char* command;
    } rows[] = {{"cpp", "clangd"},
                {"python", "pylsp"},
                {"rs", "rust-analyzer"},
                {"go", "gopls"},
                {"js", "typescript-language-server"},
                {"ts", "typescript-language-server"},
                {"sh", "bash-language-server"}};
    for (const auto& r : rows) {
        const TLspServerConfig* c = LspServerFor(table, r.language);
        ASSERT_TRUE(c) << r.language;
        EXPECT_EQ(c->command, r.command);
        EXPECT_NE(std::find(c->rootMarkers.begin(), c->rootMarkers.end(), "compile_commands.json"),
                  c->rootMarkers.end());
    }
    // A language that no default row lists gives a null pointer, so the result has to be tested
    // before it is used.
    EXPECT_EQ(LspServerFor(table, "pas"), nullptr);
    // LanguageId turns the editor's name into the one the protocol uses, so "js" is sent as
    // "javascript".
    EXPECT_EQ(LspServerFor(table, "js")->LanguageId("js"), "javascript");
    EXPECT_EQ(LspServerFor(table, "sh")->LanguageId("sh"), "shellscript");
}

TEST(LspServers, TableRoundTripsAndBadTablesFallBack) {
    const std::vector<TLspServerConfig> table = DefaultLspServers();
    std::string error;
    const std::vector<TLspServerConfig> again =
        ParseLspServerTable(LspServerTableJson(table), &error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_EQ(again.size(), table.size());
    // Row 4 is the TypeScript server, a row with an argument to lose on the way through JSON.
    EXPECT_EQ(again[4].arguments, (std::vector<std::string>{"--stdio"}));
    error.clear();
    // Text that cannot be parsed gives the whole default table, not an empty one, and sets the
    // error.
    EXPECT_EQ(ParseLspServerTable("{oops", &error).size(), table.size());
    EXPECT_NE(error.find("not a JSON array"), std::string::npos);
    error.clear();
    // Inside a valid array, rows are judged one by one: the first names no language and is
    // dropped, the second stays. The error is set here too, so a filled error does not mean that
    // the defaults were used.
    const auto partial =
        ParseLspServerTable(R"([{"command":"x"},{"command":"y","languages":["go"]}])", &error);
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0].command, "y");
    EXPECT_FALSE(error.empty());
}

TEST(LspServers, RootIsTheNearestFolderWithAMarker) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "quillet-root-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, which is why the pattern is a mutable
    // string.
    const fs::path top = ::mkdtemp(pattern.data());
    fs::create_directories(top / "repo/.git");
    fs::create_directories(top / "repo/sub/crate/src");
    std::ofstream(top / "repo/sub/crate/Cargo.toml") << "";
    const std::vector<std::string> markers = DefaultLspServers()[0].rootMarkers;
    // src holds no marker and crate holds Cargo.toml, so the search stops there and never reaches
    // the .git two levels further up.
    EXPECT_EQ(LspProjectRoot((top / "repo/sub/crate/src/main.rs").string(), markers),
              (top / "repo/sub/crate").string());
    EXPECT_EQ(LspProjectRoot((top / "repo/sub/x.c").string(), markers), (top / "repo").string());
    fs::create_directories(top / "loose");
    // With no marker on the way up, the file's own folder is the root.
    EXPECT_EQ(LspProjectRoot((top / "loose/a.c").string(), {"no-such-marker"}),
              (top / "loose").string());
    fs::remove_all(top);
}

TEST(LspServers, ProgramsAreFoundOnlyWhenInstalled) {
    EXPECT_FALSE(LspFindProgram("sh").empty());
    EXPECT_TRUE(LspFindProgram("quillet-no-such-program").empty());
    EXPECT_TRUE(LspFindProgram("/etc/passwd").empty()); // not executable
    EXPECT_TRUE(LspFindProgram("").empty());
}

TEST(LspServers, SnippetsBecomePlainTextWithTheCaretAtTheFirstStop) {
    const struct {
        const char* snippet;
        const char* text;
        int caret;
    } rows[] = {
        {"strlen", "strlen", -1},
        {"f($1)$0", "f()", 2},
        {"f(${1:a}, ${2:b})$0", "f(a, b)", 2},
        {"for ${2:i} in ${1:xs}:", "for i in xs:", 9},
        {"${1|one,two|} x", "one x", 0},
        {"a\\$b \\} c$0", "a$b } c", 7},
        {"${TM_FILENAME:name}.h", "name.h", -1},
        {"$UNKNOWN;", ";", -1},
        {"${1:outer ${2:inner}}", "outer inner", 0},
    };
    for (const auto& r : rows) {
        // 99 is neither -1 nor a caret in the table, so a call that leaves the caret unset fails.
        // The caret is a byte offset from zero, or -1 without a tab stop. In "for ${2:i} in
        // ${1:xs}:" stop 1 wins although stop 2 stands before it, and "for i in " puts it at 9. In
        // the escaped row $0 is the one stop, so the caret goes to the end, 7.
        int caret = 99;
        EXPECT_EQ(SnippetToText(r.snippet, caret), r.text) << r.snippet;
        EXPECT_EQ(caret, r.caret) << r.snippet;
    }
}
