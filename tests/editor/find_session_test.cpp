// Find and replace without a window: next and previous with wrap, replace, replace-all as one
// undo step (checked against a plain string replacement and by undoing), counting in steps,
// searches that cross the window boundaries, and bad expressions.
//
// Marked text: `[` and `]` mark the selection (the caret at `]`), `|` a caret without one.
#include "editor/SynEdit.h"
#include "editor/SynEditFindSession.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillet;
using namespace quillet::test;

namespace {

struct Control {
    TFakeHost host;
    TSynEdit edit{host};
    TSynEditFindSession find{edit};
};

void Load(TCustomSynEdit& edit, std::string_view marked) {
    std::string text;
    TPoint caret{1, 1}, start{-1, -1}, end{-1, -1};
    int x = 1, y = 1;
    for (char c : marked) {
        if (c == '|')
            caret = {x, y};
        else if (c == '[')
            start = {x, y};
        else if (c == ']')
            end = {x, y};
        else {
            text += c;
            if (c == '\n')
                ++y, x = 1;
            else
                ++x;
        }
    }
    edit.SetText(text + "\n");
    if (start.x > 0)
        edit.SetCaretAndSelection(end, start, end, smNormal);
    else
        edit.SetCaretAndSelection(caret, caret, caret, smNormal);
}

// The text with the selection (or the caret) marked as Load reads it.
std::string Marked(TCustomSynEdit& edit) {
    const bool sel = edit.SelAvail();
    const TPoint first = sel ? edit.BlockSelection().FirstPoint() : TPoint{-1, -1};
    const TPoint last = sel ? edit.BlockSelection().LastPoint() : TPoint{-1, -1};
    const TPoint caret = sel ? TPoint{-1, -1} : edit.LogicalCaretXY();
    std::string out;
    const int count = edit.TextView().Count();
    for (int y = 1; y <= count; ++y) {
        const std::string line = edit.TextView().Get(y - 1);
        for (int x = 1; x <= int(line.size()) + 1; ++x) {
            if (first == TPoint{x, y}) out += '[';
            if (caret == TPoint{x, y}) out += '|';
            if (last == TPoint{x, y}) out += ']';
            if (x <= int(line.size())) out += line[std::size_t(x - 1)];
        }
        if (y < count) out += '\n';
    }
    return out;
}

std::string AllText(TCustomSynEdit& edit) {
    std::string out;
    for (int i = 0; i < edit.TextView().Count(); ++i)
        out += edit.TextView().Get(i) + "\n";
    return out;
}

const TSynFindOptions kPlain{};
const TSynFindOptions kCase{.matchCase = true};
const TSynFindOptions kWords{.wholeWords = true};
const TSynFindOptions kRegex{.regex = true};
const TSynFindOptions kAcross{.regex = true, .acrossLines = true};

struct StepRow {
    const char* before;
    const char* pattern;
    TSynFindOptions options;
    bool backwards;
    TSynFindResult result;
    const char* after;
};

} // namespace

TEST(FindSession, NextAndPreviousWrap) {
    const std::vector<StepRow> rows = {
        {"|foo bar foo", "foo", kPlain, false, TSynFindResult::Found, "[foo] bar foo"},
        {"[foo] bar foo", "foo", kPlain, false, TSynFindResult::Found, "foo bar [foo]"},
        {"foo bar [foo]", "foo", kPlain, false, TSynFindResult::Wrapped, "[foo] bar foo"},
        {"foo bar [foo]", "foo", kPlain, true, TSynFindResult::Found, "[foo] bar foo"},
        {"[foo] bar foo", "foo", kPlain, true, TSynFindResult::Wrapped, "foo bar [foo]"},
        {"|Foo foo", "foo", kCase, false, TSynFindResult::Found, "Foo [foo]"},
        {"|foobar foo_x foo", "foo", kWords, false, TSynFindResult::Found, "foobar [foo]_x foo"},
        {"|a1 b22 c333", "[a-z]\\d{2,}", kRegex, false, TSynFindResult::Found, "a1 [b22] c333"},
        {"a1 b22 |c333", "[a-z](\\d+)", kRegex, true, TSynFindResult::Found, "a1 [b22] c333"},
        {"|end\nbegin end\nbegin", "end\nbegin", kPlain, false, TSynFindResult::Found,
         "[end\nbegin] end\nbegin"},
        {"[end\nbegin] end\nbegin", "end\nbegin", kPlain, false, TSynFindResult::Found,
         "end\nbegin [end\nbegin]"},
        {"|x = 1;\ny = 2;", ";\\ny", kAcross, false, TSynFindResult::Found, "x = 1[;\ny] = 2;"},
        {"x = 1;\ny = 2;|", ";\\ny", kAcross, true, TSynFindResult::Found, "x = 1[;\ny] = 2;"},
        {"|abc", "zzz", kPlain, false, TSynFindResult::NotFound, "|abc"},
        {"|abc", "", kPlain, false, TSynFindResult::Invalid, "|abc"},
        {"|abc", "(a", kRegex, false, TSynFindResult::Invalid, "|abc"},
    };
    for (const StepRow& row : rows) {
        Control c;
        Load(c.edit, row.before);
        c.find.SetOptions(row.options);
        c.find.SetPattern(row.pattern);
        EXPECT_EQ(c.find.FindNext(row.backwards), row.result) << row.before << " / " << row.pattern;
        EXPECT_EQ(Marked(c.edit), row.after) << row.before << " / " << row.pattern;
    }
}

