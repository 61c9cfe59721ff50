// The trimming view: kept white space follows the caret, edits keep it with its line, and undo
// and redo put every blank back exactly.
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"
#include "text/SynEditTextTabExpander.h"
#include "text/SynEditTextTrimmer.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace quillet;

namespace {

using Lines = std::vector<std::string>;

// Stands in for the editor's caret item: remembers a caret and puts it back when replayed.
struct CaretItem final : TSynEditUndoItem {
    explicit CaretItem(TPoint p) : at(p) {}
    // The cast is unchecked, so this relies on the caller having matched the item types before it
    // compares content.
    bool SameContent(const TSynEditUndoItem& other) const override {
        return static_cast<const CaretItem&>(other).at == at;
    }
    bool IsPositionOnly() const override { return true; }
    // A string list cannot restore a caret, so the item declines here. Editor::Replayer recognises
    // it first and moves the caret itself.
    bool Replay(TSynEditStrings&) override { return false; }
    TPoint at;
};

// The editor's stack with a caret that records position items and drives the trimmer.
struct Editor {
    // Declaration order matters: each view is built on the address of the member above it, and
    // destruction in reverse order takes the views down before the store they read.
    TSynEditStringList store;
    TSynEditStringTrimmingList trimmer{&store};
    SynEditStringDoubleWidthChars doubleWidth{&trimmer};
    TSynEditStringTabExpander tabs{&doubleWidth};
    // Tests edit and read through the outermost view, so each call passes through tab expansion,
    // double width and trimming before it reaches the store.
    TSynEditStrings& top = tabs;
    TPoint caret{1, 1}; // byte column, line
    bool inUpdate =
        false; // commands, undo and redo inside an update bracket, as the control runs them

    explicit Editor(const std::string& text = {}) {
        store.SetText(text);
        // The lambdas capture this and read the caret at the moment they are called, so an Editor
        // must stay at one address for its whole life.
        for (TSynEditUndoList* list : {&store.Undos(), &store.Redos()})
            list->SetPositionItemSource([this] { return std::make_unique<CaretItem>(caret); });
        // Merging lets successive commands with the same reason share an undo group, which the
        // typing tests depend on when one undo removes several typed pieces.
        store.Undos().SetMergeEnabled(true);
        // The trimmer asks for the caret line through this callback instead of being told it, so
        // caret has to be up to date before CaretMoved is called.
        trimmer.SetCaretLine([this] { return caret.y; });
        trimmer.CaretMoved();
    }
    // The new position is assigned before the notification because the trimmer reads caret.y back
    // through its callback; the other way round it would still see the old line.
    void MoveCaret(int byteX, int lineNo) {
        caret = {byteX, lineNo};
        trimmer.CaretMoved();
    }
    // One command: a block with a reason, the caret at (byteX, lineNo) first.
    template <typename Fn> void Command(std::uint16_t reason, Fn&& fn) {
        // Declared before the undo block, the guard is destroyed after it, so the block closes
        // while the update bracket is still open.
        std::optional<TSynUpdateGuard> update;
        if (inUpdate) update.emplace(store); // line-count notices held back meanwhile
        TSynUndoBlock block(store.Undos());
        store.Undos().SetBlockReason(reason);
        fn();
    }
    // The caret advances by bytes, not characters: two blanks typed at column 3 leave it at column
    // 5. The move happens inside the command, so it belongs to the same undo block as the
    // insertion.
    void Type(const std::string& text, std::uint16_t reason = 1) {
        Command(reason, [&] {
            top.InsertText(caret.x, caret.y, text);
            MoveCaret(caret.x + int(text.size()), caret.y);
        });
    }
    // Returns false once there is no group left, which lets tests unwind the whole history with a
    // plain loop.
    bool Undo() {
        std::optional<TSynUpdateGuard> update;
        if (inUpdate) update.emplace(store);
        return top.UndoGroup(Replayer());
    }
    bool Redo() {
        std::optional<TSynUpdateGuard> update;
        if (inUpdate) update.emplace(store);
        return top.RedoGroup(Replayer());
    }
    // Handles caret items only. Returning false for the others leaves them to be replayed by the
    // views and the store.
    TSynItemReplayer Replayer() {
        return [this](TSynEditUndoItem& item) {
            auto* c = dynamic_cast<CaretItem*>(&item);
            if (!c) return false;
            // An item for the same position goes onto the list now being recorded, so that
            // replaying in the opposite direction also finds a caret to restore.
            store.RecordingList().AddItem(std::make_unique<CaretItem>(c->at));
            MoveCaret(c->at.x, c->at.y);
            return true;
        };
    }
    // Reads through the views, so kept blanks are part of the result; Stored reads the bare store
    // and shows what is left without them. Comparing the two tells where a blank lives.
    Lines All() const {
        Lines out;
        for (int i = 0; i < top.Count(); ++i)
            out.push_back(top.Get(i));
        return out;
    }
    Lines Stored() const {
        Lines out;
        for (int i = 0; i < store.Count(); ++i)
            out.push_back(store.Get(i));
        return out;
    }
};

// Every TextEdited the store delivers, as "line,x,len,breaks,text".
struct EditLog {
    TSynEditStringList& store;
    Lines log;
    explicit EditLog(TSynEditStringList& s) : store(s) {
        // The handler captures this and is registered under it as the key, so the log must not be
        // moved and must be destroyed before the store it listens to.
        store.Subscribe(TSynNotifyKind::TextEdited, this,
                        TLineEditHandler([this](TSynEditStrings*, int y, int x, int len, int breaks,
                                                const std::string& text) {
                            log.push_back(std::to_string(y) + "," + std::to_string(x) + "," +
                                          std::to_string(len) + "," + std::to_string(breaks) + "," +
                                          text);
                        }));
    }
    ~EditLog() { store.Unsubscribe(TSynNotifyKind::TextEdited, this); }
    // Hands over the entries gathered so far and leaves the log empty, so a later call reports
    // only newer edits.
    Lines Take() { return std::exchange(log, {}); }
};

} // namespace

