// The CMake highlighter: commands (known ones apart from user-defined ones, case-insensitive),
// variable references with nesting, environment and cache references, generator expressions,
// quoted arguments and bracket arguments and comments that run over lines (the bracket's count
// of '=' kept in the range), and line comments.
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class TSynCMakeSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkKey,      // a known command
        tkFunction, // any other command: a function or macro of the project
        tkIdentifier,
        tkVariable,  // ${...}, $ENV{...}, $CACHE{...}
        tkGenerator, // $<...>
        tkString,
        tkNumber,
        tkSymbol,
        tkSpace,
        tkNull,
    };

    // What the line starts inside: the low four bits of the range; above them the count of '='
    // of the open bracket.
    enum TRangeState : std::uint32_t {
        rsCode,
        rsString,         // "..."
        rsBracket,        // [==[ ... ]==]
        rsBracketComment, // #[==[ ... ]==]
    };
    static constexpr unsigned kStateBits = 4;
    static constexpr std::uint32_t kMaxCount = (1u << 28) - 1;

    TSynCMakeSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "CMake"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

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
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* FunctionAttri() const { return functionAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* VariableAttri() const { return variableAttri_; }
    TSynHighlighterAttributes* GeneratorAttri() const { return generatorAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }

private:
    using TProc = void (TSynCMakeSyn::*)();

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void HashProc();
    void QuoteProc();
    void BracketProc();
    void DollarProc();
    void IdentProc();
    void NumberProc();
    void BackslashProc();
    void SymbolProc();

    // The length of "${", "$ENV{", "$CACHE{" or "$<" at `index`; 0 when none starts there.
    [[nodiscard]] int ReferenceOpener(int index) const;
    // The '=' count of a bracket opener "[==[" at `index`; -1 when none starts there.
    [[nodiscard]] int BracketOpener(int index) const;
    void ReferenceBody();
    void StringBody();
    void BracketBody(TRangeState state, std::uint32_t count);

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TRangeState range_ = rsCode;
    std::uint32_t count_ = 0;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* functionAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* variableAttri_;
    TSynHighlighterAttributes* generatorAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* spaceAttri_;
};

} // namespace quillet
