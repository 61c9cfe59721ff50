// Code folding: which lines hide inside collapsed folds, the fold capabilities of the rows on
// screen, folding and unfolding, folds following edits, and fold descriptions for the clipboard.
#pragma once

#include "editor/SynEditFoldTree.h"
#include "editor/SynEditMarkup.h"
#include "editor/SynEditRowMap.h"
#include "highlight/SynEditHighlighterFoldBase.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

class TSynEditCaret;
class TSynEditSelection;

// The one crossing between the two ways folding counts lines: the folding API and the text count
// 0-based indexes; the fold tree, the row map, the caret and the callbacks 1-based line numbers.
// Every conversion goes through these.
namespace foldlines {
[[nodiscard]] constexpr int ToLineNo(int index) {
    return index + 1;
}
[[nodiscard]] constexpr int ToIndex(int lineNo) {
    return lineNo - 1;
}
// The tree line where a fold whose keyword is on line `index` starts hiding (the line below),
// and the keyword line of a fold that starts hiding at tree line `firstHidden`.
[[nodiscard]] constexpr int HiddenStartBelow(int index) {
    return ToLineNo(index + 1);
}
[[nodiscard]] constexpr int KeywordIndexAbove(int firstHidden) {
    return ToIndex(firstHidden) - 1;
}
} // namespace foldlines

enum TSynEditFoldLineCapability {
    cfFoldStart,
    cfHideStart,
    cfFoldBody,
    cfFoldEnd,
    cfCollapsedFold,
    cfCollapsedHide,
    cfSingleLineHide,
};
using TSynEditFoldLineCapabilities = TSet<TSynEditFoldLineCapability>;

// One foldable node of a line as folding needs it.
struct TSynFoldNodeDesc {
    int lineCount = 0; // lines below the keyword line that the block covers
    int column = 0;    // 1-based byte column of the keyword
    int columnLen = 0;
    std::intptr_t foldTypeCompatible = 0;
    TFoldNodeClassification classification = fncHighlighter;
    bool canFold = true;
    bool canHide = false;
};

// Which lines can fold: the folding highlighter and a block selection over several lines.
class TSynEditFoldProvider {
public:
    explicit TSynEditFoldProvider(TSynEditStrings& lines) : lines_(lines) {}
    void SetHighlighter(TSynCustomFoldHighlighter* highlighter) { highlighter_ = highlighter; }
    [[nodiscard]] TSynCustomFoldHighlighter* Highlighter() const { return highlighter_; }
    void SetSelection(const TSynEditSelection* selection) { selection_ = selection; }
    [[nodiscard]] const TSynEditSelection* Selection() const { return selection_; }
    // Brings the highlighter's pending lines up to `lastIndex` up to date before a run of
    // questions about them; the lines below wait until something asks for them.
    void Prepare(int lastIndex) { (void)ReadyTo(lastIndex); }

    [[nodiscard]] bool CanFold() const;
    // 0-based line indexes.
    [[nodiscard]] TSynEditFoldLineCapabilities LineCapabilities(int index);
    [[nodiscard]] TFoldNodeClassifications LineClassification(int index) const;
    // Foldable nodes of a line (the selection's node last).
    [[nodiscard]] int FoldOpenCount(int index);
    [[nodiscard]] TSynFoldNodeDesc FoldOpenInfo(int index, int k);
    // The highlighter's opening foldable nodes of a line, in line order.
    [[nodiscard]] std::vector<TSynFoldNodeInfo> NodeInfoList(int index);
    // The node that closes the k-th foldable node of a line; Actions hold sfaInvalid when none.
    [[nodiscard]] TSynFoldNodeInfo ClosingNode(int index, int k);

private:
    // The highlighter reads the viewed lines, brought up to date.
    TSynCustomFoldHighlighter* Ready();
    // The same for a question about lines up to `lastIndex` only (a line's own nodes and
    // counts need the ranges of that line and the one before).
    TSynCustomFoldHighlighter* ReadyTo(int lastIndex);
    [[nodiscard]] bool SelectionSpans(int& firstIndex, int& lastIndex) const;

