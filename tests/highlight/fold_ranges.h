// Fold readers of a highlighter scanned over a whole text in its own line store, as the gutter
// and the folded view see them, written out one line at a time for a compact expected string.
#pragma once

#include "highlight/SynEditHighlighterFoldBase.h"
#include "tests/highlight/line_tokens.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace quillet::testing {

// "fold depth/lowest" of the working range: the harness's line extra for highlighters that fold
// on the range's block stack.
inline std::string StackFoldLevels(TSynCustomHighlighter& hl) {
    const auto& fold = static_cast<TSynCustomFoldHighlighter&>(hl);
    return "fold " + std::to_string(fold.WorkingRange().StackDepth()) + "/" +
           std::to_string(fold.WorkingRange().LowestDepth());
}

// `hl` attached to a store holding `text`, every line scanned and the store active, for as long
// as this lives.
class TScannedText {
public:
    TScannedText(TSynCustomFoldHighlighter& hl, const std::string& text) : hl_(hl) {
        lines_.SetText(text);
        hl_.AttachLines(lines_);
        hl_.ScanPendingLines(lines_);
        hl_.SetActiveLines(&lines_);
    }
    ~TScannedText() { hl_.DetachLines(lines_); }
    TScannedText(const TScannedText&) = delete;
    TScannedText& operator=(const TScannedText&) = delete;

    [[nodiscard]] int Count() const { return lines_.Count(); }

    // The fold level at each line end, separated by spaces.
    [[nodiscard]] std::string LineEndLevels() const {
        std::string out;
        for (int i = 0; i < Count(); ++i)
            out += (i ? " " : "") + std::to_string(hl_.LineEndLevel(i));
        return out;
    }

    // "opened/closed" blocks of every group on each line, separated by spaces.
    [[nodiscard]] std::string BlockCounts() const {
        std::string out;
        for (int i = 0; i < Count(); ++i)
            out += (i ? " " : "") + std::to_string(hl_.OpenedBlockCount(i, 0)) + "/" +
                   std::to_string(hl_.ClosedBlockCount(i, 0));
        return out;
    }

private:
    TSynCustomFoldHighlighter& hl_;
    TSynEditStringList lines_;
};

// Every row gives its tokens, and the line ends in `endState`, the state a line begins in after
// ClearRange: a folding highlighter's range is a pooled object, so "ends where it began" is asked
// of the state the language reads from it (`Range()`).
template <typename Hl, typename State>
void CheckFoldingLineCases(Hl& hl, const std::vector<TClearedLineCase>& cases,
                           const std::vector<std::string>& kindNames, State endState) {
    for (const TClearedLineCase& c : cases) {
        const std::vector<TToken> got = ClearedLineTokens(hl, c.line);
        EXPECT_EQ(got, c.tokens) << c.name << "\n  got: " << Describe(got, kindNames);
        EXPECT_EQ(hl.Range(), endState) << c.name;
    }
}

// A text and the fold level expected at each of its line ends, separated by spaces.
struct TLineEndLevelsCase {
    const char* text;
    const char* levels;
};

// Scans each case's text with a fresh `Hl` and compares the levels at its line ends.
template <typename Hl> void ExpectLineEndLevels(std::span<const TLineEndLevelsCase> cases) {
    for (const TLineEndLevelsCase& c : cases) {
        Hl hl;
        EXPECT_EQ(TScannedText(hl, c.text).LineEndLevels(), c.levels) << c.text;
    }
}

} // namespace quillet::testing
