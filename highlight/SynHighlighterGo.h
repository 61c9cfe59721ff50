// The Go highlighter: keywords, predeclared types, constants and functions, block comments and
// raw strings that run over lines, runes, numbers of every base with separators and the
// imaginary suffix, and fold blocks for braces.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Tokenises Go one line at a time: a caller steps with NextToken until AtLineEnd and reads
// TokenKind or TokenAttribute after each step. The current token lives in tokenId_, while what
// must outlast a line, the TRangeState and the open brace blocks, is kept in the fold range of the
// base class. The constructor creates the attributes and fills the routine table before any token
// is read.
class TSynGoSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkIdentifier,
        tkKey,
        tkType,
        tkConstant,
        tkFunction,
        // The end mark that AtLineEnd tests for; a routine that consumed text must not leave it
        // set.
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkChar,
        tkSymbol,
        tkUnknown,
    };

    // What the line starts inside: the fold range's state.
    enum TRangeState : std::uint32_t {
        // Range() also falls back to this for numbers above rsRawString, so a state added after
        // that one needs the test there widened and a case in NextToken.
        rsCode,
        rsComment,   // /* ... */
        rsRawString, // `...`
    };

    // The one fold-block type: a brace pair.
    static constexpr TSynBlockType kBraceBlock = 1;

    TSynGoSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "Go"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;

    // Read from the working range on each call, so the answer changes as tokens are scanned.
    [[nodiscard]] TRangeState Range() const;

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* TypeAttri() const { return typeAttri_; }
    TSynHighlighterAttributes* ConstantAttri() const { return constantAttri_; }
    TSynHighlighterAttributes* FunctionAttri() const { return functionAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* CharAttri() const { return charAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

private:
    using TProc = void (TSynGoSyn::*)();

    void InitProcTable();
    void SetRange(TRangeState state);

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void SlashProc();
    void IdentProc();
    void QuoteProc();
    void RuneProc();
    void BacktickProc();
    void NumberProc();
    void DotProc();
    void BraceOpenProc();
    void BraceCloseProc();
    void SymbolProc();

    // Expects run_ on the opening quote.
    void QuotedBody(char quote);
    // Expects run_ past the opener, or at the start of a continued line; the same holds for
    // BlockCommentBody.
    void RawStringBody();
    void BlockCommentBody();
    void Digits(bool hex);
    // Leaves run_ where it was when the exponent is incomplete.
    void Exponent(char marker);

    // Null entries until InitProcTable has run.
    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;

    // These pointers have no initialisers; the constructor has to set each of them.
    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* typeAttri_;
    TSynHighlighterAttributes* constantAttri_;
    TSynHighlighterAttributes* functionAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* charAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
