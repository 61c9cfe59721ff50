// The control scans only what it shows before painting and the rest in idle steps: the first
// screen and a jump to the end paint as after a full scan, and edits during the idle scan leave
// the ranges a fresh scan gives.
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterPas.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>
#include <random>

using namespace quillet;
using namespace quillet::test;

namespace {

struct TPaintedText {
    std::string text;
    TColor color;
    friend bool operator==(const TPaintedText&, const TPaintedText&) = default;
};

std::vector<TPaintedText> Painted(TSynEdit& edit, TFakeHost& host) {
    TRecordingCanvas canvas;
    edit.Paint(canvas, {0, 0, host.ClientWidth(), host.ClientHeight()});
    std::vector<TPaintedText> out;
    for (const TCanvasCall& call : canvas.Calls())
        if (call.op == TCanvasOp::TextOut) out.push_back({call.text, call.color});
    return out;
}

std::vector<TSynRangeValue> FreshRanges(const TSynEditStrings& lines) {
    TSynCppSyn fresh;
    std::vector<TSynRangeValue> out;
    fresh.ClearRange();
    for (int i = 0; i < lines.Count(); ++i) {
        fresh.BeginLine(lines.Get(i), i);
        fresh.SkipToLineEnd();
        out.push_back(fresh.CurrentRange());
    }
    return out;
}

// A comment opened near the top and never closed: a line painted from a range never scanned
// shows as code, not as the comment it is.
std::string OpenCommentText(int lineCount) {
    std::string text = "int a;\nint b = 2;\n/* opened here\n";
    for (int i = 3; i < lineCount; ++i)
        text += i % 5 == 0 ? "int x = \"s\"; // c\n" : "return 1;\n";
    return text;
}

} // namespace

TEST(LazyHighlight, FirstScreenAndTheEndPaintAsAfterAFullScan) {
    const std::string text = OpenCommentText(30000);
    TFakeHost host, fullHost;
    TSynEdit edit(host), full(fullHost);
    TSynCppSyn cpp, fullCpp;
    edit.SetText(text);
    edit.SetHighlighter(&cpp);
    full.SetText(text);
    full.SetHighlighter(&fullCpp);
    full.ScanPendingHighlight();
    ASSERT_FALSE(full.HighlightScanPending());

    // Only the window's lines were scanned; the rest waits for idle time.
    EXPECT_TRUE(edit.HighlightScanPending());
    EXPECT_TRUE(host.HasIdleHandler());
    const std::vector<TPaintedText> first = Painted(edit, host);
    EXPECT_TRUE(edit.HighlightScanPending());
    cpp.SetActiveLines(&edit.TextBuffer());
    EXPECT_LT(cpp.ScannedLineCount(), 200);
    EXPECT_EQ(first, Painted(full, fullHost));

    // Ctrl+End scans down to the last screen before it paints it.
    edit.ExecuteCommand(ecEditorBottom);
    full.ExecuteCommand(ecEditorBottom);
    ASSERT_GT(edit.ViewTopLine(), 29000);
    EXPECT_EQ(edit.ViewTopLine(), full.ViewTopLine());
    EXPECT_EQ(Painted(edit, host), Painted(full, fullHost));
    EXPECT_FALSE(edit.HighlightScanPending());
    EXPECT_EQ(host.RunIdle(), 1) << "the idle step finds nothing left";
    EXPECT_FALSE(host.HasIdleHandler());
}

TEST(LazyHighlight, IdleStepsEndWithTheRangesOfAFullScan) {
    TFakeHost host;
    host.SetClockTick(1); // a step looks at the clock a few times, then yields
    TSynEdit edit(host);
    TSynCppSyn cpp;
    edit.SetText(OpenCommentText(30000));
    edit.SetHighlighter(&cpp);
    const int steps = host.RunIdle();
    EXPECT_GT(steps, 3) << "the scan went in several steps";
    EXPECT_FALSE(edit.HighlightScanPending());
    cpp.SetActiveLines(&edit.TextBuffer());
    std::vector<TSynRangeValue> stored;
    for (int i = 0; i < edit.LineCount(); ++i)
        stored.push_back(cpp.ActiveRanges()->RangeAt(i));
    EXPECT_EQ(stored, FreshRanges(edit.TextBuffer()));
}

