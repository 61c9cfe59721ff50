// Marks: the line tree against a plain model, marks following edits, undo, bookmarks and their
// commands.
#include "editor/SynEdit.h"
#include "editor/SynEditMarks.h"
#include "platform/errors.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

// Edits a text under an editor's marks and checks where each mark ends up, first through the line
// store alone, then through undo, redo and the caret commands. Marked and Bookmarked each build an
// editor over a fake host; a test changes the text or the marks and reads the positions back. A
// seeded random run also compares the mark list's grouping by line with counts taken from the
// marks themselves. Positions here are line first, while carets and the line store's calls take
// the column first.
struct MarkPos {
    int line;
    int column;
    friend bool operator==(const MarkPos&, const MarkPos&) = default;
};

// Found by gtest when a comparison fails, so the message shows positions as (line,column) instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const MarkPos& p) {
    return os << "(" << p.line << "," << p.column << ")";
}

// An editor loaded with a text and one visible mark per given position. The editor's list takes
// ownership of the marks; the vector keeps plain pointers in the order given, so they are valid
// only while the mark stays in the list.
struct Marked {
    TFakeHost host;
    // Must stay below host: members are built in this order and destroyed in reverse, so the host
    // outlives the editor that refers to it.
    TSynEdit edit{host};
    std::vector<TSynEditMark*> marks;

    Marked(std::string_view text, const std::vector<MarkPos>& at) {
        edit.SetText(text);
        // Loading is not part of what a test undoes: with the history emptied here, Undo() has
        // only the test's own edit to take back.
        edit.TextBuffer().Undos().Clear();
        for (const MarkPos& p : at) {
            auto mark = std::make_unique<TSynEditMark>(&edit);
            mark->SetLine(p.line);
            mark->SetColumn(p.column);
            mark->SetVisible(true);
            marks.push_back(edit.Marks().Add(std::move(mark)));
        }
    }
    // Reports in the order the marks were given, not in the list's order, so two marks that swap
    // places or land together can still be told apart.
    [[nodiscard]] std::vector<MarkPos> Positions() const {
        std::vector<MarkPos> out;
        for (const TSynEditMark* m : marks)
            out.push_back({m->Line(), m->Column()});
        return out;
    }
};

// Each case: text, marks, one edit of the line store, the marks afterwards.
struct FollowCase {
    const char* name;
    const char* text;
    std::vector<MarkPos> marks;
    // Works on the line store directly, so neither the caret nor an editor command takes part.
    std::function<void(TSynEditStrings&)> edit;
    // Same order as marks, one entry for each.
    std::vector<MarkPos> expected;
};

// A mark moves only when the change lies before its column. Two bytes put in at column 3 take
// column 4 to 6 but leave 3 alone; four bytes deleted there take 8 to 4, while 5 falls inside the
// gap and becomes 3. A split at column 4 takes column 6 to 6 - 4 + 1 = 3 on the next line, and
// joining onto the three bytes of "abc" takes 3 to 6.
TEST(Marks, FollowEditsWithByteColumnPrecision) {
    const std::vector<FollowCase> cases = {
        {"insert before moves right",
         "abcdef\n",
         {{1, 4}, {1, 2}},
         [](TSynEditStrings& s) { s.InsertText(3, 1, "XY"); },
         {{1, 6}, {1, 2}}},
        {"insert at the column keeps it",
         "abcdef\n",
         {{1, 3}},
         [](TSynEditStrings& s) { s.InsertText(3, 1, "XY"); },
         {{1, 3}}},
        {"delete over the column clamps to its start",
         "abcdefgh\n",
         {{1, 5}, {1, 8}, {1, 2}},
         [](TSynEditStrings& s) { s.DeleteText(3, 1, 4); },
         {{1, 3}, {1, 4}, {1, 2}}},
        {"split before the column moves down",
         "abcdefgh\nnext\n",
         {{1, 6}, {1, 3}, {2, 2}},
         [](TSynEditStrings& s) { s.BreakLine(4, 1); },
         {{2, 3}, {1, 3}, {3, 2}}},
        {"join adds b - 1",
         "abc\ndefg\nlast\n",
         {{2, 3}, {3, 1}, {1, 2}},
         [](TSynEditStrings& s) { s.JoinLines(1, ""); },
         {{1, 6}, {2, 1}, {1, 2}}},
        {"inserted lines push later marks down",
         "a\nb\nc\n",
         {{2, 1}, {3, 1}, {1, 1}},
         [](TSynEditStrings& s) { s.InsertLineRun(2, 3, ""); },
         {{2, 1}, {6, 1}, {1, 1}}},
        {"removed lines: their marks go to column 1 of the line now there",
         "aaaa\nbbbb\ncccc\ndddd\n",
         {{2, 3}, {3, 4}, {4, 2}, {1, 2}},
         [](TSynEditStrings& s) { s.DeleteLineRun(2, 2); },
         {{2, 1}, {2, 1}, {2, 2}, {1, 2}}},
        {"removing the last lines keeps marks on the text",
         "aaaa\nbbbb\ncccc\n",
         {{3, 3}, {2, 2}, {1, 4}},
         [](TSynEditStrings& s) { s.DeleteLineRun(2, 2); },
         {{1, 1}, {1, 1}, {1, 4}}},
        {"removing every line",
         "aaaa\nbbbb\n",
         {{2, 3}, {1, 2}},
         [](TSynEditStrings& s) { s.DeleteLineRun(1, 2); },
         {{1, 1}, {1, 1}}},
        {"emptying the text",
         "aaaa\nbbbb\n",
         {{2, 3}},
         [](TSynEditStrings& s) { s.Clear(); },
         {{1, 1}}},
    };
    for (const FollowCase& c : cases) {
        // A fresh editor for each case, so no marks or text carry over.
        Marked m(c.text, c.marks);
        c.edit(m.edit.TextBuffer());
        EXPECT_EQ(m.Positions(), c.expected) << c.name;
        // The list's own order by index agrees with the lines of its marks.
        int previousLine = 0;
        for (int i = 0; i < m.edit.Marks().Count(); ++i) {
            const int line = m.edit.Marks().Items(i)->Line();
            // Not strictly rising, since several marks may share a line.
            EXPECT_LE(previousLine, line) << c.name;
            EXPECT_LE(line, std::max(m.edit.LineCount(), 1)) << c.name;
            previousLine = line;
        }
    }
}

