// Journals whose edits replay onto the file as it was read: the same text for CR LF and Latin-1
// files, a changed file refused without loss, no copy of a large text, no length past 32 bits.
#include "text/SynEditJournal.h"
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillet;

namespace {

std::vector<std::string> LinesOf(const TSynEditStringList& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i)
        out.emplace_back(lines.LineBytes(i));
    return out;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class JournalOnFile : public ::testing::Test {
protected:
    std::string dir_;
    JournalOnFile() {
        char name[] = "/tmp/quillet-journal-base-XXXXXX";
        dir_ = ::mkdtemp(name);
    }
    ~JournalOnFile() override { (void)std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string JournalPath() const { return dir_ + "/recovery/t.journal"; }
    // The header the window gives a text just read from `file` by `lines`.
    static TSynJournalHeader HeaderOf(const std::string& file, const TSynEditLines& lines) {
        TSynJournalHeader h;
        h.fileName = file;
        h.base = ReadFileIdentity(file, false);
        h.baseIsFile = true;
        h.encoding = lines.FileEncoding();
        h.pid = ::getpid();
        h.startedAt = 1000;
        return h;
    }
};

void RandomEdit(TSynEditStringList& lines, std::mt19937& rng) {
    const int count = lines.Count();
    const int lineNo = count > 0 ? int(rng() % unsigned(count)) + 1 : 1;
    const int length = count > 0 ? int(lines.LineBytes(lineNo - 1).size()) : 0;
    const int x = int(rng() % unsigned(length + 1)) + 1;
    TSynUndoBlock block(lines.Undos());
    switch (rng() % 6) {
    case 0:
    case 1:
        lines.InsertText(x, lineNo, rng() % 2 ? "\xc3\xa9t\xc3\xa9" : std::string("a\0b", 3));
        break;
    case 2:
        if (length > 0) lines.DeleteText(x, lineNo, int(rng() % 3) + 1);
        break;
    case 3:
        lines.BreakLine(x, lineNo);
        break;
    case 4:
        if (count > 1) lines.JoinLines(lineNo < count ? lineNo : lineNo - 1, "");
        break;
    case 5:
        (void)lines.UndoGroup();
        break;
    }
}

// Every record kind in a journal, in order (the header first).
std::vector<TSynJournalOp> Kinds(const std::string& bytes) {
    std::vector<TSynJournalOp> out;
    for (std::size_t at = 8; at + 9 <= bytes.size();) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= std::uint32_t(std::uint8_t(bytes[at + std::size_t(i)])) << (8 * i);
        out.push_back(TSynJournalOp(std::uint8_t(bytes[at + 8])));
        at += 8 + length;
    }
    return out;
}

} // namespace

// Replayed onto the file read again, the edits give the text; the line breaks and the decoding
// are the loader's, so CR LF and Latin-1 files come out as typed on.
TEST_F(JournalOnFile, EditsReplayedOntoTheFileEqualTheText) {
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"utf8.txt", "first line\nsecond \xc3\xa9 line\n\nlast"},
        {"crlf.txt", "one\r\ntwo\r\n\r\nthree\r\n"},
        {"mixed.txt", "lf\ncrlf\r\ncr\rend"},
        {"latin1.txt", "caf\xe9 cr\xe8me br\xfbl\xe9\x65\r\nna\xefve fa\xe7\x61\x64\x65\r\n"},
        {"kept.bin", std::string("\xff\xfe\x00z\n\x80\x81", 7)},
    };
    for (const auto& f : files) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::string(f.name) + " seed " + std::to_string(seed));
            const std::string file = dir_ + "/" + f.name;
            WriteAll(file, f.bytes);
            TSynEditStringList store;
            TSynEditLines lines(store);
            lines.LoadFromFile(file);
            {
                TSynEditJournal journal(store, JournalPath(), HeaderOf(file, lines));
                journal.SetSnapshotLimit(0); // as for a large text: no copy of it
                store.SetRowRecorder(&journal);
                std::mt19937 rng(seed);
                for (int i = 0; i < 60; ++i)
                    RandomEdit(store, rng);
                journal.Flush();
                store.SetRowRecorder(nullptr);
                EXPECT_EQ(journal.FirstRecordBytes(), 9u);
            }
            const std::string bytes = ReadAll(JournalPath());
            ASSERT_GE(Kinds(bytes).size(), 2u);
            EXPECT_EQ(Kinds(bytes)[1], TSynJournalOp::FileBase);
            const TSynJournalContents back = ReadJournalFile(JournalPath());
            ASSERT_TRUE(back.valid);
            EXPECT_FALSE(back.baseChanged) << back.problem;
            EXPECT_TRUE(back.complete) << back.problem;
            EXPECT_EQ(back.lines, LinesOf(store));
            ::unlink(JournalPath().c_str());
        }
    }
}

