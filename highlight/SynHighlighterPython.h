// The Python highlighter: reserved words, predefined names, system names, comments, strings of
// every quoting (triple-quoted and backslash-continued ones run over lines) and classified numbers;
// blocks fold by indentation.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

class TSynPythonSyn : public TSynScannerOf<TSynCustomFoldHighlighter> {
public:
    enum TtkTokenKind : int {
        tkComment,
        tkIdentifier,
        tkKey,
        tkNull,
        tkNumber,
        tkSpace,
        tkString,
        tkSymbol,
        tkNonKeyword,
        tkTrippleQuotedString,
        tkSystemDefined,
        tkHex,
        tkOct,
        tkFloat,
        tkUnknown,
    };

    // Only rsUnKnown and the three string states are ever reached.
    enum TRangeState : int {
        rsANil,
        rsComment,
        rsUnKnown,
        rsMultilineString,  // inside ''' ... '''
        rsMultilineString2, // inside """ ... """
        rsMultilineString3, // inside a one-line string continued by a backslash at the line end
    };

    // Added to the string state of a continued one-line string opened with a double quote: the
    // state alone tells which quote closes it, whatever line was scanned last.
    static constexpr TSynRangeValue kDoubleQuoted = 0x100;

    // Bits of the range state besides the string state (its low three bits), kept while a
    // logical line runs over several lines: the double quote of a continued string, a backslash
    // at the end of the line, the open bracket count and the indentation of the logical line's
    // first line, which a header ending the logical line gives its block.
    static constexpr std::uint32_t kStateDoubleQuoted = 8;
    static constexpr std::uint32_t kStateBackslash = 16;
    static constexpr int kBracketShift = 5;
    static constexpr std::uint32_t kMaxBrackets = 127;
    static constexpr int kIndentShift = 12;
    static constexpr int kMaxIndent = 0xFFFFF;

    using TKeywordList = std::vector<std::pair<std::string, TtkTokenKind>>;

    TSynPythonSyn();

    [[nodiscard]] TSynCharSet IdentifierCharSet() const override;
    [[nodiscard]] std::string LanguageTitle() const override { return "Python"; }
    [[nodiscard]] std::string ExampleText() const override;
    [[nodiscard]] static std::string_view BuiltInFilter();

    void NextToken() override;
    void BeginLine(std::string_view text, int index) override;
    [[nodiscard]] bool AtLineEnd() const override { return tokenId_ == tkNull; }
    [[nodiscard]] int TokenKind() const override { return tokenId_; }
    [[nodiscard]] TSynHighlighterAttributes* TokenAttribute() const override;
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;

    [[nodiscard]] TRangeState Range() const { return range_; }
    // The string state alone: the TRangeState, plus kDoubleQuoted for a continued one-line
    // string opened with a double quote. SetStringState starts a line in such a state with no
    // block open.
    [[nodiscard]] TSynRangeValue StringState() const;
    void SetStringState(TSynRangeValue value);

    // A block ends before the line that closes it and before the blank lines, and the comment
    // lines indented no deeper than its header, that come before that line.
    [[nodiscard]] int FoldSpanLines(int line, int foldIndex) override;
    // Indentation width of a line's leading blanks (a tab runs to the next multiple of eight);
    // -1 for a line of blanks or a comment line.
    [[nodiscard]] static int CodeIndent(std::string_view line);

    // The kind of a word: an entry of this instance's keyword list (byte for byte), a system
    // name, or an identifier.
    [[nodiscard]] virtual TtkTokenKind ClassifyWord(std::string_view word) const;
    // Reserved words, then predefined names; built on first use and shared by every instance.
    [[nodiscard]] virtual const TKeywordList& SharedKeywordList() const;

    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* IdentifierAttri() const { return identifierAttri_; }
    TSynHighlighterAttributes* KeyAttri() const { return keyAttri_; }
    TSynHighlighterAttributes* NonKeyAttri() const { return nonKeyAttri_; }
    TSynHighlighterAttributes* SystemAttri() const { return systemAttri_; }
    TSynHighlighterAttributes* NumberAttri() const { return numberAttri_; }
    TSynHighlighterAttributes* HexAttri() const { return hexAttri_; }
    TSynHighlighterAttributes* OctalAttri() const { return octalAttri_; }
    TSynHighlighterAttributes* FloatAttri() const { return floatAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }
    TSynHighlighterAttributes* StringAttri() const { return stringAttri_; }
    TSynHighlighterAttributes* DocStringAttri() const { return docStringAttri_; }
    TSynHighlighterAttributes* SymbolAttri() const { return symbolAttri_; }
    TSynHighlighterAttributes* ErrorAttri() const { return errorAttri_; }

protected:
    // One block type: the indented block.
    [[nodiscard]] int BlockConfigCreateCount() const override { return 1; }
    [[nodiscard]] std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index) override;

private:
    using TProc = void (TSynPythonSyn::*)();

    // Writes the members into the working range's state; the line end stores them.
    void StoreState();
    // At the line end: opens the block of a header, and ends the logical line unless it goes on.
    void FinishLine();
    [[nodiscard]] bool CountsAsLevel() const;

    // Whether the backslash at `index` ends an odd run of backslashes, so it escapes what follows.
    [[nodiscard]] bool OddBackslashes(int index) const;

    void InitProcTable();

    void NullProc();
    void SpaceProc();
    void LineBreakProc();
    void CommentProc();
    void IdentProc();
    // True when the word from `start` to `end` begins a match or case statement.
    [[nodiscard]] bool StartsSoftKeywordStatement(int start, int end) const;
    void RawStringProc();
    void UnicodeStringProc();
    void SingleQuoteProc();
    void DoubleQuoteProc();
    void NumberProc();
    void LowerProc();
    void GreaterProc();
    void SymbolProc();
    void UnknownProc();

    void StringProc(char quote);
    void ContinueString(char quote);

    std::array<TProc, 256> procTable_{};
    TKeywordList keywords_; // sorted by word
    // Per first byte, the run of keywords_ starting with it: [first, second).
    std::array<std::pair<std::uint16_t, std::uint16_t>, 128> keywordRuns_{};
    TtkTokenKind tokenId_ = tkNull;
    TRangeState range_ = rsUnKnown;
    // The quote that closes a string continued in rsMultilineString3.
    char openQuote_ = '\'';
    // The logical line: open brackets, a backslash continuation into the next line, and the
    // indentation of its first line.
    int brackets_ = 0;
    bool continued_ = false;
    int logicalIndent_ = 0;
    // Where the line's last ":" outside brackets ends, and where its comment starts; -1 for none.
    int colonEnd_ = -1;
    int commentStart_ = -1;
    bool lineFinished_ = false;

    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* identifierAttri_;
    TSynHighlighterAttributes* keyAttri_;
    TSynHighlighterAttributes* nonKeyAttri_;
    TSynHighlighterAttributes* systemAttri_;
    TSynHighlighterAttributes* numberAttri_;
    TSynHighlighterAttributes* hexAttri_;
    TSynHighlighterAttributes* octalAttri_;
    TSynHighlighterAttributes* floatAttri_;
    TSynHighlighterAttributes* spaceAttri_;
    TSynHighlighterAttributes* stringAttri_;
    TSynHighlighterAttributes* docStringAttri_;
    TSynHighlighterAttributes* symbolAttri_;
    TSynHighlighterAttributes* errorAttri_;
};

} // namespace quillet