TEST(Trimmer, TypedBlanksLeaveTheStoreWhenTheCaretLeaves) {
    Editor e("ab\ncd\n");
    e.MoveCaret(3, 1);
    // The three calls share the default reason 1 and merge into one group, so the single undo
    // further down removes the letter and both blanks together.
    e.Type("x");
    e.Type(" ");
    e.Type(" ");
    EXPECT_EQ(e.All(), (Lines{"abx  ", "cd"}));
    EXPECT_EQ(e.Stored(), (Lines{"abx", "cd"})); // blanks never reach the store
    EXPECT_EQ(e.trimmer.KeptWhiteSpace(0), "  ");

    e.Command(100, [&] { e.MoveCaret(1, 2); }); // a caret command leaves no group of its own
    EXPECT_EQ(e.All(), (Lines{"abx", "cd"}));
    EXPECT_EQ(e.Stored(), (Lines{"abx", "cd"}));
    EXPECT_EQ(e.store.Undos().GroupCount(), 1); // the forget joined the typing's group

    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.All(), (Lines{"ab", "cd"}));
    EXPECT_EQ(e.caret, (TPoint{3, 1}));
    ASSERT_TRUE(e.Redo()); // the text as it was before the undo: trimmed
    EXPECT_EQ(e.All(), (Lines{"abx", "cd"}));
    EXPECT_EQ(e.Stored(), (Lines{"abx", "cd"}));
}

TEST(Trimmer, OneUndoBringsBackBlanksTrimmedByTheLastAction) {
    Editor e("ab\n");
    e.MoveCaret(3, 1);
    e.Type("  ");
    // Reason 2 differs from the typing's 1, so Enter gets its own group. The first undo brings
    // back the line with its blanks and the caret at column 5, the second removes the blanks, and
    // a third finds nothing.
    e.Command(2, [&] { // Enter: break the line, the caret goes down
        e.top.BreakLine(e.caret.x, e.caret.y);
        e.MoveCaret(1, 2);
    });
    EXPECT_EQ(e.All(), (Lines{"ab", ""}));
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.All(), Lines{"ab  "});
    EXPECT_EQ(e.Stored(), Lines{"ab"});
    EXPECT_EQ(e.caret, (TPoint{5, 1}));
    ASSERT_TRUE(e.Redo());
    EXPECT_EQ(e.All(), (Lines{"ab", ""}));
    ASSERT_TRUE(e.Undo());
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.All(), Lines{"ab"});
    EXPECT_FALSE(e.Undo());
    while (e.Redo()) {
    }
    EXPECT_EQ(e.All(), (Lines{"ab", ""}));
}

