// Undo items, groups and lists: recording, grouping, merging and the history limit.
#include "text/SynEditUndo.h"

#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <typeinfo>

namespace quillet {

// The class check comes first because the content comparison alone is left to each class. An item
// that doesn't override SameContent compares unequal even to itself, so a position item of that
// kind keeps groups from merging.
bool TSynEditUndoItem::IsEqual(const TSynEditUndoItem& other) const {
    return typeid(*this) == typeid(other) && SameContent(other);
}

namespace {

template <typename T> const T* Same(const TSynEditUndoItem& other) {
    return dynamic_cast<const T*>(&other);
}

// Null when the target is some other kind of line store; each text item's Replay then changes
// nothing and returns false.
TSynEditStringList* Store(TSynEditStrings& target) {
    return dynamic_cast<TSynEditStringList*>(&target);
}

} // namespace

bool TSynEditUndoTxtInsert::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTxtInsert>(other);
    return o && o->byteX_ == byteX_ && o->lineNo_ == lineNo_ && o->byteLen_ == byteLen_;
}
std::string TSynEditUndoTxtInsert::DebugText() const {
    return "X=" + std::to_string(byteX_) + " Y=" + std::to_string(lineNo_) +
           " len=" + std::to_string(byteLen_);
}
bool TSynEditUndoTxtInsert::Replay(TSynEditStrings& target) {
    auto* store = Store(target);
    if (store) store->DeleteText(byteX_, lineNo_, byteLen_);
    return store != nullptr;
}

bool TSynEditUndoTxtDelete::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTxtDelete>(other);
    return o && o->byteX_ == byteX_ && o->lineNo_ == lineNo_ && o->text_ == text_;
}
std::string TSynEditUndoTxtDelete::DebugText() const {
    return "X=" + std::to_string(byteX_) + " Y=" + std::to_string(lineNo_) + " text=" + text_;
}
bool TSynEditUndoTxtDelete::Replay(TSynEditStrings& target) {
    auto* store = Store(target);
    if (store) store->InsertText(byteX_, lineNo_, text_);
    return store != nullptr;
}

bool TSynEditUndoTxtLineBreak::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTxtLineBreak>(other);
    return o && o->lineNo_ == lineNo_;
}
std::string TSynEditUndoTxtLineBreak::DebugText() const {
    return " Y=" + std::to_string(lineNo_);
}
bool TSynEditUndoTxtLineBreak::Replay(TSynEditStrings& target) {
    auto* store = Store(target);
    if (store) store->JoinLines(lineNo_, {});
    return store != nullptr;
}

bool TSynEditUndoTxtLineJoin::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTxtLineJoin>(other);
    return o && o->byteX_ == byteX_ && o->lineNo_ == lineNo_;
}
std::string TSynEditUndoTxtLineJoin::DebugText() const {
    return "X=" + std::to_string(byteX_) + " Y=" + std::to_string(lineNo_);
}
bool TSynEditUndoTxtLineJoin::Replay(TSynEditStrings& target) {
    auto* store = Store(target);
    if (store) store->BreakLine(byteX_, lineNo_);
    return store != nullptr;
}

bool TSynEditUndoTxtLinesIns::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTxtLinesIns>(other);
    return o && o->lineNo_ == lineNo_ && o->count_ == count_;
}
std::string TSynEditUndoTxtLinesIns::DebugText() const {
    return "Y=" + std::to_string(lineNo_) + " Cnt=" + std::to_string(count_);
}
bool TSynEditUndoTxtLinesIns::Replay(TSynEditStrings& target) {
    auto* store = Store(target);
    if (!store) return false;
    // The lines were inserted empty and filled by separately recorded items, which were
    // replayed before this one: removing them needs no per-line text items. One edit action, as
    // every store edit is: listeners that follow lines take the count change from the edit's
    // own notification alone, not once more from the count.
    const TSynEditActionGuard action(*store);
    // The inverse goes into whichever list the store is recording to, so this removal can itself
    // be reversed.
    store->RecordingList().AddItem(std::make_unique<TSynEditUndoTxtLinesDel>(lineNo_, count_));
    // Items count lines from 1 and the store's rows count from 0: lineNo_ 5 with count_ 3 removes
    // rows 4 to 6.
    store->RemoveLines(lineNo_ - 1, count_);
    store->NotifyTextEdited(
        {.sender = store, .lineNo = lineNo_, .byteX = 1, .byteLen = 0, .lineBreaks = -count_});
    return true;
}

