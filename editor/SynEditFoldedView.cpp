// The folded view, its fold provider, and the clipboard's fold descriptions.
#include "editor/SynEditFoldedView.h"

#include "editor/SynEditPointClasses.h"
#include "platform/log.h"

#include <algorithm>
#include <climits>

namespace quillet {

using namespace foldlines;

namespace {

// Keeps track of which lines of a text are collapsed and works out what the rows of a window show
// for them. The provider turns highlighter nodes and the selection into foldable spans; the view
// stores the collapsed ones in tree_ and builds rowCache_ from that tree. Edits first move the
// stored folds, and FixFoldingAtTextIndex then compares them with the blocks the highlighter
// reports now. Changes that arrive under a lock or inside an edit are held as line ranges and
// worked off later. Folds can also be written as bytes relative to a text range and collapsed
// again at another place.
const TSynFoldActions kOpenFold{sfaOpen, sfaFold};

} // namespace

// ---- provider

TSynCustomFoldHighlighter* TSynEditFoldProvider::Ready() {
    // Without a highlighter the callers still have the selection to offer, so null is an ordinary
    // answer here. Otherwise all pending lines are scanned, which a caller needs when it asks
    // where a block ends.
    if (!highlighter_) return nullptr;
    highlighter_->ScanPendingLines(lines_);
    return highlighter_;
}

// The cheaper sibling of Ready: it scans no further than lastIndex, enough for questions about the
// line itself. The lines have to be made active first, because the bounded scan is not handed them
// as an argument.
TSynCustomFoldHighlighter* TSynEditFoldProvider::ReadyTo(int lastIndex) {
    if (!highlighter_) return nullptr;
    highlighter_->SetActiveLines(&lines_);
    highlighter_->ScanPendingLinesUpTo(lastIndex);
    return highlighter_;
}

bool TSynEditFoldProvider::SelectionSpans(int& firstIndex, int& lastIndex) const {
    if (!selection_ || !selection_->HasSelection()) return false;
    const TPoint a = selection_->AnchorPoint(), b = selection_->EndPoint();
    firstIndex = ToIndex(std::min(a.y, b.y));
    lastIndex = ToIndex(std::max(a.y, b.y));
    return true;
}

// A selection alone is enough, since its lines can be hidden without any highlighter.
bool TSynEditFoldProvider::CanFold() const {
    int first = 0, last = 0;
    return highlighter_ != nullptr || SelectionSpans(first, last);
}

// Collects the marks of the selection first and those of the highlighter on top, so a line can
// carry both. The selection's marks are returned even when there is no highlighter or the index
// lies outside the text.
TSynEditFoldLineCapabilities TSynEditFoldProvider::LineCapabilities(int index) {
    TSynEditFoldLineCapabilities caps;
    int first = 0, last = 0;
    if (SelectionSpans(first, last)) {
        if (first == last) {
            // A selection within one line can only be hidden as that line; it has no body or end
            // to mark.
            if (index == first) caps.Include(cfSingleLineHide);
        } else if (index == first) {
            caps.Include(cfHideStart);
        } else if (index == last) {
            caps.Include(cfFoldEnd);
        } else if (index > first && index < last) {
            caps.Include(cfFoldBody);
        }
    }
    TSynCustomFoldHighlighter* hl = ReadyTo(index + 1);
    if (!hl || index < 0 || index >= lines_.Count()) return caps;
    // Blocks still open after the line above run through this one, so the line above has to be
    // scanned and current for this answer.
    if (index > 0 && hl->NestedBlockCount(index - 1, 0) > 0) caps.Include(cfFoldBody);
    if (hl->ClosedBlockCount(index, 0) > 0) caps += {cfFoldBody, cfFoldEnd};
    // A count below 1 covers two cases: no nodes on the line, or a highlighter that gives no node
    // details and answers with a negative number. For the second case the plain block count still
    // tells whether something opens here.
    if (hl->FoldNodeCount(index, {}) < 1) {
        if (hl->OpenedBlockCount(index, 0) > 0) caps.Include(cfFoldStart);
        return caps;
    }
    if (hl->FoldNodeCount(index, {sfaOpen, sfaFoldFold}) > 0) caps.Include(cfFoldStart);
    if (hl->FoldNodeCount(index, {sfaOpen, sfaFoldHide}) > 0) caps.Include(cfHideStart);
    // A node that opens and closes on one line can be hidden but has no lines below it to fold, so
    // it gets both hide marks.
    if (hl->FoldNodeCount(index, {sfaFoldHide, sfaOneLineOpen}) > 0)
        caps += {cfHideStart, cfSingleLineHide};
    return caps;
}

// Only the first line of a selection is classified, the same line on which FoldOpenCount and
// FoldOpenInfo offer the selection as a fold.
TFoldNodeClassifications TSynEditFoldProvider::LineClassification(int index) const {
    int first = 0, last = 0;
    if (SelectionSpans(first, last) && index == first) return {fncBlockSelection};
    return {};
}

// Counts the highlighter's nodes and then the selection as one more behind them. FoldOpenInfo
// relies on this order: with two nodes on the selection's first line the count is 3, and k = 2 is
// the selection.
int TSynEditFoldProvider::FoldOpenCount(int index) {
    int count = 0;
    if (TSynCustomFoldHighlighter* hl = ReadyTo(index + 1);
        hl && index >= 0 && index < lines_.Count()) {
        count = hl->FoldNodeCount(index, kOpenFold);
        // A negative count means no node details; the number of opened blocks stands in for it, as
        // it does in FoldOpenInfo. Both have to use the same fallback or their k values would not
        // agree.
        if (count < 0) count = hl->OpenedBlockCount(index, 0);
    }
    int first = 0, last = 0;
    if (SelectionSpans(first, last) && index == first) ++count;
    return count;
}

// Describes the k-th fold that FoldOpenCount counted. A lineCount of -1 tells the caller that
// there is no such fold; 0 is a real answer, a block that ends on its own line.
TSynFoldNodeDesc TSynEditFoldProvider::FoldOpenInfo(int index, int k) {
    TSynFoldNodeDesc desc;
    // The length of a block depends on lines far below, so the whole text is scanned here and not
    // just the line.
    TSynCustomFoldHighlighter* hl = Ready();
    int highlighterCount = 0;
    if (hl && index >= 0 && index < lines_.Count()) {
        highlighterCount = hl->FoldNodeCount(index, kOpenFold);
        const bool noNodes = highlighterCount < 0;
        if (noNodes) highlighterCount = hl->OpenedBlockCount(index, 0);
        if (k < highlighterCount) {
            desc.lineCount = hl->FoldSpanLines(index, k);
            if (!noNodes) {
                const TSynFoldNodeInfo node = hl->FoldNodeAt(index, k, kOpenFold);
                // Token positions count from 0 and exclude the end, columns count from 1: a token
                // from 4 to 9 gives column 5 and length 5.
                desc.column = node.TokenFrom + 1;
                desc.columnLen = node.TokenTo - node.TokenFrom;
                desc.foldTypeCompatible = std::intptr_t(node.CompatibleType);
                desc.canFold = node.Actions.Contains(sfaFoldFold);
                desc.canHide = node.Actions.Contains(sfaFoldHide);
            }
            return desc;
        }
    }
    int first = 0, last = 0;
    if (SelectionSpans(first, last) && index == first && k == highlighterCount) {
        // Counts the lines below the first one, as for a block. A selection over indexes 3 to 7
        // gives 4, and FoldAtTextIndex adds the first line again when it hides, which makes 5.
        desc.lineCount = last - first;
        desc.column = 1;
        desc.classification = fncBlockSelection;
        desc.canFold = false;
        desc.canHide = true;
    } else {
        desc.lineCount = -1;
    }
    return desc;
}

std::vector<TSynFoldNodeInfo> TSynEditFoldProvider::NodeInfoList(int index) {
    std::vector<TSynFoldNodeInfo> out;
    TSynCustomFoldHighlighter* hl = ReadyTo(index + 1);
    if (!hl || index < 0 || index >= lines_.Count()) return out;
    // A highlighter without node details gives a negative count, the loop does not run and the
    // list stays empty. FixFoldingAtTextIndex takes the empty list as its cue to compare by block
    // count.
    const int count = hl->FoldNodeCount(index, kOpenFold);
    for (int k = 0; k < count; ++k)
        out.push_back(hl->FoldNodeAt(index, k, kOpenFold));
    return out;
}

// Finds the node that closes the k-th opening node of a line. It goes to the block's last line and
// looks there for a closing node of the same group and level. Failure is reported as a node whose
// Actions hold sfaInvalid, which callers have to test before using its positions.
TSynFoldNodeInfo TSynEditFoldProvider::ClosingNode(int index, int k) {
    TSynFoldNodeInfo none;
    none.Actions = {sfaInvalid};
    TSynCustomFoldHighlighter* hl = Ready();
    if (!hl || index < 0 || index >= lines_.Count()) return none;
    const TSynFoldNodeInfo open = hl->FoldNodeAt(index, k, kOpenFold);
    if (open.Actions.Contains(sfaInvalid)) return none;
    const int lastLine = hl->FoldLastLine(index, k);
    if (lastLine < index) return none;
    const TSynFoldActions closing{sfaClose};
    const int count = hl->FoldNodeCount(lastLine, closing);
    for (int i = 0; i < count; ++i) {
        const TSynFoldNodeInfo n = hl->FoldNodeAt(lastLine, i, closing);
        // On a shared line, closing nodes in front of the opening keyword belong to earlier
        // blocks.
        if (lastLine == index && n.TokenFrom < open.TokenTo) continue;
        // Levels pair the two ends: the level reached after opening is the one in force just
        // before the matching close. An inner block that closes on the same line starts from a
        // deeper level and is passed over.
        if (n.Group == open.Group && n.FoldLevelBefore == open.FoldLevelAfter) return n;
    }
    if (lastLine != index)
        DebugLog(Format("TSynFoldNodeInfoHelper.GotoNodeClosePos: Bad EndLineIdx=%d # Anode: "
                        "StartLine=%d SrcLOffs=%d "
                        "ColIdx=%d FoldCol=%d",
                        lastLine, index, open.TokenFrom, k, open.TokenFrom + 1));
    return none;
}

// ---- view

TSynEditFoldedView::TSynEditFoldedView(TSynEditStrings& lines, TSynEditRowMap& rows)
    : lines_(lines), rows_(rows), provider_(lines) {
    foldedCodeColor_.Clear();
    foldedCodeColor_.SetForeground(clGray);
    foldedCodeColor_.SetFrameColor(clGray);
    Subscribe();
}

// The listeners and handlers capture this view, so they must be gone from the caret and the lines
// before the view is. The caret and the lines therefore have to outlive the view or, for the
// caret, be detached earlier with SetCaret(nullptr).
TSynEditFoldedView::~TSynEditFoldedView() {
    SetCaret(nullptr);
    Unsubscribe();
}

void TSynEditFoldedView::Subscribe() {
    lines_.Subscribe(TSynNotifyKind::LineCountChanged, this,
                     TLineRangeHandler([this](TSynEditStrings*, int index, int count) {
                         // Inside an edit the line count changes before the byte position of the
                         // break is known here. Acting on both notifications would move the folds
                         // twice.
                         if (lines_.InEditAction() > 0 || count == 0)
                             return; // TextEdited tells more
                         // Whole lines arrive without a split position. INT_MAX lies behind any
                         // keyword, so folds that start on the line above stay there; for removed
                         // lines, byte 1 means that no rest of a line was joined to another.
                         if (count > 0)
                             LinesInsertedAtTextIndex(index, count, INT_MAX, true);
                         else
                             LinesDeletedAtTextIndex(index, -count, 1, true);
                         TakeHeldHighlightChange();
                     }));
    lines_.Subscribe(TSynNotifyKind::TextEdited, this,
                     TLineEditHandler([this](TSynEditStrings*, int lineNo, int byteX, int byteLen,
                                             int lineBreaks, const std::string&) {
                         TextEdited(lineNo, byteX, byteLen, lineBreaks);
                     }));
    lines_.Subscribe(TSynNotifyKind::HighlightChanged, this,
                     TLineRangeHandler([this](TSynEditStrings*, int index, int count) {
                         // The count is turned into an inclusive last index, with at least one
                         // line: index 5 and count 3 give 5 to 7, count 0 gives 5 to 5.
                         HighlightChanged(index, index + std::max(count, 1) - 1);
                     }));
    lines_.Subscribe(TSynNotifyKind::Cleared, this, TSimpleHandler([this](void*) {
                         allRowsDirty_ = true;
                         highlightFirst_ = highlightLast_ = -1;
                         UnfoldAll();
                     }));
    // Paint locks and updates share one counter, so they may overlap in any order; the held work
    // runs when the last of them ends.
    for (TSynNotifyKind kind : {TSynNotifyKind::PaintLockTaken, TSynNotifyKind::UpdateBegun})
        lines_.Subscribe(kind, this, TSimpleHandler([this](void*) { Lock(); }));
    for (TSynNotifyKind kind : {TSynNotifyKind::PaintLockReleased, TSynNotifyKind::UpdateEnded})
        lines_.Subscribe(kind, this, TSimpleHandler([this](void*) { Unlock(); }));
}

// Has to name the same kinds as Subscribe. A kind added there and forgotten here would leave a
// handler pointing at a destroyed view.
void TSynEditFoldedView::Unsubscribe() {
    for (TSynNotifyKind kind : {TSynNotifyKind::LineCountChanged, TSynNotifyKind::TextEdited,
                                TSynNotifyKind::HighlightChanged, TSynNotifyKind::Cleared,
                                TSynNotifyKind::PaintLockTaken, TSynNotifyKind::UpdateBegun,
                                TSynNotifyKind::PaintLockReleased, TSynNotifyKind::UpdateEnded})
        lines_.Unsubscribe(kind, this);
}

void TSynEditFoldedView::SetCaret(TSynEditCaret* caret) {
    // The old caret is released before the new one is stored, so the view listens to one caret at
    // most, and null simply detaches.
    if (caret_) caret_->RemoveChangeListener(this);
    caret_ = caret;
    if (caret_) caret_->AddChangeListener(this, [this](TSynEditPointBase&) { CaretMoved(); });
}

// Asks the highlighter source for the current highlighter and adopts a change. Most entry points
// call it first, so a switched language is noticed without a notification of its own.
void TSynEditFoldedView::UpdateHighlighter() {
    TSynCustomHighlighter* hl = highlighterSource_ ? highlighterSource_() : nullptr;
    if (hl == source_) return;
    source_ = hl;
    auto* folding = dynamic_cast<TSynCustomFoldHighlighter*>(hl);
    // Two different highlighters without folding both cast to null; moving between them changes
    // nothing for the folds.
    if (folding == provider_.Highlighter()) return;
    provider_.SetHighlighter(folding);
    allRowsDirty_ = true;
    rowsValid_ = false;
    // Another language has other blocks: only folds whose block it reports alike stay.
    if (!tree_.IsEmpty()) FixFoldingAtTextIndex(0, std::max(lines_.Count() - 1, 0));
}

void TSynEditFoldedView::CaretMoved() {
    if (!caret_) return;
    // Under a lock the tree may not match the text yet, so the move is only noted and Unlock looks
    // at where the caret ended up.
    if (lockCount_ > 0) {
        caretMovedWhileLocked_ = true;
        return;
    }
    if (tree_.IsHidden(caret_->Line())) UnFoldHidingLine(ToIndex(caret_->Line()));
}

void TSynEditFoldedView::Lock() {
    ++lockCount_;
}

void TSynEditFoldedView::Unlock() {
    // An Unlock without a Lock is ignored, so the counter cannot go below zero; with nested locks,
    // all but the last release end here.
    if (lockCount_ == 0 || --lockCount_ > 0) return;
    UpdateHighlighter();
    // A highlight change held from an edit may only be applied once the edit is over. It goes
    // before the pending range, and both go before the caret check, so the caret is tested against
    // corrected folds.
    if (lines_.InEditAction() == 0) TakeHeldHighlightChange();
    if (pendingFirst_ >= 0) {
        const int first = pendingFirst_, last = pendingLast_;
        pendingFirst_ = pendingLast_ = -1;
        FixFoldingAtTextIndex(first, last);
    }
    // Only a caret that moved opens folds: folding around a resting caret keeps the fold.
    if (caretMovedWhileLocked_) {
        caretMovedWhileLocked_ = false;
        if (caret_ && tree_.IsHidden(caret_->Line())) UnFoldHidingLine(ToIndex(caret_->Line()));
    }
    EnsureRows();
}

// The common end of changes to the folds: drops the cached rows, rebuilds them and tells the
// listener. Under a lock the rebuild is left to EnsureRows in Unlock, but the listener is called
// at once.
void TSynEditFoldedView::FoldChanged(int index) {
    rowsValid_ = false;
    if (lockCount_ == 0) RefreshRows();
    if (OnFoldChanged) OnFoldChanged(std::max(index, 0));
}

// ---- rows

int TSynEditFoldedView::DisplayNumber(int row) const {
    const int index = TextIndexOfRow(row);
    return index >= 0 ? ToLineNo(index) : -1;
}

TSynEditFoldLineCapabilities TSynEditFoldedView::LineCapabilities(int index) {
    UpdateHighlighter();
    TSynEditFoldLineCapabilities caps = provider_.LineCapabilities(index);
    // A fold's hidden lines start below its line; a hide's start on the line below this one.
    if (const TSynFoldHandle f = tree_.FoldStartingAt(HiddenStartBelow(index)); f.IsValid())
        caps.Include(f.node->visibleLines == 1 ? cfCollapsedFold : cfCollapsedHide);
    return caps;
}

bool TSynEditFoldedView::IsCollapsedAt(int index) const {
    return tree_.FoldStartingAt(HiddenStartBelow(index)).IsValid();
}

std::pair<int, int> TSynEditFoldedView::SelectionLines() const {
    // Only what the provider reads: a selection's first and last line.
    std::pair<int, int> lines{-1, -1};
    const TSynEditSelection* selection = provider_.Selection();
    if (selection && selection->HasSelection()) {
        const TPoint a = selection->AnchorPoint(), b = selection->EndPoint();
        lines = {ToIndex(std::min(a.y, b.y)), ToIndex(std::max(a.y, b.y))};
    }
    return lines;
}

// Keeps a single range instead of a list, so distant changes also mark what lies between them: 3
// to 5 followed by 20 to 21 becomes 3 to 21. That costs some recomputed rows but never misses one.
// A dirtyFirst_ of -1 means that nothing is marked.
void TSynEditFoldedView::MarkLinesDirty(int firstIndex, int lastIndex) {
    firstIndex = std::max(firstIndex, 0);
    if (lastIndex < firstIndex) return;
    if (dirtyFirst_ < 0) {
        dirtyFirst_ = firstIndex;
        dirtyLast_ = lastIndex;
    } else {
        dirtyFirst_ = std::min(dirtyFirst_, firstIndex);
        dirtyLast_ = std::max(dirtyLast_, lastIndex);
    }
}

// Moves the cached rows along with the text so that RefreshRows can reuse them under their new
// index. Removing two lines at index 5 (delta -2) retires rows 5 and 6 and turns row 7 into 5;
// inserting two there turns row 5 into 7.
void TSynEditFoldedView::ShiftCachedRows(int index, int delta) {
    for (TRowInfo& row : rowCache_) {
        if (row.index < index) continue;
        if (delta < 0 && row.index < index - delta)
            row.index = -2; // its line went: never reused
        else
            row.index += delta;
    }
}

// Tells whether the cached rows still map view positions to lines. Capabilities may be out of date
// while this is true; just the things that move lines between rows are compared.
bool TSynEditFoldedView::MappingCached() const {
    return rowsValid_ && cachedVersion_ == tree_.Version() && cachedTop_ == rows_.TopLine() &&
           cachedLinesInWindow_ == rows_.LinesInWindow() && cachedLineCount_ == lines_.Count();
}

int TSynEditFoldedView::ViewPosOfLine(int lineNo) const {
    if (lineNo == cachedTop_ && MappingCached()) return cachedTopViewPos_;
    return tree_.ViewPosOfLine(lineNo);
}

int TSynEditFoldedView::LineOfViewPos(int viewPos) const {
    if (MappingCached()) {
        // Slot 0 holds the row above the window, hence the + 1: with the top line at view position
        // 10, position 12 is row 2 in slot 3. The subtraction is done in long long so that extreme
        // positions cannot overflow.
        const long long slot = (long long)viewPos - cachedTopViewPos_ + 1;
        if (slot >= 0 && slot < (long long)rowCache_.size() &&
            rowCache_[std::size_t(slot)].index >= 0)
            return ToLineNo(rowCache_[std::size_t(slot)].index);
    }
    return tree_.LineOfViewPos(viewPos);
}

// Compares stored keys without touching the highlighter's text scan, so it is cheap enough for
// EnsureRows to run on each row query.
bool TSynEditFoldedView::RowsStale() const {
    return !rowsValid_ || allRowsDirty_ || dirtyFirst_ >= 0 || cachedTop_ != rows_.TopLine() ||
           cachedLinesInWindow_ != rows_.LinesInWindow() || cachedSelection_ != SelectionLines() ||
           cachedHighlighter_ != provider_.Highlighter();
}

void TSynEditFoldedView::EnsureRows() {
    UpdateHighlighter();
    if (lines_.InEditAction() == 0) TakeHeldHighlightChange();
    if (RowsStale()) RefreshRows();
}

// Starts again from the base values, which do not depend on collapsed folds. A cached row can
// therefore be reused after a fold was opened or closed, without the old collapsed mark staying on
// it.
void TSynEditFoldedView::TRowInfo::SetCollapsed(const TSynFoldRecord* collapsed) {
    caps = baseCaps;
    classes = baseClasses;
    if (collapsed) {
        caps.Include(collapsed->visibleLines == 1 ? cfCollapsedFold : cfCollapsedHide);
        classes.Include(collapsed->classification);
    }
}

// Fills in the two fields that SetCollapsed reads and leaves the rest of the record alone. The
// returned pointer refers to the caller's record, which has to live as long as the pointer is
// used.
const TSynFoldRecord* TSynEditFoldedView::CollapsedBelow(int index, TSynFoldRecord& out) const {
    const TSynFoldHandle f = tree_.FoldStartingAt(HiddenStartBelow(index));
    if (!f.IsValid()) return nullptr;
    out.visibleLines = f.node->visibleLines;
    out.classification = f.node->classification;
    return &out;
}

TSynEditFoldedView::TRowInfo TSynEditFoldedView::ComputeRow(int index,
                                                            const TSynFoldRecord* collapsed) {
    TRowInfo info;
    info.index = index;
    info.baseCaps = provider_.LineCapabilities(index);
    info.baseClasses = provider_.LineClassification(index);
    info.SetCollapsed(collapsed);
    return info;
}

void TSynEditFoldedView::RefreshRows() {
    rowsValid_ = false; // the rows below are asked of the tree, not of the cache being rebuilt
    UpdateHighlighter();
    // Pending highlighter work first, as far as the rows below reach: the lines it reports join
    // the dirty range below.
    const int lastRowLine = rows_.LineOfRow(std::max(rows_.LinesInWindow(), 0) + 2);
    // When the last row lies past the text there is no line to stop at, and preparation runs to
    // the end of the text.
    provider_.Prepare(lastRowLine < 1 ? lines_.Count() - 1 : ToIndex(lastRowLine));
    const std::pair<int, int> selection = SelectionLines();
    if (selection != cachedSelection_) {
        // Both the old and the new span are marked: lines that left the selection have to lose its
        // marks just as the new ones have to gain them.
        for (const std::pair<int, int>& span : {selection, cachedSelection_})
            if (span.first >= 0) MarkLinesDirty(span.first, span.second);
        cachedSelection_ = selection;
    }
    if (cachedHighlighter_ != provider_.Highlighter()) {
        cachedHighlighter_ = provider_.Highlighter();
        allRowsDirty_ = true;
    }
    // The marks are copied and cleared before any row is computed. Lines reported while the rows
    // are being built then stay marked for the next refresh instead of being wiped at the end.
    const bool allDirty = allRowsDirty_;
    const int dirtyFirst = dirtyFirst_, dirtyLast = dirtyLast_;
    allRowsDirty_ = false;
    dirtyFirst_ = dirtyLast_ = -1;

    // Only a cache of the same window tells which rows changed; a scroll repaints anyway.
    const bool compare =
        cachedTop_ == rows_.TopLine() && cachedLinesInWindow_ == rows_.LinesInWindow();
    std::vector<TRowInfo> old;
    old.swap(rowCache_);
    std::size_t reuse = 0; // old rows are in line order: one pass finds a line's old row
    auto rowFor = [&](int index, const TSynFoldRecord* collapsed) {
        if (index < 0) return TRowInfo{};
        // A row is taken over when its line is not marked dirty and the old cache held it. Its
        // base values are kept, and the collapsed state is always set anew, because folding a line
        // does not mark it dirty.
        if (!allDirty && !(dirtyFirst >= 0 && index >= dirtyFirst && index <= dirtyLast)) {
            while (reuse < old.size() && old[reuse].index < index)
                ++reuse;
            if (reuse < old.size() && old[reuse].index == index) {
                TRowInfo info = old[reuse];
                info.SetCollapsed(collapsed);
                return info;
            }
        }
        return ComputeRow(index, collapsed);
    };

    // The cache covers rows -1 to last, one above the window and some below. With 20 lines in the
    // window last is 21, which makes 23 slots.
    const int last = std::max(rows_.LinesInWindow(), 0) + 1;
    rowCache_.reserve(std::size_t(last + 2));
    TSynFoldRecord above;
    const int aboveIndex = TextIndexOfRow(-1);
    rowCache_.push_back(
        rowFor(aboveIndex, aboveIndex >= 0 ? CollapsedBelow(aboveIndex, above) : nullptr));

    // Rows 0 .. last: from the top row's line, stepping over the lines of the folds that start
    // right below each row, read in line order from the tree in batches.
    const int lineCount = lines_.Count();
    int lineNo = ToLineNo(TextIndexOfRow(0));
    std::vector<TSynFoldRecord> folds;
    std::size_t next = 0;
    const int batch = last + 3;
    bool exhausted = false;
    // Gives the first main-level fold at or after a line. The lines asked for must not decrease,
    // since next only moves forward. A refill replaces the vector and invalidates earlier
    // pointers, so a fold has to be used before the next call.
    auto fold = [&](int atOrAfter) -> const TSynFoldRecord* {
        while (true) {
            while (next < folds.size() && folds[next].firstHidden < atOrAfter)
                ++next;
            if (next < folds.size()) return &folds[next];
            if (exhausted) return nullptr;
            folds = tree_.MainFoldsFrom(atOrAfter, batch);
            // Fewer folds than asked for means that the tree has no more, which saves a further
            // query for each remaining row.
            exhausted = int(folds.size()) < batch;
            next = 0;
        }
    };
    for (int row = 0; row <= last; ++row) {
        if (lineNo < 1 || lineNo > lineCount) {
            rowCache_.push_back(TRowInfo{});
            lineNo = 0;
            continue;
        }
        const TSynFoldRecord* f = fold(lineNo + 1);
        const TSynFoldRecord* collapsed = f && f->firstHidden == lineNo + 1 ? f : nullptr;
        // The row is built before the loop below asks for more folds, as that may refill the
        // vector that collapsed points into.
        rowCache_.push_back(rowFor(ToIndex(lineNo), collapsed));
        int following = lineNo + 1;
        while ((f = fold(following)) != nullptr && f->firstHidden == following) {
            following += f->mergedLineCount;
            ++next;
            // A fold that hides nothing would leave the line where it is, so the search for the
            // next row stops here.
            if (f->mergedLineCount <= 0) break;
        }
        lineNo = following;
    }

    int firstChanged = INT_MAX, lastChanged = -1;
    if (compare) {
        for (std::size_t slot = 0; slot < rowCache_.size() && slot < old.size(); ++slot) {
            const TRowInfo& info = rowCache_[slot];
            // Compares slot by slot, so a row that now shows another line counts as changed too.
            // Rows that became blank have no line number to report.
            if (info.index >= 0 && (old[slot].index != info.index || old[slot].caps != info.caps ||
                                    old[slot].classes != info.classes)) {
                firstChanged = std::min(firstChanged, ToLineNo(info.index));
                lastChanged = std::max(lastChanged, ToLineNo(info.index));
            }
        }
    }
    cachedTop_ = rows_.TopLine();
    cachedLinesInWindow_ = rows_.LinesInWindow();
    cachedTopViewPos_ = tree_.ViewPosOfLine(cachedTop_);
    cachedLineCount_ = lines_.Count();
    cachedVersion_ = tree_.Version();
    rowsValid_ = true;
    // Called last, when the cache and its keys are complete, so a handler that asks for rows gets
    // the new ones.
    if (lastChanged >= 0 && OnInvalidateLines) OnInvalidateLines(firstChanged, lastChanged);
}

// Compares the cache with freshly computed rows and returns the first difference as text, or an
// empty string when all rows agree. It brings the cache up to date first, so what it finds are
// errors in reuse and marking, not just pending work.
std::string TSynEditFoldedView::CheckRowCache() {
    EnsureRows();
    for (std::size_t slot = 0; slot < rowCache_.size(); ++slot) {
        const int row = int(slot) - 1;
        const TRowInfo& info = rowCache_[slot];
        // Asked of the tree itself: the row map's answers may come from this cache.
        const int pos = tree_.ViewPosOfLine(rows_.TopLine()) + row;
        const int index = pos >= 1 && pos <= Count() ? ToIndex(tree_.LineOfViewPos(pos)) : -1;
        if (info.index != index)
            return "row " + std::to_string(row) + " shows index " + std::to_string(info.index) +
                   ", not " + std::to_string(index);
        if (index < 0) continue;
        TSynFoldRecord collapsed;
        const TRowInfo fresh = ComputeRow(index, CollapsedBelow(index, collapsed));
        if (fresh.caps != info.caps || fresh.classes != info.classes)
            return "row " + std::to_string(row) + " (index " + std::to_string(index) +
                   ") has stale capabilities";
    }
    return {};
}

// Row -1 is the first cached one, so the slot is row + 1. Rows outside the cache are answered
// directly from the line, at the cost of a tree lookup and highlighter queries.
TSynEditFoldLineCapabilities TSynEditFoldedView::RowCapabilities(int row) {
    EnsureRows();
    const int slot = row + 1;
    if (slot >= 0 && slot < int(rowCache_.size())) return rowCache_[std::size_t(slot)].caps;
    const int index = TextIndexOfRow(row);
    return index >= 0 ? LineCapabilities(index) : TSynEditFoldLineCapabilities{};
}

TFoldNodeClassifications TSynEditFoldedView::RowClassifications(int row) {
    EnsureRows();
    const int slot = row + 1;
    if (slot >= 0 && slot < int(rowCache_.size())) return rowCache_[std::size_t(slot)].classes;
    const int index = TextIndexOfRow(row);
    return index >= 0 ? provider_.LineClassification(index) : TFoldNodeClassifications{};
}

// ---- folding

void TSynEditFoldedView::FoldAtTextIndex(int index, int columnIndex, int columnCount,
                                         bool skipExisting, int visibleLines) {
    UpdateHighlighter();
    if (!provider_.CanFold() || index < 0 || index >= lines_.Count()) return;
    visibleLines = visibleLines > 0 ? 1 : 0;
    const int nodeCount = provider_.FoldOpenCount(index);
    if (nodeCount <= 0) return;
    const bool backwards = columnIndex < 0;
    // Negative indexes count from the end: with three nodes, -1 is k = 2, and the walk then goes
    // towards the first node.
    int k = backwards ? nodeCount + columnIndex : columnIndex;
    // A columnCount of 0 stands for all nodes of the line.
    int remaining = columnCount == 0 ? nodeCount : columnCount;
    const int lineNo = ToLineNo(index);
    bool changed = false;
    while (remaining > 0 && k >= 0 && k < nodeCount) {
        const TSynFoldNodeDesc desc = provider_.FoldOpenInfo(index, k);
        const int firstHidden = lineNo + visibleLines;
        bool collapsed = false;
        // Asked to fold, an existing fold or hide of the node counts as collapsed. Asked to hide,
        // only a hide does, so a folded node can still be turned into a hidden one.
        for (const TSynFoldRecord& r : tree_.FoldsWithKeywordIn(ToLineNo(index), ToLineNo(index)))
            if (r.foldIndex == k && (visibleLines == 1 || r.visibleLines == 0)) collapsed = true;
        // A skipped node does not use up the count. Folding one node from the end twice in a row
        // therefore collapses the last node first and the one before it next.
        if (skipExisting && collapsed) {
            k += backwards ? -1 : 1;
            continue;
        }
        // A hide takes the keyword line too: a block with 5 lines below its keyword hides 5 lines
        // as a fold and 6 as a hide. A block on a single line gives 0 as a fold, which the next
        // test rejects, and 1 as a hide.
        const int count = desc.lineCount + 1 - visibleLines;
        if (count >= 1 && desc.lineCount >= 0) {
            // A hide replaces a fold of the same node.
            for (const TSynFoldRecord& r :
                 tree_.FoldsWithKeywordIn(ToLineNo(index), ToLineNo(index)))
                if (r.foldIndex == k && r.visibleLines != visibleLines && visibleLines == 0)
                    tree_.RemoveFold(r.firstHidden, r.foldIndex);
            TSynFoldRecord rec;
            rec.firstHidden = firstHidden;
            rec.lineCount = count;
            rec.foldIndex = k;
            rec.foldColumn = desc.column;
            rec.foldColumnLen = desc.columnLen;
            rec.foldTypeCompatible = desc.foldTypeCompatible;
            rec.classification = desc.classification;
            rec.visibleLines = visibleLines;
            // Insert stands in front of the || on purpose: the other way round, the first success
            // would keep all later folds from being stored.
            changed = tree_.Insert(rec) || changed;
        }
        --remaining;
        k += backwards ? -1 : 1;
    }
    if (changed) FoldChanged(index);
}

// Removes folds that belong to a line and lowers firstRemoved to the smallest first hidden line
// among them, without telling anyone. It works on a copy of the records, so the tree may change
// during the loops.
void TSynEditFoldedView::RemoveFoldsOfLine(int index, int columnIndex, int columnCount,
                                           bool skipExisting, int visibleLines, int& firstRemoved) {
    std::vector<TSynFoldRecord> folds = tree_.FoldsWithKeywordIn(ToLineNo(index), ToLineNo(index));
    if (folds.empty()) return;
    if (columnCount == 0) {
        for (const TSynFoldRecord& r : folds)
            if (tree_.RemoveFold(r.firstHidden, r.foldIndex))
                firstRemoved = std::min(firstRemoved, r.firstHidden);
        return;
    }
    // Folds may carry indexes beyond the line's current nodes: they stay reachable.
    int nodeCount = provider_.FoldOpenCount(index);
    // If the line now has one node but a collapsed fold carries index 2, the count is raised to 3,
    // so the walk still reaches it.
    for (const TSynFoldRecord& r : folds)
        nodeCount = std::max(nodeCount, r.foldIndex + 1);
    const bool backwards = columnIndex < 0;
    int k = backwards ? nodeCount + columnIndex : columnIndex;
    int remaining = columnCount;
    while (remaining > 0 && k >= 0 && k < nodeCount) {
        bool found = false;
        for (const TSynFoldRecord& r : folds) {
            if (r.foldIndex != k) continue;
            if (skipExisting && visibleLines == 0 && r.visibleLines != 0) continue;
            if (tree_.RemoveFold(r.firstHidden, r.foldIndex)) {
                firstRemoved = std::min(firstRemoved, r.firstHidden);
                found = true;
            }
        }
        // With skipExisting, nodes that have nothing to open are passed without using up the
        // count; without it, they count as done.
        if (found || !skipExisting) --remaining;
        k += backwards ? -1 : 1;
    }
}

void TSynEditFoldedView::UnFoldAtTextIndex(int index, int columnIndex, int columnCount,
                                           bool skipExisting, int visibleLines) {
    UpdateHighlighter();
    int firstRemoved = INT_MAX;
    RemoveFoldsOfLine(index, columnIndex, columnCount, skipExisting, visibleLines, firstRemoved);
    // INT_MAX still in place means that nothing was removed, and the listener is not called.
    if (firstRemoved != INT_MAX) FoldChanged(std::max(0, KeywordIndexAbove(firstRemoved)));
}

TPoint TSynEditFoldedView::WordPointOnShownLine(TPoint bytePoint, bool backwards) const {
    if (!tree_.IsHidden(bytePoint.y)) return bytePoint;
    // A hidden line's view position is that of the shown line above it.
    const int pos = tree_.ViewPosOfLine(bytePoint.y) + (backwards ? 0 : 1);
    if (pos < 1 || pos > Count()) return bytePoint;
    const int lineNo = tree_.LineOfViewPos(pos);
    // Makes sure that the move really goes in the asked direction; otherwise the point is returned
    // as it came.
    if (backwards ? lineNo >= bytePoint.y : lineNo <= bytePoint.y) return bytePoint;
    return {backwards ? int(lines_.LineBytes(ToIndex(lineNo)).size()) + 1 : 1, lineNo};
}

void TSynEditFoldedView::UnFoldHidingLine(int index) {
    const int first = tree_.RemoveFoldsHiding(ToLineNo(index));
    if (first > 0) FoldChanged(std::max(0, KeywordIndexAbove(first)));
}

void TSynEditFoldedView::UnfoldAll() {
    // Has to be read before Clear, which empties the tree. An already empty tree causes no
    // notification.
    const bool had = !tree_.IsEmpty();
    tree_.Clear();
    if (had) FoldChanged(0);
}

void TSynEditFoldedView::FoldAll(int level, bool ignoreNested) {
    UpdateHighlighter();
    // Earlier folds are dropped without a notification of their own; the one at the end covers
    // both steps and is sent even if nothing was folded.
    tree_.Clear();
    TSynCustomFoldHighlighter* hl = provider_.Highlighter();
    if (hl) {
        hl->ScanPendingLines(lines_);
        const int count = lines_.Count();
        // Levels count the code blocks: group 1 where a language has several groups (regions and
        // conditional sections apart), every block where it has one.
        const int group = hl->FoldGroupCount() > 1 ? 1 : 0;
        for (int i = 0; i < count; ++i) {
            // Skips lines that open no block and those not nested deeply enough. Level 0 folds
            // from the outermost blocks on, while level 1 leaves lines with a nesting count of 1
            // open.
            if (hl->OpenedBlockCount(i, group) <= 0 || hl->NestedBlockCount(i, group) <= level)
                continue;
            const int opened = hl->OpenedBlockCount(i, 0);
            // Several blocks may open on one line; the last of them is the one folded, whatever
            // its group.
            const TSynFoldNodeDesc desc = provider_.FoldOpenInfo(i, opened - 1);
            if (desc.lineCount < 1 || !desc.canFold) continue;
            TSynFoldRecord rec;
            rec.firstHidden = HiddenStartBelow(i);
            rec.lineCount = desc.lineCount;
            rec.foldIndex = opened - 1;
            rec.foldColumn = desc.column;
            rec.foldColumnLen = desc.columnLen;
            rec.foldTypeCompatible = desc.foldTypeCompatible;
            rec.classification = desc.classification;
            tree_.Insert(rec);
            // Jumps over the block just folded. At i = 10 with 4 lines below, i becomes 14 and the
            // loop goes on at 15, so blocks inside stay uncollapsed when the outer one is opened.
            if (ignoreNested) i += desc.lineCount;
        }
    }
    FoldChanged(0);
}

// Opening affects all folds of the line (count 0), while folding collapses just the last node
// (index -1, count 1). The collapsed state is tested first, because a collapsed line normally
// still has its fold start mark.
void TSynEditFoldedView::ToggleAtTextIndex(int index) {
    const TSynEditFoldLineCapabilities caps = LineCapabilities(index);
    if (caps.Contains(cfCollapsedFold) || caps.Contains(cfCollapsedHide))
        UnFoldAtTextIndex(index, -1, 0);
    else if (caps.Contains(cfFoldStart))
        FoldAtTextIndex(index, -1, 1);
}

namespace {

// Lines walked up from a line to find the blocks open at it.
constexpr int kMaxOpenFoldScan = 5000;

} // namespace

// Walks up from the line and keeps the blocks that reach down to it. Lines are visited from the
// bottom and nodes from the last to the first, so reversing the list at the end puts the outer
// blocks first.
std::vector<TSynFoldOpenInfo> TSynEditFoldedView::OpenFolds(int index) {
    UpdateHighlighter();
    std::vector<TSynFoldOpenInfo> out;
    TSynCustomFoldHighlighter* hl = provider_.Highlighter();
    if (!hl || index < 0 || index >= lines_.Count()) return out;
    // The bound keeps a query deep in a long text affordable. From index 6000 the walk ends at
    // 1001, and blocks that open above that are not listed.
    for (int line = index; line >= 0 && line > index - kMaxOpenFoldScan; --line) {
        const int nodes = provider_.FoldOpenCount(line);
        for (int k = nodes - 1; k >= 0; --k) {
            const TSynFoldNodeDesc desc = provider_.FoldOpenInfo(line, k);
            if (desc.lineCount < 0 || desc.classification == fncBlockSelection) continue;
            // Leaves out blocks that end above the line: one that starts at 10 with 5 lines below
            // reaches 15 and does not hold index 16.
            if (line + desc.lineCount < index) continue;
            TSynFoldOpenInfo info;
            info.startIndex = line;
            info.foldIndex = k;
            info.column = desc.column;
            info.columnLen = desc.columnLen;
            info.nodeCount = nodes;
            info.canFold = desc.canFold;
            info.canHide = desc.canHide;
            const std::string_view text = lines_.LineBytes(line);
            // Without a valid column inside the line the keyword stays empty; taking the substring
            // from beyond the end would throw.
            if (desc.column >= 1 && desc.column - 1 < int(text.size()))
                info.keyword = std::string(text.substr(std::size_t(desc.column - 1),
                                                       std::size_t(std::max(desc.columnLen, 0))));
            out.push_back(info);
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

int TSynEditFoldedView::OpenFoldCount(int index) {
    return int(OpenFolds(index).size());
}

// An index outside the list gives a default record. The list is built anew on each call, so a
// caller that wants several entries does better with one call to OpenFolds.
TSynFoldOpenInfo TSynEditFoldedView::OpenFoldInfo(int index, int k) {
    const std::vector<TSynFoldOpenInfo> folds = OpenFolds(index);
    return k >= 0 && k < int(folds.size()) ? folds[std::size_t(k)] : TSynFoldOpenInfo{};
}

// ---- edits

void TSynEditFoldedView::HighlightChanged(int firstIndex, int lastIndex) {
    // Inside an edit the highlighter may rescan (the control does on a line count change) before
    // the edit's TextEdited tells this view where lines came or went: its lines count the new
    // text while the tree and the cached rows still count the old one, so they wait for it.
    firstIndex = std::max(firstIndex, 0);
    if (lines_.InEditAction() > 0) {
        // Joins the new lines to what is already held, with -1 for nothing held, until
        // TakeHeldHighlightChange works it off.
        highlightFirst_ = highlightFirst_ < 0 ? firstIndex : std::min(highlightFirst_, firstIndex);
        highlightLast_ = std::max(highlightLast_, lastIndex);
        return;
    }
    // The line below the range is marked as well, because its body mark depends on the blocks left
    // open by the line above it.
    MarkLinesDirty(firstIndex, lastIndex + 1);
    if (!tree_.IsEmpty()) FixFoldingAtTextIndex(firstIndex, lastIndex);
}

void TSynEditFoldedView::TakeHeldHighlightChange() {
    if (highlightFirst_ < 0) return;
    const int first = highlightFirst_, last = highlightLast_;
    // The held range is emptied before the work starts, so that a nested call does not take it a
    // second time.
    highlightFirst_ = highlightLast_ = -1;
    MarkLinesDirty(first, last + 1);
    if (!tree_.IsEmpty()) FixFoldingAtTextIndex(first, last);
}

void TSynEditFoldedView::TextEdited(int lineNo, int byteX, int byteLen, int lineBreaks) {
    // A change held from before the edit's rows moved may end above lines that now moved down:
    // it covers them too, which is only more to check.
    if (highlightFirst_ >= 0 && lineBreaks > 0 && highlightLast_ >= ToIndex(lineNo))
        highlightLast_ += lineBreaks;
    // The folds and cached rows are moved to the new line numbers first; only then do the held
    // line numbers and the tree mean the same text.
    TextEditedNow(lineNo, byteX, byteLen, lineBreaks);
    TakeHeldHighlightChange();
}

void TSynEditFoldedView::TextEditedNow(int lineNo, int byteX, int byteLen, int lineBreaks) {
    const int index = ToIndex(lineNo);
    if (lineBreaks > 0) {
        // Breaks at byteX of lineNo: the new lines follow it.
        LinesInsertedAtTextIndex(lineNo, lineBreaks, byteX, false);
    } else if (lineBreaks < 0) {
        if (byteX <= 1)
            LinesDeletedAtTextIndex(index, -lineBreaks, 1, false);
        else
            LinesDeletedAtTextIndex(lineNo, -lineBreaks, byteX, false);
    } else if (byteLen != 0) {
        AdjustColumns(index, byteX, byteLen);
    }
}

void TSynEditFoldedView::LinesInsertedAtTextIndex(int index, int count, int bytePos, bool skipFix) {
    if (count <= 0) return;
    if (!tree_.IsEmpty()) tree_.LinesInserted(ToLineNo(index), count, bytePos);
    ShiftCachedRows(index, count);
    // Marks the line above the new ones, which may have been split, the new lines themselves and
    // the first line below. Two lines inserted at index 5 mark 4 to 7.
    MarkLinesDirty(index - 1, index + count);
    rowsValid_ = false;
    if (!skipFix) FixFoldingAtTextIndex(std::max(index - 1, 0), index + count);
}

void TSynEditFoldedView::LinesDeletedAtTextIndex(int index, int count, int bytePos, bool skipFix) {
    if (count <= 0) return;
    const bool had = !tree_.IsEmpty();
    if (had) {
        tree_.LinesDeleted(ToLineNo(index), count);
        // The joined line's rest now follows the line above it.
        if (bytePos > 1) tree_.ColumnsChanged(ToLineNo(index - 1), 1, bytePos - 1);
    }
    ShiftCachedRows(index, -count);
    MarkLinesDirty(index - 1, index);
    rowsValid_ = false;
    if (!skipFix)
        FixFoldingAtTextIndex(std::max(index - 1, 0), index);
    else if (had)
        FoldChanged(index);
}

// Moves the stored keyword columns before the folds are checked. Without that, 20 spaces typed in
// front of a five-letter keyword would put it beyond the distance the check tolerates, and the
// fold would open.
void TSynEditFoldedView::AdjustColumns(int index, int bytePos, int count) {
    if (!tree_.IsEmpty()) tree_.ColumnsChanged(ToLineNo(index), bytePos, count);
    MarkLinesDirty(index, index + 1);
    FixFoldingAtTextIndex(index, index);
}

// Checks collapsed folds against the highlighter's present blocks: those that still match are kept
// and adjusted, the others are opened. An empty tree just gets its rows rebuilt.
void TSynEditFoldedView::FixFoldingAtTextIndex(int firstIndex, int lastIndex) {
    if (lastIndex < firstIndex) lastIndex = firstIndex;
    rowsValid_ = false;
    // Under a lock, or when the check itself causes a new report, the range is only merged into
    // the pending one. Running nested would change the tree under the records being compared.
    if (lockCount_ > 0 || inFix_) {
        if (pendingFirst_ < 0) {
            pendingFirst_ = firstIndex;
            pendingLast_ = lastIndex;
        } else {
            pendingFirst_ = std::min(pendingFirst_, firstIndex);
            pendingLast_ = std::max(pendingLast_, lastIndex);
        }
        return;
    }
    if (tree_.IsEmpty()) {
        RefreshRows();
        return;
    }
    inFix_ = true;
    UpdateHighlighter();
    int firstChanged = INT_MAX;
    // A fold that matched its block with a moved keyword or end is stored again at the node's
    // column, index and size, so it never hides a line outside its block.
    auto refit = [&](const TSynFoldRecord& r, int index, int column, int foldIndex, int span) {
        if (column == r.foldColumn && foldIndex == r.foldIndex && span == r.lineCount) return;
        // Removed before it is stored again, because the tree refuses a second fold with the same
        // first hidden line and index.
        tree_.RemoveFold(r.firstHidden, r.foldIndex);
        TSynFoldRecord fixed = r;
        fixed.foldColumn = column;
        fixed.foldIndex = foldIndex;
        fixed.lineCount = span;
        tree_.Insert(fixed);
        firstChanged = std::min(firstChanged, index);
    };
    // Highlighter scans below may report more lines: those are handled in the same pass.
    for (int pass = 0; pass < 4; ++pass) {
        // The folds starting in the range, and those holding its first line: an edit inside a
        // block may move the block's end.
        std::vector<TSynFoldRecord> folds = tree_.FoldsHolding(ToLineNo(firstIndex));
        // Folds whose keyword lies in the range are added by the next query; taking them out here
        // keeps them from being checked twice.
        std::erase_if(folds, [&](const TSynFoldRecord& r) {
            return r.KeywordLine() >= ToLineNo(firstIndex);
        });
        for (const TSynFoldRecord& r :
             tree_.FoldsWithKeywordIn(ToLineNo(firstIndex), ToLineNo(lastIndex)))
            folds.push_back(r);
        for (const TSynFoldRecord& r : folds) {
            const int index = ToIndex(r.KeywordLine());
            // Folds made from a selection have no block to compare with, so edits do not open them
            // here.
            if (r.classification != fncHighlighter && r.classification != fncHighlighterEx)
                continue;
            bool matched = false;
            if (provider_.Highlighter() && index >= 0 && index < lines_.Count()) {
                const std::vector<TSynFoldNodeInfo> nodes = provider_.NodeInfoList(index);
                // Without node details there is no keyword to compare, so the fold's index and the
                // block's length have to be enough.
                if (nodes.empty() && provider_.FoldOpenCount(index) > r.foldIndex) {
                    const TSynFoldNodeDesc d = provider_.FoldOpenInfo(index, r.foldIndex);
                    const int span = d.lineCount + 1 - r.visibleLines;
                    // A difference of one line still counts as the same block: a fold of 5 lines
                    // survives a block that now has 4 or 6, and is stored again at the new size,
                    // but opens at 7.
                    matched = std::abs(span - r.lineCount) <= 1 && span >= 1;
                    if (matched) refit(r, index, r.foldColumn, r.foldIndex, span);
                }
                for (const TSynFoldNodeInfo& n : nodes) {
                    if (matched) break;
                    if (std::intptr_t(n.CompatibleType) != r.foldTypeCompatible) continue;
                    const int column = n.TokenFrom + 1;
                    // The keyword may have moved by at most its own length. A fold stored at
                    // column 20 with length 5 matches nodes at columns 15 to 25.
                    if (std::abs(column - r.foldColumn) > std::max(r.foldColumnLen, 0)) continue;
                    const int span =
                        provider_.FoldOpenInfo(index, n.Index).lineCount + 1 - r.visibleLines;
                    if (std::abs(span - r.lineCount) > 1 || span < 1) continue;
                    matched = true;
                    if (column != r.foldColumn) DebugLog("******** FixFolding: Adjusting x pos");
                    refit(r, index, column, n.Index, span);
                }
            }
            // No block fits any more, so the fold opens; folds nested in it stay collapsed and are
            // judged by their own blocks.
            if (!matched && tree_.RemoveFold(r.firstHidden, r.foldIndex))
                firstChanged = std::min(firstChanged, index);
        }
        // Scans made while comparing may have reported more lines. Without such a report the work
        // is done; otherwise the next pass takes that range.
        if (pendingFirst_ < 0) break;
        firstIndex = pendingFirst_;
        lastIndex = pendingLast_;
        pendingFirst_ = pendingLast_ = -1;
    }
    inFix_ = false;
    // The listener hears of it only if a fold was removed or adjusted. Otherwise the rows still
    // need a rebuild, as they were invalidated above.
    if (firstChanged != INT_MAX)
        FoldChanged(firstChanged);
    else
        RefreshRows();
}

// ---- folds that go with moved lines

std::vector<TSynFoldRecord> TSynEditFoldedView::CollapsedFoldsIn(int firstIndex,
                                                                 int lastIndex) const {
    std::vector<TSynFoldRecord> folds =
        tree_.FoldsWithKeywordIn(ToLineNo(firstIndex), ToLineNo(lastIndex));
    std::erase_if(folds, [&](const TSynFoldRecord& r) {
        return r.firstHidden + r.lineCount - 1 > ToLineNo(lastIndex);
    });
    return folds;
}

void TSynEditFoldedView::CollapseAgain(const std::vector<TSynFoldRecord>& folds, int delta) {
    int first = INT_MAX;
    for (TSynFoldRecord r : folds) { // outer folds come first: their keyword lines are above
        r.firstHidden += delta;
        // These two fields are results the tree reports about a stored fold, so the values from
        // the old place are not carried over.
        r.mergedLineCount = 0;
        r.depth = 0;
        // After the shift a fold may no longer fit into the text; it is left out and the others
        // are still collapsed.
        if (r.KeywordLine() < 0 || r.firstHidden + r.lineCount - 1 > lines_.Count()) continue;
        if (tree_.Insert(r)) first = std::min(first, std::max(r.KeywordLine(), 1));
    }
    if (first != INT_MAX) FoldChanged(ToIndex(first));
}

// ---- fold descriptions

namespace {

// Writes the lowest byte first, whatever the machine's byte order: 258 becomes 02 01 00 00. The
// shift is done on the unsigned value, so negative numbers keep their bit pattern.
void PutInt(std::string& out, int value) {
    const auto v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Reads what PutInt wrote. Each byte passes through an unsigned type, since a negative char would
// otherwise fill the higher bits with ones. The caller has to make sure that four bytes are there.
int GetInt(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(bytes[at + std::size_t(i)])) << (8 * i);
    return int(std::int32_t(v));
}

} // namespace

// Eight numbers of four bytes make 32 bytes for each record, without a header or count. The order
// of the fields is the format: DecodeFoldDescription reads them at fixed offsets, so both have to
// change together.
std::string EncodeFoldDescription(const std::vector<TSynFoldDescRecord>& records) {
    std::string out;
    out.reserve(records.size() * 32);
    for (const TSynFoldDescRecord& r : records) {
        for (int v : {r.openLine, r.openFrom, r.openTo, r.closeLine, r.closeFrom, r.closeTo,
                      r.blockType, r.lineCount})
            PutInt(out, v);
    }
    return out;
}

std::vector<TSynFoldDescRecord> DecodeFoldDescription(std::string_view bytes) {
    std::vector<TSynFoldDescRecord> out;
    // An incomplete record at the end is dropped: 70 bytes give two records, and the last 6 bytes
    // are ignored.
    for (std::size_t at = 0; at + 32 <= bytes.size(); at += 32) {
        TSynFoldDescRecord r;
        r.openLine = GetInt(bytes, at);
        r.openFrom = GetInt(bytes, at + 4);
        r.openTo = GetInt(bytes, at + 8);
        r.closeLine = GetInt(bytes, at + 12);
        r.closeFrom = GetInt(bytes, at + 16);
        r.closeTo = GetInt(bytes, at + 20);
        r.blockType = GetInt(bytes, at + 24);
        r.lineCount = GetInt(bytes, at + 28);
        out.push_back(r);
    }
    return out;
}

std::string TSynEditFoldedView::GetFoldDescription(int firstIndex, int firstColumn, int lastIndex,
                                                   int lastColumn) {
    UpdateHighlighter();
    TSynCustomFoldHighlighter* hl = provider_.Highlighter();
    if (!hl || tree_.IsEmpty()) return {};
    // A negative last line or column means no limit, that is the end of the text or of the line.
    if (lastIndex < 0) lastIndex = lines_.Count() - 1;
    if (lastColumn < 0) lastColumn = INT_MAX;
    std::vector<TSynFoldDescRecord> records;
    bool adjust = true;
    for (const TSynFoldRecord& r :
         tree_.FoldsWithKeywordIn(ToLineNo(firstIndex), ToLineNo(lastIndex))) {
        const int index = ToIndex(r.KeywordLine());
        if (r.classification != fncHighlighter && r.classification != fncHighlighterEx) continue;
        const TSynFoldNodeInfo open = hl->FoldNodeAt(index, r.foldIndex, kOpenFold);
        if (open.Actions.Contains(sfaInvalid)) continue;
        // On the first line, keywords in front of the range are not part of it: with firstColumn
        // 5, tokens that start before position 4 are left out.
        if (index == firstIndex && firstColumn >= 2 && open.TokenFrom < firstColumn - 1) continue;
        if (index > firstIndex) adjust = false;
        const TSynFoldNodeInfo close = provider_.ClosingNode(index, r.foldIndex);
        if (close.Actions.Contains(sfaInvalid)) continue;
        // The closing token has to lie in the range as well. With lastColumn 10 on the last line,
        // a token may end at position 9 at most.
        if (close.Line > lastIndex || (close.Line == lastIndex && close.TokenTo > lastColumn - 1))
            continue;
        // Opening positions on the first line are stored relative to where the range starts: with
        // firstColumn 5, a token at 8 is stored as 4. Other lines keep their positions.
        const int shift = adjust && index == firstIndex ? std::max(firstColumn - 1, 0) : 0;
        TSynFoldDescRecord rec;
        rec.openLine = index - firstIndex;
        rec.openFrom = open.TokenFrom - shift;
        rec.openTo = open.TokenTo - shift;
        rec.closeLine = close.Line - firstIndex;
        rec.closeFrom = close.TokenFrom;
        rec.closeTo = close.TokenTo;
        rec.blockType = int(std::intptr_t(open.BlockType));
        rec.lineCount = r.lineCount;
        records.push_back(rec);
    }
    return EncodeFoldDescription(records);
}

void TSynEditFoldedView::ApplyFoldDescription(int firstIndex, int firstColumn,
                                              std::string_view description) {
    UpdateHighlighter();
    TSynCustomFoldHighlighter* hl = provider_.Highlighter();
    if (!hl) return;
    // The reverse of the shift in GetFoldDescription: for text placed at column 5, a stored
    // position of 4 is looked for at 8.
    int shift = firstColumn > 0 ? firstColumn - 1 : firstColumn;
    for (const TSynFoldDescRecord& rec : DecodeFoldDescription(description)) {
        // Lines below the first keep their own columns. The shift is not restored afterwards, so
        // records of the first line have to come first, as GetFoldDescription writes them.
        if (rec.openLine > 0) shift = 0;
        if (rec.openLine < 0) continue;
        // The offset comes from the decoded bytes and may be any 32-bit value, so the sum is
        // formed in long long before it is checked against the text.
        const long long line = (long long)firstIndex + rec.openLine;
        if (line < 0 || line >= lines_.Count()) continue;
        const int index = int(line);
        const std::vector<TSynFoldNodeInfo> nodes = provider_.NodeInfoList(index);
        const TSynFoldNodeInfo* node = nullptr;
        for (const TSynFoldNodeInfo& n : nodes)
            if ((long long)n.TokenFrom == (long long)rec.openFrom + shift) node = &n;
        if (!node || node->Actions.Contains(sfaInvalid)) continue;
        if ((long long)node->TokenTo != (long long)rec.openTo + shift) continue;
        const int span = provider_.FoldOpenInfo(index, node->Index).lineCount;
        // The line count also tells a fold from a hide: for a block with 5 lines below its
        // keyword, 5 means fold and 6 means hide. Any other count means that the block differs,
        // and the record is skipped.
        const bool asFold = node->Actions.Contains(sfaFoldFold) && span == rec.lineCount;
        const bool asHide = node->Actions.Contains(sfaFoldHide) && span + 1 == rec.lineCount;
        if (!asFold && !asHide) continue;
        const TSynFoldNodeInfo close = provider_.ClosingNode(index, node->Index);
        // The closing token has to sit at the recorded columns too, so a block that merely starts
        // alike is not collapsed.
        if (close.Actions.Contains(sfaInvalid) || close.TokenFrom != rec.closeFrom ||
            close.TokenTo != rec.closeTo)
            continue;
        FoldAtTextIndex(index, node->Index, 1, false, asHide && !asFold ? 0 : 1);
    }
}

} // namespace quillet