TEST(Marks, UndoOfALineDeletionPutsTheMarkBackOnItsLine) {
    Marked m("one\ntwo two\nthree\n", {{2, 5}, {3, 2}});
    m.edit.TextBuffer().DeleteLineRun(2, 1);
    EXPECT_EQ(m.Positions(), (std::vector<MarkPos>{{2, 1}, {2, 2}}));
    m.edit.Undo();
    // The removed line's mark stays at its start: that is where the deletion left it.
    EXPECT_EQ(m.Positions(), (std::vector<MarkPos>{{2, 1}, {3, 2}}));
    m.edit.Redo();
    EXPECT_EQ(m.Positions(), (std::vector<MarkPos>{{2, 1}, {2, 2}}));
}

// A split or a join maps each position to a distinct one, so unlike a line deletion it can be
// taken back without loss.
TEST(Marks, UndoOfASplitAndAJoinRestoresEveryMark) {
    Marked m("abcdefgh\nsecond\n", {{1, 6}, {1, 2}, {2, 4}});
    const std::vector<MarkPos> before = m.Positions();
    m.edit.SetLogicalCaretXY({4, 1});
    m.edit.RunCommand(ecLineBreak);
    EXPECT_EQ(m.Positions(), (std::vector<MarkPos>{{2, 3}, {1, 2}, {3, 4}}));
    m.edit.Undo();
    EXPECT_EQ(m.Positions(), before);
    m.edit.Redo();
    EXPECT_EQ(m.Positions(), (std::vector<MarkPos>{{2, 3}, {1, 2}, {3, 4}}));
}

