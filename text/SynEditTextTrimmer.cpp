// Trailing white space kept beside the store, the edits that keep it with its line, and its undo.
#include "text/SynEditTextTrimmer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace quillet {

namespace {

[[nodiscard]] bool IsWhite(char c) {
    return c == ' ' || c == '\t';
}

// Counts from the end and stops at the first byte that is neither blank nor tab, so "ab \t" gives
// 2, an all-white text gives its full size and an empty text gives 0.
[[nodiscard]] std::size_t TrailingWhiteLength(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && IsWhite(text[text.size() - 1 - n]))
        ++n;
    return n;
}

// True for an empty text as well, since 0 equals 0.
[[nodiscard]] bool IsAllWhite(std::string_view text) {
    return TrailingWhiteLength(text) == text.size();
}

// Counts a nesting level for its lifetime.
class TCounterGuard {
public:
    // A count rather than a flag, because guarded methods call each other: BreakLine holds one
    // guard while InsertKept takes another, and the inner release must not end the outer one.
    explicit TCounterGuard(int& counter) : counter_(counter) { ++counter_; }
    ~TCounterGuard() { --counter_; }
    TCounterGuard(const TCounterGuard&) = delete;
    TCounterGuard& operator=(const TCounterGuard&) = delete;

private:
    int& counter_;
};

// Keeps one notification kind muted for its lifetime.
class TMuteGuard {
public:
    TMuteGuard(TSynEditStrings& lines, TSynNotifyKind kind) : lines_(lines), kind_(kind) {
        lines_.MuteKind(kind_, true);
    }
    ~TMuteGuard() { lines_.MuteKind(kind_, false); }
    TMuteGuard(const TMuteGuard&) = delete;
    TMuteGuard& operator=(const TMuteGuard&) = delete;

private:
    TSynEditStrings& lines_;
    TSynNotifyKind kind_;
};

// Null when the target is some other kind of view; the replays then change nothing and return
// false.
TSynEditStringTrimmingList* Trimmer(TSynEditStrings& target) {
    return dynamic_cast<TSynEditStringTrimmingList*>(&target);
}

// Null when the other item is of a different type, which makes every SameContent below false
// before any field is compared.
template <typename T> const T* Same(const TSynEditUndoItem& other) {
    return dynamic_cast<const T*>(&other);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

// ---- undo items

bool TSynEditUndoTrimMoveTo::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTrimMoveTo>(other);
    return o && o->posY_ == posY_ && o->len_ == len_;
}
std::string TSynEditUndoTrimMoveTo::DebugText() const {
    return "FPosY=" + std::to_string(posY_) + " FLen=" + std::to_string(len_);
}
// Goes through UndoMoveTo to KeptToStore, which records a TSynEditUndoTrimMoveFrom; replaying that
// one gives the move back again.
bool TSynEditUndoTrimMoveTo::Replay(TSynEditStrings& target) {
    auto* trimmer = Trimmer(target);
    if (trimmer) trimmer->UndoMoveTo(posY_, len_);
    return trimmer != nullptr;
}

bool TSynEditUndoTrimMoveFrom::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTrimMoveFrom>(other);
    return o && o->posY_ == posY_ && o->len_ == len_;
}
std::string TSynEditUndoTrimMoveFrom::DebugText() const {
    return "FPosY=" + std::to_string(posY_) + " FLen=" + std::to_string(len_);
}
bool TSynEditUndoTrimMoveFrom::Replay(TSynEditStrings& target) {
    auto* trimmer = Trimmer(target);
    if (trimmer) trimmer->UndoMoveFrom(posY_, len_);
    return trimmer != nullptr;
}

bool TSynEditUndoTrimInsert::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTrimInsert>(other);
    return o && o->posY_ == posY_ && o->posX_ == posX_ && o->len_ == len_;
}
std::string TSynEditUndoTrimInsert::DebugText() const {
    return "FPosY=" + std::to_string(posY_) + " FPosX=" + std::to_string(posX_) +
           " FLen=" + std::to_string(len_);
}
// UndoInsert ends in DeleteKept, which records the removed bytes as a TSynEditUndoTrimDelete, so
// this item needs a length but no text.
bool TSynEditUndoTrimInsert::Replay(TSynEditStrings& target) {
    auto* trimmer = Trimmer(target);
    if (trimmer) trimmer->UndoInsert(posY_, posX_, len_);
    return trimmer != nullptr;
}

