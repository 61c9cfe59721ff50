// Find in files over a generated tree (nested folders, .gitignore rules, a binary file, an
// unreadable file, a symbolic link loop, CR LF and Latin-1 files): the list handed on equals a
// brute-force search of the same files under the same rules, each file searched by the find
// bar's own session; order of discovery, the cap, and Stop.
#include "editor/SynEdit.h"
#include "editor/SynEditFindSession.h"
#include "findfiles/FindInFiles.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillet;
namespace fs = std::filesystem;

namespace {

// Checks the search by running it and an independent walk over the same files and comparing both
// as text. A fixture builds a throwaway tree under /tmp, Search runs TFindInFiles and turns its
// callbacks into "M" lines for matches and "S" lines for skipped files, and TBrute produces lines
// of the same form for CompareWithBruteForce to set side by side. Because the lines are compared
// in sequence, a wrong order fails as surely as a wrong match. Other tests work out the expected
// lines by arithmetic or write them in full. The fixtures must outlive the searches, since their
// destructors delete the files and restore the environment.
void Write(const fs::path& path, std::string_view bytes, fs::perms perms = fs::perms(0644)) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the permissions change.
    std::ofstream(path, std::ios::binary) << bytes;
    // Set explicitly so that the umask of whoever runs the tests doesn't decide who can read the
    // file.
    fs::permissions(path, perms);
}

