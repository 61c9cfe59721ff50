// The Unix shell-script highlighter: command and shell keywords, well-known environment names,
// variables, comments, quoted strings, numbers and runs of operator characters.
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TSynUNIXShellScriptSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkSecondKey,
        tkSpace,
        tkString,
        tkSymbol,
        tkVariable,
        tkUnknown,
    };

    // Normal code is rsUnknown; the lines of a here-document carry a range that holds its
    // terminator (see HereDocRange), so no other value of this enumeration is ever stored.
    enum TRangeState : int { rsUnknown };

    TSynUNIXShellScriptSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "UNIX Shell Script"; }

    // Case-insensitive: the word in upper case is looked up in the keyword list.
    [[nodiscard]] bool IsReservedWord(std::string_view word) const override;
    [[nodiscard]] bool IsSecondKeyWord(std::string_view word) const;

    // Sorted, upper case, without duplicates.
    [[nodiscard]] const std::vector<std::string>& KeyWords() const { return keyWords_; }
    [[nodiscard]] const std::vector<std::string>& SecondKeyWords() const { return secondKeyWords_; }
    // Takes the words in upper case and reports a highlighting change.
    void SetSecondKeyWords(std::vector<std::string> words);
    // Keywords of newer shells, looked up after KeyWords: sorted, lower case, matched exactly.
    [[nodiscard]] const std::vector<std::string>& AddedKeyWords() const { return addedKeyWords_; }

    // The range of the lines after a here-document operator: its terminator, and whether leading
    // tabs are stripped before the comparison (<<-). Terminators of up to seven bytes live in the
    // value itself; longer ones are kept once in a table shared by all instances.
    [[nodiscard]] static TSynRangeValue HereDocRange(std::string_view terminator, bool stripTabs);

    void NextToken() override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    [[nodiscard]] TSynRangeValue CurrentRange() const override { return TSynRangeValue(range_); }
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override { range_ = rsUnknown; }

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* SecondKeyAttri() const { return secondKeyAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* VarAttri() const { return varAttri_; }

private:
    using TProc = void (TSynUNIXShellScriptSyn::*)();

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void IdentProc();
    void NumberProc();
    void CommentProc();
    void StringProc();
    void DollarProc();
    void DotProc();
    void SymbolProc();
    void UnknownProc();
    void HereDocLineProc();
    // The here-document a "<<" at `at` opens, or 0 when it opens none.
    [[nodiscard]] TSynRangeValue HereDocAt(int at) const;

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TSynRangeValue range_ = rsUnknown;
    // The here-document opened on this line; it becomes the range when the line ends.
    TSynRangeValue pendingRange_ = rsUnknown;
    // The terminator of the last here-document range looked at, so body lines decode it once.
    mutable TSynRangeValue decodedRange_ = rsUnknown;
    mutable std::string decodedTerminator_;
    // An upper-case word list grouped by length and first letter, so that a lookup that ignores
    // case compares only the few words that could match.
    class TWordIndex {
    public:
        explicit TWordIndex(const std::vector<std::string>& upperWords);
        [[nodiscard]] bool Contains(std::string_view word) const;

    private:
        [[nodiscard]] static std::size_t Bucket(std::string_view word);
        std::vector<std::string> words_;  // ordered by bucket
        std::vector<std::size_t> starts_; // bucket -> first of its words; one more at the end
    };

    std::vector<std::string> keyWords_;
    std::vector<std::string> secondKeyWords_;
    std::vector<std::string> addedKeyWords_;
    TWordIndex keyIndex_;
    TWordIndex secondKeyIndex_;
    TWordIndex addedKeyIndex_; // upper case, like the others; a match must be in lower case

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* secondKeyAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* varAttri_;
};

} // namespace quillet
