// Reading and writing text files: line splitting across block boundaries, byte-exact output,
// and the old text or old file surviving every failed load or save.
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextTabExpander.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace quillet;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using Style = TSynLineBreakStyle;

// A fresh directory per test, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X in place with a unique suffix, so it needs a writable
        // buffer. The directory it creates has mode 0700, which is why tests that switch user open
        // it up or hand it over first.
        std::string pattern = (fs::temp_directory_path() / "quillet-file-io-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // Owner permissions are added back first, since entries cannot be removed from a directory
        // without write permission. The error_code overloads keep the destructor from throwing.
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] std::string operator/(const std::string& name) const {
        return (path_ / name).string();
    }
    [[nodiscard]] const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A setup file that was not written would make a later comparison misleading, so the test ends
    // here with an exception.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads until the stream ends and not up to a reported size, so it also works for files under
    // /proc that report 0 bytes.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Lines AllLines(const TSynEditStrings& lines) {
    Lines out;
    for (int i = 0; i < lines.Count(); ++i)
        out.push_back(lines.Get(i));
    return out;
}

// The last line gets a break too: {"a", "b"} with LF gives "a\nb\n".
std::string JoinWith(const Lines& lines, const std::string& lineBreak) {
    std::string out;
    for (const auto& line : lines)
        out += line + lineBreak;
    return out;
}

// The splitting rule written out plainly: CR LF, CR and LF each end a line, LF CR is two ends,
// and text after the last break is a line of its own.
Lines ReferenceSplit(const std::string& bytes, Style* lastStyle = nullptr) {
    Lines out;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // The pair has to be tested before the single CR, or CR LF would count as two ends.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            // The exchange hands over the finished line and leaves current empty for the next one.
            out.push_back(std::exchange(current, {}));
            ++i;
            // Overwritten at each break, so the last one in the file wins. Without any break the
            // caller's value stays, so callers set it to lbsDefault beforehand.
            if (lastStyle) *lastStyle = Style::lbsCrLf;
        } else if (c == '\r' || c == '\n') {
            out.push_back(std::exchange(current, {}));
            if (lastStyle) *lastStyle = c == '\r' ? Style::lbsCr : Style::lbsLf;
        } else {
            current += c;
        }
    }
    // A final break does not open another line: "a\n" is one line and "a\n\n" is two. NUL bytes
    // were collected like any other character, so a lone NUL is a line.
    if (!current.empty()) out.push_back(current);
    return out;
}

std::vector<std::string> DirEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted for comparison with a
    // literal list. An extra name there means that a save left a temporary file behind.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a forked child (for process-wide settings such as resource limits or the user
