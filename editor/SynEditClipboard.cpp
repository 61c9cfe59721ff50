// The clipboard record stream and the ownership of a clipboard offer.
#include "editor/SynEditClipboard.h"

#include "platform/log.h"

#include <algorithm>
#include <limits>

namespace quillet {

namespace {

// Packs text, selection mode and folds into a byte stream of tagged records, reads such a stream
// back from a clipboard, and holds or gives up a lazily supplied offer. AddTag and LoadRecords
// both fill records_ together with index_, and FindTag searches the index, so the two have to
// change together. The typed readers go through FindTag and check the size before decoding.
// ReadFromClipboard prefers the text inside the records and falls back on the plain text, where
// the recorded length decides whether the records still belong to it.
constexpr std::size_t kHeaderSize = 6; // 16-bit tag, 32-bit length

void PutLE(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Callers check that four bytes stand at `at`. The highest byte is taken first, so the bytes 2C 01
// 00 00 give 300; the cast to unsigned char keeps a byte of 0x80 or more from being sign-extended
// into the others.
std::uint32_t GetLE32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

std::int32_t GetLEInt32(std::string_view bytes, std::size_t at) {
    return static_cast<std::int32_t>(GetLE32(bytes, at));
}

} // namespace

// ---- the stream

void TSynClipboardStream::Clear() {
    records_.clear();
    index_.clear();
    text_.clear();
    plainText_ = false;
}

void TSynClipboardStream::AddTag(std::uint16_t tag, std::string_view data) {
    if (data.size() > std::numeric_limits<std::uint32_t>::max()) return; // cannot be described
    PutLE(records_, tag, 2);
    PutLE(records_, data.size(), 4);
    // The offset is taken after the header was written, so it points at the data: a first record
    // of one byte gets offset 6 and length 1.
    index_.push_back({tag, records_.size(), data.size()});
    records_ += data;
}

// The result is a view into records_ and goes stale once AddTag, LoadRecords or Clear changes
// them.
std::optional<std::string_view> TSynClipboardStream::FindTag(std::uint16_t tag) const {
    for (const TRecord& record : index_)
        if (record.tag == tag)
            return std::string_view(records_).substr(record.offset, record.length);
    return std::nullopt;
}

void TSynClipboardStream::LoadRecords(std::string_view bytes) {
    records_.assign(bytes);
    index_.clear();
    std::size_t at = 0;
    // `at` stays within the size, so the subtraction cannot wrap around.
    while (records_.size() - at >= kHeaderSize) {
        const std::uint16_t tag = std::uint16_t(static_cast<unsigned char>(records_[at]) |
                                                static_cast<unsigned char>(records_[at + 1]) << 8);
        const std::size_t length = GetLE32(records_, at + 2);
        at += kHeaderSize;
        // The length is compared with what is left instead of being added to `at`. Records indexed
        // before the bad one are dropped too, so a failed load leaves an empty stream.
        if (length > records_.size() - at) {
            records_.clear();
            index_.clear();
            throw ESynEditError("Clipboard read operation failed, data corrupt");
        }
        index_.push_back({tag, at, length});
        at += length;
    }
}

std::optional<std::uint32_t> TSynClipboardStream::PlainLength() const {
    const std::optional<std::string_view> data = FindTag(kTagPlainLength);
    if (plainText_ || !data || data->size() != 4) return std::nullopt;
    return GetLE32(*data, 0);
}

TSynSelectionMode TSynClipboardStream::SelectionMode() const {
    const std::optional<std::string_view> data = FindTag(kTagMode);
    if (plainText_ || !data || data->size() != 1) return smNormal;
    const unsigned char mode = static_cast<unsigned char>((*data)[0]);
    return mode <= smColumn ? TSynSelectionMode(mode) : smNormal;
}

std::string_view TSynClipboardStream::FoldDescription() const {
    const std::optional<std::string_view> data = FindTag(kTagFolds);
    if (plainText_ || !data) return {};
    // Integer division drops an unfinished last record: 70 bytes are cut to 64.
    return data->substr(0, data->size() / kSynFoldRecordSize * kSynFoldRecordSize);
}

TClipboardContents TSynClipboardStream::Contents() const {
    TClipboardContents contents;
    contents.Set(kPlainTextMimeType, text_);
    contents.Set(kSynClipboardFormat, records_);
    return contents;
}

void TSynClipboardStream::WriteToClipboard(TClipboard& clipboard, TClipboardType type) const {
    clipboard.Clear(type);
    clipboard.SetText(type, text_);
    if (!clipboard.HasText(type)) throw ESynEditError("Clipboard copy operation failed: HasFormat");
    clipboard.SetFormat(type, kSynClipboardFormat, records_);
}

bool TSynClipboardStream::ReadFromClipboard(const TClipboard& clipboard, TClipboardType type) {
    Clear();
    unanswered_ = false;
    TClipboardRead read =
        clipboard.Read(type, {std::string(kSynClipboardFormat), std::string(kPlainTextMimeType)});
    if (!read.answered) {
        unanswered_ = true;
        return false;
    }
    const std::string* records = read.contents.Find(kSynClipboardFormat);
    if (records) LoadRecords(*records);
    // A missing or empty text record is no failure; the plain text below gets its turn.
    if (const std::optional<std::string_view> text = FindTag(kTagText); text && !text->empty()) {
        // The record ends with a zero byte; a record without one keeps all its bytes.
        text_.assign(text->ends_with('\0') ? text->substr(0, text->size() - 1) : *text);
        return true;
    }
    std::string* plain = nullptr;
    for (auto& [format, bytes] : read.contents.formats)
        if (format == kPlainTextMimeType) plain = &bytes;
    if (!plain) return false;
    const std::optional<std::uint32_t> length = PlainLength();
    // Records with another length than the plain text describe some other copy. Marking the stream
    // as plain text makes the mode and fold readers return their defaults.
    plainText_ = !records || !length || *length != plain->size();
    text_ = std::move(*plain);
    return true;
}

std::string SanitizeFoldDescription(std::string_view description,
                                    const std::vector<std::string>& pastedLines) {
    const auto lineCount = std::int64_t(pastedLines.size());
    auto lengthOf = [&](std::int32_t line) {
        return std::int64_t(pastedLines[std::size_t(line)].size());
    };
    // Columns may stand right behind a line's last byte, as token ends do.
    auto columnsFit = [](std::int32_t from, std::int32_t to, std::int64_t length) {
        // For a line of 5 bytes `to` may be at most 6.
        return from >= 0 && to >= from && to <= length + 1;
    };
    std::string kept;
    for (std::size_t at = 0; at + kSynFoldRecordSize <= description.size();
         at += kSynFoldRecordSize) {
        std::int32_t field[8];
        for (std::size_t i = 0; i < 8; ++i)
            field[i] = GetLEInt32(description, at + 4 * i);
        const std::int32_t openLine = field[0], closeLine = field[3], foldLines = field[7];
        // The line numbers count from 0 and are checked first, because lengthOf indexes
        // pastedLines with them.
        if (openLine < 0 || closeLine < openLine || closeLine >= lineCount) continue;
        if (foldLines < 0 || foldLines > lineCount) continue;
        if (!columnsFit(field[1], field[2], lengthOf(openLine))) continue;
        // The closing columns are not shifted by the paste column; on the first line they may lie
        // beyond the pasted part of it.
        if (closeLine > 0 ? !columnsFit(field[4], field[5], lengthOf(closeLine))
                          : field[4] < 0 || field[5] < field[4])
            continue;
        kept.append(description.substr(at, kSynFoldRecordSize));
    }
    return kept;
}

// ---- ownership of a lazily supplied clipboard

void TSynClipboardOwnership::Take(TClipboard& clipboard, TClipboardType type,
                                  std::vector<std::string> mimeTypes, TClipboardProvider provider) {
    // An offer on another clipboard is released before its pointer and ticket are overwritten;
    // afterwards it could no longer be reached.
    if (clipboard_ && clipboard_ != &clipboard) Release();
    clipboard_ = &clipboard;
    type_ = type;
    ticket_ = clipboard.SetProvider(type, std::move(mimeTypes), std::move(provider));
}

void TSynClipboardOwnership::Release() {
    // Ticket 0 means that nothing is held, so a second Release, or the destructor after one, does
    // nothing.
    if (clipboard_ && ticket_ != 0) clipboard_->ReleaseProvider(type_, ticket_);
    ticket_ = 0;
}

} // namespace quillet
