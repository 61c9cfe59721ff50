// An in-memory clipboard with a primary selection, for clipboard tests without a window system.
#pragma once

#include <array>

#include "platform/clipboard.h"

namespace quillet::test {

class TMemoryClipboard final : public TClipboard {
public:
    void Clear(TClipboardType type) override;
    void SetText(TClipboardType type, std::string_view utf8) override;
    void SetFormat(TClipboardType type, std::string_view mimeType, std::string_view bytes) override;
    [[nodiscard]] bool HasFormat(TClipboardType type, std::string_view mimeType) const override;
    [[nodiscard]] std::optional<std::string> GetText(TClipboardType type) const override;
    [[nodiscard]] std::optional<std::string> GetFormat(TClipboardType type,
                                                       std::string_view mimeType) const override;
    [[nodiscard]] TClipboardRead Read(TClipboardType type,
                                      const std::vector<std::string>& mimeTypes) const override;
    void WhenOwnerAnswers(TClipboardType type, std::function<void(bool answered)> then) override;
    TClipboardTicket SetProvider(TClipboardType type, std::vector<std::string> mimeTypes,
                                 TClipboardProvider provider) override;
    void ReleaseProvider(TClipboardType type, TClipboardTicket ticket) override;
    [[nodiscard]] bool Supports(TClipboardType type) const override;

    // Another program puts its own contents: this process loses ownership (and its provider).
    void PutFromOtherProgram(TClipboardType type, TClipboardContents contents);
    // Another program asks for the contents, as a paste elsewhere would.
    [[nodiscard]] TClipboardContents RequestFromOtherProgram(TClipboardType type) const;
    // Whether a lazy provider currently owns this clipboard.
    [[nodiscard]] bool HasProvider(TClipboardType type) const {
        return bool(slots_[type].provider);
    }
    // How often providers were asked for their contents.
    [[nodiscard]] int ProviderCalls() const { return providerCalls_; }
    // Switches the primary selection off, as on platforms that have none.
    void SetSupportsPrimarySelection(bool supports) { supportsPrimary_ = supports; }
    // Makes SetText fail silently, as a clipboard that refuses the data would.
    void SetRejectText(bool reject) { rejectText_ = reject; }
    // Another program owns the clipboard and answers no request (it was stopped).
    void SetOwnerStopped(TClipboardType type, bool stopped) { stopped_[type] = stopped; }
    // Requests reads sent to a stopped owner, each of which would wait out the timeout.
    [[nodiscard]] int UnansweredRequests() const { return unansweredRequests_; }
    // Whether the owner is known to answer is told later, by Answer, as from the event loop.
    void SetDeferAnswers(bool defer) { deferAnswers_ = defer; }
    [[nodiscard]] std::size_t PendingAnswers() const { return pendingAnswers_.size(); }
    // Tells every waiting caller whether the owner answered.
    void Answer(bool answered);

private:
    struct TSlot {
        TClipboardContents contents;
        std::vector<std::string> lazyTypes;
        TClipboardProvider provider;
        bool produced = false;
        TClipboardTicket ticket = 0;
    };
    // Resolves a lazy provider; contents are produced once per ownership.
    const TClipboardContents& Contents(TClipboardType type) const;

    mutable std::array<TSlot, 2> slots_;
    mutable int providerCalls_ = 0;
    TClipboardTicket nextTicket_ = 1;
    bool supportsPrimary_ = true;
    bool rejectText_ = false;
    std::array<bool, 2> stopped_{};
    mutable int unansweredRequests_ = 0;
    bool deferAnswers_ = false;
    std::vector<std::function<void(bool)>> pendingAnswers_;
};

} // namespace quillet::test