bool TSynEditUndoTrimDelete::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTrimDelete>(other);
    return o && o->posY_ == posY_ && o->posX_ == posX_ && o->text_ == text_;
}
std::string TSynEditUndoTrimDelete::DebugText() const {
    return "FPosY=" + std::to_string(posY_) + " FPosX=" + std::to_string(posX_) +
           " FText=" + Quoted(text_);
}
bool TSynEditUndoTrimDelete::Replay(TSynEditStrings& target) {
    auto* trimmer = Trimmer(target);
    if (trimmer) trimmer->UndoDelete(posY_, posX_, text_);
    return trimmer != nullptr;
}

bool TSynEditUndoTrimForget::SameContent(const TSynEditUndoItem& other) const {
    auto* o = Same<TSynEditUndoTrimForget>(other);
    return o && o->posY_ == posY_ && o->text_ == text_;
}
std::string TSynEditUndoTrimForget::DebugText() const {
    return "FPosY=" + std::to_string(posY_) + " FText=" + Quoted(text_);
}
// The reverse recorded here is a TSynEditUndoTrimInsert, not another forget item, because
// UndoForget puts the text back through InsertKept.
bool TSynEditUndoTrimForget::Replay(TSynEditStrings& target) {
    auto* trimmer = Trimmer(target);
    if (trimmer) trimmer->UndoForget(posY_, text_);
    return trimmer != nullptr;
}

// ---- row tracking

// Carries no data: registered with the store only for its row hooks, which report insertions
// and deletions the moment the rows move.
class TSynEditStringTrimData final : public TSynManagedStorageMem {
public:
    explicit TSynEditStringTrimData(TSynEditStringTrimmingList& owner)
        : TSynManagedStorageMem(1), owner_(owner) {}
    void LinesInserted(int index, int count) override { owner_.RowsInserted(index, count); }
    void LinesDeleted(int index, int count) override { owner_.RowsDeleted(index, count); }
    void LinesChanged(int index, int count) override { owner_.RowsChanged(index, count); }

private:
    TSynEditStringTrimmingList& owner_;
};

TSynEditStringTrimmingList::TSynEditStringTrimmingList(TSynEditStrings* next)
    : TSynEditStringsLinked(next) {
    auto rows = std::make_shared<TSynEditStringTrimData>(*this);
    rows_ = rows.get();
    next->SetRangeStorage(this, std::move(rows));
    // Trims after changes that came from elsewhere. While busy_ is raised the view is in the
    // middle of its own edit, and dropping white space then would pull it away from under the
    // running method.
    auto onChange = [this](TSynEditStrings*, int, int) {
        if (busy_ == 0) FollowCaret();
    };
    next->Subscribe(TSynNotifyKind::LineTextChanged, this, TLineRangeHandler(onChange));
    next->Subscribe(TSynNotifyKind::LineCountChanged, this, TLineRangeHandler(onChange));
    // A cleared store has no lines for the white space to belong to, so it is dropped without an
    // undo item. The stamp moves just when there was something to lose.
    next->Subscribe(TSynNotifyKind::Cleared, this, TSimpleHandler([this](void*) {
                        if (!kept_.empty()) ++viewStamp_;
                        kept_.clear();
                        keptLine_ = -1;
                    }));
}

// The handlers capture this view and the row storage holds a reference to it, so all of them must
// be detached from the store before the view goes away.
TSynEditStringTrimmingList::~TSynEditStringTrimmingList() {
    TSynEditStrings* next = NextLines();
    next->Unsubscribe(TSynNotifyKind::LineTextChanged, this);
    next->Unsubscribe(TSynNotifyKind::LineCountChanged, this);
    next->Unsubscribe(TSynNotifyKind::Cleared, this);
    next->SetRangeStorage(this, nullptr);
}

// Rows at or after the insertion point move down: with index 3 and count 2, row 3 becomes 5 and
// row 2 stays. The map is rebuilt because its keys cannot be changed in place, unless its last row
// lies before the insertion.
void TSynEditStringTrimmingList::RowsInserted(int index, int count) {
    if (keptLine_ >= index) keptLine_ += count;
    if (kept_.empty() || kept_.rbegin()->first < index) return;
    std::map<int, TKept> shifted;
    for (auto& [row, kept] : kept_)
        shifted.emplace(row >= index ? row + count : row, std::move(kept));
    kept_ = std::move(shifted);
}

