// A canvas double that records every drawing call, for painting tests without a display.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace quillet::test {

enum class TCanvasOp {
    SetClipRect,
    FillRect,
    SetPen,
    Line,
    Polyline,
    Polygon,
    FrameRect,
    SetFont,
    SetTextColor,
    SetTextBackColor,
    TextOut,
    DrawImage,
    SetAntialiasing
};

// One call with the arguments it was given and, for drawing calls, the state in force.
struct TCanvasCall {
    TCanvasOp op{};
    TRect rect;                 // SetClipRect, FillRect, FrameRect, TextOut
    std::vector<TPoint> points; // Line (2 points), Polyline, Polygon
    TColor color = clNone;      // fill colour, pen colour, text colour (TextOut: text colour)
    TColor backColor = clNone;  // TextOut: text background
    TPenStyle penStyle = psSolid;
    int penWidth = 1;
    TFontDesc font; // SetFont, TextOut
    int x = 0;      // TextOut, DrawImage
    int y = 0;
    TTextOutOptions options = 0;
    std::string text;          // TextOut: the UTF-8 bytes
    std::vector<int> advances; // TextOut: as given
    TRect clip;                // the clip rectangle in force
    bool flag = false;         // SetAntialiasing
    bool antialiasing = false; // the smoothing in force
};

class TRecordingCanvas final : public TCanvas {
public:
    explicit TRecordingCanvas(const TRect& paintRect = {0, 0, 10000, 10000}) : clip_(paintRect) {}

    void SetClipRect(const TRect& rect) override;
    [[nodiscard]] TRect ClipRect() const override { return clip_; }
    void FillRect(const TRect& rect, TColor color) override;
    void SetPen(TColor color, TPenStyle style, int width) override;
    [[nodiscard]] TCanvasPen Pen() const override { return {penColor_, penStyle_, penWidth_}; }
    void Line(TPoint from, TPoint to) override;
    void Polyline(std::span<const TPoint> points) override;
    void Polygon(std::span<const TPoint> points, TColor fillColor) override;
    void FrameRect(const TRect& rect) override;
    void SetFont(const TFontDesc& font) override;
    void SetTextColor(TColor color) override;
    void SetTextBackColor(TColor color) override;
    void TextOutCells(int x, int y, TTextOutOptions options, const TRect& rect,
                      std::string_view utf8, std::span<const int> advances) override;
    void DrawImage(int x, int y, const TImage& image) override;
    void SetAntialiasing(bool on) override;
    [[nodiscard]] bool Antialiasing() const override { return antialiasing_; }

    [[nodiscard]] const std::vector<TCanvasCall>& Calls() const { return calls_; }
    [[nodiscard]] std::vector<TCanvasCall> CallsOf(TCanvasOp op) const;
    [[nodiscard]] std::size_t CountOf(TCanvasOp op) const;
    // The text of every TextOut call in order, joined.
    [[nodiscard]] std::string AllText() const;
    void Clear() { calls_.clear(); }

    // Current state, as the calls left it.
    [[nodiscard]] const TFontDesc& Font() const { return font_; }
    [[nodiscard]] TColor TextColor() const { return textColor_; }
    [[nodiscard]] TColor TextBackColor() const { return textBackColor_; }
    [[nodiscard]] TColor PenColor() const { return penColor_; }

private:
    TCanvasCall& Add(TCanvasOp op);

    std::vector<TCanvasCall> calls_;
    TRect clip_;
    TColor penColor_ = clBlack;
    TPenStyle penStyle_ = psSolid;
    int penWidth_ = 1;
    TFontDesc font_;
    TColor textColor_ = clWindowText;
    TColor textBackColor_ = clWindow;
    bool antialiasing_ = false;
};

} // namespace quillet::test
