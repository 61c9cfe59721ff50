// Building didChange ranges from the store's edits.
#include "lsp/LspTextSync.h"

#include "lsp/LspUtf8.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <cstring>

namespace quillet::lsp {

std::string DocumentText(const TSynEditStrings& lines) {
    std::string out;
    const int count = lines.Count();
    std::size_t size = 0;
    for (int i = 0; i < count; ++i)
        size += lines.LineBytes(i).size() + 1;
    out.reserve(size);
    for (int i = 0; i < count; ++i) {
        const std::string_view line = lines.LineBytes(i);
        bool ascii = true;
        for (const char c : line)
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii)
            out.append(line);
        else
            out += ValidUtf8(line);
        out += '\n';
    }
    return out;
}

std::string LineBytesCopy(const TSynEditStrings& lines) {
    const int count = lines.Count();
    std::string_view run[256];
    std::size_t size = 0;
    for (int i = 0; i < count;) {
        const int got = lines.LineBytesRun(i, run);
        for (int k = 0; k < got; ++k)
            size += run[k].size() + 1;
        i += std::max(got, 1);
    }
    std::string out;
    out.resize(size);
    char* at = out.data();
    for (int i = 0; i < count;) {
        const int got = lines.LineBytesRun(i, run);
        for (int k = 0; k < got; ++k) {
            if (!run[k].empty()) std::memcpy(at, run[k].data(), run[k].size());
            at += run[k].size();
            *at++ = '\n';
        }
        i += std::max(got, 1);
    }
    return out;
}

std::string DocumentTextOfCopy(std::string copy) {
    for (const char c : copy)
        if (static_cast<unsigned char>(c) >= 0x80) return ValidUtf8(copy);
    return copy;
}

TJson ToJson(const TLspPosition& position) {
    return TJson::Object().Set("line", position.line).Set("character", position.character);
}
TJson ToJson(const TLspRange& range) {
    return TJson::Object().Set("start", ToJson(range.start)).Set("end", ToJson(range.end));
}
TJson ToJson(const TLspContentChange& change) {
    TJson out = TJson::Object();
    if (!change.whole) out.Set("range", ToJson(change.range));
    out.Set("text", change.text);
    return out;
}
bool PositionFromJson(const TJson& value, TLspPosition& out) {
    const TJson& line = value["line"];
    const TJson& character = value["character"];
    if (!line.IsNumber() || !character.IsNumber()) return false;
    const std::int64_t l = line.AsInt(-1), c = character.AsInt(-1);
    if (l < 0 || c < 0 || l > 0x7FFFFFFF || c > 0x7FFFFFFF) return false;
    out = {int(l), int(c)};
    return true;
}
bool RangeFromJson(const TJson& value, TLspRange& out) {
    return PositionFromJson(value["start"], out.start) && PositionFromJson(value["end"], out.end);
}

TLspTextSync::TLspTextSync(TSynEditStrings& lines, TLspEncoding encoding)
    : lines_(lines), encoding_(encoding), expectedCount_(lines.Count()) {
    lines_.Subscribe(TSynNotifyKind::TextEdited, this,
                     TLineEditHandler([this](TSynEditStrings*, int lineNo, int byteX, int byteLen,
                                             int lineBreaks, const std::string& text) {
                         Edited(lineNo, byteX, byteLen, lineBreaks, text);
                     }));
    const auto wholeAgain = [this](void*) {
        whole_ = true;
        Pending();
    };
    lines_.Subscribe(TSynNotifyKind::Cleared, this, TSimpleHandler(wholeAgain));
    lines_.Subscribe(TSynNotifyKind::StoreReplaced, this, TSimpleHandler(wholeAgain));
}

TLspTextSync::~TLspTextSync() {
    lines_.Unsubscribe(TSynNotifyKind::TextEdited, this);
    lines_.Unsubscribe(TSynNotifyKind::Cleared, this);
    lines_.Unsubscribe(TSynNotifyKind::StoreReplaced, this);
}

void TLspTextSync::SetEncoding(TLspEncoding encoding) {
    if (encoding == encoding_) return;
    encoding_ = encoding;
    // Ranges already built count in the old units.
    if (!pending_.empty()) whole_ = true;
}

std::string TLspTextSync::OpeningText() {
    pending_.clear();
    whole_ = false;
    expectedCount_ = lines_.Count();
    return DocumentText(lines_);
}

std::string TLspTextSync::OpeningCopy() {
    pending_.clear();
    whole_ = false;
    expectedCount_ = lines_.Count();
    return LineBytesCopy(lines_);
}

std::vector<TLspContentChange> TLspTextSync::TakePending() {
    std::vector<TLspContentChange> out;
    // A line added or removed without an edit notification (a plain list operation) shows here.
    if (lines_.Count() != expectedCount_) whole_ = true;
    if (whole_) {
        pending_.clear();
        whole_ = false;
        expectedCount_ = lines_.Count();
        TLspContentChange change;
        change.whole = true;
        change.text = DocumentText(lines_);
        out.push_back(std::move(change));
        return out;
    }
    out.swap(pending_);
    return out;
}

TLspPosition TLspTextSync::ToServer(int index, int byteOffset) const {
    if (index < 0) return {0, 0};
    if (index >= lines_.Count()) return {lines_.Count(), 0};
    return {index, UnitsOfBytes(lines_.LineBytes(index), byteOffset, encoding_)};
}

