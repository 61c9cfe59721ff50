// The block tree, the range pool and the fold information computed from stored ranges.
#include "highlight/SynEditHighlighterFoldBase.h"

#include "platform/errors.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <map>
#include <typeinfo>

namespace quillet {

// ---- block tree

TSynCustomCodeFoldBlock::~TSynCustomCodeFoldBlock() {
    // A node owns both its own child tree and its left and right siblings, so deleting one child
    // root frees every block type stored under it, recursively.
    delete children_;
    delete left_;
    delete right_;
}

void TSynCustomCodeFoldBlock::SetBlockType(TSynBlockType value) {
    // A node's type is its sort key in the parent's child tree. Changing it in place would break
    // the search order, while the root is in no such tree.
    if (parent_) throw ESynError("Attempt to modify a FoldBlock");
    blockType_ = value;
}

TSynCustomCodeFoldBlock* TSynCustomCodeFoldBlock::Child(TSynBlockType blockType) {
    TSynCustomCodeFoldBlock* node = children_;
    while (node) {
        if (node->blockType_ == blockType) return node;
        node = blockType < node->blockType_ ? node->left_ : node->right_;
    }
    // Reached only after the search missed. Insertion may rotate another node to the top, so the
    // returned root must be stored back. Rotations relink nodes without moving them, and addresses
    // held by ranges stay valid.
    TSynCustomCodeFoldBlock* found = nullptr;
    children_ = InsertChild(children_, this, blockType, found);
    return found;
}

std::size_t TSynCustomCodeFoldBlock::NodeCount() const {
    std::size_t count = 1;
    // Walks the child tree, and each child's own subtree.
    std::vector<const TSynCustomCodeFoldBlock*> pending;
    // Starts at the child tree, not at this node's own left_ and right_: those are siblings and
    // belong to the parent's count.
    if (children_) pending.push_back(children_);
    while (!pending.empty()) {
        const TSynCustomCodeFoldBlock* node = pending.back();
        pending.pop_back();
        // The recursive call counts the node and its nested blocks, the pushes below reach its
        // siblings. A root with children A and B, where A has one child, gives 1 + 2 + 1 = 4.
        count += node->NodeCount();
        if (node->left_) pending.push_back(node->left_);
        if (node->right_) pending.push_back(node->right_);
    }
    return count;
}

TSynCustomCodeFoldBlock* TSynCustomCodeFoldBlock::InsertChild(TSynCustomCodeFoldBlock* node,
                                                              TSynCustomCodeFoldBlock* parent,
                                                              TSynBlockType blockType,
                                                              TSynCustomCodeFoldBlock*& found) {
    if (!node) {
        found = new TSynCustomCodeFoldBlock(blockType, parent);
        return found;
    }
    // An equal key goes right and would become a second node for the same type, so the caller must
    // have searched first.
    if (blockType < node->blockType_)
        node->left_ = InsertChild(node->left_, parent, blockType, found);
    else
        node->right_ = InsertChild(node->right_, parent, blockType, found);
    // Runs for each ancestor as the recursion unwinds, so heights are corrected from the new leaf
    // upwards.
    return Rebalance(node);
}

TSynCustomCodeFoldBlock* TSynCustomCodeFoldBlock::RotateLeft(TSynCustomCodeFoldBlock* node) {
    TSynCustomCodeFoldBlock* pivot = node->right_;
    node->right_ = pivot->left_;
    pivot->left_ = node;
    // The old root now hangs below the pivot, so its height has to be computed first; the pivot's
    // height is derived from it.
    node->UpdateHeight();
    pivot->UpdateHeight();
    return pivot;
}

TSynCustomCodeFoldBlock* TSynCustomCodeFoldBlock::RotateRight(TSynCustomCodeFoldBlock* node) {
    TSynCustomCodeFoldBlock* pivot = node->left_;
    node->left_ = pivot->right_;
    pivot->right_ = node;
    node->UpdateHeight();
    pivot->UpdateHeight();
    return pivot;
}

TSynCustomCodeFoldBlock* TSynCustomCodeFoldBlock::Rebalance(TSynCustomCodeFoldBlock* node) {
    node->UpdateHeight();
    const int balance = Height(node->left_) - Height(node->right_);
    if (balance > 1) {
        // A left child that leans right needs a rotation of its own first, otherwise the single
        // rotation would only move the imbalance to the other side.
        if (Height(node->left_->left_) < Height(node->left_->right_))
            node->left_ = RotateLeft(node->left_);
        return RotateRight(node);
    }
    if (balance < -1) {
        // Mirror case. Inserting 1, 3, 2 leaves 1 with right child 3, whose left child is 2:
        // rotating 3 right and then 1 left puts 2 on top with 1 and 3 below.
        if (Height(node->right_->right_) < Height(node->right_->left_))
            node->right_ = RotateRight(node->right_);
        return RotateLeft(node);
    }
    return node;
}

// ---- ranges

std::unique_ptr<TSynCustomHighlighterRange> TSynCustomHighlighterRange::Clone() const {
    return std::unique_ptr<TSynCustomHighlighterRange>(new TSynCustomHighlighterRange(*this));
}

int TSynCustomHighlighterRange::Compare(const TSynCustomHighlighterRange& other) const {
    auto order = [](auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); };
    if (int c = order(rangeState_, other.rangeState_)) return c;
    // Blocks compare by address, which works because each path of open blocks has one node in a
    // tree. Ranges from different trees would differ even with the same nesting.
    if (int c = order(std::uintptr_t(topBlock_), std::uintptr_t(other.topBlock_))) return c;
    // The lowest depth is part of the identity: two lines ending in the same block, one of which
    // closed and reopened it, need separate pooled ranges, since the per-line counts are read from
    // there.
    if (int c = order(lowestDepth_, other.lowestDepth_)) return c;
    return order(stackDepth_, other.stackDepth_);
}

