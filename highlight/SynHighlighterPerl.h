// The Perl highlighter: line by line, with no token state carried from one line to the next;
// braces fold.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

// NextToken picks a routine by the byte at run_; the routine moves run_ past the token and sets
// tokenId_, which the token queries read. Words are classified by KeywordKind through a table
// shared by all instances. Only the fold blocks opened by braces outlast a line.
class TSynPerlSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    // Unscoped with int as its base, so TokenKind can return tokenId_ without a cast. A new kind
    // also needs a case in TokenAttribute, or its tokens get a null attribute.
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

    // What folds; the block type minus one is the index of its fold configuration.
    enum TPerlBlockType : TSynBlockType {
        plBrace = 1, // { ... }
    };

    TSynPerlSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "Perl"; }
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;
    // The kind a word of the keyword table has; tkIdentifier when it is not listed.
    [[nodiscard]] static TtkTokenKind KeywordKind(std::string_view word);

    // Each routine must move run_ forward or set tkNull; otherwise a caller looping until
    // AtLineEnd would never finish.
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;

    // These getters are const but hand out non-const attributes, so a caller can restyle the
    // highlighter through them.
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

protected:
    // Must match the number of block types in TPerlBlockType, since SymbolProc looks up a
    // configuration by block type minus one.
    [[nodiscard]] int BlockConfigCreateCount() const override { return 1; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynPerlSyn::*)();

    // Past the line, or at a line-break byte.
    [[nodiscard]] bool EndsLine(int index) const;

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void CommentProc();
    void InterpolatedStringProc();
    void LiteralStringProc();
    void WordProc();
    void NumberOrDotProc();
    void SymbolProc();
    void UnknownProc();

    // The entries start as null member pointers, and calling one is undefined, so the constructor
    // fills the table through InitProcTable before any scan.
    std::array<TProc, 256> procTable_{};
    // Starting at tkNull makes AtLineEnd true until a token has been scanned.
    TtkTokenKind tokenId_ = tkNull;

    // The attribute pointers have no initializers here; the constructor body sets each of them
    // from AddAttribute, and they must not be read before that.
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
