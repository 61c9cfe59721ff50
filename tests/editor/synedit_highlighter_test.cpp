// The control with a highlighter: attaching, re-scanning after edits, letting go of a dying one.
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

using namespace quillet;
using namespace quillet::test;

namespace {

int KindAt(TSynEdit& edit, int byteX, int lineNo) {
    auto token = edit.TokenAtPoint({byteX, lineNo});
    return token ? token->kind : -1;
}

} // namespace

TEST(SynEditHighlighter, EditsAreRescannedWhenThePaintLockEnds) {
    TFakeHost host;
    TSynEdit edit(host);
    TSynCppSyn cpp;
    edit.SetText("int a;\n/* x\ny */ b\nz\n");
    edit.SetHighlighter(&cpp);
    edit.SetHighlighter(&cpp); // the same one again changes nothing
    EXPECT_EQ(KindAt(edit, 1, 3), TSynCppSyn::tkComment);
    EXPECT_EQ(KindAt(edit, 1, 4), TSynCppSyn::tkIdentifier);

    edit.SetLogicalCaretXY({1, 2});
    edit.ExecuteCommand(ecDeleteChar);
    edit.ExecuteCommand(ecDeleteChar); // "/*" is gone: line 3 is code again
    EXPECT_FALSE(cpp.HasPendingLines());
    EXPECT_EQ(KindAt(edit, 1, 3), TSynCppSyn::tkIdentifier);

    edit.SetLogicalCaretXY({1, 1});
    edit.ExecuteCommand(ecChar, "/");
    edit.ExecuteCommand(ecChar, "*"); // an opener at the top comments out up to the closer
    EXPECT_EQ(KindAt(edit, 2, 2), TSynCppSyn::tkComment);
    EXPECT_EQ(KindAt(edit, 1, 4), TSynCppSyn::tkIdentifier);

    const auto token = edit.TokenAtPoint({5, 1}); // "/*int a;": the comment runs over "int"
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->byteX, 1);
    EXPECT_FALSE(edit.TokenAtPoint({99, 1}).has_value());
    EXPECT_FALSE(edit.TokenAtPoint({1, 99}).has_value());

    edit.SetHighlighter(nullptr);
    EXPECT_EQ(edit.Highlighter(), nullptr);
    EXPECT_FALSE(edit.TokenAtPoint({1, 1}).has_value());
    EXPECT_EQ(edit.TextBuffer().RangeStorage(cpp.RangeStoreKey()), nullptr);
}

TEST(SynEditHighlighter, ADestroyedHighlighterIsLetGo) {
    TFakeHost host;
    TSynEdit edit(host);
    edit.SetText("x\n");
    {
        TSynCppSyn cpp;
        edit.SetHighlighter(&cpp);
    }
    EXPECT_EQ(edit.Highlighter(), nullptr);
    edit.ExecuteCommand(ecChar, "y"); // no dangling highlighter is asked
    EXPECT_EQ(edit.TextView().Get(0), "yx");
}

TEST(SynEditHighlighter, TextAfterANulByteIsPainted) {
    TFakeHost host;
    TSynEdit edit(host);
    TSynCppSyn cpp;
    edit.SetText(std::string("int a\0 visible;\n", 16));
    edit.SetHighlighter(&cpp);
    TRecordingCanvas canvas;
    edit.Paint(canvas, {0, 0, host.ClientWidth(), host.ClientHeight()});
    std::string drawn;
    for (const TCanvasCall& call : canvas.Calls())
        if (call.op == TCanvasOp::TextOut) drawn += call.text;
    EXPECT_NE(drawn.find("visible"), std::string::npos);
}
