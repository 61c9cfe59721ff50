// The highlighter framework: attributes, change notification, range stores, pending lines and
// the oracle that incremental scanning equals a fresh scan from the top.
#include "highlight/SynEditHighlighter.h"
#include "highlight/SynHighlighterCpp.h"
#include "tests/highlight/language_harness.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>
#include <random>

namespace quillet {
namespace {

using Cpp = TSynCppSyn;

// Records the lines it was asked to begin, so tests can see how far scanning went.
class CountingCpp : public TSynCppSyn {
public:
    // Notes the index before handing the line on. Tests clear the list after the first scan, so
    // that it shows what one edit caused.
    void BeginLine(std::string_view text, int index) override {
        begun.push_back(index);
        TSynCppSyn::BeginLine(text, index);
    }
    // Line indexes in scanning order. Repeats are kept, so a line scanned twice can be seen from
    // the length alone.
    std::vector<int> begun;
};

// The line index and count of one notice, comparable so that whole lists can be checked at once.
struct Report {
    int index, count;
    friend bool operator==(const Report&, const Report&) = default;
};
std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << "(" << r.index << ", " << r.count << ")";
}

// Collects the highlighting-changed notices of a line store.
struct ReportLog {
    // The log's own address identifies the subscription and is captured by the handler, so a log
    // must stay where it was created. The line store has to outlive it, which is why tests declare
    // the lines first.
    explicit ReportLog(TSynEditStrings& lines) : lines_(lines) {
        lines_.Subscribe(TSynNotifyKind::HighlightChanged, this,
                         TLineRangeHandler([this](TSynEditStrings*, int index, int count) {
                             reports.push_back({index, count});
                         }));
    }
    ~ReportLog() { lines_.Unsubscribe(TSynNotifyKind::HighlightChanged, this); }
    std::vector<Report> reports;

private:
    TSynEditStrings& lines_;
};

// Both ends are included: Range(3, 5) gives 3, 4, 5. A last value below the first gives an empty
// list.
std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

// Each line ends in a newline, and the store does not count an empty line after the last one:
// ManyLines(10) makes ten lines, indexes 0 to 9.
std::string ManyLines(int count, const std::string& line = "a") {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

// ---- attributes

TEST(HighlighterAttributes, ConstructionDefaults) {
    TSynHighlighterAttributes a("Comment");
    EXPECT_EQ(a.KeyName(), "Comment");
    EXPECT_EQ(a.DisplayName(), "Comment");
    EXPECT_EQ(a.Background(), clNone);
    EXPECT_EQ(a.Foreground(), clNone);
    EXPECT_EQ(a.FrameColor(), clNone);
    EXPECT_EQ(a.FrameEdges(), TSynFrameEdges::sfeAround);
    EXPECT_EQ(a.FrameStyle(), TSynLineStyle::slsSolid);
    EXPECT_EQ(a.Style(), 0);
    EXPECT_EQ(a.StyleMask(), 0);
    // A new attribute offers every feature bit but the style mask.
    EXPECT_EQ(a.FeatureSet(), kAllAttrFeatures & ~hafStyleMask);
    EXPECT_TRUE(a.IsDefault());

    // With two arguments the first is the name shown and the second the key for lookups; with one
    // argument the same text serves as both.
    TSynHighlighterAttributes keyed("Shown", "key");
    EXPECT_EQ(keyed.KeyName(), "key");
    EXPECT_EQ(keyed.DisplayName(), "Shown");
}

TEST(HighlighterAttributes, ChangesAreReportedOncePerBracketAndOnlyWhenDifferent) {
    TSynHighlighterAttributes a("X");
    int calls = 0;
    a.SetOnChange([&](TSynHighlighterAttributes* sender) {
        EXPECT_EQ(sender, &a);
        ++calls;
    });
    a.SetForeground(clNone);
    EXPECT_EQ(calls, 0) << "same value";
    a.SetForeground(clRed);
    EXPECT_EQ(calls, 1);
    {
        // Guards nest. Two values change inside the inner one, but the report waits until the
        // outer one closes, so the count goes from 1 to 2 and not to 3.
        TSynAttributeChangeGuard outer(a);
        {
            TSynAttributeChangeGuard inner(a);
            a.SetBackground(clBlue);
            a.SetStyle(fsBold);
        }
        EXPECT_EQ(calls, 1) << "inner bracket closed, outer still open";
    }
    EXPECT_EQ(calls, 2);
    { TSynAttributeChangeGuard bracket(a); }
    EXPECT_EQ(calls, 2) << "a bracket without a change reports nothing";
}

TEST(HighlighterAttributes, AssignCopiesEverythingAndReportsOnce) {
    TSynHighlighterAttributes from("From", "fromKey");
    from.SetBackground(clYellow);
    from.SetForeground(clGreen);
    from.SetFrameColor(clRed);
    from.SetFrameEdges(TSynFrameEdges::sfeBottom);
    from.SetFrameStyle(TSynLineStyle::slsWaved);
    from.SetStyle(fsBold | fsUnderline);
    from.SetStyleMask(fsItalic);
    from.SetFeatureSet(hafForeColor);

    TSynHighlighterAttributes to("To");
    int calls = 0;
    to.SetOnChange([&](TSynHighlighterAttributes*) { ++calls; });
    // The key and the shown name are overwritten along with the colours and styles, while the
    // handler set on the target stays in place. All the differences together make a single report.
    to.Assign(from);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(to.KeyName(), "fromKey");
    EXPECT_EQ(to.DisplayName(), "From");
    EXPECT_EQ(to.Background(), clYellow);
    EXPECT_EQ(to.Foreground(), clGreen);
    EXPECT_EQ(to.FrameColor(), clRed);
    EXPECT_EQ(to.FrameEdges(), TSynFrameEdges::sfeBottom);
    EXPECT_EQ(to.FrameStyle(), TSynLineStyle::slsWaved);
    EXPECT_EQ(to.Style(), fsBold | fsUnderline);
    EXPECT_EQ(to.StyleMask(), fsItalic);
    EXPECT_EQ(to.FeatureSet(), hafForeColor);
    to.Assign(from);
    EXPECT_EQ(calls, 1) << "nothing differed";
}

TEST(DividerDrawConfig, DefaultsAndChangeHandler) {
    TSynDividerDrawConfig config;
    EXPECT_EQ(config.DepthLimit(), 0);
    EXPECT_EQ(config.OuterColor(), clDefault);
    EXPECT_EQ(config.InnerColor(), clDefault);
    int calls = 0;
    config.SetOnChange([&](TSynDividerDrawConfig*) { ++calls; });
    // clDefault is already the value, so nothing is reported. The three calls after it each change
    // something outside a bracket, which makes three reports.
    config.SetOuterColor(clDefault);
    EXPECT_EQ(calls, 0);
    config.SetOuterColor(clRed);
    config.SetInnerColor(clBlue);
    config.SetDepthLimit(2);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(TSynDividerDrawConfigSetting{}.Color, clNone);
}

// ---- highlighter base

TEST(Highlighter, AttributeListIsSortedAndBounded) {
    Cpp hl;
    EXPECT_EQ(hl.AttributeAt(-1), nullptr);
    EXPECT_EQ(hl.AttributeAt(hl.AttributeCount()), nullptr);
    // Strictly less, so this checks the order and also that no two attributes share a key.
    for (int i = 1; i < hl.AttributeCount(); ++i)
        EXPECT_LT(hl.AttributeAt(i - 1)->KeyName(), hl.AttributeAt(i)->KeyName());
    EXPECT_EQ(hl.AttributeByKey("Comment"), hl.CommentAttri());
    EXPECT_EQ(hl.AttributeByKey("nothing"), nullptr);
}

TEST(Highlighter, DuplicateAttributeKeysAreRefused) {
    // The base constructor has already registered "Comment" when this body runs, so the second
    // registration throws out of the constructor and no object comes into being.
    struct Twice : TSynCppSyn {
        Twice() { AddAttribute("Comment"); }
    };
    EXPECT_THROW(Twice{}, ESynError);
}

TEST(Highlighter, BaseDefaults) {
    Cpp hl;
    EXPECT_TRUE(hl.Enabled());
    EXPECT_EQ(hl.WordBreakCharSet(), WordBreakDefault());
    // The count guards the set as a whole, and the samples after it check single members on both
    // sides.
    EXPECT_EQ(WordBreakDefault().count(), 25u);
    EXPECT_TRUE(WordBreakDefault().test('@') && WordBreakDefault().test('\\'));
    EXPECT_FALSE(WordBreakDefault().test('_') || WordBreakDefault().test('#'));
    EXPECT_EQ(hl.DividerConfigCount(), 0);
    // With no divider configurations, index 0 is already out of range. The configuration is then
    // null, while the setting falls back to a value whose colour is clNone.
    EXPECT_EQ(hl.DividerConfig(0), nullptr);
    EXPECT_EQ(hl.DividerSetting(3).Color, clNone);
    EXPECT_EQ(hl.LineEndAttribute(), nullptr);
    EXPECT_EQ(hl.ExampleText(), "");
}

TEST(Highlighter, ChangeNotification) {
    Cpp hl;
    std::vector<std::string> calls;
    bool rescanSeen = false;
    // Just the addresses matter: they are the keys under which the two listeners are hooked and
    // removed.
    int first = 0, second = 0;
    hl.HookAttributeChange(&first, [&](TSynCustomHighlighter* sender) {
        EXPECT_EQ(sender, &hl);
        calls.push_back("first");
        rescanSeen = hl.NeedsFullRescan();
    });
    // Newer listeners run first, so this one removes itself while "first" is still waiting for its
    // turn. The notification must go on to reach it.
    hl.HookAttributeChange(&second, [&](TSynCustomHighlighter*) {
        calls.push_back("second");
        hl.UnhookAttributeChange(&second); // leaving during the call disturbs nobody
    });

    hl.CommentAttri()->SetForeground(clGray);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"})) << "newest first";
    calls.clear();

    hl.CommentAttri()->SetForeground(clGray);
    EXPECT_TRUE(calls.empty()) << "same value";

    {
        // By now "second" is gone, so the two colour changes have to arrive as one call to
        // "first".
        TSynHighlighterChangeGuard bracket(hl);
        hl.KeyAttri()->SetForeground(clBlue);
        hl.NumberAttri()->SetForeground(clPurple);
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "reported once at the bracket's end";

    // The flag has to be still set while listeners run, because they read it to decide how much to
    // scan again. Clearing it before the calls would make rescanSeen false.
    hl.SetNeedsFullRescan(true);
    hl.NotifyHighlightChange();
    EXPECT_TRUE(rescanSeen);
    EXPECT_FALSE(hl.NeedsFullRescan()) << "cleared after the listeners ran";
}

TEST(Highlighter, AssignTakesAttributesByKeyAndSettingsFromTheSameClass) {
    Cpp from;
    from.CommentAttri()->SetForeground(clGray);
    from.KeyAttri()->SetStyle(fsItalic);
    from.SetDefaultFilter("Mine|*.cc");
    from.SetWordBreakCharSet(MakeCharSet(",;"));
    from.SetEnabled(false);

    Cpp to;
    int calls = 0;
    // Hooked before the copy, so that colours, styles, filter, word breaks and the enabled flag
    // together must produce one notification.
    to.HookAttributeChange(&calls, [&](TSynCustomHighlighter*) { ++calls; });
    to.Assign(from);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(to.CommentAttri()->Foreground(), clGray);
    EXPECT_EQ(to.KeyAttri()->Style(), fsItalic);
    EXPECT_EQ(to.DefaultFilter(), "Mine|*.cc");
    EXPECT_EQ(to.WordBreakCharSet(), MakeCharSet(",;"));
    EXPECT_FALSE(to.Enabled());
}

TEST(Highlighter, DestroyedListenersAreTold) {
    // Lives outside the inner scope because the listener writes to it while the highlighter is
    // being destroyed.
    int told = 0;
    {
        Cpp hl;
        hl.HookDestroyed(&told, [&](TSynCustomHighlighter*) { ++told; });
    }
    EXPECT_EQ(told, 1);
}

// ---- range stores and pending lines

TEST(RangeList, PendingIntervalRules) {
    enum Op { Changed, Inserted, Deleted };
    struct Case {
        int first, last; // pending before (-1, -1: none)
        Op op;
        int index, count;
        int lineCount; // rows after the operation
        int wantFirst, wantLast;
    };
    // Intervals include both ends. Changing 16 lines from 5 reaches 5 + 16 - 1 = 20. Inserting 2
    // lines at 3 marks 3 to 5, and a pending 10 to 12 moves to 12 to 14 before the two merge into
    // 3 to 14. A deletion marks the line that takes the place of the removed ones; it widens 5 to
    // 9 down to 2 but does not pull the 9 up.
    const std::vector<Case> cases = {
        {-1, -1, Changed, 5, 1, 30, 5, 5},
        {-1, -1, Changed, 5, 3, 30, 5, 7},
        {10, 12, Changed, 5, 1, 30, 5, 12}, // an edit before a pending interval merges
        {5, 12, Changed, 5, 16, 30, 5, 20}, // and a later, wider change widens it
        {5, 8, Changed, 7, 1, 30, 5, 8},
        {-1, -1, Inserted, 3, 2, 30, 3, 5},  // up to the line after the inserted ones
        {10, 12, Inserted, 3, 2, 30, 3, 14}, // pending lines move down
        {1, 2, Inserted, 5, 3, 30, 1, 8},    // pending lines above the insertion stay
        {1, 5, Inserted, 5, 3, 30, 1, 8},
        {-1, -1, Deleted, 3, 1, 30, 3, 3},
        {5, 9, Deleted, 2, 3, 30, 2, 9},
        {1, 2, Deleted, 6, 1, 30, 1, 6},
        {-1, -1, Deleted, 8, 2, 8, -1, -1}, // deleted at the end: no line follows
        {1, 2, Deleted, 8, 2, 8, 1, 2},
    };
    for (const auto& c : cases) {
        TSynHighlighterRangeList store;
        // Gives the store its final size first, then drops whatever that marked as pending, so
        // that each case starts from exactly the interval it states.
        store.InsertRows(0, c.lineCount);
        store.ClearRescan();
        if (c.first >= 0) store.SetRescan(c.first, c.last);
        switch (c.op) {
        case Changed:
            store.LinesChanged(c.index, c.count);
            break;
        case Inserted:
            store.LinesInserted(c.index, c.count);
            break;
        case Deleted:
            store.LinesDeleted(c.index, c.count);
            break;
        }
        // The position is worked out from the element's address, so the loop has to go over
        // references; a copy would have an unrelated address.
        EXPECT_EQ(store.RescanFirst(), c.wantFirst) << "case " << &c - cases.data();
        EXPECT_EQ(store.RescanLast(), c.wantLast) << "case " << &c - cases.data();
    }
}

TEST(RangeList, BadIndexMessage) {
    TSynHighlighterRangeList store;
    store.InsertRows(0, 2);
    try {
        (void)store.RangeAt(store.Capacity());
        FAIL();
    } catch (const ESynError& e) {
        EXPECT_EQ(e.Message(), "Bad Index cnt= 2 cap= 10 idx= 10");
    }
    EXPECT_THROW((void)store.RangeAt(-1), ESynError);
}

TEST(RangeList, AttachIsCountedPerLineStoreAndHighlighter) {
    TSynEditStringList lines;
    lines.SetText("a\nb\n");
    Cpp hl, other;
    // Attaching creates the store with the whole text pending, here indexes 0 to 1.
    hl.AttachLines(lines);
    auto* store = dynamic_cast<TSynHighlighterRangeList*>(lines.RangeStorage(hl.RangeStoreKey()));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Count(), 2);
    EXPECT_EQ(store->RescanFirst(), 0);
    EXPECT_EQ(store->RescanLast(), 1);

    // A second attach by the same highlighter raises the count on the existing store, so two calls
    // to DetachLines are needed to release it.
    hl.AttachLines(lines);
    EXPECT_EQ(lines.RangeStorage(hl.RangeStoreKey()), store) << "shared, not replaced";
    EXPECT_EQ(store->RefCount(), 2);
    other.AttachLines(lines);
    EXPECT_NE(lines.RangeStorage(other.RangeStoreKey()), store) << "one store per highlighter";

    hl.SetActiveLines(&lines);
    EXPECT_EQ(hl.ActiveRanges(), store);
    // One holder is left, so the store stays, yet the highlighter gives up its active lines
    // already at this first detach.
    hl.DetachLines(lines);
    EXPECT_EQ(lines.RangeStorage(hl.RangeStoreKey()), store);
    EXPECT_EQ(store->RefCount(), 1);
    EXPECT_EQ(hl.ActiveLines(), nullptr) << "detaching never leaves scanning on a released store";
    hl.DetachLines(lines);
    EXPECT_EQ(lines.RangeStorage(hl.RangeStoreKey()), nullptr);
    hl.DetachLines(lines); // not attached: nothing happens
    other.DetachLines(lines);
}

TEST(RangeList, ActiveLinesFollowTheLineStore) {
    TSynEditStringList one, two;
    one.SetText("/*\nx\n");
    two.SetText("x\nx\n");
    Cpp hl;
    hl.AttachLines(one);
    hl.AttachLines(two);
    hl.ScanPendingLines(one);
    hl.ScanPendingLines(two);
    // Both texts have "x" at index 1, so the answer depends on which store is active: in the first
    // text the line lies in a comment opened above it, in the second it does not.
    hl.SetActiveLines(&one);
    EXPECT_EQ(Cpp::StateOf(hl.ActiveRanges()->RangeAt(1)), Cpp::rsAnsiC);
    hl.SetActiveLines(&two);
    EXPECT_EQ(Cpp::StateOf(hl.ActiveRanges()->RangeAt(1)), Cpp::rsUnknown);
    hl.DetachLines(one);
    hl.DetachLines(two);
}

TEST(ScanPendingLines, OneLine) {
    TSynEditStringList lines;
    lines.SetText("x");
    CountingCpp hl;
    ReportLog log(lines);
    hl.AttachLines(lines);
    EXPECT_EQ(hl.ActiveLines(), nullptr);
    hl.ScanPendingLines(lines);
    EXPECT_EQ(hl.begun, (std::vector<int>{0}));
    EXPECT_FALSE(hl.HasPendingLines());
    // A report starts one line before the first line scanned, and its count is the stopping line
    // minus the first line plus one. A scan that runs off the end stops at the line count: first
    // 0, stop 1, so index -1 and count 2.
    EXPECT_EQ(log.reports, (std::vector<Report>{{-1, 2}}));
    hl.DetachLines(lines);
}

TEST(ScanPendingLines, AnEditThatChangesNoRangeScansThreeLines) {
    TSynEditStringList lines;
    lines.SetText(ManyLines(10));
    CountingCpp hl;
    hl.AttachLines(lines);
    hl.ScanPendingLines(lines);
    ReportLog log(lines);
    hl.begun.clear();
    // The arguments are column and line, both one-based, so this edits index 4. The two lines
    // after it are scanned as well before the scan settles. The first is 4 and the stop is 6,
    // which is reported as (3, 3).
    lines.InsertText(1, 5, "b");
    EXPECT_TRUE(hl.HasPendingLines());
    hl.ScanPendingLines(lines);
    EXPECT_EQ(hl.begun, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(log.reports, (std::vector<Report>{{3, 3}}));

    hl.begun.clear();
    lines.InsertText(1, 10, "b"); // the last line: the scan stops at the text's end
    hl.ScanPendingLines(lines);
    EXPECT_EQ(hl.begun, (std::vector<int>{9}));
    hl.DetachLines(lines);
}

TEST(ScanPendingLines, AnOpenedCommentRunsToTheEnd) {
    TSynEditStringList lines;
    lines.SetText(ManyLines(20));
    CountingCpp hl;
    hl.AttachLines(lines);
    hl.ScanPendingLines(lines);
    ReportLog log(lines);
    hl.begun.clear();
    lines.InsertText(1, 4, "/*");
    hl.ScanPendingLines(lines);
    EXPECT_EQ(hl.begun, Range(3, 19));
    EXPECT_EQ(log.reports, (std::vector<Report>{{2, 18}}));
    for (int i = 3; i < 20; ++i)
        EXPECT_EQ(Cpp::StateOf(hl.ActiveRanges()->RangeAt(i)), Cpp::rsAnsiC);

    hl.begun.clear();
    lines.InsertText(1, 10, "*/"); // closing it again stops where ranges come out unchanged
    hl.ScanPendingLines(lines);
    EXPECT_EQ(hl.begun, Range(9, 19));
    EXPECT_EQ(Cpp::StateOf(hl.ActiveRanges()->RangeAt(9)), Cpp::rsUnknown);
    hl.DetachLines(lines);
}

TEST(ScanPendingLines, StepwiseScanReportsOnceFromItsOrigin) {
    TSynEditStringList lines;
    lines.SetText(ManyLines(10000));
    CountingCpp hl;
    hl.AttachLines(lines);
    ReportLog log(lines);
    // The stepwise scan takes no line store and works on the active one, so this has to be set
    // first.
    hl.SetActiveLines(&lines);
    int calls = 0;
    while (hl.ScanPendingStep()) {
        ++calls;
        EXPECT_TRUE(log.reports.empty());
        // The pending interval shrinks from step to step, but its origin stays at the first line,
        // so that the closing report can cover the whole scan.
        EXPECT_EQ(hl.ActiveRanges()->RescanOrigin(), 0);
        ASSERT_LT(calls, 100);
    }
    // The step that returned false ended the loop without being counted, although it did the last
    // part of the work and sent the report.
    ++calls;
    EXPECT_GE(calls, 4);
    EXPECT_EQ(log.reports, (std::vector<Report>{{-1, 10001}}));
    EXPECT_EQ(hl.begun.size(), 10000u) << "no line is scanned twice";
    EXPECT_FALSE(hl.HasPendingLines());
    EXPECT_FALSE(hl.ScanPendingStep()) << "nothing pending";
    hl.DetachLines(lines);
}

TEST(ScanPendingLines, StepwiseScanFinishesWhenThePendingIntervalRunsPastTheText) {
    // Lines added at the end mark the line after them pending, which does not exist.
    // Comments opened and closed along the text give the lines different end ranges, the last
    // one left open, so a scan that stopped early or ran over stale ranges shows.
    std::string text;
    // In each run of seven lines the third opens a comment and the sixth closes it, so the lines
    // at remainders 2, 3 and 4 end inside a comment and the rest end in code.
    for (int i = 0; i < 6000; ++i)
        text += i % 7 == 2 ? "a /* b\n" : i % 7 == 5 ? "c */ d\n" : "a\n";
    text += "x /*\n";
    TSynEditStringList lines;
    Cpp hl;
    // Attached while the text is still empty, so that SetText arrives as an insertion and leaves
    // the pending interval reaching past the last line.
    hl.AttachLines(lines);
    lines.SetText(text);
    ReportLog log(lines);
    hl.SetActiveLines(&lines);
    // Checks the setup itself: if the interval fell short of the end of the text, the rest of the
    // test would prove nothing about it.
    ASSERT_GE(hl.ActiveRanges()->RescanLast() + 1, lines.Count());
    int calls = 0;
    while (hl.ScanPendingStep())
        ASSERT_LT(++calls, 100);
    EXPECT_FALSE(hl.HasPendingLines());
    testing::TLanguageCase fresh;
    fresh.make = [] { return std::make_unique<Cpp>(); };
    const std::vector<TSynRangeValue> stored = testing::StoredRangesOf(*hl.ActiveRanges());
    // Compares each stored range with a scan from the top by a new highlighter, which catches
    // lines skipped at the seam between two steps.
    EXPECT_EQ(stored, testing::FreshRangesOf(fresh, lines));
    ASSERT_EQ(stored.size(), 6001u);
    EXPECT_EQ(Cpp::StateOf(stored[3]), Cpp::rsAnsiC);
    EXPECT_EQ(Cpp::StateOf(stored.back()), Cpp::rsAnsiC);
    ASSERT_EQ(log.reports.size(), 1u);
    EXPECT_EQ(log.reports[0].index, -1);
    hl.DetachLines(lines);
}

TEST(ScanPendingLines, StepwiseScanFollowsARangeChangePastThePendingLines) {
    TSynEditStringList lines;
    lines.SetText(ManyLines(10));
    Cpp hl;
    hl.AttachLines(lines);
    hl.ScanPendingLines(lines);
    ReportLog log(lines);
    lines.InsertText(1, 5, "/*"); // pending: line index 4 only; the comment runs to the end
    int calls = 0;
    while (hl.ScanPendingStep())
        ASSERT_LT(++calls, 100);
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(Cpp::StateOf(hl.ActiveRanges()->RangeAt(i)), Cpp::rsAnsiC) << i;
    // The first line is index 4 and the scan runs off the end at 10, so the report is (3, 10 - 4 +
    // 1), well past the single line that was pending.
    EXPECT_EQ(log.reports, (std::vector<Report>{{3, 7}}));
    hl.DetachLines(lines);
}

TEST(ScanPendingLines, AnIntervalLeftPastTheTextIsDropped) {
    TSynEditStringList lines;
    lines.SetText(ManyLines(10));
    Cpp hl;
    hl.AttachLines(lines);
    hl.ScanPendingLines(lines);
    // Marks index 8 as pending. The removal then leaves five lines, so the mark points past the
    // text; the scan has to drop it instead of reading a missing row or leaving it pending for
    // good.
    lines.Put(8, "b");
    lines.RemoveLines(5, 5);
    hl.ScanPendingLines(lines);
    EXPECT_FALSE(hl.HasPendingLines());
    hl.DetachLines(lines);
}

TEST(ScanPendingLines, RescanAllLines) {
    TSynEditStringList lines;
    lines.SetText(ManyLines(5));
    CountingCpp hl;
    hl.AttachLines(lines);
    hl.ScanPendingLines(lines);
    hl.begun.clear();
    // Nothing was edited since the last scan, so an ordinary scan would have had nothing to do;
    // here all five lines are begun again, once each.
    hl.RescanAllLines();
    EXPECT_EQ(hl.begun, Range(0, 4));
    hl.DetachLines(lines);
}

// ---- incremental equals a fresh scan

const std::vector<std::string> kEditFragments = {
    "/*", "*/", "\"", "'", "#", "\\", "//", "x", " ", "int", "\\\"", "{", "}", "#if a /*", "*/ b"};

// The comparison scan needs just the factory, so the remaining fields keep their defaults.
testing::TLanguageCase CppOnly() {
    testing::TLanguageCase c;
    c.make = [] { return std::make_unique<Cpp>(); };
    return c;
}

TEST(IncrementalScan, EqualsAFreshScanAfterRandomEdits) {
    for (bool stepwise : {false, true}) {
        // Fixed seeds, a different one for each way of scanning, so that a failing round comes
        // back on the next run.
        std::mt19937 rng(stepwise ? 1234 : 99);
        TSynEditStringList lines;
        // Starts with states that cross lines, a comment and a macro continued by a backslash, so
        // that early edits can already disturb them.
        lines.SetText("int a;\n/* c */\n#define X \\\n  1\n\"s\"\n");
        Cpp hl;
        hl.AttachLines(lines);
        ReportLog log(lines);
        for (int round = 0; round < 1500; ++round) {
            // One to three edits pile up before a scan, which makes their pending intervals merge,
            // shift and overlap.
            const int edits = 1 + int(rng() % 3);
            for (int e = 0; e < edits; ++e)
                testing::RandomLanguageEdit(lines, kEditFragments, rng, testing::kAllEdits);
            hl.SetActiveLines(&lines);
            // Taken after the edits and before the scan: the store already has its new number of
            // rows, so the same index means the same line in both lists.
            const std::vector<TSynRangeValue> before = testing::StoredRangesOf(*hl.ActiveRanges());
            // Drops the reports of earlier rounds, so that whatever the log holds after the scan
            // belongs to this round.
            log.reports.clear();
            if (stepwise)
                while (hl.ScanPendingStep()) {
                }
            else
                hl.ScanPendingLines();
            const std::vector<TSynRangeValue> after = testing::StoredRangesOf(*hl.ActiveRanges());
            // Stops at the first wrong round, as later ones would build on ranges that are already
            // wrong.
            ASSERT_EQ(after, testing::FreshRangesOf(CppOnly(), lines)) << "round " << round;
            ASSERT_FALSE(hl.HasPendingLines());
            // Every end range the scan changed lies inside the reported lines.
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (before[i] == after[i]) continue;
                // As soon as one range has changed there must be exactly one report, also when the
                // work was split into steps.
                ASSERT_EQ(log.reports.size(), 1u) << "round " << round;
                // The report begins one line early, so a changed line lies above its index and at
                // most at index plus count: (3, 3) covers indexes 4 to 6.
                EXPECT_GT(int(i), log.reports[0].index);
                EXPECT_LE(int(i), log.reports[0].index + log.reports[0].count);
            }
        }
        hl.DetachLines(lines);
    }
}

} // namespace
} // namespace quillet
