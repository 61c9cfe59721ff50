// The fork-and-exec launcher: exact bytes in, the working directory, failures reported.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/detached_process.h"

namespace quillet::langrun {
namespace {

// Starts real programs with TDetachedProcessLauncher, using a temporary directory made and removed
// around each test. A detached child hands no result back, so the success test has sh write what
// it received to a file, waits for that file and compares its bytes. The failure test needs no
// child output, as StartDetached throws an EProcessError whose message is checked.
class DetachedProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to the literal, because mkdtemp writes the real name over the
        // six X characters.
        char pattern[] = "/tmp/launcher-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // The bytes of `path` once it exists, waiting up to ten seconds for the child to write it.
    static std::string WaitForFile(const std::string& path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::access(path.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // After a timeout the file cannot be opened and the result is empty, so the caller's
        // comparison fails instead of the test hanging.
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::string dir_;
};

TEST_F(DetachedProcess, ArgumentsAndDirectoryArriveAsTheExactBytes) {
    // E9 followed by a space is not valid UTF-8, so any conversion of the path on its way to the
    // child would show.
    const std::string workDir = dir_ + "/w\xe9 dir";
    ASSERT_EQ(::mkdir(workDir.c_str(), 0700), 0);
    const std::string out = dir_ + "/out";
    TDetachedProcessLauncher launcher;
    launcher.SetProgram("sh"); // found on PATH
    const std::vector<std::string> words = {"a b", "q'\"$HOME", "\xff\xfe", "", "-e", "*"};
    // With sh -c the first argument after the script is $0, here the output path, and the words
    // become "$@". The script writes to a .tmp file and renames it, so the polling test never
    // reads a half-written file.
    std::vector<std::string> arguments = {
        "-c", "{ pwd -P; printf '<%s>\\n' \"$@\"; } >\"$0.tmp\" && mv \"$0.tmp\" \"$0\"", out};
    arguments.insert(arguments.end(), words.begin(), words.end());
    launcher.SetArguments(arguments);
    launcher.SetWorkingDirectory(workDir);
    launcher.StartDetached();

    std::string expected = workDir + "\n";
    for (const std::string& word : words)
        expected += "<" + word + ">\n";
    EXPECT_EQ(WaitForFile(out), expected);
}

TEST_F(DetachedProcess, FailuresToStartAreReportedWithTheReason) {
    const std::string plain = dir_ + "/not-executable";
    // The stream is a temporary and closes at the end of this statement, before the mode is
    // changed.
    std::ofstream(plain) << "#!/bin/sh\n";
    ASSERT_EQ(::chmod(plain.c_str(), 0600), 0);
    // In the last row the program exists and only the directory is missing, yet the message must
    // still begin with the program's name.
    struct Case {
        std::string program, directory, reason;
    } cases[] = {
        {"", "", "Failed to execute \"\""},
        {"no-such-program-on-any-path", "", "No such file or directory"},
        {dir_ + "/missing", "", "No such file or directory"},
        {plain, "", "Permission denied"},
        {"/bin/sh", dir_ + "/missing-dir", "No such file or directory"},
    };
    for (const Case& c : cases) {
        TDetachedProcessLauncher launcher;
        launcher.SetProgram(c.program);
        launcher.SetArguments({"-c", "true"});
        launcher.SetWorkingDirectory(c.directory);
        try {
            launcher.StartDetached();
            ADD_FAILURE() << c.program << " started";
        } catch (const EProcessError& error) {
            EXPECT_NE(error.Message().find(c.reason), std::string::npos) << error.Message();
            // A search backwards from position 0 can match only at the start, so this checks the
            // prefix.
            EXPECT_EQ(error.Message().rfind("Failed to execute \"" + c.program + "\"", 0), 0u)
                << error.Message();
        }
    }
}

} // namespace
} // namespace quillet::langrun
