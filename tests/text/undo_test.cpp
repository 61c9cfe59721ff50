// Undo and redo: grouping, merging, the clean mark, the history limit, and replay oracles.
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace quillet;

namespace {

// Stands in for the editor's caret item: remembers a caret and puts it back when replayed.
struct CaretItem final : TSynEditUndoItem {
    explicit CaretItem(std::pair<int, int> p) : at(p) {}
    bool SameContent(const TSynEditUndoItem& other) const override {
        return static_cast<const CaretItem&>(other).at == at;
    }
    bool IsPositionOnly() const override { return true; }
    bool Replay(TSynEditStrings&) override { return false; }
    std::pair<int, int> at;
};

// A store with a caret whose position items take part in grouping, as the control's do.
struct Fixture {
    TSynEditStringList lines;
    std::pair<int, int> caret{1, 1};

    Fixture() {
        for (TSynEditUndoList* list : {&lines.Undos(), &lines.Redos()})
            list->SetPositionItemSource([this] { return std::make_unique<CaretItem>(caret); });
        lines.Undos().SetMergeEnabled(true); // grouping applies to the undo list only
    }
    bool Undo() { return lines.UndoGroup(Replayer()); }
    bool Redo() { return lines.RedoGroup(Replayer()); }
    TSynItemReplayer Replayer() {
        return [this](TSynEditUndoItem& item) {
            auto* c = dynamic_cast<CaretItem*>(&item);
            if (!c) return false;
            caret = c->at;
            lines.RecordingList().AddItem(std::make_unique<CaretItem>(c->at));
            return true;
        };
    }
    // Types one character at the caret as one command block.
    void Type(char ch, std::uint16_t reason = 1) {
        TSynUndoBlock block(lines.Undos());
        lines.Undos().SetBlockReason(reason);
        lines.InsertText(caret.first, caret.second, std::string(1, ch));
        ++caret.first;
    }
};

} // namespace

TEST(Undo, TypingMergesAndCaretMovesSplit) {
    Fixture f;
    f.lines.Add("");
    f.Type('a');
    f.Type('b');
    f.Type('c');
    EXPECT_EQ(f.lines.Undos().GroupCount(), 1);
    f.caret = {1, 1}; // the caret moved: the next action starts a new group
    f.Type('x');
    EXPECT_EQ(f.lines.Undos().GroupCount(), 2);
    EXPECT_EQ(f.lines.Get(0), "xabc");
    EXPECT_TRUE(f.Undo());
    EXPECT_EQ(f.lines.Get(0), "abc");
    EXPECT_EQ(f.caret, (std::pair<int, int>{1, 1}));
    EXPECT_TRUE(f.Undo());
    EXPECT_EQ(f.lines.Get(0), "");
    EXPECT_FALSE(f.Undo());
    EXPECT_TRUE(f.Redo());
    EXPECT_EQ(f.lines.Get(0), "abc");
    EXPECT_EQ(f.caret, (std::pair<int, int>{4, 1}));
}

TEST(Undo, DifferentReasonsDoNotMerge) {
    Fixture f;
    f.lines.Add("");
    f.Type('a', 1);
    f.Type('b', 2);
    EXPECT_EQ(f.lines.Undos().GroupCount(), 2);
}

TEST(Undo, ABlockThatOnlyMovedTheCaretLeavesNoGroup) {
    Fixture f;
    f.lines.Add("x");
    {
        TSynUndoBlock block(f.lines.Undos());
        f.caret = {2, 1};
    }
    EXPECT_FALSE(f.lines.Undos().HasGroups());
    EXPECT_FALSE(f.lines.Modified());
}

TEST(Undo, CleanMarkHandsOverBetweenTheLists) {
    Fixture f;
    f.lines.Add("");
    for (char c : {'a', 'b', 'c'}) {
        f.caret = {1, 1};
        f.Type(c);
    }
    ASSERT_EQ(f.lines.Undos().GroupCount(), 3);
    f.Undo();
    f.lines.SetModified(false); // saved with two groups: the undo list's mark is 2
    f.Redo();
    EXPECT_TRUE(f.lines.Modified());
    f.Undo();
    EXPECT_FALSE(f.lines.Modified());
    f.Undo(); // the undo list drops its mark; the redo list's mark, set above, decides
    EXPECT_TRUE(f.lines.Modified());
    EXPECT_FALSE(f.lines.Undos().HasCleanMark());
    f.Redo();
    EXPECT_FALSE(f.lines.Modified());
}

TEST(Undo, NewEditClearsRedoButReplayedRedoDoesNot) {
    Fixture f;
    f.lines.Add("");
    f.Type('a');
    f.caret = {1, 1};
    f.Type('b');
    f.Undo();
    f.Undo();
    EXPECT_EQ(f.lines.Redos().GroupCount(), 2);
    f.Redo(); // recorded into the undo list while replaying: the other redo group stays
    EXPECT_EQ(f.lines.Redos().GroupCount(), 1);
    f.Type('z');
    EXPECT_EQ(f.lines.Redos().GroupCount(), 0);
}