TEST(Trimmer, LoadedLinesKeepTheirBlanksUntilEdited) {
    Editor e("a  \nbc\t \nd\n");
    // Visiting and leaving lines without editing them must not trim: blanks that came with the
    // loaded text stay in the store.
    e.MoveCaret(1, 3);
    EXPECT_EQ(e.Stored(), (Lines{"a  ", "bc\t ", "d"}));
    e.MoveCaret(1, 2);
    e.MoveCaret(1, 1);
    EXPECT_EQ(e.Stored(), (Lines{"a  ", "bc\t ", "d"}));
    e.Command(1, [&] { e.top.InsertText(1, 2, "x"); }); // before the blanks: they stay
    EXPECT_EQ(e.Stored(), (Lines{"a  ", "xbc\t ", "d"}));
    e.Command(2, [&] { e.top.DeleteText(1, 2, 2); }); // a deletion moves them out
    EXPECT_EQ(e.Stored(), (Lines{"a  ", "c", "d"}));
    EXPECT_EQ(e.All(), (Lines{"a  ", "c\t ", "d"}));
    e.MoveCaret(1, 2);
    e.MoveCaret(1, 3);
    EXPECT_EQ(e.All(), (Lines{"a  ", "c", "d"}));
    // Those caret moves ran outside any command, yet one undo reverts both the trimming and the
    // deletion, and the blanks return to the store where they were before.
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.All(), (Lines{"a  ", "xbc\t ", "d"}));
    EXPECT_EQ(e.Stored(), (Lines{"a  ", "xbc\t ", "d"}));
}