// Points $HOME and $XDG_CONFIG_HOME at folders of the test's own for its lifetime.
struct THomeGuard {
    std::string oldHome, oldXdg;
    // The flags tell an unset variable from one set to an empty string; the saved text alone would
    // be empty for both.
    bool hadHome = false, hadXdg = false;
    THomeGuard(const fs::path& home, const fs::path& xdg) {
        // The value is copied at once, because the pointer getenv returns may not survive the
        // setenv calls below.
        if (const char* v = std::getenv("HOME")) hadHome = true, oldHome = v;
        if (const char* v = std::getenv("XDG_CONFIG_HOME")) hadXdg = true, oldXdg = v;
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    }
    // A variable that was unset before is removed again, not left behind as an empty string.
    ~THomeGuard() {
        if (hadHome)
            ::setenv("HOME", oldHome.c_str(), 1);
        else
            ::unsetenv("HOME");
        if (hadXdg)
            ::setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
};

// The fake home of a tree lies in its .git folder, which no search enters, so a child process
// finds it from the tree alone.
fs::path HomeOf(const fs::path& root) {
    return root / ".git/home";
}

// A tree every user can read, but for one file.
struct TTree {
    fs::path root;
    // Held by pointer because the guard can only be built once the root folder has been created.
    // It is destroyed after the destructor body has run, so the variables come back after the tree
    // is gone.
    std::unique_ptr<THomeGuard> home;
    TTree() {
        // mkdtemp overwrites the six X characters in place, so the name has to be a writable
        // array.
        char name[] = "/tmp/quillet-fif-XXXXXX";
        root = ::mkdtemp(name);
        // mkdtemp makes the folder with mode 0700, which would shut out the unprivileged child
        // process that searches this tree.
        fs::permissions(root, fs::perms(0755));
        const fs::path r = root;
        Write(r / ".gitignore",
              "# built things\n*.log\nbuild/\n!important.log\n/anchored.txt\n!back.glob\n");
        // This line is not valid configuration, so reading the excludes has to cope with it. It
        // also holds the search word, so a walk that entered .git would show up as an extra match.
        Write(r / ".git/config", "needle in the repository's own files\n");
        // The user's excludes (named by ~/.gitconfig, which wins over the XDG configuration and
        // so over the XDG default file), below the repository's info/exclude, below .gitignore.
        const fs::path h = HomeOf(r);
        Write(h / ".gitconfig", "[user]\n\tname = x\n[core]\n\texcludesFile = ~/ignores\n");
        Write(h / "xdg/git/config", "[core]\n\texcludesfile = ~/wrong-ignores\n");
        Write(h / "xdg/git/ignore", "*.xdg\n");
        Write(h / "wrong-ignores", "*.w\n");
        // The lowest layer of rules. Its *.glob is lifted for kept.glob by info/exclude and for
        // back.glob by the root .gitignore, while g.glob has no exception and stays hidden.
        Write(h / "ignores", "*.glob\ngdir/\n*.excl\n");
        // The *.excl rule is given here as well, so sub/.gitignore has to overrule two layers to
        // bring back sub/back.excl.
        Write(r / ".git/info/exclude", "!kept.glob\n*.excl\n");
        home = std::make_unique<THomeGuard>(h, h / "xdg");
        Write(r / "g.glob", "needle\n");
        Write(r / "kept.glob", "needle kept by info/exclude\n");
        Write(r / "back.glob", "needle kept by .gitignore\n");
        Write(r / "x.excl", "needle\n");
        Write(r / "sub/back.excl", "needle kept by sub/.gitignore\n");
        Write(r / "root.xdg", "needle: the XDG default is not the file named\n");
        Write(r / "wrong.w", "needle: the XDG configuration is overruled\n");
        Write(r / "gdir/inside.txt", "needle\n");
        // The three lines cover a plain word, a word behind a tab, and other case or longer words,
        // so that the matchCase and wholeWords queries have something to tell apart.
        Write(r / "a.c", "int needle = 1;\n\tneedle();\n/* NEEDLE */ needles needle_x\n");
        Write(r / "anchored.txt", "needle\n");
        Write(r / "x.log", "needle\n");
        Write(r / "important.log", "a needle kept\n");
        Write(r / "build/b.c", "needle\n");
        Write(r / "sub/anchored.txt", "needle not anchored here\n");
        // Shows a deeper file at work: x.tmp is hidden only below sub, keep.tmp is excepted by a
        // later rule in the same file, and back.excl is excepted from the layers above.
        Write(r / "sub/.gitignore", "*.tmp\n!keep.tmp\n!back.excl\n");
        Write(r / "sub/x.tmp", "needle\n");
        Write(r / "sub/keep.tmp", "needle kept\n");
        Write(r / "sub/deep/crlf.txt", "first\r\n  needle\r\nthird needle\r\n");
        // Latin-1: "café crème, déjà needle" and more accents, so the detector is sure.
        Write(r / "sub/deep/latin1.txt",
              "caf\xE9 cr\xE8me d\xE9j\xE0 needle\n\xFC\xF6\xE4 \xE9t\xE9 needle\n");
        // Two characters of three bytes and two cells each, then a space: the word starts at byte
        // 8 but at cell 6.
        Write(r / "wide.txt", "\xE4\xB8\xAD\xE6\x96\x87 needle\n");
        // UTF-16 with its mark: zero bytes, but text.
        Write(r / "utf16.txt", std::string("\xFF\xFEn\0e\0e\0d\0l\0e\0\n\0", 16));
        // Stateful 7-bit text and a tilde: the loader decides what they hold.
        Write(r / "tilde.txt", "a~~b needle\n\x1B(Bc\n");
        fs::create_directories(r / "locked");
        Write(r / "locked/inside.txt", "needle\n");
        // Locked only after the file inside has been written, since an ordinary user could not
        // create it afterwards.
        fs::permissions(r / "locked", fs::perms::none);
        // The length is passed because a plain C string would end at the zero byte; 6 + 1 + 6 + 1
        // gives 14.
        Write(r / "bin.dat", std::string("needle\0binary\n", 14));
        // 3000 + 8 = 3008 bytes, above the 2048 byte limit the comparison sets, so the file must
        // be reported as skipped although it holds the word.
        Write(r / "big.txt", std::string(3000, 'x') + " needle\n");
        Write(r / "secret.txt", "needle\n", fs::perms::none);
        Write(r / "zz/last.txt", "Needle at the end\n");
        // The target is relative to sub, so the link leads back to the root; a walk that followed
        // it would go round again and again.
        fs::create_directory_symlink("..", r / "sub/loop");
        fs::create_directory_symlink("/usr/include", r / "outside");
        // A link to a file, unlike the two folder links above, is searched, so the matches of a.c
        // appear a second time under link.c.
        fs::create_symlink("a.c", r / "link.c");
    }
    // The locked folder has to be opened first, or an ordinary user could not remove what is
    // inside. The error_code overloads keep a failed clean-up from throwing out of the destructor.
    ~TTree() {
        std::error_code ignored;
        fs::permissions(root / "locked", fs::perms(0755), ignored);
        fs::remove_all(root, ignored);
    }
};

// Writes path, line, byte column, cell column and length, for example "M a.c:2:2:9:6" for the word
// behind the tab in a.c. Both searches go through here, so a difference in the text is always a
// difference in the values.
std::string Line(const std::string& rel, const TFoundMatch& m) {
    return "M " + rel + ":" + std::to_string(m.lineNo) + ":" + std::to_string(m.byteX) + ":" +
           std::to_string(m.cellX) + ":" + std::to_string(m.length) + "\n";
}

struct TRun {
    // Matches and skipped files share one list, so their order relative to each other is compared
    // too.
    std::vector<std::string> lines;
    TFindSummary summary;
    bool finished = false;
};

// Runs one search to its end and returns all it reported. The callbacks hold references to the
// locals, so the function must not return before Wait has.
TRun Search(TFindFilesQuery query) {
    TRun run;
    std::mutex mutex;
    std::condition_variable changed;
    // Declared after the run, the mutex and the condition, so it is destroyed before them and its
    // callbacks never outlive what they refer to.
    TFindInFiles search;
    TFindFilesCallbacks callbacks;
    callbacks.matched = [&](TFoundFile&& file) {
        std::lock_guard<std::mutex> lock(mutex);
        // All matches of a file are added under one lock, so lines of another file can't come
        // between them.
        for (const TFoundMatch& m : file.matches)
            run.lines.push_back(Line(file.relPath, m));
    };
    callbacks.skipped = [&](TSkippedFile&& file) {
        std::lock_guard<std::mutex> lock(mutex);
        run.lines.push_back("S " + file.relPath + ": " + file.reason + "\n");
    };
    callbacks.finished = [&](const TFindSummary& summary) {
        std::lock_guard<std::mutex> lock(mutex);
        run.summary = summary;
        run.finished = true;
        changed.notify_all();
    };
    search.Start(query, callbacks);
    search.Wait();
    // Read without the lock: by now Wait has returned, and the test counts on no callback running
    // after that.
    EXPECT_TRUE(run.finished);
    return run;
}

// The brute force: every file below the root in name order, each folder's rules read afresh,
// every file loaded into an editor control and searched by the find bar's session.
struct TBrute {
    // Only a reference is kept, so the query must outlive this object.
    const TFindFilesQuery& query;
    std::vector<std::string> lines;
    std::size_t matches = 0;

