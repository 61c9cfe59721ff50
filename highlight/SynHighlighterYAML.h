// The YAML highlighter: keys, plain and quoted scalars (quoted ones across lines), block scalars
// whose more-indented lines are text, anchors, aliases, tags, comments, document markers,
// directives and flow collections; blocks fold by indentation.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class TSynYAMLSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkAlias,
        tkAnchor,
        tkComment,
        tkDirective,
        tkDocument,
        tkKey,
        tkNull,
        tkNumber,
        tkReserved,
        tkSpace,
        tkString,
        tkSymbol,
        tkTag,
        tkValue,
    };

    // The low two bits of the range; above them the open flow collections (four bits), then for
    // a block scalar the column of the key or dash that owns it plus one (0 for none): its text
    // is the lines indented deeper than that column.
    enum TRangeState : int {
        rsPlain,
        rsBlockScalar,
        rsDoubleQuote,
        rsSingleQuote,
    };
    static constexpr int kMaxFlowDepth = 15;
    static constexpr int kMaxOwnerColumn = 4094;

    TSynYAMLSyn();

    [[nodiscard]] std::string LanguageTitle() const override { return "YAML"; }
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;
    [[nodiscard]] std::string ExampleText() const override;

    void BeginLine(std::string_view text, int index) override;
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;
    // The scanning state alone, packed as the range state (string, flow collections, block
    // scalar owner); SetScanState starts a line in such a state with no block open.
    [[nodiscard]] TSynRangeValue ScanState() const;
    void SetScanState(TSynRangeValue value);

    // A block ends before the line that closes it and before the blank lines, and the comment
    // lines indented no deeper than its header, that come before that line.
    [[nodiscard]] int FoldSpanLines(int line, int foldIndex) override;

    [[nodiscard]] TRangeState Range() const { return range_; }
    [[nodiscard]] int FlowDepth() const { return flowDepth_; }
    // The range value of a block scalar owned by a key or dash at `column`.
    [[nodiscard]] static TSynRangeValue BlockScalarRange(int column);
    // Whether a plain scalar reads as a number (integers, floats, hex, octal, infinities).
    [[nodiscard]] static bool IsNumber(std::string_view text);

    TSynHighlighterAttributes* AliasAttri() const { return aliasAttri_; }
    TSynHighlighterAttributes* AnchorAttri() const { return anchorAttri_; }
    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* DirectiveAttri() const { return directiveAttri_; }
    TSynHighlighterAttributes* DocumentAttri() const { return documentAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* ReservedAttri() const { return reservedAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* TagAttri() const { return tagAttri_; }
    TSynHighlighterAttributes* ValueAttri() const { return valueAttri_; }

protected:
    // One block type: the indented block.
    [[nodiscard]] int BlockConfigCreateCount() const override { return 1; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynYAMLSyn::*)();

    // Writes the members into the working range's state.
    void StoreState();
    // At the line end: opens the block of a header line.
    void FinishLine();
    [[nodiscard]] bool CountsAsLevel() const;

    void InitProcTable();
    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void CommentProc();
    void DashProc();
    void DotProc();
    void QuestionProc();
    void ColonProc();
    void AnchorProc();
    void AliasProc();
    void TagProc();
    void QuoteProc();
    void BlockProc();
    void FlowOpenProc();
    void FlowCloseProc();
    void CommaProc();
    void DirectiveProc();
    void PlainProc();

    void DoubleQuotedBody();
    void SingleQuotedBody();
    void QuotedEnd();
    // A name after "&", "*" or "!": up to a blank, or a flow indicator inside a flow collection.
    void SkipName();
    void PlainScalar();
    void BlockScalarHeader();
    [[nodiscard]] bool IsPlainStop(int index) const;
    [[nodiscard]] bool KeyColonAt(int index) const;
    [[nodiscard]] bool IsFlowIndicator(unsigned char c) const;

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TRangeState range_ = rsPlain;
    int flowDepth_ = 0;
    int ownerColumn_ = 0; // plus one, 0 for none
    // This line is text of a block scalar.
    bool blockLine_ = false;
    // A block scalar header may stand here: after a key's colon, a dash, a tag or an anchor.
    bool valuePosition_ = true;
    // The column of the key or dash last seen on the line, plus one.
    int lastOwner_ = 0;
    // What the line shows of a header: its indentation, where its last key colon or dash outside
    // flow collections ends (-1 for none), and whether a dash item holds a key.
    int lineIndent_ = 0;
    int markEnd_ = -1;
    bool dashSeen_ = false;
    bool itemKey_ = false;
    bool lineFinished_ = false;

    TSynHighlighterAttributes* aliasAttri_;
    TSynHighlighterAttributes* anchorAttri_;
    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* directiveAttri_;
    TSynHighlighterAttributes* documentAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* reservedAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* tagAttri_;
    TSynHighlighterAttributes* valueAttri_;
};

} // namespace quillet