// One edit through the view: its full and stored result, its single TextEdited, and undo and
// redo restoring both texts exactly.
TEST(Trimmer, EditsKeepWhiteSpaceWithItsLine) {
    // Columns are bytes from 1. In the padding case "ab " ends before column 4, so inserting "z"
    // at 6 adds blanks at 4 and 5 and listeners get "1,4,3,0,  z". A deletion reports only bytes
    // that existed: asking for 9 from column 2 of "ab " gives -2. A break past the end is neither
    // padded nor clamped and reports column 9 as asked.
    struct Case {
        const char* name;
        // Must hold at least one line, because the loop measures and checks the first one.
        Lines start;      // lines as stored
        std::string kept; // kept white space of line 1, typed at its end first
        std::function<void(TSynEditStrings&)> edit;
        Lines full; // lines as the views show them
        Lines stored;
        std::string edited; // the one TextEdited listeners get
        int caretLine = 1;  // where the command leaves the caret
    } cases[] = {
        {"blanks after the text",
         {"ab"},
         "",
         [](TSynEditStrings& t) { t.InsertText(3, 1, "  "); },
         {"ab  "},
         {"ab"},
         "1,3,2,0,  "},
        {"text after kept blanks",
         {"ab"},
         "  ",
         [](TSynEditStrings& t) { t.InsertText(5, 1, "c "); },
         {"ab  c "},
         {"ab  c"},
         "1,5,2,0,c "},
        {"text inside kept blanks",
         {"ab"},
         "   ",
         [](TSynEditStrings& t) { t.InsertText(4, 1, "c"); },
         {"ab c  "},
         {"ab c"},
         "1,4,1,0,c"},
        {"blanks inside kept blanks",
         {"ab"},
         "  ",
         [](TSynEditStrings& t) { t.InsertText(4, 1, "\t"); },
         {"ab \t "},
         {"ab"},
         "1,4,1,0,\t"},
        {"past the end is padded",
         {"ab"},
         " ",
         [](TSynEditStrings& t) { t.InsertText(6, 1, "z"); },
         {"ab   z"},
         {"ab   z"},
         "1,4,3,0,  z"},
        {"blank into stored blanks",
         {"ab  "},
         "",
         [](TSynEditStrings& t) { t.InsertText(4, 1, " "); },
         {"ab   "},
         {"ab"},
         "1,4,1,0, "},
        {"text before the blanks",
         {"ab"},
         "  ",
         [](TSynEditStrings& t) { t.InsertText(1, 1, "x "); },
         {"x ab  "},
         {"x ab"},
         "1,1,2,0,x "},
        {"delete across stored and kept",
         {"abc"},
         "  ",
         [](TSynEditStrings& t) { t.DeleteText(3, 1, 2); },
         {"ab "},
         {"ab"},
         "1,3,-2,0,"},
        {"delete kept only",
         {"abc"},
         " \t ",
         [](TSynEditStrings& t) { t.DeleteText(5, 1, 1); },
         {"abc  "},
         {"abc"},
         "1,5,-1,0,"},
        {"delete leaves trailing blanks",
         {"ab c"},
         "",
         [](TSynEditStrings& t) { t.DeleteText(4, 1, 1); },
         {"ab "},
         {"ab"},
         "1,4,-1,0,"},
        {"delete past everything",
         {"ab"},
         " ",
         [](TSynEditStrings& t) { t.DeleteText(2, 1, 9); },
         {"a"},
         {"a"},
         "1,2,-2,0,"},
        {"break inside kept blanks",
         {"ab", "z"},
         "   ",
         [](TSynEditStrings& t) { t.BreakLine(4, 1); },
         {"ab", "  ", "z"},
         {"ab", "", "z"},
         "1,4,0,1,",
         2},
        {"break in the text",
         {"ab  cd"},
         " ",
         [](TSynEditStrings& t) { t.BreakLine(3, 1); },
         {"ab", "  cd "},
         {"ab", "  cd"},
         "1,3,0,1,",
         2},
        {"break past the end",
         {"ab"},
         " ",
         [](TSynEditStrings& t) { t.BreakLine(9, 1); },
         {"ab ", ""},
         {"ab", ""},
         "1,9,0,1,"},
        {"break past the end, caret below",
         {"ab"},
         " ",
         [](TSynEditStrings& t) { t.BreakLine(9, 1); },
         {"ab", ""},
         {"ab", ""},
         "1,9,0,1,",
         2},
    };
    for (const Case& c : cases) {
        Editor e;
        e.store.AddStrings(c.start);
        const int length = int(c.start[0].size());
        // One past the last byte, so the kept blanks are typed at the end of the line.
        e.MoveCaret(length + 1, 1);
        if (!c.kept.empty()) e.Type(c.kept);
        ASSERT_EQ(e.top.Get(0), c.start[0] + c.kept) << c.name;
        // Both texts are recorded after the blanks are typed. The edit runs with reason 7 instead
        // of the typing's 1, so one undo should come back exactly to this point.
        const Lines before = e.All();
        const Lines storedBefore = e.Stored();
        // Subscribed after the setup typing, so the log sees the case's edit alone; declared after
        // the editor, it also unsubscribes before the store is gone.
        EditLog edits(e.store);
        e.Command(7, [&] {
            c.edit(e.top);
            // Checked before the caret moves, so anything the move causes cannot mix with the
            // notice of the edit itself. Comparing with a one-element list also proves that a
            // single notice was sent.
            EXPECT_EQ(edits.Take(), Lines{c.edited}) << c.name;
            e.MoveCaret(1, c.caretLine);
        });
        EXPECT_EQ(e.All(), c.full) << c.name;
        EXPECT_EQ(e.Stored(), c.stored) << c.name;
        ASSERT_TRUE(e.Undo()) << c.name;
        EXPECT_EQ(e.All(), before) << c.name;
        EXPECT_EQ(e.Stored(), storedBefore) << c.name;
        ASSERT_TRUE(e.Redo()) << c.name;
        EXPECT_EQ(e.All(), c.full) << c.name;
        EXPECT_EQ(e.Stored(), c.stored) << c.name;
    }
}

