// The XML highlighter: elements with folding, attributes (namespace declarations told apart),
// values, entity references, comments, CDATA sections, processing instructions and DOCTYPE.
#pragma once

#include "highlight/SynEditHighlighterXMLBase.h"

#include <array>
#include <string>

namespace quillet {

// Splits XML lines into tokens with a table of member routines that has one slot for each byte
// value. NextToken moves on by a token and its kind stays in tokenId_, which TokenKind and
// AtLineEnd report until the next call. The state is not kept in a member of its own: SetState
// writes it into the working range and State reads it back from there, so it travels with the
// range from line to line.
class TSynXMLSyn : public TSynCustomXmlHighlighter {
public:
    // Six kinds come in pairs, a plain one and a "tkns" one for namespace declarations: attribute
    // name, equal sign, and the value and entity reference for each quote style.
    enum TtkTokenKind : int {
        tkAposAttrValue,
        tkAposEntityRef,
        tkAttribute,
        tkCDATA,
        tkComment,
        tkElement,
        tkEntityRef,
        tkEqual,
        tkNull,
        tkProcessingInstruction,
        tkQuoteAttrValue,
        tkQuoteEntityRef,
        tkSpace,
        tkSymbol,
        tkText,
        tknsAposAttrValue,
        tknsAposEntityRef,
        tknsAttribute,
        tknsEqual,
        tknsQuoteAttrValue,
        tknsQuoteEntityRef,
        tkDocType,
    };

    // Stored in the range as a number, so the order matters: zero reads as rsAposAttrValue, while
    // rsText is 13. A fresh line of text therefore needs rsText set explicitly.
    enum TRangeState : int {
        rsAposAttrValue,
        rsAPosEntityRef,
        rsAttribute,
        rsCDATA,
        rsComment,
        rsElement,
        rsCloseElement,
        rsOpenElement,
        rsEntityRef,
        rsEqual,
        rsProcessingInstruction,
        rsQuoteAttrValue,
        rsQuoteEntityRef,
        rsText,
        rsnsAposAttrValue,
        rsnsAPosEntityRef,
        rsnsEqual,
        rsnsQuoteAttrValue,
        rsnsQuoteEntityRef,
        rsDocType,
        rsDocTypeSquareBraces,
    };

    // The values serve as block config indices: 0 to 4 are the real block types, and cfbtXmlNone
    // is 5.
    enum TXmlCodeFoldBlockType : int {
        cfbtXmlNode,
        cfbtXmlComment,
        cfbtXmlCData,
        cfbtXmlDocType,
        cfbtXmlProcess,
        cfbtXmlNone,
    };

    TSynXMLSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "XML document"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] int BlockConfigCount() const override { return 5; }

    // Stored with the component; scanning does not read it.
    [[nodiscard]] bool WantBracesParsed() const { return wantBracesParsed_; }
    void SetWantBracesParsed(bool value) { wantBracesParsed_ = value; }

    void ClearRange() override;
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    // Read from the range each time, so there is no second copy to keep in step when the range is
    // replaced.
    [[nodiscard]] TRangeState State() const { return TRangeState(WorkingRange().RangeState()); }

    TSynHighlighterAttributes* ElementAttri() const { return elementAttri_; }
    TSynHighlighterAttributes* AttributeAttri() const { return attributeAttri_; }
    TSynHighlighterAttributes* NamespaceAttributeAttri() const { return nsAttributeAttri_; }
    TSynHighlighterAttributes* AttributeValueAttri() const { return attributeValueAttri_; }
    TSynHighlighterAttributes* NamespaceAttributeValueAttri() const {
        return nsAttributeValueAttri_;
    }
    TSynHighlighterAttributes* TextAttri() const { return textAttri_; }
    TSynHighlighterAttributes* CDATAAttri() const { return cdataAttri_; }
    TSynHighlighterAttributes* EntityRefAttri() const { return entityRefAttri_; }
    TSynHighlighterAttributes* ProcessingInstructionAttri() const { return piAttri_; }
    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* DocTypeAttri() const { return docTypeAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

protected:
    // One more than BlockConfigCount: cfbtXmlNone, index 5, gets a config too but stays outside
    // the reported five.
    [[nodiscard]] int BlockConfigCreateCount() const override { return 6; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynXMLSyn::*)();

    void SetState(TRangeState state) { MutableRange().SetRangeState(std::uint32_t(state)); }
    void InitProcTable();
    // Takes the byte at the scan position and the UTF-8 continuation bytes after it.
    void SkipOddChar();

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void LessThanProc();
    void GreaterThanProc();
    void IdentProc();
    void ElementProc();
    void AttributeProc();
    void EqualProc();
    // Takes an argument, as SectionProc does, so it does not fit TProc and cannot stand in the
    // table; another routine has to call it.
    void ValueProc(char quote);
    void EntityProc();
    void TextProc();
    void CommentProc();
    void SectionProc(std::string_view closer, TtkTokenKind kind, TXmlCodeFoldBlockType type);
    void DocTypeProc();

    // Null pointers until InitProcTable fills them, so that must run before the first token is
    // scanned.
    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    bool wantBracesParsed_ = true;

    // These pointers have no initialisers: the constructor must set each one before an accessor is
    // used.
    TSynHighlighterAttributes* elementAttri_;
    TSynHighlighterAttributes* attributeAttri_;
    TSynHighlighterAttributes* nsAttributeAttri_;
    TSynHighlighterAttributes* attributeValueAttri_;
    TSynHighlighterAttributes* nsAttributeValueAttri_;
    TSynHighlighterAttributes* textAttri_;
    TSynHighlighterAttributes* cdataAttri_;
    TSynHighlighterAttributes* entityRefAttri_;
    TSynHighlighterAttributes* piAttri_;
    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* docTypeAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
