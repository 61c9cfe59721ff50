// Scanning only up to a line: what it leaves pending, and that edits and partial scans in any
// order end with the ranges a fresh scan gives.
#include "highlight/SynEditHighlighter.h"
#include "highlight/SynHighlighterCpp.h"
#include "tests/highlight/language_harness.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>
#include <random>

namespace quillet {
namespace {

using Cpp = TSynCppSyn;

class CountingCpp : public TSynCppSyn {
public:
    void BeginLine(std::string_view text, int index) override {
        ++begun;
        TSynCppSyn::BeginLine(text, index);
    }
    int begun = 0;
};

testing::TLanguageCase CppOnly() {
    testing::TLanguageCase c;
    c.make = [] { return std::make_unique<Cpp>(); };
    return c;
}

// Comments opened and closed along the text, so end ranges differ from line to line.
std::string CommentedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += i % 7 == 2 ? "a /* b\n" : i % 7 == 5 ? "c */ d\n" : "int a;\n";
    return text;
}

TEST(LazyScan, ScansOnlyUpToTheLineAskedForAndLeavesTheRestPending) {
    TSynEditStringList lines;
    lines.SetText(CommentedLines(10000));
    CountingCpp hl;
    hl.AttachLines(lines);
    hl.SetActiveLines(&lines);
    EXPECT_EQ(hl.ScannedLineCount(), 0);
    EXPECT_TRUE(hl.ScanPendingLinesUpTo(59));
    EXPECT_EQ(hl.begun, 60);
    EXPECT_EQ(hl.ScannedLineCount(), 60);
    EXPECT_EQ(hl.ActiveRanges()->UnscannedFrom(), 60);
    // An edit inside the part never scanned adds no work above it.
    lines.Put(5000, "x /*");
    EXPECT_EQ(hl.ScannedLineCount(), 60);
    EXPECT_EQ(hl.ActiveRanges()->RescanFirst(), -1);
    EXPECT_TRUE(hl.ScanPendingLinesUpTo(30)) << "nothing to do above the scanned part";
    EXPECT_EQ(hl.begun, 60);
    // An edit above it is scanned and settles at once; the scan then goes on below.
    lines.InsertText(1, 11, "x");
    hl.begun = 0;
    EXPECT_TRUE(hl.ScanPendingLinesUpTo(99));
    EXPECT_LE(hl.begun, 3 + 40);
    EXPECT_EQ(hl.ScannedLineCount(), 100);
    hl.ScanPendingLines();
    EXPECT_FALSE(hl.HasPendingLines());
    EXPECT_EQ(testing::StoredRangesOf(*hl.ActiveRanges()),
              testing::FreshRangesOf(CppOnly(), lines));
    hl.DetachLines(lines);
}

TEST(LazyScan, ALoadIntoAnAttachedStoreBecomesAnUnscannedPart) {
    TSynEditStringList lines;
    CountingCpp hl;
    hl.AttachLines(lines);
    lines.SetText(CommentedLines(5000));
    hl.SetActiveLines(&lines);
    EXPECT_TRUE(hl.ScanPendingLinesUpTo(99));
    EXPECT_EQ(hl.ActiveRanges()->UnscannedFrom(), 100);
    // Typing above it now settles within a few lines instead of running to the end.
    lines.InsertText(1, 51, "y");
    hl.begun = 0;
    EXPECT_TRUE(hl.ScanPendingLinesUpTo(99));
    EXPECT_LE(hl.begun, 3);
    hl.DetachLines(lines);
}

// The oracle: partial scans and edits at random points; every line reported as scanned holds
// the range a fresh scan gives, at every step, and a full scan at the end gives them all.
TEST(LazyScan, PartialScansInterruptedByRandomEditsEqualAFreshScan) {
    const std::vector<std::string> fragments = {"/*", "*/", "\"",  "'", "#", "\\",       "//",
                                                "x",  " ",  "int", "{", "}", "#if a /*", "*/ b"};
    for (unsigned seed : {7u, 31u, 2024u}) {
        std::mt19937 rng(seed);
        TSynEditStringList lines;
        lines.SetText(CommentedLines(400));
        Cpp hl;
        hl.AttachLines(lines);
        for (int round = 0; round < 600; ++round) {
            if (rng() % 3 == 0) {
                testing::RandomLanguageEdit(lines, fragments, rng, testing::kAllEdits);
            } else {
                hl.SetActiveLines(&lines);
                const int target = int(rng() % unsigned(lines.Count() + 20));
                const bool more = hl.ScanPendingLinesUpTo(target);
                const int scanned = hl.ScannedLineCount();
                ASSERT_GE(scanned, std::min(target + 1, lines.Count())) << "round " << round;
                ASSERT_EQ(more, scanned < lines.Count()) << "round " << round;
                const std::vector<TSynRangeValue> stored =
                    testing::StoredRangesOf(*hl.ActiveRanges());
                const std::vector<TSynRangeValue> fresh = testing::FreshRangesOf(CppOnly(), lines);
                for (int i = 0; i < scanned; ++i)
                    ASSERT_EQ(stored[std::size_t(i)], fresh[std::size_t(i)])
                        << "round " << round << " line " << i;
            }
        }
        hl.SetActiveLines(&lines);
        hl.ScanPendingLines();
        EXPECT_FALSE(hl.HasPendingLines());
        EXPECT_EQ(testing::StoredRangesOf(*hl.ActiveRanges()),
                  testing::FreshRangesOf(CppOnly(), lines));
        hl.DetachLines(lines);
    }
}

} // namespace
} // namespace quillet