    TSynEditStrings& lines_;
    TSynCustomFoldHighlighter* highlighter_ = nullptr;
    const TSynEditSelection* selection_ = nullptr;
};

// What the gutter's fold menu shows for a block open at a line.
struct TSynFoldOpenInfo {
    int startIndex = 0; // 0-based keyword line
    int column = 0;     // 1-based byte column
    int columnLen = 0;
    std::string keyword;
    int nodeCount = 0; // foldable nodes on its line
    int foldIndex = 0;
    bool canFold = false;
    bool canHide = false;
};

// The layer between text lines and screen rows. It answers the control's row map, so painting,
// caret moves, scrolling and markups see hidden lines through it. Lines are 0-based indexes in
// the public API unless a name says lineNo.
//
// For the gutter:
//   RowCapabilities(row) / RowClassifications(row)   what a screen row can do (cached)
//   LineCapabilities(index)                          the same for any text line
//   IsCollapsedAt(index)                             a collapsed fold or hide shows its button here
//   FoldAtTextIndex / UnFoldAtTextIndex / ToggleAtTextIndex   what a click does
//   OpenFoldCount / OpenFoldInfo                     the blocks open at a line (fold menu)
class TSynEditFoldedView final : public TSynEditLineHider {
public:
    TSynEditFoldedView(TSynEditStrings& lines, TSynEditRowMap& rows);
    ~TSynEditFoldedView() override;
    TSynEditFoldedView(const TSynEditFoldedView&) = delete;
    TSynEditFoldedView& operator=(const TSynEditFoldedView&) = delete;

    // How the view learns the control's current highlighter (non-folding ones fold nothing).
    void SetHighlighterSource(std::function<TSynCustomHighlighter*()> source) {
        highlighterSource_ = std::move(source);
    }
    // Moving the caret into hidden lines unfolds them.
    void SetCaret(TSynEditCaret* caret);
    void SetBlockSelection(const TSynEditSelection* selection) {
        provider_.SetSelection(selection);
    }
    // Called with the first 0-based line whose folding changed.
    std::function<void(int index)> OnFoldChanged;
    // Called with 1-based lines whose cached capabilities changed (the gutter repaints them).
    std::function<void(int firstLineNo, int lastLineNo)> OnInvalidateLines;
    [[nodiscard]] TSynSelectedColor& FoldedCodeColor() { return foldedCodeColor_; }
    [[nodiscard]] TSynEditFoldProvider& Provider() { return provider_; }
    [[nodiscard]] const TSynTextFoldAVLTree& Tree() const { return tree_; }

    // -- the row map's questions
    [[nodiscard]] int HiddenLineCount() const override { return tree_.HiddenLineCount(); }
    // The rows on screen are answered from the row cache while it is current.
    [[nodiscard]] int ViewPosOfLine(int lineNo) const override;
    [[nodiscard]] int LineOfViewPos(int viewPos) const override;
    [[nodiscard]] bool IsLineHidden(int lineNo) const override { return tree_.IsHidden(lineNo); }
    // Visible lines.
    [[nodiscard]] int Count() const { return lines_.Count() - tree_.HiddenLineCount(); }
    [[nodiscard]] bool IsFoldedAtTextIndex(int index) const {
        return tree_.IsHidden(foldlines::ToLineNo(index));
    }
    [[nodiscard]] int ViewPosOfTextIndex(int index) const {
        return tree_.ViewPosOfLine(foldlines::ToLineNo(index));
    }
    [[nodiscard]] int TextIndexOfViewPos(int viewPos) const {
        return foldlines::ToIndex(tree_.LineOfViewPos(viewPos));
    }