TSynCustomCodeFoldBlock* TSynCustomHighlighterRange::Add(TSynBlockType blockType,
                                                         bool countsAsLevel) {
    const int maxDepth = MaxFoldLevel();
    // At the limit nothing changes, even for a block that does not count as a level. The caller
    // must then skip the matching Pop, which would close an outer block instead.
    if (maxDepth > 0 && stackDepth_ >= maxDepth) return nullptr;
    topBlock_ = topBlock_->Child(blockType);
    if (countsAsLevel) ++stackDepth_;
    return topBlock_;
}

void TSynCustomHighlighterRange::Pop(bool countsAsLevel) {
    if (!topBlock_ || !topBlock_->Parent()) return;
    topBlock_ = topBlock_->Parent();
    // countsAsLevel must match the value given to Add for this block, or the depth drifts away
    // from the blocks that are really open.
    if (countsAsLevel) --stackDepth_;
    // Remembers the dip within a line: starting at depth 2, a close and a reopen end at 2 again
    // but leave the lowest depth at 1.
    lowestDepth_ = std::min(lowestDepth_, stackDepth_);
}

void TSynCustomHighlighterRange::Clear() {
    stackDepth_ = 0;
    lowestDepth_ = 0;
    rangeState_ = 0;
    // Leaves the range without a block, and Add dereferences topBlock_, so a root must be set
    // before scanning goes on.
    topBlock_ = nullptr;
}

void TSynCustomHighlighterRange::CheckSameClass(const TSynCustomHighlighterRange& source) const {
    if (typeid(source) != typeid(*this)) throw ESynError("Range of another class");
}

void TSynCustomHighlighterRange::Assign(const TSynCustomHighlighterRange* source) {
    if (!source) {
        Clear();
        return;
    }
    CheckSameClass(*source);
    stackDepth_ = source->stackDepth_;
    lowestDepth_ = source->lowestDepth_;
    rangeState_ = source->rangeState_;
    topBlock_ = source->topBlock_;
}