// Edits, jumps and idle steps in random order: whatever the scan says is done holds the fresh
// ranges at every step, and once the idle scan ends every line does.
TEST(LazyHighlight, EditsAndJumpsDuringTheIdleScanKeepRangesExact) {
    const std::vector<std::string> pieces = {"/*", "*/", "\"", "//", "x", "{", "}", "\\"};
    for (unsigned seed : {3u, 17u}) {
        std::mt19937 rng(seed);
        TFakeHost host;
        host.SetClockTick(1);
        TSynEdit edit(host);
        TSynCppSyn cpp;
        std::string text;
        for (int i = 0; i < 40000; ++i)
            text += i % 97 == 3 ? "a /* b\n" : i % 89 == 7 ? "c */ d\n" : "int a = 'q';\n";
        edit.SetText(text);
        edit.SetHighlighter(&cpp);
        for (int round = 0; round < 80; ++round) {
            const unsigned op = rng() % 4;
            const int lineNo = 1 + int(rng() % unsigned(edit.LineCount()));
            if (op == 0) {
                host.RunIdle(1);
            } else if (op == 1) {
                edit.SetLogicalCaretXY({1, lineNo});
                for (char c : pieces[rng() % pieces.size()])
                    edit.ExecuteCommand(ecChar, std::string(1, c));
            } else if (op == 2) {
                edit.SetLogicalCaretXY({1, lineNo});
                edit.ExecuteCommand(rng() % 2 ? ecLineBreak : ecDeleteChar);
            } else {
                edit.SetViewTopLine(lineNo);
                (void)Painted(edit, host);
            }
            cpp.SetActiveLines(&edit.TextBuffer());
            const int scanned = cpp.ScannedLineCount();
            const std::vector<TSynRangeValue> fresh = FreshRanges(edit.TextBuffer());
            for (int i = 0; i < scanned; ++i)
                ASSERT_EQ(cpp.ActiveRanges()->RangeAt(i), fresh[std::size_t(i)])
                    << "seed " << seed << " round " << round << " line " << i;
        }
        host.RunIdle();
        EXPECT_FALSE(edit.HighlightScanPending());
        cpp.SetActiveLines(&edit.TextBuffer());
        const std::vector<TSynRangeValue> fresh = FreshRanges(edit.TextBuffer());
        for (int i = 0; i < edit.LineCount(); ++i)
            ASSERT_EQ(cpp.ActiveRanges()->RangeAt(i), fresh[std::size_t(i)]) << "line " << i;
    }
}

// The word-group markup looks for the partner of the block at the caret, which may lie far
// below: it scans as far as its search goes, not the whole text.
TEST(LazyHighlight, TheWordGroupMarkupScansOnlyAsFarAsItsSearch) {
    std::string text = "program P;\nprocedure A;\nbegin\n";
    for (int i = 0; i < 40; ++i)
        text += "  x := 1;\n";
    text += "end;\n";
    for (int i = 0; i < 30000; ++i)
        text += "procedure B;\nbegin\n  y := 2;\nend;\n";
    text += "begin\nend.\n";
    TFakeHost host;
    host.SetClientSize(640, 160); // ten rows: the block's end lies below the window
    TSynEdit edit(host);
    edit.Resize();
    TSynFreePascalSyn pas;
    edit.SetText(text);
    edit.SetHighlighter(&pas);
    edit.SetLogicalCaretXY({1, 3}); // on the first "begin"
    ASSERT_EQ(edit.MarkupWordGroup().Words().size(), 2u);
    EXPECT_EQ(edit.MarkupWordGroup().Words()[1].lineNo, 44);
    pas.SetActiveLines(&edit.TextBuffer());
    EXPECT_LT(pas.ScannedLineCount(), 1000);
    EXPECT_TRUE(edit.HighlightScanPending());
    edit.SetHighlighter(nullptr);
}