bool TSynEditUndoTxtLinesDel::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTxtLinesDel>(other);
    return o && o->lineNo_ == lineNo_ && o->count_ == count_;
}
std::string TSynEditUndoTxtLinesDel::DebugText() const {
    return "Y=" + std::to_string(lineNo_) + " Cnt=" + std::to_string(count_);
}
bool TSynEditUndoTxtLinesDel::Replay(TSynEditStrings& target) {
    auto* store = Store(target);
    // The item holds only a place and a count, no line text, so the contents have to come back
    // through other items.
    if (store) store->InsertLineRun(lineNo_, count_, {});
    return store != nullptr;
}

bool TSynEditUndoLineEndings::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoLineEndings>(other);
    return o && o->index_ == index_ && o->codes_ == codes_ && o->defaultEnding_ == defaultEnding_;
}
std::string TSynEditUndoLineEndings::DebugText() const {
    return "Index=" + std::to_string(index_) + " Cnt=" + std::to_string(codes_.size());
}
bool TSynEditUndoLineEndings::Replay(TSynEditStrings& target) {
    auto* store = Store(target);
    if (!store) return false;
    // The snapshot is as long as codes_, so the item recorded below covers exactly the rows that
    // this one overwrites.
    std::vector<std::uint8_t> now(codes_.size(), 0);
    for (std::size_t i = 0; i < codes_.size(); ++i)
        now[i] = index_ + int(i) < store->Count() ? store->LineEndingCode(index_ + int(i)) : 0;
    // Zero stays zero: when this item leaves the default ending alone, its inverse does too.
    const std::uint8_t nowDefault =
        defaultEnding_ != 0 ? std::uint8_t(store->DefaultLineEnding()) : 0;
    store->RecordingList().AddItem(
        std::make_unique<TSynEditUndoLineEndings>(index_, std::move(now), nowDefault));
    // Must follow the snapshot and the recording above, since it overwrites the codes they read.
    store->RestoreLineEndings(index_, codes_, TSynLineEnding(defaultEnding_));
    return true;
}

// ---- groups

void TSynEditUndoGroup::Add(TSynEditUndoItemPtr item) {
    // Two caret moves in a row leave only the later one, so items built up through Add never hold
    // two adjacent position items.
    if (!items_.empty() && item->IsPositionOnly() && items_.back()->IsPositionOnly())
        items_.back() = std::move(item);
    else
        items_.push_back(std::move(item));
}

void TSynEditUndoGroup::InsertBeforePositions(TSynEditUndoItemPtr item) {
    // The search runs backwards, and base() points just past the item found: in caret, text, caret
    // it yields index 2, before the closing caret. With no text item it yields the beginning, so
    // the new item goes ahead of the carets.
    auto lastText = std::find_if(items_.rbegin(), items_.rend(),
                                 [](const TSynEditUndoItemPtr& i) { return !i->IsPositionOnly(); });
    items_.insert(lastText.base(), std::move(item));
}

TSynEditUndoItemPtr TSynEditUndoGroup::PopLast() {
    if (items_.empty()) return nullptr;
    TSynEditUndoItemPtr item = std::move(items_.back());
    items_.pop_back();
    return item;
}

bool TSynEditUndoGroup::HasTextChange() const {
    return std::any_of(items_.begin(), items_.end(),
                       [](const TSynEditUndoItemPtr& i) { return !i->IsPositionOnly(); });
}

// Resetting the reason matters as much as dropping the items, because SetBlockReason accepts a
// value only while the reason is 0.
void TSynEditUndoGroup::Clear() {
    items_.clear();
    items_.reserve(100);
    reason_ = 0;
}

// The target is emptied even when there is nothing to move. The source keeps its own reason until
// its next Clear.
void TSynEditUndoGroup::MoveTo(TSynEditUndoGroup& other) {
    other.Clear();
    if (items_.empty()) return;
    other.items_ = std::move(items_);
    other.reason_ = reason_;
    items_.clear();
}

// ---- lists

void TSynEditUndoList::AddItem(TSynEditUndoItemPtr item) {
    // A locked list drops the item, which is destroyed here.
    if (Locked()) return;
    // Outside a block each item becomes a group of its own and is announced at once; inside one,
    // the announcement waits until the outermost block closes.
    if (blockDepth_ == 0) {
        auto group = std::make_unique<TSynEditUndoGroup>();
        group->Add(std::move(item));
        groups_.push_back(std::move(group));
        if (groupAdded_) groupAdded_(*this);
    } else {
        openGroup_.Add(std::move(item));
    }
    EnforceLimit();
}

void TSynEditUndoList::AppendToLast(TSynEditUndoItemPtr item) {
    if (Locked()) return;
    // An open group that holds only a caret doesn't count, so the item then joins the newest
    // finished group. With neither available it is dropped.
    if (openGroup_.HasTextChange())
        openGroup_.InsertBeforePositions(std::move(item));
    else if (!groups_.empty())
        groups_.back()->InsertBeforePositions(std::move(item));
    else
        return;
    EnforceLimit();
}