// ---- pool

namespace {

// Never destroyed: a highlighter that lives in a static of its own may let go of its pool after
// this function's statics are gone.
std::map<std::type_index, std::weak_ptr<TSynCustomHighlighterRanges>>& PoolList() {
    // Weak pointers let the list find a living pool without keeping it alive; the highlighters
    // hold the owning references.
    static auto* pools = new std::map<std::type_index, std::weak_ptr<TSynCustomHighlighterRanges>>;
    return *pools;
}

} // namespace

std::shared_ptr<TSynCustomHighlighterRanges>
TSynCustomHighlighterRanges::ForClass(std::type_index highlighterClass) {
    auto& pools = PoolList();
    if (auto it = pools.find(highlighterClass); it != pools.end())
        if (auto pool = it->second.lock()) return pool;
    auto pool = std::make_shared<TSynCustomHighlighterRanges>(highlighterClass);
    pools[highlighterClass] = pool;
    return pool;
}

TSynCustomHighlighterRanges::TSynCustomHighlighterRanges(std::type_index highlighterClass)
    : highlighterClass_(highlighterClass) {}

TSynCustomHighlighterRanges::~TSynCustomHighlighterRanges() {
    auto& pools = PoolList();
    // The pool's own entry has already expired when its destructor runs. If the entry has been
    // replaced by a living pool for the same class, it is not expired and must stay.
    if (auto it = pools.find(highlighterClass_); it != pools.end() && it->second.expired())
        pools.erase(it);
}

const TSynCustomHighlighterRange*
TSynCustomHighlighterRanges::SharedRange(const TSynCustomHighlighterRange* range) {
    if (!range) return nullptr;
    // The transparent comparison looks up by raw pointer, so a state already in the pool costs no
    // clone.
    auto it = ranges_.find(range);
    if (it != ranges_.end()) return it->get();
    // The clone separates the pooled object from the working range, which keeps changing. The set
    // holds pointers, so later insertions do not move the returned range.
    return ranges_.insert(range->Clone()).first->get();
}

std::size_t TSynCustomHighlighterRanges::MemoryBytes(std::size_t rangeObjectSize) const {
    // A set node holds three links, a colour word and the owning pointer.
    constexpr std::size_t kSetNode = 4 * sizeof(void*) + sizeof(void*);
    // The caller supplies the object size because derived ranges may be larger. With 8-byte
    // pointers a set node takes 40 bytes, so ten ranges of 32 bytes add 10 * (40 + 32) = 720.
    return ranges_.size() * (kSetNode + rangeObjectSize) +
           rootBlock_.NodeCount() * sizeof(TSynCustomCodeFoldBlock);
}

// ---- fold configuration

void TSynCustomFoldConfig::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Changed();
}

void TSynCustomFoldConfig::SetModes(TSynCustomFoldConfigModes value) {
    value = value * supportedModes_;
    // Compared after the cut to supported modes, so a request that differs only in unsupported
    // modes reports no change.
    if (modes_ == value) return;
    modes_ = value;
    // Must precede Changed, so that a handler reading FoldActions sees the set for the new modes.
    UpdateFoldActions();
    Changed();
}

void TSynCustomFoldConfig::SetSupportedModes(TSynCustomFoldConfigModes value) {
    // Stored first because SetModes filters by it. Widening the supported set leaves the modes as
    // they are and reports nothing.
    supportedModes_ = value;
    const TSynCustomFoldConfigModes kept = modes_ * value;
    if (kept != modes_) SetModes(kept);
}

void TSynCustomFoldConfig::UpdateFoldActions() {
    foldActions_ = {};
    if (modes_.Empty()) return;
    foldActions_.Include(sfaFold);
    if (modes_.Contains(fmFold)) foldActions_.Include(sfaFoldFold);
    if (modes_.Contains(fmHide)) foldActions_.Include(sfaFoldHide);
}

