// A TCanvas that draws with a QPainter, putting every character at its own cell position.
#pragma once

#include <QPainter>
#include <QPalette>

#include "platform/canvas.h"

namespace quillet {

class TQtFont;

class TQtCanvas final : public TCanvas {
public:
    // paintRect is the area being painted; it is also the initial clip rectangle.
    TQtCanvas(QPainter& painter, const TRect& paintRect, const QPalette& palette);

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
    void SetTextColor(TColor color) override { textColor_ = color; }
    void SetTextBackColor(TColor color) override { textBackColor_ = color; }
    void TextOutCells(int x, int y, TTextOutOptions options, const TRect& rect,
                      std::string_view utf8, std::span<const int> advances) override;
    void DrawImage(int x, int y, const TImage& image) override;
    void SetAntialiasing(bool on) override;
    [[nodiscard]] bool Antialiasing() const override { return antialiasing_; }

private:
    [[nodiscard]] QColor Resolve(TColor color, TColor defaultColor = clWindowText) const;
    // Applies the pen to the painter; false when the pen draws nothing.
    bool PreparePen();
    // A solid line along a pixel row or column, filled as the exact pixels it covers; false for
    // any other line.
    bool FillAxisLine(TPoint from, TPoint to, bool withEnd);

    QPainter& painter_;
    QPalette palette_;
    TRect clip_;
    TColor penColor_ = clBlack;
    TPenStyle penStyle_ = psSolid;
    int penWidth_ = 1;
    const TQtFont* font_ = nullptr;
    TColor textColor_ = clWindowText;
    TColor textBackColor_ = clWindow;
    bool antialiasing_ = false;
};

} // namespace quillet
