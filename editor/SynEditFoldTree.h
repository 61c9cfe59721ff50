// The collapsed folds of a text: a sized differential tree, so that line shifts, lookups and
// row/line conversions cost O(log n) in the number of folds.
#pragma once

#include "platform/set.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillet {

enum TFoldNodeClassification { fncHighlighter, fncHighlighterEx, fncBlockSelection };
using TFoldNodeClassifications = TSet<TFoldNodeClassification>;

// One collapsed fold. Positions are lines (1-based in the main level). Each level is a search
// tree ordered by first hidden line; a node's position is stored relative to its tree parent
// (the level's root relative to the level's base), so shifting a whole subtree is one addition.
// The balance comes from random priorities (a treap): expected logarithmic depth.
struct TSynTextFoldAVLNodeData {
    TSynTextFoldAVLNodeData* left = nullptr;
    TSynTextFoldAVLNodeData* right = nullptr;
    std::uint32_t priority = 0;
    int positionOffset = 0;  // first hidden line, relative to the tree parent (root: level base)
    int sizeSum = 0;         // merged line counts of this subtree: the lines it hides
    int mergedLineCount = 0; // lines hidden, including what nested folds reach beyond its own
    int fullCount = 0;       // the fold's own line count, as the highlighter reported it
    int foldIndex = 0;       // which foldable node of its keyword line (0 = first)
    int foldColumn = 0;      // 1-based byte column of the keyword
    int foldColumnLen = 0;
    std::intptr_t foldTypeCompatible = 0;
    TFoldNodeClassification classification = fncHighlighter;
    int visibleLines = 1; // 1: fold (keyword line shown); 0: hide
    TSynTextFoldAVLNodeData* nested =
        nullptr; // folds collapsed inside; relative to first hidden line

    [[nodiscard]] int LeftSizeSum() const { return left ? left->sizeSum : 0; }
};

// What a fold is made from; also what the tree reports about a fold.
struct TSynFoldRecord {
    int firstHidden = 0; // 1-based line
    int lineCount = 0;   // own line count
    int foldIndex = 0;
    int foldColumn = 0; // 1-based byte column
    int foldColumnLen = 0;
    std::intptr_t foldTypeCompatible = 0;
    TFoldNodeClassification classification = fncHighlighter;
    int visibleLines = 1;
    // Reported only:
    int mergedLineCount = 0;
    int depth = 0; // 0 = main level

    // The line that shows the fold's button: the line above a fold's hidden lines, or a hide's
    // first hidden line.
    [[nodiscard]] int KeywordLine() const { return firstHidden - visibleLines; }
};

// A fold of the main level: the node, its absolute first hidden line and the lines hidden
// before it.
struct TSynFoldHandle {
    TSynTextFoldAVLNodeData* node = nullptr;
    int startLine = 0;
    int hiddenBefore = 0;
    [[nodiscard]] bool IsValid() const { return node != nullptr; }
};

class TSynTextFoldAVLTree {
public:
    TSynTextFoldAVLTree() = default;
    ~TSynTextFoldAVLTree();
    TSynTextFoldAVLTree(const TSynTextFoldAVLTree&) = delete;
    TSynTextFoldAVLTree& operator=(const TSynTextFoldAVLTree&) = delete;

    void Clear();
    [[nodiscard]] bool IsEmpty() const { return root_ == nullptr; }
    // Changes with every change of which lines are hidden (not with column changes).
    [[nodiscard]] std::uint64_t Version() const { return version_; }
    // Stores a fold by the nesting rules; false (and logged) when one with the same first
    // hidden line and fold index exists at the level it belongs to, or it hides nothing.
    bool Insert(const TSynFoldRecord& fold);
    // Removes exactly the fold starting at `firstHidden` with `foldIndex`, at any depth; what was
    // nested in it stays collapsed at its place.
    bool RemoveFold(int firstHidden, int foldIndex);
    // Removes every fold that hides `lineNo` (at any depth) so that the line shows; folds nested
    // in a removed one stay. Returns the smallest first hidden line removed, or 0.
    int RemoveFoldsHiding(int lineNo);

    // -- the view
    [[nodiscard]] int HiddenLineCount() const { return root_ ? root_->sizeSum : 0; }
    [[nodiscard]] bool IsHidden(int lineNo) const;
    // Among visible lines; a hidden line gives the position of the visible line above it.
    [[nodiscard]] int ViewPosOfLine(int lineNo) const;
    // The text line at a view position (positions past the end run on past the text).
    [[nodiscard]] int LineOfViewPos(int viewPos) const;
    // Main-level lookups.
    [[nodiscard]] TSynFoldHandle FoldHidingLine(int lineNo) const;
    [[nodiscard]] TSynFoldHandle FoldStartingAt(int firstHidden) const;
    [[nodiscard]] TSynFoldHandle FirstFoldAtOrAfter(int firstHidden) const;
    // Up to `maxCount` main-level folds from the first one starting at or after `firstHidden`,
    // in line order: O(log n + maxCount).
    [[nodiscard]] std::vector<TSynFoldRecord> MainFoldsFrom(int firstHidden, int maxCount) const;
    // Every fold, at any depth, whose hidden lines (merged) hold `lineNo`, outermost first.
    [[nodiscard]] std::vector<TSynFoldRecord> FoldsHolding(int lineNo) const;

    // -- edits (1-based lines)
    // `count` lines inserted so that the first new one is `firstNew`: a split of line
    // firstNew - 1 at byte `splitByte` (folds whose keyword starts before it stay there).
    void LinesInserted(int firstNew, int count, int splitByte);
    // Lines first .. first + count - 1 removed. Folds whose keyword line goes are removed; what
    // they held collapsed stays.
    void LinesDeleted(int first, int count);
    // Bytes inserted (count > 0) or removed at byte `byteX` of `lineNo`: keyword columns from
    // there on move.
    void ColumnsChanged(int lineNo, int byteX, int count);

    // -- reading
    // Every fold at every depth whose keyword line lies in [firstLine, lastLine], in line order.
    [[nodiscard]] std::vector<TSynFoldRecord> FoldsWithKeywordIn(int firstLine, int lastLine) const;
    [[nodiscard]] std::vector<TSynFoldRecord> AllFolds() const;
    // Empty when every stored sum, order and nesting bound holds; else what is wrong.
    [[nodiscard]] std::string CheckConsistency() const;

private:
    std::uint32_t NextPriority();

    TSynTextFoldAVLNodeData* root_ = nullptr;
    std::uint32_t seed_ = 0x9E3779B9u;
    std::uint64_t version_ = 0;
};

} // namespace quillet
