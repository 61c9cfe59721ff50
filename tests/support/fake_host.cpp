// The fake host: deterministic time, recorded window requests.
#include "tests/support/fake_host.h"

#include <algorithm>

namespace quillet::test {

// Stands in for the window: caret, scroll bar, hint and focus requests update plain fields or are
// appended to lists that a test reads back. Timers made by CreateTimer enter themselves in a
// registry shared with the host, and AdvanceTime or FireTimers walks that registry to run their
// callbacks. Idle work runs only inside RunIdle. Text metrics come from a cell width and character
// ranges, so widths do not depend on installed fonts.
bool TFakeTextMetrics::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

bool TFakeTextMetrics::IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

int TFakeTextMetrics::CharWidth(char32_t codePoint) const {
    if (IsCombining(codePoint)) return 0;
    return IsWide(codePoint) ? 2 * font_.cellWidth : font_.cellWidth;
}

// Sums code point widths until DecodeUtf8 returns 0. With the default cell of 8, "a" followed by
// U+4E00 and U+0301 gives 8 + 16 + 0 = 24.
int TFakeTextMetrics::TextWidth(std::string_view utf8) const {
    int width = 0;
    std::size_t index = 0;
    char32_t codePoint = 0;
    while (int length = DecodeUtf8(utf8, index, codePoint)) {
        width += CharWidth(codePoint);
        index += std::size_t(length);
    }
    return width;
}

TFakeTimer::TFakeTimer(std::shared_ptr<std::vector<TFakeTimer*>> registry, const TFakeHost& host)
    : registry_(std::move(registry)), host_(host) {
    registry_->push_back(this);
}

// Each timer shares ownership of the registry, so the list is still there to erase from even if
// the host was destroyed first.
TFakeTimer::~TFakeTimer() {
    std::erase(*registry_, this);
}

void TFakeTimer::Update() {
    // Reading NowMs moves the clock on when a clock tick is set, so starting a timer then counts
    // as a look at the clock.
    if (Running()) dueMs_ = host_.NowMs() + Interval();
}

TFakeHost::TFakeHost() : timers_(std::make_shared<std::vector<TFakeTimer*>>()) {}

TFakeHost::~TFakeHost() = default;

void TFakeHost::CreateCaret(int width, int height) {
    caretCreated_ = true;
    caretShown_ = false;
    caretSize_ = {width, height};
    caretCalls_.push_back({TCaretOp::Create, width, height, true});
}

void TFakeHost::DestroyCaret() {
    // The recorded result tells whether there was a caret to destroy, so it must be read before
    // the flag is cleared.
    caretCalls_.push_back({TCaretOp::Destroy, 0, 0, caretCreated_});
    caretCreated_ = false;
    caretShown_ = false;
}

void TFakeHost::SetCaretPos(int x, int y) {
    caretPos_ = {x, y};
    caretCalls_.push_back({TCaretOp::SetPos, x, y, true});
}

bool TFakeHost::ShowCaret() {
    // Without a created caret the request is still recorded, but with a false result and no change
    // of state.
    if (caretCreated_) caretShown_ = true;
    caretCalls_.push_back({TCaretOp::Show, 0, 0, caretCreated_});
    return caretCreated_;
}

bool TFakeHost::HideCaret() {
    if (caretCreated_) caretShown_ = false;
    caretCalls_.push_back({TCaretOp::Hide, 0, 0, caretCreated_});
    return caretCreated_;
}

void TFakeHost::SetCaretBlinking(bool blinking) {
    caretCalls_.push_back({TCaretOp::Blinking, blinking ? 1 : 0, 0, true});
}

void TFakeHost::SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info) {
    barInfo_[bar] = info;
    ++barInfoCount_[bar];
}

void TFakeHost::SetFocus() {
    if (!focused_) SetFocused(true);
}

