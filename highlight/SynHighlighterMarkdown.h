// The Markdown highlighter: headings (ATX and setext underlines), emphasis and strong emphasis,
// code spans, fenced code blocks, links, list markers, block quotes, rules and HTML comments;
// sections fold by heading level.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class TSynMarkdownSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkCode,
        tkComment,
        tkEmphasis,
        tkHeading,
        tkLink,
        tkList,
        tkNull,
        tkQuote,
        tkRule,
        tkSpace,
        tkStrong,
        tkText,
        tkUrl,
    };

    // Bits of the range state. A setext underline is a heading only under a paragraph line,
    // which the scanner learns from the line before, never from the line after: the text line
    // of such a heading stays plain, its underline is marked.
    static constexpr std::uint32_t kInFence = 1;
    static constexpr std::uint32_t kTildeFence = 2;
    static constexpr std::uint32_t kParagraph = 4;
    static constexpr std::uint32_t kInComment = 8;
    static constexpr int kFenceLengthShift = 8; // eight bits: the opening fence's length

    TSynMarkdownSyn();

    [[nodiscard]] std::string LanguageTitle() const override { return "Markdown"; }
    [[nodiscard]] std::string ExampleText() const override;

    void NextToken() override;
    void BeginLine(std::string_view text, int index) override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    [[nodiscard]] std::uint32_t State() const { return WorkingRange().RangeState(); }

    TSynHighlighterAttributes* CodeAttri() const { return codeAttri_; }
    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* EmphasisAttri() const { return emphasisAttri_; }
    TSynHighlighterAttributes* HeadingAttri() const { return headingAttri_; }
    TSynHighlighterAttributes* LinkAttri() const { return linkAttri_; }
    TSynHighlighterAttributes* ListAttri() const { return listAttri_; }
    TSynHighlighterAttributes* QuoteAttri() const { return quoteAttri_; }
    TSynHighlighterAttributes* RuleAttri() const { return ruleAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StrongAttri() const { return strongAttri_; }
    TSynHighlighterAttributes* TextAttri() const { return textAttri_; }
    TSynHighlighterAttributes* UrlAttri() const { return urlAttri_; }

protected:
    // One block type per heading level, 1 to 6 as 0 to 5.
    [[nodiscard]] int BlockConfigCreateCount() const override { return 6; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    void SetState(std::uint32_t state) { MutableRange().SetRangeState(state); }
    void SetFlag(std::uint32_t flag, bool on) { SetState(on ? State() | flag : State() & ~flag); }

    void BlockStartToken();
    void FenceLine();
    void InlineToken();
    void CommentBody();
    bool TryHeading();
    bool TrySetextUnderline();
    bool TryRule();
    bool TryFenceOpen();
    bool TryListMarker();
    bool TryReferenceDefinition();
    bool TryCodeSpan();
    bool TryEmphasis();
    bool TryLink();
    bool TryAutolink();
    void OpenSection(int level);
    // The index past the "]" matching the "[" at `open`, or -1.
    [[nodiscard]] int MatchBracket(int open, char opener, char closer) const;

    TtkTokenKind tokenId_ = tkNull;
    // Still where block markers (quotes, list markers, headings) may stand.
    bool atBlockStart_ = true;
    // Whether the line before was paragraph text, read when the line begins.
    bool afterParagraph_ = false;
    // A link's text was handed out; its destination ends here.
    int pendingUrlEnd_ = -1;

    TSynHighlighterAttributes* codeAttri_;
    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* emphasisAttri_;
    TSynHighlighterAttributes* headingAttri_;
    TSynHighlighterAttributes* linkAttri_;
    TSynHighlighterAttributes* listAttri_;
    TSynHighlighterAttributes* quoteAttri_;
    TSynHighlighterAttributes* ruleAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* strongAttri_;
    TSynHighlighterAttributes* textAttri_;
    TSynHighlighterAttributes* urlAttri_;
};

} // namespace quillet