// id) and returns its exit code; 255 when it did not exit normally.
int RunInChild(const std::function<int()>& body) {
    // The child works on a copy of the process, so its limits, user id and gtest results do not
    // reach the parent. A body must therefore report through its return value, not through EXPECT.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 254;
        // No exception may leave the child, or it would carry on in the test runner's code. After
        // this the child leaves through _exit, which runs no destructors, so it does not delete
        // the TempDir that the parent is still using.
        try {
            code = body();
        } catch (...) {
            code = 253;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal, such as the one from alarm, did not exit normally and gives 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Runs `body` in a child as the unprivileged user; 77 when the user cannot be switched to.
int RunAsNobody(const std::function<int()>& body) {
    return RunInChild([&] {
        // The group has to change first: once the user id is no longer root, the process may not
        // change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 77;
        return body();
    });
}

// Equal to the id that RunAsNobody switches to, so files given to kNobody belong to the user that
// the child runs as.
constexpr uid_t kNobody = 65534;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitWorks = false; // the sanitizer reserves far more than any limit
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test needs its own nested #if, because a
// preprocessor without that feature could not parse the call.
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

// Limits the address space of the calling process to what it uses now plus `extra` bytes.
bool LimitAddressSpace(std::size_t extra) {
    std::ifstream statm("/proc/self/statm");
    // The first number in statm is the size of the address space in pages. With 10,000 pages of
    // 4096 bytes and an extra of 128 MiB the limit is 40,960,000 + 134,217,728 = 175,177,728
    // bytes.
    std::size_t pages = 0;
    if (!(statm >> pages)) return false;
    rlimit limit{};
    // Lowers the hard limit as well, which an ordinary process cannot raise again, so this belongs
    // in a child from RunInChild.
    limit.rlim_cur = limit.rlim_max = pages * std::size_t(::sysconf(_SC_PAGESIZE)) + extra;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

struct stat StatOf(const std::string& path) {
    struct stat status {};
    // lstat describes a symbolic link itself and does not follow it, so the checks see what really
    // stands at the path.
    if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
    return status;
}

std::string LongLine(std::size_t length) {
    std::string line;
    // Repeating the alphabet makes a lost or doubled piece visible, as the letters after it would
    // be shifted. A length of 28 ends in "zab".
    for (std::size_t i = 0; i < length; ++i)
        line += char('a' + i % 26);
    return line;
}

// ---------------------------------------------------------------- load, save, load

struct ContentCase {
    // lines is what the bytes give when read as UTF-8, and style belongs to the last break in the
    // file, or is lbsDefault when there is none.
    const char* name;
    std::string bytes;
    Lines lines;
    Style style;
};

// gtest calls this to print a parameter; the name alone keeps lines of 100,000 characters out of
// the messages.
void PrintTo(const ContentCase& content, std::ostream* out) {
    *out << content.name;
}

std::vector<ContentCase> ContentCases() {
    const std::string longLine = LongLine(100'000);
    return {
        {"Empty", "", {}, Style::lbsDefault},
        {"OneLineNoBreak", "a", {"a"}, Style::lbsDefault},
        {"OneLineLf", "a\n", {"a"}, Style::lbsLf},
        {"LineThenEmptyLine", "a\n\n", {"a", ""}, Style::lbsLf},
        {"OnlyBreak", "\n", {""}, Style::lbsLf},
        {"Cr", "one\rtwo", {"one", "two"}, Style::lbsCr},
        {"Lf", "one\ntwo\n", {"one", "two"}, Style::lbsLf},
        {"CrLf", "one\r\ntwo\r\n", {"one", "two"}, Style::lbsCrLf},
        {"CrLfEmptyLines", "\r\n\r\n", {"", ""}, Style::lbsCrLf},
        {"MixedLastCr", "a\r\nb\nc\rd", {"a", "b", "c", "d"}, Style::lbsCr},
        {"MixedLastCrLf", "a\rb\nc\r\n", {"a", "b", "c"}, Style::lbsCrLf},
        {"LfCrIsTwo", "one\n\rtwo", {"one", "", "two"}, Style::lbsCr},
        {"CrCrIsTwo", "a\r\rb", {"a", "", "b"}, Style::lbsCr},
        {"FinalCr", "a\r", {"a"}, Style::lbsCr},
        {"NulAtLineStarts", "\0a\n\0\0b\r\n\0"s, {"\0a"s, "\0\0b"s, "\0"s}, Style::lbsCrLf},
        {"NulOnly", "\0"s, {"\0"s}, Style::lbsDefault},
        {"NulAfterFinalBreak", "abc\n\0"s, {"abc", "\0"s}, Style::lbsLf},
        {"NulBeforeBreaks", "x\0\r\0\n\0"s, {"x\0"s, "\0"s, "\0"s}, Style::lbsLf},
        {"InvalidUtf8",
         "\xff\xfe\xc3\n\xc3(\x80\xed\xa0\x80",
         {"\xff\xfe\xc3", "\xc3(\x80\xed\xa0\x80"},
         Style::lbsLf},
        {"LongLineNoBreak", longLine, {longLine}, Style::lbsDefault},
        {"LongLineCrLfThenShort", longLine + "\r\nz", {longLine, "z"}, Style::lbsCrLf},
    };
}

// Each content runs with each block size, so a wrong split shows up together with the buffer size
// that caused it.
class LoadSaveLoad : public ::testing::TestWithParam<std::tuple<ContentCase, std::size_t>> {};

TEST_P(LoadSaveLoad, SameLinesAndByteExactOutput) {
    const auto& [content, blockSize] = GetParam();
    TempDir dir;
    WriteBytes(dir / "in.txt", content.bytes);

    // Whatever encoding the detection finds, the bytes come back.
    {
        TSynEditStringList detected;
        TSynEditLines detecting(detected);
        detecting.LoadFromFile(dir / "in.txt");
        detecting.SaveToFile(dir / "detected.txt");
        EXPECT_EQ(ReadBytes(dir / "detected.txt"), content.bytes);
    }
    // Read as UTF-8, which takes any bytes, the lines are the bytes between the breaks.
    TSynEditStringList store;
    TSynEditLines lines(store);
    // Has to be set before loading. With blocks of one byte, the CR and LF of a pair always arrive
    // in different reads.
    lines.SetBlockSize(blockSize);
    lines.LoadFromFile(dir / "in.txt", {}, "UTF-8");
    EXPECT_EQ(AllLines(store), content.lines);
    // The last break decides: "a\r\nb\nc\rd" is reported as CR, although CR LF and LF come
    // earlier.
    EXPECT_EQ(lines.FileLineBreakStyle(), content.style);

    // Each line keeps its own break, the last one none when it had none.
    lines.SaveToFile(dir / "out.txt");
    EXPECT_EQ(ReadBytes(dir / "out.txt"), content.bytes);

    // Reads the saved file back with a new store and reader, so nothing remembered from the first
    // load can hide a difference.
    TSynEditStringList reloaded;
    TSynEditLines again(reloaded);
    again.SetBlockSize(blockSize);
    again.LoadFromFile(dir / "out.txt", {}, "UTF-8");
    EXPECT_EQ(AllLines(reloaded), content.lines);
    EXPECT_EQ(again.FileLineBreakStyle(), content.style);
}

INSTANTIATE_TEST_SUITE_P(Contents, LoadSaveLoad,
                         ::testing::Combine(::testing::ValuesIn(ContentCases()),
                                            ::testing::Values(std::size_t(1), std::size_t(2),
                                                              std::size_t(3), std::size_t(7),
                                                              TSynEditFiler::kDefaultBlockSize)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, which
                             // gives for example CrLf_Block3.
                             return std::string(std::get<0>(info.param).name) + "_Block" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Random mixes of the bytes that matter, read with tiny blocks, against the plain rule; every
// block boundary position is crossed by some CR LF pair, some NUL and some line end.
TEST(FileReader, MatchesPlainSplitAtEveryBlockBoundary) {
    TempDir dir;
    std::mt19937 random(20240611);
    // A braced list and not a string literal, so there is no hidden terminator: sizeof gives 5,
    // and the NUL is drawn as often as the others.
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0'};
    for (int round = 0; round < 300; ++round) {
        // Between 0 and 119 bytes, so empty files occur as well.
        std::string bytes(random() % 120, ' ');
        for (auto& byte : bytes)
            byte = alphabet[random() % sizeof(alphabet)];
        WriteBytes(dir / "in.bin", bytes);
        // Reset in each round, because ReferenceSplit leaves it alone when the bytes hold no
        // break.
        Style expectedStyle = Style::lbsDefault;
        const Lines expected = ReferenceSplit(bytes, &expectedStyle);
        // The small sizes put block boundaries inside lines and CR LF pairs; 16384 takes any of
        // these files in one block.
        for (std::size_t blockSize : {1, 2, 3, 4, 5, 8, 13, 16384}) {
            TSynEditFileReader reader(dir / "in.bin", blockSize);
            Lines got;
            // Eof is asked before each read, so an empty file gives no lines instead of one empty
            // line.
            while (!reader.Eof())
                got.push_back(reader.ReadLine());
            ASSERT_EQ(got, expected) << "round " << round << ", block size " << blockSize;
            ASSERT_EQ(reader.LineBreakStyle(), expectedStyle) << "round " << round;
            // The position counts break bytes too, so at the end it equals the size of the file.
            ASSERT_EQ(reader.FilePosition(), std::int64_t(bytes.size()));
        }
    }
}

TEST(FileReader, BufferDoublesOnlyForLongLines) {
    TempDir dir;
    // Each line takes 11 bytes with its break, so the file of 11,000 bytes is far larger than the
    // buffer of 64, but no single line is.
    WriteBytes(dir / "short.txt", JoinWith(Lines(1000, "0123456789"), "\n"));
    TSynEditFileReader shortLines(dir / "short.txt", 64);
    while (!shortLines.Eof())
        (void)shortLines.ReadLine();
    EXPECT_EQ(shortLines.BufferSize(), 64u);

    WriteBytes(dir / "long.txt", LongLine(1000) + "\n");
    TSynEditFileReader longLine(dir / "long.txt", 64);
    EXPECT_EQ(longLine.ReadLine(), LongLine(1000));
    EXPECT_TRUE(longLine.Eof());
    // Doubling from 64 goes 128, 256, 512, 1024, and 1024 is the first size that holds the line.
    // The upper bound leaves room for two more doublings.
    EXPECT_GE(longLine.BufferSize(), 1000u);
    EXPECT_LE(longLine.BufferSize(), 4096u);
}

TEST(FileReader, FileShrinkingWhileReadIsAnErrorNotAShortText) {
    TempDir dir;
    WriteBytes(dir / "f.txt", JoinWith(Lines(100, "some line"), "\n"));
    // A block of 16 bytes keeps most of the file's 1000 bytes unread after the first line, so
    // cutting the file to 30 bytes takes away data that the reader still expects.
    TSynEditFileReader reader(dir / "f.txt", 16);
    EXPECT_EQ(reader.ReadLine(), "some line");
    ASSERT_EQ(::truncate((dir / "f.txt").c_str(), 30), 0);
    try {
        while (!reader.Eof())
            (void)reader.ReadLine();
        // Reached when the loop ended quietly, which would pass off the shortened file as the
        // whole text.
        FAIL() << "no error for a file that ended early";
    } catch (const ESynFileReadError& error) {
        EXPECT_EQ(error.Path(), dir / "f.txt");
        EXPECT_NE(std::string(error.what()).find("Stream read error"), std::string::npos);
    }
}

// ---------------------------------------------------------------- writing

struct WriteCase {
    // bytes is the exact output expected. lbsDefault sets no style, and lines that were added and
    // not loaded then end in LF.
    const char* name;
    Lines lines;
    Style writeStyle;
    std::string bytes;
};

TEST(FileWriter, EveryLineFollowedByTheBreakOfTheWriteStyle) {
    // Longer than the largest buffer tried below, 16384 bytes, so this line can never be buffered
    // whole.
    const std::string big = LongLine(70'000);
    const std::vector<WriteCase> cases = {
        {"no lines", {}, Style::lbsDefault, ""},
        {"one empty line", {""}, Style::lbsDefault, "\n"},
        {"lf", {"alpha", "", "\tbeta  ", "\0z"s}, Style::lbsDefault, "alpha\n\n\tbeta  \n\0z\n"s},
        {"explicit lf", {"a", "b"}, Style::lbsLf, "a\nb\n"},
        {"crlf", {"a", "b"}, Style::lbsCrLf, "a\r\nb\r\n"},
        {"cr", {"a", "", "b"}, Style::lbsCr, "a\r\rb\r"},
        {"line longer than the buffer", {"x", big, "y"}, Style::lbsDefault, "x\n" + big + "\ny\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        for (std::size_t blockSize : {1, 5, 16384}) {
            TSynEditStringList store;
            store.AddStrings(c.lines);
            TSynEditLines lines(store);
            lines.SetBlockSize(blockSize);
            // The style is read when saving, so it has to be set before SaveToFile.
            lines.SetFileWriteLineBreakStyle(c.writeStyle);
            lines.SaveToFile(dir / "out.txt");
            EXPECT_EQ(ReadBytes(dir / "out.txt"), c.bytes)
                << c.name << ", block size " << blockSize;
        }
    }
}

TEST(FileWriter, LinesKeepTheirBreaksUnlessAStyleIsSet) {
    TempDir dir;
    WriteBytes(dir / "in.txt", "a\r\nb\r\n");
    TSynEditStringList store;
    TSynEditLines lines(store);
    lines.LoadFromFile(dir / "in.txt");
    EXPECT_EQ(lines.FileLineBreakStyle(), Style::lbsCrLf);

    lines.SaveToFile(dir / "default.txt"); // each line keeps its break
    EXPECT_EQ(ReadBytes(dir / "default.txt"), "a\r\nb\r\n");
    // An explicit style replaces the break of each line in the output. The store keeps its own
    // breaks.
    lines.SetFileWriteLineBreakStyle(Style::lbsLf);
    lines.SaveToFile(dir / "lf.txt");
    EXPECT_EQ(ReadBytes(dir / "lf.txt"), "a\nb\n");
    lines.SetFileWriteLineBreakStyle(Style::lbsAsLoaded);
    lines.SaveToFile(dir / "asloaded.txt");
    EXPECT_EQ(ReadBytes(dir / "asloaded.txt"), "a\r\nb\r\n");
}

TEST(FileWriter, DirectWriterCreatesTruncatesAndReportsOnClose) {
    TempDir dir;
    WriteBytes(dir / "w.txt", "old content that is longer\n");
    // With a buffer of 4 bytes, "new" and its LF fill it exactly, and the LF of the empty line
    // comes on top.
    TSynEditFileWriter writer(dir / "w.txt", 4);
    writer.WriteLine("new");
    writer.WriteLine("");
    // Close must come before the file is read back, since bytes may still be waiting in the
    // buffer.
    writer.Close();
    EXPECT_EQ(ReadBytes(dir / "w.txt"), "new\n\n");
    EXPECT_THROW(TSynEditFileWriter(dir / "missing/w.txt"), ESynFileCreateError);
}

// ---------------------------------------------------------------- failed loads

TEST(LoadFromFile, FailureLeavesTheTextAsItWas) {
    TempDir dir;
    WriteBytes(dir / "plain.txt", "x\n");
    ::mkdir((dir / "subdir").c_str(), 0755);
    struct Case {
        std::string path;
        int errorCode;
    };
    // The paths fail for different reasons: nothing there, a directory, a plain file used as a
    // directory, and no name at all. Each must come through as its own errno value.
    const std::vector<Case> cases = {
        {dir / "missing.txt", ENOENT},
        {dir / "subdir", EISDIR},
        {dir / "plain.txt/below", ENOTDIR},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        TSynEditStringList store;
        store.AddStrings({"keep", "these"});
        // Puts the second line into the unsaved state, so that the check below can tell an
        // untouched store from one that was refilled. MarkModified counts lines from 1, LineState
        // from 0.
        store.MarkModified(2, 2);
        TSynEditLines lines(store);
        // Taken after the setup, so any later change to the text would give a different stamp.
        const auto stamp = store.TextStamp();
        try {
            lines.LoadFromFile(c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const ESynFileOpenError& error) {
            EXPECT_EQ(error.ErrorCode(), c.errorCode) << c.path;
            EXPECT_EQ(error.Path(), c.path);
            const std::string message = error.what();
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the text.
            EXPECT_EQ(message.rfind("Unable to open file \"" + c.path + "\"", 0), 0u) << message;
            EXPECT_NE(message.find(std::strerror(c.errorCode)), std::string::npos) << message;
        }
        EXPECT_EQ(AllLines(store), (Lines{"keep", "these"})) << c.path;
        EXPECT_EQ(store.LineState(1), TSynLineState::slsUnsaved);
        EXPECT_EQ(store.TextStamp(), stamp);
    }
}

TEST(LoadFromFile, UnreadableFileLeavesTheTextAsItWas) {
    // Root may read files whatever their mode, so the refusal can be seen only from another user's
    // process.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    TempDir dir;
    WriteBytes(dir / "secret.txt", "hidden\n");
    ::chmod((dir / "secret.txt").c_str(), 0);
    ::chmod(dir.Path().c_str(), 0755);
    // The directory was opened to 0755 first, so that the child can reach the file and is refused
    // by the file's own mode 0. The return values tell the failures apart: 1 no error, 2 another
    // errno, 3 changed text.
    const int code = RunInChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 77;
        TSynEditStringList store;
        store.AddStrings({"keep"});
        TSynEditLines lines(store);
        try {
            lines.LoadFromFile(dir / "secret.txt");
            return 1;
        } catch (const ESynFileOpenError& error) {
            if (error.ErrorCode() != EACCES) return 2;
        }
        return AllLines(store) == Lines{"keep"} ? 0 : 3;
    });
    if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(code, 0);
}

TEST(LoadFromFile, OneBracketNoUndoFlagsCleared) {
    TempDir dir;
    WriteBytes(dir / "in.txt", "1\n2\n3\n");
    TSynEditStringList store;
    store.AddStrings({"old", "text"});
    // Line flags and the modified state are both set beforehand, because the load must clear the
    // first and leave the second as it is.
    store.MarkModified(1, 2);
    store.SetModified(true);
    std::vector<std::string> log;
    // The address of log serves as the subscriber's key, which the Unsubscribe calls at the end
    // use again.
    store.Subscribe(TSynNotifyKind::LineCountChanged, &log,
                    TLineRangeHandler([&](TSynEditStrings*, int index, int count) {
                        log.push_back("count " + std::to_string(index) + " " +
                                      std::to_string(count));
                    }));
    for (auto kind :
         {TSynNotifyKind::Cleared, TSynNotifyKind::UpdateBegun, TSynNotifyKind::UpdateEnded})
        store.Subscribe(kind, &log, TSimpleHandler([&log, kind](void*) {
                            log.push_back("kind " + std::to_string(int(kind)));
                        }));

    TSynEditLines lines(store);
    lines.LoadFromFile(dir / "in.txt");
    // The two old lines leave in one notification and the three new ones arrive in another, with
    // one of the other kinds before, between and after them. Reporting line by line or opening a
    // second update would add entries.
    EXPECT_EQ(log,
              (std::vector<std::string>{"kind 9", "count 0 -2", "kind 4", "count 0 3", "kind 10"}));
    EXPECT_EQ(AllLines(store), (Lines{"1", "2", "3"}));
    for (int i = 0; i < store.Count(); ++i)
        EXPECT_EQ(store.LineFlags(i), 0u);
    EXPECT_TRUE(store.Modified());
    EXPECT_EQ(store.Undos().GroupCount(), 0);
    // log is destroyed before store, and the handlers hold a reference to it, so they are removed
    // while both still exist.
    for (int k = 0; k < kNotifyKindCount; ++k)
        store.Unsubscribe(TSynNotifyKind(k), &log);
}

// Opening must not wait for a FIFO's writer nor read a device without end: anything but a
// regular file is refused before it is opened. Runs in a child with an alarm, so a hang fails.
TEST(LoadFromFile, NonRegularFilesAreRefusedWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir / "fed").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir / "zero-link").c_str()), 0);
    // A load that blocks is ended by the alarm's signal after 20 seconds, which RunInChild turns
    // into 255.
    const int code = RunInChild([&] {
        ::alarm(20);
        // A FIFO that has a writer (this process holds both ends).
        const int fed = ::open((dir / "fed").c_str(), O_RDWR | O_NONBLOCK);
        if (fed < 0 || ::write(fed, "data\n", 5) != 5) return 90;
        // Each of the six paths can add at most two, so the total stays at 12 or below and cannot
        // be mistaken for the 90 of a failed setup or the codes of RunInChild.
        int failures = 0;
        for (const std::string& path :
             {dir / "fifo", dir / "fed", std::string("/dev/zero"), std::string("/dev/urandom"),
              std::string("/dev/null"), dir / "zero-link"}) {
            TSynEditStringList store;
            store.AddStrings({"keep"});
            TSynEditLines lines(store);
            try {
                lines.LoadFromFile(path);
                ++failures;
            } catch (const ESynFileOpenError& error) {
                const std::string message = error.what();
                // The whole message is compared: it ends with this fixed reason and not with the
                // text of an errno.
                if (message != "Unable to open file \"" + path + "\": not a regular file")
                    ++failures;
            }
            // A refused load must not have emptied or replaced the lines.
            if (AllLines(store) != Lines{"keep"}) ++failures;
        }
        return failures;
    });
    EXPECT_EQ(code, 0);
}

// Files of the system that say they are empty but are not are read to their end.
TEST(LoadFromFile, ReadsToTheEndWhateverSizeIsReported) {
    const std::string path = "/proc/version";
    if (::access(path.c_str(), R_OK) != 0) GTEST_SKIP() << "no " << path;
    // The precondition of the test: a reader that trusted this size would stop at once and give an
    // empty text.
    ASSERT_EQ(StatOf(path).st_size, 0);
    TSynEditStringList store;
    TSynEditLines lines(store);
    lines.LoadFromFile(path);
    const Lines expected = ReferenceSplit(ReadBytes(path));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(AllLines(store), expected);
}

// A file larger than the memory left is the read error with the lack of memory as its reason,
// and the text stays as it was.
TEST(LoadFromFile, LackOfMemoryIsAReadErrorAndKeepsTheText) {
    if (!kAddressLimitWorks) GTEST_SKIP() << "address-space limits do not work under the sanitizer";
    TempDir dir;
    const std::string path = dir / "huge.txt";
    {
        TSynFileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT, 0644));
        // 512 MiB. The unwritten range reads as NUL bytes without a break, so it is a single line.
        ASSERT_EQ(::ftruncate(file.Fd(), off_t(512) << 20), 0); // sparse: no disk used
    }
    const int code = RunInChild([&] {
        TSynEditStringList store;
        store.AddStrings({"keep", "this"});
        TSynEditLines lines(store);
        // Set after the objects exist, so the 128 MiB are left for the load itself, a quarter of
        // what the file holds.
        if (!LimitAddressSpace(std::size_t(128) << 20)) return 77;
        try {
            lines.LoadFromFile(path);
            return 1;
        } catch (const ESynFileReadError& error) {
            // The reason must come through as ENOMEM in a file error and not as std::bad_alloc,
            // which RunInChild would report as 253.
            if (error.ErrorCode() != ENOMEM) return 2;
            if (std::string(error.what()).rfind("Stream read error", 0) != 0) return 3;
        }
        return AllLines(store) == Lines{"keep", "this"} ? 0 : 4;
    });
    if (code == 77) GTEST_SKIP() << "cannot limit the address space";
    EXPECT_EQ(code, 0);
}

