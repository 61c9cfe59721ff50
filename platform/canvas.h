// The drawing surface the editor paints on, font descriptions and text metrics; no window system
// here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace quillet {

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

// How glyph edges are smoothed; fqNonAntialiased turns smoothing off, the others leave it to the
// desktop.
enum TFontQuality : std::uint8_t {
    fqDefault,
    fqDraft,
    fqProof,
    fqNonAntialiased,
    fqAntialiased,
    fqCleartype,
    fqCleartypeNatural
};

// A font as the editor asks for it. pixelSize is the character height in pixels (a stored
// height of -13 is pixelSize 13).
struct TFontDesc {
    std::string name;
    int pixelSize = 13;
    TFontStyles styles = 0;
    TFontPitch pitch = fpDefault;
    TFontQuality quality = fqDefault;
    friend bool operator==(const TFontDesc&, const TFontDesc&) = default;
};

// Measurements of one font. Widths are whole pixels, rounded up, so that text put in cells of
// CellWidth never overlaps the next cell.
class TTextMetrics {
public:
    virtual ~TTextMetrics() = default;
    // The widest of the common Latin characters: the width of one editor cell.
    [[nodiscard]] virtual int CellWidth() const = 0;
    // Ascent + descent: the height of one text row without extra spacing.
    [[nodiscard]] virtual int Height() const = 0;
    [[nodiscard]] virtual int Ascent() const = 0;
    [[nodiscard]] virtual int Descent() const = 0;
    // Advance of one code point, including characters the font only gets by fallback.
    [[nodiscard]] virtual int CharWidth(char32_t codePoint) const = 0;
    // Advance of a UTF-8 run as the font lays it out (no cells).
    [[nodiscard]] virtual int TextWidth(std::string_view utf8) const = 0;
    [[nodiscard]] virtual bool IsFixedPitch() const = 0;
};

// Bit set of options for TCanvas::TextOutCells.
enum TTextOutOption : unsigned { etoOpaque = 1u, etoClipped = 2u };
using TTextOutOptions = unsigned;

// A small 32-bit image (gutter marks): rows top to bottom, each pixel 0xAARRGGBB.
struct TImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    [[nodiscard]] bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// The pen Line, Polyline, Polygon and FrameRect draw with.
struct TCanvasPen {
    TColor color = clBlack;
    TPenStyle style = psSolid;
    int width = 1;
    friend bool operator==(const TCanvasPen&, const TCanvasPen&) = default;
};

// All coordinates are client pixels of the control. Colours may be system colours (resolved by
// the backend); clNone draws nothing.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    // Drawing outside the clip rectangle is dropped. The initial clip is the area being painted.
    virtual void SetClipRect(const TRect& rect) = 0;
    [[nodiscard]] virtual TRect ClipRect() const = 0;

    virtual void FillRect(const TRect& rect, TColor color) = 0;

    // The pen used by Line, Polyline, Polygon and FrameRect.
    virtual void SetPen(TColor color, TPenStyle style = psSolid, int width = 1) = 0;
    [[nodiscard]] virtual TCanvasPen Pen() const = 0;
    // The end point is not drawn, so that consecutive lines do not overlap.
    virtual void Line(TPoint from, TPoint to) = 0;
    // Every point is drawn, the last one included.
    virtual void Polyline(std::span<const TPoint> points) = 0;
    // Filled with fillColor (clNone: not filled), then outlined with the pen.
    virtual void Polygon(std::span<const TPoint> points, TColor fillColor) = 0;
    // A one-pen-width outline lying inside the rectangle.
    virtual void FrameRect(const TRect& rect) = 0;

    virtual void SetFont(const TFontDesc& font) = 0;
    virtual void SetTextColor(TColor color) = 0;
    virtual void SetTextBackColor(TColor color) = 0;

    // Draws each code point of utf8 in its own cell: the first cell's top-left corner is (x, y)
    // and advances[i] is the width of code point i's cell (invalid bytes count as one code
    // point each). Code points beyond advances.size() get the font's cell width. With
    // etoOpaque the rectangle is filled with the text background first; with etoClipped
    // nothing is drawn outside it.
    virtual void TextOutCells(int x, int y, TTextOutOptions options, const TRect& rect,
                              std::string_view utf8, std::span<const int> advances) = 0;

    virtual void DrawImage(int x, int y, const TImage& image) = 0;

    // Smoothing of lines and shapes (text follows the font's quality). Off on a new canvas.
    // Lines along a pixel row or column stay one crisp pen width wide either way.
    virtual void SetAntialiasing(bool on) = 0;
    [[nodiscard]] virtual bool Antialiasing() const = 0;
};

// Gives the canvas back, when it goes out of scope, the pen, smoothing and clip rectangle it had
// when the guard was made: whoever paints next finds the state it expects, whatever a part
// switched for its own drawing and however it left.
class TCanvasStateGuard {
public:
    explicit TCanvasStateGuard(TCanvas& canvas)
        : canvas_(canvas), pen_(canvas.Pen()), clip_(canvas.ClipRect()),
          antialiasing_(canvas.Antialiasing()) {}
    ~TCanvasStateGuard();
    TCanvasStateGuard(const TCanvasStateGuard&) = delete;
    TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;

private:
    TCanvas& canvas_;
    TCanvasPen pen_;
    TRect clip_;
    bool antialiasing_;
};

// Decodes one code point from utf8 at index; invalid or truncated sequences yield U+FFFD
// and consume one byte. Returns the number of bytes consumed (0 at the end).
int DecodeUtf8(std::string_view utf8, std::size_t index, char32_t& codePoint);

// Appends the UTF-8 form of codePoint (U+FFFD for surrogates and values above U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace quillet
