// The one base of the table-driven language scanners: the line under scan with the scan
// position and the current token's start, the runs every language scans alike, the answers to
// DefaultAttribute and IsFilterStored, and small helpers for building a language.
#pragma once

#include "highlight/SynEditHighlighter.h"
#include "platform/utf8.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// One operator a symbol token may be, and the language's own kind for it.
struct TSynOperator {
    std::string_view text;
    int kind = 0;
};

// The words of `list`, which are separated by single blanks.
[[nodiscard]] std::vector<std::string_view> SplitWords(std::string_view list);

// A language derives from this on the plain highlighter (TSynScannerBase) or on the folding one
// (TSynScannerOf<TSynCustomFoldHighlighter>). Its NextToken sets tokenPos_ = run_ and moves run_
// on by at least one byte unless the line has ended. A line ends at its length: a NUL byte inside
// it is an ordinary byte, so "the line has ended" is AtEnd, never a 0 byte.
template <typename TBase> class TSynScannerOf : public TBase {
public:
    using TBase::TBase;

    // Points the scan at the first byte of `text`, then makes its first token current.
    void BeginLine(std::string_view text, int index) override {
        TBase::BeginLine(text, index);
        PointAtLine();
        this->NextToken();
    }
    [[nodiscard]] std::string_view TokenSpan() const override {
        return std::string_view(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
    }
    [[nodiscard]] int TokenStart() const override { return tokenPos_; }
    // The attributes given to SetStdAttributes, by StdAttr kind; none for other kinds.
    [[nodiscard]] TSynHighlighterAttributes* DefaultAttribute(int kind) const override {
        return kind >= 0 && std::size_t(kind) < stdAttributes_.size()
                   ? stdAttributes_[std::size_t(kind)]
                   : nullptr;
    }
    // True when the filter differs from the one given to SetBuiltInFilter; always true for a
    // language without a built-in filter.
    [[nodiscard]] bool IsFilterStored() const override {
        return !builtInFilter_ || this->DefaultFilter() != *builtInFilter_;
    }

    // Control bytes and the blank, except the two line-break bytes: what every language groups
    // into one blank token.
    [[nodiscard]] static constexpr bool IsBlank(unsigned char c) {
        return c >= 1 && c <= 32 && c != '\n' && c != '\r';
    }
    [[nodiscard]] static constexpr bool IsLineBreak(unsigned char c) {
        return c == '\n' || c == '\r';
    }
    // Digits, ASCII letters and "_".
    [[nodiscard]] static TSynCharSet AsciiWordBytes() {
        return MakeCharSet("_", '0', '9') | MakeCharSet({}, 'A', 'Z') | MakeCharSet({}, 'a', 'z');
    }
    // AsciiWordBytes and the bytes 128 to 255: the identifier bytes of most languages.
    [[nodiscard]] static TSynCharSet WordBytesAndHighBytes() {
        return AsciiWordBytes() | MakeCharSet({}, 128, 255);
    }

protected:
    // The language's own file-dialog filter, which DefaultFilter starts with.
    void SetBuiltInFilter(std::string filter) {
        builtInFilter_ = filter;
        this->SetDefaultFilter(std::move(filter));
    }
    // Comment, identifier, keyword, string, whitespace and symbol, in the order of the StdAttr
    // kinds; none where the language has no such attribute.
    void SetStdAttributes(const std::array<TSynHighlighterAttributes*, 6>& attributes) {
        stdAttributes_ = attributes;
    }
    // Creates and registers an attribute with its built-in values; clNone leaves a colour unset.
    TSynHighlighterAttributes* MakeAttribute(std::string name, TColor foreground = clNone,
                                             TFontStyles style = 0, TColor background = clNone) {
        TSynHighlighterAttributes* attribute = this->AddAttribute(std::move(name));
        if (foreground != clNone) attribute->SetForeground(foreground);
        if (background != clNone) attribute->SetBackground(background);
        attribute->SetStyle(style);
        return attribute;
    }

    // Points the scan at the first byte of the current line; for a language whose BeginLine
    // must do more between that and its first token.
    void PointAtLine() {
        line_ = this->LineText().data();
        lineLength_ = int(this->LineText().size());
        run_ = 0;
    }

    // The byte at `index`, 0 at and past the end of the line.
    [[nodiscard]] unsigned char At(int index) const {
        return index < lineLength_ ? static_cast<unsigned char>(line_[index]) : 0;
    }
    [[nodiscard]] bool AtEnd() const { return run_ >= lineLength_; }
    [[nodiscard]] bool AtEnd(int index) const { return index >= lineLength_; }
    // At the line end or on a line-break byte.
    [[nodiscard]] bool AtStop(int index) const {
        return index >= lineLength_ || IsLineBreak(static_cast<unsigned char>(line_[index]));
    }
    // Whether the line holds `s` at the scan position.
    [[nodiscard]] bool LookingAt(std::string_view s) const { return Rest().starts_with(s); }

    // At a NUL byte: false at the line end; inside the line the byte is taken as an odd character
    // of its own, which this steps over.
    [[nodiscard]] bool SkipInnerNul() {
        if (AtEnd()) return false;
        ++run_;
        return true;
    }

    // The runs below start at `run_`, which is inside the line, and move it past what they take.
    // The byte at the position, then the bytes for which `inRun` holds.
    template <typename Pred> void SkipRun(Pred inRun) {
        do
            ++run_;
        while (run_ < lineLength_ && inRun(static_cast<unsigned char>(line_[run_])));
    }
    // The blank at the position and the blanks after it.
    void SkipBlanks() { SkipRun(IsBlank); }
    // A CR with the LF after it, or a single line-break byte.
    void SkipLineBreak() {
        if (line_[run_++] == '\r' && At(run_) == '\n') ++run_;
    }
    // One line break when the position is on one, else a run of blanks.
    void SkipBlanksOrLineBreak() {
        if (IsLineBreak(At(run_)))
            SkipLineBreak();
        else
            SkipBlanks();
    }
    // Up to a line break or the line end (the position may already be there).
    void SkipToLineBreak() {
        while (!AtStop(run_))
            ++run_;
    }
    // The byte at the position, then up to and including `close`, or up to the line end or a
    // line break when it does not come.
    void SkipPast(char close) {
        do
            ++run_;
        while (!AtStop(run_) && line_[run_] != close);
        if (!AtStop(run_)) ++run_;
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
    // Moves over the first of `operators` that the line holds at the scan position and returns
    // it, so list longer operators first; none, and no move, when none is there.
    const TSynOperator* SkipOperator(std::span<const TSynOperator> operators) {
        const std::string_view rest = Rest();
        for (const TSynOperator& op : operators)
            if (rest.starts_with(op.text)) {
                run_ += int(op.text.size());
                return &op;
            }
        return nullptr;
    }
    // One character: a UTF-8 lead byte with all its continuation bytes makes one character of
    // 2, 3 or 4 bytes; any other byte, or a sequence cut short, is a character alone.
    void SkipUtf8Char() {
        run_ += AtEnd() ? 1
                        : Utf8CharLength(std::string_view(line_, std::size_t(lineLength_)),
                                         std::size_t(run_));
    }

    const char* line_ = nullptr;
    int lineLength_ = 0;
    int run_ = 0;
    int tokenPos_ = 0;

private:
    // The line from the scan position to its end.
    [[nodiscard]] std::string_view Rest() const {
        return std::string_view(line_ + run_, std::size_t(lineLength_ - run_));
    }

    std::array<TSynHighlighterAttributes*, 6> stdAttributes_{};
    std::optional<std::string> builtInFilter_;
};

using TSynScannerBase = TSynScannerOf<TSynCustomHighlighter>;

} // namespace quillet
