// The QPainter canvas puts every character at its own cell, whatever the font's advances are.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <ostream>
#include <vector>

#include "platform/qt/canvas.h"
#include "platform/qt/fonts.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Paints into small in-memory images and reads the pixels back, to check where the canvas puts
// text, fills, lines and frames. Draw paints runs of text on white and returns the image, and
// InkColumns counts the columns that hold ink, so the tests need not know glyph shapes. The
// parameterized test compares a whole run with its characters drawn one at a time, while the line
// and frame tests look at single pixels. The last test draws nothing and compares the text metrics
// with the font's own.
constexpr int kWidth = 200;
constexpr int kHeight = 40;

// The arguments of one TextOutCells call that vary between runs: start x, UTF-8 text and one cell
// width per code point. The widths may be left empty, as the clipping test does.
struct TRun {
    int x;
    std::string text;
    std::vector<int> advances;
};

QImage Draw(const TFontDesc& font, const std::vector<TRun>& runs, TTextOutOptions options = 0,
            TRect rect = {0, 0, kWidth, kHeight}) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(painter, {0, 0, kWidth, kHeight}, QPalette());
    canvas.SetFont(font);
    canvas.SetTextColor(clBlack);
    // Yellow differs from the white image and the black ink, so a background fill can be told
    // apart in the pixels.
    canvas.SetTextBackColor(clYellow);
    for (const TRun& run : runs)
        canvas.TextOutCells(run.x, 5, options, rect, run.text, run.advances);
    // Painting has to be finished before the image is handed to the caller, and the painter would
    // otherwise still be active when the return value is made.
    painter.end();
    return image;
}

// Covers the columns from fromX up to but not including toX. A column counts once, at its first
// pixel that is not pure white, so grey edge pixels from smoothing count as ink too.
int InkColumns(const QImage& image, int fromX, int toX) {
    int columns = 0;
    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++columns;
                break;
            }
    return columns;
}

struct TCellCase {
    const char* name;
    TFontDesc font;
    std::string text;
    std::vector<int> advances; // one per code point
    // GoogleTest finds this function by argument-dependent lookup and prints the case's name
    // instead of its raw bytes.
    friend void PrintTo(const TCellCase& c, std::ostream* out) { *out << c.name; }
};

class CellPositionTest : public ::testing::TestWithParam<TCellCase> {};

// A run draws exactly what its characters drawn one by one at their cells do.
TEST_P(CellPositionTest, RunEqualsCharactersDrawnApart) {
    const TCellCase& c = GetParam();
    std::vector<TRun> apart;
    int cellX = 10;
    std::size_t index = 0;
    char32_t codePoint = 0;
    // Cuts the text into one run per code point and moves x on by the cell widths. In
    // AfterFallbackGlyph the runs start at x 10, 18, 34 and 42 and at bytes 0, 1, 4 and 5.
    for (int advance : c.advances) {
        const int length = DecodeUtf8(c.text, index, codePoint);
        apart.push_back({cellX, c.text.substr(index, std::size_t(length)), {advance}});
        index += std::size_t(length);
        cellX += advance;
    }
    // All bytes must be used up; with too few widths the tail of the text would be missing from
    // the separate runs.
    ASSERT_EQ(index, c.text.size());
    const QImage together = Draw(c.font, {{10, c.text, c.advances}});
    // Two blank images would be equal as well, so some ink is required first.
    EXPECT_GT(InkColumns(together, 0, kWidth), 0);
    EXPECT_TRUE(together == Draw(c.font, apart));
}