// With index 3 and count 2, rows 3 and 4 lose their entries, row 5 becomes 3 and row 2 stays. A
// kept line inside the deleted range becomes -1 until FollowCaret sets it again.
void TSynEditStringTrimmingList::RowsDeleted(int index, int count) {
    if (keptLine_ >= index + count)
        keptLine_ -= count;
    else if (keptLine_ >= index)
        keptLine_ = -1;
    if (kept_.empty() || kept_.rbegin()->first < index) return;
    std::map<int, TKept> shifted;
    for (auto& [row, kept] : kept_) {
        if (row < index)
            shifted.emplace(row, std::move(kept));
        else if (row >= index + count)
            shifted.emplace(row - count, std::move(kept));
        else
            ++viewStamp_; // white space of a deleted line goes with it
    }
    kept_ = std::move(shifted);
}

// Decides by busy_ whether a changed line keeps its white space. During the view's own edits the
// copy is brought up to date; otherwise a stored text that differs from the copy costs the line
// its entry, while an equal one changes nothing.
void TSynEditStringTrimmingList::RowsChanged(int index, int count) {
    for (auto it = kept_.lower_bound(index); it != kept_.end() && it->first < index + count;) {
        const std::string_view stored = Stored(it->first);
        if (busy_ > 0) {
            it->second.storedCopy.assign(stored);
            ++it;
        } else if (stored != it->second.storedCopy) {
            // Changed behind the view's back: the white space no longer belongs to this text.
            ++viewStamp_;
            // erase returns the following entry, so the loop must not step forward here as well.
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- reading

const TSynEditStringTrimmingList::TKept* TSynEditStringTrimmingList::Find(int index) const {
    auto it = kept_.find(index);
    return it == kept_.end() ? nullptr : &it->second;
}

// The view points into the map entry and ends with it, so methods that go on to change the white
// space take a std::string copy first.
std::string_view TSynEditStringTrimmingList::WhiteSpaceOf(int index) const {
    const TKept* kept = Find(index);
    return kept ? std::string_view(kept->whiteSpace) : std::string_view();
}

std::string TSynEditStringTrimmingList::KeptWhiteSpace(int index) const {
    return std::string(WhiteSpaceOf(index));
}

std::string TSynEditStringTrimmingList::Get(int index) const {
    std::string text = NextLines()->Get(index);
    if (const TKept* kept = Find(index)) text += kept->whiteSpace;
    return text;
}

// Lines without kept white space pass straight through to the store. For the others the joined
// text is built in the entry's own buffer, so the returned view lasts until the same line is read
// again or its entry changes or goes away.
std::string_view TSynEditStringTrimmingList::LineBytes(int index) const {
    const TKept* kept = Find(index);
    if (!kept) return NextLines()->LineBytes(index);
    kept->full.assign(Stored(index));
    kept->full += kept->whiteSpace;
    return kept->full;
}

// The store fills the run first, then the rows with kept white space are replaced: for index 10
// with 5 lines filled, row 12 goes to out[2]. Each entry has its own buffer, so several such views
// can stand side by side in one run.
int TSynEditStringTrimmingList::LineBytesRun(int index, std::span<std::string_view> out) const {
    const int filled = NextLines()->LineBytesRun(index, out);
    for (auto it = kept_.lower_bound(index); it != kept_.end() && it->first < index + filled; ++it)
        out[std::size_t(it->first - index)] = LineBytes(it->first);
    return filled;
}

// The store knows just its own part of a line, so each line with kept white space is measured
// again at its full length in bytes.
int TSynEditStringTrimmingList::LongestLineLength() const {
    int longest = NextLines()->LongestLineLength();
    for (const auto& [row, kept] : kept_)
        longest = std::max(longest, int(Stored(row).size() + kept.whiteSpace.size()));
    return longest;
}

// ---- kept white space primitives

void TSynEditStringTrimmingList::SendLineChanged(int index) {
    NotifyLines(TSynNotifyKind::LineTextChanged, {.sender = this, .index = index, .count = 1});
}

// Empty white space removes the entry, so every entry in kept_ holds at least one byte and
// FollowCaret never visits a line with nothing to drop.
void TSynEditStringTrimmingList::SetWhiteSpace(int index, std::string whiteSpace) {
    ++viewStamp_;
    if (whiteSpace.empty()) {
        kept_.erase(index);
        return;
    }
    TKept& kept = kept_[index];
    kept.whiteSpace = std::move(whiteSpace);
    // RowsChanged compares against this copy, so it must hold the stored text as it is at this
    // moment; callers that shorten the stored line do so before they come here.
    kept.storedCopy.assign(Stored(index));
}

// Moves the boundary, not the text: stored "ab  " with a kept tab and len 2 becomes stored "ab"
// with two blanks and the tab kept. The tail goes in front of what was already kept, so the whole
// line reads as before. A len beyond the stored line is cut down, and zero or less records
// nothing.
void TSynEditStringTrimmingList::StoreToKept(int index, int len) {
    const std::string stored(Stored(index));
    len = std::min(len, int(stored.size()));
    if (len <= 0) return;
    TCounterGuard busy(busy_);
    const std::string tail = stored.substr(stored.size() - std::size_t(len));
    std::string whiteSpace = tail + std::string(WhiteSpaceOf(index));
    NextLines()->Put(index, std::string_view(stored).substr(0, stored.size() - tail.size()));
    SetWhiteSpace(index, std::move(whiteSpace));
    RecordingList().AddItem(std::make_unique<TSynEditUndoTrimMoveTo>(index + 1, len));
}

// The opposite move, taking bytes from the front of the kept white space: stored "ab" with three
// blanks kept and len 2 becomes stored "ab  " with one blank kept. The recorded len is the clamped
// one, so the replay moves back exactly what was moved here.
void TSynEditStringTrimmingList::KeptToStore(int index, int len) {
    std::string whiteSpace(WhiteSpaceOf(index));
    len = std::min(len, int(whiteSpace.size()));
    if (len <= 0) return;
    TCounterGuard busy(busy_);
    std::string stored(Stored(index));
    stored.append(whiteSpace, 0, std::size_t(len));
    whiteSpace.erase(0, std::size_t(len));
    SetWhiteSpace(index, std::move(whiteSpace)); // before the Put, which refreshes the copy
    NextLines()->Put(index, stored);
    RecordingList().AddItem(std::make_unique<TSynEditUndoTrimMoveFrom>(index + 1, len));
}

// Does nothing for an index outside the lines or a stored line that ends in text, so the editing
// methods can call it after any change without adding an empty undo item.
void TSynEditStringTrimmingList::MoveTrailingToKept(int index) {
    if (index < 0 || index >= Count()) return;
    StoreToKept(index, int(TrailingWhiteLength(Stored(index))));
}

// posX may be one past the last kept byte, which appends; anything outside is clamped, and the
// clamped value is recorded so that the replay finds the same bytes. It sends a line change but no
// TextEdited, which is left to the calling method.
void TSynEditStringTrimmingList::InsertKept(int index, int posX, std::string_view text) {
    if (text.empty()) return;
    TCounterGuard busy(busy_);
    std::string whiteSpace(WhiteSpaceOf(index));
    posX = std::clamp(posX, 1, int(whiteSpace.size()) + 1);
    whiteSpace.insert(std::size_t(posX - 1), text);
    SetWhiteSpace(index, std::move(whiteSpace));
    RecordingList().AddItem(
        std::make_unique<TSynEditUndoTrimInsert>(index + 1, posX, int(text.size())));
    SendLineChanged(index);
}

// A start outside the kept white space deletes and records nothing. A len that runs past the end
// is cut: with three blanks kept, posX 2 and len 5 remove two. Callers take the real amount from
// the returned text.
std::string TSynEditStringTrimmingList::DeleteKept(int index, int posX, int len) {
    std::string whiteSpace(WhiteSpaceOf(index));
    if (posX < 1 || posX > int(whiteSpace.size()) || len <= 0) return {};
    TCounterGuard busy(busy_);
    std::string deleted = whiteSpace.substr(std::size_t(posX - 1), std::size_t(len));
    whiteSpace.erase(std::size_t(posX - 1), deleted.size());
    SetWhiteSpace(index, std::move(whiteSpace));
    RecordingList().AddItem(std::make_unique<TSynEditUndoTrimDelete>(index + 1, posX, deleted));
    SendLineChanged(index);
    return deleted;
}

// ---- following the caret

void TSynEditStringTrimmingList::SetCaretLine(TSynCaretLineFunc caretLine) {
    caretLine_ = std::move(caretLine);
}

void TSynEditStringTrimmingList::CaretMoved() {
    FollowCaret();
}

// Drops the white space of one line. Its undo item is attached to the last action instead of
// starting a new one, since a mere caret move should not become an undo step of its own.
void TSynEditStringTrimmingList::Forget(int index) {
    const std::string whiteSpace(WhiteSpaceOf(index));
    if (whiteSpace.empty()) return;
    TCounterGuard busy(busy_);
    NextLines()->RecordingList().AppendToLast(
        std::make_unique<TSynEditUndoTrimForget>(index + 1, whiteSpace));
    SetWhiteSpace(index, {});
    SendLineChanged(index);
    // Reported in whole-line positions: with "abc" stored and two blanks dropped, byteX is 4 and
    // byteLen is -2.
    NotifyTextEdited({.sender = this,
                      .lineNo = index + 1,
                      .byteX = int(Stored(index).size()) + 1,
                      .byteLen = -int(whiteSpace.size()),
                      .lineBreaks = 0});
}

// Drops the white space of every line that is neither the caret's nor claimed by keepLine_. Does
// nothing while the view is off or locked, so keptLine_ stays as it was until the next call that
// gets through.
void TSynEditStringTrimmingList::FollowCaret() {
    if (!enabled_ || lockDepth_ > 0) return;
    // The callback counts lines from 1 and the map from 0. Without a callback the present kept
    // line stands in for the caret.
    const int caretIndex = caretLine_ ? caretLine_() - 1 : keptLine_;
    // The rows are collected first because Forget erases from kept_, which would invalidate the
    // iterator of a loop over it.
    std::vector<int> others;
    for (const auto& [row, kept] : kept_)
        if (row != caretIndex && !(keepLine_ && keepLine_(row + 1))) others.push_back(row);
    for (int row : others)
        Forget(row);
    keptLine_ = caretIndex;
}

void TSynEditStringTrimmingList::LockTrim() {
    ++lockDepth_;
}

// An unlock without a lock is ignored, and of nested unlocks just the outermost one trims. The
// update guard spans all lines dropped in that pass.
void TSynEditStringTrimmingList::UnlockTrim() {
    if (lockDepth_ == 0) return;
    if (--lockDepth_ > 0) return;
    TSynUpdateGuard update(*this);
    TCounterGuard busy(busy_);
    FollowCaret();
}

void TSynEditStringTrimmingList::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    // The lock count starts over with the switch, so an unlock that finds it at zero returns at
    // once.
    lockDepth_ = 0;
    if (!value && !kept_.empty()) {
        TSynUpdateGuard update(*this);
        TCounterGuard busy(busy_);
        // The entries are taken out of kept_ before the first Put, so that a line already written
        // back is not read with its white space twice.
        const std::map<int, TKept> kept = std::move(kept_);
        kept_.clear();
        ++viewStamp_;
        for (const auto& [row, entry] : kept)
            NextLines()->Put(row, std::string(Stored(row)) + entry.whiteSpace);
    }
    keptLine_ = caretLine_ ? caretLine_() - 1 : -1;
}

// ---- editing through the view

void TSynEditStringTrimmingList::Put(int index, std::string_view text) {
    if (!enabled_ || index < 0 || index >= Count()) {
        NextLines()->Put(index, text);
        return;
    }
    TCounterGuard busy(busy_);
    const std::size_t storedWhite = TrailingWhiteLength(Stored(index));
    if (storedWhite > 0) {
        const int storedLength = int(Stored(index).size());
        // Removes the old trailing blanks from the store as a deletion of their own: for "ab  "
        // the length is 4 with 2 white bytes, so it starts at 4 - 2 + 1 = 3.
        NextLines()->DeleteText(storedLength - int(storedWhite) + 1, index + 1, int(storedWhite));
    }
    const std::size_t tailLength = TrailingWhiteLength(text);
    NextLines()->Put(index, text.substr(0, text.size() - tailLength));
    if (index == keptLine_ || lockDepth_ > 0)
        SetWhiteSpace(index, std::string(text.substr(text.size() - tailLength)));
    else
        SetWhiteSpace(index, {});
}

// Positions count over the whole line, stored and kept parts together. The text goes into the
// store, into the kept white space, or is split between them, depending on where byteX falls and
// whether the text is all white.
void TSynEditStringTrimmingList::InsertText(int byteX, int lineNo, std::string_view text) {
    const int index = lineNo - 1;
    if (!enabled_ || text.empty() || index < 0 || index >= Count()) {
        NextLines()->InsertText(byteX, lineNo, text);
        return;
    }
    std::string inserted;
    {
        TSynEditActionGuard action(*this);
        TCounterGuard busy(busy_);
        // The steps below would each report their own part in TextEdited. They are muted, and the
        // block closes before the single notification that describes the whole insertion.
        TMuteGuard mute(*this, TSynNotifyKind::TextEdited);
        byteX = std::max(byteX, 1);
        const int fullLength = int(Stored(index).size() + WhiteSpaceOf(index).size());
        if (byteX - 1 > fullLength) {
            // An insertion beyond the line end is padded with blanks: on a line of 3 bytes, byteX
            // 6 adds two blanks in front of the text and byteX becomes 4.
            inserted.assign(std::size_t(byteX - 1 - fullLength), ' ');
            byteX = fullLength + 1;
        }
        inserted += text;
        const bool pureWhite = IsAllWhite(inserted);
        int storedLength = int(Stored(index).size());
        // Blanks at the stored end are moved out first, so that the boundary lies right behind the
        // last non-white byte. With "ab  " stored, a blank inserted at 4 would otherwise land in
        // the store; now the stored length is 2 and it goes to kept position 2.
        if (pureWhite || byteX > storedLength) {
            MoveTrailingToKept(index);
            storedLength = int(Stored(index).size());
        }
        if (byteX <= storedLength) {
            NextLines()->InsertText(byteX, lineNo, inserted);
        } else if (pureWhite) {
            InsertKept(index, byteX - storedLength, inserted);
        } else {
            // Text inside the kept white space makes the blanks before it part of the stored line.
            // With "ab" stored, three blanks kept and "x " inserted at 4, one blank moves over,
            // "x" follows it to give "ab x", and the blank after it joins the two still kept.
            KeptToStore(index, byteX - storedLength - 1);
            const std::size_t tailLength = TrailingWhiteLength(inserted);
            const std::string_view head =
                std::string_view(inserted).substr(0, inserted.size() - tailLength);
            NextLines()->InsertText(int(Stored(index).size()) + 1, lineNo, head);
            InsertKept(index, 1, std::string_view(inserted).substr(head.size()));
        }
    }
    NotifyTextEdited({.sender = this,
                      .lineNo = lineNo,
                      .byteX = byteX,
                      .byteLen = int(inserted.size()),
                      .lineBreaks = 0,
                      .text = inserted});
}

// Deletes across the boundary between stored text and kept white space as if the line were one
// piece, then reports it once.
void TSynEditStringTrimmingList::DeleteText(int byteX, int lineNo, int byteCount) {
    const int index = lineNo - 1;
    if (!enabled_ || index < 0 || index >= Count()) {
        NextLines()->DeleteText(byteX, lineNo, byteCount);
        return;
    }
    byteX = std::max(byteX, 1);
    int deleted = 0;
    {
        TSynEditActionGuard action(*this);
        FlushPendingNotify();
        TCounterGuard busy(busy_);
        TMuteGuard mute(*this, TSynNotifyKind::TextEdited);
        const int storedLength = int(Stored(index).size());
        int storedCount = byteCount;
        // With "abc" stored, two blanks kept, byteX 3 and byteCount 3, the range passes the stored
        // end: keptX is 1, keptCount is 5 - 3 = 2 and storedCount is 1. With byteX 5 and byteCount
        // 1, keptX is 2, keptCount is 1 and storedCount is -1, so the store is left alone.
        if (byteX + byteCount > storedLength + 1) {
            const int keptX = std::max(1, byteX - storedLength);
            const int keptCount = byteX + byteCount - 1 - std::max(storedLength, byteX - 1);
            deleted += int(DeleteKept(index, keptX, keptCount).size());
            storedCount = storedLength + 1 - byteX;
        }
        if (storedCount > 0) {
            NextLines()->DeleteText(byteX, lineNo, storedCount);
            deleted += storedCount;
        }
        // The deletion can leave blanks at the stored end, as when "b" is removed from "a b"; they
        // belong with the kept white space from then on.
        MoveTrailingToKept(index);
    }
    NotifyTextEdited(
        {.sender = this, .lineNo = lineNo, .byteX = byteX, .byteLen = -deleted, .lineBreaks = 0});
}

// Splits the line so that the white space behind the break goes to the new line, whichever side of
// the boundary the break falls on.
void TSynEditStringTrimmingList::BreakLine(int byteX, int lineNo) {
    const int index = lineNo - 1;
    if (!enabled_ || index < 0 || index >= Count()) {
        NextLines()->BreakLine(byteX, lineNo);
        return;
    }
    byteX = std::max(byteX, 1);
    {
        TSynEditActionGuard action(*this);
        FlushPendingNotify();
        TCounterGuard busy(busy_);
        TMuteGuard mute(*this, TSynNotifyKind::TextEdited);
        const int storedLength = int(Stored(index).size());
        const int keptLength = int(WhiteSpaceOf(index).size());
        std::string carried;
        if (byteX > storedLength) {
            NextLines()->BreakLine(storedLength + 1, lineNo);
            // With "ab" stored, three blanks kept and byteX 4, keptX is 2: one blank stays on this
            // line and 3 - 2 + 1 = 2 are carried to the next. A break beyond the whole line
            // carries nothing.
            const int keptX = byteX - storedLength;
            if (keptX <= keptLength) carried = DeleteKept(index, keptX, keptLength - keptX + 1);
        } else {
            // The kept white space belongs behind the text that moves to the new line, so all of
            // it is lifted off before the break.
            carried = DeleteKept(index, 1, keptLength);
            NextLines()->BreakLine(byteX, lineNo);
        }
        InsertKept(index + 1, 1, carried);
        // A break after a blank inside the text leaves that blank at the stored end: "ab cd"
        // broken at 4 stores "ab " until this line moves it. On the new line, StoreToKept places
        // any such blanks in front of the carried ones, which keeps their order.
        MoveTrailingToKept(index);
        MoveTrailingToKept(index + 1);
    }
    NotifyTextEdited(
        {.sender = this, .lineNo = lineNo, .byteX = byteX, .byteLen = 0, .lineBreaks = 1});
}

// The last line has nothing below it to join, so that call goes to the store unchanged.
void TSynEditStringTrimmingList::JoinLines(int lineNo, std::string_view filler) {
    const int index = lineNo - 1;
    if (!enabled_ || index < 0 || index + 1 >= Count()) {
        NextLines()->JoinLines(lineNo, filler);
        return;
    }
    TSynEditActionGuard action(*this);
    FlushPendingNotify();
    TCounterGuard busy(busy_);
    // The upper line's white space ends up in the middle of the joined line, so it must be stored
    // text before the join.
    KeptToStore(index, int(WhiteSpaceOf(index).size()));
    // Lifted off before the lower row disappears, because RowsDeleted would drop it. For "ab" and
    // "cd" with one and two blanks kept and an empty filler, the result is "ab cd" stored with two
    // blanks kept.
    const std::string carried = DeleteKept(index + 1, 1, int(WhiteSpaceOf(index + 1).size()));
    NextLines()->JoinLines(lineNo, filler);
    InsertKept(index, 1, carried);
    // If the lower line was empty, the blanks stored above are at the end again and return to the
    // kept white space, ahead of the carried ones.
    MoveTrailingToKept(index);
}

void TSynEditStringTrimmingList::InsertLineRun(int lineNo, int count, std::string_view text) {
    if (!enabled_ || count < 1) {
        NextLines()->InsertLineRun(lineNo, count, text);
        return;
    }
    TSynEditActionGuard action(*this);
    FlushPendingNotify();
    TCounterGuard busy(busy_);
    // The text enters the store with its trailing blanks, and the ones on line lineNo are moved
    // out afterwards as a separate recorded step.
    NextLines()->InsertLineRun(lineNo, count, text);
    MoveTrailingToKept(lineNo - 1);
}

void TSynEditStringTrimmingList::DeleteLineRun(int lineNo, int count) {
    if (!enabled_ || count < 1) {
        NextLines()->DeleteLineRun(lineNo, count);
        return;
    }
    TSynEditActionGuard action(*this);
    FlushPendingNotify();
    TCounterGuard busy(busy_);
    // Back into the store first, so the deletion records every byte of the lines.
    for (int index = std::max(lineNo - 1, 0); index < std::min(lineNo - 1 + count, Count());
         ++index)
        KeptToStore(index, int(WhiteSpaceOf(index).size()));
    // These rows have no kept white space left by now, so RowsDeleted drops none and just shifts
    // the entries below.
    NextLines()->DeleteLineRun(lineNo, count);
}

// ---- undo and redo

void TSynEditStringTrimmingList::Apply(TSynEditUndoItem& item) {
    TCounterGuard busy(busy_);
    const bool trimItem = dynamic_cast<TSynEditUndoTrimMoveTo*>(&item) ||
                          dynamic_cast<TSynEditUndoTrimMoveFrom*>(&item) ||
                          dynamic_cast<TSynEditUndoTrimInsert*>(&item) ||
                          dynamic_cast<TSynEditUndoTrimDelete*>(&item) ||
                          dynamic_cast<TSynEditUndoTrimForget*>(&item);
    if (!trimItem) {
        NextLines()->ApplyUndo(item); // the store replays undo and redo alike
        return;
    }
    FlushPendingNotify();
    // Comes back to this view through the matching Undo method below.
    item.Replay(*this);
}

// Line numbers in the items count from 1. The moved bytes stay at the same place in the whole
// line, so no text edit is reported here.
void TSynEditStringTrimmingList::UndoMoveTo(int lineNo, int len) {
    if (lineNo < 1 || lineNo > Count()) return;
    KeptToStore(lineNo - 1, len);
}

void TSynEditStringTrimmingList::UndoMoveFrom(int lineNo, int len) {
    if (lineNo < 1 || lineNo > Count()) return;
    StoreToKept(lineNo - 1, len);
}

// Takes the inserted white space out again and reports what was really removed, or nothing if posX
// lies outside. With 3 bytes stored, posX 2 is byte 5 of the whole line.
void TSynEditStringTrimmingList::UndoInsert(int lineNo, int posX, int len) {
    if (lineNo < 1 || lineNo > Count()) return;
    const int storedLength = int(Stored(lineNo - 1).size());
    const std::string deleted = DeleteKept(lineNo - 1, posX, len);
    if (!deleted.empty())
        NotifyTextEdited({.sender = this,
                          .lineNo = lineNo,
                          .byteX = storedLength + posX,
                          .byteLen = -int(deleted.size()),
                          .lineBreaks = 0});
}

void TSynEditStringTrimmingList::UndoDelete(int lineNo, int posX, const std::string& text) {
    if (lineNo < 1 || lineNo > Count() || text.empty()) return;
    const int storedLength = int(Stored(lineNo - 1).size());
    // The same clamp as in InsertKept, done here too so that the reported byteX matches the place
    // where the text went.
    posX = std::clamp(posX, 1, int(WhiteSpaceOf(lineNo - 1).size()) + 1);
    InsertKept(lineNo - 1, posX, text);
    NotifyTextEdited({.sender = this,
                      .lineNo = lineNo,
                      .byteX = storedLength + posX,
                      .byteLen = int(text.size()),
                      .lineBreaks = 0,
                      .text = text});
}

void TSynEditStringTrimmingList::UndoForget(int lineNo, const std::string& text) {
    if (lineNo < 1 || lineNo > Count() || text.empty()) return;
    const int index = lineNo - 1;
    // Recorded as an insertion at the front of the kept white space, so that a redo drops the
    // blanks again even when no caret move in the redone groups would: otherwise blanks that
    // were trimmed before the undo come back after the redo.
    const int storedLength = int(Stored(index).size());
    InsertKept(index, 1, text);
    NotifyTextEdited({.sender = this,
                      .lineNo = lineNo,
                      .byteX = storedLength + 1,
                      .byteLen = int(text.size()),
                      .lineBreaks = 0,
                      .text = text});
}

} // namespace quillet
