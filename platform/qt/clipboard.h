// A TClipboard on QClipboard: Clipboard mode for the clipboard, Selection mode for the primary
// selection.
#pragma once

#include <QMimeData>
#include <QPointer>

#include <array>
#include <memory>

#include "platform/clipboard.h"
#include "platform/qt/clipboardprobe.h"

namespace quillet {

class TQtClipboard final : public TClipboard {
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
    TClipboardTicket SetProvider(TClipboardType type, std::vector<std::string> mimeTypes,
                                 TClipboardProvider provider) override;
    void ReleaseProvider(TClipboardType type, TClipboardTicket ticket) override;
    [[nodiscard]] bool Supports(TClipboardType type) const override;
    void WhenOwnerAnswers(TClipboardType type, std::function<void(bool answered)> then) override;

private:
    // What this process last put into one mode; valid while mime still is the mode's data
    // (the window system deletes it when another owner takes over).
    struct TOwned {
        QPointer<QMimeData> mime;
        TClipboardContents contents;
        TClipboardTicket ticket = 0;
    };

    [[nodiscard]] bool StillOwned(TClipboardType type) const;
    void Put(TClipboardType type, TClipboardContents contents);

    std::array<TOwned, 2> owned_;
    TClipboardTicket nextTicket_ = 1;
    std::unique_ptr<TClipboardAnswerProbe> probe_; // made on the first paste; null off X11
    bool probeTried_ = false;
};

// Builds the Qt form of a set of formats: plain text as text, the rest as raw bytes.
[[nodiscard]] QMimeData* MakeMimeData(const TClipboardContents& contents);

} // namespace quillet
