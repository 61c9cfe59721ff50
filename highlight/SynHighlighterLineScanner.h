// What the table-driven language scanners share: the line under scan, the scan position, the
// current token's span, the routines for blanks and line-break bytes, and the answer to
// DefaultAttribute.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

class TSynLineScannerSyn : public TSynCustomHighlighter {
public:
    // Points the scan at the first byte of `text` and makes its first token current.
    void BeginLine(std::string_view text, int index) override;
    [[nodiscard]] std::string_view TokenSpan() const override;
    [[nodiscard]] int TokenStart() const override { return tokenPos_; }
    // The attributes given to SetStdAttributes, by StdAttr kind; none for other kinds.
    [[nodiscard]] TSynHighlighterAttributes* DefaultAttribute(int kind) const override;
    // True when the filter differs from the one given to SetBuiltInFilter.
    [[nodiscard]] bool IsFilterStored() const override { return DefaultFilter() != builtInFilter_; }

protected:
    // The language's own file-dialog filter, which DefaultFilter starts with.
    void SetBuiltInFilter(std::string filter) {
        builtInFilter_ = filter;
        SetDefaultFilter(std::move(filter));
    }
    // Comment, identifier, keyword, string, whitespace and symbol, in the order of the StdAttr
    // kinds; none where the language has no such attribute.
    void SetStdAttributes(const std::array<TSynHighlighterAttributes*, 6>& attributes) {
        stdAttributes_ = attributes;
    }

    // The byte at `index`, 0 at and past the end of the line.
    [[nodiscard]] char At(int index) const { return index < lineLength_ ? line_[index] : '\0'; }
    [[nodiscard]] bool AtEnd() const { return run_ >= lineLength_; }
    [[nodiscard]] static bool IsBlank(unsigned char c) {
        return c >= 1 && c <= 32 && c != '\n' && c != '\r';
    }

    // Move the scan over one token; the caller sets the token's kind.
    void SkipBlanks();    // a run of control bytes and spaces, line breaks excepted
    void SkipLineBreak(); // a CR with the LF after it, or one LF

    const char* line_ = nullptr;
    int lineLength_ = 0;
    int run_ = 0;
    int tokenPos_ = 0;

private:
    std::array<TSynHighlighterAttributes*, 6> stdAttributes_{};
    std::string builtInFilter_;
};

} // namespace quillet
