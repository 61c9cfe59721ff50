// The JavaScript highlighter with its TypeScript mode: template strings whose substitutions nest
// across lines, regular-expression literals told from division, numbers, comments; braces fold.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class TSynJScriptSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkRegex,
        tkSpace,
        tkString,
        tkSymbol,
        tkTemplate,
        tkUnknown,
    };

    // Where a line starts, the low three bits of the range state. Above them: the number of
    // template strings open around the position (three bits), then per template, outermost
    // first, the braces open inside its current substitution (three bits each).
    enum TRangeState : int {
        rsCode,
        rsComment,     // inside /* */
        rsTemplate,    // in the text of the innermost template string
        rsSingleQuote, // a '...' string continued by a backslash at the line end
        rsDoubleQuote, // a "..." string continued the same way
    };
    static constexpr int kMaxTemplates = 7;
    static constexpr int kMaxBraces = 7;

    explicit TSynJScriptSyn(bool typeScript = false);

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override {
        return typeScript_ ? "TypeScript" : "JavaScript";
    }
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] bool IsTypeScript() const { return typeScript_; }

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    void BeginLine(std::string_view text, int index) override;
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;

    // The decoded state, for tests.
    [[nodiscard]] TRangeState Range() const { return TRangeState(state_ & 7u); }
    [[nodiscard]] int TemplateDepth() const { return int((state_ >> 3) & 7u); }
    [[nodiscard]] int SubstitutionBraces(int level) const {
        return int((state_ >> (6 + 3 * level)) & 7u);
    }
    // The range value a line starting in `range` inside `templates` open template strings
    // would have, every substitution at brace depth 0: for building test cases.
    [[nodiscard]] static std::uint32_t PackState(TRangeState range, int templates);

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* RegexAttri() const { return regexAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* InvalidAttri() const { return invalidAttri_; }

protected:
    [[nodiscard]] int BlockConfigCreateCount() const override { return 1; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynJScriptSyn::*)();

    void InitProcTable();
    void LoadState();
    void SetRange(TRangeState range);
    void SetTemplateDepth(int depth);
    void SetSubstitutionBraces(int level, int braces);

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void IdentProc();
    void NumberProc();
    void QuoteProc();
    void BackquoteProc();
    void SlashProc();
    void BraceOpenProc();
    void BraceCloseProc();
    void HashProc();
    void SymbolProc();
    void UnknownProc();

    void CommentBody();
    void QuotedBody(char quote);
    void TemplateBody();
    void RegexBody();

    bool typeScript_;
    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    std::uint32_t state_ = 0;
    // Whether a "/" here begins a regular expression, from the last significant token.
    bool regexAllowed_ = true;
    // The last token was "." or "?.": a word after it names a property, never a keyword.
    bool afterDot_ = false;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* invalidAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* regexAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
