// What the line-local scanners (shell, TeX, batch) share: a base holding the scan position over
// the current line, and byte-run helpers that take the line and a 0-based position and return
// where the run ends, never past the line.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <string>
#include <string_view>

namespace quillet {

// A highlighter whose tokens never span lines: the current line, the scan position and the start
// of the current token. NextToken of a subclass sets tokenPos_ = run_ and moves run_ on by at
// least one byte unless the line has ended.
class TSynLineScanHighlighter : public TSynCustomHighlighter {
public:
    // `builtInFilter` is the language's own file-dialog filter, the starting DefaultFilter.
    explicit TSynLineScanHighlighter(std::string_view builtInFilter);

    // True when the filter differs from the built-in one.
    [[nodiscard]] bool IsFilterStored() const override { return DefaultFilter() != builtInFilter_; }
    // Points the scan at the first byte of `text`, then makes the first token current.
    void BeginLine(std::string_view text, int index) override;
    [[nodiscard]] std::string_view TokenSpan() const override {
        return std::string_view(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
    }
    [[nodiscard]] int TokenStart() const override { return tokenPos_; }

protected:
    // Creates and registers an attribute with its built-in values; clNone leaves a colour unset.
    TSynHighlighterAttributes* MakeAttribute(std::string name, TColor foreground = clNone,
                                             TFontStyles style = 0, TColor background = clNone);

    // The byte at `index`, 0 at and past the end of the line.
    [[nodiscard]] unsigned char At(int index) const {
        return index < lineLength_ ? static_cast<unsigned char>(line_[index]) : 0;
    }
    [[nodiscard]] bool AtEnd() const { return run_ >= lineLength_; }
    // End of the space token at the scan position: a run of blank bytes, or one line break.
    [[nodiscard]] int SpaceEnd() const;

    const char* line_ = nullptr;
    int lineLength_ = 0;
    int run_ = 0;
    int tokenPos_ = 0;

private:
    std::string_view builtInFilter_;
};

} // namespace quillet

namespace quillet::scan {

// Control bytes and the blank, except the two line-break bytes.
constexpr bool IsBlankByte(unsigned char c) {
    return c >= 1 && c <= 32 && c != '\n' && c != '\r';
}

constexpr bool IsLineBreakByte(unsigned char c) {
    return c == '\n' || c == '\r';
}

constexpr bool IsContinuationByte(unsigned char c) {
    return c >= 0x80 && c <= 0xBF;
}

// 0-9, A-Z, _ and a-z.
inline TSynCharSet AsciiWordCharSet() {
    return MakeCharSet("_", '0', '9') | MakeCharSet({}, 'A', 'Z') | MakeCharSet({}, 'a', 'z');
}

// Length of the character at `pos`: a UTF-8 lead byte with all its continuation bytes makes one
// character of 2, 3 or 4 bytes; any other byte, or a sequence cut short, is a character alone.
inline int Utf8CharLength(std::string_view line, int pos) {
    const auto lead = static_cast<unsigned char>(line[std::size_t(pos)]);
    const int length = lead >= 0xC0 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF7 ? 4
                                                      : 1;
    if (std::size_t(pos + length) > line.size()) return 1;
    for (int i = 1; i < length; ++i)
        if (!IsContinuationByte(static_cast<unsigned char>(line[std::size_t(pos + i)]))) return 1;
    return length;
}

// End of the line break at `pos`: CR LF is one break, any other break byte stands alone.
inline int SkipLineBreak(std::string_view line, int pos) {
    if (line[std::size_t(pos)] == '\r' && std::size_t(pos) + 1 < line.size() &&
        line[std::size_t(pos) + 1] == '\n')
        return pos + 2;
    return pos + 1;
}

// End of a token that runs to the end of the line (a NUL inside the line does not end it).
inline int SkipToLineBreak(std::string_view line, int pos) {
    const int length = int(line.size());
    while (pos < length && !IsLineBreakByte(static_cast<unsigned char>(line[std::size_t(pos)])))
        ++pos;
    return pos;
}

// End of the run at `pos` of bytes for which `inRun` holds (the first byte is taken as is).
template <typename Pred> int SkipRun(std::string_view line, int pos, Pred inRun) {
    const int length = int(line.size());
    do
        ++pos;
    while (pos < length && inRun(static_cast<unsigned char>(line[std::size_t(pos)])));
    return pos;
}

} // namespace quillet::scan
