// The PHP highlighter: case-insensitive keywords, variables, comments, strings that run over lines
// with variable expansions inside double-quoted ones, numbers and operators.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

class TSynPHPSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkIdentifier,
        tkInvalidSymbol,
        tkKey,
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkSymbol,
        tkUnknown,
        tkVariable,
    };

    // A token may be empty: the string part between two braced expansions ("{$a}{$b}") has no
    // bytes; the expansion after it always has.
    // The state between tokens; the numbers are what the range store keeps. rsVarExpansion only
    // ever holds between a string part and the expansion that follows it on the same line.
    enum TRangeState : int { rsUnKnown, rsString39, rsString34, rsComment, rsVarExpansion };

    // What folds; the block type minus one is the index of its fold configuration.
    enum TPhpBlockType : TSynBlockType {
        pbBrace = 1,   // { ... } in code
        pbComment = 2, // a /* */ comment over two lines or more
    };

    TSynPHPSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "PHP"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;

    void NextToken() override;
    // A NUL byte inside the line, the last one included, is a one-byte tkNull token that does
    // not end it.
    [[nodiscard]] bool AtLineEnd() const override {
        return tokenId_ == tkNull && tokenPos_ >= lineLength_;
    }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;
    [[nodiscard]] TRangeState Range() const { return range_; }
    // The stored value a line ending in `state` outside every block but the comment that state
    // may be inside of has; for tests. Leaves the highlighter in that state.
    [[nodiscard]] TSynRangeValue RangeValueOf(TRangeState state);

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* InvalidSymbolAttri() const { return invalidSymbolAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* VariableAttri() const { return variableAttri_; }

protected:
    [[nodiscard]] int BlockConfigCreateCount() const override { return 2; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynPHPSyn::*)();

    // Whether the byte at `index` follows an odd run of backslashes.
    [[nodiscard]] bool IsEscaped(int index) const;
    // At a NUL or line-break byte, or past the line.
    [[nodiscard]] bool AtStopOrNul() const;

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void HashCommentProc();
    void SlashProc();
    void SingleQuoteProc();
    void DoubleQuoteProc();
    void VariableProc();
    void IdentProc();
    // True when `word`, a later keyword just scanned from `start`, is one here (not a member name).
    [[nodiscard]] bool AddedKeywordAt(std::string_view word, int start) const;
    void NumberProc();
    void InvalidSymbolProc();
    void SymbolProc();
    void UnknownProc();

    // The line has ended: the fold range takes the state, and a comment running on opens a block.
    void EndLine();
    void OpenBlock(TSynBlockType type);
    // The null or line-break token for the stop byte at the scan position.
    void StopTokenProc();
    void LineCommentBody();
    void BlockCommentBody();
    void ContinueComment();
    void StringBody();
    void ContinueString();
    void VarExpansion();

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TRangeState range_ = rsUnKnown;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* invalidSymbolAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* variableAttri_;
};

} // namespace quillet