// The literal after the three-byte character is split because a hex escape would otherwise take in
// the following "bc" as hex digits. The closing lambda turns the case names into test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellPositionTest,
    ::testing::Values(
        TCellCase{"MonospaceWiderCells",
                  {"Courier New", 13, 0, fpFixed, fqNonAntialiased},
                  "abcd",
                  {20, 20, 20, 20}},
        TCellCase{"ProportionalFont",
                  {"DejaVu Sans", 13, 0, fpDefault, fqNonAntialiased},
                  "iWil",
                  {12, 12, 12, 12}},
        TCellCase{"AfterFallbackGlyph",
                  {"Courier New", 13, 0, fpFixed, fqNonAntialiased},
                  "a\xE4\xB8\xAD"
                  "bc",
                  {8, 16, 8, 8}},
        TCellCase{"Antialiased", {"Courier New", 13, 0, fpFixed, fqCleartype}, "xyz", {9, 9, 9}},
        TCellCase{"BoldItalic",
                  {"Courier New", 13, fsBold | fsItalic, fpFixed, fqNonAntialiased},
                  "xyz",
                  {10, 10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtCanvas, CharactersLandInTheirCells) {
    const TFontDesc font{"Courier New", 13, 0, fpFixed, fqNonAntialiased};
    // Three cells of 30 pixels: all ink of "|" stays inside its cell.
    const QImage image = Draw(font, {{0, "|||", {30, 30, 30}}});
    EXPECT_GT(InkColumns(image, 0, 30), 0);
    EXPECT_GT(InkColumns(image, 30, 60), 0);
    EXPECT_GT(InkColumns(image, 60, 90), 0);
    // The third cell ends at 3 * 30 = 90, so no ink may appear from there on.
    EXPECT_EQ(InkColumns(image, 90, kWidth), 0);
}

TEST(QtCanvas, OpaqueFillsAndClippedStaysInside) {
    const TFontDesc font{"Courier New", 13, 0, fpFixed, fqNonAntialiased};
    // The text is empty, so the yellow comes from filling the rectangle alone: x 55 lies inside it
    // and x 45 to its left.
    const QImage opaque = Draw(font, {{0, "", {}}}, etoOpaque, {50, 0, 60, 10});
    EXPECT_EQ(opaque.pixel(55, 5), qRgb(255, 255, 0));
    EXPECT_EQ(opaque.pixel(45, 5), qRgb(255, 255, 255));
    // Eight wide letters at this font size run far past x 12, so the empty columns after it come
    // from the clipping.
    const QImage clipped = Draw(font, {{0, "WWWWWWWW", {}}}, etoClipped, {0, 0, 12, kHeight});
    EXPECT_GT(InkColumns(clipped, 0, 12), 0);
    EXPECT_EQ(InkColumns(clipped, 12, kWidth), 0);
}

TEST(QtCanvas, LineLeavesOutItsEndPointPolylineDoesNot) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(painter, {0, 0, 20, 20}, QPalette());
    canvas.SetPen(clBlack, psSolid, 1);
    // The pixels run from x 2 to 9 and leave out 10. The same holds downwards, where y 11 is the
    // last, and diagonally, where (15, 3) is.
    canvas.Line({2, 5}, {10, 5});
    canvas.Line({3, 8}, {3, 12});
    canvas.Line({12, 0}, {16, 4});
    const TPoint corner[] = {{12, 10}, {16, 10}, {16, 14}};
    canvas.Polyline(corner);
    painter.end();
    EXPECT_EQ(image.pixel(2, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(9, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(3, 11), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(3, 12), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(15, 3), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(16, 4), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(16, 10), qRgb(0, 0, 0)); // a polyline's corners and last point are drawn
    EXPECT_EQ(image.pixel(16, 14), qRgb(0, 0, 0));
}

TEST(QtCanvas, FrameRectLiesInside) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(painter, {0, 0, 20, 20}, QPalette());
    canvas.SetPen(clRed, psSolid, 1);
    // The right and bottom bounds are exclusive: the frame covers pixels 2 to 7 in both
    // directions, and the inside, such as (4, 4), stays unpainted.
    canvas.FrameRect({2, 2, 8, 8});
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(8, 8), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(4, 4), qRgb(255, 255, 255));
}

TEST(QtTextMetrics, CellWidthIsWholeAndCoversTheGlyph) {
    const TQtTextMetrics metrics({"Courier New", 13, 0, fpFixed, fqCleartype});
    const TQtFont& font = TQtFont::Get({"Courier New", 13, 0, fpFixed, fqCleartype});
    // Together the two bounds make the whole-number cell width the advance of "M" rounded up: an
    // advance of 7.8 would give 8, and exactly 8 would stay 8.
    EXPECT_GE(metrics.CellWidth(), font.Metrics().horizontalAdvance(QLatin1Char('M')));
    EXPECT_LT(metrics.CellWidth(), font.Metrics().horizontalAdvance(QLatin1Char('M')) + 1);
    EXPECT_TRUE(metrics.IsFixedPitch());
    EXPECT_EQ(metrics.Height(), metrics.Ascent() + metrics.Descent());
}

} // namespace
} // namespace quillet