// The file changed after the edits began: nothing can be rebuilt, the message says why, and
// neither the file nor the journal is touched.
TEST_F(JournalOnFile, AChangedBaseFileIsRefusedAndNothingIsOverwritten) {
    const std::string file = dir_ + "/notes.txt";
    WriteAll(file, "alpha\nbeta\n");
    TSynEditStringList store;
    TSynEditLines lines(store);
    lines.LoadFromFile(file);
    {
        TSynEditJournal journal(store, JournalPath(), HeaderOf(file, lines));
        journal.SetSnapshotLimit(0);
        store.SetRowRecorder(&journal);
        store.InsertText(1, 1, "new ");
        store.InsertText(1, 2, "more ");
        journal.Flush();
        store.SetRowRecorder(nullptr);
    }
    const std::string journalBytes = ReadAll(JournalPath());
    for (const std::string& changed :
         {std::string("alpha\nbeta\nx\n"), std::string("alpha\nbetA\n")}) {
        SCOPED_TRACE(changed);
        WriteAll(file, changed); // the second keeps the size: only the hash and time tell
        const TSynJournalContents back = ReadJournalFile(JournalPath());
        ASSERT_TRUE(back.valid);
        EXPECT_TRUE(back.baseChanged);
        EXPECT_EQ(back.problem,
                  "notes.txt changed on disk since; its unsaved changes cannot be rebuilt");
        EXPECT_TRUE(back.lines.empty());
        EXPECT_EQ(back.edits, 2);
        EXPECT_EQ(ReadAll(file), changed);
        EXPECT_EQ(ReadAll(JournalPath()), journalBytes);
    }
    // A reader that is not given the file cannot rebuild it either, and says so.
    EXPECT_TRUE(ReadJournal(journalBytes).baseChanged);
}

// The first edit of a 50 MB text on its file appends a mark of a few bytes, not the text.
TEST_F(JournalOnFile, TheFirstEditOfALargeTextDoesNotCopyIt) {
    const std::string line(99, 'x');
    std::string text;
    for (int i = 0; i < 500'000; ++i)
        text += line + '\n';
    const std::string file = dir_ + "/large.txt";
    WriteAll(file, text);
    TSynEditStringList store;
    TSynEditLines lines(store);
    lines.LoadFromFile(file);
    TSynEditJournal journal(store, JournalPath(), HeaderOf(file, lines));
    store.SetRowRecorder(&journal);
    store.InsertText(1, 250'000, "typed");
    journal.Flush();
    store.SetRowRecorder(nullptr);
    EXPECT_EQ(journal.FirstRecordBytes(), 9u);
    struct stat st {};
    ASSERT_EQ(::stat(JournalPath().c_str(), &st), 0);
    EXPECT_LT(st.st_size, 4096);
    const TSynJournalContents back = ReadJournalFile(JournalPath());
    EXPECT_FALSE(back.baseChanged) << back.problem;
    EXPECT_EQ(back.lines.size(), std::size_t(store.Count()));
    EXPECT_EQ(back.lines[249'999], "typed" + line);

    // A small text on its file keeps a copy too, so a change of the file does not lose it.
    WriteAll(file, "small\n");
    TSynEditStringList small;
    TSynEditLines smallLines(small);
    smallLines.LoadFromFile(file);
    TSynEditJournal second(small, dir_ + "/recovery/small.journal", HeaderOf(file, smallLines));
    small.SetRowRecorder(&second);
    small.InsertText(1, 1, "a ");
    second.Flush();
    small.SetRowRecorder(nullptr);
    EXPECT_GT(second.FirstRecordBytes(), 9u);
    WriteAll(file, "changed\n");
    const TSynJournalContents kept = ReadJournalFile(dir_ + "/recovery/small.journal");
    EXPECT_FALSE(kept.baseChanged);
    EXPECT_EQ(kept.lines, std::vector<std::string>{"a small"});
}

// Offsets, lengths and the text's size are 32 bits in a record: past that the journal refuses,
// once and in words, instead of writing a record that reads back as something else. The sizes
// are faked: no byte past the first is read.
TEST_F(JournalOnFile, LengthsPastFourGibibytesAreRefused) {
    const std::uint64_t huge = (std::uint64_t(5) << 30);
    static const char one[1] = {'x'};
    const std::string_view fake(one, std::size_t(huge));
    const struct {
        const char* what;
        std::function<void(TSynEditJournal&)> edit;
    } cases[] = {
        {"line", [&](TSynEditJournal& j) { j.LinePut(0, fake, "y"); }},
        {"line", [&](TSynEditJournal& j) { j.LinePut(0, "y", fake); }},
        {"insertion",
         [&](TSynEditJournal& j) {
             const std::string_view run[] = {fake};
             j.LinesInserted(0, run);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSynEditStringList store;
        store.SetText("y");
        TSynJournalHeader header;
        header.pid = ::getpid();
        TSynEditJournal journal(store, JournalPath(), header);
        journal.BeforeChange();
        c.edit(journal);
        journal.Flush();
        const std::string failure = journal.TakeFailure();
        EXPECT_NE(failure.find(std::string(c.what) + " is too"), std::string::npos) << failure;
        EXPECT_EQ(journal.TakeFailure(), "");
        journal.LinePut(0, "y", "z"); // nothing more is written once refused
        journal.Flush();
        journal.Discard();
    }
    // A base file past 4 GiB is never copied: its edits replay onto the file.
    TSynEditStringList store;
    store.SetText("y");
    TSynJournalHeader header;
    header.fileName = dir_ + "/huge.txt";
    header.base.exists = true;
    header.base.size = huge;
    header.baseIsFile = true;
    TSynEditJournal journal(store, JournalPath(), header);
    journal.BeforeChange();
    EXPECT_EQ(journal.FirstRecordBytes(), 9u);
    journal.Discard();
}

TEST(JournalHash, BlocksHashAsTheWhole) {
    const std::string bytes = "0123456789abcdefghijklmnopqrstuvwxyz\xff\x00 tail";
    for (const std::size_t step : {1u, 3u, 7u, 8u, 9u, 64u}) {
        TSynByteHasher hasher;
        for (std::size_t at = 0; at < bytes.size(); at += step)
            hasher.Add(std::string_view(bytes).substr(at, step));
        EXPECT_EQ(hasher.Result(), HashBytes(bytes)) << step;
    }
    EXPECT_NE(HashBytes("abc"), HashBytes("abd"));
    EXPECT_NE(HashBytes(""), HashBytes(std::string(1, '\0')));
}
