// The Visual Basic highlighter: case-insensitive keywords found by hash, apostrophe and rem
// comments, strings, date literals, numbers and symbols. Every line is scanned on its own.
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

class TSynVBSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkSymbol,
        tkUnknown,
    };

    // Words hashing above this are identifiers.
    static constexpr int kMaxKeywordHash = 133;

    TSynVBSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "Visual Basic"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;

    // Sum of the letters' alphabet positions (case ignored) and 31 per underscore; a value
    // above kMaxKeywordHash stands for every larger one.
    [[nodiscard]] static int KeywordHash(std::string_view word);

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

private:
    using TProc = void (TSynVBSyn::*)();

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void IdentProc();
    void NumberProc();
    void ApostropheProc();
    void StringProc();
    void DateProc();
    void LowerProc();
    void GreaterProc();
    void SymbolProc();
    void UnknownProc();

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