// The tree against a map of line -> marks, through random adds, moves, removals and shifts.
TEST(Marks, LineTreeAgreesWithAPlainModelThroughRandomEdits) {
    TFakeHost host;
    TSynEdit edit{host};
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "0123456789\n";
    edit.SetText(text);
    TSynEditMarkList& list = edit.Marks();
    std::vector<TSynEditMark*> marks;
    // The fixed seed gives the same sequence on each run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(7);
    // Gives 0 to n - 1 and needs n above 0. The branches below ensure that: an empty mark list
    // forces an add, and lines are removed only while more than 50 remain.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int step = 0; step < 3000; ++step) {
        // Out of ten: four adds, two removals, and one each for moving a mark, inserting lines,
        // deleting lines and splitting a line. With 50 lines or fewer the deletion turns into a
        // split.
        const int what = pick(10);
        if (what < 4 || marks.empty()) {
            auto mark = std::make_unique<TSynEditMark>(&edit);
            mark->SetLine(1 + pick(edit.LineCount()));
            mark->SetColumn(1 + pick(10));
            marks.push_back(list.Add(std::move(mark)));
        } else if (what < 6) {
            const int i = pick(int(marks.size()));
            // The list gets the pointer before the model drops it; left in the vector, it would be
            // read again by the check below.
            list.Delete(marks[std::size_t(i)]);
            marks.erase(marks.begin() + i);
        } else if (what < 7) {
            // The mark is already in the list here, so the list has to regroup it under its new
            // line.
            marks[std::size_t(pick(int(marks.size())))]->SetLine(1 + pick(edit.LineCount()));
        } else if (what < 8) {
            edit.TextBuffer().InsertLineRun(1 + pick(edit.LineCount()), 1 + pick(3), "");
        } else if (what < 9 && edit.LineCount() > 50) {
            // The start may be the last line and the count up to 3, so a run can reach past the
            // end of the text.
            edit.TextBuffer().DeleteLineRun(1 + pick(edit.LineCount()), 1 + pick(3));
        } else {
            // Pieces of lines split earlier can be shorter than the column chosen, which also
            // tries breaks beyond a line's end.
            edit.TextBuffer().BreakLine(1 + pick(10), 1 + pick(edit.LineCount()));
        }
        // Rebuilt from the marks at each step. It checks that the list agrees with its marks, not
        // that an edit moved them to the right place; the fixed cases above do that.
        std::map<int, int> perLine;
        for (const TSynEditMark* m : marks)
            ++perLine[m->Line()];
        ASSERT_EQ(list.Count(), int(marks.size()));
        int index = 0;
        // The map runs by rising line, so index, which is not reset between lines, walks the whole
        // list in line order. The order of marks within one line is left open.
        for (const auto& [line, count] : perLine) {
            const TSynEditMarkLine* node = list.Line(line);
            ASSERT_NE(node, nullptr) << "step " << step << " line " << line;
            ASSERT_EQ(node->Count(), count);
            ASSERT_EQ(node->LineNum(), line);
            for (int k = 0; k < count; ++k)
                ASSERT_EQ(list.Items(index++)->Line(), line) << "step " << step;
        }
    }
}

TEST(Marks, ChangeLockReportsCollectedReasonsOnceAndHandlersFilter) {
    Marked m("a\nb\nc\n", {{1, 1}});
    TSynEditMark& mark = *m.marks[0];
    std::vector<TSynEditMarkChangeReasons> heard;
    int visibleOnly = 0;
    m.edit.Marks().RegisterChangeHandler(
        &heard, {smcrLine, smcrColumn, smcrVisible},
        [&](TSynEditMark&, TSynEditMarkChangeReasons r) { heard.push_back(r); });
    m.edit.Marks().RegisterChangeHandler(
        &visibleOnly, {smcrVisible},
        [&](TSynEditMark&, TSynEditMarkChangeReasons) { ++visibleOnly; });
    {
        // Holds back the reports until the end of this block, where its destructor lets them out
        // as one call with the reasons combined.
        TSynEditMarkChangeGuard lock(mark);
        mark.SetLine(3);
        mark.SetColumn(2);
        mark.SetPriority(5); // reports nothing
        EXPECT_TRUE(heard.empty());
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (TSynEditMarkChangeReasons{smcrLine, smcrColumn}));
    // The line before the change from 1 to 3.
    EXPECT_EQ(mark.OldLine(), 1);
    EXPECT_EQ(visibleOnly, 0);
    // With no lock held the report comes at once. Marked made the mark visible, so this is a real
    // change.
    mark.SetVisible(false);
    EXPECT_EQ(visibleOnly, 1);
}

TEST(Marks, OwnerAndIteratorMisuseRaise) {
    TFakeHost host;
    TSynEdit edit{host};
    TSynEdit other{host};
    TSynEditMark* mark = edit.Marks().Add(std::make_unique<TSynEditMark>(&edit));
    try {
        mark->SetOwnerEdit(&other);
        // By default FAIL() returns from the test and does not throw, so the handler below cannot
        // swallow it.
        FAIL();
    } catch (const ESynError& e) {
        EXPECT_EQ(e.Message(), "Invalid Owner");
    }
    TSynEditMarkIterator iterator(edit.Marks());
    try {
        (void)iterator.MarkAt(other.Marks(), 0);
        FAIL();
    } catch (const ESynError& e) {
        EXPECT_EQ(e.Message(), "Invalid list");
    }
}