// One 64 MiB line (the kind a file of NUL bytes makes) opens and is measured within about twice
// its size: no copy of the line on the way into the store, no width per byte when measuring.
TEST(LoadFromFile, HugeSingleLineOpensAndMeasuresWithinTwiceItsSize) {
    if (!kAddressLimitWorks) GTEST_SKIP() << "address-space limits do not work under the sanitizer";
    TempDir dir;
    const std::string path = dir / "nul.bin";
    // 67,108,864 bytes, which still fits the int that LongestLineLength is compared with.
    constexpr std::size_t kSize = std::size_t(64) << 20;
    {
        TSynFileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT, 0644));
        ASSERT_EQ(::ftruncate(file.Fd(), off_t(kSize)), 0);
    }
    const int code = RunInChild([&] {
        TSynEditStringList store;
        TSynEditStringTabExpander tabs(&store);
        TSynEditLines lines(store);
        // The extra room is 96 MiB. One copy of the 64 MiB line fits, but a second one, or a table
        // with a number per byte, does not.
        if (!LimitAddressSpace(kSize + kSize / 2)) return 77;
        lines.LoadFromFile(path);
        if (store.Count() != 1 || store.LineBytes(0).size() != kSize) return 1;
        // Measured under the same limit. Each NUL counts as one column, so the width equals the
        // number of bytes.
        return tabs.LongestLineLength() == int(kSize) ? 0 : 2;
    });
    if (code == 77) GTEST_SKIP() << "cannot limit the address space";
    EXPECT_EQ(code, 0);
}

