// The temporary file of a save: a save killed while it writes leaves nothing beside the whole
// original where unnamed files exist, and where they do not, the next save removes what the
// killed one left, and only that.
#include "text/SynEditLines.h"
#include "text/SynEditTempFile.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace quillet;
namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "quillet-save-temp-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] std::string operator/(const std::string& name) const {
        return (path_ / name).string();
    }
    [[nodiscard]] std::string Str() const { return path_.string(); }

private:
    fs::path path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> DirEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool IsTempName(const std::string& name, const std::string& of) {
    const std::string prefix = "." + of + ".";
    if (name.size() != prefix.size() + 8 + 4 || name.rfind(prefix, 0) != 0 ||
        !name.ends_with(".tmp"))
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end() - 4,
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

bool UnnamedFilesWork(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The fallback to named temporaries, for the length of one test.
struct UnnamedRefused {
    explicit UnnamedRefused(bool refused) { TSynEditTempFile::SetUnnamedRefused(refused); }
    ~UnnamedRefused() { TSynEditTempFile::SetUnnamedRefused(false); }
};

struct Mode {
    const char* name;
    bool refuseUnnamed;
};
constexpr Mode kModes[] = {{"unnamed temporary", false}, {"named temporary", true}};

int pipeToParent = -1;

// Runs in the child when its write passes the file-size limit, that is in the middle of the save:
// tells the parent and waits to be killed.
extern "C" void OnFileSizeLimit(int) {
    const char byte = 'w';
    (void)!::write(pipeToParent, &byte, 1);
    for (;;)
        ::pause();
}

// What the child `pid` has open in `dir`: the names its descriptors link to, each once, with the
// size of the file.
std::vector<std::pair<std::string, off_t>> OpenFilesIn(pid_t pid, const std::string& dir) {
    std::vector<std::pair<std::string, off_t>> out;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fds, error)) {
        const std::string link = fs::read_symlink(entry.path(), error).string();
        if (error || link.rfind(dir + "/", 0) != 0) continue;
        struct stat status {};
        if (::stat(entry.path().c_str(), &status) == 0)
            out.emplace_back(link.substr(dir.size() + 1), status.st_size);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// A save of about 3 MB killed when its temporary reaches 1 MB, once through an unnamed temporary
// and once through a named one: the original stays whole; with the unnamed temporary nothing else
// remains, with the named one the next save removes it.
TEST(SaveKilled, LeavesOnlyTheWholeOriginal) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TempDir dir;
        if (!mode.refuseUnnamed && !UnnamedFilesWork(dir.Str())) {
            std::cout << "no unnamed files in " << dir.Str() << ": only the named case runs\n";
            continue;
        }
        const std::string path = dir / "t.txt";
        const std::string oldBytes = "the old first line\nthe old second line\n";
        WriteBytes(path, oldBytes);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            pipeToParent = fds[1];
            TSynEditTempFile::SetUnnamedRefused(mode.refuseUnnamed);
            struct sigaction action {};
            action.sa_handler = OnFileSizeLimit;
            ::sigaction(SIGXFSZ, &action, nullptr);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 1 << 20;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(77);
            TSynEditStringList store;
            for (int i = 0; i < 50000; ++i)
                store.Add("a new line of about sixty bytes, one of fifty thousand...");
            TSynEditLines lines(store);
            try {
                lines.SaveToFile(path);
            } catch (...) {
            }
            ::_exit(1); // the save ended without passing the limit
        }
        ::close(fds[1]);
        char byte = 0;
        const ssize_t got = ::read(fds[0], &byte, 1);
        ::close(fds[0]);
        // The temporary the save was writing, seen from outside while the child waits.
        const auto open = got == 1 ? OpenFilesIn(pid, dir.Str()) : decltype(OpenFilesIn(pid, "")){};
        if (got == 1) ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (got != 1 && WIFEXITED(status) && WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "cannot lower the file-size limit";
        ASSERT_EQ(got, 1) << "the save did not reach the limit; exit status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_EQ(open.size(), 1u);
        EXPECT_GE(open[0].second, off_t(1) << 20);
        if (mode.refuseUnnamed)
            EXPECT_TRUE(IsTempName(open[0].first, "t.txt")) << open[0].first;
        else
            EXPECT_TRUE(open[0].first.starts_with("#") && open[0].first.ends_with(" (deleted)"))
                << open[0].first;

        EXPECT_EQ(ReadBytes(path), oldBytes);
        const std::vector<std::string> left = DirEntries(dir.Str());
        if (!mode.refuseUnnamed) {
            EXPECT_EQ(left, std::vector<std::string>{"t.txt"});
            continue;
        }
        ASSERT_EQ(left.size(), 2u);
        EXPECT_TRUE(IsTempName(left[0], "t.txt")) << left[0];

        // The next save of the file removes what the killed one left.
        UnnamedRefused refused(true);
        TSynEditStringList store;
        store.AddStrings({"saved again"});
        TSynEditLines lines(store);
        lines.SaveToFile(path);
        EXPECT_EQ(ReadBytes(path), "saved again\n");
        EXPECT_EQ(DirEntries(dir.Str()), std::vector<std::string>{"t.txt"});
    }
}