void TSynEditUndoList::OpenBlock() {
    // Only the outermost block starts a group. The caret is captured before any edit, which puts
    // it at the front, where CanMergeWithNewest looks for it.
    if (++blockDepth_ == 1) {
        openGroup_.Clear();
        if (positionSource_) openGroup_.Add(positionSource_());
    }
}

void TSynEditUndoList::CloseBlock() {
    // A close without a matching open is ignored, so the depth never goes negative.
    if (blockDepth_ == 0) return;
    if (--blockDepth_ == 0) FinishOpenGroup();
}

void TSynEditUndoList::SetBlockReason(std::uint16_t reason) {
    // The first reason set wins, so nested commands can't replace that of the outer one.
    if (openGroup_.Reason() == 0) openGroup_.SetReason(reason);
}

TSynEditUndoGroupPtr TSynEditUndoList::PopGroup() {
    if (groups_.empty()) return nullptr;
    TSynEditUndoGroupPtr group = std::move(groups_.back());
    groups_.pop_back();
    // With the mark at 3, popping the third group leaves 2 and voids the mark. Otherwise a
    // different third group added later would pass for the clean state.
    if (GroupCount() < cleanMark_) cleanMark_ = -1;
    return group;
}

// An open block, its items and the lock depth are left as they are.
void TSynEditUndoList::Clear() {
    groups_.clear();
    historyLost_ = false;
    cleanMark_ = -1;
}

int TSynEditUndoList::EffectiveCount() const {
    // An open group with text counts as the one group it is about to become, so a clean mark can
    // be set in mid-block.
    return GroupCount() + (blockDepth_ > 0 && openGroup_.HasTextChange() ? 1 : 0);
}

void TSynEditUndoList::SetLimit(int limit) {
    limit = std::max(limit, 0);
    if (limit == limit_) return;
    limit_ = limit;
    EnforceLimit();
}

bool TSynEditUndoList::CanMergeWithNewest() const {
    // Merging keeps the group count unchanged, so at the clean mark it would make changed text
    // still look clean.
    if (groups_.empty() || !mergeEnabled_ || AtCleanMark()) return false;
    const TSynEditUndoGroup& newest = *groups_.back();
    if (newest.IsEmpty()) return true;
    if (openGroup_.Reason() == 0 || openGroup_.Reason() != newest.Reason()) return false;
    if (openGroup_.IsEmpty() || !openGroup_.items_.front()->IsPositionOnly()) return false;
    // The caret where this action began must equal the one where the newest group ended; a caret
    // moved in between starts a new group.
    return openGroup_.items_.front()->IsEqual(*newest.items_.back());
}

void TSynEditUndoList::FinishOpenGroup() {
    // A block that changed no text leaves no group and triggers no callback.
    if (!openGroup_.HasTextChange()) return;
    if (!openGroup_.items_.back()->IsPositionOnly() && positionSource_)
        openGroup_.Add(positionSource_());

    if (CanMergeWithNewest()) {
        TSynEditUndoGroup& newest = *groups_.back();
        auto& earlier = newest.items_;
        auto& later = openGroup_.items_;
        // Example: c0, t1, c1 followed by c1, t2, c2. Dropping the earlier c1 and putting t1 over
        // the later one gives t1, t2, c2; inserting the rest in front gives c0, t1, t2, c2.
        if (!earlier.empty()) earlier.pop_back();
        // Neither caret item between the two actions is kept: the earlier action's last text
        // item takes the place of the later action's leading caret item.
        if (!earlier.empty()) {
            later.front() = std::move(earlier.back());
            earlier.pop_back();
        }
        later.insert(later.begin(), std::make_move_iterator(earlier.begin()),
                     std::make_move_iterator(earlier.end()));
        earlier.clear();
        openGroup_.MoveTo(newest);
    } else {
        auto group = std::make_unique<TSynEditUndoGroup>();
        openGroup_.MoveTo(*group);
        groups_.push_back(std::move(group));
    }
    // Called after a merge as well, when the number of groups has not grown. The redo flag is
    // cleared only afterwards, so the callback can still read it.
    if (groupAdded_) groupAdded_(*this);
    replayingRedo_ = false;
}

void TSynEditUndoList::EnforceLimit() {
    while (GroupCount() > limit_) {
        historyLost_ = true;
        groups_.erase(groups_.begin());
        // The mark is a count from the oldest group, so it shifts with each one dropped: 5 becomes
        // 4. A mark of 0 becomes -1, because the state before the dropped group can no longer be
        // reached.
        if (cleanMark_ >= 0) --cleanMark_;
    }
}

} // namespace quillet
