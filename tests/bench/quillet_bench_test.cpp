// Runs the measuring tool on a tiny file: each mode prints one JSON line with its keys, and bad
// input ends with exit code 2 and a message instead of a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Holds what one run of the tool left behind. exitCode keeps its -1 when the command could not be
// started or did not exit normally, so such a run matches neither the 0 nor the 2 that the tests
// expect.
struct TToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Writes a small source file with known counts, runs the tool on it through the shell and reads
// values out of the printed JSON as plain text. Run() collects the exit code and both outputs,
// ExpectKeys() checks that keys are present, and Field() picks out one value to compare. The
// folder lives for one test: SetUp() fills it, Run() also puts the error output there, and
// TearDown() removes it.
class QuilletBench : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("quillet-bench-smoke-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        file_ = (dir_ / "tiny.cpp").string();
        std::ofstream out(file_, std::ios::binary);
        // The expected numbers rest on this text: 40 lines with one lower-case "return" each, then
        // a last line with "Return". That makes 41 lines, 40 matches with case and 41 without.
        for (int i = 0; i < 40; ++i)
            out << "int f" << i << "(int x) { /* note */ return x + " << i << "; } // tail\n";
        out << "const char* s = \"Return\";\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the tool with the arguments (shell-quoted here) and keeps both outputs.
    TToolResult Run(const std::vector<std::string>& args) const {
        const std::string errPath = (dir_ / "stderr.txt").string();
        // The quotes keep a path with spaces in one piece and let an empty argument through as ''.
        // This holds for arguments that contain no single quote themselves.
        std::string command = std::string("'") + QUILLET_BENCH_TOOL + "'";
        for (const std::string& arg : args)
            command += " '" + arg + "'";
        // popen() with "r" carries standard output only, so the error output takes a detour
        // through a file that is read once the tool has ended.
        command += " 2>'" + errPath + "'";
        TToolResult result;
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return result;
        char buffer[4096];
        std::size_t got;
        // Reading to the end before pclose() keeps the tool from blocking on a full pipe.
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.out.append(buffer, got);
        const int status = ::pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(errPath);
        result.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        return result;
    }

    // The search includes the quotes, the colon and one space, so the tool's spacing matters. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    static void ExpectKeys(const std::string& json, const std::vector<std::string>& keys) {
        ASSERT_FALSE(json.empty());
        EXPECT_EQ(json.front(), '{');
        for (const std::string& key : keys)
            EXPECT_NE(json.find("\"" + key + "\": "), std::string::npos) << key << " in " << json;
    }

    // Returns the raw text between the key's marker and the next comma or closing brace: from
    // {"lines": 41, "bytes": 9} the key "lines" gives 41. A missing key gives an empty string. It
    // suits numbers, as a string value would keep its quotes and be cut at a comma inside it.
    static std::string Field(const std::string& json, const std::string& key) {
        const std::string marker = "\"" + key + "\": ";
        const std::size_t at = json.find(marker);
        if (at == std::string::npos) return {};
        const std::size_t from = at + marker.size();
        return json.substr(from, json.find_first_of(",}", from) - from);
    }

    std::filesystem::path dir_;
    std::string file_;
};

const std::vector<std::string> kFloorKeys = {"read_ms", "memchr_lines_ms", "classify_ms",
                                             "memmem_ms"};

// The list is taken by value, so the floor keys are added to a copy of the caller's keys.
std::vector<std::string> With(std::vector<std::string> keys) {
    keys.insert(keys.end(), kFloorKeys.begin(), kFloorKeys.end());
    return keys;
}

TEST_F(QuilletBench, OpenPrintsOneObjectPerRun) {
    const TToolResult result = Run({"open", file_, "--lang", "cpp", "--repeat", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::size_t firstEnd = result.out.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    const std::string first = result.out.substr(0, firstEnd);
    // The rest still ends with its own newline, which does not disturb the search for keys.
    const std::string second = result.out.substr(firstEnd + 1);
    for (const std::string& json : {first, second})
        ExpectKeys(json, With({"bytes", "lines", "load_ms", "scan_ms", "first_paint_ms",
                               "rss_kb_before", "rss_kb_after"}));
    EXPECT_EQ(Field(first, "lines"), "41");
    EXPECT_EQ(Field(first, "bytes"), std::to_string(std::filesystem::file_size(file_)));
    // Two newlines for --repeat 2 mean one line per run and no further complete line.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2);
}

TEST_F(QuilletBench, OpenWithoutHighlighter) {
    const TToolResult result = Run({"open", file_, "--lang", "none"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectKeys(result.out, With({"bytes", "lines", "load_ms", "scan_ms", "first_paint_ms"}));
}

TEST_F(QuilletBench, EditReportsLatencyAndRescannedLines) {
    const TToolResult result = Run({"edit", file_, "--edits", "20"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectKeys(result.out, With({"edit_us_median", "edit_us_p99", "lines_rescanned_total",
                                 "opener_view_ms", "opener_full_ms"}));
    // A missing key would pass here too, since an empty string differs from "0"; the ExpectKeys()
    // call above rules that out.
    EXPECT_NE(Field(result.out, "lines_rescanned_total"), "0");
}

TEST_F(QuilletBench, SearchCountsEveryOccurrence) {
    TToolResult result = Run({"search", file_, "return"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectKeys(result.out, With({"matches", "search_ms"}));
    EXPECT_EQ(Field(result.out, "matches"), "40");

    result = Run({"search", file_, "return", "--ignore-case"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Field(result.out, "matches"), "41");
    // The floor folds case too, so it finds what the engine finds.
    EXPECT_EQ(Field(result.out, "memmem_matches"), "41");
}

TEST_F(QuilletBench, BaselinePrintsTheFloors) {
    const TToolResult result = Run({"baseline", file_});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectKeys(result.out, With({"bytes", "lines"}));
    EXPECT_EQ(Field(result.out, "lines"), "41");
}

TEST_F(QuilletBench, LoadTimesOnlyTheLoad) {
    const TToolResult result = Run({"load", file_});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectKeys(result.out, {"lines", "load_ms"});
    EXPECT_EQ(Field(result.out, "lines"), "41");
    EXPECT_EQ(Field(result.out, "read_ms"), ""); // no floors in this mode
}

TEST_F(QuilletBench, BadInputExitsWithTwo) {
    // The cases cover a missing or unknown mode, missing operands, bad option values, an option
    // given to a mode that does not take it, an empty search text, and paths that are absent or
    // name a folder.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fly", file_},
        {"open"},
        {"open", file_, "--repeat", "0"},
        {"open", file_, "--repeat", "x"},
        {"open", file_, "--lang", "cobol"},
        {"open", file_, "--edits", "3"},
        {"search", file_},
        {"search", file_, ""},
        {"open", (dir_ / "missing.cpp").string()},
        {"edit", dir_.string()},
        {"search", (dir_ / "missing.cpp").string(), "x"},
        {"load", (dir_ / "missing.cpp").string()},
        {"load", file_, "--lang", "cpp"},
    };
    for (const auto& args : cases) {
        const TToolResult result = Run(args);
        // The joined arguments label a failure, as the loop would not otherwise tell which case it
        // was.
        std::string shown;
        for (const std::string& arg : args)
            shown += arg + " ";
        EXPECT_EQ(result.exitCode, 2) << shown;
        EXPECT_TRUE(result.out.empty()) << shown;
        EXPECT_NE(result.err.find("quillet-bench: "), std::string::npos) << shown;
    }
}

} // namespace
