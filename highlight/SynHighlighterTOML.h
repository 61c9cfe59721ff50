// The TOML highlighter: table headers, keys (bare, quoted, dotted), basic, literal and multi-line
// strings, numbers, booleans, dates and times, comments; arrays may run over lines.
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

class TSynTOMLSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkDate,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkReserved,
        tkSection,
        tkSpace,
        tkString,
        tkSymbol,
    };

    // The low two bits of the range; above them the open arrays and inline tables (four bits),
    // inside which a "[" opens an array, not a table header.
    enum TRangeState : int {
        rsUnknown,
        rsMultiBasic,   // inside """ """
        rsMultiLiteral, // inside ''' '''
    };
    static constexpr int kMaxDepth = 15;

    TSynTOMLSyn();

    [[nodiscard]] std::string LanguageTitle() const override { return "TOML"; }
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override {
        return word == "true" || word == "false";
    }
    [[nodiscard]] std::string ExampleText() const override;

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    [[nodiscard]] TSynRangeValue CurrentRange() const override {
        return TSynRangeValue(range_) | (TSynRangeValue(depth_) << 2);
    }
    void RestoreRange(TSynRangeValue value) override {
        const auto state = unsigned(value & 3u);
        range_ = state <= unsigned(rsMultiLiteral) ? TRangeState(state) : rsUnknown;
        depth_ = int((value >> 2) & 15u);
    }
    void ClearRange() override {
        range_ = rsUnknown;
        depth_ = 0;
    }
    [[nodiscard]] TRangeState Range() const { return range_; }

    // What a run of digits, letters and "+-_.:" is: a number, a date or time, or neither.
    [[nodiscard]] static bool IsNumber(std::string_view text);
    [[nodiscard]] static bool IsDateTime(std::string_view text);

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* DateAttri() const { return dateAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* ReservedAttri() const { return reservedAttri_; }
    TSynHighlighterAttributes* SectionAttri() const { return sectionAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

private:
    using TProc = void (TSynTOMLSyn::*)();

    void InitProcTable();
    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void CommentProc();
    void QuoteProc();
    void WordProc();
    void OpenProc();
    void CloseProc();
    void SymbolProc();

    void MultiBody(char quote);
    // The end of a dotted key starting at `index` when "=" follows it, else -1.
    [[nodiscard]] int KeyEnd(int index) const;
    // Past the quoted key part or string at `index` on this line, or -1 when it is not closed.
    [[nodiscard]] int QuotedEnd(int index) const;
    [[nodiscard]] bool AtLineStart() const;

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TRangeState range_ = rsUnknown;
    int depth_ = 0;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* dateAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* reservedAttri_;
    TSynHighlighterAttributes* sectionAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
