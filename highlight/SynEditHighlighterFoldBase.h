// The folding highlighter base: the block tree, pooled immutable ranges that carry the nesting of
// open blocks, fold configurations per block type, and the per-line fold information the folded
// view, the gutter and the markups read.
//
// A language highlighter derived from TSynCustomFoldHighlighter:
//   - passes a prototype of its range class and its own class key to the constructor, then calls
//     CreateBlockConfigs() from its own constructor (NewBlockConfig is virtual);
//   - while scanning calls PushFoldBlock when a block opens and PopFoldBlock when it closes;
//     blocks that only track state are pushed with countsAsLevel = false; TopBlockType(depth)
//     tells which blocks are open;
//   - keeps its own state in the range's RangeState (or in fields of a derived range whose Clone,
//     Compare, Clear and Assign cover them), so that CurrentRange hands out one shared object per
//     distinct state and stored ranges compare by identity.
// Readers (folded view, gutter, word-group markup) make the highlighter work on their line store
// (SetActiveLines, after ScanPendingLines) and then ask, with 0-based line indexes:
//   OpenedBlockCount / ClosedBlockCount / NestedBlockCount (line, 0)   counts per line
//   FoldNodeCount / FoldNodeAt (line, index, filter)   single nodes; a count of -1 means
//                                                      "use the three counts"
//   FoldLastLine / FoldSpanLines (line, foldIndex)     where a block opened on the line ends
//   BlockConfig / BlockConfigCount                     which block types fold
#pragma once

#include "highlight/SynEditHighlighter.h"
#include "platform/set.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <typeindex>
#include <vector>

namespace quillet {

// A language's fold-block type (an enumeration value); compared unsigned.
using TSynBlockType = std::uintptr_t;

// One node of the block tree: one distinct path of open blocks. Nodes never move and are never
// freed while the tree lives, so a range may hold a node's address.
class TSynCustomCodeFoldBlock {
public:
    explicit TSynCustomCodeFoldBlock(TSynBlockType blockType = 0,
                                     TSynCustomCodeFoldBlock* parent = nullptr)
        : blockType_(blockType), parent_(parent) {}
    ~TSynCustomCodeFoldBlock();
    TSynCustomCodeFoldBlock(const TSynCustomCodeFoldBlock&) = delete;
    TSynCustomCodeFoldBlock& operator=(const TSynCustomCodeFoldBlock&) = delete;

    [[nodiscard]] TSynBlockType BlockType() const { return blockType_; }
    // Only the root's type may change: raises "Attempt to modify a FoldBlock" otherwise.
    void SetBlockType(TSynBlockType value);
    [[nodiscard]] TSynCustomCodeFoldBlock* Parent() const { return parent_; }
    // The child for `blockType`, created on first use (a balanced tree search).
    TSynCustomCodeFoldBlock* Child(TSynBlockType blockType);
    // This node and every node below it.
    [[nodiscard]] std::size_t NodeCount() const;

private:
    // Inserts or finds `blockType` in the child tree rooted at `node`; returns the new subtree
    // root.
    static TSynCustomCodeFoldBlock* InsertChild(TSynCustomCodeFoldBlock* node,
                                                TSynCustomCodeFoldBlock* parent,
                                                TSynBlockType blockType,
                                                TSynCustomCodeFoldBlock*& found);
    static int Height(const TSynCustomCodeFoldBlock* node) { return node ? node->height_ : 0; }
    static TSynCustomCodeFoldBlock* Rebalance(TSynCustomCodeFoldBlock* node);
    static TSynCustomCodeFoldBlock* RotateLeft(TSynCustomCodeFoldBlock* node);
    static TSynCustomCodeFoldBlock* RotateRight(TSynCustomCodeFoldBlock* node);
    void UpdateHeight() { height_ = 1 + std::max(Height(left_), Height(right_)); }

