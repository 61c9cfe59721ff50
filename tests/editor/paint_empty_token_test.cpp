// Painting a line whose highlighter hands out an empty token: the PHP string part between two
// braced expansions has no bytes, and the row must still come out whole and in place.
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterPHP.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>
#include <string>

using namespace quillet;
using namespace quillet::test;

TEST(Paint, AnEmptyTokenDrawsNothingAndMovesNothing) {
    TFakeHost host;
    TSynEdit edit{host};
    edit.Gutter().SetVisible(false); // the text area alone: text from x = 1
    TRecordingCanvas canvas;
    edit.SetText("$s = \"{$a}{$b}\";\n");
    edit.SetRightEdge(0);
    TSynPHPSyn php;
    php.VariableAttri()->SetForeground(clRed);
    php.StringAttri()->SetForeground(clGreen);
    edit.SetHighlighter(&php);
    edit.Paint(canvas, {0, 0, 640, 480});

    std::string row;
    std::string red;
    for (const TCanvasCall& call : canvas.CallsOf(TCanvasOp::TextOut)) {
        if (call.y >= 16) continue; // the first row only
        row += call.text;
        if (call.color == clRed) red += call.text + "@" + std::to_string(call.x) + " ";
    }
    EXPECT_EQ(row, "$s = \"{$a}{$b}\";");
    // Cells are 8 pixels wide from x = 1: "$s" at cell 1, "{$a}{$b}" from cell 7.
    EXPECT_EQ(red, "$s @1 {$a}{$b}@49 "); // the blank joins the run before it
}
