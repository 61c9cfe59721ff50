// A window-less host and a counting canvas, so the measuring tool can drive the editor control
// without a display.
#pragma once

#include "platform/canvas.h"
#include "platform/host.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::bench {

// Fixed cell metrics: every code point is one cell of CellWidth pixels.
class TFixedTextMetrics final : public TTextMetrics {
public:
    // The values do not depend on the font, so layout is the same on every machine. A client 960
    // pixels wide holds 120 cells before margins, and a row is 12 + 4 = 16 pixels high.
    static constexpr int kCellWidth = 8;
    static constexpr int kAscent = 12;
    static constexpr int kDescent = 4;

    [[nodiscard]] int CellWidth() const override { return kCellWidth; }
    [[nodiscard]] int Height() const override { return kAscent + kDescent; }
    [[nodiscard]] int Ascent() const override { return kAscent; }
    [[nodiscard]] int Descent() const override { return kDescent; }
    // The character is ignored: wide and combining ones also take one cell, which agrees with
    // TextWidth.
    [[nodiscard]] int CharWidth(char32_t) const override { return kCellWidth; }
    [[nodiscard]] int TextWidth(std::string_view utf8) const override;
    [[nodiscard]] bool IsFixedPitch() const override { return true; }
};

// Keeps what is put and hands it back; no provider is ever asked unless a format is read.
class TLocalClipboard final : public TClipboard {
public:
    void Clear(TClipboardType type) override;
    void SetText(TClipboardType type, std::string_view utf8) override;
    void SetFormat(TClipboardType type, std::string_view mimeType, std::string_view bytes) override;
    [[nodiscard]] bool HasFormat(TClipboardType type, std::string_view mimeType) const override;
    [[nodiscard]] std::optional<std::string> GetText(TClipboardType type) const override;
    [[nodiscard]] std::optional<std::string> GetFormat(TClipboardType type,
                                                       std::string_view mimeType) const override;
    TClipboardTicket SetProvider(TClipboardType type, std::vector<std::string> mimeTypes,
                                 TClipboardProvider provider) override;
    void ReleaseProvider(TClipboardType type, TClipboardTicket ticket) override;
    // Every clipboard type is accepted; its slot is created, empty, on first use.
    [[nodiscard]] bool Supports(TClipboardType) const override { return true; }

private:
    // The state of one clipboard type. While provider is set, the contents are still to be
    // produced; once it has run it is cleared and contents holds the answer.
    struct Slot {
        TClipboardContents contents;
        TClipboardProvider provider;
        // 0 means that no provider owns the slot.
        TClipboardTicket ticket = 0;
    };
    // Turns a pending provider into contents, as the first read from another program would.
    const TClipboardContents& Resolve(TClipboardType type) const;

    // Mutable because even a const query may create a slot or replace a waiting provider by its
    // contents.
    mutable std::map<TClipboardType, Slot> slots_;
    // Starts at 1 and only grows, so a ticket never equals the 0 of an unowned slot and an old one
    // does not match a newer provider.
    TClipboardTicket nextTicket_ = 1;
};

// A window that exists and has a fixed client size, with a steady clock; requests that would
// change the screen are dropped. Timers never tick and idle work is never run.
class THeadlessHost final : public TControlHost {
public:
    THeadlessHost(int clientWidth, int clientHeight)
        : clientWidth_(clientWidth), clientHeight_(clientHeight) {}