struct Bookmarked {
    TFakeHost host;
    TSynEdit edit{host};
    std::vector<int> placed;
    std::vector<int> cleared;
    Bookmarked() {
        std::string text;
        // Counts from 1 so that the number in the text equals the line it stands on.
        for (int i = 1; i <= 30; ++i)
            text += "line " + std::to_string(i) + " text\n";
        edit.SetText(text);
    }
    // Opt-in, so a test can also run without handlers. The lambdas capture this, so the fixture
    // must stay where it is.
    void Listen() {
        edit.OnPlaceBookmark = [this](TCustomSynEdit&, TSynEditMark*& m) {
            placed.push_back(m->BookmarkNumber());
        };
        edit.OnClearBookmark = [this](TCustomSynEdit&, TSynEditMark*& m) {
            cleared.push_back(m->BookmarkNumber());
        };
    }
    // 0 means not set, which no real line can be confused with as lines count from 1.
    [[nodiscard]] int LineOf(int n) const {
        return edit.BookMark(n) ? edit.BookMark(n)->Line() : 0;
    }
};

TEST(Bookmarks, OneBookmarkPerNumberAndPerLine) {
    Bookmarked b;
    b.Listen();
    b.edit.SetBookMark(3, 1, 10);
    b.edit.SetBookMark(3, 1, 20);
    EXPECT_EQ(b.LineOf(3), 20);
    EXPECT_EQ(b.edit.Marks().Count(), 1);
    b.edit.SetBookMark(5, 1, 20);
    EXPECT_EQ(b.edit.BookMark(3), nullptr);
    EXPECT_EQ(b.LineOf(5), 20);
    EXPECT_EQ(b.placed, (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(b.cleared, (std::vector<int>{3, 3}));
    // Outside the text or the numbers: nothing.
    for (auto [n, line] : std::vector<std::pair<int, int>>{{-1, 2}, {10, 2}, {1, 0}, {1, 31}})
        b.edit.SetBookMark(n, 1, line);
    EXPECT_EQ(b.edit.Marks().Count(), 1);
    // Without the events set, clearing is quiet and still works.
    b.edit.OnClearBookmark = nullptr;
    b.edit.ClearBookMark(5);
    EXPECT_EQ(b.edit.BookMark(5), nullptr);
    EXPECT_EQ(b.cleared.size(), 2u);
}

TEST(Bookmarks, KeysSetJumpAndToggleThroughTheCommands) {
    Bookmarked b;
    b.edit.SetCaretXY({6, 12}); // a tab-free line: cell 6 is byte 6
    b.edit.RunCommand(ecSetMarker2);
    ASSERT_NE(b.edit.BookMark(2), nullptr);
    EXPECT_EQ((MarkPos{b.edit.BookMark(2)->Line(), b.edit.BookMark(2)->Column()}),
              (MarkPos{12, 6}));
    EXPECT_TRUE(b.edit.BookMark(2)->InternalImage());
    b.edit.SetCaretXY({1, 1});
    b.edit.RunCommand(ecGotoMarker2);
    EXPECT_EQ(b.edit.LogicalCaretXY(), (TPoint{6, 12}));
    // Keys off: no jump.
    b.edit.BookMarkOptions().SetEnableKeys(false);
    b.edit.SetCaretXY({1, 1});
    b.edit.RunCommand(ecGotoMarker2);
    EXPECT_EQ(b.edit.LogicalCaretXY(), (TPoint{1, 1}));
    // Toggle: sets where the caret is, clears when the caret is on its line.
    b.edit.RunCommand(ecToggleMarker2);
    EXPECT_EQ(b.LineOf(2), 1);
    b.edit.RunCommand(ecToggleMarker2);
    EXPECT_EQ(b.edit.BookMark(2), nullptr);
    EXPECT_EQ(b.edit.Marks().Count(), 0);
}

TEST(Bookmarks, FollowEnterAndJoinAsTheUserEdits) {
    Bookmarked b;
    b.edit.SetBookMark(1, 8, 5); // "line 5 text": byte 8 is 't'
    b.edit.SetLogicalCaretXY({3, 5});
    b.edit.RunCommand(ecLineBreak);
    EXPECT_EQ((MarkPos{b.LineOf(1), b.edit.BookMark(1)->Column()}), (MarkPos{6, 6}));
    // Deleting the line break before it puts it back at the same text position.
    b.edit.RunCommand(ecDeleteLastChar);
    EXPECT_EQ((MarkPos{b.LineOf(1), b.edit.BookMark(1)->Column()}), (MarkPos{5, 8}));
    // Enter after its column leaves it.
    b.edit.SetLogicalCaretXY({10, 5});
    b.edit.RunCommand(ecLineBreak);
    EXPECT_EQ((MarkPos{b.LineOf(1), b.edit.BookMark(1)->Column()}), (MarkPos{5, 8}));
}

} // namespace
