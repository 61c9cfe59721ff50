// The recovery journal: random edits replayed equal the text, a journal cut anywhere replays a
// prefix and says so, damage is found, files are private, failures are reported.
#include "text/SynEditJournal.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillet;

namespace {

// Copies each row by its size, so NULs and stray bytes survive. The strings own their bytes, and
// later edits of the store leave an earlier snapshot alone.
std::vector<std::string> LinesOf(const TSynEditStringList& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i)
        out.emplace_back(lines.LineBytes(i));
    return out;
}

// Binary mode keeps the bytes as they are on disk, since the tests cut and flip them by offset. A
// file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct TempDir {
    std::string path;
    TempDir() {
        // A writable array, not a pointer to a literal: mkdtemp replaces the X's in place.
        char name[] = "/tmp/quillet-journal-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempDir() { (void)std::system(("rm -rf '" + path + "'").c_str()); }
};

// Forwards to the journal and keeps the text after every record, so a replayed prefix can be
// compared with what the store held at that point.
struct TStateRecorder final : TSynEditRowRecorder {
    // Both are borrowed, so the journal and the store must outlive this recorder.
    TSynEditJournal& journal;
    const TSynEditStringList& lines;
    std::vector<std::vector<std::string>> states; // states[k]: after k edit records
    TStateRecorder(TSynEditJournal& j, const TSynEditStringList& l) : journal(j), lines(l) {}
    void BeforeChange() override {
        // Only the first call stores the starting text, as states[0]. Another push before each
        // change would shift every later index away from its record number.
        if (states.empty()) states.push_back(LinesOf(lines));
        journal.BeforeChange();
    }
    // Runs once for each row record forwarded, after the store has applied it. Hence states holds
    // one entry more than the journal has edit records, which the cut test asserts before it
    // indexes by edit count.
    void After() { states.push_back(LinesOf(lines)); }
    void LinePut(int i, std::string_view b, std::string_view a) override {
        journal.LinePut(i, b, a), After();
    }
    void LinesInserted(int i, std::span<const std::string_view> l) override {
        journal.LinesInserted(i, l), After();
    }
    void BlankLinesInserted(int i, int c) override { journal.BlankLinesInserted(i, c), After(); }
    void LinesRemoved(int i, int c) override { journal.LinesRemoved(i, c), After(); }
    void Cleared() override { journal.Cleared(), After(); }
};

// Texts users type and paste: plain, NUL, bytes that are not UTF-8, multi-byte characters.
const char* const kPieces[] = {"a",        "xyz",      " ",        std::string_view("\0", 1).data(),
                               "\xff\xfe", "\xc3\xa9", "\xe2\x82", "tab\there"};

std::string Piece(std::mt19937& rng) {
    const std::size_t i = rng() % std::size(kPieces);
    // A conversion from const char* stops at the first NUL and would give an empty string here, so
    // this piece is built with an explicit length.
    if (i == 3) return std::string(1, '\0');
    return kPieces[i];
}