    TSynBlockType blockType_;
    TSynCustomCodeFoldBlock* parent_;
    // Owned: the root of this node's child tree, and this node's subtrees inside its parent's
    // child tree (right holds keys >= this node's).
    TSynCustomCodeFoldBlock* children_ = nullptr;
    TSynCustomCodeFoldBlock* left_ = nullptr;
    TSynCustomCodeFoldBlock* right_ = nullptr;
    int height_ = 1;
};

// The state at a token boundary: the innermost open block, how many open blocks count as fold
// levels, the lowest of that count on the current line, and the language's own state.
class TSynCustomHighlighterRange {
public:
    TSynCustomHighlighterRange() = default;
    virtual ~TSynCustomHighlighterRange() = default;

    // A new range of this range's class with its values (the pool's template copy).
    [[nodiscard]] virtual std::unique_ptr<TSynCustomHighlighterRange> Clone() const;
    // Total order on (RangeState, TopBlock, LowestDepth, StackDepth), extended by languages;
    // 0 only for equal states.
    [[nodiscard]] virtual int Compare(const TSynCustomHighlighterRange& other) const;
    // Opens a block: TopBlock moves to its child for `blockType`. Returns the node, or none when
    // MaxFoldLevel is reached.
    virtual TSynCustomCodeFoldBlock* Add(TSynBlockType blockType, bool countsAsLevel);
    // Closes the innermost block; nothing at the root.
    virtual void Pop(bool countsAsLevel);
    // -1: unlimited.
    [[nodiscard]] virtual int MaxFoldLevel() const { return -1; }
    virtual void Clear();
    // Copies every value; a range of another class raises.
    virtual void Assign(const TSynCustomHighlighterRange* source);

    [[nodiscard]] int StackDepth() const { return stackDepth_; }
    [[nodiscard]] int LowestDepth() const { return lowestDepth_; }
    void SetLowestDepth(int value) { lowestDepth_ = value; }
    [[nodiscard]] std::uint32_t RangeState() const { return rangeState_; }
    void SetRangeState(std::uint32_t value) { rangeState_ = value; }
    [[nodiscard]] TSynCustomCodeFoldBlock* TopBlock() const { return topBlock_; }
    void SetTopBlock(TSynCustomCodeFoldBlock* value) { topBlock_ = value; }

protected:
    TSynCustomHighlighterRange(const TSynCustomHighlighterRange&) = default;
    TSynCustomHighlighterRange& operator=(const TSynCustomHighlighterRange&) = default;
    // Raises unless `source` is of this range's class.
    void CheckSameClass(const TSynCustomHighlighterRange& source) const;

private:
    int stackDepth_ = 0;
    int lowestDepth_ = 0;
    std::uint32_t rangeState_ = 0;
    TSynCustomCodeFoldBlock* topBlock_ = nullptr;
};

// One pool per highlighter class, shared by its instances: one immutable range per distinct
// state, kept as long as an instance of the class lives, so stored range values stay valid. The
// pool also owns the class's block tree, so that instances share nodes and equal states of two
// instances are the identical object.
class TSynCustomHighlighterRanges {
public:
    // The pool of `highlighterClass`, created on first use; it goes when the last holder lets go.
    [[nodiscard]] static std::shared_ptr<TSynCustomHighlighterRanges>
    ForClass(std::type_index highlighterClass);
    explicit TSynCustomHighlighterRanges(std::type_index highlighterClass);
    ~TSynCustomHighlighterRanges();
    TSynCustomHighlighterRanges(const TSynCustomHighlighterRanges&) = delete;
    TSynCustomHighlighterRanges& operator=(const TSynCustomHighlighterRanges&) = delete;

