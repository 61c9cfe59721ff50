// Clipboard exchange: the tagged record stream offered next to the plain text, so that a paste
// into an editor restores the selection mode and the folds of what was copied.
#pragma once

#include "editor/SynEditTypes.h"
#include "platform/clipboard.h"
#include "platform/errors.h"
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TCustomSynEdit;

// Failures of the clipboard exchange; the text stays as it was.
class ESynEditError : public ESynError {
public:
    using ESynError::ESynError;
};

// The private format the records travel under, beside the plain text.
constexpr std::string_view kSynClipboardFormat = "Application/X-Qil-SynEdit-Tagged";

enum TSynCopyPasteAction : unsigned char { scaContinue, scaPlainText, scaAbort };

// (editor, text, mode, logStartPos, action): may change the text and the mode; scaAbort stops,
// scaPlainText drops the fold record.
using TSynCopyPasteEvent =
    std::function<void(TCustomSynEdit& editor, std::string& text, TSynSelectionMode& mode,
                       TPoint logStartPos, TSynCopyPasteAction& action)>;

// One fold in the fold record: eight signed 32-bit little-endian integers.
constexpr std::size_t kSynFoldRecordSize = 32;

// Records of a 16-bit tag, a 32-bit little-endian length and that many bytes, back to back; plus
// the text and whether it came without usable records (from another program).
class TSynClipboardStream {
public:
    static constexpr std::uint16_t kTagText = 1;        // the text, ending with a zero byte
    static constexpr std::uint16_t kTagPlainLength = 2; // byte length of the plain text (32-bit)
    static constexpr std::uint16_t kTagMode = 3;        // selection mode, one byte
    static constexpr std::uint16_t kTagFolds = 4;       // fold records of the copied range

    void Clear();
    void AddTag(std::uint16_t tag, std::string_view data);
    // The data of the first record with that tag.
    [[nodiscard]] std::optional<std::string_view> FindTag(std::uint16_t tag) const;
    [[nodiscard]] const std::string& Records() const { return records_; }
    // Takes records that may come from any process. A record whose length runs past the end
    // raises ESynEditError; a trailing piece too short for a header is ignored.
    void LoadRecords(std::string_view bytes);

    [[nodiscard]] const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    [[nodiscard]] bool IsPlainText() const { return plainText_; }
    void SetIsPlainText(bool value) { plainText_ = value; }

    // The readings of the records, each validated; a plain-text stream has none.
    // The plain-text length (tag 2 of exactly four bytes).
    [[nodiscard]] std::optional<std::uint32_t> PlainLength() const;
    // Tag 3 of one byte 0..2; smNormal otherwise.
    [[nodiscard]] TSynSelectionMode SelectionMode() const;
    // Tag 4 cut to whole fold records; empty when there is none.
    [[nodiscard]] std::string_view FoldDescription() const;

    // Plain text first, then the records under the private format.
    [[nodiscard]] TClipboardContents Contents() const;
    // Replaces the clipboard's contents. Raises ESynEditError when the clipboard does not take
    // the plain text; the records are then not written.
    void WriteToClipboard(TClipboard& clipboard, TClipboardType type) const;
    // Loads what the clipboard holds; false when it holds no text. Text without a matching
    // length record counts as plain text and its records are ignored.
    bool ReadFromClipboard(const TClipboard& clipboard, TClipboardType type);
    // The last read got no answer from the clipboard's owner (it asked once and gave up).
    [[nodiscard]] bool OwnerDidNotAnswer() const { return unanswered_; }

private:
    struct TRecord {
        std::uint16_t tag;
        std::size_t offset; // of the data in records_
        std::size_t length;
    };
    std::string records_;
    std::vector<TRecord> index_;
    std::string text_;
    bool plainText_ = false;
    bool unanswered_ = false;
};

// The fold records that fit the pasted text, whose lines (split at its line breaks) are given:
// lines inside it, columns inside their lines, nothing negative. Others are dropped.
[[nodiscard]] std::string SanitizeFoldDescription(std::string_view description,
                                                  const std::vector<std::string>& pastedLines);

// Ownership of a clipboard through a lazy provider, given up when this object dies (the provider
// refers to the control that made it).
class TSynClipboardOwnership {
public:
    TSynClipboardOwnership() = default;
    ~TSynClipboardOwnership() { Release(); }
    TSynClipboardOwnership(const TSynClipboardOwnership&) = delete;
    TSynClipboardOwnership& operator=(const TSynClipboardOwnership&) = delete;

    void Take(TClipboard& clipboard, TClipboardType type, std::vector<std::string> mimeTypes,
              TClipboardProvider provider);
    void Release();

private:
    TClipboard* clipboard_ = nullptr;
    TClipboardType type_ = ctPrimarySelection;
    TClipboardTicket ticket_ = 0;
};

// A paste waiting for the clipboard's owner to answer: at most one at a time, and an answer that
// comes after its control is gone does nothing.
class TSynPasteWait {
public:
    [[nodiscard]] bool Waiting() const { return *waiting_; }
    // `then`, to run once only while this object lives; the wait lasts until it runs.
    [[nodiscard]] std::function<void(bool)> Guard(std::function<void(bool)> then) {
        *waiting_ = true;
        return [alive = std::weak_ptr<bool>(waiting_), then = std::move(then)](bool answered) {
            const std::shared_ptr<bool> waiting = alive.lock();
            if (!waiting || !*waiting) return;
            *waiting = false;
            then(answered);
        };
    }

private:
    std::shared_ptr<bool> waiting_ = std::make_shared<bool>(false);
};

} // namespace quillet
