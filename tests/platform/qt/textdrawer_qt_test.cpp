// The text drawer on real fonts: measured whole-pixel cells, wide characters centred, no drift
// after a fallback glyph.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

#include "editor/SynTextDrawer.h"
#include "platform/qt/canvas.h"
#include "platform/qt/fonts.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Draws text through the drawer into a small white image and judges it by which pixel columns
// carry ink. Cell positions are worked out as kLeft plus a multiple of the drawer's character
// width, so the base font and any metrics style must be set before that width is read. The margin
// left of kLeft stays blank, which lets a test notice ink that strays out of the first cell.
constexpr int kWidth = 240;
constexpr int kHeight = 30;
constexpr int kLeft = 10;

const TFontDesc kMono{"Courier New", 13, 0, fpFixed, fqNonAntialiased};

// Draws utf8 with the drawer from kLeft, each code point in its cells.
QImage DrawCells(TheTextDrawer& drawer, std::string_view utf8, std::vector<std::uint8_t> cells = {},
                 TFontStyles style = 0) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(painter, {0, 0, kWidth, kHeight}, QPalette());
    {
        // The inner block ends the guard while the painter and canvas it draws with are still
        // alive.
        TheDrawingGuard drawing(drawer, &canvas);
        drawer.SetStyle(style);
        drawer.SetForeColor(clBlack);
        drawer.SetBackColor(clWhite);
        drawer.DrawCells(kLeft, 4, etoClipped, {0, 0, kWidth, kHeight}, utf8, cells);
    }
    painter.end();
    return image;
}

// Anything short of pure white counts as ink. x must lie inside the image, as pixel() has no valid
// answer outside it.
bool ColumnHasInk(const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
}

// First and last inked column in [fromX, toX); -1, -1 when none.
std::pair<int, int> InkSpan(const QImage& image, int fromX, int toX) {
    // A negative first doubles as the mark that no ink has been met yet, so a blank or empty range
    // returns it unchanged.
    int first = -1, last = -1;
    for (int x = fromX; x < toX; ++x)
        if (ColumnHasInk(image, x)) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

// Only the height of a is consulted, so both images must be the same size; here both have the
// fixed width and height.
bool SameColumns(const QImage& a, const QImage& b, int fromX, int toX) {
    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// cell_ is measured in SetUp with no metrics style set. A test that changes the metrics style has
// to read CharWidth again, because cell_ keeps the old width.
class QtTextDrawer : public ::testing::Test {
protected:
    void SetUp() override {
        drawer_.SetBaseFont(&kMono);
        cell_ = drawer_.CharWidth();
    }
    QuilletHostWidget host_;
    TheTextDrawer drawer_{host_};
    int cell_ = 0;
};

TEST_F(QtTextDrawer, CellIsTheFontAdvanceRoundedUp) {
    const QFontMetricsF metrics(MakeQFont(kMono));
    // The small subtraction absorbs floating-point noise: an advance of 8.0000001 still gives 8,
    // while 7.8 is rounded up to 8.
    EXPECT_EQ(cell_, int(std::ceil(metrics.horizontalAdvance(QLatin1Char('M')) - 1e-6)));
    EXPECT_FALSE(drawer_.FontStock().NeedETO());
    drawer_.SetMetricsStyle(fsBold);
    EXPECT_GE(drawer_.CharWidth(), cell_);
    EXPECT_GE(drawer_.CharHeight(), QFontMetricsF(MakeQFont(kMono)).height() - 1);
}

TEST_F(QtTextDrawer, CharactersAfterAWideCharacterStayOnTheirCells) {
    // "中" takes cells 1-2; "x", "y", "z" follow in cells 3-5.
    const QImage together = DrawCells(drawer_,
                                      "\xE4\xB8\xAD"
                                      "xyz",
                                      {2, 1, 1, 1});
    const QImage alone = DrawCells(drawer_, "xyz");
    // The reference is the same three letters drawn alone and moved right by two cells, which is
    // where they belong after the wide character.
    const QImage shifted = [&] {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(2 * cell_, 0, alone);
        return image;
    }();
    const int after = kLeft + 2 * cell_;
    // Two blank areas would compare as equal, so there must be ink before the comparison means
    // anything.
    ASSERT_TRUE(InkSpan(together, after, kWidth).first >= 0);
    EXPECT_TRUE(SameColumns(together, shifted, after, kWidth));

    // The wide glyph comes from a fallback font and sits in the middle of its two cells.
    const auto [first, last] = InkSpan(together, kLeft, after);
    ASSERT_GE(first, 0) << "no CJK font installed";
    // With cells of 8 the pair covers columns 10 to 25. Ink in columns 12 to 23 leaves a gap of 2
    // on the left and 26 - 1 - 23 = 2 on the right; the 1 is there because last is itself inked.
    const int leftGap = first - kLeft;
    const int rightGap = after - 1 - last;
    EXPECT_LE(std::abs(leftGap - rightGap), 2) << "left " << leftGap << " right " << rightGap;
}

TEST_F(QtTextDrawer, BoldAndPlainShareColumns) {
    // The grid is set to the bold width before either drawing. DrawCells changes only the drawing
    // style, so plain and bold text are laid out on the same cells.
    drawer_.SetMetricsStyle(fsBold);
    const int cell = drawer_.CharWidth();
    const QImage plain = DrawCells(drawer_, "||||");
    const QImage bold = DrawCells(drawer_, "||||", {}, fsBold);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int cellLeft = kLeft + k * cell;
        EXPECT_GE(InkSpan(plain, cellLeft, cellLeft + cell).first, 0);
        EXPECT_GE(InkSpan(bold, cellLeft, cellLeft + cell).first, 0);
    }
    // Ink beyond the fourth cell would mean that the bars had drifted off the grid.
    EXPECT_LT(InkSpan(plain, kLeft + 4 * cell, kWidth).first, 0);
    EXPECT_LT(InkSpan(bold, kLeft + 4 * cell, kWidth).first, 0);
}

TEST(QtTextDrawerProportional, EveryCharacterGetsACellOfTheMeasuredWidth) {
    QuilletHostWidget host;
    TheTextDrawer drawer(host);
    const TFontDesc font{"DejaVu Sans", 13, 0, fpDefault, fqNonAntialiased};
    drawer.SetBaseFont(&font);
    EXPECT_TRUE(drawer.FontStock().NeedETO());
    const int cell = drawer.CharWidth();
    // "W" is the widest: the cell holds it, and narrow "i"s are spread to the same grid.
    EXPECT_GE(cell,
              int(std::floor(QFontMetricsF(MakeQFont(font)).horizontalAdvance(QLatin1Char('W')))));
    // Narrow and wide letters alternate, so advancing by a letter's own width instead of the cell
    // would shift those after it.
    const QImage image = DrawCells(drawer, "iWiW");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int cellLeft = kLeft + k * cell;
        const auto [first, last] = InkSpan(image, cellLeft, cellLeft + cell);
        EXPECT_GE(first, 0);
    }
    // Nothing left of the first cell or right of the last.
    EXPECT_LT(InkSpan(image, 0, kLeft).first, 0);
    // The extra 1 tolerates one column of overhang from the last W. The width check above rounds
    // down as well: a cell of 12 passes for an advance of 12.6.
    EXPECT_LT(InkSpan(image, kLeft + 4 * cell + 1, kWidth).first, 0);
}

} // namespace
} // namespace quillet