    // -- rows (-1 .. lines in window + 1 come from the cache)
    // -1 for a row past the end of the text.
    [[nodiscard]] int TextIndexOfRow(int row) const {
        return std::max(foldlines::ToIndex(rows_.LineOfRow(row)), -1);
    }
    // The line number shown in a row, or -1.
    [[nodiscard]] int DisplayNumber(int row) const;
    [[nodiscard]] TSynEditFoldLineCapabilities RowCapabilities(int row);
    [[nodiscard]] TFoldNodeClassifications RowClassifications(int row);
    [[nodiscard]] TSynEditFoldLineCapabilities LineCapabilities(int index);
    [[nodiscard]] bool IsCollapsedAt(int index) const;
    // Rebuilds the row cache, reporting rows whose capabilities changed. Only rows whose lines
    // changed since the last rebuild ask the highlighter again.
    void RefreshRows();
    // Empty when every cached row equals what a fresh computation gives; else what differs.
    [[nodiscard]] std::string CheckRowCache();

    // -- folding
    // columnIndex: which foldable node (negative: from the last); columnCount 0: all of them.
    // visibleLines 1 folds (the line stays), 0 hides the line too.
    void FoldAtTextIndex(int index, int columnIndex = -1, int columnCount = 1,
                         bool skipExisting = false, int visibleLines = 1);
    void UnFoldAtTextIndex(int index, int columnIndex = -1, int columnCount = 0,
                           bool skipExisting = false, int visibleLines = 1);
    // Where a word move to a byte point ends: a point on a hidden line goes to the end of the
    // nearest shown line above (backwards) or the start of the one below; where there is none,
    // the point stays and the caret opens the block.
    [[nodiscard]] TPoint WordPointOnShownLine(TPoint bytePoint, bool backwards) const;
    // Shows a hidden line by removing the folds that hide it.
    void UnFoldHidingLine(int index);
    void UnfoldAll();
    // Collapses every block whose nesting is deeper than `level`; ignoreNested leaves the
    // blocks inside a collapsed one open.
    void FoldAll(int level = 0, bool ignoreNested = false);
    // Unfolds a collapsed line, else folds its innermost block.
    void ToggleAtTextIndex(int index);
    // Blocks open at a line (starting at or above it and ending at or below), outermost first.
    [[nodiscard]] std::vector<TSynFoldOpenInfo> OpenFolds(int index);
    [[nodiscard]] int OpenFoldCount(int index);
    [[nodiscard]] TSynFoldOpenInfo OpenFoldInfo(int index, int k);

    // -- edits (the line list's notifications call these)
    void LinesInsertedAtTextIndex(int index, int count, int bytePos, bool skipFix);
    void LinesDeletedAtTextIndex(int index, int count, int bytePos, bool skipFix);
    void AdjustColumns(int index, int bytePos, int count);
    // Drops the folds of these lines that no longer match a block.
    void FixFoldingAtTextIndex(int firstIndex, int lastIndex);

    void Lock();
    void Unlock();

    // -- folds that go with moved lines
    // The collapsed folds whose keyword lines and hidden lines all lie in firstIndex..lastIndex.
    [[nodiscard]] std::vector<TSynFoldRecord> CollapsedFoldsIn(int firstIndex, int lastIndex) const;
    // Collapses them again `delta` lines away, where a copy of their lines now stands.
    void CollapseAgain(const std::vector<TSynFoldRecord>& folds, int delta);

