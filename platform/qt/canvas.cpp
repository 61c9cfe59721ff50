// Drawing through QPainter. Text goes glyph by glyph to its cell: a shaped run would drift
// after any glyph whose advance differs from the cell (fallback fonts, wide characters).
#include "platform/qt/canvas.h"

#include <QGlyphRun>
#include <QImage>
#include <QPointF>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <vector>

#include "platform/qt/colors.h"
#include "platform/qt/fonts.h"

namespace quillet {
namespace {

// Passes a size, not corners: QRect counts its right and bottom as the last pixels inside, while
// TRect's lie one past them.
QRect ToQRect(const TRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QPolygon ToQPolygon(std::span<const TPoint> points) {
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const TPoint& p : points)
        polygon << QPoint(p.x, p.y);
    return polygon;
}

Qt::PenStyle ToQtPenStyle(TPenStyle style) {
    switch (style) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// A code point and the characters that combine with it (those given no cell of their own).
struct TCluster {
    // The left edge of the cluster's cell in pixels, already summed from the advances before it.
    int cellX = 0;
    int cellWidth = 0;
    QString text;
    char32_t codePoint = 0;
    // Becomes false once a combining character joins; the glyph lookup by codePoint then no longer
    // covers the whole text.
    bool single = true;
};

} // namespace

TQtCanvas::TQtCanvas(QPainter& painter, const TRect& paintRect, const QPalette& palette)
    : painter_(painter), palette_(palette), clip_(paintRect) {
    painter_.setClipRect(ToQRect(clip_));
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

QColor TQtCanvas::Resolve(TColor color, TColor defaultColor) const {
    return ToQColor(color, palette_, defaultColor);
}

// setClipRect replaces the painter's clip instead of narrowing it, so a later call can also widen
// the area again.
void TQtCanvas::SetClipRect(const TRect& rect) {
    clip_ = rect;
    painter_.setClipRect(ToQRect(rect));
}

void TQtCanvas::FillRect(const TRect& rect, TColor color) {
    const QColor qColor = Resolve(color, clWindow);
    if (!qColor.isValid() || rect.IsEmpty()) return;
    painter_.fillRect(ToQRect(rect), qColor);
}

void TQtCanvas::SetPen(TColor color, TPenStyle style, int width) {
    penColor_ = color;
    penStyle_ = style;
    // At least 1, so that FillAxisLine and FrameRect have a band to fill.
    penWidth_ = width < 1 ? 1 : width;
}

bool TQtCanvas::PreparePen() {
    const QColor qColor = Resolve(penColor_);
    if (!qColor.isValid() || penStyle_ == psClear) {
        painter_.setPen(Qt::NoPen);
        return false;
    }
    QPen pen(qColor);
    pen.setStyle(ToQtPenStyle(penStyle_));
    pen.setWidth(penWidth_ == 1 ? 0 : penWidth_); // 0: cosmetic, exactly one pixel
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    return true;
}

// True means the line is dealt with, even if nothing was painted because the colour is invalid;
// the caller must then draw nothing more. withEnd says whether the pixel at `to` belongs to the
// line.
bool TQtCanvas::FillAxisLine(TPoint from, TPoint to, bool withEnd) {
    if (penStyle_ != psSolid || (from.x != to.x && from.y != to.y)) return false;
    const QColor qColor = Resolve(penColor_);
    if (!qColor.isValid()) return true;
    // A smoothed line on whole coordinates straddles two pixel rows at half strength; filled,
    // the line covers exactly the pen's band of pixels, whatever the smoothing.
    const int band = penWidth_ / 2;
    int lo = 0;
    int hi = 0; // the pixels along the line: [lo, hi)
    const bool horizontal = from.y == to.y;
    const int a = horizontal ? from.x : from.y;
    const int b = horizontal ? to.x : to.y;
    if (b >= a) {
        lo = a;
        hi = b + (withEnd ? 1 : 0);
    } else {
        // Drawn backwards, the start is the high end and still counts, while the end is left out
        // unless asked for: from 10 to 4 without the end gives [5, 11), pixels 5 to 10.
        lo = b + (withEnd ? 0 : 1);
        hi = a + 1;
    }
    // Happens when both points are equal and the end is left out.
    if (hi <= lo) return true;
    if (horizontal)
        painter_.fillRect(QRect(lo, from.y - band, hi - lo, penWidth_), qColor);
    else
        painter_.fillRect(QRect(from.x - band, lo, penWidth_, hi - lo), qColor);
    return true;
}

void TQtCanvas::Line(TPoint from, TPoint to) {
    if (from == to) return;
    if (FillAxisLine(from, to, false) || !PreparePen()) return;
    // With a flat cap Qt leaves out the end pixel, as the contract asks.
    painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void TQtCanvas::Polyline(std::span<const TPoint> points) {
    if (points.empty()) return;
    // One slanted segment sends the whole line to drawPolyline, so the two ways of drawing are not
    // mixed within a line.
    const bool axisOnly = penStyle_ == psSolid && points.size() > 1 &&
                          std::adjacent_find(points.begin(), points.end(), [](TPoint p, TPoint q) {
                              return p.x != q.x && p.y != q.y;
                          }) == points.end();
    if (axisOnly) {
        // Only the last segment paints its end point; the others leave it to the next segment,
        // which starts there.
        for (std::size_t i = 1; i < points.size(); ++i)
            FillAxisLine(points[i - 1], points[i], i + 1 == points.size());
        return;
    }
    if (!PreparePen()) return;
    if (points.size() == 1) {
        painter_.drawPoint(points[0].x, points[0].y);
        return;
    }
    painter_.drawPolyline(ToQPolygon(points));
    painter_.drawPoint(points.back().x, points.back().y); // the flat cap left it out
}

void TQtCanvas::Polygon(std::span<const TPoint> points, TColor fillColor) {
    if (points.size() < 2) return;
    const QColor fill = Resolve(fillColor, clWindow);
    // The result is ignored on purpose: without a visible outline the fill must still be drawn.
    PreparePen();
    painter_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter_.drawPolygon(ToQPolygon(points));
    // Reset so that the drawRect in FrameRect, which sets no brush, does not fill its inside with
    // this colour.
    painter_.setBrush(Qt::NoBrush);
}

void TQtCanvas::FrameRect(const TRect& rect) {
    if (rect.IsEmpty()) return;
    if (penStyle_ == psSolid) {
        // Limits the strips to the rectangle, so a thick pen never paints outside a small one.
        const int w = std::min(penWidth_, std::min(rect.Width(), rect.Height()));
        FillRect({rect.left, rect.top, rect.right, rect.top + w}, penColor_);
        FillRect({rect.left, rect.bottom - w, rect.right, rect.bottom}, penColor_);
        // The sides run only between the top and bottom strips: for height 6 and w = 2 they cover
        // rows 2 and 3, leaving the corners to the strips.
        FillRect({rect.left, rect.top + w, rect.left + w, rect.bottom - w}, penColor_);
        FillRect({rect.right - w, rect.top + w, rect.right, rect.bottom - w}, penColor_);
        return;
    }
    if (!PreparePen()) return;
    // An outline covers one pixel more than the QRect's size, so a width of 10 is passed as 9 to
    // put the right edge on the last pixel inside.
    painter_.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void TQtCanvas::SetFont(const TFontDesc& font) {
    // Only the address is kept, so the font that Get returns has to stay alive while this canvas
    // draws text with it.
    font_ = &TQtFont::Get(font);
}

void TQtCanvas::TextOutCells(int x, int y, TTextOutOptions options, const TRect& rect,
                             std::string_view utf8, std::span<const int> advances) {
    if (!font_) font_ = &TQtFont::Get(TFontDesc{});
    // Comes before the checks on the text, so an empty string or an invisible text colour still
    // clears the background.
    if (options & etoOpaque) FillRect(rect, textBackColor_);
    if (utf8.empty()) return;
    const QColor color = Resolve(textColor_);
    if (!color.isValid()) return;

    std::vector<TCluster> clusters;
    int cellX = x;
    std::size_t index = 0;
    // i counts code points, not bytes, because advances holds one entry per code point; a two-byte
    // character uses one entry. Past the end of advances the font's cell width is taken.
    for (std::size_t i = 0;; ++i) {
        char32_t codePoint = 0;
        const int length = DecodeUtf8(utf8, index, codePoint);
        if (length == 0) break;
        index += std::size_t(length);
        const int advance = i < advances.size() ? advances[i] : font_->CellWidth();
        const char32_t chars[1] = {codePoint};
        // A character of zero advance joins the cluster before it, as an accent does its letter.
        // At the start of the text there is none to join, so it gets a cluster of its own.
        if (advance == 0 && !clusters.empty()) {
            clusters.back().text += QString::fromUcs4(chars, 1);
            clusters.back().single = false;
        } else if (codePoint >= 0x20 && codePoint != 0x7F) {
            // A control character that has an advance gets no cluster but still moves cellX: with
            // x = 0 and advances 8, 24, 8 for a letter, a tab and a letter, the second letter
            // lands at 32.
            clusters.push_back({cellX, advance, QString::fromUcs4(chars, 1), codePoint, true});
        }
        cellX += advance;
    }

    // The clip, hint, pen and font set below are for this text only; without save and restore the
    // narrowed clip would no longer match clip_.
    painter_.save();
    if (options & etoClipped) painter_.setClipRect(ToQRect(rect), Qt::IntersectClip);
    painter_.setRenderHint(QPainter::TextAntialiasing, font_->Antialiased());
    painter_.setPen(color);
    painter_.setFont(font_->Font());
    // y is the top of the cell, whereas drawText at a point and the glyph positions both count
    // from the baseline.
    const int baseline = y + font_->Ascent();

    // One glyph run per font: characters the base font lacks come from their fallback font.
    struct TSlotRun {
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::vector<TSlotRun> runs;
    const int wideCells = 2 * font_->CellWidth();
    for (const TCluster& cluster : clusters) {
        const TQtGlyph glyph = cluster.single ? font_->Glyph(cluster.codePoint) : TQtGlyph{};
        // Without a slot the cluster is drawn as a string, which lets Qt shape its characters
        // together. It still starts at its own cell, so its width cannot shift what follows.
        if (glyph.slot < 0) {
            painter_.drawText(QPointF(cluster.cellX, baseline), cluster.text);
            continue;
        }
        // With 8-pixel cells, a glyph 13 wide in a 16-pixel cluster moves right by 3 / 2, cut to
        // 1.
        int glyphX = cluster.cellX;
        // A character given two or more cells sits in their middle, on a whole pixel.
        if (cluster.cellWidth >= wideCells && glyph.advance < cluster.cellWidth)
            glyphX += int((cluster.cellWidth - glyph.advance) / 2);
        // Slots index the list directly, so it grows to the highest one met; slots skipped on the
        // way stay empty and are passed over when drawing.
        if (runs.size() <= std::size_t(glyph.slot)) runs.resize(std::size_t(glyph.slot) + 1);
        runs[std::size_t(glyph.slot)].glyphs << glyph.index;
        runs[std::size_t(glyph.slot)].positions << QPointF(glyphX, baseline);
    }
    for (std::size_t slot = 0; slot < runs.size(); ++slot) {
        if (runs[slot].glyphs.isEmpty()) continue;
        QGlyphRun run;
        run.setRawFont(font_->SlotFont(int(slot)));
        run.setGlyphIndexes(runs[slot].glyphs);
        run.setPositions(runs[slot].positions);
        // A raw font carries no underline or strike-out, so both are taken from the QFont.
        run.setUnderline(font_->Font().underline());
        run.setStrikeOut(font_->Font().strikeOut());
        // The positions are already painter coordinates, hence the zero origin.
        painter_.drawGlyphRun(QPointF(0, 0), run);
    }
    painter_.restore();
}

void TQtCanvas::DrawImage(int x, int y, const TImage& image) {
    if (image.IsEmpty() ||
        image.pixels.size() < std::size_t(image.width) * std::size_t(image.height))
        return;
    // QImage only wraps the pixels, without a copy, which suffices because drawing ends before
    // this method returns. Rows are width * 4 bytes with no padding between them.
    const QImage qImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width,
                        image.height, image.width * 4, QImage::Format_ARGB32);
    painter_.drawImage(QPoint(x, y), qImage);
}

void TQtCanvas::SetAntialiasing(bool on) {
    antialiasing_ = on;
    // Text is not affected: it has its own hint, set from the font in TextOutCells.
    painter_.setRenderHint(QPainter::Antialiasing, on);
}

} // namespace quillet