TEST(FindSession, EmptyMatchesStillMove) {
    Control c;
    Load(c.edit, "|ab\ncd");
    c.find.SetOptions(kRegex);
    c.find.SetPattern("^");
    // Each empty match is a caret place; pressing on never stays on the same one.
    std::vector<TPoint> seen;
    for (int i = 0; i < 3; ++i) {
        c.find.FindNext(false);
        seen.push_back(c.edit.LogicalCaretXY());
    }
    EXPECT_EQ(seen, (std::vector<TPoint>{{1, 2}, {1, 1}, {1, 2}}));
    c.find.FindNext(true);
    EXPECT_EQ(c.edit.LogicalCaretXY(), (TPoint{1, 1}));
}

TEST(FindSession, IncrementalSearchGrowsFromTheAnchor) {
    Control c;
    Load(c.edit, "fa fo |x foo fob");
    c.find.SetAnchorFromCaret();
    for (const char* typed : {"f", "fo", "foo"}) {
        c.find.SetPattern(typed);
        EXPECT_EQ(c.find.FindIncremental(), TSynFindResult::Found);
    }
    EXPECT_EQ(Marked(c.edit), "fa fo x [foo] fob");
    c.find.SetPattern("fa");
    EXPECT_EQ(c.find.FindIncremental(), TSynFindResult::Wrapped);
    EXPECT_EQ(Marked(c.edit), "[fa] fo x foo fob");
}

TEST(FindSession, TextAtCaretIsTheSelectionOrTheWord) {
    Control c;
    Load(c.edit, "alpha be|ta_2 gamma");
    EXPECT_EQ(c.find.TextAtCaret(), "beta_2");
    Load(c.edit, "alpha [beta g]amma");
    EXPECT_EQ(c.find.TextAtCaret(), "beta g");
    Load(c.edit, "al[pha\nbe]ta");
    EXPECT_EQ(c.find.TextAtCaret(), "");
    Load(c.edit, "a + |  b");
    EXPECT_EQ(c.find.TextAtCaret(), "");
}

TEST(FindSession, ReplaceReplacesOnlyASelectedMatchThenMovesOn) {
    Control c;
    Load(c.edit, "|one two one");
    c.find.SetPattern("one");
    c.find.SetReplacement("1");
    // The caret is on no match: the first press only finds.
    EXPECT_FALSE(c.find.Replace());
    EXPECT_EQ(Marked(c.edit), "[one] two one");
    EXPECT_TRUE(c.find.Replace());
    EXPECT_EQ(Marked(c.edit), "1 two [one]");
    TSynFindResult result{};
    EXPECT_TRUE(c.find.Replace(&result));
    EXPECT_EQ(result, TSynFindResult::NotFound);
    EXPECT_EQ(AllText(c.edit), "1 two 1\n");
    // Two replacements, two undo steps.
    c.edit.Undo();
    EXPECT_EQ(AllText(c.edit), "1 two one\n");
    c.edit.Undo();
    EXPECT_EQ(AllText(c.edit), "one two one\n");
}

struct ReplaceRow {
    const char* before;
    const char* pattern;
    const char* replacement;
    TSynFindOptions options;
    bool inSelection;
    int count;
    const char* after;
};