void TFakeHost::SetFocused(bool focused) {
    if (focused == focused_) return;
    // The new state is stored before the event goes out, so a handler that asks Focused sees it,
    // and a nested call with the same value returns at once.
    focused_ = focused;
    if (!events_) return;
    if (focused)
        events_->FocusIn();
    else
        events_->FocusOut();
}

TRect TFakeHost::HintTextRect(std::string_view text, int maxWidth) const {
    // Counts bytes, not characters: 10 bytes give 8 + 70 = 78 pixels, cut to maxWidth if that is
    // smaller.
    const int width = std::min(maxWidth, 8 + 7 * int(text.size()));
    return {0, 0, width, 20};
}

void TFakeHost::ShowHint(std::string_view text, const TRect& screenRect, int hideAfterMs) {
    hintVisible_ = true;
    hints_.push_back({std::string(text), screenRect, hideAfterMs});
}

std::unique_ptr<TTimer> TFakeHost::CreateTimer() {
    return std::make_unique<TFakeTimer>(timers_, *this);
}

std::unique_ptr<TTextMetrics> TFakeHost::CreateTextMetrics(const TFontDesc& font) const {
    // The metrics object keeps its own copy of the font, so a later SetFont affects only metrics
    // created afterwards.
    return std::make_unique<TFakeTextMetrics>(fontFor_ ? fontFor_(font) : font_);
}

// A timer with interval 100 due at 1000100 fires twice when the clock goes from 1000000 to
// 1000250, and is then due at 1000300. A negative step counts as 0, which still fires timers
// already due.
void TFakeHost::AdvanceTime(std::int64_t ms) {
    const std::int64_t target = nowMs_ + std::max<std::int64_t>(ms, 0);
    for (;;) {
        // The search starts afresh on each pass because a callback may create, stop or destroy
        // timers. On equal due times the one registered first wins.
        TFakeTimer* next = nullptr;
        for (TFakeTimer* timer : *timers_)
            if (timer->Running() && timer->OnTimer() && timer->DueMs() <= target &&
                (!next || timer->DueMs() < next->DueMs()))
                next = timer;
        if (!next) break;
        // An overdue timer must not turn the clock back, hence the maximum.
        nowMs_ = std::max(nowMs_, next->DueMs());
        // Rescheduling comes before the tick so that a callback which restarts or destroys its
        // timer has the last word.
        next->Reschedule(next->DueMs() + next->Interval());
        next->Tick();
    }
    nowMs_ = target;
}

void TFakeHost::FireTimers() {
    // A copy: callbacks may create or destroy timers.
    const std::vector<TFakeTimer*> timers = *timers_;
    // The pointer is looked up in the live registry before use, since an earlier callback may have
    // destroyed that timer. Due times stay as they were.
    for (TFakeTimer* timer : timers)
        if (std::find(timers_->begin(), timers_->end(), timer) != timers_->end()) timer->Tick();
}

std::size_t TFakeHost::RunningTimerCount() const {
    return std::size_t(std::count_if(timers_->begin(), timers_->end(),
                                     [](TFakeTimer* t) { return t->Running(); }));
}

int TFakeHost::RunIdle(int maxSteps) {
    int steps = 0;
    while (idleHandler_ && steps < maxSteps) {
        const unsigned generation = idleGeneration_;
        // Runs a copy, because the handler may call SetIdleHandler and so replace the function
        // object while it is executing.
        const std::function<bool()> handler = idleHandler_;
        ++steps;
        // A handler that replaced itself keeps the replacement.
        if (!handler() && generation == idleGeneration_) idleHandler_ = nullptr;
    }
    return steps;
}

// Scroll bar counts, caret position and hint visibility survive, so a test that counts
// SetScrollInfo calls has to compare with an earlier count.
void TFakeHost::ClearRecords() {
    invalidateAllCount_ = 0;
    invalidatedRects_.clear();
    scrolls_.clear();
    caretCalls_.clear();
    popupCalls_.clear();
    hints_.clear();
}

} // namespace quillet::test