    // None for none; else the pooled range equal to `range`, added as a copy when new.
    const TSynCustomHighlighterRange* SharedRange(const TSynCustomHighlighterRange* range);
    [[nodiscard]] std::size_t Count() const { return ranges_.size(); }
    [[nodiscard]] TSynCustomCodeFoldBlock& RootBlock() { return rootBlock_; }
    // Approximate heap bytes of the pooled ranges and the block tree.
    [[nodiscard]] std::size_t MemoryBytes(std::size_t rangeObjectSize) const;

private:
    struct TLess {
        using is_transparent = void;
        bool operator()(const std::unique_ptr<TSynCustomHighlighterRange>& a,
                        const std::unique_ptr<TSynCustomHighlighterRange>& b) const {
            return a->Compare(*b) < 0;
        }
        bool operator()(const std::unique_ptr<TSynCustomHighlighterRange>& a,
                        const TSynCustomHighlighterRange* b) const {
            return a->Compare(*b) < 0;
        }
        bool operator()(const TSynCustomHighlighterRange* a,
                        const std::unique_ptr<TSynCustomHighlighterRange>& b) const {
            return a->Compare(*b) < 0;
        }
    };

    std::type_index highlighterClass_;
    std::set<std::unique_ptr<TSynCustomHighlighterRange>, TLess> ranges_;
    TSynCustomCodeFoldBlock rootBlock_;
};

enum TSynCustomFoldConfigMode { fmFold, fmHide };
using TSynCustomFoldConfigModes = TSet<TSynCustomFoldConfigMode>;

enum TSynFoldAction {
    sfaOpen,
    sfaClose,
    sfaMarkup,
    sfaFold,
    sfaFoldFold,
    sfaFoldHide,
    sfaInvalid,
    sfaDefaultCollapsed,
    sfaOneLineOpen,
    sfaOneLineClose,
    sfaLastLineClose,
};
using TSynFoldActions = TSet<TSynFoldAction>;

// How blocks of one type fold.
class TSynCustomFoldConfig {
public:
    using TChangeHandler = std::function<void(TSynCustomFoldConfig* sender)>;

    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    [[nodiscard]] TSynCustomFoldConfigModes Modes() const { return modes_; }
    // Keeps only supported modes.
    void SetModes(TSynCustomFoldConfigModes value);
    [[nodiscard]] TSynCustomFoldConfigModes SupportedModes() const { return supportedModes_; }
    void SetSupportedModes(TSynCustomFoldConfigModes value);
    // Empty without modes; else sfaFold plus sfaFoldFold / sfaFoldHide per mode.
    [[nodiscard]] TSynFoldActions FoldActions() const { return foldActions_; }
    void SetOnChange(TChangeHandler handler) { onChange_ = std::move(handler); }
    // Copies Enabled, the supported modes and the modes.
    void Assign(const TSynCustomFoldConfig& source);

private:
    void UpdateFoldActions();
    void Changed();

    bool enabled_ = false;
    TSynCustomFoldConfigModes modes_{fmFold};
    TSynCustomFoldConfigModes supportedModes_{fmFold};
    TSynFoldActions foldActions_{sfaFold, sfaFoldFold};
    TChangeHandler onChange_;
};

// One fold node of a line.
struct TSynFoldNodeInfo {
    int Line = 0;      // 0-based
    int Index = 0;     // among the line's nodes that passed the filter
    int TokenFrom = 0; // 0-based byte offset of the keyword or opener
    int TokenTo = 0;
    int FoldLevelBefore = 0;
    int FoldLevelAfter = 0;
    int NestLevelBefore = 0;
    int NestLevelAfter = 0;
    TSynFoldActions Actions;
    TSynBlockType BlockType = 0;
    TSynBlockType CompatibleType = 0;
    int Group = 0;
};

class TSynCustomFoldHighlighter : public TSynCustomHighlighter {
public:
    ~TSynCustomFoldHighlighter() override;

    // -- fold configuration
    [[nodiscard]] virtual TSynCustomFoldConfig* BlockConfig(int index) const;
    // Inside a change bracket: the configuration at `index` takes `value`.
    virtual void SetBlockConfig(int index, const TSynCustomFoldConfig& value);
    [[nodiscard]] virtual int BlockConfigCount() const { return 0; }

