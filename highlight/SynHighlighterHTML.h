// The HTML highlighter: known and unknown tag names, attributes and values, character entities in
// text, comments and server-side blocks; elements fold on the tag-language base.
#pragma once

#include "highlight/SynEditHighlighterXMLBase.h"

#include <array>
#include <string>
#include <string_view>

namespace quillet {

enum TSynHTMLSynMode { shmHtml, shmXHtml };

class TSynHTMLSyn : public TSynCustomXmlHighlighter {
public:
    enum TtkTokenKind : int {
        tkAmpersand,
        tkASP,
        tkComment,
        tkIdentifier,
        tkKey,
        tkNull,
        tkSpace,
        tkString,
        tkSymbol,
        tkText,
        tkUndefKey,
        tkValue,
    };

    enum TRangeState : int {
        rsAmpersand,
        rsASP,
        rsComment,
        rsKey,
        rsParam,
        rsText,
        rsUnKnown,
        rsValue,
    };

    enum THtmlCodeFoldBlockType : int {
        cfbtHtmlNode,
        cfbtHtmlComment,
        cfbtHtmlAsp,
        cfbtHtmlNone,
    };

    TSynHTMLSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "HTML document"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();
    [[nodiscard]] int BlockConfigCount() const override { return 3; }

    [[nodiscard]] TSynHTMLSynMode Mode() const { return mode_; }
    // Void tags fold in XHTML mode only, so a change re-scans everything.
    void SetMode(TSynHTMLSynMode value);

    // The kind of a tag name (letters ignoring case): tkKey for a known tag, tkUndefKey for an
    // unknown one, tkIdentifier for one whose key is past the table; `isVoid` tells a known
    // tag that never has content.
    [[nodiscard]] static TtkTokenKind TagKind(std::string_view name, bool* isVoid = nullptr);
    // The key of a tag name: '!' 123, '/' 122, a letter 1 to 26, a digit its value.
    [[nodiscard]] static int TagKey(std::string_view name);

    void ClearRange() override;
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    [[nodiscard]] TRangeState State() const {
        return TRangeState(WorkingRange().RangeState() & kStateMask);
    }

    TSynHighlighterAttributes* AndAttri() const { return andAttri_; }
    TSynHighlighterAttributes* ASPAttri() const { return aspAttri_; }
    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* TextAttri() const { return textAttri_; }
    TSynHighlighterAttributes* UndefKeyAttri() const { return undefKeyAttri_; }
    TSynHighlighterAttributes* ValueAttri() const { return valueAttri_; }

protected:
    [[nodiscard]] int BlockConfigCreateCount() const override { return 4; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynHTMLSyn::*)();
    // The void-tag flag rides in the range beside the state: a tag may span lines.
    static constexpr std::uint32_t kStateMask = 0xFF;
    static constexpr std::uint32_t kVoidTag = 0x100;

    void SetState(TRangeState state) {
        MutableRange().SetRangeState((WorkingRange().RangeState() & ~kStateMask) | state);
    }
    [[nodiscard]] bool VoidTag() const { return WorkingRange().RangeState() & kVoidTag; }
    void SetVoidTag(bool value) {
        const std::uint32_t s = WorkingRange().RangeState() & ~kVoidTag;
        MutableRange().SetRangeState(value ? s | kVoidTag : s);
    }
    // Index of the entity starting at the scan position, -1 when none.
    [[nodiscard]] int EntityAt(int pos) const;
    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void StringProc();
    void AmpersandProc();
    void LessThanProc();
    void EqualProc();
    void GreaterThanProc();
    void IdentProc();
    void TagNameProc();
    void TextProc();
    void CloserProc(std::string_view closer, TtkTokenKind kind, THtmlCodeFoldBlockType type);

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TSynHTMLSynMode mode_ = shmHtml;
    int entityIndex_ = -1;

    TSynHighlighterAttributes* andAttri_;
    TSynHighlighterAttributes* aspAttri_;
    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* textAttri_;
    TSynHighlighterAttributes* undefKeyAttri_;
    TSynHighlighterAttributes* valueAttri_;
};

} // namespace quillet
