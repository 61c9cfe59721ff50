// The diff and patch highlighter: file headers, hunk headers, added, removed and context lines.
// Inside a hunk the lines its header announced are counted down in the range, so a removed line
// that reads "--- x" is not taken for a file header.
#pragma once

#include "highlight/SynHighlighterScanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class TSynDiffSyn : public TSynScannerBase {
public:
    enum TtkTokenKind : int {
        tkHeader, // diff --git, Index:, git's extended header lines
        tkFile,   // --- and +++ (*** in context diffs)
        tkHunk,   // @@ -a,b +c,d @@
        tkAdded,
        tkRemoved,
        tkChanged, // ! in context diffs
        tkContext,
        tkComment, // \ No newline at end of file
        tkText,    // any other line, and what follows a hunk header
        tkSpace,
        tkNull,
    };

    // Bits of the range per count of lines still to come in a hunk (old side low, new side
    // high); longer hunks are held at the largest count.
    static constexpr unsigned kCountBits = sizeof(TSynRangeValue) >= 8 ? 31 : 15;
    static constexpr std::uint32_t kMaxCount = (std::uint32_t(1) << kCountBits) - 1;

    TSynDiffSyn();

    [[nodiscard]] std::string LanguageTitle() const override { return "Diff"; }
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

    // Lines of the hunk still to come on the old and on the new side.
    [[nodiscard]] std::uint32_t OldLeft() const { return oldLeft_; }
    [[nodiscard]] std::uint32_t NewLeft() const { return newLeft_; }
    [[nodiscard]] static TSynRangeValue PackRange(std::uint32_t oldLeft, std::uint32_t newLeft) {
        return TSynRangeValue(oldLeft) | (TSynRangeValue(newLeft) << kCountBits);
    }

    TSynHighlighterAttributes* HeaderAttri() const { return headerAttri_; }
    TSynHighlighterAttributes* FileAttri() const { return fileAttri_; }
    TSynHighlighterAttributes* HunkAttri() const { return hunkAttri_; }
    TSynHighlighterAttributes* AddedAttri() const { return addedAttri_; }
    TSynHighlighterAttributes* RemovedAttri() const { return removedAttri_; }
    TSynHighlighterAttributes* ChangedAttri() const { return changedAttri_; }
    TSynHighlighterAttributes* ContextAttri() const { return contextAttri_; }
    TSynHighlighterAttributes* CommentAttri() const { return commentAttri_; }
    TSynHighlighterAttributes* TextAttri() const { return textAttri_; }
    TSynHighlighterAttributes* SpaceAttri() const { return spaceAttri_; }

private:
    using TProc = void (TSynDiffSyn::*)();

    void InitProcTable();

    // Line-start routines: each sets lineKind_ and counts the line against the open hunk.
    void PlusProc();
    void MinusProc();
    void SpaceLineProc();
    void BackslashProc();
    void AtProc();
    void StarProc();
    void BangProc();
    void OtherProc();

    [[nodiscard]] bool InHunk() const { return oldLeft_ > 0 || newLeft_ > 0; }
    [[nodiscard]] bool StartsWith(std::string_view prefix) const;
    [[nodiscard]] bool EndsWith(std::string_view suffix) const;
    // Reads "@@ -a[,b] +c[,d] @@" and opens the hunk; false, with no hunk open, otherwise.
    bool OpenHunk();
    void HeaderOrText();

    std::array<TProc, 256> procTable_{};
    TtkTokenKind tokenId_ = tkNull;
    TtkTokenKind lineKind_ = tkText;
    std::uint32_t oldLeft_ = 0;
    std::uint32_t newLeft_ = 0;
    // Where the hunk header's "@@ ... @@" ends on a hunk line; 0 when it has no closing "@@".
    int hunkEnd_ = 0;

    TSynHighlighterAttributes* headerAttri_;
    TSynHighlighterAttributes* fileAttri_;
    TSynHighlighterAttributes* hunkAttri_;
    TSynHighlighterAttributes* addedAttri_;
    TSynHighlighterAttributes* removedAttri_;
    TSynHighlighterAttributes* changedAttri_;
    TSynHighlighterAttributes* contextAttri_;
    TSynHighlighterAttributes* commentAttri_;
    TSynHighlighterAttributes* textAttri_;
    TSynHighlighterAttributes* spaceAttri_;
};

} // namespace quillet
