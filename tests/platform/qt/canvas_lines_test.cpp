// One-pixel lines of the QPainter canvas cover exactly their pixels in their exact colour, with
// smoothing on or off, and the editor's keyword frame comes out pure red after the gutter painted.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <array>
#include <string>
#include <vector>

#include "editor/SynEdit.h"
#include "highlight/SynHighlighterPas.h"
#include "platform/qt/canvas.h"
#include "tests/support/fake_host.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);

struct TLineCase {
    const char* name;
    std::vector<TPoint> points;  // two: a Line; more: a Polyline
    std::vector<TPoint> covered; // the pixels expected in the pen colour; every other stays white
};

std::vector<TPoint> Span(TPoint from, TPoint to) { // inclusive, along a row or a column
    std::vector<TPoint> out;
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    for (TPoint p = from;; p = {p.x + dx, p.y + dy}) {
        out.push_back(p);
        if (p == to) break;
    }
    return out;
}

std::vector<TPoint> Join(std::vector<TPoint> a, const std::vector<TPoint>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(QtCanvasLines, OnePixelLinesAreExactlyTheirColourAndOnePixelWide) {
    const TLineCase cases[] = {
        {"left to right", {{5, 10}, {25, 10}}, Span({5, 10}, {24, 10})},
        {"right to left", {{25, 12}, {5, 12}}, Span({25, 12}, {6, 12})},
        {"top to bottom", {{8, 3}, {8, 30}}, Span({8, 3}, {8, 29})},
        {"bottom to top", {{9, 30}, {9, 3}}, Span({9, 30}, {9, 4})},
        {"a hook: down, then right, end point included",
         {{4, 2}, {4, 20}, {30, 20}},
         Join(Span({4, 2}, {4, 19}), Span({4, 20}, {30, 20}))},
    };
    for (const bool smoothing : {false, true}) {
        for (const TLineCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (smoothing ? ", smoothing on" : ", smoothing off"));
            QImage image(40, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                TQtCanvas canvas(painter, {0, 0, 40, 40}, QPalette());
                canvas.SetAntialiasing(smoothing);
                canvas.SetPen(clRed, psSolid, 1);
                if (c.points.size() == 2)
                    canvas.Line(c.points[0], c.points[1]);
                else
                    canvas.Polyline(c.points);
            }
            std::vector<bool> expected(40 * 40, false);
            for (const TPoint& p : c.covered)
                expected[std::size_t(p.y * 40 + p.x)] = true;
            int wrong = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const QRgb want = expected[std::size_t(y * 40 + x)] ? qRgb(255, 0, 0) : kWhite;
                    if (image.pixel(x, y) != want && wrong++ < 5)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                                      << image.pixel(x, y);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(QtCanvasLines, TheKeywordFrameIsPureRedAfterTheGutterPainted) {
    test::TFakeHost host;
    TSynEdit edit{host};
    TSynFreePascalSyn pas;
    host.SetClientSize(400, 160);
    edit.Resize();
    edit.SetHighlighter(&pas);
    edit.SetText("program p;\nbegin\n  if a then begin\n    x := 1;\n  end;\n  y := 2;\nend.\n");
    edit.SetRightEdge(40);
    // Every gutter part draws: a bookmark, a changed line, fold buttons.
    edit.SetBookMark(1, 1, 4);
    edit.SetCaretXY({1, 6});
    edit.RunCommand(ecChar, "z");
    edit.SetLogicalCaretXY({1, 2}); // `begin` and `end.` framed

    QImage image(400, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TQtCanvas canvas(painter, {0, 0, 400, 160}, QPalette());
        edit.Paint(canvas, {0, 0, 400, 160});
    }
    const int row = edit.LineHeight();
    const int left = edit.TextAreaLeft(true);
    const int right = left + 5 * edit.CharWidth(); // after "begin"
    // The top side: one row of pure red over the word's cells; the bottom side too, where no
    // descender of the text is drawn over it.
    int bottomRed = 0;
    for (int x = left; x < right; ++x) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        EXPECT_EQ(image.pixel(x, row), qRgb(255, 0, 0));
        bottomRed += image.pixel(x, 2 * row - 1) == qRgb(255, 0, 0);
    }
    EXPECT_GT(bottomRed, (right - left) / 2);
    // The right margin: one column in its own colour, the columns beside it untouched.
    const int marginX = edit.TextAreaLeft(true) + 40 * edit.CharWidth();
    const TColor margin = edit.RightEdgeColor();
    const int below = 7 * row + 3; // under the last line
    EXPECT_EQ(image.pixel(marginX, below),
              qRgb(margin & 0xFF, (margin >> 8) & 0xFF, (margin >> 16) & 0xFF));
    EXPECT_EQ(image.pixel(marginX - 1, below), kWhite);
    EXPECT_EQ(image.pixel(marginX + 1, below), kWhite);
    // No line of the text area is drawn at part strength: no pink anywhere.
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = edit.TextAreaLeft(false); x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) == 255 && qGreen(p) == qBlue(p) && qGreen(p) > 0 && qGreen(p) < 255)
                ++tinted;
        }
    EXPECT_EQ(tinted, 0);
    edit.SetHighlighter(nullptr);
}

} // namespace
} // namespace quillet
