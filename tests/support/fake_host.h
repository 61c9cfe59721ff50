// A control host double: a manual clock, timers fired by hand, and every window request recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tests/support/memory_clipboard.h"

namespace quillet::test {

// Metrics of a fake monospace font: East Asian wide characters take two cells, combining
// marks none.
struct TFakeFont {
    int cellWidth = 8;
    int ascent = 12;
    int descent = 4;
};

class TFakeTextMetrics final : public TTextMetrics {
public:
    explicit TFakeTextMetrics(TFakeFont font) : font_(font) {}
    [[nodiscard]] int CellWidth() const override { return font_.cellWidth; }
    [[nodiscard]] int Height() const override { return font_.ascent + font_.descent; }
    [[nodiscard]] int Ascent() const override { return font_.ascent; }
    [[nodiscard]] int Descent() const override { return font_.descent; }
    [[nodiscard]] int CharWidth(char32_t codePoint) const override;
    [[nodiscard]] int TextWidth(std::string_view utf8) const override;
    [[nodiscard]] bool IsFixedPitch() const override { return true; }

    [[nodiscard]] static bool IsWide(char32_t codePoint);
    [[nodiscard]] static bool IsCombining(char32_t codePoint);

private:
    TFakeFont font_;
};

class TFakeHost;

// A timer that ticks only when the fake host's clock is advanced or it is fired by hand.
class TFakeTimer final : public TTimer {
public:
    explicit TFakeTimer(std::shared_ptr<std::vector<TFakeTimer*>> registry, const TFakeHost& host);
    ~TFakeTimer() override;
    TFakeTimer(const TFakeTimer&) = delete;
    TFakeTimer& operator=(const TFakeTimer&) = delete;

    // Calls the callback now if the timer is running.
    void Tick() const { Fire(); }
    [[nodiscard]] std::int64_t DueMs() const { return dueMs_; }
    void Reschedule(std::int64_t dueMs) { dueMs_ = dueMs; }

protected:
    void Update() override;

private:
    std::shared_ptr<std::vector<TFakeTimer*>> registry_;
    const TFakeHost& host_;
    std::int64_t dueMs_ = 0;
};

enum class TCaretOp { Create, Destroy, SetPos, Show, Hide, Blinking };

struct TCaretCall {
    TCaretOp op{};
    int a = 0; // Create: width, SetPos: x, Blinking: on
    int b = 0; // Create: height, SetPos: y
    bool result = true;
};

struct TScrollContentCall {
    int dx = 0;
    int dy = 0;
    TRect area;
};

struct THintCall {
    std::string text;
    TRect screenRect;
    int hideAfterMs = 0;
};

class TFakeHost final : public TControlHost {
public:
    TFakeHost();
    ~TFakeHost() override;