    // -- fold descriptions (what the clipboard carries)
    // The collapsed folds wholly inside the range; lastIndex or lastColumn < 0: to the end.
    [[nodiscard]] std::string GetFoldDescription(int firstIndex, int firstColumn, int lastIndex,
                                                 int lastColumn);
    // Collapses the described folds again where the text was inserted.
    void ApplyFoldDescription(int firstIndex, int firstColumn, std::string_view description);

private:
    struct TRowInfo {
        int index = -1;
        TSynEditFoldLineCapabilities baseCaps; // what the provider says of the line
        TFoldNodeClassifications baseClasses;
        TSynEditFoldLineCapabilities caps; // with the collapsed state
        TFoldNodeClassifications classes;
        void SetCollapsed(const TSynFoldRecord* collapsed);
    };
    // The fold whose hidden lines start right below a line (its state and class in `out`).
    const TSynFoldRecord* CollapsedBelow(int index, TSynFoldRecord& out) const;
    void Subscribe();
    void Unsubscribe();
    void UpdateHighlighter();
    void EnsureRows();
    [[nodiscard]] bool RowsStale() const;
    // The cached rows still map view positions to lines exactly.
    [[nodiscard]] bool MappingCached() const;
    // Lines (0-based) whose capabilities must be asked again at the next rebuild.
    void MarkLinesDirty(int firstIndex, int lastIndex);
    // Keeps the cached rows on their lines when lines above them come or go.
    void ShiftCachedRows(int index, int delta);
    [[nodiscard]] std::pair<int, int> SelectionLines() const;
    [[nodiscard]] TRowInfo ComputeRow(int index, const TSynFoldRecord* collapsed);
    void FoldChanged(int index);
    void CaretMoved();
    void TextEdited(int lineNo, int byteX, int byteLen, int lineBreaks);
    void TextEditedNow(int lineNo, int byteX, int byteLen, int lineBreaks);
    // The highlighter's report of lines whose ranges changed (0-based, inclusive); held while an
    // edit has not yet told where its lines went.
    void HighlightChanged(int firstIndex, int lastIndex);
    void TakeHeldHighlightChange();
    void RemoveFoldsOfLine(int index, int columnIndex, int columnCount, bool skipExisting,
                           int visibleLines, int& firstRemoved);

    TSynEditStrings& lines_;
    TSynEditRowMap& rows_;
    TSynEditFoldProvider provider_;
    TSynTextFoldAVLTree tree_;
    TSynSelectedColor foldedCodeColor_;
    TSynEditCaret* caret_ = nullptr;
    std::function<TSynCustomHighlighter*()> highlighterSource_;
    TSynCustomHighlighter* source_ = nullptr; // what the source gave last

    std::vector<TRowInfo> rowCache_; // rows -1 .. linesInWindow + 1
    bool rowsValid_ = false;
    // Lines whose cached capabilities are stale (0-based, inclusive; first < 0: none).
    int dirtyFirst_ = -1;
    int dirtyLast_ = -1;
    bool allRowsDirty_ = true;
    std::pair<int, int> cachedSelection_{-1, -1};
    const TSynCustomFoldHighlighter* cachedHighlighter_ = nullptr;
    int cachedTop_ = -1;
    int cachedLinesInWindow_ = -2;
    int cachedTopViewPos_ = 0;
    int cachedLineCount_ = -1;
    std::uint64_t cachedVersion_ = 0;

    int lockCount_ = 0;
    int pendingFirst_ = -1; // lines to re-check when unlocked (0-based)
    int pendingLast_ = -1;
    bool caretMovedWhileLocked_ = false;
    int highlightFirst_ = -1; // a highlight change held for the edit's TextEdited (0-based)
    int highlightLast_ = -1;
    bool inFix_ = false;
};

// The clipboard's fold record: 32-byte records of eight little-endian 32-bit integers.
struct TSynFoldDescRecord {
    int openLine = 0; // relative to the range's first line
    int openFrom = 0;
    int openTo = 0;
    int closeLine = 0;
    int closeFrom = 0;
    int closeTo = 0;
    int blockType = 0;
    int lineCount = 0;
    friend bool operator==(const TSynFoldDescRecord&, const TSynFoldDescRecord&) = default;
};
[[nodiscard]] std::string EncodeFoldDescription(const std::vector<TSynFoldDescRecord>& records);
// Trailing bytes that make no whole record are ignored.
[[nodiscard]] std::vector<TSynFoldDescRecord> DecodeFoldDescription(std::string_view bytes);

} // namespace quillet
