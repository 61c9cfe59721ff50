// The scan position over one line for the table-driven language scanners, with the runs every
// language scans alike: blanks, line breaks, up to the line end, up to a closing byte.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <string_view>

namespace quillet {

// A language derives from this, implements NextToken (which starts the token at the position
// and must move it on unless the line has ended) and reports its own token kind.
class TSynLineScanSyn : public TSynCustomHighlighter {
public:
    // Points the scan at the first byte of `text` and makes its first token current.
    void BeginLine(std::string_view text, int index) override {
        TSynCustomHighlighter::BeginLine(text, index);
        line_ = LineText().data();
        lineLength_ = int(LineText().size());
        run_ = 0;
        NextToken();
    }
    [[nodiscard]] std::string_view TokenSpan() const override {
        return std::string_view(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
    }
    [[nodiscard]] int TokenStart() const override { return tokenPos_; }

    // Digits, ASCII letters, "_" and the bytes 128 to 255: the identifier bytes of most languages.
    [[nodiscard]] static TSynCharSet WordBytesAndHighBytes() {
        return MakeCharSet("_", '0', '9') | MakeCharSet({}, 'A', 'Z') | MakeCharSet({}, 'a', 'z') |
               MakeCharSet({}, 128, 255);
    }

    // Blanks and control bytes other than the line breaks, as every language groups them.
    [[nodiscard]] static constexpr bool IsBlank(unsigned char c) {
        return c >= 1 && c <= 32 && c != '\n' && c != '\r';
    }

protected:
    // The byte at `index`, 0 at and past the end of the line. A NUL inside the line is a byte
    // like any other, so "the line has ended" is AtEnd, never a 0 byte.
    [[nodiscard]] char At(int index) const { return index < lineLength_ ? line_[index] : '\0'; }
    [[nodiscard]] bool AtEnd(int index) const { return index >= lineLength_; }
    // At the line end or on a line-break byte.
    [[nodiscard]] bool AtStop(int index) const {
        return index >= lineLength_ || line_[index] == '\n' || line_[index] == '\r';
    }

    // Past the blank at the position and the blanks after it.
    void SkipBlanks() {
        do
            ++run_;
        while (run_ < lineLength_ && IsBlank(static_cast<unsigned char>(line_[run_])));
    }
    // Past the line break at the position: CR LF counts as one.
    void SkipLineBreak() { run_ += line_[run_] == '\r' && At(run_ + 1) == '\n' ? 2 : 1; }
    // Past the byte at the position, then up to the line end or a line break.
    void SkipToStop() {
        do
            ++run_;
        while (!AtStop(run_));
    }
    // Past the byte at the position, then up to and including `close`, or up to the line end or
    // a line break when it does not come.
    void SkipPast(char close) {
        do
            ++run_;
        while (!AtStop(run_) && line_[run_] != close);
        if (!AtStop(run_)) ++run_;
    }

    const char* line_ = nullptr;
    int lineLength_ = 0;
    int run_ = 0;
    int tokenPos_ = 0;
};

} // namespace quillet