// One random edit of the kinds the editor makes, each as its own undo block.
void RandomEdit(TSynEditStringList& lines, std::mt19937& rng) {
    const int count = lines.Count();
    const int lineNo = count > 0 ? int(rng() % unsigned(count)) + 1 : 1;
    const int length = count > 0 ? int(lines.LineBytes(lineNo - 1).size()) : 0;
    // Columns run from 1 to length + 2, one further than the append position. For a line of 3
    // bytes x is 1 to 5: 4 appends and 5 lies past the end.
    const int x = int(rng() % unsigned(length + 2)) + 1;
    switch (rng() % 10) {
    case 0:
    case 1:
    case 2: {
        TSynUndoBlock block(lines.Undos());
        if (count == 0) lines.Add({});
        lines.InsertText(x, lineNo, Piece(rng));
        break;
    }
    case 3:
        if (count > 0) {
            TSynUndoBlock block(lines.Undos());
            lines.DeleteText(x, lineNo, int(rng() % 4) + 1);
        }
        break;
    case 4: {
        TSynUndoBlock block(lines.Undos());
        // Clamped to the append position: with length 3, an x of 5 becomes 4.
        lines.BreakLine(std::min(x, length + 1), lineNo);
        break;
    }
    case 5:
        if (count > 1) {
            TSynUndoBlock block(lines.Undos());
            // Joining needs a line below. On the last line the pair above is joined instead: with
            // 3 lines, lineNo 3 becomes 2. The count > 1 test keeps this from reaching 0.
            lines.JoinLines(lineNo < count ? lineNo : lineNo - 1, rng() % 2 ? "" : " ");
        }
        break;
    case 6:
        if (count > 0) {
            TSynUndoBlock block(lines.Undos());
            if (rng() % 2)
                lines.InsertLineRun(lineNo, int(rng() % 3) + 1, Piece(rng));
            else
                lines.DeleteLineRun(lineNo, int(rng() % 2) + 1);
        }
        break;
    // Undo and redo open no undo block of their own. The rows they change reach the recorder like
    // typed edits, and a call that finds nothing to undo or redo is fine, so the result is
    // dropped.
    case 7:
        (void)lines.UndoGroup();
        break;
    case 8:
        (void)lines.RedoGroup();
        break;
    case 9:
        // A paste of several lines with a NUL and a stray byte.
        if (count > 0) {
            // One block covers both steps, so a single undo takes back the inserted text and the
            // break. The length of 4 is spelled out because the NUL would end the literal early.
            TSynUndoBlock block(lines.Undos());
            lines.InsertText(std::min(x, length + 1), lineNo, std::string("p\0q\x80", 4));
            lines.BreakLine(1, lineNo);
        }
        break;
    }
}

class Journal : public ::testing::Test {
protected:
    TempDir dir_;
    // The fixture does not create the recovery folder; the journal has to make it when it first
    // writes.
    std::string JournalPath(const char* name = "t.journal") const {
        return dir_.path + "/recovery/" + name;
    }
    // Uses this process's own pid and a fixed start time, so only the pid and file name vary
    // between tests.
    static TSynJournalHeader Header(const std::string& fileName = {}) {
        TSynJournalHeader h;
        h.fileName = fileName;
        h.pid = ::getpid();
        h.startedAt = 1000;
        return h;
    }
};

TEST_F(Journal, RandomEditsReplayToTheSameBytes) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TSynEditStringList lines;
        lines.SetText("first line\nsecond \xff line\n\nlast");
        const std::string path = JournalPath(("s" + std::to_string(seed) + ".journal").c_str());
        TSynEditJournal journal(lines, path, Header());
        lines.SetRowRecorder(&journal);
        // Between 20 and 219 edits, depending on the seed.
        const int edits = 20 + int(rng() % 200);
        for (int i = 0; i < edits; ++i) {
            RandomEdit(lines, rng);
            // Every fifth seed also replaces the whole text halfway through, so the replay must
            // carry on across a reset. The 10 bytes include a NUL.
            if (i == edits / 2 && seed % 5 == 0) lines.SetText(std::string("re\0set\nall", 10));
        }
        journal.Flush();
        // The journal is declared after the store and destroyed before it, so it is detached first
        // and the store is not left pointing at a dead recorder.
        lines.SetRowRecorder(nullptr);
        const TSynJournalContents back = ReadJournalFile(path);
        ASSERT_TRUE(back.valid);
        EXPECT_TRUE(back.complete) << back.problem;
        EXPECT_EQ(back.lines, LinesOf(lines));
        // Counts records, not calls of RandomEdit: a call may change nothing, and a paste makes
        // more than one change.
        EXPECT_EQ(back.edits, journal.EditCount());
    }
}

