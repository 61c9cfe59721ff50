// The batch-file highlighter: command keywords (any case), rem and double-colon comments, percent
// variables, numbers; everything else identifiers or unknown characters.
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

class TSynBatSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkSpace,
        tkUnknown,
        tkVariable,
    };

    TSynBatSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "MS-DOS batch language"; }
    [[nodiscard]] std::string ExampleText() const override;

    // The keyword table's hash: the sum of the letters' positions in the alphabet (any case),
    // 31 per underscore, 0 for any other byte.
    [[nodiscard]] static int KeywordHash(std::string_view word);

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* VariableAttri() const { return variableAttri_; }

    void BeginLine(std::string_view text, int index) override;

private:
    using TProc = void (TSynBatSyn::*)();

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void IdentProc();
    void REMProc();
    void VariableProc();
    void NumberProc();
    void ColonProc();
    void UnknownProc();

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    // Both live for one line: after echo no word is a keyword; rem opens a comment only before
    // any token that is not blank.
    bool echoSeen_ = false;
    bool tokenSeen_ = false;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* variableAttri_;
};

} // namespace quillet
