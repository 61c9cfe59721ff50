// Fuzzes the clipboard stream reader with any bytes as the private format (and as the plain text
// beside it), then pastes the result into a text in the mode it names: never a crash or an
// out-of-bounds read, only a valid mode, and only fold records that fit the pasted text.
#include "editor/SynEditClipboard.h"
#include "editor/SynEditPointClasses.h"
#include "text/SynEditTextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Holds one set of formats, as another program would offer them.
class TFuzzClipboard final : public quillet::TClipboard {
public:
    quillet::TClipboardContents contents;

    void Clear(quillet::TClipboardType) override { contents = {}; }
    void SetText(quillet::TClipboardType, std::string_view utf8) override {
        contents.Set(quillet::kPlainTextMimeType, std::string(utf8));
    }
    void SetFormat(quillet::TClipboardType, std::string_view mimeType,
                   std::string_view bytes) override {
        contents.Set(mimeType, std::string(bytes));
    }
    [[nodiscard]] bool HasFormat(quillet::TClipboardType,
                                 std::string_view mimeType) const override {
        return contents.Find(mimeType) != nullptr;
    }
    [[nodiscard]] std::optional<std::string> GetText(quillet::TClipboardType type) const override {
        return GetFormat(type, quillet::kPlainTextMimeType);
    }
    [[nodiscard]] std::optional<std::string> GetFormat(quillet::TClipboardType,
                                                       std::string_view mimeType) const override {
        const std::string* bytes = contents.Find(mimeType);
        return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
    }
    quillet::TClipboardTicket SetProvider(quillet::TClipboardType, std::vector<std::string>,
                                          quillet::TClipboardProvider) override {
        return 1;
    }
    void ReleaseProvider(quillet::TClipboardType, quillet::TClipboardTicket) override {}
    [[nodiscard]] bool Supports(quillet::TClipboardType) const override { return true; }
};

std::int32_t Field(std::string_view record, std::size_t i) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = v << 8 | static_cast<unsigned char>(record[4 * i + std::size_t(b)]);
    return static_cast<std::int32_t>(v);
}

} // namespace

// Input: one control byte (bit 0: offer plain text, bits 1..: its length if offered), then the
// plain text, then the private format's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool withText = data[0] & 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t textLength = std::min<std::size_t>(data[1], rest.size());
    TFuzzClipboard clipboard;
    if (withText)
        clipboard.contents.Set(quillet::kPlainTextMimeType,
                               std::string(rest.substr(0, textLength)));
    clipboard.contents.Set(quillet::kSynClipboardFormat,
                           std::string(rest.substr(withText ? textLength : 0)));

    quillet::TSynClipboardStream stream;
    try {
        if (!stream.ReadFromClipboard(clipboard, quillet::ctClipboard)) return 0;
    } catch (const quillet::ESynEditError&) {
        return 0; // a record running past the end: refused as a whole
    }
    const quillet::TSynSelectionMode mode = stream.SelectionMode();
    if (mode != quillet::smNormal && mode != quillet::smLine && mode != quillet::smColumn)
        std::abort();
    const std::string_view folds = stream.FoldDescription();
    if (folds.size() % quillet::kSynFoldRecordSize != 0) std::abort();
    if (withText && stream.IsPlainText() && stream.Text() != rest.substr(0, textLength) &&
        !stream.FindTag(quillet::TSynClipboardStream::kTagText))
        std::abort();

    const std::vector<std::string> pasted =
        quillet::SplitAtLineBreaks(stream.Text(), mode == quillet::smColumn);
    const std::string kept = quillet::SanitizeFoldDescription(folds, pasted);
    if (kept.size() % quillet::kSynFoldRecordSize != 0 || kept.size() > folds.size()) std::abort();
    for (std::size_t at = 0; at < kept.size(); at += quillet::kSynFoldRecordSize) {
        const std::string_view record =
            std::string_view(kept).substr(at, quillet::kSynFoldRecordSize);
        const std::int32_t openLine = Field(record, 0), closeLine = Field(record, 3);
        if (openLine < 0 || closeLine < openLine || std::size_t(closeLine) >= pasted.size())
            std::abort();
        if (Field(record, 1) < 0 ||
            Field(record, 2) > std::int32_t(pasted[std::size_t(openLine)].size()) + 1)
            std::abort();
    }

    // Pasting the text in its mode into a small text must keep every byte of both.
    quillet::TSynEditStringList lines;
    lines.SetText("ab\n\tc\n");
    quillet::TSynEditSelection selection;
    selection.SetLines(&lines);
    selection.CollapseTo({2, 1});
    const std::size_t before = lines.Text().size();
    selection.ReplaceSelection(mode, stream.Text());
    std::size_t breaks = 0;
    for (char c : stream.Text())
        breaks += c == '\n' || c == '\r';
    if (lines.Text().size() + breaks < before + stream.Text().size()) std::abort();
    return 0;
}
