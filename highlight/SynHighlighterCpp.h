// The C and C++ highlighter: keywords, preprocessor lines, comments, literals and operators;
// braces, conditional sections, regions and comments of several lines fold.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class TSynCppSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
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

    // The end-of-line state, kept as the fold range's RangeState.
    enum TRangeState : int {
        // Nothing is open; also the fallback for a stored value out of range.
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
        // Has to stay last: RestoreRange takes it as the highest valid value.
        rsString,
    };

    // What folds; the block type minus one is the index of its fold configuration.
    enum TCppBlockType : TSynBlockType {
        cbBrace = 1,       // { ... }
        cbConditional = 2, // #if, #ifdef, #ifndef ... #endif
        cbRegion = 3,      // #pragma region ... #pragma endregion, // region ... // endregion
        cbComment = 4,     // a /* */ comment over two lines or more
    };
    static constexpr int kBlockTypeCount = 4;

    // Tells apart the operators that share the one kind tkSymbol; SymbolProc and SlashProc set it.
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
    // Case-sensitive: if is reserved, IF is not.
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    void BeginLine(std::string_view text, int index) override;
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override;
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;

    // Meaningful only while the current token is tkSymbol.
    [[nodiscard]] TxtkTokenKind ExtendedTokenKind() const { return extTokenId_; }
    [[nodiscard]] TRangeState Range() const { return range_; }
    // The stored value a line ending in `state` outside every block but the comment that state
    // may be inside of has; for tests. Leaves the highlighter in that state.
    [[nodiscard]] TSynRangeValue RangeValueOf(TRangeState state);
    // The state a stored range value holds.
    [[nodiscard]] static TRangeState StateOf(TSynRangeValue stored);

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

protected:
    [[nodiscard]] int BlockConfigCreateCount() const override { return kBlockTypeCount; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynCppSyn::*)();

    void InitProcTable();
    // The line has ended: the fold range takes the state, and a comment running on opens a block.
    void EndLine();
    static bool IsCommentState(TRangeState state) {
        return state == rsAnsiC || state == rsAnsiCAsm || state == rsAnsiCAsmBlock ||
               state == rsDirectiveComment;
    }
    bool Folds(TSynBlockType type) const;
    void OpenBlock(TSynBlockType type);
    // How many blocks lie above the innermost one of `type`; -1 when none is open near the top.
    int DepthOfBlock(TSynBlockType type) const;
    // Ends the innermost block of `type`; blocks opened inside it and still open stay open.
    void CloseBlock(TSynBlockType type);
    // Ends the blocks opened inside the innermost block of `type`, which stays open.
    void CloseBlocksInside(TSynBlockType type);
    void DirectiveFolds();
    void LineCommentFolds();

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

    // The bodies expect run_ to be past the opening characters, and on a close they set range_ to
    // what follows.
    void CommentBody();
    void DirectiveBody();
    void StringBody();
    // NextToken calls these when range_ shows an open construct. They deal with the line end and a
    // line break themselves before entering a body, so a body always has a character to read.
    void ContinueComment();
    void ContinueDirective();
    void ContinueString();

    // Holds null pointers until the constructor has filled it.
    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    // Not reset by other tokens: it keeps the kind of the last operator.
    TxtkTokenKind extTokenId_ = xtkAdd;
    // Survives BeginLine, which is how an open construct reaches the next line.
    TRangeState range_ = rsUnknown;
    // True only while the current token is the word that set rsAsm; the next NextToken clears it.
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
