// The Java highlighter: keywords, block, documentation and line comments, literals and operators;
// braces and comments of several lines fold.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

class TSynJavaSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkDocument,
        tkIdentifier,
        // A '#' or '@' outside comments and literals.
        tkInvalid,
        tkKey,
        // The end of the line; it has no attribute.
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkSymbol,
        // A NUL inside the line, a DEL byte with those that follow it, or a byte that begins no
        // operator.
        tkUnknown,
    };

    // The end-of-line state, kept as the fold range's RangeState.
    enum TRangeState : int { rsANil, rsComment, rsDocument, rsUnknown };

    // What folds; the block type minus one is the index of its fold configuration.
    enum TJavaBlockType : TSynBlockType {
        jbBrace = 1,   // { ... }
        jbComment = 2, // a /* */ or /** */ comment over two lines or more
    };

    // Tells apart the operators that all share tkSymbol. Most come from the lists in OperatorsFor;
    // xtkPoint, xtkDivide and xtkDivideAssign are set directly by PointProc and SlashProc.
    enum TxtkTokenKind : int {
        xtkAdd,
        xtkAddAssign,
        xtkAnd,
        xtkAndAssign,
        xtkAssign,
        xtkBitComplement,
        xtkBraceClose,
        xtkBraceOpen,
        xtkColon,
        xtkCondAnd,
        xtkCondOr,
        xtkDecrement,
        xtkDivide,
        xtkDivideAssign,
        xtkGreaterThan,
        xtkGreaterThanEqual,
        xtkIncOr,
        xtkIncOrAssign,
        xtkIncrement,
        xtkLessThan,
        xtkLessThanEqual,
        xtkLogComplement,
        xtkLogEqual,
        xtkMultiply,
        xtkMultiplyAssign,
        xtkNotEqual,
        xtkPoint,
        xtkQuestion,
        xtkRemainder,
        xtkRemainderAssign,
        xtkRoundClose,
        xtkRoundOpen,
        xtkSemiColon,
        xtkShiftLeft,
        xtkShiftLeftAssign,
        xtkShiftRight,
        xtkShiftRightAssign,
        xtkSquareClose,
        xtkSquareOpen,
        xtkSubtract,
        xtkSubtractAssign,
        xtkUnsignShiftRight,
        xtkUnsignShiftRightAssign,
        xtkXor,
        xtkXorAssign,
        xtkComma,
    };

    TSynJavaSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "Java"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;
    [[nodiscard]] TRangeState Range() const { return range_; }
    // The stored value a line ending in `state` outside every block but the comment that state
    // may be inside of has; for tests. Leaves the highlighter in that state.
    [[nodiscard]] TSynRangeValue RangeValueOf(TRangeState state);

    // Meaningful only while the current token is tkSymbol.
    [[nodiscard]] TxtkTokenKind ExtendedTokenKind() const { return extTokenId_; }

    // Hash of an identifier as the keyword table uses it.
    [[nodiscard]] static int KeywordHash(std::string_view word);

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* DocumentAttri() const { return documentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* InvalidAttri() const { return invalidAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

protected:
    [[nodiscard]] int BlockConfigCreateCount() const override { return 2; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynJavaSyn::*)();

    void InitProcTable();
    // The line has ended: the fold range takes the state, and a comment running on opens a block.
    void EndLine();
    void OpenBlock(TSynBlockType type);

    void NullProc();
    void SpaceProc();
    void LineBreakCharProc();
    void IdentProc();
    // True when `word`, just scanned, is one of the later contextual keywords in keyword position.
    [[nodiscard]] bool ContextualKeywordAt(std::string_view word) const;
    void NumberProc();
    void PointProc();
    void StringProc();
    void CharLiteralProc();
    void SlashProc();
    void InvalidProc();
    void UnknownProc();
    void SymbolProc();

    void NumberBody();
    void CommentBody();
    // Stands in for the table while range_ is rsComment or rsDocument.
    void ContinueComment();

    // Indexed by the byte as an unsigned char; a plain char could be negative from 128 up.
    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    // Keeps the last operator's kind through tokens of other kinds.
    TxtkTokenKind extTokenId_ = xtkAdd;
    // Set by SlashProc, reset by CommentBody and NextToken.
    TRangeState range_ = rsUnknown;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* documentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* invalidAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
