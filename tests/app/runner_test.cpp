// The runner Run starts in the terminal, run as a program: it hands its arguments to the program
// verbatim, shows the exit status and stays until Enter.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::runner {
namespace {

struct TRun {
    std::string output;
    int status = 0;
    bool waitedForEnter = false;
};

// Starts the runner with `arguments` on pipes, reads its output up to the closing line, checks
// that it is still there, then presses Enter and reaps it.
TRun RunRunner(const std::vector<std::string>& arguments) {
    int in[2], out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    std::vector<std::string> words{QUILLET_RUNNER};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::execv(argv[0], argv.data());
        ::_exit(99);
    }
    ::close(in[0]);
    ::close(out[1]);
    TRun run;
    const std::string closing = "press Enter to close";
    char buffer[4096];
    while (run.output.find(closing) == std::string::npos) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    // The runner now blocks reading its input: nothing but Enter or the end of input ends it.
    int status = 0;
    run.waitedForEnter = ::waitpid(child, &status, WNOHANG) == 0;
    EXPECT_EQ(::write(in[1], "\n", 1), 1);
    ::close(in[1]);
    while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
    }
    ::close(out[0]);
    return run;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Runner, PassesEveryArgumentVerbatimAndShowsTheExitCode) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::string record = root + "/record";
    std::ofstream(record) << "#!/bin/sh\nprintf '%s\\0' \"$@\" >\"" << root
                          << "/args\"\necho printed by the program\nexit 3\n";
    ASSERT_EQ(::chmod(record.c_str(), 0700), 0);
    const std::vector<std::string> hostile = {
        "x;touch PWN;.sh",
        "x$(touch PWN).sh",
        "x`touch PWN`.sh",
        "a b\t'c\" d",
        "x\ntouch PWN\n",
        "x|touch PWN",
        "x&&touch PWN",
        "-e",
        "--help",
        "--",
        "",
        "caf\xe9",
    };
    std::vector<std::string> arguments{"--", record};
    arguments.insert(arguments.end(), hostile.begin(), hostile.end());
    const TRun run = RunRunner(arguments);
    EXPECT_TRUE(run.waitedForEnter);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 3);
    EXPECT_EQ(run.output, "printed by the program\n\n[exit code 3] \u2014 press Enter to close");
    std::string expected;
    for (const std::string& a : hostile)
        expected += a + '\0';
    EXPECT_EQ(ReadFile(root + "/args"), expected);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(root + "/PWN")));
}

TEST(Runner, ReportsASignalAMissingProgramAndNoProgram) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--", "/bin/sh", "-c", "kill -9 $$"},
         "\n[killed by signal 9] \u2014 press Enter to close"},
        // Ctrl+C and Ctrl+\ in the terminal reach the runner too: it stays to show the status.
        {{"--", "/bin/sh", "-c", "kill -INT $PPID; kill -QUIT $PPID; echo survived"},
         "survived\n\n[exit code 0]"},
        {{"--", "/no/such/program", "a"},
         "quillet-run: cannot run /no/such/program: No such file or directory\n\n[exit code 127]"},
        // Without "--" the first argument is still the program, never an option of the runner.
        {{"--version"}, "quillet-run: cannot run --version"},
        {{"--"}, "quillet-run: no program given"},
        {{}, "quillet-run: no program given"},
    };
    for (const Case& c : cases) {
        const TRun run = RunRunner(c.arguments);
        EXPECT_TRUE(run.waitedForEnter) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("press Enter to close"), std::string::npos) << run.output;
    }
}

} // namespace
} // namespace quillet::runner