TEST(LoadFromFile, ProgressIsReportedAndCancelKeepsTheText) {
    TempDir dir;
    // Each line takes 42 bytes with its break, 6,300,000 in all, enough for progress to be
    // reported more than once.
    const std::string bytes =
        JoinWith(Lines(150'000, "a line of about forty bytes, give or take"), "\n");
    WriteBytes(dir / "big.txt", bytes);
    TSynEditStringList store;
    store.AddStrings({"keep"});
    TSynEditLines lines(store);

    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    // Returning true lets the load go on; returning false cancels it, as the second half of the
    // test does.
    lines.LoadFromFile(dir / "big.txt", [&](std::int64_t done, std::int64_t total) {
        calls.emplace_back(done, total);
        return true;
    });
    // Fatal, since with fewer calls the comparison of neighbours would check nothing.
    ASSERT_GE(calls.size(), 2u);
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i].first, calls[i - 1].first);
    // The last report must say that all is done, so a progress display ends full.
    EXPECT_EQ(calls.back().first, calls.back().second);
    EXPECT_EQ(store.Count(), 150'000);

    store.Clear();
    store.AddStrings({"keep"});
    // Repeats the load once for each report seen in the complete run and cancels there. With
    // cancelAt 0 the first call already returns false, and the last round cancels at the final
    // report, when all the bytes have been read.
    for (std::size_t cancelAt = 0; cancelAt < calls.size(); ++cancelAt) {
        std::size_t call = 0;
        EXPECT_THROW(
            lines.LoadFromFile(dir / "big.txt",
                               [&](std::int64_t, std::int64_t) { return call++ < cancelAt; }),
            ESynFileLoadCancelled);
        EXPECT_EQ(AllLines(store), Lines{"keep"}) << cancelAt;
    }
}

// ---------------------------------------------------------------- failed saves

struct SaveFixture {
    TempDir dir;
    TSynEditStringList store;
    // Declared after store because it is built on it: members are constructed in this order and
    // destroyed in reverse.
    TSynEditLines lines{store};
    int saved = 0;
    SaveFixture() {
        store.AddStrings({"new first", "new second"});
        // Counts the saves that succeeded; tests compare it to prove that a failed save did not
        // run the callback.
        lines.SetOnSaved([this] { ++saved; });
    }
};

TEST(SaveToFile, UnwritablePlacesRaiseAndSkipTheCallback) {
    SaveFixture f;
    WriteBytes(f.dir / "file.txt", "x");
    ::mkdir((f.dir / "subdir").c_str(), 0755);
    struct Case {
        std::string path;
        int errorCode;
    };
    const std::vector<Case> cases = {
        {f.dir / "missing/out.txt", ENOENT},
        {f.dir / "subdir", EISDIR},
        {f.dir / "file.txt/out.txt", ENOTDIR},
    };
    for (const auto& c : cases) {
        try {
            f.lines.SaveToFile(c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const ESynFileCreateError& error) {
            EXPECT_EQ(error.ErrorCode(), c.errorCode) << c.path;
            EXPECT_EQ(
                std::string(error.what()).rfind("Unable to create file \"" + c.path + "\"", 0), 0u)
                << error.what();
        }
    }
    EXPECT_EQ(f.saved, 0);
    // Neither a partial target nor a temporary file may remain from the refused saves.
    EXPECT_EQ(DirEntries(f.dir.Path()), (std::vector<std::string>{"file.txt", "subdir"}));
    EXPECT_EQ(ReadBytes(f.dir / "file.txt"), "x");
}

// A write that fails part-way (here: the file-size limit) must leave the old file whole and no
// temporary file behind.
TEST(SaveToFile, WriteFailingPartWayKeepsTheOldFile) {
    TempDir dir;
    const std::string oldBytes = "old line one\nold line two\n";
    WriteBytes(dir / "keep.txt", oldBytes);
    const int code = RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Exceeding the size limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write itself fails with EFBIG and the save can report it.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered. The new text is 2000 lines of 31 bytes with their
        // breaks, 62,000 in all, so the limit of 4096 is hit after part of it is written.
        limit.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
        TSynEditStringList store;
        store.AddStrings(Lines(2000, "a much longer replacement line"));
        int saved = 0;
        TSynEditLines lines(store, [&] { ++saved; });
        try {
            lines.SaveToFile(dir / "keep.txt");
            return 1;
        } catch (const ESynFileWriteError& error) {
            if (error.ErrorCode() != EFBIG) return 2;
            if (std::string(error.what()).rfind("Stream write error", 0) != 0) return 3;
        }
        return saved == 0 ? 0 : 4;
    });
    if (code == 77) GTEST_SKIP() << "cannot lower the file-size limit";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(dir / "keep.txt"), oldBytes);
    EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{"keep.txt"}));
}

