// What the table-driven language scanners share: the line being scanned with the scan position
// and the current token's start, the runs every language scans alike, and the standard attributes.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <string_view>

namespace quillet {

// A line ends at its length: a NUL byte inside it is an ordinary byte. A language derives from
// this (on the plain or the folding highlighter), scans its tokens from `run_` and keeps
// `tokenPos_` at the start of the current one.
template <typename TBase> class TSynScannerOf : public TBase {
public:
    using TBase::TBase;

    // Points the scanner at the start of `text`, then makes its first token current.
    void BeginLine(std::string_view text, int index) override {
        TBase::BeginLine(text, index);
        line_ = this->LineText().data();
        lineLength_ = int(this->LineText().size());
        run_ = 0;
        this->NextToken();
    }
    [[nodiscard]] std::string_view TokenSpan() const override {
        return std::string_view(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
    }
    [[nodiscard]] int TokenStart() const override { return tokenPos_; }

protected:
    // The byte at `index`, 0 at and past the end of the line.
    [[nodiscard]] unsigned char At(int index) const {
        return index < lineLength_ ? static_cast<unsigned char>(line_[index]) : 0;
    }
    [[nodiscard]] bool AtEnd() const { return run_ >= lineLength_; }

    [[nodiscard]] static constexpr bool IsSpaceChar(unsigned char c) {
        return c >= 1 && c <= 32 && c != '\n' && c != '\r';
    }
    [[nodiscard]] static constexpr bool IsLineBreakChar(unsigned char c) {
        return c == '\n' || c == '\r';
    }

    // At a NUL byte: false at the line end; inside the line the byte is taken as an odd character
    // of its own, never as the line end.
    [[nodiscard]] bool SkipInnerNul() {
        if (AtEnd()) return false;
        ++run_;
        return true;
    }

    // The runs below start at `run_`, which is inside the line, and move it past what they take.
    // A run of blanks and control bytes other than line breaks.
    void SkipSpaces() {
        do
            ++run_;
        while (run_ < lineLength_ && IsSpaceChar(At(run_)));
    }
    // CR with a following LF, or a single LF.
    void SkipLineBreak() {
        if (At(run_++) == '\r' && At(run_) == '\n') ++run_;
    }
    // Whether the line holds `s` at the scan position.
    [[nodiscard]] bool LookingAt(std::string_view s) const {
        return std::string_view(line_, std::size_t(lineLength_)).substr(std::size_t(run_)).starts_with(s);
    }
    // Past the next `closer` (true), or to the line end when the line holds none (false).
    bool SkipPastCloser(std::string_view closer) {
        const std::size_t end =
            std::string_view(line_, std::size_t(lineLength_)).find(closer, std::size_t(run_));
        if (end == std::string_view::npos) {
            run_ = lineLength_;
            return false;
        }
        run_ = int(end + closer.size());
        return true;
    }
    // Up to a line break or the line end.
    void SkipToLineBreak() {
        while (run_ < lineLength_ && !IsLineBreakChar(At(run_)))
            ++run_;
    }

    const char* line_ = nullptr;
    int lineLength_ = 0;
    int run_ = 0;
    int tokenPos_ = 0;
};

using TSynScannerBase = TSynScannerOf<TSynCustomHighlighter>;

// The attributes a language answers DefaultAttribute with; none where it has no such attribute.
struct TSynStdAttributes {
    TSynHighlighterAttributes* comment = nullptr;
    TSynHighlighterAttributes* identifier = nullptr;
    TSynHighlighterAttributes* keyword = nullptr;
    TSynHighlighterAttributes* string = nullptr;
    TSynHighlighterAttributes* whitespace = nullptr;
    TSynHighlighterAttributes* symbol = nullptr;

    [[nodiscard]] TSynHighlighterAttributes* Get(int kind) const {
        switch (kind) {
        case StdAttrComment:
            return comment;
        case StdAttrIdentifier:
            return identifier;
        case StdAttrKeyword:
            return keyword;
        case StdAttrString:
            return string;
        case StdAttrWhitespace:
            return whitespace;
        case StdAttrSymbol:
            return symbol;
        default:
            return nullptr;
        }
    }
};

} // namespace quillet