    // TControlHost
    void SetEvents(TControlEvents* events) override { events_ = events; }
    [[nodiscard]] bool HandleAllocated() const override { return handleAllocated_; }
    // Shown scroll bars take their thickness off the client area, as a window's do.
    [[nodiscard]] int ClientWidth() const override {
        return clientWidth_ - (barVisible_[sbVertical] ? barThickness_ : 0);
    }
    [[nodiscard]] int ClientHeight() const override {
        return clientHeight_ - (barVisible_[sbHorizontal] ? barThickness_ : 0);
    }
    [[nodiscard]] TPoint ClientToScreen(TPoint clientPoint) const override {
        return {clientPoint.x + screenOrigin_.x, clientPoint.y + screenOrigin_.y};
    }
    void Invalidate() override { ++invalidateAllCount_; }
    void InvalidateRect(const TRect& rect) override { invalidatedRects_.push_back(rect); }
    void ScrollContent(int dx, int dy, const TRect& area) override {
        scrolls_.push_back({dx, dy, area});
    }
    void CreateCaret(int width, int height) override;
    void DestroyCaret() override;
    void SetCaretPos(int x, int y) override;
    bool ShowCaret() override;
    bool HideCaret() override;
    void SetCaretBlinking(bool blinking) override;
    void SetExtraCarets(std::vector<TRect> rects) override { extraCarets_ = std::move(rects); }
    // The carets the window was last told to draw beside the screen caret.
    [[nodiscard]] const std::vector<TRect>& ExtraCarets() const { return extraCarets_; }
    void SetMouseCapture(bool capture) override { captured_ = capture; }
    [[nodiscard]] bool HasMouseCapture() const override { return captured_; }
    void SetCursorShape(TCursorShape shape) override { cursor_ = shape; }
    [[nodiscard]] int DragThreshold() const override { return dragThreshold_; }
    void SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info) override;
    void ShowScrollBar(TScrollBarKind bar, bool visible) override { barVisible_[bar] = visible; }
    [[nodiscard]] bool ScrollBarVisible(TScrollBarKind bar) const override {
        return barVisible_[bar];
    }
    void SetScrollStepPixels(TScrollBarKind bar, int pixels) override {
        barStepPixels_[bar] = pixels;
    }
    void SetFocus() override;
    [[nodiscard]] bool Focused() const override { return focused_; }
    bool PopupMenu(TPoint clientPoint) override {
        popupCalls_.push_back(clientPoint);
        return hasPopupMenu_;
    }
    // -- menus of entries: the last one shown is kept until an entry is chosen by hand
    bool PopupEntries(TPoint clientPoint, std::vector<TMenuEntry> entries,
                      std::function<void(int index)> chosen) override {
        ++entryMenuCount_;
        entryMenuPoint_ = clientPoint;
        entryMenu_ = std::move(entries);
        entryMenuChosen_ = std::move(chosen);
        return true;
    }
    [[nodiscard]] int EntryMenuCount() const { return entryMenuCount_; }
    [[nodiscard]] TPoint EntryMenuPoint() const { return entryMenuPoint_; }
    // Empty once an entry was chosen.
    [[nodiscard]] const std::vector<TMenuEntry>& EntryMenu() const { return entryMenu_; }
    // Picks an entry of the open menu as the user would; false when none is open.
    bool ChooseEntry(int index) {
        if (!entryMenuChosen_) return false;
        auto chosen = std::move(entryMenuChosen_);
        entryMenuChosen_ = nullptr;
        entryMenu_.clear();
        chosen(index);
        return true;
    }
    // Closes the open menu without a choice.
    void DismissEntryMenu() {
        entryMenuChosen_ = nullptr;
        entryMenu_.clear();
    }

private:
    int entryMenuCount_ = 0;
    TPoint entryMenuPoint_;
    std::vector<TMenuEntry> entryMenu_;
    std::function<void(int)> entryMenuChosen_;

public:
    // -- end of menus of entries
    [[nodiscard]] TRect HintTextRect(std::string_view text, int maxWidth) const override;
    void ShowHint(std::string_view text, const TRect& screenRect, int hideAfterMs) override;
    void HideHint() override { hintVisible_ = false; }
    void SetIdleHandler(std::function<bool()> handler) override {
        ++idleGeneration_;
        idleHandler_ = std::move(handler);
    }
    [[nodiscard]] std::unique_ptr<TTimer> CreateTimer() override;
    [[nodiscard]] TClipboard& Clipboard() override { return clipboard_; }
    [[nodiscard]] std::unique_ptr<TTextMetrics>
    CreateTextMetrics(const TFontDesc& font) const override;
    [[nodiscard]] std::int64_t NowMs() const override {
        const std::int64_t now = nowMs_;
        nowMs_ += clockTickMs_;
        return now;
    }
    [[nodiscard]] int DoubleClickTime() const override { return doubleClickTime_; }

    // Set-up.
    void SetHandleAllocated(bool allocated) { handleAllocated_ = allocated; }
    // The size with no scroll bar shown.
    void SetClientSize(int width, int height) {
        clientWidth_ = width;
        clientHeight_ = height;
    }
    // 0 (the default): bars take no room.
    void SetBarThickness(int pixels) { barThickness_ = pixels; }
    void SetScreenOrigin(TPoint origin) { screenOrigin_ = origin; }
    void SetFont(TFakeFont font) { font_ = font; }
    // Per-font metrics, e.g. a wider bold face; overrides SetFont when set.
    void SetFontFor(std::function<TFakeFont(const TFontDesc&)> fontFor) {
        fontFor_ = std::move(fontFor);
    }
    void SetDoubleClickTime(int ms) { doubleClickTime_ = ms; }
    void SetDragThreshold(int pixels) { dragThreshold_ = pixels; }
    void SetHasPopupMenu(bool has) { hasPopupMenu_ = has; }
    [[nodiscard]] TMemoryClipboard& MemoryClipboard() { return clipboard_; }

