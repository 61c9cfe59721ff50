// The TeX highlighter: control sequences, comments, math-mode dollar signs, braces and square
// brackets; all other text one character at a time.
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

// Splits a line of TeX into tokens by their first byte. NextToken marks the token start, takes an
// ASCII letter at once and sends any other byte through procTable_ to a routine that sets tokenId_
// and moves run_. TokenKind, AtLineEnd and TokenAttribute then answer from tokenId_, so they
// describe the latest token only.
class TSynTeXSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkBrace,
        tkBracket,
        tkNull,
        tkSpace,
        tkText,
        tkComment,
        tkControlSequence,
        tkMathMode,
    };

    TSynTeXSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "TeX"; }
    [[nodiscard]] std::string ExampleText() const override;

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    // Null at the line end, where tkNull has no attribute.
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* TextAttri() const { return textAttri_; }
    TSynHighlighterAttributes* MathmodeAttri() const { return mathmodeAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* ControlSequenceAttri() const { return controlSequenceAttri_; }
    TSynHighlighterAttributes* BracketAttri() const { return bracketAttri_; }
    TSynHighlighterAttributes* BraceAttri() const { return braceAttri_; }

private:
    using TProc = void (TSynTeXSyn::*)();

    void InitProcTable();

    // Byte 0 stands for both the line end and a NUL inside the line; only the first gives tkNull,
    // the second is a text token.
    void NullProc();
    void SpaceProc();
    void CommentProc();
    void MathModeProc();
    void BraceProc();
    void BracketProc();
    // On "\begin{" it takes "\begin" and leaves the brace; on "\%" it takes both bytes, so no
    // comment starts there.
    void ControlSequenceProc();
    void AsciiTextProc();
    void TextProc();

    // The constructor fills all 256 entries, so NextToken calls through them without a null check.
    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* textAttri_;
    TSynHighlighterAttributes* mathmodeAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* controlSequenceAttri_;
    TSynHighlighterAttributes* bracketAttri_;
    TSynHighlighterAttributes* braceAttri_;
};

} // namespace quillet
