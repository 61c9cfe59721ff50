// The tab expander's longest line stays right while only changed rows are measured again.
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"
#include "text/SynEditTextTabExpander.h"
#include "text/SynEditTextTrimmer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace quillet;

namespace {

int CellsOf(const TSynEditStrings& view, int index) {
    const std::string line = view.Get(index);
    TPhysicalCharWidths widths(line.size());
    view.ComputeCharWidths(line, index, widths.data());
    int cells = 0;
    for (auto w : widths)
        cells += w;
    return cells;
}

int BruteLongest(const TSynEditStrings& view) {
    int best = 0;
    for (int i = 0; i < view.Count(); ++i)
        best = std::max(best, CellsOf(view, i));
    return best;
}

} // namespace

TEST(LongestLine, FollowsRandomEditsInAndOutOfUpdates) {
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        TSynEditStringList store;
        TSynEditStringTrimmingList trimmer(&store);
        int caretLine = 1;
        trimmer.SetCaretLine([&] { return caretLine; });
        SynEditStringDoubleWidthChars wide(&trimmer);
        TSynEditStringTabExpander tabs(&wide);
        tabs.SetText(
            "short\n\tTabbed line\na much longer line than the rest\n\xe4\xb8\xad\xe6\x96\x87\n");
        const char* pieces[] = {"x", "\t", "  ", "\xe4\xb8\xad", "longer text "};
        for (int step = 0; step < 400; ++step) {
            const bool bracket = pick(0, 3) == 0;
            if (bracket) tabs.BeginUpdate();
            for (int k = 0, n = bracket ? 3 : 1; k < n; ++k) {
                const int count = tabs.Count();
                const int lineNo = pick(1, count);
                const int len = int(tabs.LineBytes(lineNo - 1).size());
                switch (pick(0, 5)) {
                case 0:
                    tabs.InsertText(pick(1, len + 1), lineNo, pieces[pick(0, 4)]);
                    break;
                case 1:
                    tabs.DeleteText(pick(1, len + 1), lineNo, pick(1, 12));
                    break;
                case 2:
                    tabs.BreakLine(pick(1, len + 1), lineNo);
                    break;
                case 3:
                    tabs.JoinLines(lineNo, {});
                    break;
                case 4:
                    tabs.InsertLineRun(lineNo, pick(1, 2), "new line");
                    break;
                case 5:
                    if (count > 2) tabs.DeleteLineRun(lineNo, 1);
                    break;
                }
                caretLine = pick(1, tabs.Count());
                trimmer.CaretMoved();
            }
            if (bracket) tabs.EndUpdate();
            if (pick(0, 20) == 0) tabs.SetTabWidth(pick(1, 12));
            // Painting expands lines between the questions, filling the cache on its own.
            if (pick(0, 3) == 0) (void)tabs.ExpandedLine(pick(0, tabs.Count() - 1));
            ASSERT_EQ(tabs.LongestLineLength(), BruteLongest(tabs))
                << "seed " << seed << " step " << step;
        }
    }
}

// Many lines of the longest length: one of them growing and shrinking again, or going, must be
// answered from the changed lines, and equal the full count.
TEST(LongestLine, ManyLinesOfTheLongestLengthAndOneOfThemChanging) {
    TSynEditStringList store;
    TSynEditStringTabExpander tabs(&store);
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += i % 10 == 0 ? "procedure P;\n" : "x := 1;\n";
    text += "\tindented\n";
    tabs.SetText(text);
    EXPECT_EQ(tabs.LongestLineLength(), 16); // the tab reaches column 8, then 8 letters
    tabs.InsertText(9, 51, "zz");
    EXPECT_EQ(tabs.LongestLineLength(), 18);
    tabs.DeleteText(9, 51, 2);
    EXPECT_EQ(tabs.LongestLineLength(), 16);
    tabs.DeleteLineRun(51, 1);
    EXPECT_EQ(tabs.LongestLineLength(), 12);
    for (int lineNo : {1, 11, 21, 31})
        tabs.DeleteText(1, lineNo, 3);
    EXPECT_EQ(tabs.LongestLineLength(), 12); // line 41 keeps it
    tabs.DeleteText(1, 41, 3);
    EXPECT_EQ(tabs.LongestLineLength(), 9);
}