    void SetEvents(TControlEvents* events) override { events_ = events; }
    [[nodiscard]] bool HandleAllocated() const override { return true; }
    [[nodiscard]] int ClientWidth() const override { return clientWidth_; }
    [[nodiscard]] int ClientHeight() const override { return clientHeight_; }
    [[nodiscard]] TPoint ClientToScreen(TPoint clientPoint) const override { return clientPoint; }
    void Invalidate() override { ++invalidations_; }
    void InvalidateRect(const TRect&) override { ++invalidations_; }
    void ScrollContent(int, int, const TRect&) override {}
    void CreateCaret(int, int) override {}
    void DestroyCaret() override {}
    void SetCaretPos(int, int) override {}
    bool ShowCaret() override { return true; }
    bool HideCaret() override { return true; }
    void SetCaretBlinking(bool) override {}
    void SetMouseCapture(bool capture) override { captured_ = capture; }
    [[nodiscard]] bool HasMouseCapture() const override { return captured_; }
    void SetCursorShape(TCursorShape) override {}
    [[nodiscard]] int DragThreshold() const override { return 4; }
    void SetScrollInfo(TScrollBarKind, const TScrollInfo&) override {}
    void ShowScrollBar(TScrollBarKind bar, bool visible) override { barVisible_[bar] = visible; }
    [[nodiscard]] bool ScrollBarVisible(TScrollBarKind bar) const override {
        return barVisible_[bar];
    }
    void SetScrollStepPixels(TScrollBarKind, int) override {}
    void SetFocus() override { focused_ = true; }
    [[nodiscard]] bool Focused() const override { return focused_; }
    bool PopupMenu(TPoint) override { return false; }
    [[nodiscard]] TRect HintTextRect(std::string_view text, int maxWidth) const override;
    void ShowHint(std::string_view, const TRect&, int) override {}
    void HideHint() override {}
    void SetIdleHandler(std::function<bool()> handler) override {
        idleHandler_ = std::move(handler);
    }
    [[nodiscard]] std::unique_ptr<TTimer> CreateTimer() override;
    [[nodiscard]] TClipboard& Clipboard() override { return clipboard_; }
    [[nodiscard]] std::unique_ptr<TTextMetrics> CreateTextMetrics(const TFontDesc&) const override {
        return std::make_unique<TFixedTextMetrics>();
    }
    [[nodiscard]] std::int64_t NowMs() const override;
    [[nodiscard]] int DoubleClickTime() const override { return 400; }

    [[nodiscard]] std::int64_t Invalidations() const { return invalidations_; }
    // Runs one step of the idle handler, as the event loop does when nothing else waits; false
    // when there was none or it reported no more work.
    bool RunIdleStep() {
        if (!idleHandler_) return false;
        const std::function<bool()> handler = idleHandler_;
        if (handler()) return true;
        idleHandler_ = nullptr;
        return false;
    }

private:
    TControlEvents* events_ = nullptr;
    int clientWidth_;
    int clientHeight_;
    bool captured_ = false;
    bool focused_ = false;
    // Indexed directly by the scroll bar kind, so the kinds must have the values 0 and 1.
    bool barVisible_[2] = {false, false};
    std::function<bool()> idleHandler_;
    TLocalClipboard clipboard_;
    std::int64_t invalidations_ = 0;
};

// Draws nothing; counts the calls and the text bytes it was given, so that a paint cannot be
// optimised away and its size can be reported.
class TCountingCanvas final : public TCanvas {
public:
    // The clip given here is what ClipRect reports until the first SetClipRect.
    explicit TCountingCanvas(TRect clip) : clip_(clip) {}

    void SetClipRect(const TRect& rect) override {
        clip_ = rect;
        ++calls_;
    }
    [[nodiscard]] TRect ClipRect() const override { return clip_; }
    void FillRect(const TRect&, TColor) override { ++calls_; }
    void SetPen(TColor color, TPenStyle style, int width) override {
        pen_ = {color, style, width};
        ++calls_;
    }
    [[nodiscard]] TCanvasPen Pen() const override { return pen_; }
    void Line(TPoint, TPoint) override { ++calls_; }
    void Polyline(std::span<const TPoint>) override { ++calls_; }
    void Polygon(std::span<const TPoint>, TColor) override { ++calls_; }
    void FrameRect(const TRect&) override { ++calls_; }
    void SetFont(const TFontDesc&) override { ++calls_; }
    void SetTextColor(TColor) override { ++calls_; }
    void SetTextBackColor(TColor) override { ++calls_; }
    void TextOutCells(int, int, TTextOutOptions, const TRect&, std::string_view utf8,
                      std::span<const int>) override {
        ++calls_;
        ++textRuns_;
        textBytes_ += std::int64_t(utf8.size());
    }
    void DrawImage(int, int, const TImage&) override { ++calls_; }
    void SetAntialiasing(bool on) override {
        antialiasing_ = on;
        ++calls_;
    }
    [[nodiscard]] bool Antialiasing() const override { return antialiasing_; }

    // The totals cover all paints into this canvas. For the figures of a single paint, use a new
    // canvas or subtract the earlier values.
    [[nodiscard]] std::int64_t Calls() const { return calls_; }
    [[nodiscard]] std::int64_t TextRuns() const { return textRuns_; }
    [[nodiscard]] std::int64_t TextBytes() const { return textBytes_; }

private:
    TRect clip_;
    TCanvasPen pen_;
    bool antialiasing_ = false;
    std::int64_t calls_ = 0;
    std::int64_t textRuns_ = 0;
    std::int64_t textBytes_ = 0;
};

} // namespace quillet::bench