TEST(FindSession, ReplaceAllIsOneUndoStep) {
    const std::vector<ReplaceRow> rows = {
        {"|a cat, a cat\ncat", "cat", "dog", kPlain, false, 3, "|a dog, a dog\ndog"},
        {"|Cat cat", "cat", "x", kCase, false, 1, "|Cat x"},
        {"|cat catalog cat", "cat", "x", kWords, false, 2, "|x catalog x"},
        {"|key=1\nname=two", "(\\w+)=(\\w+)", "$2:$1", kRegex, false, 2, "|1:key\ntwo:name"},
        {"|ab\ncd", "^", "// ", kRegex, false, 2, "|// ab\n// cd"},
        {"|a,b,c", ",", "\\n", kRegex, false, 2, "|a\nb\nc"},
        {"|a;\nb;\nc", ";\\n", " ", kAcross, false, 2, "|a b c"},
        {"|end\nbegin x end\nbegin", "end\nbegin", "}{", kPlain, false, 2, "|}{ x }{"},
        {"a a\n[a a\na] a", "a", "bb", kPlain, true, 3, "a a\n[bb bb\nbb] a"},
        {"x\n[x,x\nx,]x", ",", "\\n", kRegex, true, 2, "x\n[x\nx\nx\n]x"},
        // Empty matches at line ends, replaced one line at a time and across lines.
        {"|ab\ncd", "$", ";", kAcross, false, 2, "|ab;\ncd;"},
        {"|ab\ncd", "$", "", kAcross, false, 2, "|ab\ncd"},
        {"|nothing here", "zzz", "y", kPlain, false, 0, "|nothing here"},
        // Trimming takes the blanks of edited lines off the caret line; undo brings them back.
        {"x b  \n|b  ", "b", "c", kPlain, false, 2, "x c\n|c  "},
    };
    for (const ReplaceRow& row : rows) {
        Control c;
        Load(c.edit, row.before);
        const std::string original = AllText(c.edit);
        c.find.SetOptions(row.options);
        c.find.SetPattern(row.pattern);
        c.find.SetReplacement(row.replacement);
        EXPECT_EQ(c.find.ReplaceAll(row.inSelection), row.count)
            << row.before << " / " << row.pattern;
        EXPECT_EQ(Marked(c.edit), row.after) << row.before << " / " << row.pattern;
        if (row.count == 0) continue;
        const std::string replaced = AllText(c.edit);
        c.edit.Undo();
        EXPECT_EQ(AllText(c.edit), original) << row.before << " / " << row.pattern;
        c.edit.Redo();
        EXPECT_EQ(AllText(c.edit), replaced) << row.before << " / " << row.pattern;
    }
}

TEST(FindSession, ReplaceAllMatchesAPlainStringReplacement) {
    std::mt19937 random(29);
    const std::string alphabet = "ab \n";
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int length = int(random() % 60);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        std::string pattern;
        const int patternLength = 1 + int(random() % 3);
        for (int i = 0; i < patternLength; ++i)
            pattern += "ab "[random() % 3];
        const std::string replacement = std::string("xyz").substr(0, random() % 4);

        Control c;
        // Trailing blanks of edited lines stay, so the text compares byte for byte.
        c.edit.SetOptions(c.edit.Options() - TSynEditorOptions{eoTrimTrailingSpaces});
        c.edit.SetText(text + "\n");
        const std::string original = AllText(c.edit);
        std::string expected = original;
        int expectedCount = 0;
        for (std::size_t at = expected.find(pattern); at != std::string::npos;
             at = expected.find(pattern, at + replacement.size())) {
            expected.replace(at, pattern.size(), replacement);
            ++expectedCount;
        }
        c.find.SetOptions(kCase);
        c.find.SetPattern(pattern);
        c.find.SetReplacement(replacement);
        ASSERT_EQ(c.find.ReplaceAll(false), expectedCount) << text << " / " << pattern;
        ASSERT_EQ(AllText(c.edit), expected) << text << " / " << pattern;
        if (expectedCount > 0) {
            c.edit.Undo();
            ASSERT_EQ(AllText(c.edit), original) << text << " / " << pattern;
        }
    }
}

// A text longer than several search windows, with matches (some across lines) on both sides of
// each window boundary: stepping through them, backwards too, and counting see every one.
TEST(FindSession, WindowBoundariesLoseNoMatch) {
    const int lines = 3 * TSynEditFindSession::kWindowLines + 10;
    struct Case {
        const char* pattern;
        TSynFindOptions options;
    };
    for (const Case& k :
         {Case{"end\nbegin", kPlain}, Case{"end\\nbegin", kAcross}, Case{"tag", kPlain}}) {
        std::string text;
        std::vector<int> expectedLines;
        for (int n = 1; n <= lines; ++n) {
            const int offset = n % TSynEditFindSession::kWindowLines;
            const bool mark = offset == 0 || offset == 2 || n == 7;
            if (mark && std::string(k.pattern) == "tag") {
                text += "x tag\n";
                expectedLines.push_back(n);
            } else if (mark && n < lines) {
                text += "end\n";
                expectedLines.push_back(n);
            } else {
                text += "begin line\n";
            }
        }
        Control c;
        c.edit.SetText(text);
        c.find.SetOptions(k.options);
        c.find.SetPattern(k.pattern);
        c.edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
        std::vector<int> forward;
        while (c.find.FindNext(false) == TSynFindResult::Found)
            forward.push_back(c.edit.BlockSelection().FirstPoint().y);
        EXPECT_EQ(forward, expectedLines) << k.pattern;
        // Forwards ended by wrapping to the first match; backwards from it wraps to the last.
        ASSERT_EQ(c.find.FindNext(true), TSynFindResult::Wrapped);
        std::vector<int> backward{c.edit.BlockSelection().FirstPoint().y};
        while (c.find.FindNext(true) == TSynFindResult::Found)
            backward.insert(backward.begin(), c.edit.BlockSelection().FirstPoint().y);
        EXPECT_EQ(backward, expectedLines) << k.pattern;

        c.edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
        ASSERT_EQ(c.find.FindNext(false), TSynFindResult::Found);
        ASSERT_EQ(c.find.FindNext(false), TSynFindResult::Found);
        c.find.StartCount();
        int steps = 0;
        while (!c.find.CountStep(500))
            ++steps;
        EXPECT_GT(steps, 5);
        EXPECT_EQ(c.find.CountTotal(), int(expectedLines.size())) << k.pattern;
        EXPECT_EQ(c.find.CountIndex(), 2) << k.pattern;
    }
}

