// The makefile highlighter: comments, rule targets, variable assignments of every flavour,
// variable and function references with nesting, automatic variables, directives, recipe lines,
// define bodies, and backslash-continued lines (the open reference depth kept in the range).
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class TSynMakeSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkTarget,
        tkIdentifier, // the name an assignment sets
        tkVariable,   // $(...), ${...}, $@ and the other automatic variables
        tkDirective,
        tkRecipe,
        tkSymbol,
        tkText,
        tkSpace,
        tkNull,
    };

    // What the line starts in: the low four bits of the range. Above them, the depth of the
    // reference left open by a continued line, or the nesting of define blocks.
    enum TRangeState : std::uint32_t {
        rsCode,
        rsValue,   // a continued assignment, rule or directive line
        rsRecipe,  // a continued recipe line
        rsComment, // a continued comment
        rsDefine,  // inside define ... endef
    };
    static constexpr unsigned kStateBits = 4;
    static constexpr std::uint32_t kMaxCount = 0xFFFF;

    TSynMakeSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "Makefile"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    void BeginLine(std::string_view text, int index) override;
    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    [[nodiscard]] TSynRangeValue CurrentRange() const override;
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;

    [[nodiscard]] static TSynRangeValue PackRange(TRangeState state, std::uint32_t count = 0) {
        return TSynRangeValue(state) | (TSynRangeValue(std::min(count, kMaxCount)) << kStateBits);
    }

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* TargetAttri() const { return targetAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* VariableAttri() const { return variableAttri_; }
    TSynHighlighterAttributes* DirectiveAttri() const { return directiveAttri_; }
    TSynHighlighterAttributes* RecipeAttri() const { return recipeAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* TextAttri() const { return textAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }

private:
    using TProc = void (TSynMakeSyn::*)();

    // How the rest of the line reads.
    enum TPart : std::uint8_t {
        ptName,     // before the rule colon or assignment operator
        ptValue,    // after it, or a line without one
        ptVerbatim, // a define body line: no comments
        ptRecipe,
        ptComment,
    };

    void InitProcTable();
    void ReadLineStart();
    // The rule colon or assignment operator from `from` on, outside references and before a
    // comment; sets opPos_ and opLen_ (opPos_ -1 when there is none).
    void FindOperator(int from);
    // The directive word at `index`, if one is there; its length, else 0.
    [[nodiscard]] int DirectiveAt(int index) const;
    [[nodiscard]] bool EndsContinued() const;

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void DollarProc();
    void HashProc();
    void SemicolonProc();
    void TextProc();

    void ReferenceBody();
    void TextRun(TtkTokenKind kind);

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TRangeState range_ = rsCode;
    std::uint32_t defineDepth_ = 0;
    std::uint32_t refDepth_ = 0;
    TPart part_ = ptValue;
    bool ruleLine_ = false; // the operator is a rule's colon
    int directiveEnd_ = 0;  // the leading directive words end here
    int opPos_ = -1;
    int opLen_ = 0;
    bool opensDefine_ = false;
    bool closesDefine_ = false;
    bool lineDone_ = false; // the next line's range is set

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* targetAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* variableAttri_;
    TSynHighlighterAttributes* directiveAttri_;
    TSynHighlighterAttributes* recipeAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* textAttri_;
    TSynHighlighterAttributes* spaceAttri_;
};

} // namespace quillet
