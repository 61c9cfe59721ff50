// The line store: list operations, notifications and their merging, editing operations, flags.
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>
#include <stdexcept>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace quillet;

namespace {

// Records every notification the store delivers, as readable lines.
struct Recorder {
    std::vector<std::string> log;
    TSynEditStringList& lines;

    explicit Recorder(TSynEditStringList& l) : lines(l) {
        // The cast relies on the numbering of TSynNotifyKind: 0 to 2 take a line-range handler, 3
        // the text-edit handler, and those from 4 up a simple one. Inserting a new kind in the
        // middle would shift the numbers in every expected log below.
        for (int k = 0; k <= 2; ++k)
            lines.Subscribe(TSynNotifyKind(k), this,
                            TLineRangeHandler([this, k](TSynEditStrings*, int index, int count) {
                                log.push_back(std::to_string(k) + ":" + std::to_string(index) +
                                              "," + std::to_string(count));
                            }));
        lines.Subscribe(TSynNotifyKind::TextEdited, this,
                        TLineEditHandler([this](TSynEditStrings*, int y, int x, int len, int breaks,
                                                const std::string& text) {
                            log.push_back("3:" + std::to_string(y) + "," + std::to_string(x) + "," +
                                          std::to_string(len) + "," + std::to_string(breaks) + "," +
                                          text);
                        }));
        for (int k = 4; k < kNotifyKindCount; ++k)
            lines.Subscribe(TSynNotifyKind(k), this,
                            TSimpleHandler([this, k](void*) { log.push_back(std::to_string(k)); }));
    }
    // Uses the same owner key as the subscriptions. Without this the store would keep handlers
    // whose captured pointer dangles.
    ~Recorder() {
        for (int k = 0; k < kNotifyKindCount; ++k)
            lines.Unsubscribe(TSynNotifyKind(k), this);
    }
    // Empties the log as it returns it, so each check sees just what was delivered since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

std::vector<std::string> AllLines(const TSynEditStrings& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i)
        out.push_back(lines.Get(i));
    return out;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(LineStore, PlainListOperations) {
    TSynEditStringList lines;
    // Reading outside the rows gives an empty string or a null object instead of raising, unlike
    // the changing calls in the next test.
    EXPECT_EQ(lines.Get(-1), "");
    EXPECT_EQ(lines.Get(0), "");
    lines.Put(0, "x"); // on an empty list, Put adds
    EXPECT_EQ(AllLines(lines), Lines{"x"});
    lines.Add("y");
    lines.Insert(0, "w");
    EXPECT_EQ(AllLines(lines), (Lines{"w", "x", "y"}));
    EXPECT_EQ(lines.Get(3), "");
    EXPECT_EQ(lines.Objects(7), nullptr);
    lines.Delete(1);
    EXPECT_EQ(AllLines(lines), (Lines{"w", "y"}));
    // The blank rows go in before row 1, so "y" moves from index 1 to index 3.
    lines.AddBlankLines(1, 2);
    EXPECT_EQ(AllLines(lines), (Lines{"w", "", "", "y"}));
    lines.RemoveLines(0, 0); // a count below one does nothing
    EXPECT_EQ(lines.Count(), 4);
    int marker;
    lines.SetObject(3, &marker); // per-line objects follow their rows
    lines.Insert(0, "v");
    EXPECT_EQ(lines.Objects(4), &marker);
    EXPECT_EQ(lines.Objects(3), nullptr);
    lines.Delete(0);
    // Deleting "v" has put "y" back at index 3. Its replacement has 13 characters, and once that
    // row goes the longest left is "w" with 1, so the cached longest length must be able to shrink
    // as well as grow.
    lines.Put(3, "a longer line");
    EXPECT_EQ(lines.LongestLineLength(), 13);
    lines.RemoveLines(3, 1);
    EXPECT_EQ(lines.LongestLineLength(), 1);
}

TEST(LineStore, ErrorsCarryTheirMessagesAndLeaveRowsAlone) {
    TSynEditStringList lines;
    lines.SetText("a\nb\n");
    // Turns a raised ESynError into its text. A call that raises nothing yields "no error", which
    // shows up as a mismatch, and an exception of another type passes through and fails the test.
    auto message = [](auto&& fn) {
        try {
            fn();
        } catch (const ESynError& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { lines.Put(5, "x"); }), "Invalid stringlist index 5");
    EXPECT_EQ(message([&] { lines.Insert(-1, "x"); }), "Invalid stringlist index -1");
    EXPECT_EQ(message([&] { lines.Delete(2); }), "Invalid stringlist index 2");
    EXPECT_EQ(message([&] { lines.AddBlankLines(3, 1); }), "Invalid stringlist index 3");
    // The expected text takes the capacity from the store, so the check does not depend on how far
    // the list has grown its allocation.
    EXPECT_EQ(message([&] { (void)lines.LineBytes(-1); }),
              "Bad Index cnt= 2 cap= " + std::to_string(lines.Capacity()) + " idx= -1");
    // Line-range and simple notifications carry different handler types, so each Notify call must
    // refuse a kind that belongs to the other.
    EXPECT_EQ(message([&] {
                  lines.NotifyLines(TSynNotifyKind::Cleared, {&lines, 0, 0});
              }),
              "Invalid");
    EXPECT_EQ(message([&] { lines.NotifySimple(TSynNotifyKind::LineCountChanged, &lines); }),
              "Invalid");
    // A text edit's 1-based line cannot pass for a line range.
    EXPECT_EQ(message([&] {
                  lines.NotifyLines(TSynNotifyKind::TextEdited, {&lines, 1, 0});
              }),
              "Invalid");
    // Two rows are stored, so a capacity of 1 would cut one off.
    EXPECT_EQ(message([&] { lines.SetCapacity(1); }), "Bad Capacity");
    EXPECT_EQ(AllLines(lines), (Lines{"a", "b"}));
    // A call that raises must not leave an update open, or later notifications would be held back
    // for good.
    EXPECT_EQ(lines.UpdateCount(), 0);
}

TEST(LineStore, TextAssignmentSplitsAtEveryKindOfBreak) {
    // Two different break characters in a row count as one break, two equal ones as two. In
    // "a\n\r\nb" the first pair is one break and the remaining \n a second, which gives "a", "",
    // "b". A break at the very end opens no further row, so "a\n" is one row and "\n" one empty
    // row.
    struct Case {
        std::string text;
        Lines expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {std::string("n\0l\n\xff\xfe", 6), {std::string("n\0l", 3), "\xff\xfe"}},
    };
    for (const Case& c : cases) {
        TSynEditStringList lines;
        // A row from before shows that the assignment replaces the contents; for the empty text
        // the list must end with no rows at all.
        lines.Add("old");
        lines.SetText(c.text);
        EXPECT_EQ(AllLines(lines), c.expected) << "text: " << c.text;
    }
}

TEST(LineStore, BulkInsertInsideOneUpdateIsOneMergedNotification) {
    TSynEditStringList lines;
    Recorder rec(lines);
    // Each insertion lands at the end of the range already held: after rows 0 to 4 are held as 0,5
    // the next comes at 5 and makes it 0,6. The single result is delivered between the opening
    // pair 9, 11 and the closing pair 12, 10.
    lines.BeginUpdate();
    for (int i = 0; i < 1000; ++i)
        lines.Insert(i, "line");
    lines.EndUpdate();
    EXPECT_EQ(rec.Take(), (Lines{"9", "11", "0:0,1000", "12", "10"}));

    // Outside an update every call is delivered at once, inside its own bracket.
    lines.Put(0, "x");
    EXPECT_EQ(rec.Take(), (Lines{"9", "11", "1:0,1", "12", "10"}));
}

TEST(LineStore, HeldBackLineCountMergeRules) {
    // Each case: a held insertion at 10 of 5 lines, then one more notification inside the update.
    struct Case {
        const char* what;
        TSynNotifyKind kind;
        int index, count;
        Lines delivered;
    } cases[] = {
        {"insert at held start merges", TSynNotifyKind::LineCountChanged, 10, 2, {"0:10,7"}},
        {"insert at held end merges", TSynNotifyKind::LineCountChanged, 15, 1, {"0:10,6"}},
        {"insert past held end does not",
         TSynNotifyKind::LineCountChanged,
         16,
         1,
         {"0:10,5", "0:16,1"}},
        {"insert before held start does not",
         TSynNotifyKind::LineCountChanged,
         9,
         1,
         {"0:10,5", "0:9,1"}},
        {"deletion inside merges", TSynNotifyKind::LineCountChanged, 11, -3, {"0:10,2"}},
        {"deletion of all cancels", TSynNotifyKind::LineCountChanged, 10, -5, {}},
        {"deletion reaching past does not",
         TSynNotifyKind::LineCountChanged,
         12,
         -4,
         {"0:10,5", "0:12,-4"}},
        {"text change inside is dropped", TSynNotifyKind::LineTextChanged, 11, 4, {"0:10,5"}},
        {"text change reaching out is kept",
         TSynNotifyKind::LineTextChanged,
         11,
         5,
         {"0:10,5", "1:11,5"}},
    };
    // The held insertion covers rows 10 to 14. A further insertion merges from index 10 up to and
    // including 15. A deletion merges if it lies wholly inside: 11,-3 takes rows 11 to 13 and
    // leaves 5 - 3 = 2, while 12,-4 reaches row 15 and stays separate. A text change of rows 11 to
    // 14 says nothing new about rows just inserted, but 11,5 also touches row 15.
    for (const Case& c : cases) {
        TSynEditStringList lines;
        Recorder rec(lines);
        lines.BeginUpdate();
        // The notifications are sent by hand while the store has no rows, so the merging is
        // exercised on the index and count alone.
        lines.NotifyLines(TSynNotifyKind::LineCountChanged, {&lines, 10, 5});
        lines.NotifyLines(c.kind, {&lines, c.index, c.count});
        lines.EndUpdate();
        Lines got;
        // Keeps the entries of one-digit kinds with details and drops the bare update numbers. For
        // "9" the index equals the size, where a std::string yields a NUL character, so the test
        // is valid for it too.
        for (const std::string& s : rec.Take())
            if (s[1] == ':') got.push_back(s);
        EXPECT_EQ(got, c.delivered) << c.what;
    }

    // A notification from another sender never merges; a simple one flushes the held one first.
    TSynEditStringList lines, other;
    Recorder rec(lines);
    lines.BeginUpdate();
    lines.NotifyLines(TSynNotifyKind::LineCountChanged, {&lines, 0, 1});
    // The other sender's range pushes out the one held for lines, and the range at 3 then pushes
    // out that one. The log does not record senders, which is why "0:0,1" appears twice.
    lines.NotifyLines(TSynNotifyKind::LineCountChanged, {&other, 0, 1});
    lines.NotifyLines(TSynNotifyKind::LineCountChanged, {&lines, 3, 1});
    lines.NotifySimple(TSynNotifyKind::ModifiedChanged, &lines);
    lines.EndUpdate();
    EXPECT_EQ(rec.Take(), (Lines{"9", "11", "0:0,1", "0:0,1", "0:3,1", "6", "12", "10"}));
}

TEST(LineStore, ListenersAreCalledNewestFirstAndMayRemoveThemselves) {
    TSynEditStringList lines;
    std::vector<int> calls;
    // Only the addresses of these elements matter: they are the keys by which a subscription is
    // found again.
    int owners[3];
    lines.Subscribe(TSynNotifyKind::Cleared, &owners[0],
                    TSimpleHandler([&](void*) { calls.push_back(0); }));
    lines.Subscribe(TSynNotifyKind::Cleared, &owners[1], TSimpleHandler([&](void*) {
                        calls.push_back(1);
                        lines.Unsubscribe(TSynNotifyKind::Cleared, &owners[1]);
                    }));
    lines.Subscribe(TSynNotifyKind::Cleared, &owners[2],
                    TSimpleHandler([&](void*) { calls.push_back(2); }));
    lines.Clear(); // empty: nothing is sent
    EXPECT_TRUE(calls.empty());
    lines.Add("x");
    lines.Clear();
    // The listener in the middle removes itself during the delivery, and the older one after it
    // must still get its call. The second Clear then reaches just the two that remain.
    EXPECT_EQ(calls, (std::vector<int>{2, 1, 0}));
    calls.clear();
    lines.Add("x");
    lines.Clear();
    EXPECT_EQ(calls, (std::vector<int>{2, 0}));
}

// A lock every listener takes must reach every listener's release too: a failing listener does
// not keep the older ones from their call, and its error is raised after them.
TEST(LineStore, AFailingListenerOfALockReleaseLetsTheOthersRunThenRaises) {
    TSynEditStringList lines;
    std::vector<int> calls;
    int owners[3];
    lines.Subscribe(TSynNotifyKind::PaintLockReleased, &owners[0],
                    TSimpleHandler([&](void*) { calls.push_back(0); }));
    lines.Subscribe(TSynNotifyKind::PaintLockReleased, &owners[1], TSimpleHandler([&](void*) {
                        calls.push_back(1);
                        throw std::bad_alloc();
                    }));
    lines.Subscribe(TSynNotifyKind::PaintLockReleased, &owners[2], TSimpleHandler([&](void*) {
                        calls.push_back(2);
                        throw std::runtime_error("second");
                    }));
    // Owner 2 is the newest and fails first, owner 1 fails next with bad_alloc, and owner 0 still
    // runs. Only runtime_error is caught here, so if the later bad_alloc were raised instead, the
    // test would fail.
    try {
        lines.NotifySimple(TSynNotifyKind::PaintLockReleased, nullptr);
        ADD_FAILURE() << "nothing raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "second") << "the first failure is the one raised";
    }
    EXPECT_EQ(calls, (std::vector<int>{2, 1, 0}));
}

TEST(LineStore, AListenerRemovingAnOlderOneIsCalledOnce) {
    TSynEditStringList lines;
    std::vector<int> calls;
    int owners[3];
    lines.Subscribe(TSynNotifyKind::LineTextChanged, &owners[0],
                    TLineRangeHandler([&](TSynEditStrings*, int, int) { calls.push_back(0); }));
    lines.Subscribe(TSynNotifyKind::LineTextChanged, &owners[1],
                    TLineRangeHandler([&](TSynEditStrings*, int, int) { calls.push_back(1); }));
    lines.Subscribe(TSynNotifyKind::LineTextChanged, &owners[2],
                    TLineRangeHandler([&](TSynEditStrings*, int, int) {
                        calls.push_back(2);
                        // Removing the oldest entry moves the newer ones down one place. A
                        // delivery that merely counted positions down from 2 would then find this
                        // listener again at position 1 and call it twice.
                        lines.Unsubscribe(TSynNotifyKind::LineTextChanged, &owners[0]);
                    }));
    // Adding a row is reported as a change of line count, so the Put below is the one call that
    // reaches these listeners.
    lines.Add("x");
    lines.Put(0, "y");
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
}

TEST(LineStore, MutedKindsAreNotDelivered) {
    TSynEditStringList lines;
    Recorder rec(lines);
    // The four kinds that bracket an update are silenced so that the log holds row notifications
    // alone.
    lines.MuteKind(TSynNotifyKind::UpdateBegun, true);
    lines.MuteKind(TSynNotifyKind::UpdateBegunLate, true);
    lines.MuteKind(TSynNotifyKind::UpdateEnded, true);
    lines.MuteKind(TSynNotifyKind::UpdateEndingEarly, true);
    lines.MuteKind(TSynNotifyKind::LineTextChanged, true);
    lines.Add("a");
    lines.Put(0, "b");
    EXPECT_EQ(rec.Take(), (Lines{"0:0,1"}));
    lines.MuteKind(TSynNotifyKind::LineTextChanged, false);
    // If the surplus unmute took the count to -1, a later mute would bring it back to 0 and
    // silence nothing.
    lines.MuteKind(TSynNotifyKind::LineTextChanged, false); // not below zero
    lines.Put(0, "c");
    EXPECT_EQ(rec.Take(), (Lines{"1:0,1"}));
}

TEST(LineStore, EditingOperationsAndTheirNotifications) {
    TSynEditStringList lines;
    lines.Add("abc");
    Recorder rec(lines);

    // Columns and lines are 1-based and columns count bytes. "abc" ends at column 3, so reaching
    // column 10 takes six spaces. The stored insertion therefore starts at column 4 and is 6 + 2 =
    // 8 bytes long, and the undo item and the notification both carry the padded text.
    lines.InsertText(10, 1, "ab");
    EXPECT_EQ(lines.Get(0), "abc      ab");
    const auto& group = lines.Undos().Group(lines.Undos().GroupCount() - 1);
    auto* item = dynamic_cast<TSynEditUndoTxtInsert*>(&group.Item(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->byteX_, 4);
    EXPECT_EQ(item->byteLen_, 8);
    Lines log = rec.Take();
    EXPECT_EQ(log.back(), "3:1,4,8,0,      ab");

    // The line has 11 bytes, so a request for 100 from column 2 is cut to the 10 that exist, and
    // the notification reports that real length as a negative number.
    lines.DeleteText(2, 1, 100);
    EXPECT_EQ(lines.Get(0), "a");
    EXPECT_EQ(rec.Take().back(), "3:1,2,-10,0,");

    // Column 2 is just past the end of "a" and gives an empty line below it; column 1 then gives
    // an empty line above.
    lines.BreakLine(2, 1);
    lines.BreakLine(1, 1);
    EXPECT_EQ(AllLines(lines), (Lines{"", "a", ""}));
    // The given text goes between the two joined lines: "" + "xy" + "a".
    lines.JoinLines(1, "xy");
    EXPECT_EQ(AllLines(lines), (Lines{"xya", ""}));
    rec.Take();
    lines.InsertLineRun(2, 2, "t");
    EXPECT_EQ(AllLines(lines), (Lines{"xya", "t", "", ""}));
    lines.DeleteLineRun(1, 3);
    EXPECT_EQ(AllLines(lines), (Lines{""}));
    EXPECT_EQ(lines.InEditAction(), 0);

    TSynEditStringList empty;
    // A store without rows is treated as if it held one empty line, so breaking it gives two.
    empty.BreakLine(1, 1);
    EXPECT_EQ(AllLines(empty), (Lines{"", ""}));
    empty.JoinLines(2, "x"); // nothing below the last line: no change
    EXPECT_EQ(AllLines(empty), (Lines{"", ""}));
}

TEST(LineStore, LineStatesFollowEditsAndSaves) {
    TSynEditStringList lines;
    lines.SetText("1\n2\n3\n4\n");
    EXPECT_EQ(lines.LineState(1), TSynLineState::slsNone);
    lines.MarkModified(2, 3);
    lines.MarkSaved();
    EXPECT_EQ(lines.LineState(1), TSynLineState::slsSaved);
    EXPECT_EQ(lines.LineState(2), TSynLineState::slsSaved);
    EXPECT_EQ(lines.LineState(3), TSynLineState::slsNone);
    lines.InsertText(1, 2, "x");
    EXPECT_EQ(lines.LineState(1), TSynLineState::slsUnsaved);
    EXPECT_EQ(lines.LineFlags(99), 0u);
}

TEST(LineStore, NulBytesAndInvalidUtf8AreOrdinaryContent) {
    TSynEditStringList lines;
    // The explicit lengths here are needed because a string built from the bare literal would end
    // at its first NUL byte.
    const std::string odd("\0\xc3\x28\xff\0", 5);
    lines.Add(odd);
    lines.InsertText(2, 1, std::string("\0", 1));
    EXPECT_EQ(lines.Get(0), std::string("\0\0\xc3\x28\xff\0", 6));
    lines.UndoGroup();
    EXPECT_EQ(lines.Get(0), odd);
    EXPECT_EQ(lines.LineBytes(0).size(), 5u);
}

TEST(LineStore, RangeStoragesFollowTheRows) {
    // A per-line storage of ints that also records the hooks it is given.
    struct IntStorage : TSynManagedStorageMem {
        IntStorage() : TSynManagedStorageMem(sizeof(int)) {}
        int& At(int index) { return RowAt<int>(index); }
        void LinesInserted(int index, int count) override {
            hooks.push_back("+" + std::to_string(index) + "," + std::to_string(count));
        }
        void LinesDeleted(int index, int count) override {
            hooks.push_back("-" + std::to_string(index) + "," + std::to_string(count));
        }
        void LinesChanged(int index, int count) override {
            hooks.push_back("~" + std::to_string(index) + "," + std::to_string(count));
        }
        Lines hooks;
    };
    TSynEditStringList lines;
    lines.SetText("a\nb\nc\n");
    auto storage = std::make_shared<IntStorage>();
    // Its address alone identifies the storage, and the value is never read.
    int key;
    lines.SetRangeStorage(&key, storage);
    ASSERT_EQ(lines.RangeStorage(&key), storage.get());
    EXPECT_EQ(storage->Count(), 3);
    for (int i = 0; i < 3; ++i)
        storage->At(i) = 10 + i;
    // Attaching may already have called hooks; the log should cover only the three edits below.
    storage->hooks.clear();

    // The values run 10, 11, 12 at first, then 10, 0, 11, 12 after the insertion and 0, 11, 12
    // after the deletion. Put changes text only, so it calls LinesChanged and leaves the row's
    // value alone. An insertion calls LinesInserted and then LinesChanged for the same rows.
    lines.Insert(1, "new");
    lines.Delete(0);
    lines.Put(2, "C");
    EXPECT_EQ(storage->Count(), 3);
    EXPECT_EQ(storage->At(0), 0); // the inserted row starts zeroed
    EXPECT_EQ(storage->At(1), 11);
    EXPECT_EQ(storage->At(2), 12);
    EXPECT_EQ(storage->hooks, (Lines{"+1,1", "~1,1", "-0,1", "~2,1"}));

    lines.SetRangeStorage(&key, nullptr);
    EXPECT_EQ(lines.RangeStorage(&key), nullptr);
    lines.SetRangeStorage(&key, nullptr); // removing one that is not there is harmless
}

// Lines added in bulk lie back to back in one block, yet every row still changes on its own;
// the block goes when its last line does (the sanitizer build checks the freeing).
TEST(LineStore, BulkLinesShareABlockAndChangeOneByOne) {
    TSynEditStringList lines;
    Lines model;
    for (int i = 0; i < 50; ++i)
        model.push_back(i % 7 == 3 ? "" : "line " + std::to_string(i));
    lines.AddStrings(model);
    std::vector<std::string_view> run(50);
    ASSERT_EQ(lines.LineBytesRun(0, run), 50);
    for (std::size_t i = 1; i < run.size(); ++i) {
        // An empty line has no bytes whose place could be compared, so pairs with one are skipped.
        if (run[i].empty() || run[i - 1].empty()) continue;
        EXPECT_EQ(run[i].data(), run[i - 1].data() + run[i - 1].size());
    }

    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < 400; ++step) {
        const int n = int(model.size());
        // The upper bound is held at 0 because a distribution from 0 to -1 is not allowed when the
        // model has run empty; the cases that need a row test n themselves.
        const int at = pick(0, std::max(n - 1, 0));
        switch (pick(0, 4)) {
        case 0:
            if (n) {
                lines.Put(at, "put " + std::to_string(step));
                model[std::size_t(at)] = "put " + std::to_string(step);
            }
            break;
        case 1:
            if (n) {
                const int count = pick(1, std::min(3, n - at));
                lines.RemoveLines(at, count);
                model.erase(model.begin() + at, model.begin() + at + count);
            }
            break;
        case 2: {
            // These strings are gone again when the rows are compared after the switch, so the
            // store's rows must not depend on them.
            const Lines added{"bulk a", "", "bulk " + std::to_string(step)};
            const std::vector<std::string_view> views(added.begin(), added.end());
            lines.AddLinesAt(std::min(at, n), views);
            model.insert(model.begin() + std::min(at, n), added.begin(), added.end());
            break;
        }
        case 3:
            lines.Insert(std::min(at, n), "one");
            model.insert(model.begin() + std::min(at, n), "one");
            break;
        case 4:
            if (n) {
                lines.InsertText(1, at + 1, "x");
                model[std::size_t(at)].insert(0, "x");
            }
            break;
        }
        ASSERT_EQ(AllLines(lines), model) << "step " << step;
    }
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
}

TEST(StorageMem, GrowthShrinkAndMove) {
    struct Ints : TSynEditStorageMem {
        Ints() : TSynEditStorageMem(sizeof(int)) {}
        int& At(int index) { return RowAt<int>(index); }
    } m;
    m.InsertRows(0, 4);
    EXPECT_EQ(m.Capacity(), 12); // the new count + 8
    for (int i = 0; i < 4; ++i)
        m.At(i) = i + 1;
    // Rows 0 and 1 overwrite rows 2 and 3, and the places they left are zeroed: 1, 2, 3, 4 becomes
    // 0, 0, 1, 2.
    m.Move(0, 2, 2);
    EXPECT_EQ((std::vector<int>{m.At(0), m.At(1), m.At(2), m.At(3)}),
              (std::vector<int>{0, 0, 1, 2}));
    m.InsertRows(4, 30);
    EXPECT_EQ(m.Capacity(), 42);
    m.DeleteRows(0, 30);
    EXPECT_EQ(m.Count(), 4);
    EXPECT_EQ(m.Capacity(), 40); // 42 - 4/2
    // SetCount does not grow the allocation, so one row more than the capacity of 40 is refused.
    // Moving rows onto themselves and changing the item size while rows exist are refused as well.
    EXPECT_THROW(m.SetCount(41), ESynError);
    EXPECT_THROW(m.Move(1, 1, 1), ESynError);
    EXPECT_THROW(m.SetItemSize(8), ESynError);
}

// Rows keep their values and spare rows read as zero whatever the place of the last edit.
TEST(StorageMem, RowsFollowAModelUnderRandomEdits) {
    struct Ints : TSynEditStorageMem {
        Ints() : TSynEditStorageMem(sizeof(int)) {}
        int& At(int index) { return RowAt<int>(index); }
        // Fills by bytes, so an int row filled with 0x11 reads as 0x11111111 in the model.
        void Fill(int index, int count) { FillRows(index, count, std::byte{0x11}); }
    } m;
    std::vector<int> model;
    std::mt19937 random(7);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    int next = 1;
    for (int step = 0; step < 3000; ++step) {
        const int count = int(model.size());
        switch (pick(7)) {
        case 0:
        case 1:
        case 2: {
            const int at = pick(count + 1), n = 1 + pick(5);
            m.InsertRows(at, n);
            model.insert(model.begin() + at, std::size_t(n), 0);
            for (int i = at; i < at + n; ++i)
                EXPECT_EQ(m.At(i), 0) << "gained rows are zero, step " << step;
            // Each insertion writes a value not used before into its first row, so a row that ends
            // up in the wrong place cannot pass for its neighbour.
            m.At(at) = model[std::size_t(at)] = next++;
            break;
        }
        case 3:
        case 4:
            if (count > 0) {
                const int at = pick(count), n = 1 + pick(std::min(count - at, 4));
                m.DeleteRows(at, n);
                model.erase(model.begin() + at, model.begin() + at + n);
            }
            break;
        case 5:
            if (count > 0) {
                const int at = pick(count), n = 1 + pick(std::min(count - at, 6));
                m.Fill(at, n);
                std::fill(model.begin() + at, model.begin() + at + n, 0x11111111);
            }
            break;
        default:
            if (count > 2 && pick(10) == 0) {
                // Dropping two rows and taking them back must yield zeros, not the old values, so
                // the rows given up have to be cleared.
                m.SetCount(count - 2);
                model.resize(std::size_t(count - 2));
                m.SetCount(count);
                model.resize(std::size_t(count), 0);
            }
        }
        ASSERT_EQ(m.Count(), int(model.size()));
        for (int i = 0; i < m.Count(); ++i)
            ASSERT_EQ(m.At(i), model[std::size_t(i)]) << "row " << i << " step " << step;
        // Reads past Count up to Capacity on purpose: SetCount can turn these rows into live ones,
        // which must then start at zero.
        for (int i = m.Count(); i < m.Capacity(); ++i)
            ASSERT_EQ(m.At(i), 0) << "spare row " << i << " step " << step;
    }
}

TEST(StorageMem, WideningKeepsEveryRowsValueWhereverTheGapIs) {
    struct Values : TSynEditStorageMem {
        Values() : TSynEditStorageMem(sizeof(std::uint32_t)) {}
        void Widen() { WidenRows(sizeof(std::uint64_t)); }
        // Reads with the type that matches the current item size, so it works both before and
        // after Widen.
        std::uint64_t At(int index) {
            return ItemSize() == 4 ? RowAt<std::uint32_t>(index) : RowAt<std::uint64_t>(index);
        }
        void Set(int index, std::uint32_t value) { RowAt<std::uint32_t>(index) = value; }
    } m;
    m.InsertRows(0, 50);
    // The top bit is set in each value, so a widening that extended the sign would show in the
    // upper half.
    for (int i = 0; i < 50; ++i)
        m.Set(i, 0xFFFFFF00u + std::uint32_t(i));
    m.DeleteRows(10, 5); // the gap in the middle
    m.InsertRows(20, 2);
    m.Widen();
    EXPECT_EQ(m.ItemSize(), 8);
    ASSERT_EQ(m.Count(), 47);
    for (int i = 0; i < 47; ++i) {
        // Rows 10 to 14 were deleted, then two zero rows were put in at 20. Row 10 thus holds the
        // old row 15, and row 22 the old row 25, which is 22 - 2 + 5.
        const std::uint64_t expected = i < 10   ? 0xFFFFFF00u + i
                                       : i < 20 ? 0xFFFFFF00u + i + 5
                                       : i < 22 ? 0
                                                : 0xFFFFFF00u + i + 3;
        EXPECT_EQ(m.At(i), expected) << i;
    }
    for (int i = m.Count(); i < m.Capacity(); ++i)
        EXPECT_EQ(m.At(i), 0u) << "spare " << i;
}

// A run of lines handed out in one call reads across the place of the last edit.
TEST(LineStore, LineRunsReadAcrossTheLastEditedPlace) {
    TSynEditStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.Add("line " + std::to_string(i));
    lines.Insert(17, "inserted");
    lines.Delete(30);
    std::vector<std::string_view> run(64);
    // The span has 64 places but only 37 rows follow from row 3, so the result is the number of
    // views filled, not the size of the span.
    ASSERT_EQ(lines.LineBytesRun(3, run), lines.Count() - 3);
    for (int i = 3; i < lines.Count(); ++i)
        EXPECT_EQ(run[std::size_t(i - 3)], lines.Get(i)) << i;
}

TEST(LineStore, TextStampAndModifiedFlag) {
    TSynEditStringList lines;
    std::int64_t stamp = lines.TextStamp();
    lines.Add("x");
    EXPECT_GT(lines.TextStamp(), stamp);
    stamp = lines.TextStamp();
    // Setting the flag moves the stamp too, although no text changes.
    lines.SetModified(true);
    EXPECT_GT(lines.TextStamp(), stamp);
    int changes = 0;
    lines.Subscribe(TSynNotifyKind::ModifiedChanged, &changes,
                    TSimpleHandler([&](void*) { ++changes; }));
    // The flag is already set, so of these three calls only the first change to false is reported.
    lines.SetModified(true);
    lines.SetModified(false);
    lines.SetModified(false);
    EXPECT_EQ(changes, 1);
}

TEST(LineStore, AnUpdateOpenedWhileAnUpdateEndsIsQuietAtBothEnds) {
    TSynEditStringList lines;
    int begun = 0, ended = 0;
    lines.Subscribe(TSynNotifyKind::UpdateBegun, &begun, TSimpleHandler([&](void*) { ++begun; }));
    lines.Subscribe(TSynNotifyKind::UpdateEnded, &ended, TSimpleHandler([&](void*) {
                        ++ended;
                        // The condition stops the listener from adding rows without end should the
                        // inner update report its own end. With that update quiet on both sides
                        // the counters stay equal, and the count of 2 shows that the inner row was
                        // still added.
                        if (ended == 1) lines.Add("from a listener"); // opens and closes an update
                    }));
    lines.Add("x");
    EXPECT_EQ(begun, ended);
    EXPECT_EQ(lines.Count(), 2);
}
