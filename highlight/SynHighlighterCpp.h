// The C and C++ highlighter: keywords, preprocessor lines, comments, literals and operators.
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class TSynCppSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkAsm,
        tkComment,
        tkDirective,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkSymbol,
        tkUnknown,
    };

    // The end-of-line state; the numbers are what the range store keeps.
    enum TRangeState : int {
        rsUnknown,
        rsAnsiC,
        rsAnsiCAsm,
        rsAnsiCAsmBlock,
        rsAsm,
        rsAsmBlock,
        rsDirective,
        rsDirectiveComment,
        rsAsmBlockString,
        rsAsmString,
        rsDirectiveString,
        rsString,
    };

    enum TxtkTokenKind : int {
        xtkAdd,
        xtkAddAssign,
        xtkAnd,
        xtkAndAssign,
        xtkArrow,
        xtkAssign,
        xtkBitComplement,
        xtkBraceClose,
        xtkBraceOpen,
        xtkColon,
        xtkComma,
        xtkDecrement,
        xtkDivide,
        xtkDivideAssign,
        xtkEllipse,
        xtkGreaterThan,
        xtkGreaterThanEqual,
        xtkIncOr,
        xtkIncOrAssign,
        xtkIncrement,
        xtkLessThan,
        xtkLessThanEqual,
        xtkLogAnd,
        xtkLogComplement,
        xtkLogEqual,
        xtkLogOr,
        xtkMod,
        xtkModAssign,
        xtkMultiplyAssign,
        xtkNotEqual,
        xtkPoint,
        xtkQuestion,
        xtkRoundClose,
        xtkRoundOpen,
        xtkScopeResolution,
        xtkSemiColon,
        xtkShiftLeft,
        xtkShiftLeftAssign,
        xtkShiftRight,
        xtkShiftRightAssign,
        xtkSquareClose,
        xtkSquareOpen,
        xtkStar,
        xtkSubtract,
        xtkSubtractAssign,
        xtkXor,
        xtkXorAssign,
    };

    TSynCppSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] TSynHighlighterCapabilities Capabilities() const override {
        return hcRegistry | hcUserSettings;
    }
    [[nodiscard]] std::string LanguageTitle() const override { return "C++"; }
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    void BeginLine(std::string_view text, int index) override;
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override;
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    [[nodiscard]] TSynRangeValue CurrentRange() const override { return TSynRangeValue(range_); }
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;

    // Meaningful only while the current token is tkSymbol.
    [[nodiscard]] TxtkTokenKind ExtendedTokenKind() const { return extTokenId_; }
    [[nodiscard]] TRangeState Range() const { return range_; }

    // Hash of an identifier as the keyword table uses it.
    [[nodiscard]] static int KeywordHash(std::string_view word);

    TSynHighlighterAttributes* AsmAttri() const { return asmAttri_; }
    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* DirecAttri() const { return direcAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

private:
    using TProc = void (TSynCppSyn::*)();

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineBreakCharProc();
    void IdentProc();
    // True when "override" or "final" from `start` to `end` is a virt-specifier, not a name.
    [[nodiscard]] bool VirtSpecifierAt(int start, int end) const;
    void NumberProc();
    void StringOpenProc();
    void CharLiteralProc();
    void DirectiveOpenProc();
    void SlashProc();
    void AtProc();
    void UnknownProc();
    void SymbolProc();

    void CommentBody();
    void DirectiveBody();
    void StringBody();
    void ContinueComment();
    void ContinueDirective();
    void ContinueString();

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TxtkTokenKind extTokenId_ = xtkAdd;
    TRangeState range_ = rsUnknown;
    bool asmStart_ = false;
    // A directive token stopped at "/*": the comment that follows starts with its opener, which
    // must not be read as part of a closing "*/".
    bool commentOpenerNext_ = false;

    TSynHighlighterAttributes* asmAttri_;
    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* direcAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* invalidAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