TEST_F(Journal, ACutJournalReplaysAPrefixAndSaysSo) {
    std::mt19937 rng(7);
    TSynEditStringList lines;
    lines.SetText("one\ntwo\nthree");
    const std::string path = JournalPath();
    TSynEditJournal journal(lines, path, Header());
    TStateRecorder states(journal, lines);
    // The store reports to the recorder, which passes each call on to the journal; attaching the
    // journal directly would leave states empty.
    lines.SetRowRecorder(&states);
    for (int i = 0; i < 30; ++i)
        RandomEdit(lines, rng);
    journal.Flush();
    lines.SetRowRecorder(nullptr);
    const std::string bytes = ReadAll(path);
    const TSynJournalContents whole = ReadJournal(bytes);
    ASSERT_TRUE(whole.complete);
    ASSERT_EQ(std::size_t(whole.edits) + 1, states.states.size());

    // The ends of records, from the replay of every prefix: where goodBytes grows.
    std::size_t lastGood = 0;
    // Tries each length from 0 up to and including the whole file, so both the empty journal and
    // the uncut one are covered.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        const TSynJournalContents part = ReadJournal(std::string_view(bytes).substr(0, cut));
        if (!part.valid) {
            EXPECT_LT(cut, 100u); // only a cut inside the header leaves nothing
            continue;
        }
        ASSERT_LE(part.goodBytes, cut);
        // One more byte can complete a record but cannot undo one, so goodBytes may stay or grow,
        // never shrink.
        ASSERT_GE(part.goodBytes, lastGood) << cut;
        lastGood = part.goodBytes;
        // A cut on a record's end is a shorter journal; any other is reported.
        EXPECT_EQ(part.complete, part.goodBytes == cut) << cut;
        if (!part.complete) {
            EXPECT_NE(part.problem.find("middle of a record"), std::string::npos) << cut;
        }
        // With no edit replayed the cut may fall before the starting text is complete, so there is
        // nothing to compare. A cut inside the third edit record gives edits 2 and must equal
        // states[2].
        if (part.edits > 0) {
            EXPECT_EQ(part.lines, states.states[std::size_t(part.edits)]) << cut;
        }
    }
    EXPECT_EQ(lastGood, bytes.size());
}

TEST_F(Journal, DamageStopsTheReplayWhereItIs) {
    TSynEditStringList lines;
    lines.SetText("abc");
    const std::string path = JournalPath();
    {
        TSynEditJournal journal(lines, path, Header("/some/file.txt"));
        lines.SetRowRecorder(&journal);
        // Each letter goes in at column 1, in front of the one before, so "hello" comes out
        // reversed: habc, ehabc, lehabc, llehabc, ollehabc.
        for (char c : std::string("hello"))
            lines.InsertText(1, 1, std::string(1, c));
        journal.Flush();
        lines.SetRowRecorder(nullptr);
    }
    std::string bytes = ReadAll(path);
    const TSynJournalContents whole = ReadJournal(bytes);
    ASSERT_EQ(whole.edits, 5);
    EXPECT_EQ(whole.header.fileName, "/some/file.txt");
    EXPECT_EQ(whole.header.pid, ::getpid());
    EXPECT_EQ(whole.lines, std::vector<std::string>{"ollehabc"});
    // A flipped byte in the last record: the four before it survive.
    bytes[bytes.size() - 2] ^= 0x40;
    // The damage hits only the fifth record, the "o", so the replay stops at llehabc with 4 edits
    // and reports the rest instead of applying it.
    const TSynJournalContents damaged = ReadJournal(bytes);
    EXPECT_FALSE(damaged.complete);
    EXPECT_EQ(damaged.edits, 4);
    EXPECT_EQ(damaged.lines, std::vector<std::string>{"llehabc"});
    EXPECT_NE(damaged.problem.find("damaged"), std::string::npos);
    EXPECT_FALSE(ReadJournal("not a journal at all").valid);
}

TEST_F(Journal, FilesArePrivateAndComeOnlyWithEdits) {
    TSynEditStringList lines;
    lines.SetText("x");
    const std::string path = JournalPath();
    TSynEditJournal journal(lines, path, Header());
    lines.SetRowRecorder(&journal);
    // Flushing with no edit recorded must not create the file; it appears only with the first
    // change below.
    journal.Flush();
    struct stat st {};
    EXPECT_NE(::stat(path.c_str(), &st), 0); // nothing edited, nothing written
    lines.InsertText(1, 1, "y");
    journal.Flush();
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: owner only, for the file and
    // for its folder.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir_.path + "/recovery").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    journal.Discard();
    lines.SetRowRecorder(nullptr);
    EXPECT_NE(::stat(path.c_str(), &st), 0);
}

