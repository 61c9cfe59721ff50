// The Rust highlighter: keywords and primitive types, nested block comments and raw strings that
// run over lines (depth and hash count kept in the range), lifetimes told from character
// literals, suffixed numbers, attributes and macros, and fold blocks for braces.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class TSynRustSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkDocComment,
        tkIdentifier,
        tkKey,
        tkType,
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkChar,
        tkLifetime,
        tkAttribute,
        tkMacro,
        tkSymbol,
        tkUnknown,
    };

    // What the line starts inside; the low four bits of the fold range's state. The bits above
    // hold the comment depth or the raw string's count of '#'.
    enum TRangeState : std::uint32_t {
        rsCode,
        rsComment,    // nested block comment, depth above
        rsDocComment, // nested doc block comment, depth above
        rsString,     // "..." or b"..." running over lines
        rsRawString,  // r#"..."# or br#"..."#, the count of '#' above
    };
    static constexpr unsigned kStateBits = 4;
    // Deeper nesting and longer '#' runs than this are held at this.
    static constexpr std::uint32_t kMaxCount = (1u << (32 - kStateBits)) - 1;

    // The one fold-block type: a brace pair.
    static constexpr TSynBlockType kBraceBlock = 1;

    TSynRustSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "Rust"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;

    [[nodiscard]] TRangeState Range() const;
    // The comment depth or the raw string's '#' count the current state carries.
    [[nodiscard]] std::uint32_t RangeCount() const;
    [[nodiscard]] static std::uint32_t PackRange(TRangeState state, std::uint32_t count = 0) {
        return std::uint32_t(state) | (std::min(count, kMaxCount) << kStateBits);
    }

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* DocCommentAttri() const { return docCommentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* TypeAttri() const { return typeAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* CharAttri() const { return charAttri_; }
    TSynHighlighterAttributes* LifetimeAttri() const { return lifetimeAttri_; }
    TSynHighlighterAttributes* AttributeAttri() const { return attributeAttri_; }
    TSynHighlighterAttributes* MacroAttri() const { return macroAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }

private:
    using TProc = void (TSynRustSyn::*)();

    void InitProcTable();
    void SetRange(TRangeState state, std::uint32_t count = 0);

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void SlashProc();
    void IdentProc();
    void PrefixProc(); // b, c, r: byte, C and raw strings, raw identifiers, or a word
    void QuoteProc();
    void ApostropheProc();
    void NumberProc();
    void HashProc();
    void BraceOpenProc();
    void BraceCloseProc();
    void SymbolProc();

    void Word();
    void StringBody();
    void RawStringBody(std::uint32_t hashes);
    void BlockCommentBody(TRangeState state, std::uint32_t depth);
    [[nodiscard]] bool IsIdentStart(unsigned char c) const;
    [[nodiscard]] bool IsIdentByte(unsigned char c) const;

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* docCommentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* typeAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* charAttri_;
    TSynHighlighterAttributes* lifetimeAttri_;
    TSynHighlighterAttributes* attributeAttri_;
    TSynHighlighterAttributes* macroAttri_;
    TSynHighlighterAttributes* symbolAttri_;
};

} // namespace quillet