TEST(Trimmer, JoinAndLineRunsCarryWhiteSpace) {
    Editor e("ab\ncd\nef\n");
    e.MoveCaret(3, 1);
    e.Type("  ");
    e.Command(2, [&] { e.top.JoinLines(1, "-"); }); // kept blanks go back before the filler
    EXPECT_EQ(e.All(), (Lines{"ab  -cd", "ef"}));
    e.MoveCaret(3, 2);
    e.Type(" ");
    e.MoveCaret(1, 1);
    e.MoveCaret(3, 2);
    e.Command(3, [&] { e.top.DeleteLineRun(2, 1); });
    EXPECT_EQ(e.All(), (Lines{"ab  -cd"}));
    // Inserts two lines, with the text going to the first and the second left empty. The trailing
    // blanks of "new  " are held outside the store, as the check on the store's first line shows.
    e.Command(4, [&] { e.top.InsertLineRun(1, 2, "new  "); });
    EXPECT_EQ(e.All(), (Lines{"new  ", "", "ab  -cd"}));
    EXPECT_EQ(e.store.Get(0), "new");
    // Undoing everything must give back the loaded text in both readings, with no blank left over
    // from the join, the deleted line or the inserted run.
    while (e.Undo()) {
    }
    EXPECT_EQ(e.All(), (Lines{"ab", "cd", "ef"}));
    EXPECT_EQ(e.Stored(), (Lines{"ab", "cd", "ef"}));
}

TEST(Trimmer, TrimLockKeepsBlanksOnEveryEditedLineUntilUnlocked) {
    Editor e("a\nb\nc\n");
    e.MoveCaret(2, 3);
    e.Command(5, [&] {
        // The lock ends with the lambda, while the command's undo block is still open, so whatever
        // unlocking trims is recorded in the same group and one undo reverts it all.
        TSynTrimLock lock(e.trimmer);
        for (int lineNo = 1; lineNo <= 3; ++lineNo)
            e.top.InsertText(2, lineNo, "x ");
        e.MoveCaret(4, 3);
        EXPECT_EQ(e.All(), (Lines{"ax ", "bx ", "cx "}));
    });
    EXPECT_EQ(e.All(), (Lines{"ax", "bx", "cx "})); // the caret line keeps its blank
    EXPECT_EQ(e.Stored(), (Lines{"ax", "bx", "cx"}));
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.All(), (Lines{"a", "b", "c"}));
    ASSERT_TRUE(e.Redo());
    EXPECT_EQ(e.All(), (Lines{"ax", "bx", "cx "}));
}

TEST(Trimmer, StoreChangedBehindTheViewsBackDropsKeptWhiteSpace) {
    Editor e("ab\n");
    e.MoveCaret(3, 1);
    e.Type("  ");
    // Taken while blanks are kept, so that the comparison below shows the stamp changes when the
    // store is altered directly; only inequality matters, not the value.
    const std::int64_t stamp = e.top.ViewStamp();
    e.store.Put(0, "other");
    EXPECT_EQ(e.All(), Lines{"other"});
    EXPECT_NE(e.top.ViewStamp(), stamp);
    e.Type("  ");
    e.store.Clear();
    EXPECT_EQ(e.top.Count(), 0);
    // Line index 0 no longer exists after the clear, and the query still has to answer with an
    // empty string.
    EXPECT_EQ(e.trimmer.KeptWhiteSpace(0), "");
}

TEST(Trimmer, KeptWhiteSpaceMovesWithItsLine) {
    Editor e("ab\ncd\n");
    e.MoveCaret(3, 2);
    e.Type(" \t");
    {
        TSynUpdateGuard update(e.store); // line-count notices are held back meanwhile
        // Inserting above shifts the kept line from index 1 to 2. Although notices are held back
        // by the guard, the reads inside the bracket must already pair the blanks with "cd" and
        // not with "ab".
        e.store.Insert(0, "new");
        // Set directly, without CaretMoved, so that following the text down is not reported to the
        // trimmer as leaving the line.
        e.caret.y = 3; // the caret keeps to its text
        EXPECT_EQ(e.top.Get(2), "cd \t");
        EXPECT_EQ(e.top.Get(1), "ab");
    }
    EXPECT_EQ(e.trimmer.KeptLine(), 2);
    EXPECT_EQ(e.top.LongestLineLength(), 8);     // in cells: the tab ends at column 8
    EXPECT_EQ(e.trimmer.LongestLineLength(), 4); // in bytes
    // The letters take two cells and the blank a third, then the tab fills the remaining five up
    // to column 8, which makes six blanks after "cd".
    EXPECT_EQ(e.top.ExpandedLine(2), "cd      ");
    // The line that owns the kept blanks goes away, and they must vanish with it instead of
    // attaching to a neighbour.
    e.store.Delete(2);
    EXPECT_EQ(e.All(), (Lines{"new", "ab"}));
}