// Of the files beside the one saved, only the temporaries a killed save of that file can have
// left go: named as its temporaries are, regular, owned by the user, with one link, and held by
// no save in progress.
TEST(SaveKilled, NextSaveRemovesOnlyItsOwnStaleTemporaries) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        UnnamedRefused refused(mode.refuseUnnamed);
        TempDir dir;
        WriteBytes(dir / "t.txt", "old\n");
        const std::vector<std::string> stale = {".t.txt.abcd1234.tmp", ".t.txt.00000000.tmp"};
        for (const std::string& name : stale)
            WriteBytes(dir / name, "a killed save's text");
        std::vector<std::string> kept = {
            ".t.txt.ABCD1234.tmp",   // not the characters of our names
            ".t.txt.abc1234.tmp",    // seven of them
            ".t.txt.abcd12345.tmp",  // nine
            ".t.txt.abcd1234.tmp~",  // another ending
            "t.txt.abcd1234.tmp",    // not hidden
            ".u.txt.abcd1234.tmp",   // another file's
            ".t.txt.x.abcd1234.tmp", // the file t.txt.x's
            ".t.txt.linked12.tmp",   // a second link
            "linked",
            ".t.txt.locked12.tmp", // held by a save in progress
            ".t.txt.symlink1.tmp", // a symbolic link
            ".t.txt.folder12.tmp", // a folder
        };
        for (const std::string& name : kept)
            if (name != ".t.txt.symlink1.tmp" && name != ".t.txt.folder12.tmp" && name != "linked")
                WriteBytes(dir / name, "not ours to remove");
        ASSERT_EQ(::link((dir / ".t.txt.linked12.tmp").c_str(), (dir / "linked").c_str()), 0);
        ASSERT_EQ(::symlink("t.txt.abcd1234.tmp", (dir / ".t.txt.symlink1.tmp").c_str()), 0);
        ASSERT_EQ(::mkdir((dir / ".t.txt.folder12.tmp").c_str(), 0700), 0);
        const int locked = ::open((dir / ".t.txt.locked12.tmp").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(locked, 0);
        ASSERT_EQ(::flock(locked, LOCK_EX), 0);
        if (::geteuid() == 0) {
            // Another user's file of the right name.
            WriteBytes(dir / ".t.txt.theirs12.tmp", "theirs");
            ASSERT_EQ(::chown((dir / ".t.txt.theirs12.tmp").c_str(), 65534, 65534), 0);
            kept.push_back(".t.txt.theirs12.tmp");
        }

        TSynEditStringList store;
        store.AddStrings({"new"});
        TSynEditLines lines(store);
        lines.SaveToFile(dir / "t.txt");
        ::close(locked);

        std::vector<std::string> expected = kept;
        expected.push_back("t.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DirEntries(dir.Str()), expected);
        EXPECT_EQ(ReadBytes(dir / "t.txt"), "new\n");
        EXPECT_EQ(ReadBytes(dir / ".t.txt.locked12.tmp"), "not ours to remove");
    }
}

// Both kinds of temporary give the saved file the old one's mode, owner and extended attributes,
// and a new file the mode the umask leaves.
TEST(SaveKilled, BothTemporariesKeepWhatTheFileWas) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        UnnamedRefused refused(mode.refuseUnnamed);
        TempDir dir;
        const std::string path = dir / "kept.txt";
        WriteBytes(path, "old\n");
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        const bool attributes = ::setxattr(path.c_str(), "user.quillet.test", "kept", 4, 0) == 0;
        const bool owner = ::geteuid() == 0 && ::chown(path.c_str(), 1234, 4321) == 0;
        TSynEditStringList store;
        store.AddStrings({"new"});
        TSynEditLines lines(store);
        lines.SaveToFile(path);
        EXPECT_EQ(ReadBytes(path), "new\n");
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        if (owner) {
            EXPECT_EQ(status.st_uid, 1234u);
            EXPECT_EQ(status.st_gid, 4321u);
        }
        if (attributes) {
            char value[16] = {};
            const ssize_t length =
                ::getxattr(path.c_str(), "user.quillet.test", value, sizeof value);
            EXPECT_EQ(std::string(value, std::size_t(std::max<ssize_t>(length, 0))), "kept");
        }
        const mode_t mask = ::umask(027);
        lines.SaveToFile(dir / "fresh.txt");
        ::umask(mask);
        ASSERT_EQ(::stat((dir / "fresh.txt").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        EXPECT_EQ(DirEntries(dir.Str()), (std::vector<std::string>{"fresh.txt", "kept.txt"}));
    }
}

// A write that fails part-way (at the file-size limit, with the signal ignored) removes either
// kind of temporary and leaves the old file as it was.
TEST(SaveKilled, FailedWriteLeavesNothingEitherWay) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TempDir dir;
        const std::string path = dir / "keep.txt";
        WriteBytes(path, "old\n");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TSynEditTempFile::SetUnnamedRefused(mode.refuseUnnamed);
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(77);
            TSynEditStringList store;
            for (int i = 0; i < 2000; ++i)
                store.Add("a much longer replacement line");
            TSynEditLines lines(store);
            try {
                lines.SaveToFile(path);
            } catch (const ESynFileWriteError& error) {
                ::_exit(error.ErrorCode() == EFBIG ? 0 : 2);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot lower the file-size limit";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadBytes(path), "old\n");
        EXPECT_EQ(DirEntries(dir.Str()), std::vector<std::string>{"keep.txt"});
    }
}

} // namespace