    // The clock: advancing fires every due timer in time order, each as often as it fell due.
    void AdvanceTime(std::int64_t ms);
    void SetNow(std::int64_t ms) { nowMs_ = ms; }
    // Every look at the clock moves it on by `ms` (0, the default: it moves only when told), so
    // work that watches the clock runs in slices of a known number of looks.
    void SetClockTick(std::int64_t ms) { clockTickMs_ = ms; }
    // Fires every running timer once, in creation order.
    void FireTimers();
    [[nodiscard]] std::vector<TFakeTimer*> Timers() const { return *timers_; }
    [[nodiscard]] std::size_t RunningTimerCount() const;
    // Runs the idle handler until it reports no more work (or maxSteps); returns the steps run.
    int RunIdle(int maxSteps = 1000000);
    [[nodiscard]] bool HasIdleHandler() const { return bool(idleHandler_); }

    // Recorded requests.
    [[nodiscard]] TControlEvents* Events() const { return events_; }
    [[nodiscard]] int InvalidateAllCount() const { return invalidateAllCount_; }
    [[nodiscard]] const std::vector<TRect>& InvalidatedRects() const { return invalidatedRects_; }
    [[nodiscard]] const std::vector<TScrollContentCall>& Scrolls() const { return scrolls_; }
    [[nodiscard]] const std::vector<TCaretCall>& CaretCalls() const { return caretCalls_; }
    [[nodiscard]] bool CaretCreated() const { return caretCreated_; }
    [[nodiscard]] bool CaretShown() const { return caretShown_; }
    [[nodiscard]] TPoint CaretPos() const { return caretPos_; }
    [[nodiscard]] TPoint CaretSize() const { return caretSize_; }
    [[nodiscard]] TCursorShape Cursor() const { return cursor_; }
    [[nodiscard]] const TScrollInfo& ScrollInfo(TScrollBarKind bar) const { return barInfo_[bar]; }
    [[nodiscard]] int ScrollInfoCount(TScrollBarKind bar) const { return barInfoCount_[bar]; }
    [[nodiscard]] int ScrollStepPixels(TScrollBarKind bar) const { return barStepPixels_[bar]; }
    [[nodiscard]] const std::vector<TPoint>& PopupCalls() const { return popupCalls_; }
    [[nodiscard]] bool HintVisible() const { return hintVisible_; }
    [[nodiscard]] const std::vector<THintCall>& Hints() const { return hints_; }
    // Forgets recorded invalidations, scrolls and caret calls (not the state).
    void ClearRecords();

    // Focus changes delivered to the events receiver, as the window system would.
    void SetFocused(bool focused);

private:
    TControlEvents* events_ = nullptr;
    bool handleAllocated_ = true;
    int clientWidth_ = 640;
    int clientHeight_ = 480;
    int barThickness_ = 0;
    TPoint screenOrigin_{100, 100};
    TFakeFont font_;
    std::function<TFakeFont(const TFontDesc&)> fontFor_;
    int doubleClickTime_ = 400;
    int dragThreshold_ = 4;
    bool hasPopupMenu_ = false;
    TMemoryClipboard clipboard_;

    mutable std::int64_t nowMs_ = 1000000;
    std::int64_t clockTickMs_ = 0;
    std::shared_ptr<std::vector<TFakeTimer*>> timers_;
    std::function<bool()> idleHandler_;
    unsigned idleGeneration_ = 0;

    int invalidateAllCount_ = 0;
    std::vector<TRect> invalidatedRects_;
    std::vector<TScrollContentCall> scrolls_;
    std::vector<TCaretCall> caretCalls_;
    std::vector<TRect> extraCarets_;
    bool caretCreated_ = false;
    bool caretShown_ = false;
    TPoint caretPos_;
    TPoint caretSize_;
    bool captured_ = false;
    TCursorShape cursor_ = crDefault;
    TScrollInfo barInfo_[2];
    int barInfoCount_[2] = {0, 0};
    bool barVisible_[2] = {false, false};
    int barStepPixels_[2] = {0, 0};
    bool focused_ = false;
    std::vector<TPoint> popupCalls_;
    bool hintVisible_ = false;
    std::vector<THintCall> hints_;
};

} // namespace quillet::test
