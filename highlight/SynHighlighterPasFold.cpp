// Fold structure of the Pascal highlighter: its range and range store, opening and closing
// blocks while scanning, the fold nodes of a line, the per-group levels, and the dividers.
#include "highlight/SynHighlighterPas.h"

#include "platform/scope_guard.h"
#include "text/SynEditTextBase.h"

#include <algorithm>

namespace quillet {

namespace {

// One bit for each type from cfbtBeginEnd up to and including cfbtNone. cfbtNone is 23, so this is
// (1u << 24) - 1. These sets are 32 bits wide, which limits how many types can be added.
constexpr std::uint32_t kAllTypes = (1u << (cfbtNone + 1)) - 1;

// Folds the variants of a block into one type for the CompatibleType field of a node, so that, for
// example, a cfbtTopBeginEnd node and a cfbtBeginEnd node carry the same value there.
TSynBlockType CompatibleType(TPascalCodeFoldBlockType t) {
    switch (t) {
    case cfbtTopBeginEnd:
        return cfbtBeginEnd;
    case cfbtLocalVarType:
        return cfbtVarType;
    case cfbtAnsiComment:
    case cfbtBorCommand:
        return cfbtNestedComment;
    default:
        return t;
    }
}

template <typename T> int Order(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The Pascal type of the block `depth` levels out from the innermost of `range`; cfbtNone
// outside the tree.
TPascalCodeFoldBlockType BlockTypeAt(const TSynCustomHighlighterRange& range, int depth) {
    // The walk may run off the stack, which leaves node null. The root is the one block without a
    // parent and stands for no Pascal block, so both cases give cfbtNone.
    const TSynCustomCodeFoldBlock* node = range.TopBlock();
    for (int i = 0; i < depth && node; ++i)
        node = node->Parent();
    if (!node || !node->Parent()) return cfbtNone;
    // A block whose folding is off is stored with kPasNotFoldableOffset added. The remainder
    // undoes this: cfbtProcedure is 3, is stored as 27 when off, and 27 % 24 is 3 again.
    return TPascalCodeFoldBlockType(node->BlockType() % kPasNotFoldableOffset);
}

} // namespace

// ---- range

std::unique_ptr<TSynCustomHighlighterRange> TSynPasSynRange::Clone() const {
    // The copy constructor is private, so std::make_unique could not call it; the plain new inside
    // a member can.
    return std::unique_ptr<TSynCustomHighlighterRange>(new TSynPasSynRange(*this));
}

// The cast needs `other` to be a Pascal range too. Each field that can differ between two line
// ends has to take part, or ranges that differ only in that field would compare as equal.
int TSynPasSynRange::Compare(const TSynCustomHighlighterRange& other) const {
    if (int c = TSynCustomHighlighterRange::Compare(other)) return c;
    const auto& o = static_cast<const TSynPasSynRange&>(other);
    if (int c = Order(mode_, o.mode_)) return c;
    if (int c = Order(bracketNestLevel_, o.bracketNestLevel_)) return c;
    if (int c = Order(sectionCloseFix_, o.sectionCloseFix_)) return c;
    if (int c = Order(foldableLevel_, o.foldableLevel_)) return c;
    if (int c = Order(foldableMinLevel_, o.foldableMinLevel_)) return c;
    return Order(foldableCloseFix_, o.foldableCloseFix_);
}

// countsAsLevel must be the same here and in the Pop of the same block, otherwise foldableLevel_
// drifts away from the number of foldable blocks on the stack.
TSynCustomCodeFoldBlock* TSynPasSynRange::Add(TSynBlockType blockType, bool countsAsLevel) {
    // Every block counts in StackDepth; only foldable ones in FoldableLevel.
    TSynCustomCodeFoldBlock* node = TSynCustomHighlighterRange::Add(blockType, true);
    // A null node means the base added no block, so the count must stay as it is.
    if (node && countsAsLevel) ++foldableLevel_;
    return node;
}

void TSynPasSynRange::Pop(bool countsAsLevel) {
    // The root block is never popped, and the counters stay untouched when only the root is left.
    if (!TopBlock() || !TopBlock()->Parent()) return;
    if (countsAsLevel) {
        --foldableLevel_;
        // Keeps the lowest level reached, which a later Add does not raise again. From level 2 a
        // Pop gives level 1 and minimum 1; opening another block gives level 2 with the minimum
        // still 1.
        foldableMinLevel_ = std::min(foldableMinLevel_, foldableLevel_);
    }
    TSynCustomHighlighterRange::Pop(true);
}

// mode_ is not reset here, so a caller that needs a certain compiler mode after clearing has to
// set it.
void TSynPasSynRange::Clear() {
    TSynCustomHighlighterRange::Clear();
    bracketNestLevel_ = 0;
    sectionCloseFix_ = 0;
    foldableLevel_ = 0;
    foldableCloseFix_ = 0;
    foldableMinLevel_ = 0;
}

// A null source gives a cleared range, with the mode kept. Any other source must be a Pascal range
// because of the cast below.
void TSynPasSynRange::Assign(const TSynCustomHighlighterRange* source) {
    TSynCustomHighlighterRange::Assign(source);
    if (!source) {
        Clear();
        return;
    }
    const auto& s = static_cast<const TSynPasSynRange&>(*source);
    mode_ = s.mode_;
    bracketNestLevel_ = s.bracketNestLevel_;
    sectionCloseFix_ = s.sectionCloseFix_;
    foldableLevel_ = s.foldableLevel_;
    foldableCloseFix_ = s.foldableCloseFix_;
    foldableMinLevel_ = s.foldableMinLevel_;
}

TSynHighlighterPasRangeList::TSynHighlighterPasRangeList() {
    // Row() reads the storage as TRow, so the item size has to be set to that of TRow before any
    // row is used.
    SetItemSize(int(sizeof(TRow)));
}

// ---- opening and closing blocks while scanning

void TSynPasSyn::AddNode(TSynFoldNodeInfo node) {
    node.Line = LineIndex();
    // This is the position among all nodes of the line. FoldNodeAt replaces it in its copy with
    // the position under the filter asked for.
    node.Index = int(nodes_.size());
    node.CompatibleType = CompatibleType(TPascalCodeFoldBlockType(node.BlockType));
    if (node.Actions.Contains(sfaClose)) {
        // A block opened earlier on this line: the pair folds nothing.
        for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
            TSynFoldNodeInfo& open = *it;
            // The levels must meet as well as the type and group: an opener that went from 1 to 2
            // pairs with a closer that starts at 2. The search runs backwards, so of several
            // candidates the nearest opener wins.
            if (!open.Actions.Contains(sfaOpen) || open.BlockType != node.BlockType ||
                open.Group != node.Group || open.FoldLevelAfter != node.FoldLevelBefore)
                continue;
            open.Actions.Include(sfaOneLineOpen);
            node.Actions.Include(sfaOneLineClose);
            // A pair that can be hidden stays an open and close pair and loses only sfaFoldFold.
            // Any other pair loses sfaFold, so queries for foldable nodes pass over it. It also
            // loses sfaOpen, which keeps the opener from being paired twice: nested blocks with
            // folding off all have the same fold level, so the levels alone would not tell them
            // apart.
            if (open.Actions.Contains(sfaFoldHide)) {
                open.Actions.Exclude(sfaFoldFold);
                node.Actions.Exclude(sfaFoldFold);
            } else {
                open.Actions.Exclude(sfaOpen).Exclude(sfaFold);
                node.Actions.Exclude(sfaClose).Exclude(sfaFold);
            }
            break;
        }
    }
    nodes_.push_back(node);
}

// Pushes the block even when its folding is off, since the grammar still needs it on the stack,
// and records a node only during CollectNodes. The levels are read before the push because the
// node reports both sides of it.
void TSynPasSyn::StartBlock(TPascalCodeFoldBlockType type) {
    const TSynCustomFoldConfig* config = BlockConfig(int(type));
    const bool foldable = config && config->Enabled();
    const int levelBefore = Range().FoldableLevel();
    const int nestBefore = Range().StackDepth();
    if (!PushFoldBlock(foldable ? TSynBlockType(type) : type + kPasNotFoldableOffset, foldable))
        return;
    if (!collecting_) return;
    TSynFoldNodeInfo node;
    // A nested comment opener lies inside the comment token: it is the two or one bytes before.
    node.TokenTo = run_;
    // With run_ at 7 and a '*' at index 6, the opener is two bytes long and starts at 5; after a
    // brace it would start at 6.
    node.TokenFrom =
        type == cfbtNestedComment ? run_ - (line_[run_ - 1] == '*' ? 2 : 1) : tokenPos_;
    // Only the two slashes count as the opener, however far the scanner has already run into the
    // comment.
    if (type == cfbtSlashComment) node.TokenTo = tokenPos_ + 2;
    node.Actions = {sfaOpen};
    if (foldable) {
        node.Actions += config->FoldActions();
        // Text in front of the opener would vanish with the block, so hiding is offered only when
        // the block starts its line.
        if (!atLineStart_) node.Actions.Exclude(sfaFoldHide);
    }
    if (PasTypeIn(type, kPasMarkupTypes)) node.Actions.Include(sfaMarkup);
    node.BlockType = type;
    node.Group = 1;
    node.FoldLevelBefore = levelBefore;
    // With folding off, the actions never get sfaFold, so the fold level stays the same while the
    // nest level below still rises by one.
    node.FoldLevelAfter = levelBefore + (node.Actions.Contains(sfaFold) ? 1 : 0);
    node.NestLevelBefore = nestBefore;
    node.NestLevelAfter = nestBefore + 1;
    AddNode(node);
}

// Counterpart of StartBlock. With only the root left it does nothing, so a stray closing keyword
// does no harm to the stack.
void TSynPasSyn::EndBlock(bool section, bool markup) {
    const TSynCustomCodeFoldBlock* top = WorkingRange().TopBlock();
    if (!top || !top->Parent()) return;
    const TSynBlockType stored = top->BlockType();
    // Taken from the stored type and not from the current configuration, so the pop counts the
    // block just as its push did. It has to be read before PopFoldBlock removes the block.
    const bool foldable = stored < kPasNotFoldableOffset;
    const auto type = TPascalCodeFoldBlockType(stored % kPasNotFoldableOffset);
    const int levelBefore = Range().FoldableLevel();
    const int nestBefore = Range().StackDepth();
    PopFoldBlock(foldable);
    TSynPasSynRange& range = Range();
    // Example: the line starts at depth 3 and a section close brings it to 2. The fix becomes -1,
    // and LineEndLevel of the previous line gives 3 - 1 = 2. lineStartDepth_ drops to 2 as well,
    // so a second section closed here is compared with the new depth. No node is added, as the end
    // does not belong to this line.
    if (section && atLineStart_ && range.StackDepth() < lineStartDepth_) {
        // Closed before anything else on this line: it ends on the previous line.
        range.SetSectionCloseFix(range.SectionCloseFix() - 1);
        --lineStartDepth_;
        // Tested on its own, because a block with folding off lowers the stack depth but not the
        // foldable level.
        if (range.FoldableLevel() < lineStartFoldable_) {
            range.SetFoldableCloseFix(range.FoldableCloseFix() - 1);
            --lineStartFoldable_;
        }
        return;
    }
    if (!collecting_) return;
    TSynFoldNodeInfo node;
    node.TokenFrom = tokenPos_;
    // A section ends where something else begins and has no closing word of its own, so its node
    // gets no token end and, below, no markup.
    node.TokenTo = section ? 0 : run_;
    node.Actions = {sfaClose};
    if (foldable) node.Actions.Include(sfaFold);
    if (markup && !section && PasTypeIn(type, kPasMarkupTypes)) node.Actions.Include(sfaMarkup);
    node.BlockType = type;
    node.Group = 1;
    node.FoldLevelBefore = levelBefore;
    node.FoldLevelAfter = levelBefore - (foldable ? 1 : 0);
    node.NestLevelBefore = nestBefore;
    node.NestLevelAfter = nestBefore - 1;
    AddNode(node);
}

// Regions and conditional sections may cross code blocks, so they never go on the fold stack. They
// are only counted in info_; any type other than cfbtRegion is counted as a conditional section.
void TSynPasSyn::StartGroupBlock(TPascalCodeFoldBlockType type) {
    const TSynCustomFoldConfig* config = BlockConfig(int(type));
    const bool enabled = config && config->Enabled();
    std::uint16_t& end = type == cfbtRegion ? info_.RegionEndLevel : info_.IfDefEndLevel;
    const int before = end;
    // Stops at the top of the 16-bit range, where one more step would wrap to 0. A type with
    // folding off is not counted but still gives a node.
    if (enabled && end < 0xFFFF) ++end;
    if (!collecting_) return;
    TSynFoldNodeInfo node;
    node.TokenFrom = tokenPos_;
    node.TokenTo = run_;
    node.Actions = {sfaOpen};
    if (enabled) {
        node.Actions += config->FoldActions();
        if (!atLineStart_) node.Actions.Exclude(sfaFoldHide);
    }
    node.BlockType = type;
    node.Group = type == cfbtRegion ? 2 : 3;
    node.FoldLevelBefore = before;
    node.FoldLevelAfter = before + (node.Actions.Contains(sfaFold) ? 1 : 0);
    node.NestLevelBefore = before;
    node.NestLevelAfter = before + 1;
    AddNode(node);
}

void TSynPasSyn::EndGroupBlock(TPascalCodeFoldBlockType type) {
    const TSynCustomFoldConfig* config = BlockConfig(int(type));
    const bool enabled = config && config->Enabled();
    std::uint16_t& end = type == cfbtRegion ? info_.RegionEndLevel : info_.IfDefEndLevel;
    std::uint16_t& min = type == cfbtRegion ? info_.RegionMinLevel : info_.IfDefMinLevel;
    const int before = end;
    // A closer without an opener leaves the level at 0 instead of wrapping to 65535. The minimum
    // records the dip when a section is closed and another opened on one line: from 2, the end
    // level returns to 2 while the minimum stays 1.
    if (enabled && end > 0) {
        --end;
        min = std::min(min, end);
    }
    if (!collecting_) return;
    TSynFoldNodeInfo node;
    node.TokenFrom = tokenPos_;
    node.TokenTo = run_;
    node.Actions = {sfaClose};
    if (enabled) node.Actions.Include(sfaFold);
    node.BlockType = type;
    node.Group = type == cfbtRegion ? 2 : 3;
    node.FoldLevelBefore = before;
    node.FoldLevelAfter = before - (enabled && before > 0 ? 1 : 0);
    node.NestLevelBefore = before;
    node.NestLevelAfter = before - 1;
    AddNode(node);
}

// ---- fold nodes of a line

void TSynPasSyn::CollectNodes(int line) {
    TSynEditStrings* lines = ActiveLines();
    if (!lines || !ActiveRanges() || line < 0 || line >= lines->Count()) {
        nodes_.clear();
        nodesLine_ = -1;
        return;
    }
    const bool lastLine = line == lines->Count() - 1;
    const TSynRangeValue startRange = line > 0 ? ActiveRanges()->RangeAt(line - 1) : 0;
    const TSynPasRangeInfo startInfo = StoredInfo(line - 1);
    const std::string text = lines->Get(line);
    // The nodes depend on more than the text: the same words give other nodes inside a comment or
    // at another level, and the last line gets extra closing nodes. So the start state and the
    // last-line flag are part of the cache key.
    if (nodesLine_ == line && nodesLines_ == lines && nodesStartRange_ == startRange &&
        nodesStartInfo_ == startInfo && nodesLastLine_ == lastLine && nodesText_ == text)
        return;
    nodes_.clear();
    // Stays -1 until the scan has finished, so a scan cut short by an exception is not taken for a
    // valid cache.
    nodesLine_ = -1;
    {
        // Node collection is switched on for this one scan.
        collecting_ = true;
        // Resets the flag on every way out, so that ordinary scans do not add nodes to the cached
        // list.
        TScopeGuard collecting{[this] { collecting_ = false; }};
        StartAtLine(line);
        SkipToLineEnd();
        if (lastLine) {
            // Blocks still open at the end of the text close on its last line.
            tokenPos_ = run_ = lineLength_;
            while (WorkingRange().TopBlock() && WorkingRange().TopBlock()->Parent()) {
                // The mark may go only on a node this EndBlock added; otherwise back() would be an
                // unrelated node, or there would be none at all.
                const std::size_t before = nodes_.size();
                EndBlock();
                if (nodes_.size() > before) nodes_.back().Actions.Include(sfaLastLineClose);
            }
        }
    }
    nodesLine_ = line;
    nodesLines_ = lines;
    nodesStartRange_ = startRange;
    nodesStartInfo_ = startInfo;
    nodesLastLine_ = lastLine;
    nodesText_.assign(text);
}

// The pointer leads into nodes_ and is valid only until another line is collected. A null result
// means no such node.
const TSynFoldNodeInfo* TSynPasSyn::FilteredNode(int line, int index, TSynFoldActions filter) {
    CollectNodes(line);
    if (index < 0) return nullptr;
    int seen = 0;
    // A node passes when it has all the actions of the filter, and `index` counts passing nodes
    // only. For nodes open, close, open and the filter {sfaOpen}, index 1 gives the third node.
    for (const TSynFoldNodeInfo& node : nodes_)
        if ((node.Actions * filter) == filter && seen++ == index) return &node;
    return nullptr;
}

TSynFoldNodeInfo TSynPasSyn::FoldNodeAt(int line, int index, TSynFoldActions filter) {
    const TSynFoldNodeInfo* node = FilteredNode(line, index, filter);
    if (!node) return TSynCustomFoldHighlighter::FoldNodeAt(line, index, filter);
    TSynFoldNodeInfo out = *node;
    out.Index = index;
    return out;
}

// Uses the same test as FilteredNode, so the valid indexes for a filter run from 0 to this count
// minus one.
int TSynPasSyn::FoldNodeCount(int line, TSynFoldActions filter) {
    CollectNodes(line);
    return int(std::count_if(nodes_.begin(), nodes_.end(), [filter](const TSynFoldNodeInfo& n) {
        return (n.Actions * filter) == filter;
    }));
}

int TSynPasSyn::FoldGroupOfNode(int line, int index, bool closingNodes) {
    const TSynFoldNodeInfo* node = FilteredNode(line, index,
                                                closingNodes ? TSynFoldActions{sfaClose, sfaFold}
                                                             : TSynFoldActions{sfaOpen, sfaFold});
    // Groups start at 1, so 0 can stand for no such node. One-line pairs that lost sfaFold in
    // AddNode are not found either.
    return node ? node->Group : 0;
}

// ---- levels

const TSynPasSynRange* TSynPasSyn::StoredPasRange(int line) const {
    // The result may be null, so callers have to test it.
    return static_cast<const TSynPasSynRange*>(StoredRange(line));
}

int TSynPasSyn::LineEndLevel(int line) const {
    const TSynPasSynRange* range = StoredPasRange(line);
    const TSynPasSynRange* next = StoredPasRange(line + 1);
    // The fix is zero or negative. It takes off the sections that the next line closed at its very
    // start, which the stored depth of this line still includes.
    return (range ? range->StackDepth() : 0) + (next ? next->SectionCloseFix() : 0);
}

int TSynPasSyn::LineMinimumLevel(int line) const {
    const TSynPasSynRange* range = StoredPasRange(line);
    // The fix can push the end level below the lowest depth the scan of this line saw: with a
    // lowest depth of 3 and an end level of 2, the minimum is 2.
    return std::min(LineEndLevel(line), range ? range->LowestDepth() : 0);
}

int TSynPasSyn::FoldEndLevel(int line, int group, bool lastLineIsZero) const {
    // With lastLineIsZero, everything still open counts as closed at the end of the text, whatever
    // the group.
    if (lastLineIsZero && ActiveLines() && line == ActiveLines()->Count() - 1) return 0;
    if (group == 1) {
        const TSynPasSynRange* range = StoredPasRange(line);
        const TSynPasSynRange* next = StoredPasRange(line + 1);
        // The same sum as in LineEndLevel, but over foldable blocks only.
        return (range ? range->FoldableLevel() : 0) + (next ? next->FoldableCloseFix() : 0);
    }
    const TSynPasRangeInfo info = StoredInfo(line);
    return group == 2 ? info.RegionEndLevel : info.IfDefEndLevel;
}

int TSynPasSyn::FoldMinLevel(int line, int group, bool /*lastLineIsZero*/) const {
    if (group == 1) {
        const TSynPasSynRange* range = StoredPasRange(line);
        return std::min(FoldEndLevel(line, 1, false), range ? range->FoldableMinLevel() : 0);
    }
    const TSynPasRangeInfo info = StoredInfo(line);
    return group == 2 ? info.RegionMinLevel : info.IfDefMinLevel;
}

// What a line opens and leaves open is its end level above its minimum: minimum 1 and end 3 make
// two blocks. On the last line group 1 ends at 0, so the difference can be negative, hence the
// clamp. Type 0 sums all three groups.
int TSynPasSyn::OpenedBlockCount(int line, int type) {
    int total = 0;
    for (int group = 1; group <= 3; ++group)
        if (type == 0 || type == group)
            total += FoldEndLevel(line, group, group == 1) - FoldMinLevel(line, group, false);
    return std::max(total, 0);
}

int TSynPasSyn::ClosedBlockCount(int line, int type) {
    int total = 0;
    for (int group = 1; group <= 3; ++group) {
        if (type != 0 && type != group) continue;
        const int before = line > 0 ? FoldEndLevel(line - 1, group, group == 1) : 0;
        int min = FoldMinLevel(line, group, false);
        // Blocks still open on the last line count as closed there. With 3 open before it and a
        // scanned minimum of 3, the end level of 0 makes the result 3.
        if (group == 1) min = std::min(min, FoldEndLevel(line, 1, true));
        total += before - min;
    }
    return std::max(total, 0);
}

int TSynPasSyn::NestedBlockCount(int line, int type) {
    int total = 0;
    for (int group = 1; group <= 3; ++group)
        if (type == 0 || type == group) total += FoldEndLevel(line, group, group == 1);
    return total;
}

int TSynPasSyn::FoldLastLine(int line, int foldIndex) {
    const TSynFoldNodeInfo* node = FilteredNode(line, foldIndex, {sfaOpen, sfaFold});
    if (!node) return -1;
    if (node->Actions.Contains(sfaOneLineOpen)) return line;
    const int group = node->Group;
    const int level = node->FoldLevelAfter;
    // Finding a node proves there is a text, since CollectNodes leaves the list empty without one.
    const int lineCount = ActiveLines()->Count();
    int i = line + 1;
    // The block lasts while no line dips below the level it opened. One that goes from 1 to 2 ends
    // on the first later line whose minimum is 1 or less, or on the last line if there is none.
    while (i < lineCount && FoldMinLevel(i, group, true) >= level)
        ++i;
    return i >= lineCount ? lineCount - 1 : i;
}

int TSynPasSyn::FoldSpanLines(int line, int foldIndex) {
    const TSynFoldNodeInfo* node = FilteredNode(line, foldIndex, {sfaOpen, sfaFold});
    if (!node) return -1;
    if (node->Actions.Contains(sfaOneLineOpen)) return 0;
    const int group = node->Group;
    int last = FoldLastLine(line, foldIndex);
    if (FoldMinLevel(last, group, true) < FoldEndLevel(last, group, true)) --last;
    return last - line;
}

// ---- dividers

TSynDividerDrawConfig* TSynPasSyn::DividerConfig(int index) const {
    if (index < 0 || index >= int(dividers_.size())) return nullptr;
    return dividers_[std::size_t(index)].get();
}

int TSynPasSyn::DividerCount(const TSynPasSynRange* range, int start,
                             std::initializer_list<TPascalCodeFoldBlockType> counted,
                             std::uint32_t passed, int max, int& counter) const {
    // Walks outwards from `start`, counting the `counted` types, stepping over the `passed` ones
    // and stopping at any other. The result is 1 while the count is at most `max`. A depth limit
    // of 0 arrives as max -1, so even a count of 0 fails and no divider is given.
    counter = 0;
    for (int depth = start; depth < range->StackDepth() && counter <= max; ++depth) {
        const TPascalCodeFoldBlockType t = BlockTypeAt(*range, depth);
        if (std::find(counted.begin(), counted.end(), t) != counted.end())
            ++counter;
        else if (!PasTypeIn(t, passed))
            break;
    }
    return counter <= max ? 1 : 0;
}

TSynDividerDrawConfigSetting TSynPasSyn::DividerSetting(int line) const {
    TSynDividerDrawConfigSetting none;
    if (line <= 0 || !ActiveLines() || line >= ActiveLines()->Count()) return none;
    // How many blocks end on this line. If the line also leaves a new block open, its end level is
    // above its minimum and it gets no divider.
    const int closed = LineEndLevel(line - 1) - LineMinimumLevel(line);
    if (closed <= 0 || LineMinimumLevel(line) != LineEndLevel(line)) return none;
    const TSynPasSynRange* nextRange = StoredPasRange(line + 1);
    const TSynPasSynRange* ownRange = StoredPasRange(line);
    // `next` is the number of sections of this line that the following line closed at its start;
    // `own` is the number this line closed at its start on behalf of the line before.
    const int next = nextRange ? -nextRange->SectionCloseFix() : 0;
    const int own = ownRange ? -ownRange->SectionCloseFix() : 0;

    auto config = [this](TSynPasDividerDrawLocation at) {
        return dividers_[std::size_t(at)].get();
    };
    // A walk with this set stops at a declaration section, so structures outside that section are
    // not counted.
    constexpr std::uint32_t kButVar = kAllTypes & ~PasTypes(cfbtVarType, cfbtLocalVarType);
    // The colour the block at `depth` of `range` gives, or clNone to look further.
    auto examine = [&](const TSynPasSynRange& range, int depth) -> TColor {
        // Filled by the DividerCount calls below and read by outerOrInner afterwards, so the
        // colour may be taken only after the call.
        int counter = 0;
        auto outerOrInner = [&](TSynDividerDrawConfig* c) {
            return counter > 0 ? c->InnerColor() : c->OuterColor();
        };
        switch (BlockTypeAt(range, depth)) {
        case cfbtUnitSection:
        case cfbtUses:
        case cfbtVarType:
        case cfbtTopBeginEnd: {
            const TPascalCodeFoldBlockType t = BlockTypeAt(range, depth);
            TSynDividerDrawConfig* c = config(t == cfbtUnitSection ? pddlUnitSection
                                              : t == cfbtUses      ? pddlUses
                                              : t == cfbtVarType   ? pddlVarGlobal
                                                                   : pddlBeginEnd);
            return c->DepthLimit() >= 1 ? c->OuterColor() : clNone;
        }
        case cfbtProcedure: {
            TSynDividerDrawConfig* c = config(pddlProcedure);
            // With a depth limit of 2, a procedure with none around it gets the outer colour, one
            // inside a single other gets the inner colour, and one nested deeper gets none.
            if (DividerCount(&range, depth + 1, {cfbtProcedure}, kAllTypes, c->DepthLimit() - 1,
                             counter))
                return outerOrInner(c);
            return clNone;
        }
        case cfbtLocalVarType: {
            TSynDividerDrawConfig* c = config(pddlVarLocal);
            // Starts one block further out, past the block that directly holds the section, so
            // that the procedure owning the section does not count as nesting.
            if (DividerCount(&range, depth + 2, {cfbtProcedure}, kAllTypes, c->DepthLimit() - 1,
                             counter))
                return outerOrInner(c);
            return clNone;
        }
        case cfbtClass:
        case cfbtRecord: {
            TSynDividerDrawConfig* c =
                DividerCount(&range, depth + 1, {cfbtProcedure}, kButVar, 0, counter)
                    ? config(pddlStructGlobal)
                    : config(pddlStructLocal);
            // Refills the counter that the choice of configuration used, so the colour depends on
            // the enclosing classes and records.
            if (DividerCount(&range, depth + 1, {cfbtClass, cfbtRecord}, kButVar,
                             c->DepthLimit() - 1, counter))
                return outerOrInner(c);
            return clNone;
        }
        case cfbtTry: {
            TSynDividerDrawConfig* c = config(pddlTry);
            // The walk stops at a procedure, so only try blocks around this one within the same
            // procedure count.
            if (DividerCount(&range, depth + 1, {cfbtTry}, kAllTypes & ~PasTypes(cfbtProcedure),
                             c->DepthLimit() - 1, counter))
                return outerOrInner(c);
            return clNone;
        }
        case cfbtBeginEnd:
        case cfbtRepeat:
        case cfbtAsm:
        case cfbtCase: {
            TSynDividerDrawConfig* c = config(pddlBeginEnd);
            // The cfbtTopBeginEnd block takes the first level of the limit, hence the minus 2: a
            // limit of 2 allows only blocks with no other counted block between them and the top
            // one. These are never outermost, so they get the inner colour.
            if (DividerCount(&range, depth + 1, {cfbtBeginEnd, cfbtRepeat, cfbtAsm, cfbtCase},
                             kAllTypes & ~PasTypes(cfbtTopBeginEnd, cfbtProcedure),
                             c->DepthLimit() - 2, counter))
                return c->InnerColor();
            return clNone;
        }
        default:
            return clNone;
        }
    };

    // Sections closed by the next line are still on the stored stack of this line, at depths 0 to
    // next - 1. The outermost is asked first, so its colour wins.
    if (next > 0 && ownRange)
        for (int depth = next - 1; depth >= 0; --depth)
            if (TColor c = examine(*ownRange, depth); c != clNone) return {c};
    // The blocks closed by this line itself are on the stack of the line before, beneath the `own`
    // sections already counted for that line. With closed 3, next 1 and own 1, depths 2 and 1 are
    // asked, again from the outside in.
    if (const TSynPasSynRange* before = StoredPasRange(line - 1))
        for (int depth = closed - next + own - 1; depth >= own; --depth)
            if (TColor c = examine(*before, depth); c != clNone) return {c};
    return none;
}

// ---- the main window's variant

TSynFreePascalSyn::TSynFreePascalSyn() : TSynPasSyn(typeid(TSynFreePascalSyn)) {
    // Also turns nested comments on, which this mode implies.
    SetCompilerMode(pcmObjFPC);
    // Has to run in this constructor: while the base is being constructed, a virtual call cannot
    // reach the InitialCompilerMode override of this class.
    ClearRange();
}

} // namespace quillet
