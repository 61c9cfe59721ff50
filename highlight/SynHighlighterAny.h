// The configurable keyword highlighter: a language made of settings (three word lists, comment
// styles, the string delimiter and a few switches) rather than code. The main window uses it for
// the Ixo scripting language (ApplyIxoConfiguration).
#pragma once

#include "highlight/SynHighlighterScanner.h"
#include "platform/set.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum TCommentStyle { csAnsiStyle, csPasStyle, csCStyle, csAsmStyle, csBasStyle, csVBStyle };
using TCommentStyles = TSet<TCommentStyle>;
enum TStringDelim { sdSingleQuote, sdDoubleQuote };

class TSynAnySyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkPreprocessor,
        tkSpace,
        tkString,
        tkSymbol,
        tkUnknown,
        tkConstant,
        tkObject,
        tkEntity,
        tkDollarVariable,
        tkDot,
    };

    enum TRangeState : int { rsANil, rsAnsi, rsPasStyle, rsCStyle, rsUnKnown };

    TSynAnySyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override { return identifierChars_; }
    [[nodiscard]] std::string LanguageTitle() const override { return "General"; }
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;

    // -- settings
    [[nodiscard]] TCommentStyles Comments() const { return comments_; }
    void SetComments(TCommentStyles value);
    [[nodiscard]] bool DetectPreprocessor() const { return detectPreprocessor_; }
    void SetDetectPreprocessor(bool value);
    // The characters of IdentifierCharSet as a string, in code order.
    [[nodiscard]] std::string IdentifierChars() const;
    void SetIdentifierChars(std::string_view value);
    // Kept upper case, sorted and without duplicates; setting one notifies.
    [[nodiscard]] const std::vector<std::string>& KeyWords() const { return keyWords_; }
    void SetKeyWords(const std::vector<std::string>& value);
    [[nodiscard]] const std::vector<std::string>& Constants() const { return constants_; }
    void SetConstants(const std::vector<std::string>& value);
    [[nodiscard]] const std::vector<std::string>& Objects() const { return objects_; }
    void SetObjects(const std::vector<std::string>& value);
    [[nodiscard]] TStringDelim StringDelim() const { return stringDelim_; }
    void SetStringDelim(TStringDelim value);
    [[nodiscard]] bool Markup() const { return markup_; }
    void SetMarkup(bool value);
    // Markup and Entity take effect when the character table is next rebuilt.
    [[nodiscard]] bool Entity() const { return entity_; }
    void SetEntity(bool value) { entity_ = value; }
    [[nodiscard]] bool DollarVariables() const { return dollarVariables_; }
    void SetDollarVariables(bool value);
    [[nodiscard]] bool ActiveDot() const { return activeDot_; }
    void SetActiveDot(bool value) { activeDot_ = value; }

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    // The state, and the markup mode's in-tag flag beside it (a tag may span lines).
    [[nodiscard]] TSynRangeValue CurrentRange() const override {
        return TSynRangeValue(range_) | (inTag_ ? kInTag : 0);
    }
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override {
        range_ = rsUnKnown;
        inTag_ = false;
    }

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* ConstantAttri() const { return constantAttri_; }
    TSynHighlighterAttributes* ObjectAttri() const { return objectAttri_; }
    TSynHighlighterAttributes* EntityAttri() const { return entityAttri_; }
    TSynHighlighterAttributes* DotAttri() const { return dotAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* VariableAttri() const { return variableAttri_; }
    TSynHighlighterAttributes* PreprocessorAttri() const { return preprocessorAttri_; }

private:
    using TProc = void (TSynAnySyn::*)();
    static constexpr TSynRangeValue kInTag = 0x10;

    void MakeMethodTables();
    [[nodiscard]] static bool InList(const std::vector<std::string>& list,
                                     std::string_view upperWord);
    [[nodiscard]] char Delimiter() const { return stringDelim_ == sdDoubleQuote ? '"' : '\''; }
    // The comment that runs to `closer`, from the scan position; the state ends at the closer.
    void BlockCommentProc(std::string_view closer);

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void IdentProc();
    void NumberProc();
    void DollarProc();
    void HashProc();
    void AmpersandProc();
    void ApostropheProc();
    void RoundOpenProc();
    void BraceOpenProc();
    void SlashProc();
    void SemicolonProc();
    void DotProc();
    void TagProc();
    void StringProc();
    void UnknownProc();
    void SymbolOneProc();

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TRangeState range_ = rsUnKnown;
    bool inTag_ = false;
    std::string upperWord_;

    TCommentStyles comments_;
    bool detectPreprocessor_ = false;
    TSynCharSet identifierChars_;
    std::vector<std::string> keyWords_;
    std::vector<std::string> constants_;
    std::vector<std::string> objects_;
    TStringDelim stringDelim_ = sdSingleQuote;
    bool markup_ = false;
    bool entity_ = false;
    bool dollarVariables_ = false;
    bool activeDot_ = false;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* constantAttri_;
    TSynHighlighterAttributes* objectAttri_;
    TSynHighlighterAttributes* entityAttri_;
    TSynHighlighterAttributes* dotAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* variableAttri_;
    TSynHighlighterAttributes* preprocessorAttri_;
};

// The main window's configuration for the Ixo scripting language: C-style and line comments,
// double-quoted strings, its twenty keywords, its identifier characters and colours.
void ApplyIxoConfiguration(TSynAnySyn& any);

// The window system's hot-light colour.
constexpr TColor clHotLight = clSystemColor | 26;

} // namespace quillet