    // Builds the whole stack of rules again for each path, which is slow but leaves no state that
    // could be stale. It judges only the path itself, not the folders above it; that is enough
    // because Folder asks about each folder before entering it.
    bool IgnoredByAny(const fs::path& root, const std::string& rel, bool folder) {
        TIgnoreStack stack;
        // Lowest first: the user's file the fixture names, then the repository's info/exclude.
        for (const fs::path& bottom : {HomeOf(root) / "ignores", root / ".git/info/exclude"}) {
            std::ifstream in(bottom, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // The empty base ties anchored patterns of both files to the root of the tree.
            stack.Push("", std::make_shared<TGitIgnoreRules>(text.str()));
        }
        std::string base;
        fs::path dir = root;
        std::stringstream parts(rel);
        std::vector<std::string> names;
        for (std::string part; std::getline(parts, part, '/');)
            names.push_back(part);
        // For "sub/deep/x" this reads the .gitignore of the root, of sub and of sub/deep, then
        // stops. The last name is never entered, so a folder is not judged by the .gitignore it
        // contains.
        for (std::size_t i = 0;; ++i) {
            std::ifstream in(dir / ".gitignore", std::ios::binary);
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                stack.Push(base, std::make_shared<TGitIgnoreRules>(text.str()));
            }
            if (i + 1 >= names.size()) break;
            dir /= names[i];
            // The base keeps its closing slash, as in "sub/deep/", and is relative to the root
            // like the paths that are tested.
            base += names[i] + "/";
        }
        return stack.Ignored(rel, folder);
    }