// A directory that refuses new entries: the save falls back to rewriting a writable file in
// place, and leaves an unwritable one alone.
TEST(SaveToFile, ReadOnlyDirectoryRewritesAWritableFileInPlace) {
    // Root is also needed to set up files and a directory that belong to different users.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755); // owned by root: the unprivileged user cannot add entries
    // Longer than the new text, so a rewrite that did not cut the file would leave old bytes at
    // the end.
    WriteBytes(dir / "mine.txt", "a longer old text that the new one must fully replace\n");
    ASSERT_EQ(::chown((dir / "mine.txt").c_str(), 65534, 65534), 0);
    ::chmod((dir / "mine.txt").c_str(), 0640);
    WriteBytes(dir / "theirs.txt", "root's\n");
    ::chmod((dir / "theirs.txt").c_str(), 0644);
    // The inode number is remembered because it tells a rewrite in place from a new file renamed
    // over the old one.
    struct stat before {};
    ::stat((dir / "mine.txt").c_str(), &before);

    const int code = RunInChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 77;
        TSynEditStringList store;
        store.AddStrings({"short", "new"});
        int saved = 0;
        TSynEditLines lines(store, [&] { ++saved; });
        lines.SaveToFile(dir / "mine.txt");
        // The first save must have run the callback once; the refused second one must leave the
        // count at 1.
        if (saved != 1) return 1;
        try {
            lines.SaveToFile(dir / "theirs.txt");
            return 2;
        } catch (const ESynFileCreateError& error) {
            if (error.ErrorCode() != EACCES) return 3;
        }
        return saved == 1 ? 0 : 4;
    });
    if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(dir / "mine.txt"), "short\nnew\n");
    EXPECT_EQ(ReadBytes(dir / "theirs.txt"), "root's\n");
    struct stat after {};
    ::stat((dir / "mine.txt").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The mask keeps the permission, set-id and sticky bits and drops the file type, which st_mode
    // also holds.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{"mine.txt", "theirs.txt"}));
}

