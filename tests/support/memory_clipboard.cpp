// The in-memory clipboard: same ownership and laziness rules as the real one.
#include "tests/support/memory_clipboard.h"

#include <algorithm>

namespace quillet::test {

// Keeps one slot per clipboard type, holding either stored contents or a provider that is asked
// for them on first use. A nonzero ticket marks a slot set by SetProvider, and whatever replaces
// the contents of such a slot first resets it whole. A type marked as stopped fails its reads and
// counts each as unanswered, while its slot stays untouched.
const TClipboardContents& TMemoryClipboard::Contents(TClipboardType type) const {
    TSlot& slot = slots_[type];
    if (slot.provider && !slot.produced) {
        ++providerCalls_;
        slot.contents = slot.provider();
        slot.produced = true;
    }
    return slot.contents;
}

void TMemoryClipboard::Clear(TClipboardType type) {
    slots_[type] = TSlot{};
}

void TMemoryClipboard::SetText(TClipboardType type, std::string_view utf8) {
    if (!Supports(type)) return;
    // Only a provider's slot is reset; otherwise formats set earlier stay beside the text. This
    // happens before the rejection check, so refused text still ends the provider's ownership.
    if (slots_[type].ticket != 0) slots_[type] = TSlot{};
    if (rejectText_) return;
    slots_[type].contents.Set(kPlainTextMimeType, std::string(utf8));
}

void TMemoryClipboard::SetFormat(TClipboardType type, std::string_view mimeType,
                                 std::string_view bytes) {
    if (!Supports(type)) return;
    if (slots_[type].ticket != 0) slots_[type] = TSlot{};
    slots_[type].contents.Set(mimeType, std::string(bytes));
}

bool TMemoryClipboard::HasFormat(TClipboardType type, std::string_view mimeType) const {
    if (stopped_[type]) {
        ++unansweredRequests_;
        return false;
    }
    const TSlot& slot = slots_[type];
    // Answers from the announced types, so merely asking for a format does not run the provider.
    if (slot.provider && !slot.produced)
        return std::find(slot.lazyTypes.begin(), slot.lazyTypes.end(), mimeType) !=
               slot.lazyTypes.end();
    return slot.contents.Find(mimeType) != nullptr;
}

std::optional<std::string> TMemoryClipboard::GetText(TClipboardType type) const {
    return GetFormat(type, kPlainTextMimeType);
}

std::optional<std::string> TMemoryClipboard::GetFormat(TClipboardType type,
                                                       std::string_view mimeType) const {
    if (stopped_[type]) {
        ++unansweredRequests_;
        return std::nullopt;
    }
    if (!HasFormat(type, mimeType)) return std::nullopt;
    const std::string* bytes = Contents(type).Find(mimeType);
    // A provider may announce a type and then not deliver it, so the lookup can fail even after
    // HasFormat said yes.
    if (!bytes) return std::nullopt;
    return *bytes;
}

TClipboardRead TMemoryClipboard::Read(TClipboardType type,
                                      const std::vector<std::string>& mimeTypes) const {
    if (!stopped_[type]) return TClipboard::Read(type, mimeTypes);
    ++unansweredRequests_; // the list of formats on offer, never answered
    return {false, {}};
}

void TMemoryClipboard::WhenOwnerAnswers(TClipboardType type,
                                        std::function<void(bool answered)> then) {
    // A deferred question ignores the stopped flag; the value later passed to Answer decides.
    if (deferAnswers_)
        pendingAnswers_.push_back(std::move(then));
    else {
        if (stopped_[type]) ++unansweredRequests_; // the question whether it answers
        then(!stopped_[type]);
    }
}

void TMemoryClipboard::Answer(bool answered) {
    // The list is moved out first, so a callback may ask again while the loop runs; its new
    // question waits for the next Answer.
    std::vector<std::function<void(bool)>> pending = std::move(pendingAnswers_);
    pendingAnswers_.clear();
    for (auto& then : pending)
        then(answered);
}

TClipboardTicket TMemoryClipboard::SetProvider(TClipboardType type,
                                               std::vector<std::string> mimeTypes,
                                               TClipboardProvider provider) {
    TSlot slot;
    slot.lazyTypes = std::move(mimeTypes);
    slot.provider = std::move(provider);
    slot.ticket = nextTicket_++;
    const TClipboardTicket ticket = slot.ticket;
    // For an unsupported type the provider is dropped, yet the caller still gets a fresh ticket,
    // which matches no slot when released.
    if (Supports(type)) slots_[type] = std::move(slot);
    return ticket;
}

void TMemoryClipboard::ReleaseProvider(TClipboardType type, TClipboardTicket ticket) {
    // A late release must not wipe a newer owner: if ticket 1 was replaced by ticket 2, releasing
    // 1 does nothing. Ticket 0 is refused because slots without a provider carry it.
    if (ticket != 0 && slots_[type].ticket == ticket) slots_[type] = TSlot{};
}

bool TMemoryClipboard::Supports(TClipboardType type) const {
    return type == ctClipboard || supportsPrimary_;
}

void TMemoryClipboard::PutFromOtherProgram(TClipboardType type, TClipboardContents contents) {
    slots_[type] = TSlot{};
    slots_[type].contents = std::move(contents);
}

TClipboardContents TMemoryClipboard::RequestFromOtherProgram(TClipboardType type) const {
    // Goes straight to the slot, past the stopped flag, and runs a provider that has not produced
    // yet.
    return Contents(type);
}

} // namespace quillet::test