    // The checks run in a fixed order: readable, then size, then binary. The first two leave an
    // "S" line, while a binary file leaves no line at all.
    void File(const fs::path& path, const std::string& rel) {
        if (access(path.c_str(), R_OK) != 0) {
            lines.push_back("S " + rel + ": " + std::strerror(errno) + "\n");
            return;
        }
        // A file of exactly sizeLimit bytes is still searched.
        if (fs::file_size(path) > query.sizeLimit) {
            lines.push_back("S " + rel + ": larger than " + std::to_string(query.sizeLimit) +
                            " bytes\n");
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::string head(8192, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        // Cut to what was really read; otherwise the zero padding of the buffer would make every
        // file shorter than 8192 bytes look binary.
        head.resize(std::size_t(in.gcount()));
        // UTF-16 text is full of zero bytes, so a byte order mark of either kind exempts the file
        // from the zero byte test.
        const bool wide = head.rfind("\xFF\xFE", 0) == 0 || head.rfind("\xFE\xFF", 0) == 0;
        if (!wide && head.find('\0') != std::string::npos) return;

        test::TFakeHost host;
        TSynEdit edit{host};
        edit.Lines().LoadFromFile(path);
        TSynEditFindSession find{edit};
        find.SetPattern(query.pattern);
        find.SetOptions({query.matchCase, query.wholeWords, query.regex, false});
        // The caret goes to the very start first, because the next call takes the anchor of the
        // search from it.
        edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1}, smNormal);
        find.SetAnchorFromCaret();
        // Anything but Found ends the loop, so it relies on FindNext returning another result once
        // the last match has been passed.
        for (TSynFindResult r = find.FindIncremental(); r == TSynFindResult::Found;
             r = find.FindNext(false)) {
            const TPoint first = edit.BlockSelection().FirstPoint();
            const TPoint last = edit.BlockSelection().LastPoint();
            TFoundMatch m;
            m.lineNo = first.y;
            m.byteX = first.x;
            m.cellX = edit.TextView().BytePointToCellPoint(first).x;
            // Counted in bytes, and meaningful because a match begins and ends on the same line.
            m.length = last.x - first.x;
            lines.push_back(Line(rel, m));
            ++matches;
        }
    }

    // relDir is empty for the root and ends in a slash everywhere else, so a name can simply be
    // appended to it.
    void Folder(const fs::path& root, const fs::path& dir, const std::string& relDir) {
        // Listing a folder needs the read permission and reaching its files needs the execute
        // permission, so lacking either one counts as unreadable.
        if (access(dir.c_str(), R_OK | X_OK) != 0) {
            // Drops the closing slash, so "locked/" is reported as "locked".
            lines.push_back("S " + relDir.substr(0, relDir.size() - 1) + ": " +
                            std::strerror(errno) + "\n");
            return;
        }
        std::vector<fs::directory_entry> entries(fs::directory_iterator(dir), {});
        // The directory iterator gives no promised order. Files and folders are sorted together by
        // the bytes of their names, so the contents of sub come between secret.txt and tilde.txt.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.path().filename().string() < b.path().filename().string();
        });
        for (const fs::directory_entry& entry : entries) {
            const std::string name = entry.path().filename().string();
            const std::string rel = relDir + name;
            if (name == ".git") continue;
            // is_directory follows links, so this passes over linked folders only; a link to a
            // file goes on to the branch for regular files.
            if (entry.is_symlink() && entry.is_directory()) continue;
            if (entry.is_directory()) {
                // An ignored folder is not entered at all, so no rule further down can bring back
                // a file inside it.
                if (!IgnoredByAny(root, rel, true)) Folder(root, entry.path(), rel + "/");
            } else if (entry.is_regular_file() && !IgnoredByAny(root, rel, false) &&
                       TFileNameFilter(query.fileFilter).Accepts(rel)) {
                File(entry.path(), rel);
            }
        }
    }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line;
    return out;
}

// Compares both searches over `root` for a few queries; prints the first listing.
void CompareWithBruteForce(const fs::path& root) {
    std::vector<TFindFilesQuery> queries(5);
    queries[0].pattern = "needle";
    queries[1].pattern = "needle";
    queries[1].wholeWords = true;
    queries[2].pattern = "Needle";
    // Only zz/last.txt spells the word this way, so a search that ignored matchCase would return
    // far more.
    queries[2].matchCase = true;
    queries[3].pattern = "ne+dle";
    queries[3].regex = true;
    queries[3].fileFilter = "*.c;*.txt";
    // Not ASCII: found in the Latin-1 file only once it is decoded.
    queries[4].pattern = "d\xC3\xA9j\xC3\xA0";
    for (TFindFilesQuery& query : queries) {
        query.folder = root.string();
        // Small enough for big.txt to exceed it, and large enough for the other files that hold
        // the word.
        query.sizeLimit = 2048;
        // Several threads can finish files out of order, which puts the order of the results to
        // the test.
        query.threads = 3;
        const TRun run = Search(query);
        TBrute brute{query, {}, 0};
        brute.Folder(root, root, "");
        EXPECT_EQ(Joined(run.lines), Joined(brute.lines)) << "pattern " << query.pattern;
        EXPECT_EQ(run.summary.matches, brute.matches);
        EXPECT_FALSE(run.summary.stopped);
        // bin.dat must be counted as binary, except when the filter for *.c and *.txt keeps it
        // from being looked at.
        EXPECT_GE(run.summary.binary, query.fileFilter.empty() ? 1u : 0u);
        // Comparing addresses picks out the first query. The parent process reads this listing
        // from the output of its child.
        if (&query == &queries[0]) std::printf("%s", Joined(run.lines).c_str());
    }
}

