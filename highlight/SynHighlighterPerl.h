// The Perl highlighter: line by line, with no state carried from one line to the next.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

class TSynPerlSyn : public TSynCustomHighlighter {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkOperator,
        tkPragma,
        tkSpace,
        tkString,
        tkSymbol,
        tkUnknown,
        tkVariable,
    };

    TSynPerlSyn();

    [[nodiscard]] TSynHighlighterAttributes* DefaultAttribute(int kind) const override;
    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] bool IsFilterStored() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "Perl"; }
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;
    [[nodiscard]] static std::string_view BuiltInFilter();
    // The kind a word of the keyword table has; tkIdentifier when it is not listed.
    [[nodiscard]] static TtkTokenKind KeywordKind(std::string_view word);

    void BeginLine(std::string_view text, int index) override;
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] std::string_view TokenSpan() const override;
    [[nodiscard]] int TokenStart() const override { return tokenPos_; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* OperatorAttri() const { return operatorAttri_; }
    TSynHighlighterAttributes* PragmaAttri() const { return pragmaAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* VariableAttri() const { return variableAttri_; }

private:
    using TProc = void (TSynPerlSyn::*)();

    // The byte at `index`, 0 at and past the end of the line.
    [[nodiscard]] char At(int index) const { return index < lineLength_ ? line_[index] : '\0'; }
    // Past the line, or at a line-break byte.
    [[nodiscard]] bool EndsLine(int index) const;

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void CRProc();
    void LFProc();
    void CommentProc();
    void InterpolatedStringProc();
    void LiteralStringProc();
    void WordProc();
    void NumberOrDotProc();
    void SymbolProc();
    void UnknownProc();

    std::array<TProc, 256> procTable_{};
    const char* line_ = nullptr;
    int lineLength_ = 0;
    int run_ = 0;
    int tokenPos_ = 0;
    TtkTokenKind tokenId_ = tkNull;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* invalidAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* operatorAttri_;
    TSynHighlighterAttributes* pragmaAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* variableAttri_;
};

} // namespace quillet
