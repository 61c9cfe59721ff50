// Each gutter part leaves the canvas as it found it, so the text area painted after the gutter
// draws its frames, margin and underline without smoothing.
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterPas.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr int kRow = 16; // the fake host's row height

const char* const kText = "program p;\n"
                          "begin\n"
                          "  if a then begin\n"
                          "    x := 1;\n"
                          "  end;\n"
                          "  if b then begin\n"
                          "    y := 2;\n"
                          "  end;\n"
                          "end.\n";

// A control whose every gutter part has something to draw: a bookmark, an edited line, fold
// buttons (one collapsed, so the text shows its marker), and a keyword frame under the caret.
struct Busy {
    TFakeHost host;
    TSynEdit edit{host};
    TSynFreePascalSyn pas;

    Busy() {
        host.SetClientSize(640, 20 * kRow);
        edit.Resize();
        edit.SetHighlighter(&pas);
        edit.SetText(kText);
        edit.SetRightEdge(40);
        edit.SetBookMark(1, 1, 4);
        edit.SetCaretXY({1, 7});
        edit.RunCommand(ecChar, "z");
        edit.FoldedView().FoldAtTextIndex(5);
        edit.SetLogicalCaretXY({1, 2}); // on `begin`: it and `end.` are framed
    }
    ~Busy() { edit.SetHighlighter(nullptr); }
};

struct TStart {
    const char* name;
    bool antialiasing;
    TCanvasPen pen;
    TRect clip;
};

TEST(CanvasState, EveryGutterPartGivesBackTheStateItFound) {
    const TStart starts[] = {
        {"smoothing off", false, {clBlack, psSolid, 1}, {0, 0, 640, 320}},
        {"smoothing on, a wide dotted pen", true, {clPurple, psDot, 3}, {0, 0, 300, 200}},
    };
    for (const TStart& start : starts) {
        Busy b;
        TSynGutter& gutter = b.edit.Gutter();
        gutter.RecalcBounds();
        for (int i = 0; i < gutter.PartCount(); ++i) {
            TSynGutterPartBase& part = gutter.Part(i);
            SCOPED_TRACE(testing::Message() << start.name << ", part " << part.Name());
            TRecordingCanvas canvas(start.clip);
            canvas.SetAntialiasing(start.antialiasing);
            canvas.SetPen(start.pen.color, start.pen.style, start.pen.width);
            canvas.Clear();
            part.Paint(canvas, {part.Left(), 0, part.Left() + part.Width(), 320}, 0, 19);
            EXPECT_GT(canvas.Calls().size(), 0u) << "the part drew nothing";
            EXPECT_EQ(canvas.Antialiasing(), start.antialiasing);
            EXPECT_EQ(canvas.Pen(), start.pen);
            EXPECT_EQ(canvas.ClipRect(), start.clip);
        }
    }
}

TEST(CanvasState, LinesOfTheTextAreaAreDrawnWithoutSmoothing) {
    Busy b;
    // Ctrl over the `x` of line 4: a link, underlined after the text is painted.
    b.edit.MouseMove(ssCtrl, b.edit.TextAreaLeft(true) + 4 * 8 + 2, 3 * kRow + kRow / 2);
    ASSERT_TRUE(b.edit.MarkupCtrlMouse().IsMouseOverLink());
    TRecordingCanvas canvas({0, 0, 640, 320});
    b.edit.Paint(canvas, {0, 0, 640, 320});
    const int textLeft = b.edit.TextAreaLeft(false);
    int textLines = 0;
    int frameLines = 0;
    int underlines = 0;
    for (const TCanvasCall& call : canvas.Calls()) {
        if (call.op != TCanvasOp::Line && call.op != TCanvasOp::Polyline) continue;
        if (call.points[0].x < textLeft) continue;
        ++textLines;
        frameLines += call.color == clRed;
        underlines += call.color == clBlue;
        EXPECT_FALSE(call.antialiasing)
            << "line at (" << call.points[0].x << ", " << call.points[0].y << ")";
        EXPECT_EQ(call.penWidth, 1);
    }
    EXPECT_GE(frameLines, 8); // four sides around `begin` and `end.`
    EXPECT_EQ(underlines, 1);
    EXPECT_GT(textLines, frameLines); // the margin and the folded block's marker too
}

} // namespace
