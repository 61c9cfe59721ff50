// The INI highlighter: section headers, comments and keys recognised in the first column, then
// values as text, numbers and strings. Every line is scanned on its own.
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

// Splits one line of INI text into tokens, one per NextToken call. The byte at run_ picks a
// routine from procTable_, which sets tokenId_ and moves run_ past the token; TokenKind,
// TokenAttribute and AtLineEnd then read tokenId_. No state is carried from one line to the next.
class TSynIniSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkText,
        tkSection,
        tkKey,
        // The end of the line; AtLineEnd tests for it.
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkSymbol,
        tkUnknown, // never produced
    };

    TSynIniSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "INI file"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    // "Height = 480" gives the key "Height " with its blank, the symbol "=", a space and the
    // number "480".
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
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

    // Must run before the first NextToken, since the table starts out with null pointers.
    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void BracketProc();
    void SemicolonProc();
    void EqualProc();
    void StringProc();
    // A number directly followed by a letter turns into text as a whole, as in "640x".
    void NumberProc();
    void TextProc();

    // Takes the first byte unchecked, so a key is never empty.
    void KeyBody();
    void TextBody();

    std::array<TProc, 256> procTable_{};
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