// The base file's identity is taken while it is still the file that was read.
TEST_F(Journal, TheHeaderHoldsTheBaseFileIdentity) {
    const std::string file = dir_.path + "/base.txt";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the identity is read.
    std::ofstream(file) << "base bytes\n";
    TSynJournalHeader header = Header(file);
    header.base = ReadFileIdentity(file, false);
    TSynEditStringList lines;
    lines.SetText("base bytes");
    TSynEditJournal journal(lines, JournalPath(), header);
    lines.SetRowRecorder(&journal);
    lines.InsertText(1, 1, "!");
    journal.Flush();
    lines.SetRowRecorder(nullptr);
    const TSynJournalContents back = ReadJournalFile(JournalPath());
    EXPECT_TRUE(back.header.base.hashKnown);
    // The hash covers the file's bytes with the final newline, not the store's text: 10 characters
    // and the newline make the size of 11.
    EXPECT_EQ(back.header.base.hash, HashBytes("base bytes\n"));
    EXPECT_EQ(back.header.base.size, 11u);
    EXPECT_TRUE(back.header.base.SameStat(ReadFileIdentity(file, true)));
}

TEST_F(Journal, AJournalThatCannotBeWrittenSaysSoOnce) {
    const std::string blocker = dir_.path + "/plain-file";
    std::ofstream(blocker) << "x";
    TSynEditStringList lines;
    // The path runs through a plain file, so the folder cannot be created whatever the user's
    // permissions, even for root.
    TSynEditJournal journal(lines, blocker + "/recovery/t.journal", Header());
    lines.SetRowRecorder(&journal);
    lines.Add("text");
    lines.InsertText(1, 1, "more");
    journal.Flush();
    lines.SetRowRecorder(nullptr);
    const std::string failure = journal.TakeFailure();
    EXPECT_NE(failure.find("Cannot create"), std::string::npos) << failure;
    // Taking the failure clears it, so two edits and a flush give one message. The edits
    // themselves still reach the store, as the next check shows.
    EXPECT_EQ(journal.TakeFailure(), "");
    EXPECT_EQ(LinesOf(lines), std::vector<std::string>{"moretext"});
}

TEST_F(Journal, OnlyJournalsOfEndedProcessesAreOrphans) {
    const pid_t child = ::fork();
    // _exit ends the child without running the parent's exit handlers or flushing its copied
    // output buffers. The wait after it matters too: until reaped, the child's pid would still
    // exist.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0); // its pid now names no process
    for (const auto& [name, pid] : {std::pair{"mine.journal", std::int64_t(::getpid())},
                                    std::pair{"gone.journal", std::int64_t(child)}}) {
        TSynEditStringList lines;
        TSynJournalHeader header = Header();
        header.pid = pid;
        // Goes out of scope on each round without Discard, so its file stays behind for the scan.
        TSynEditJournal journal(lines, JournalPath(name), header);
        lines.SetRowRecorder(&journal);
        lines.Add("x");
        journal.Flush();
        lines.SetRowRecorder(nullptr);
    }
    // The journal with this process's pid is left out because its owner still runs.
    EXPECT_EQ(OrphanedJournals(dir_.path + "/recovery"),
              std::vector<std::string>{JournalPath("gone.journal")});
}

TEST(JournalFolder, FollowsXdgStateHome) {
    const char* old = std::getenv("XDG_STATE_HOME");
    // Copied before the variable is changed, since setenv may invalidate the pointer getenv
    // returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_STATE_HOME", "/x/state", 1);
    EXPECT_EQ(RecoveryFolder(), "/x/state/quillet/recovery");
    ::setenv("XDG_STATE_HOME", "relative", 1); // not absolute: ignored
    ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(RecoveryFolder(),
              std::string(std::getenv("HOME")) + "/.local/state/quillet/recovery");
    // The old pointer is only tested for null here, which tells a variable that was unset from one
    // that was set but empty; saved is "" for both.
    if (old)
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

} // namespace
