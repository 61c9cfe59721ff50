// The INI highlighter: section headers, comments and keys recognised in the first column, then
// values as text, numbers and strings. Every line is scanned on its own.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

class TSynIniSyn : public TSynCustomHighlighter {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkText,
        tkSection,
        tkKey,
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkSymbol,
        tkUnknown, // never produced
    };

    TSynIniSyn();

    [[nodiscard]] TSynHighlighterAttributes* DefaultAttribute(int kind) const override;
    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] bool IsFilterStored() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "INI file"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    void BeginLine(std::string_view text, int index) override;
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] std::string_view TokenSpan() const override;
    [[nodiscard]] int TokenStart() const override { return tokenPos_; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* TextAttri() const { return textAttri_; }
    TSynHighlighterAttributes* SectionAttri() const { return sectionAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

private:
    using TProc = void (TSynIniSyn::*)();

    [[nodiscard]] char At(int index) const { return index < lineLength_ ? line_[index] : '\0'; }
    // At the line end or on a line-break byte.
    [[nodiscard]] bool AtStop(int index) const {
        return index >= lineLength_ || line_[index] == '\n' || line_[index] == '\r';
    }

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineFeedProc();
    void CarriageReturnProc();
    void BracketProc();
    void SemicolonProc();
    void EqualProc();
    void StringProc();
    void NumberProc();
    void TextProc();

    void KeyBody();
    void TextBody();

    std::array<TProc, 256> procTable_{};
    const char* line_ = nullptr;
    int lineLength_ = 0;
    int run_ = 0;
    int tokenPos_ = 0;
    TtkTokenKind tokenId_ = tkNull;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* textAttri_;
    TSynHighlighterAttributes* sectionAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