TEST(Trimmer, PutSplitsTheTextOnTheCaretLine) {
    Editor e("ab\ncd\n");
    e.MoveCaret(1, 1);
    e.top.Put(0, "xy  ");
    EXPECT_EQ(e.All(), (Lines{"xy  ", "cd"}));
    EXPECT_EQ(e.store.Get(0), "xy");
    e.top.Put(1, "zz ");
    EXPECT_EQ(e.All(), (Lines{"xy  ", "zz"}));
}

TEST(Trimmer, SwitchingOffKeepsEveryByte) {
    Editor e("ab\n");
    e.MoveCaret(3, 1);
    e.Type("  ");
    // Switching off hands the kept blanks back to the store, so nothing the user sees is lost;
    // from then on typed blanks go straight into the store and stay there.
    e.trimmer.SetEnabled(false);
    EXPECT_EQ(e.Stored(), Lines{"ab  "});
    EXPECT_EQ(e.All(), Lines{"ab  "});
    e.Type(" ");
    e.MoveCaret(1, 1);
    EXPECT_EQ(e.Stored(), Lines{"ab   "});
}

TEST(Trimmer, ItemsDescribeThemselves) {
    EXPECT_EQ(TSynEditUndoTrimMoveTo(2, 3).DebugText(), "FPosY=2 FLen=3");
    EXPECT_EQ(TSynEditUndoTrimMoveFrom(2, 3).DebugText(), "FPosY=2 FLen=3");
    EXPECT_EQ(TSynEditUndoTrimInsert(2, 1, 3).DebugText(), "FPosY=2 FPosX=1 FLen=3");
    EXPECT_EQ(TSynEditUndoTrimDelete(2, 1, " \t").DebugText(), "FPosY=2 FPosX=1 FText=\" \t\"");
    EXPECT_EQ(TSynEditUndoTrimForget(4, "  ").DebugText(), "FPosY=4 FText=\"  \"");
    TSynEditStringList store;
    EXPECT_FALSE(TSynEditUndoTrimForget(1, " ").Replay(store)); // only a trimming view
    EXPECT_TRUE(TSynEditUndoTrimInsert(2, 1, 3).IsEqual(TSynEditUndoTrimInsert(2, 1, 3)));
    // Items of different kinds are unequal even when they share the same numbers.
    EXPECT_FALSE(TSynEditUndoTrimInsert(2, 1, 3).IsEqual(TSynEditUndoTrimMoveTo(2, 1)));
}

// Reading lines a run at a time gives what reading them one by one gives, kept blanks included.
void ExpectRunsMatchLines(const TSynEditStrings& lines) {
    // The views in the run are compared after further LineBytes calls, so reading one line must
    // not invalidate views already handed out.
    std::vector<std::string_view> run(7);
    for (int index = 0; index < lines.Count();) {
        const int filled = lines.LineBytesRun(index, run);
        // A run may be shorter than the buffer, but before the end it has to make progress,
        // otherwise this loop would never finish.
        ASSERT_GT(filled, 0);
        for (int k = 0; k < filled; ++k)
            ASSERT_EQ(run[std::size_t(k)], lines.LineBytes(index + k)) << "line " << index + k;
        index += filled;
    }
    EXPECT_EQ(lines.LineBytesRun(lines.Count(), run), 0);
}