// A file the user may not write is not replaced, whatever the directory allows: a read-only
// file of the user's own, and another user's file, in a directory the user may write.
TEST(SaveToFile, FilesTheUserMayNotWriteAreRefusedUnchanged) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    TempDir dir;
    // The directory belongs to the saving user, who could therefore rename a new file over either
    // name. A refusal has to come from looking at the file itself.
    ASSERT_EQ(::chown(dir.Path().c_str(), kNobody, kNobody), 0);
    WriteBytes(dir / "readonly.txt", "mine, read-only\n");
    ASSERT_EQ(::chown((dir / "readonly.txt").c_str(), kNobody, kNobody), 0);
    ::chmod((dir / "readonly.txt").c_str(), 0444);
    WriteBytes(dir / "roots.txt", "root's\n");
    ::chmod((dir / "roots.txt").c_str(), 0644);
    const struct stat readonlyBefore = StatOf(dir / "readonly.txt");
    const struct stat rootsBefore = StatOf(dir / "roots.txt");

    const int code = RunAsNobody([&] {
        TSynEditStringList store;
        store.AddStrings({"new"});
        int saved = 0;
        TSynEditLines lines(store, [&] { ++saved; });
        int failures = 0;
        for (const std::string& path : {dir / "readonly.txt", dir / "roots.txt"}) {
            try {
                lines.SaveToFile(path);
                ++failures;
            } catch (const ESynFileCreateError& error) {
                if (error.ErrorCode() != EACCES) ++failures;
                if (std::string(error.what()) !=
                    "Unable to create file \"" + path + "\": " + std::strerror(EACCES))
                    ++failures;
            }
        }
        // The two files can add at most 4 failures, so a code of 10 or more shows that the
        // callback ran.
        return failures + (saved == 0 ? 0 : 10);
    });
    if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(dir / "readonly.txt"), "mine, read-only\n");
    EXPECT_EQ(ReadBytes(dir / "roots.txt"), "root's\n");
    const struct stat readonlyAfter = StatOf(dir / "readonly.txt");
    const struct stat rootsAfter = StatOf(dir / "roots.txt");
    // An unchanged inode shows that the file was not swapped for another with the same content.
    EXPECT_EQ(readonlyAfter.st_ino, readonlyBefore.st_ino);
    EXPECT_EQ(readonlyAfter.st_mode & 07777, 0444u);
    EXPECT_EQ(rootsAfter.st_ino, rootsBefore.st_ino);
    EXPECT_EQ(rootsAfter.st_uid, 0u);
    EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{"readonly.txt", "roots.txt"}));
}

