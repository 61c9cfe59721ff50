// The window-less host: clipboard slots, a timer that never ticks, the steady clock.
#include "bench/quillet_bench/headless.h"

#include <algorithm>
#include <chrono>

namespace quillet::bench {

namespace {

// Update is the only hook and does nothing, so whatever is set on the timer starts no ticking.
class TSilentTimer final : public TTimer {
protected:
    void Update() override {}
};

} // namespace

int TFixedTextMetrics::TextWidth(std::string_view utf8) const {
    int codePoints = 0;
    for (std::size_t index = 0; index < utf8.size();) {
        char32_t codePoint = 0;
        const int used = DecodeUtf8(utf8, index, codePoint);
        // Stops at bytes that cannot be decoded; without this the index would stand still. "aé" is
        // 3 bytes but 2 code points, so 16 pixels.
        if (used <= 0) break;
        index += std::size_t(used);
        ++codePoints;
    }
    return codePoints * kCellWidth;
}

// Runs a pending provider at most once and keeps its result for later reads. The ticket stays, so
// the owner can still release the contents. An unused type gets an empty slot.
const TClipboardContents& TLocalClipboard::Resolve(TClipboardType type) const {
    Slot& slot = slots_[type];
    if (slot.provider) {
        slot.contents = slot.provider();
        slot.provider = nullptr;
    }
    return slot.contents;
}

void TLocalClipboard::Clear(TClipboardType type) {
    slots_[type] = Slot{};
}

void TLocalClipboard::SetText(TClipboardType type, std::string_view utf8) {
    SetFormat(type, kPlainTextMimeType, utf8);
}

void TLocalClipboard::SetFormat(TClipboardType type, std::string_view mimeType,
                                std::string_view bytes) {
    // A pending provider is run first; otherwise the next read would run it and replace the format
    // stored here.
    Resolve(type);
    Slot& slot = slots_[type];
    // The slot no longer belongs to a provider, so a late ReleaseProvider with the old ticket
    // leaves it alone.
    slot.ticket = 0;
    slot.contents.Set(mimeType, std::string(bytes));
}

bool TLocalClipboard::HasFormat(TClipboardType type, std::string_view mimeType) const {
    return Resolve(type).Find(mimeType) != nullptr;
}

std::optional<std::string> TLocalClipboard::GetText(TClipboardType type) const {
    return GetFormat(type, kPlainTextMimeType);
}

std::optional<std::string> TLocalClipboard::GetFormat(TClipboardType type,
                                                      std::string_view mimeType) const {
    if (const std::string* bytes = Resolve(type).Find(mimeType)) return *bytes;
    return std::nullopt;
}

TClipboardTicket TLocalClipboard::SetProvider(TClipboardType type, std::vector<std::string>,
                                              TClipboardProvider provider) {
    Slot& slot = slots_[type];
    slot.contents = {};
    slot.provider = std::move(provider);
    // Tickets start at 1, which leaves 0 to mean that no provider owns the slot.
    slot.ticket = nextTicket_++;
    return slot.ticket;
}

void TLocalClipboard::ReleaseProvider(TClipboardType type, TClipboardTicket ticket) {
    Slot& slot = slots_[type];
    // Only the current owner may clear the slot: once ticket 2 has replaced ticket 1, releasing 1
    // does nothing. Zero is refused because it would match slots without an owner.
    if (ticket != 0 && slot.ticket == ticket) slot = Slot{};
}

TRect THeadlessHost::HintTextRect(std::string_view text, int maxWidth) const {
    const int width = std::min(int(text.size()) * TFixedTextMetrics::kCellWidth, maxWidth);
    return {0, 0, width, TFixedTextMetrics::kAscent + TFixedTextMetrics::kDescent};
}

std::unique_ptr<TTimer> THeadlessHost::CreateTimer() {
    return std::make_unique<TSilentTimer>();
}

std::int64_t THeadlessHost::NowMs() const {
    using namespace std::chrono;
    // The steady clock has no fixed starting point, so only differences between two values mean
    // anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace quillet::bench
