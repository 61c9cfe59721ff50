// The recording canvas: every call becomes one inspectable entry.
#include "tests/support/recording_canvas.h"

namespace quillet::test {

// Setters store their value as current state and also log an entry; drawing calls log an entry
// filled in from that state. Add stamps clip, pen style, pen width and smoothing on every entry,
// while colours and fonts are filled in by the methods that use them. The returned reference
// points into the call list, so it must be used before the next Add, which may move the entries.
TCanvasCall& TRecordingCanvas::Add(TCanvasOp op) {
    TCanvasCall& call = calls_.emplace_back();
    call.op = op;
    call.clip = clip_;
    call.penStyle = penStyle_;
    call.penWidth = penWidth_;
    call.antialiasing = antialiasing_;
    return call;
}

void TRecordingCanvas::SetClipRect(const TRect& rect) {
    // State changes before Add runs, so the entry's own clip is already the new rectangle. The pen
    // and smoothing setters keep the same order.
    clip_ = rect;
    Add(TCanvasOp::SetClipRect).rect = rect;
}

void TRecordingCanvas::FillRect(const TRect& rect, TColor color) {
    TCanvasCall& call = Add(TCanvasOp::FillRect);
    call.rect = rect;
    call.color = color;
}

void TRecordingCanvas::SetPen(TColor color, TPenStyle style, int width) {
    penColor_ = color;
    penStyle_ = style;
    penWidth_ = width;
    Add(TCanvasOp::SetPen).color = color;
}

void TRecordingCanvas::Line(TPoint from, TPoint to) {
    TCanvasCall& call = Add(TCanvasOp::Line);
    call.points = {from, to};
    call.color = penColor_;
}

void TRecordingCanvas::Polyline(std::span<const TPoint> points) {
    TCanvasCall& call = Add(TCanvasOp::Polyline);
    call.points.assign(points.begin(), points.end());
    call.color = penColor_;
}

void TRecordingCanvas::Polygon(std::span<const TPoint> points, TColor fillColor) {
    TCanvasCall& call = Add(TCanvasOp::Polygon);
    call.points.assign(points.begin(), points.end());
    // The outline takes the pen colour and the interior goes into backColor, so a test can tell
    // them apart.
    call.color = penColor_;
    call.backColor = fillColor;
}

void TRecordingCanvas::FrameRect(const TRect& rect) {
    TCanvasCall& call = Add(TCanvasOp::FrameRect);
    call.rect = rect;
    call.color = penColor_;
}

void TRecordingCanvas::SetFont(const TFontDesc& font) {
    font_ = font;
    Add(TCanvasOp::SetFont).font = font;
}

void TRecordingCanvas::SetTextColor(TColor color) {
    textColor_ = color;
    Add(TCanvasOp::SetTextColor).color = color;
}

void TRecordingCanvas::SetTextBackColor(TColor color) {
    textBackColor_ = color;
    Add(TCanvasOp::SetTextBackColor).color = color;
}

void TRecordingCanvas::TextOutCells(int x, int y, TTextOutOptions options, const TRect& rect,
                                    std::string_view utf8, std::span<const int> advances) {
    TCanvasCall& call = Add(TCanvasOp::TextOut);
    call.x = x;
    call.y = y;
    call.options = options;
    call.rect = rect;
    // Text and advances are copied because the caller's view and span may not outlive the call.
    call.text = std::string(utf8);
    call.advances.assign(advances.begin(), advances.end());
    call.color = textColor_;
    call.backColor = textBackColor_;
    call.font = font_;
}

void TRecordingCanvas::DrawImage(int x, int y, const TImage& image) {
    TCanvasCall& call = Add(TCanvasOp::DrawImage);
    call.x = x;
    call.y = y;
    // Only the covered area is kept, not the pixels: a 16 by 16 image at (10, 20) gives {10, 20,
    // 26, 36}.
    call.rect = {x, y, x + image.width, y + image.height};
}

void TRecordingCanvas::SetAntialiasing(bool on) {
    antialiasing_ = on;
    Add(TCanvasOp::SetAntialiasing).flag = on;
}

// Returns copies, which stay valid after Clear or further drawing.
std::vector<TCanvasCall> TRecordingCanvas::CallsOf(TCanvasOp op) const {
    std::vector<TCanvasCall> result;
    for (const TCanvasCall& call : calls_)
        if (call.op == op) result.push_back(call);
    return result;
}

std::size_t TRecordingCanvas::CountOf(TCanvasOp op) const {
    std::size_t count = 0;
    for (const TCanvasCall& call : calls_)
        count += call.op == op;
    return count;
}

std::string TRecordingCanvas::AllText() const {
    std::string text;
    // Pieces are joined with no separator, so "ab" and "cd" drawn on different rows read "abcd".
    for (const TCanvasCall& call : calls_)
        if (call.op == TCanvasOp::TextOut) text += call.text;
    return text;
}

} // namespace quillet::test