TEST(Undo, LimitDropsOldestGroupsAndLosesHistory) {
    Fixture f;
    f.lines.Add("");
    f.lines.Undos().SetLimit(2);
    f.lines.SetModified(false);
    for (char c : {'a', 'b', 'c'}) {
        f.caret = {1, 1};
        f.Type(c); // blocks finishing do not enforce the limit
    }
    EXPECT_EQ(f.lines.Undos().GroupCount(), 3);
    f.lines.InsertText(1, 1, "d"); // an item added outside a block does
    EXPECT_EQ(f.lines.Undos().GroupCount(), 2);
    EXPECT_TRUE(f.lines.Undos().HistoryLost());
    while (f.Undo()) {
    }
    EXPECT_NE(f.lines.Get(0), "");
    EXPECT_TRUE(f.lines.Modified());

    TSynEditUndoList list;
    list.SetLimit(-5);
    EXPECT_EQ(list.Limit(), 0);
}

TEST(Undo, GroupAddReplacesTrailingPositionItem) {
    TSynEditUndoGroup g;
    g.Add(std::make_unique<CaretItem>(std::pair<int, int>{1, 1}));
    g.Add(std::make_unique<CaretItem>(std::pair<int, int>{2, 1}));
    EXPECT_EQ(g.Count(), 1);
    g.Add(std::make_unique<TSynEditUndoTxtLineBreak>(1));
    g.Add(std::make_unique<CaretItem>(std::pair<int, int>{3, 1}));
    g.InsertBeforePositions(std::make_unique<TSynEditUndoTxtLineBreak>(2));
    ASSERT_EQ(g.Count(), 4);
    EXPECT_TRUE(g.Item(3).IsPositionOnly());
    EXPECT_TRUE(g.Item(2).IsEqual(TSynEditUndoTxtLineBreak(2)));
    EXPECT_FALSE(g.Item(2).IsEqual(TSynEditUndoTxtLineBreak(1)));
}

// Thousands of random edits in random blocks: undoing everything gives back the original text
// byte for byte, redoing everything the final text, and the modified flag tells whether the text
// differs from the saved state at both ends.
TEST(Undo, RandomEditsUndoAndRedoExactly) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 rng(seed);
        Fixture f;
        f.lines.SetText("first line\n\tsecond\n\nfourth \xc3\xa9\xe2\x82\xac\n");
        f.lines.SetModified(false);
        const std::string original = f.lines.Text();
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const std::string alphabet("ab \t\xc3\xa9\0x", 8);

        for (int step = 0; step < 600; ++step) {
            TSynUndoBlock block(f.lines.Undos());
            f.lines.Undos().SetBlockReason(std::uint16_t(pick(1, 3)));
            const int ops = pick(1, 4);
            for (int o = 0; o < ops; ++o) {
                const int count = f.lines.Count();
                const int lineNo = pick(1, std::max(count, 1));
                const int len =
                    int(f.lines.LineBytes(std::min(lineNo, count) - 1 < 0 ? 0 : lineNo - 1).size());
                f.caret = {pick(1, len + 3), lineNo};
                switch (pick(0, 5)) {
                case 0:
                    f.lines.InsertText(
                        pick(1, len + 3), lineNo,
                        alphabet.substr(std::size_t(pick(0, 6)), std::size_t(pick(1, 2))));
                    break;
                case 1:
                    f.lines.DeleteText(pick(1, len + 1), lineNo, pick(0, 4));
                    break;
                case 2:
                    f.lines.BreakLine(pick(1, len + 2), lineNo);
                    break;
                case 3:
                    f.lines.JoinLines(lineNo, pick(0, 1) ? "" : "  ");
                    break;
                case 4:
                    f.lines.InsertLineRun(lineNo, pick(1, 3), pick(0, 1) ? "" : "run");
                    break;
                case 5:
                    // The editor always keeps one line: an emptied list refills unrecorded.
                    if (count - lineNo >= 1)
                        f.lines.DeleteLineRun(lineNo, pick(1, std::min(3, count - lineNo)));
                    break;
                }
            }
        }
        const std::string final = f.lines.Text();
        ASSERT_NE(final, original);
        EXPECT_TRUE(f.lines.Modified());

        while (f.Undo()) {
        }
        EXPECT_EQ(f.lines.Text(), original) << "seed " << seed;
        EXPECT_FALSE(f.lines.Modified());
        while (f.Redo()) {
        }
        EXPECT_EQ(f.lines.Text(), final) << "seed " << seed;
        EXPECT_TRUE(f.lines.Modified());
        EXPECT_EQ(f.lines.UpdateCount(), 0);
        EXPECT_EQ(f.lines.InEditAction(), 0);
    }
}