    // -- per-line fold information (0-based lines, on ActiveLines)
    // Nodes whose actions hold every member of `filter` (empty: all), in line order.
    [[nodiscard]] virtual TSynFoldNodeInfo FoldNodeAt(int line, int index, TSynFoldActions filter);
    // -1: this highlighter reports no single nodes.
    [[nodiscard]] virtual int FoldNodeCount(int line, TSynFoldActions filter);
    // Levels from the stored ranges: the level at the line end and the lowest on the line.
    [[nodiscard]] virtual int LineMinimumLevel(int line) const;
    [[nodiscard]] virtual int LineEndLevel(int line) const;
    // Blocks opened on the line, closed on it, and open at its end; `type` 0 counts all groups.
    [[nodiscard]] virtual int OpenedBlockCount(int line, int type);
    [[nodiscard]] virtual int ClosedBlockCount(int line, int type);
    [[nodiscard]] virtual int NestedBlockCount(int line, int type);
    [[nodiscard]] virtual int FoldGroupCount() const { return 1; }
    [[nodiscard]] virtual int FoldGroupOfNode(int /*line*/, int /*index*/, bool /*closingNodes*/) {
        return 0;
    }
    // The line where the foldIndex-th block opened on `line` (outermost first) ends; the last
    // line when it never closes.
    [[nodiscard]] virtual int FoldLastLine(int line, int foldIndex);
    // Lines the fold covers below `line`; one less when the closing line opens a block again.
    [[nodiscard]] virtual int FoldSpanLines(int line, int foldIndex);

    // -- state
    [[nodiscard]] TSynRangeValue CurrentRange() const override;
    void RestoreRange(TSynRangeValue value) override;
    void ClearRange() override;
    void BeginLine(std::string_view text, int index) override;
    // The type of the block `depth` levels out from the innermost; 0 outside the tree.
    [[nodiscard]] TSynBlockType TopBlockType(int depth = 0) const;
    [[nodiscard]] const TSynCustomHighlighterRange& WorkingRange() const { return *range_; }
    [[nodiscard]] TSynCustomHighlighterRanges& RangePool() const { return *pool_; }
    [[nodiscard]] TSynCustomCodeFoldBlock& RootBlock() const { return pool_->RootBlock(); }

    // The stored range of a line of ActiveLines; none when unscanned or out of the text.
    [[nodiscard]] const TSynCustomHighlighterRange* StoredRange(int line) const;

protected:
    // `rangePrototype` fixes the range class; `highlighterClass` names the pool to share.
    TSynCustomFoldHighlighter(std::unique_ptr<TSynCustomHighlighterRange> rangePrototype,
                              std::type_index highlighterClass);

    // Sizes the configuration array by BlockConfigCreateCount and fills it by NewBlockConfig;
    // called by the language's constructor.
    void CreateBlockConfigs();
    [[nodiscard]] virtual int BlockConfigCreateCount() const { return 0; }
    // Disabled, reporting to BlockConfigChanged.
    [[nodiscard]] virtual std::unique_ptr<TSynCustomFoldConfig> NewBlockConfig(int index);
    // Ranges change: asks listeners for a full re-scan.
    virtual void BlockConfigChanged(TSynCustomFoldConfig* sender);

    virtual TSynCustomCodeFoldBlock* PushFoldBlock(TSynBlockType blockType, bool countsAsLevel);
    virtual void PopFoldBlock(bool countsAsLevel);
    [[nodiscard]] virtual int LineStartFoldLevel() const { return range_->LowestDepth(); }
    [[nodiscard]] virtual int CurrentFoldLevel() const { return range_->StackDepth(); }
    [[nodiscard]] TSynCustomHighlighterRange& MutableRange() { return *range_; }

private:
    std::vector<std::unique_ptr<TSynCustomFoldConfig>> configs_;
    std::shared_ptr<TSynCustomHighlighterRanges> pool_;
    std::unique_ptr<TSynCustomHighlighterRange> range_;
};

} // namespace quillet