// A match across more lines than the first search window still comes out whole.
TEST(FindSession, LongMatchesAcrossLinesAreFoundWhole) {
    std::string text = "x begin\n";
    for (int i = 0; i < 300; ++i)
        text += "filler\n";
    text += "end x\nbegin end\n";
    Control c;
    c.edit.SetText(text);
    c.find.SetOptions(kAcross);
    c.find.SetPattern("begin[^@]*?end");
    c.edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
    ASSERT_EQ(c.find.FindNext(false), TSynFindResult::Found);
    EXPECT_EQ(c.edit.BlockSelection().FirstPoint(), (TPoint{3, 1}));
    EXPECT_EQ(c.edit.BlockSelection().LastPoint(), (TPoint{4, 302}));
    c.find.StartCount();
    while (!c.find.CountStep(100)) {
    }
    EXPECT_EQ(c.find.CountTotal(), 2);
    EXPECT_EQ(c.find.CountIndex(), 1);
}

TEST(FindSession, CountingStopsAtTheCap) {
    Control c;
    c.edit.SetText(std::string(TSynEditFindSession::kCountCap + 5, 'a') + "\n");
    c.find.SetOptions(kCase);
    c.find.SetPattern("a");
    c.find.StartCount();
    int steps = 0;
    while (!c.find.CountStep(1000))
        ++steps;
    EXPECT_GT(steps, 2); // one long line is still counted in several steps
    EXPECT_TRUE(c.find.CountCapped());
    EXPECT_EQ(c.find.CountTotal(), TSynEditFindSession::kCountCap);
}

TEST(FindSession, BadExpressionSaysWhyAndChangesNothing) {
    Control c;
    Load(c.edit, "|a(b");
    c.find.SetOptions(kRegex);
    c.find.SetPattern("a(");
    EXPECT_FALSE(c.find.Error().empty());
    EXPECT_FALSE(c.find.Usable());
    EXPECT_EQ(c.find.ReplaceAll(false), 0);
    EXPECT_FALSE(c.find.Replace());
    EXPECT_EQ(Marked(c.edit), "|a(b");
    EXPECT_FALSE(c.edit.Modified());
    c.find.StartCount();
    EXPECT_TRUE(c.find.CountStep(10));
    EXPECT_EQ(c.find.CountTotal(), 0);
    // The same text as a plain pattern is fine.
    c.find.SetOptions(kPlain);
    EXPECT_TRUE(c.find.Error().empty());
    EXPECT_EQ(c.find.FindNext(false), TSynFindResult::Found);
}

TEST(FindSession, ShowsMatchesThroughTheHighlightLayer) {
    Control c;
    c.host.SetClientSize(400, 400);
    c.edit.Resize();
    Load(c.edit, "|x\nfoo x foo");
    c.find.SetPattern("foo");
    c.find.ShowAllMatches(true);
    EXPECT_EQ(c.edit.MarkupHighlightAll().SearchString(), "foo");
    EXPECT_EQ(c.edit.MarkupHighlightAll().Matches().size(), 2u);
    // Hiding them repaints the row they were on.
    c.host.ClearRecords();
    c.find.ShowAllMatches(false);
    EXPECT_TRUE(c.edit.MarkupHighlightAll().Matches().empty());
    const int rowTop = c.edit.LineHeight();
    const auto& rects = c.host.InvalidatedRects();
    EXPECT_TRUE(c.host.InvalidateAllCount() > 0 ||
                std::any_of(rects.begin(), rects.end(),
                            [&](const TRect& r) { return r.top <= rowTop && r.bottom > rowTop; }));
}