int TLspTextSync::ToBytes(const TLspPosition& position) const {
    if (position.line < 0 || position.line >= lines_.Count()) return 0;
    return BytesOfUnits(lines_.LineBytes(position.line), position.character, encoding_);
}

void TLspTextSync::Push(TLspRange range, std::string text) {
    if (whole_) return; // the whole text goes anyway
    // Many edits of one keystroke burst stay few changes; a flood is cheaper as one text.
    if (pending_.size() >= 4096) {
        pending_.clear();
        whole_ = true;
        return;
    }
    pending_.push_back({false, range, std::move(text)});
}

void TLspTextSync::Edited(int lineNo, int byteX, int byteLen, int lineBreaks,
                          const std::string& /*text: read from the line itself*/) {
    Describe(lineNo, byteX, byteLen, lineBreaks);
    Pending();
}

void TLspTextSync::Describe(int lineNo, int byteX, int byteLen, int lineBreaks) {
    if (whole_) {
        expectedCount_ += lineBreaks;
        return;
    }
    const int index = lineNo - 1;
    const int count = lines_.Count();
    expectedCount_ += lineBreaks;
    if (expectedCount_ != count || index < 0 || byteX < 1) {
        whole_ = true; // the store changed in a way these notices do not describe
        return;
    }
    const int at = byteX - 1;
    if (lineBreaks == 0 && byteLen > 0) {
        // Inserted into one line: what stands before it is unchanged.
        if (index >= count) {
            whole_ = true;
            return;
        }
        const std::string_view line = lines_.LineBytes(index);
        if (std::size_t(at) + std::size_t(byteLen) > line.size()) {
            whole_ = true;
            return;
        }
        const std::string_view inserted = line.substr(std::size_t(at), std::size_t(byteLen));
        if (inserted.find_first_of("\r\n") != std::string_view::npos) {
            whole_ = true;
            return;
        }
        // Bytes above ASCII at the insertion's edges may join with their neighbours into one
        // character, or stop doing so, which changes the units around it: the line goes again.
        const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
        const bool touchesHigh =
            high(inserted.front()) || high(inserted.back()) ||
            (at > 0 && high(line[std::size_t(at - 1)])) ||
            (std::size_t(at + byteLen) < line.size() && high(line[std::size_t(at + byteLen)]));
        if (touchesHigh) {
            ReplaceLine(index);
            return;
        }
        const TLspPosition start{index, UnitsOfBytes(line, at, encoding_)};
        Push({start, start}, ValidUtf8(inserted));
        return;
    }
    if (lineBreaks == 0 && byteLen < 0) {
        if (index >= count) {
            whole_ = true;
            return;
        }
        // The deleted bytes are gone, so their units are unknown: the line is sent again, from
        // its start to the start of the next line (positions the server's copy has either way).
        ReplaceLine(index);
        return;
    }
    if (lineBreaks > 0 && byteLen == 0) {
        if (lineBreaks == 1 && index + 1 < count) {
            // BreakLine: the first half is the old line's head, which is unchanged.
            const std::string_view head = lines_.LineBytes(index);
            const TLspPosition start{index, UnitsOfBytes(head, int(head.size()), encoding_)};
            if (std::size_t(at) < head.size()) {
                whole_ = true;
                return;
            }
            const std::string_view tail = lines_.LineBytes(index + 1);
            const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
            if ((!head.empty() && high(head.back())) || (!tail.empty() && high(tail.front()))) {
                // The break may cut a character the server holds whole: both halves go again.
                Push({{index, 0}, {index + 1, 0}}, ValidUtf8(head) + "\n" + ValidUtf8(tail) + "\n");
                return;
            }
            Push({start, start}, "\n");
            return;
        }
        // InsertLineRun: empty lines in front of line `index`.
        const TLspPosition start{index, 0};
        Push({start, start}, std::string(std::size_t(lineBreaks), '\n'));
        return;
    }
    if (lineBreaks < 0 && byteLen == 0) {
        if (lineBreaks == -1 && byteX > 1) {
            // JoinLines: line `index` is the old one with the next appended at byteX.
            if (index >= count) {
                whole_ = true;
                return;
            }
            const std::string_view joined = lines_.LineBytes(index);
            if (std::size_t(at) > joined.size()) {
                whole_ = true;
                return;
            }
            const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
            if ((at > 0 && high(joined[std::size_t(at - 1)])) ||
                (std::size_t(at) < joined.size() && high(joined[std::size_t(at)]))) {
                // Bytes meeting across the join may make a character: send the old two lines
                // as the new one.
                const TLspPosition begin{index, 0};
                Push({begin, {index + 2, 0}}, ValidUtf8(joined) + "\n");
                return;
            }
            const TLspPosition start{index, UnitsOfBytes(joined, at, encoding_)};
            Push({start, {index + 1, 0}}, {});
            return;
        }
        // DeleteLineRun (its lines were emptied first) or a join at column 1 of an empty line.
        const int removed = -lineBreaks;
        Push({{index, 0}, {index + removed, 0}}, {});
        return;
    }
    whole_ = true;
}

void TLspTextSync::ReplaceLine(int index) {
    const std::string_view line = lines_.LineBytes(index);
    Push({{index, 0}, {index + 1, 0}}, ValidUtf8(line) + "\n");
}

} // namespace quillet::lsp
