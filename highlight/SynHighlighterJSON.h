// The JSON highlighter: object keys apart from string values, numbers checked against the JSON
// grammar, true/false/null, stray characters and broken strings shown as errors; objects and
// arrays fold.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

// Splits a line into tokens by dispatching on the first byte of each through procTable_. What must
// survive from one line to the next, an open comment and the stack of open brackets, lives in the
// range, while tokenId_ describes the current token only.
class TSynJSONSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkError,
        tkKey,
        tkNull,
        tkNumber,
        tkReserved,
        tkSpace,
        tkString,
        tkSymbol,
    };

    // Stored as the range state. rsUnknown is the ordinary state, to which the end of a comment
    // returns.
    enum TRangeState : int {
        rsUnknown,
        rsComment, // inside /* */, which many configuration files written as JSON carry
    };

    // Block types: what opened the fold.
    enum TJsonBlock : int { jbObject, jbArray };

    TSynJSONSyn();

    [[nodiscard]] std::string LanguageTitle() const override { return "JSON"; }
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;
    [[nodiscard]] std::string ExampleText() const override;

    void NextToken() override;
    // tkNull appears only when no token is left; a NUL byte inside the line is reported as tkError
    // instead.
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    [[nodiscard]] TRangeState Range() const { return TRangeState(WorkingRange().RangeState()); }

    // Whether `text` is a number as JSON writes them.
    [[nodiscard]] static bool IsJsonNumber(std::string_view text);

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* ErrorAttri() const { return errorAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* ReservedAttri() const { return reservedAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

protected:
    // One configuration for each TJsonBlock value, so a new block type needs this count raised
    // too.
    [[nodiscard]] int BlockConfigCreateCount() const override { return 2; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynJSONSyn::*)();

    void InitProcTable();
    // Overwrites the entire state word, which is fine while TRangeState is all it holds;
    // additional flags would need masking here and in Range.
    void SetRange(TRangeState range) { MutableRange().SetRangeState(std::uint32_t(range)); }

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void StringProc();
    void NumberProc();
    void WordProc();
    void SlashProc();
    void OpenProc();
    void CloseProc();
    void SymbolProc();
    void ErrorProc();
    // Not in the table: reached from SlashProc and, while the range is rsComment, straight from
    // NextToken.
    void CommentBody();

    // Indexed by byte value and filled by InitProcTable, which leaves no entry null, so NextToken
    // calls through it unchecked.
    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;

    // The attribute pointers have no initializers; the constructor must set each one before
    // anything reads it.
    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* errorAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* reservedAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