// Another user's file that everyone may write is written, and stays theirs: a replacement
// owned by the saving user would take it from them.
TEST(SaveToFile, AnotherUsersWritableFileKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    TempDir dir;
    // The saving user owns the directory, so a replacement would succeed here; the owner and inode
    // checks below show that it was not done.
    ASSERT_EQ(::chown(dir.Path().c_str(), kNobody, kNobody), 0);
    WriteBytes(dir / "shared.txt", "root's old text, longer than the new one\n");
    ::chmod((dir / "shared.txt").c_str(), 0666);
    const struct stat before = StatOf(dir / "shared.txt");
    // An exception from the save needs no handling in the body: RunInChild turns it into 253, and
    // the check for 0 fails.
    const int code = RunAsNobody([&] {
        TSynEditStringList store;
        store.AddStrings({"new", "text"});
        TSynEditLines lines(store);
        lines.SaveToFile(dir / "shared.txt");
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(dir / "shared.txt"), "new\ntext\n");
    const struct stat after = StatOf(dir / "shared.txt");
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{"shared.txt"}));
}

// A file with a second name stays one file: both names show the new text.
TEST(SaveToFile, HardLinksStayOneFile) {
    SaveFixture f;
    WriteBytes(f.dir / "a.txt", "old\n");
    // Both names now lead to one inode. Renaming a new file over a.txt would leave b.txt with the
    // old text and a link count of 1.
    ASSERT_EQ(::link((f.dir / "a.txt").c_str(), (f.dir / "b.txt").c_str()), 0);
    const struct stat before = StatOf(f.dir / "a.txt");
    f.lines.SaveToFile(f.dir / "a.txt");
    EXPECT_EQ(ReadBytes(f.dir / "a.txt"), "new first\nnew second\n");
    EXPECT_EQ(ReadBytes(f.dir / "b.txt"), "new first\nnew second\n");
    const struct stat after = StatOf(f.dir / "a.txt");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(DirEntries(f.dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(f.saved, 1);
}

TEST(SaveToFile, ExtendedAttributesAreKept) {
    SaveFixture f;
    WriteBytes(f.dir / "x.txt", "old\n");
    const std::string path = f.dir / "x.txt";
    // The length 4 leaves out the terminating NUL. File systems without user attributes refuse the
    // call, and then there is nothing to test.
    if (::setxattr(path.c_str(), "user.quillet.test", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user extended attributes here: " << std::strerror(errno);
    f.lines.SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), "new first\nnew second\n");
    char value[16] = {};
    const ssize_t length = ::getxattr(path.c_str(), "user.quillet.test", value, sizeof value);
    // getxattr returns -1 on failure. Without the maximum, that would turn into a huge length;
    // this way a lost attribute gives an empty string and a clear failure.
    EXPECT_EQ(std::string(value, std::size_t(std::max<ssize_t>(length, 0))), "kept");
    EXPECT_EQ(DirEntries(f.dir.Path()), (std::vector<std::string>{"x.txt"}));
}

// A FIFO or a device named as the file to save is refused and stays what it was.
TEST(SaveToFile, FifosAndDevicesAreRefusedAndStayWhatTheyWere) {
    SaveFixture f;
    ASSERT_EQ(::mkfifo((f.dir / "fifo").c_str(), 0644), 0);
    // The device is added only where mknod is permitted, so the list ends up with two or three
    // paths.
    std::vector<std::string> paths = {f.dir / "fifo"};
    // A device node of its own, so that nothing outside the test could be touched.
    if (::mknod((f.dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        paths.push_back(f.dir / "null");
    // The target is relative to the link's own directory. Saving through the link must find the
    // FIFO behind it.
    ASSERT_EQ(::symlink("fifo", (f.dir / "to-fifo").c_str()), 0);
    paths.push_back(f.dir / "to-fifo");
    for (const std::string& path : paths) {
        try {
            f.lines.SaveToFile(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const ESynFileCreateError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Unable to create file \"" + path + "\": not a regular file");
        }
    }
    EXPECT_TRUE(S_ISFIFO(StatOf(f.dir / "fifo").st_mode));
    // Three paths mean that the device node was created; otherwise there is no node to look at.
    if (paths.size() == 3) {
        EXPECT_TRUE(S_ISCHR(StatOf(f.dir / "null").st_mode));
    }
    EXPECT_EQ(f.saved, 0);
}

// A full disk, on a small file system of the test's own: the save fails with the reason and
// the file keeps every byte, both when it is replaced through a temporary file and when it is
// rewritten in place (a directory the user may not add to).
TEST(SaveToFile, FullDiskLeavesTheFileWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string mountPoint = dir / "small";
    ::mkdir(mountPoint.c_str(), 0755);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    // Declared after dir and so destroyed before it: the file system is detached before TempDir
    // removes the directory. Being a destructor, it also runs when an ASSERT leaves the test
    // early.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    const std::string oldBytes = JoinWith(Lines(400, "an old line of the file"), "\n"); // ~9.6 KB
    WriteBytes(mountPoint + "/replaced.txt", oldBytes);
    WriteBytes(mountPoint + "/in-place.txt", oldBytes);
    ASSERT_EQ(::chown((mountPoint + "/in-place.txt").c_str(), kNobody, kNobody), 0);
    // The two old files take 19,200 bytes and the filler 28,672, which leaves at most 17,664 of
    // the 65,536.
    WriteBytes(mountPoint + "/filler", std::string(28 * 1024, 'f'));
    // 2000 lines of 56 bytes with their breaks are 112,000 bytes, more than the whole file system
    // holds. Freeing the old file's space first would not make them fit either.
    const Lines bigger(2000, "a new line that makes the file far too big for the disk");

    {
        TSynEditStringList store;
        store.AddStrings(bigger);
        TSynEditLines lines(store);
        try {
            lines.SaveToFile(mountPoint + "/replaced.txt");
            ADD_FAILURE() << "no error on a full disk";
        } catch (const ESynFileError& error) {
            EXPECT_EQ(error.ErrorCode(), ENOSPC) << error.what();
        }
    }
    EXPECT_EQ(ReadBytes(mountPoint + "/replaced.txt"), oldBytes);

    // The mounted directory is root's with mode 0755, so this user cannot create a temporary file
    // there and the save has to work on the file itself.
    const int code = RunAsNobody([&] {
        TSynEditStringList store;
        store.AddStrings(bigger);
        TSynEditLines lines(store);
        try {
            lines.SaveToFile(mountPoint + "/in-place.txt");
            return 1;
        } catch (const ESynFileError& error) {
            return error.ErrorCode() == ENOSPC ? 0 : 2;
        }
    });
    // Checked before the skip: the content must be unchanged even when the child could not switch
    // user.
    EXPECT_EQ(ReadBytes(mountPoint + "/in-place.txt"), oldBytes);
    if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user for the in-place case";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(DirEntries(mountPoint),
              (std::vector<std::string>{"filler", "in-place.txt", "replaced.txt"}));
}

// ---------------------------------------------------------------- what a save keeps

TEST(SaveToFile, ReplacesAtomicallyKeepingModeAndNoLeftovers) {
    SaveFixture f;
    WriteBytes(f.dir / "t.txt", "old\n");
    ::chmod((f.dir / "t.txt").c_str(), 0640);
    f.lines.SaveToFile(f.dir / "t.txt");
    EXPECT_EQ(ReadBytes(f.dir / "t.txt"), "new first\nnew second\n");
    struct stat status {};
    ::stat((f.dir / "t.txt").c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(DirEntries(f.dir.Path()), (std::vector<std::string>{"t.txt"}));
    EXPECT_EQ(f.saved, 1);
}

TEST(SaveToFile, NewFileGetsTheUmaskMode) {
    SaveFixture f;
    // The umask belongs to the whole process, so the old one is put back straight after the save.
    // A new file asks for 0666, and taking away 027 leaves 0640.
    const mode_t mask = ::umask(027);
    f.lines.SaveToFile(f.dir / "fresh.txt");
    ::umask(mask);
    struct stat status {};
    ::stat((f.dir / "fresh.txt").c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(SaveToFile, SymlinksStayLinksAndTheirTargetIsWritten) {
    SaveFixture f;
    ::mkdir((f.dir / "real").c_str(), 0755);
    ::mkdir((f.dir / "links").c_str(), 0755);
    WriteBytes(f.dir / "real/target.txt", "old\n");
    ::chmod((f.dir / "real/target.txt").c_str(), 0600);
    // links/first -> second (relative, same folder) -> ../real/target.txt (relative, elsewhere)
    ASSERT_EQ(::symlink("../real/target.txt", (f.dir / "links/second").c_str()), 0);
    ASSERT_EQ(::symlink("second", (f.dir / "links/first").c_str()), 0);

    f.lines.SaveToFile(f.dir / "links/first");
    EXPECT_TRUE(fs::is_symlink(f.dir / "links/first"));
    EXPECT_TRUE(fs::is_symlink(f.dir / "links/second"));
    // The link's own text must still be the relative "second" and not a resolved path.
    EXPECT_EQ(fs::read_symlink(f.dir / "links/first"), "second");
    EXPECT_EQ(ReadBytes(f.dir / "real/target.txt"), "new first\nnew second\n");
    struct stat status {};
    ::stat((f.dir / "real/target.txt").c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // A temporary file made next to the target, in the folder that the links lead to, must be gone
    // as well.
    EXPECT_EQ(DirEntries(f.dir / "real"), (std::vector<std::string>{"target.txt"}));

    // A dangling link gets its target created.
    ASSERT_EQ(::symlink((f.dir / "real/later.txt").c_str(), (f.dir / "links/dangling").c_str()), 0);
    f.lines.SaveToFile(f.dir / "links/dangling");
    EXPECT_TRUE(fs::is_symlink(f.dir / "links/dangling"));
    EXPECT_EQ(ReadBytes(f.dir / "real/later.txt"), "new first\nnew second\n");

    // A loop is an error, not a hang.
    ASSERT_EQ(::symlink("loop", (f.dir / "links/loop").c_str()), 0);
    try {
        f.lines.SaveToFile(f.dir / "links/loop");
        ADD_FAILURE() << "no error for a link loop";
    } catch (const ESynFileCreateError& error) {
        // ELOOP is the system's error for a path that passes through too many links.
        EXPECT_EQ(error.ErrorCode(), ELOOP);
    }
    // Two successes, the link chain and the dangling link; the loop must not have run the
    // callback.
    EXPECT_EQ(f.saved, 2);
}

TEST(SaveToFile, ChangedLinesBecomeSavedOnlyAfterASuccessfulSave) {
    TempDir dir;
    WriteBytes(dir / "in.txt", "one\ntwo\nthree\n");
    TSynEditStringList store;
    // The callback is what turns unsaved lines into saved ones, so the line states show whether
    // and when it ran.
    TSynEditLines lines(store, [&] { store.MarkSaved(); });
    lines.LoadFromFile(dir / "in.txt");
    store.InsertText(1, 2, "changed ");
    ASSERT_EQ(store.LineState(1), TSynLineState::slsUnsaved);
    // Remembered to show that saving leaves Modified alone: MarkSaved changes the line states
    // only.
    const bool modified = store.Modified();

    EXPECT_THROW(lines.SaveToFile(dir / "missing/out.txt"), ESynFileError);
    EXPECT_EQ(store.LineState(1), TSynLineState::slsUnsaved);

    lines.SaveToFile(dir / "in.txt");
    EXPECT_EQ(store.LineState(0), TSynLineState::slsNone);
    // The edited line becomes slsSaved and not slsNone, so it can still be told from its
    // neighbours, which were never changed.
    EXPECT_EQ(store.LineState(1), TSynLineState::slsSaved);
    EXPECT_EQ(store.LineState(2), TSynLineState::slsNone);
    EXPECT_EQ(store.Modified(), modified);
    EXPECT_EQ(ReadBytes(dir / "in.txt"), "one\nchanged two\nthree\n");
}

TEST(TSynEditLinesAdapter, ForwardsListOperationsToTheStore) {
    TSynEditStringList store;
    TSynEditLines lines(store);
    // Add gives {a}, Insert at 0 gives {b, a}, and Put at 1 replaces the a with c. The indices
    // count from 0.
    lines.Add("a");
    lines.Insert(0, "b");
    lines.Put(1, "c");
    EXPECT_EQ(AllLines(store), (Lines{"b", "c"}));
    EXPECT_EQ(lines.Count(), 2);
    lines.Clear();
    EXPECT_EQ(store.Count(), 0);
}

} // namespace
