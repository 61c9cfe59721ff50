// The system clipboard and the primary selection: plain text plus private formats named by MIME
// type.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

enum TClipboardType : unsigned char { ctPrimarySelection, ctClipboard };

constexpr std::string_view kPlainTextMimeType = "text/plain";

// The formats one owner offers: MIME type and bytes, in the order they were added.
struct TClipboardContents {
    std::vector<std::pair<std::string, std::string>> formats;

    // Replaces the bytes of an existing format or appends a new one.
    void Set(std::string_view mimeType, std::string bytes) {
        for (auto& [type, data] : formats)
            if (type == mimeType) {
                data = std::move(bytes);
                return;
            }
        formats.emplace_back(std::string(mimeType), std::move(bytes));
    }
    [[nodiscard]] const std::string* Find(std::string_view mimeType) const {
        for (const auto& [type, data] : formats)
            if (type == mimeType) return &data;
        return nullptr;
    }
    [[nodiscard]] bool Empty() const { return formats.empty(); }
};

// What one paste read: the formats asked for that the owner offers. `answered` is false when the
// owner let a request go unanswered (a stopped program); the read asked nothing more after it.
struct TClipboardRead {
    bool answered = true;
    TClipboardContents contents;
};

// Produces the contents when another program (or this one) asks for them.
using TClipboardProvider = std::function<TClipboardContents()>;
using TClipboardTicket = std::uint64_t;

class TClipboard {
public:
    virtual ~TClipboard() = default;

    // Drops every format; the previous lazy owner, if any, is forgotten.
    virtual void Clear(TClipboardType type) = 0;
    // Sets the plain-text format (UTF-8), keeping the other formats already put.
    virtual void SetText(TClipboardType type, std::string_view utf8) = 0;
    // Sets a private format, keeping the other formats already put.
    virtual void SetFormat(TClipboardType type, std::string_view mimeType,
                           std::string_view bytes) = 0;

    [[nodiscard]] virtual bool HasFormat(TClipboardType type, std::string_view mimeType) const = 0;
    [[nodiscard]] bool HasText(TClipboardType type) const {
        return HasFormat(type, kPlainTextMimeType);
    }
    [[nodiscard]] virtual std::optional<std::string> GetText(TClipboardType type) const = 0;
    [[nodiscard]] virtual std::optional<std::string> GetFormat(TClipboardType type,
                                                               std::string_view mimeType) const = 0;

    // Reads the wanted formats (plain text under kPlainTextMimeType) in that order, as one paste
    // needs them. A platform whose requests can go unanswered stops at the first that does, so
    // that a paste waits out the owner once, not once per request.
    [[nodiscard]] virtual TClipboardRead Read(TClipboardType type,
                                              const std::vector<std::string>& mimeTypes) const {
        TClipboardRead read;
        for (const std::string& mimeType : mimeTypes)
            if (HasFormat(type, mimeType))
                if (std::optional<std::string> bytes = GetFormat(type, mimeType))
                    read.contents.Set(mimeType, std::move(*bytes));
        return read;
    }

    // Calls `then` with true once the owner is known to answer, or with false when it has not
    // answered within the platform's wait: at once, or later from the event loop (the caller
    // makes sure `then` can still run then). Where owners cannot stall, at once with true.
    virtual void WhenOwnerAnswers(TClipboardType type, std::function<void(bool answered)> then) {
        (void)type;
        then(true);
    }

    // Becomes the owner without producing anything yet: the provider is called once, on the
    // first request, and must offer the formats listed. The provider is dropped when another
    // owner takes over or by ReleaseProvider; the caller must release it before it dies.
    // Returns a ticket that names this ownership (never 0).
    virtual TClipboardTicket SetProvider(TClipboardType type, std::vector<std::string> mimeTypes,
                                         TClipboardProvider provider) = 0;
    // Forgets the provider if the ticket still names the current owner; otherwise nothing.
    virtual void ReleaseProvider(TClipboardType type, TClipboardTicket ticket) = 0;
    // False on platforms without that kind of clipboard (no primary selection off X11).
    [[nodiscard]] virtual bool Supports(TClipboardType type) const = 0;
};

} // namespace quillet
