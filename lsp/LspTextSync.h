// Keeps a server's copy of a document in step: the line store's edit notifications become the
// ranges of "textDocument/didChange", built at once (the line prefixes they count are still
// there) and sent later in one batch. Anything the notifications cannot describe exactly sends
// the whole text instead.
#pragma once

#include "lsp/LspJson.h"
#include "lsp/LspPositions.h"

#include <functional>
#include <string>
#include <vector>

namespace quillet {
class TSynEditStrings;
}

namespace quillet::lsp {

struct TLspPosition {
    int line = 0;      // 0-based
    int character = 0; // in the server's units
    friend bool operator==(const TLspPosition&, const TLspPosition&) = default;
};

struct TLspRange {
    TLspPosition start;
    TLspPosition end;
};

struct TLspContentChange {
    bool whole = false; // the whole text: no range
    TLspRange range;
    std::string text; // valid UTF-8
};

// The document as a server holds it: every line followed by "\n", bytes that are not UTF-8 as
// U+FFFD. An empty store is the empty text.
[[nodiscard]] std::string DocumentText(const TSynEditStrings& lines);
// The lines' bytes as they stand, each followed by "\n": a plain copy, all a document's opening
// asks of the thread that edits it.
[[nodiscard]] std::string LineBytesCopy(const TSynEditStrings& lines);
// DocumentText of such a copy, on any thread: the same text, since a line feed never continues a
// character and each invalid byte stands alone either way.
[[nodiscard]] std::string DocumentTextOfCopy(std::string copy);

[[nodiscard]] TJson ToJson(const TLspPosition& position);
[[nodiscard]] TJson ToJson(const TLspRange& range);
[[nodiscard]] TJson ToJson(const TLspContentChange& change);
[[nodiscard]] bool PositionFromJson(const TJson& value, TLspPosition& out);
[[nodiscard]] bool RangeFromJson(const TJson& value, TLspRange& out);

class TLspTextSync {
public:
    // Subscribes to `lines` (the view whose text the server mirrors) until destroyed.
    TLspTextSync(TSynEditStrings& lines, TLspEncoding encoding);
    ~TLspTextSync();
    TLspTextSync(const TLspTextSync&) = delete;
    TLspTextSync& operator=(const TLspTextSync&) = delete;

    void SetEncoding(TLspEncoding encoding);
    [[nodiscard]] TLspEncoding Encoding() const { return encoding_; }

    // The text sent with "didOpen"; pending changes are dropped, since it holds them.
    [[nodiscard]] std::string OpeningText();
    // The same moment as OpeningText, but only the plain copy of the lines (LineBytesCopy): the
    // didOpen is built from it elsewhere, and the edits made meanwhile are pending here.
    [[nodiscard]] std::string OpeningCopy();
    [[nodiscard]] bool HasPending() const { return whole_ || !pending_.empty(); }
    // The changes since the last call, in order; a whole-text change alone when one was needed.
    [[nodiscard]] std::vector<TLspContentChange> TakePending();

    // Called on the keystroke path when changes became pending: it should only schedule the
    // send, never build or send anything itself.
    std::function<void()> OnPending;

    // Byte offset (0-based) of line `index` <-> the server's position, on the current text.
    [[nodiscard]] TLspPosition ToServer(int index, int byteOffset) const;
    [[nodiscard]] int ToBytes(const TLspPosition& position) const;

private:
    void Edited(int lineNo, int byteX, int byteLen, int lineBreaks, const std::string& text);
    void Describe(int lineNo, int byteX, int byteLen, int lineBreaks);
    void Push(TLspRange range, std::string text);
    void ReplaceLine(int index);
    void Pending() {
        if (OnPending) OnPending();
    }

    TSynEditStrings& lines_;
    TLspEncoding encoding_;
    std::vector<TLspContentChange> pending_;
    bool whole_ = false;
    int expectedCount_ = 0; // lines the server's copy holds
};

} // namespace quillet::lsp
