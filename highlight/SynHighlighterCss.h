// The style-sheet highlighter: property names and units, comments, strings, numbers and colours;
// braces and comments of several lines fold.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

class TSynCssSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkComment,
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
        rsUnknown,
        rsCStyle, // inside a /* */ comment
    };

    // What folds; the block type minus one is the index of its fold configuration.
    enum TCssBlockType : TSynBlockType {
        sbBrace = 1,   // { ... }
        sbComment = 2, // a /* */ comment over two lines or more
    };

    TSynCssSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "Cascading style sheets"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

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

    // The keyword lookup key of a word: letters 1 to 26 ignoring case, '_' 31, '-' -19, digits 0.
    [[nodiscard]] static int KeywordKey(std::string_view word);
    // Whether `word` is one of the property names and units; a digit matches any digit.
    [[nodiscard]] static bool IsKeyword(std::string_view word);

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

protected:
    [[nodiscard]] int BlockConfigCreateCount() const override { return 2; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynCssSyn::*)();

    // The line has ended: the fold range takes the state, and a comment running on opens a block.
    void EndLine();
    void OpenBlock(TSynBlockType type);
    // Whether `word`, whose key is `key` (within the keyword keys), is a keyword.
    [[nodiscard]] static bool IsKeywordOfKey(std::string_view word, int key);
    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void IdentProc();
    void NumberProc();
    void HexProc();
    void DashProc();
    void SlashProc();
    void StringProc();
    void BraceProc();
    void RoundProc();
    void UnknownProc();
    void CommentProc();

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TRangeState range_ = rsUnknown;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