// The first look at every row measures plain ASCII lines from their bytes alone; tabs and bytes
// with the high bit set anywhere in an eight-byte word, or in the tail after the last word, must
// send the line to the full measure.
TEST(LongestLine, FirstLookAgreesWithCellWidthsWhereverTheSpecialByteSits) {
    std::vector<std::string> lines;
    for (int at = 0; at < 19; ++at) {
        for (const char* special : {"\t", "\xe4\xb8\xad", "\x89", "\xc3\xa9"}) {
            std::string line(std::size_t(at), 'a');
            line += special;
            line += std::string(std::size_t(19 - at), 'b');
            lines.push_back(line);
        }
    }
    lines.push_back(std::string(40000, 'w')); // too long to cache
    lines.push_back(std::string(32766, 'v')); // the longest that is cached
    lines.push_back("\x09\x09\x09\x09\x09\x09\x09\x09");
    lines.push_back("IIIIIIII"); // 0x49: a tab with the high nibble changed
    for (std::size_t which = 0; which <= lines.size(); ++which) {
        // Each line alone beside a short one, so each is the longest once; then all together.
        const std::vector<std::string> texts =
            which < lines.size() ? std::vector<std::string>{"x", lines[which]} : lines;
        TSynEditStringList store;
        TSynEditStringTrimmingList trimmer(&store);
        SynEditStringDoubleWidthChars wide(&trimmer);
        TSynEditStringTabExpander tabs(&wide);
        store.AddStrings(texts);
        ASSERT_EQ(tabs.LongestLineLength(), BruteLongest(tabs)) << "line " << which;
        for (int i = 0; i < tabs.Count(); ++i) {
            const std::uint16_t cached = tabs.CachedLength(i);
            if (TSynEditStringTabData::Known(cached)) {
                EXPECT_EQ(TSynEditStringTabData::LengthOf(cached), CellsOf(tabs, i))
                    << "line " << which;
            }
        }
    }
}

// Measured later: a fresh large text is answered from byte lengths at once, the steps then
// measure it, and edits between the steps leave the exact answer once they end.
TEST(LongestLine, MeasuredLaterInStepsEndsExactAfterEditsBetweenThem) {
    std::mt19937 rng(5);
    TSynEditStringList store;
    SynEditStringDoubleWidthChars wide(&store);
    TSynEditStringTabExpander tabs(&wide);
    tabs.SetMeasureLater(true);
    std::string text;
    const int count = TSynEditStringTabExpander::kMeasureLaterFrom + 5000;
    for (int i = 0; i < count; ++i)
        text += i == 77777 ? "\t\t\tx\n" : i % 3 ? "int a;\n" : "\xe4\xb8\xad\xe6\x96\x87 b\n";
    tabs.SetText(text);
    EXPECT_EQ(tabs.LongestLineLength(), 8) << "the longest in bytes: two wide characters, \" b\"";
    EXPECT_TRUE(tabs.MeasuringPending());
    int steps = 0;
    while (tabs.MeasureStep(20000)) {
        ++steps;
        const int lineNo = 1 + int(rng() % unsigned(tabs.Count()));
        if (steps % 2)
            tabs.InsertText(1, lineNo, "\t");
        else
            tabs.InsertLineRun(lineNo, 1, "a line longer than the others by far");
        EXPECT_TRUE(tabs.MeasuringPending());
    }
    EXPECT_GT(steps, 3);
    EXPECT_FALSE(tabs.MeasuringPending());
    EXPECT_EQ(tabs.LongestLineLength(), BruteLongest(tabs));
    tabs.InsertText(1, 3, "more than before, to be longest of all lines in the text");
    EXPECT_EQ(tabs.LongestLineLength(), BruteLongest(tabs)) << "counted as before";
}