void TSynCustomFoldConfig::Changed() {
    if (onChange_) onChange_(this);
}

void TSynCustomFoldConfig::Assign(const TSynCustomFoldConfig& source) {
    SetEnabled(source.enabled_);
    // Written before SetModes, which would otherwise cut the source's modes by the old supported
    // set. The change handler is not copied, so this configuration keeps reporting to its own
    // owner.
    supportedModes_ = source.supportedModes_;
    SetModes(source.modes_);
}

// ---- fold highlighter

TSynCustomFoldHighlighter::TSynCustomFoldHighlighter(
    std::unique_ptr<TSynCustomHighlighterRange> rangePrototype, std::type_index highlighterClass)
    : pool_(TSynCustomHighlighterRanges::ForClass(highlighterClass)),
      range_(std::move(rangePrototype)) {
    range_->Clear();
    // Clear drops the block pointer, so the root follows it. The pool is a member declared before
    // range_ and therefore outlives it.
    range_->SetTopBlock(&pool_->RootBlock());
}

TSynCustomFoldHighlighter::~TSynCustomFoldHighlighter() = default;

void TSynCustomFoldHighlighter::CreateBlockConfigs() {
    // Destroys the previous configurations, so pointers obtained earlier from BlockConfig become
    // invalid.
    configs_.clear();
    const int count = BlockConfigCreateCount();
    for (int i = 0; i < count; ++i)
        configs_.push_back(NewBlockConfig(i));
}

std::unique_ptr<TSynCustomFoldConfig> TSynCustomFoldHighlighter::NewBlockConfig(int /*index*/) {
    auto config = std::make_unique<TSynCustomFoldConfig>();
    // Capturing this is sound as long as the configuration stays owned by this highlighter, as it
    // is in configs_.
    config->SetOnChange([this](TSynCustomFoldConfig* sender) { BlockConfigChanged(sender); });
    return config;
}

void TSynCustomFoldHighlighter::BlockConfigChanged(TSynCustomFoldConfig* /*sender*/) {
    // Set before the notification, so that listeners already find the re-scan request.
    SetNeedsFullRescan(true);
    NotifyHighlightChange();
}

TSynCustomFoldConfig* TSynCustomFoldHighlighter::BlockConfig(int index) const {
    if (index < 0 || index >= int(configs_.size())) return nullptr;
    return configs_[std::size_t(index)].get();
}

void TSynCustomFoldHighlighter::SetBlockConfig(int index, const TSynCustomFoldConfig& value) {
    TSynCustomFoldConfig* config = BlockConfig(index);
    if (!config) return;
    // Assign can report twice, once for Enabled and once for the modes; the bracket encloses both.
    TSynHighlighterChangeGuard bracket(*this);
    config->Assign(value);
}

TSynFoldNodeInfo TSynCustomFoldHighlighter::FoldNodeAt(int line, int index,
                                                       TSynFoldActions /*filter*/) {
    TSynFoldNodeInfo info;
    info.Line = line;
    info.Index = index;
    // The base knows no single nodes, so the answer carries the requested position and is marked
    // invalid, in line with the count of -1.
    info.Actions = {sfaInvalid};
    return info;
}

int TSynCustomFoldHighlighter::FoldNodeCount(int /*line*/, TSynFoldActions /*filter*/) {
    return -1;
}

const TSynCustomHighlighterRange* TSynCustomFoldHighlighter::StoredRange(int line) const {
    const TSynHighlighterRangeList* ranges = ActiveRanges();
    if (!ranges || line < 0 || line >= ranges->Count()) return nullptr;
    // The cast relies on the list holding values made by CurrentRange, which are addresses of
    // pooled ranges.
    return reinterpret_cast<const TSynCustomHighlighterRange*>(ranges->RangeAt(line));
}