TEST(FindInFilesTree, EqualsBruteForce) {
    TTree tree;
    if (::geteuid() != 0) {
        CompareWithBruteForce(tree.root);
        return;
    }
    // As root every file is readable: the comparison runs in a child without privileges.
    const std::string command = "QUILLET_FIND_TREE='" + tree.root.string() +
                                "' setpriv --reuid=65534 --regid=65534 --clear-groups -- "
                                "/proc/" +
                                std::to_string(::getpid()) +
                                "/exe --gtest_filter=FindInFilesTree.ChildCompares 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    // fread returns 0 at the end of the output, which ends the loop; the pipe has to be drained
    // before pclose waits for the child.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    // The exit status alone is not enough, since a run in which the test was skipped or not
    // selected also ends with 0.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    // From here on fixed lines are looked for, because two searches that both missed a file would
    // still agree with each other.
    EXPECT_NE(output.find("S secret.txt: Permission denied"), std::string::npos) << output;
    EXPECT_NE(output.find("S big.txt: larger than 2048 bytes"), std::string::npos) << output;
    EXPECT_NE(output.find("M sub/deep/crlf.txt:2:3:3:6"), std::string::npos) << output;
    // Sixteen characters come before the word, so it is at cell 17. Four of them are accented and
    // take two bytes each once decoded to UTF-8, which makes it byte 21.
    EXPECT_NE(output.find("M sub/deep/latin1.txt:1:21:17:6"), std::string::npos) << output;
    EXPECT_NE(output.find("M wide.txt:1:8:6:6"), std::string::npos) << output;
    // The tab is one byte but fills eight cells, so the word is at byte 2 and cell 9.
    EXPECT_NE(output.find("M a.c:2:2:9:6"), std::string::npos) << output;
    EXPECT_NE(output.find("M utf16.txt:1:1:1:6"), std::string::npos) << output;
    EXPECT_NE(output.find("M tilde.txt:1:6:6:6"), std::string::npos) << output;
    EXPECT_NE(output.find("S locked: Permission denied"), std::string::npos) << output;
    // The bare path is looked for, so an ignored file fails the test whether it shows up as a
    // match or as skipped.
    EXPECT_EQ(output.find("build/"), std::string::npos) << output;
    EXPECT_EQ(output.find("x.log"), std::string::npos) << output;
    EXPECT_EQ(output.find("loop/"), std::string::npos) << output;
    EXPECT_EQ(output.find("g.glob"), std::string::npos) << output;
    EXPECT_EQ(output.find("x.excl"), std::string::npos) << output;
    EXPECT_EQ(output.find("gdir/"), std::string::npos) << output;
    EXPECT_NE(output.find("M kept.glob:1:1:1:6"), std::string::npos) << output;
    EXPECT_NE(output.find("M back.glob:1:1:1:6"), std::string::npos) << output;
    EXPECT_NE(output.find("M sub/back.excl:1:1:1:6"), std::string::npos) << output;
    EXPECT_NE(output.find("M root.xdg:1:1:1:6"), std::string::npos) << output;
    EXPECT_NE(output.find("M wrong.w:1:1:1:6"), std::string::npos) << output;
}

TEST(FindInFilesTree, ChildCompares) {
    const char* root = std::getenv("QUILLET_FIND_TREE");
    // The variable is set only in the command EqualsBruteForce builds, so in an ordinary run this
    // test has no tree and is skipped.
    if (!root) GTEST_SKIP() << "run by EqualsBruteForce";
    CompareWithBruteForce(root);
}

