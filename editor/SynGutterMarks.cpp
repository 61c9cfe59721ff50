// The gutter's marks and the built-in bookmark glyphs.
#include "editor/SynGutterMarks.h"

#include "editor/SynTextDrawer.h"

#include <algorithm>
#include <array>

namespace quillet {

namespace {

// Paints bookmark and mark signs on the first screen row of their text line. Paint fills the
// strip, works out the width and number of glyph columns, then hands each line that has marks to
// PaintLine, which sorts them and gives them cells from left to right. DrawMark picks an image
// from the options' list or else the built-in ribbon with a digit. That digit goes through the
// shared text drawer, so Paint keeps the canvas attached to it around the rows.
constexpr TColor kGlyphFill = 0xB0602A; // a steel blue
constexpr TColor kGlyphOutline = 0x6A3414;

} // namespace

TSynGutterMarks::TSynGutterMarks(std::string name) : TSynGutterPartBase(std::move(name)) {}

int TSynGutterMarks::PreferredWidth() const {
    return (gutter_ ? gutter_->Site().GutterMarkOptions().LeftMargin() : 2) + 22;
}

// The drawer must have a canvas attached, as DrawCells throws without one. A 17 pixel high cell of
// ample width and 8 pixel characters give a ribbon 16 high and max(13, 10) = 13 wide, with a notch
// of 2.
void TSynGutterMarks::DrawInternalGlyph(TCanvas& canvas, TheTextDrawer& drawer, int index,
                                        const TRect& cell) {
    if (index < 0 || index > 9) return;
    const int cellHeight = cell.bottom - cell.top;
    const int glyphHeight = std::max(cellHeight - 1, 6);
    const int glyphWidth =
        std::min(std::max(drawer.CharWidth() + 5, glyphHeight * 2 / 3), cell.right - cell.left);
    if (glyphWidth < 4) return;
    const int l = cell.left;
    const int t = cell.top + (cellHeight - glyphHeight) / 2;
    const int r = l + glyphWidth - 1;
    const int b = t + glyphHeight - 1;
    const int notch = std::max(glyphWidth / 5, 1);
    // A ribbon with a notch at its foot.
    const std::array<TPoint, 5> ribbon{TPoint{l, t}, TPoint{r, t}, TPoint{r, b},
                                       TPoint{(l + r) / 2, b - notch}, TPoint{l, b}};
    TCanvasStateGuard restore(canvas);
    canvas.SetAntialiasing(false);
    canvas.SetPen(kGlyphOutline, psSolid, 1);
    canvas.Polygon(ribbon, kGlyphFill);
    const std::string digit(1, char('0' + index));
    const int charWidth = drawer.CharWidth();
    drawer.SetForeColor(clWhite);
    drawer.SetFrameColor(clNone);
    const int textTop = t + (glyphHeight - notch - drawer.CharHeight()) / 2;
    // The clip keeps the digit inside the outline and above the notch; without etoOpaque the
    // ribbon's fill stays behind it.
    drawer.DrawCells(l + (glyphWidth - charWidth + 1) / 2, textTop, etoClipped,
                     {l + 1, t + 1, r, b - notch + 1}, digit);
}

bool TSynGutterMarks::DrawMark(TCanvas& canvas, const TSynEditMark& mark, const TRect& cell) {
    TSynGutterSite& site = Site();
    const std::vector<TImage>* images = site.GutterMarkOptions().BookmarkImages();
    const int index = mark.ImageIndex();
    // An index outside the image list falls through to the built-in glyphs, which cover 0 to 9.
    if (!mark.InternalImage() && images && index >= 0 && index < int(images->size())) {
        const TImage& image = (*images)[std::size_t(index)];
        const int rowHeight = cell.bottom - cell.top;
        const int y =
            image.height < rowHeight ? cell.top + (rowHeight - image.height) / 2 : cell.top;
        canvas.DrawImage(cell.left, y, image);
        return true;
    }
    if (index < 0 || index > 9) return false;
    DrawInternalGlyph(canvas, site.GutterDrawer(), index, cell);
    return true;
}

void TSynGutterMarks::PaintLine(TCanvas& canvas, const TSynEditMarkLine& line,
                                const TRect& rowRect) {
    const TSynBookMarkOpt& options = Site().GutterMarkOptions();
    const bool bookmarksFirst = options.DrawBookmarksFirst();
    const std::vector<TSynEditMark*> marks =
        line.Sorted(bookmarksFirst ? smsoBookmarkFirst : smsoBookMarkLast);
    // The left margin is taken out of the first cell alone: counted from left_, margin 2 and
    // column width 24 give 2 to 24, then 24 to 48.
    TRect cell{left_ + options.LeftMargin(), rowRect.top, left_ + columnWidth_, rowRect.bottom};
    int drawn = 0;
    bool first = true;
    for (const TSynEditMark* mark : marks) {
        if (drawn >= columnCount_) break;
        // Hidden marks take no cell and leave first set, so the column choice below rests on the
        // first mark that shows.
        if (!mark->Visible() || (mark->IsBookmark() && !options.GlyphsVisible())) continue;
        if (first && columnCount_ >= 2 && mark->IsBookmark() != bookmarksFirst) {
            // Leave the preferred kind's cell empty so that kinds keep their columns.
            cell = {cell.right, cell.top, cell.right + columnWidth_, cell.bottom};
            ++drawn;
        }
        first = false;
        if (drawn >= columnCount_) break;
        DrawMark(canvas, *mark, cell);
        ++drawn;
        cell = {cell.right, cell.top, cell.right + columnWidth_, cell.bottom};
    }
}

void TSynGutterMarks::Paint(TCanvas& canvas, const TRect& rect, int firstRow, int lastRow) {
    if (!visible_) return;
    TSynGutterSite& site = Site();
    canvas.FillRect(rect, BackgroundColor());
    const std::vector<TImage>* images = site.GutterMarkOptions().BookmarkImages();
    columnWidth_ = images && !images->empty() && (*images)[0].width > 0 ? (*images)[0].width
                                                                        : std::max(width_, 1);
    // The added pixel lets a last column that is one pixel short still count: width 31 with 16
    // pixel images gives 2 columns.
    columnCount_ = std::max(1, (width_ + 1) / columnWidth_);
    // Leaves before StartDrawing, so no FinishDrawing is owed.
    if (!site.GutterMarkOptions().GlyphsVisible() && site.GutterMarks().Count() == 0) return;
    TheTextDrawer& drawer = site.GutterDrawer();
    drawer.StartDrawing(&canvas);
    const int lineHeight = site.LineHeight();
    for (int row = firstRow; row <= lastRow; ++row) {
        const TSynWrapRow screenRow = site.GutterRows().ScreenRow(row);
        const int lineNo = screenRow.lineNo;
        if (lineNo < 1) break;
        if (screenRow.part > 0) continue; // a wrapped line's marks are on its first row
        if (const TSynEditMarkLine* line = site.GutterMarks().Line(lineNo))
            PaintLine(canvas, *line,
                      {rect.left, row * lineHeight, rect.right, (row + 1) * lineHeight});
    }
    drawer.FinishDrawing();
}

} // namespace quillet