int TSynCustomFoldHighlighter::LineMinimumLevel(int line) const {
    const TSynCustomHighlighterRange* range = StoredRange(line);
    return range ? range->LowestDepth() : 0;
}

int TSynCustomFoldHighlighter::LineEndLevel(int line) const {
    const TSynCustomHighlighterRange* range = StoredRange(line);
    return range ? range->StackDepth() : 0;
}

int TSynCustomFoldHighlighter::OpenedBlockCount(int line, int type) {
    if (type != 0) return 0;
    // With a previous end level of 2, a line that closes one block and opens two has minimum 1 and
    // end 3: 2 opened, 1 closed. A block opened and closed within the line shows in neither count.
    return LineEndLevel(line) - LineMinimumLevel(line);
}

int TSynCustomFoldHighlighter::ClosedBlockCount(int line, int type) {
    if (type != 0 || line <= 0) return 0;
    return LineEndLevel(line - 1) - LineMinimumLevel(line);
}

int TSynCustomFoldHighlighter::NestedBlockCount(int line, int type) {
    if (type != 0) return 0;
    return LineEndLevel(line);
}

int TSynCustomFoldHighlighter::FoldLastLine(int line, int foldIndex) {
    const int lineCount = ActiveLines() ? ActiveLines()->Count() : 0;
    // With minimum 1 and end level 3, index 0 gives target 2 and index 1 gives 3; larger indexes
    // are capped at the innermost block.
    const int target = std::min(LineMinimumLevel(line) + foldIndex + 1, LineEndLevel(line));
    int i = line + 1;
    // Tests the minimum, not the end level, so a line that closes the block and opens another
    // still ends the fold.
    while (i < lineCount && LineMinimumLevel(i) >= target)
        ++i;
    return i >= lineCount ? lineCount - 1 : i;
}

int TSynCustomFoldHighlighter::FoldSpanLines(int line, int foldIndex) {
    int last = FoldLastLine(line, foldIndex);
    if (LineMinimumLevel(last) < LineEndLevel(last)) --last;
    return last - line;
}

TSynRangeValue TSynCustomFoldHighlighter::CurrentRange() const {
    // Equal states yield the same address, so callers can compare stored values as plain numbers.
    return TSynRangeValue(pool_->SharedRange(range_.get()));
}

void TSynCustomFoldHighlighter::RestoreRange(TSynRangeValue value) {
    // Copies the values into the working range, leaving the pooled object untouched. A zero value
    // clears the range, which is why the root may have to be set again.
    range_->Assign(reinterpret_cast<const TSynCustomHighlighterRange*>(value));
    if (!range_->TopBlock()) range_->SetTopBlock(&pool_->RootBlock());
}

void TSynCustomFoldHighlighter::ClearRange() {
    range_->Clear();
    range_->SetTopBlock(&pool_->RootBlock());
}

void TSynCustomFoldHighlighter::BeginLine(std::string_view text, int index) {
    TSynCustomHighlighter::BeginLine(text, index);
    // A restored range still carries the previous line's minimum. Without this reset, an earlier
    // dip would count as blocks closed on this line.
    range_->SetLowestDepth(range_->StackDepth());
}

TSynBlockType TSynCustomFoldHighlighter::TopBlockType(int depth) const {
    const TSynCustomCodeFoldBlock* node = range_->TopBlock();
    // Steps count every open block, including those that are not fold levels. Going past the root
    // ends the walk with 0.
    for (int i = 0; i < depth && node; ++i)
        node = node->Parent();
    return node ? node->BlockType() : 0;
}

TSynCustomCodeFoldBlock* TSynCustomFoldHighlighter::PushFoldBlock(TSynBlockType blockType,
                                                                  bool countsAsLevel) {
    // Returns null when the range's level limit refuses the block.
    return range_->Add(blockType, countsAsLevel);
}

void TSynCustomFoldHighlighter::PopFoldBlock(bool countsAsLevel) {
    range_->Pop(countsAsLevel);
}

} // namespace quillet