// Many small files: the results come in the walk's order however the pool finishes them.
struct TWideTree {
    fs::path root;
    explicit TWideTree(int folders, int files) {
        char name[] = "/tmp/quillet-fif-XXXXXX";
        root = ::mkdtemp(name);
        for (int d = 0; d < folders; ++d)
            for (int f = 0; f < files; ++f) {
                std::string text;
                // File f of folder d gets (d * 7 + f) % 5 + 1 lines, one to five, each with one
                // match. The tests repeat this formula to know what to expect.
                for (int k = 0; k <= (d * 7 + f) % 5; ++k)
                    text += "line " + std::to_string(k) + " has a needle\n";
                char fileName[64];
                // The padding with zeros makes the order of names the same as the order of
                // numbers; without it f10 would sort before f2.
                std::snprintf(fileName, sizeof fileName, "d%03d/f%03d.txt", d, f);
                Write(root / fileName, text);
            }
    }
    ~TWideTree() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

TEST(FindInFiles, StreamsInDiscoveryOrderWithTheRightCount) {
    TWideTree tree(20, 50);
    TFindFilesQuery query;
    query.pattern = "needle";
    query.folder = tree.root.string();
    const TRun run = Search(query);
    std::vector<std::string> expected;
    std::size_t count = 0;
    for (int d = 0; d < 20; ++d)
        for (int f = 0; f < 50; ++f)
            for (int k = 0; k <= (d * 7 + f) % 5; ++k) {
                char line[96];
                std::snprintf(line, sizeof line, "M d%03d/f%03d.txt:%d:14:14:6\n", d, f, k + 1);
                expected.push_back(line);
                ++count;
            }
    EXPECT_EQ(Joined(run.lines), Joined(expected));
    // Each folder has ten files of every size, 10 * (1 + 2 + 3 + 4 + 5) = 150 matches, so 20
    // folders give 3000.
    EXPECT_EQ(run.summary.matches, count);
    EXPECT_EQ(run.summary.filesMatched, 1000u);
}

TEST(FindInFiles, CapsTheResultsInOrder) {
    TWideTree tree(5, 20);
    TFindFilesQuery query;
    query.pattern = "needle";
    query.folder = tree.root.string();
    query.maxMatches = 7;
    const TRun run = Search(query);
    // An assertion that ends the test, because the checks below index into the list.
    ASSERT_EQ(run.lines.size(), 7u);
    EXPECT_TRUE(run.summary.capped);
    EXPECT_EQ(run.summary.matches, 7u);
    EXPECT_EQ(run.lines[0], "M d000/f000.txt:1:14:14:6\n");
    // The first three files hold 1 + 2 + 3 = 6 matches, so the seventh is the first of the four in
    // f003.txt: the cap cuts inside a file.
    EXPECT_EQ(run.lines[6], "M d000/f003.txt:1:14:14:6\n");
}

// How soon the threads end is measured in bench/find_in_files_bench.cpp; the bound here only
// keeps a hung search from passing.
TEST(FindInFiles, StopEndsTheSearchAndNoResultComesAfter) {
    TWideTree tree(40, 100);
    TFindFilesQuery query;
    query.pattern = "needle";
    query.folder = tree.root.string();
    query.threads = 2;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t files = 0;
    bool finished = false;
    TFindInFiles search;
    // The callbacks are given in the order matched, skipped, finished; the skipped one is left
    // empty.
    search.Start(query, {[&](TFoundFile&&) {
                             std::lock_guard<std::mutex> lock(mutex);
                             ++files;
                             changed.notify_all();
                         },
                         {},
                         [&](const TFindSummary&) { finished = true; }});
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits for a first result, so that Stop meets a search that is really under way.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return files > 0; }));
    }
    search.Stop();
    std::size_t atStop;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Taken right after Stop has returned. The count must still be the same once the threads
        // have ended, which shows that no result was handed on in between.
        atStop = files;
    }
    EXPECT_TRUE(search.WaitFor(std::chrono::seconds(10)));
    search.Wait();
    EXPECT_EQ(files, atStop);
    // The tree has 40 * 100 = 4000 files with a match each, so a smaller number shows that the
    // search was cut short.
    EXPECT_LT(files, 4000u);
    // A stopped search does not call finished, unlike one that is capped or fails.
    EXPECT_FALSE(finished);
}

TEST(FindInFiles, BadExpressionEndsAtOnceWithTheEnginesMessage) {
    TWideTree tree(1, 1);
    TFindFilesQuery query;
    query.pattern = "(unclosed";
    query.regex = true;
    query.folder = tree.root.string();
    // Search itself checks that finished was called, so a pattern that can't be compiled must
    // still end the run in the regular way, with the message in the summary.
    const TRun run = Search(query);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_FALSE(run.summary.error.empty());
}