TEST(Trimmer, RandomEditRunsUndoAndRedoExactly) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        // Both bounds are inclusive and lo must not exceed hi, which is why callers use
        // std::max(count, 1) when the text may have no lines.
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        Editor e("first line  \n\tsecond\t\n\n  \nfourth \xc3\xa9\xe4\xb8\xad \n");
        // Even seeds run commands, undo and redo inside an update bracket and odd seeds without
        // one, so both ways of delivering notices are covered.
        e.inUpdate = seed % 2 == 0;
        // Marks the loaded text as the unmodified state; undoing every group later has to arrive
        // back at exactly this mark.
        e.store.SetModified(false);
        const std::string original = e.top.Text();
        const std::string originalStored = e.store.Text();
        const std::string alphabet("ab \t\xc3\xa9x  ", 10);

        for (int step = 0; step < 300; ++step) {
            const int count = e.top.Count();
            const int lineNo = pick(1, std::max(count, 1));
            const int len = count ? int(e.top.LineBytes(lineNo - 1).size()) : 0;
            if (pick(0, 3) == 0) { // a caret move on its own, as a command without text change
                e.Command(100, [&] { e.MoveCaret(pick(1, len + 2), lineNo); });
                continue;
            }
            // Picking among three reasons makes neighbouring commands sometimes share one, so both
            // merged and separate groups occur.
            e.Command(std::uint16_t(pick(1, 3)), [&] {
                e.MoveCaret(pick(1, len + 3), lineNo);
                const bool locked = pick(0, 4) == 0;
                if (locked) e.trimmer.LockTrim();
                const int ops = pick(1, 3);
                for (int o = 0; o < ops; ++o) {
                    const int n = e.top.Count();
                    // Without the lock, edits stay on the caret line; with it they may hit any
                    // line, so several lines can hold blanks at once.
                    const int y = locked ? pick(1, std::max(n, 1)) : e.caret.y;
                    const int l = n ? int(e.top.LineBytes(std::min(y, n) - 1).size()) : 0;
                    switch (pick(0, 6)) {
                    case 0:
                    case 1:
                        // The column may lie up to two past the end position, which exercises
                        // padding. The slice counts bytes and may start or stop inside the
                        // two-byte character, so broken sequences are inserted too.
                        e.top.InsertText(
                            pick(1, l + 3), y,
                            alphabet.substr(std::size_t(pick(0, 8)), std::size_t(pick(1, 3))));
                        break;
                    case 2:
                        e.top.DeleteText(pick(1, l + 2), y, pick(1, 4));
                        break;
                    case 3:
                        e.top.BreakLine(pick(1, l + 2), y);
                        break;
                    case 4:
                        e.top.JoinLines(y, pick(0, 1) ? "" : " ");
                        break;
                    case 5:
                        e.top.InsertLineRun(y, pick(1, 2), pick(0, 1) ? "" : "run ");
                        break;
                    case 6:
                        if (n - y >= 1) e.top.DeleteLineRun(y, pick(1, std::min(2, n - y)));
                        break;
                    }
                    const int after = e.top.Count();
                    const int caretY = std::clamp(y + pick(-1, 1), 1, std::max(after, 1));
                    e.MoveCaret(pick(1, 4), caretY);
                }
                // Unlocking inside the command keeps the resulting trims in its undo group.
                if (locked) e.trimmer.UnlockTrim();
            });
            if (step % 10 == 0) ExpectRunsMatchLines(e.top);
        }
        const std::string final = e.top.Text();
        const TPoint finalCaret = e.caret;
        // Guards against a run that changed nothing, which would make the undo checks below pass
        // without proving anything.
        ASSERT_NE(final, original);

        while (e.Undo()) {
        }
        EXPECT_EQ(e.top.Text(), original) << "seed " << seed;
        EXPECT_EQ(e.store.Text(), originalStored) << "seed " << seed;
        EXPECT_FALSE(e.store.Modified()) << "seed " << seed;
        while (e.Redo()) {
        }
        // Which blanks show depends on the caret line, and the last redo need not leave the caret
        // where the run ended, so it is put back before the texts are compared.
        e.MoveCaret(finalCaret.x, finalCaret.y);
        EXPECT_EQ(e.top.Text(), final) << "seed " << seed;
        // Both counters back at zero show that every update bracket and edit action opened during
        // the run was closed again.
        EXPECT_EQ(e.store.UpdateCount(), 0);
        EXPECT_EQ(e.store.InEditAction(), 0);
    }
}