TEST(FindInFiles, DefaultFolderIsTheProjectHoldingGit) {
    TTree tree;
    EXPECT_EQ(DefaultSearchFolder((tree.root / "sub/deep/crlf.txt").string(), "/x"),
              tree.root.string());
    EXPECT_EQ(DefaultSearchFolder("", "/x"), "/x");
    // Without a .git folder the answer falls back to the folder of the file. The fake home goes
    // with it, but this test runs no search that would need it.
    fs::remove_all(tree.root / ".git");
    EXPECT_EQ(DefaultSearchFolder((tree.root / "sub/deep/crlf.txt").string(), "/x"),
              (tree.root / "sub/deep").string());
}

// The repository's info/exclude and the user's default excludes file apply below the root too,
// anchored at the root, for a ".git" folder and for a ".git" file naming the repository's folder.
TEST(FindInFiles, ExcludesOfTheRepositoryAndTheUserFromASubfolder) {
    for (const bool linked : {false, true}) {
        char name[] = "/tmp/quillet-fif-XXXXXX";
        const fs::path r = ::mkdtemp(name);
        // Both lie beside the work folder, so their files can't turn up in the results.
        const fs::path home = r / "home", xdg = r / "config";
        THomeGuard guard(home, xdg);
        // No core.excludesFile anywhere: the XDG default file holds the user's excludes.
        Write(home / ".gitconfig", "[core]\n\tautocrlf = false\n");
        Write(xdg / "git/ignore", "*.g\n");
        fs::path gitDir = r / "work/.git";
        if (linked) {
            // A linked work tree: its own folder inside the main one's, info shared through
            // commondir.
            Write(r / "work/.git", "gitdir: ../main/.git/worktrees/w\n");
            // Relative to the folder it stands in: two levels up from main/.git/worktrees/w is
            // main/.git, where info/exclude is written below.
            Write(r / "main/.git/worktrees/w/commondir", "../..\n");
            gitDir = r / "main/.git";
        }
        // The leading slash ties the first pattern to the work folder and not to sub, where the
        // search starts. It hides sub/anchored.txt but leaves sub/deeper/anchored.txt alone.
        Write(gitDir / "info/exclude", "/sub/anchored.txt\n*.e\n");
        Write(r / "work/sub/.gitignore", "!keep.e\n");
        for (const char* file : {"sub/anchored.txt", "sub/deeper/anchored.txt", "sub/x.g",
                                 "sub/y.e", "sub/keep.e", "sub/plain.txt"})
            Write(r / "work" / file, "needle\n");
        TFindFilesQuery query;
        query.pattern = "needle";
        // The search starts below the repository's root, so the paths in the results are relative
        // to sub while the rules are relative to work.
        query.folder = (r / "work/sub").string();
        const TRun run = Search(query);
        EXPECT_EQ(Joined(run.lines), "M deeper/anchored.txt:1:1:1:6\n"
                                     "M keep.e:1:1:1:6\n"
                                     "M plain.txt:1:1:1:6\n")
            << (linked ? "linked work tree" : "own .git folder");
        std::error_code ignored;
        fs::remove_all(r, ignored);
    }
}

TEST(FindInFiles, FileFilterAndCells) {
    const TFileNameFilter filter("*.c; *.h,src/*.txt");
    EXPECT_TRUE(filter.Accepts("a/b.c"));
    EXPECT_TRUE(filter.Accepts("x.h"));
    EXPECT_TRUE(filter.Accepts("src/n.txt"));
    EXPECT_FALSE(filter.Accepts("n.txt"));
    EXPECT_FALSE(filter.Accepts("a.cc"));
    EXPECT_TRUE(TFileNameFilter("").Accepts("anything"));
    EXPECT_EQ(CellColumn("\tx", 2, 8), 9);
    // With tabs of 4, "ab" takes cells 1 and 2 and the tab fills 3 and 4, so byte 4 is at cell 5.
    EXPECT_EQ(CellColumn("ab\tx", 4, 4), 5);
    // One character of three bytes and two cells comes first, so byte 4 is at cell 3.
    EXPECT_EQ(CellColumn("\xE4\xB8\xAD"
                         "a",
                         4, 8),
              3);
    EXPECT_TRUE(LooksBinary(std::string("a\0b", 3)));
    EXPECT_FALSE(LooksBinary(std::string("\xFF\xFE"
                                         "a\0",
                                         4)));
    EXPECT_FALSE(LooksBinary("plain"));
}

} // namespace
