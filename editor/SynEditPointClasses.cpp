// Caret, block selection and screen caret: clamping, following edits and the caret, reading and
// replacing selected text in the three modes, caret shapes and the window system's caret.
#include "editor/SynEditPointClasses.h"

#include "platform/log.h"
#include "platform/scope_guard.h"
#include "text/SynEditLogicalPhysical.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace quillet {

namespace {

// Orders points by line and then by column. Equal points are not before each other, so an empty
// selection never counts as running backward.
[[nodiscard]] bool Before(TPoint a, TPoint b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// Where a byte point lands after one edit of the text. `newLineLength` is the length of the
// edited line now. Positions past a line's old end hold no text, so edits of that line leave them
// in place; `moveAtEdge` decides whether a point exactly at an insertion moves with the inserted
// text (the caret does; a selection's last point does not, so text typed at a block's edge
// stays outside it).
[[nodiscard]] TPoint FollowEdit(TPoint p, int lineNo, int byteX, int byteLen, int lineBreaks,
                                int newLineLength, bool moveAtEdge) {
    if (p.y < lineNo) return p;
    if (lineBreaks > 0) {
        if (p.y > lineNo) return {p.x, p.y + lineBreaks};
        if (p.x > byteX || (p.x == byteX && moveAtEdge)) return {p.x - byteX + 1, p.y + lineBreaks};
        return p;
    }
    if (lineBreaks < 0) {
        // The text from (byteX, lineNo) up to the start of line lineNo + n is gone.
        const int n = -lineBreaks;
        if (p.y > lineNo + n) return {p.x, p.y - n};
        if (p.y == lineNo + n) return {byteX + p.x - 1, lineNo};
        if (p.y == lineNo && p.x <= byteX) return p;
        return {byteX, lineNo};
    }
    if (p.y != lineNo || byteLen == 0) return p;
    if (byteLen > 0) {
        // The edit is already in the text, so the old length has to be worked back. With 3 bytes
        // inserted at 4 and a line now 13 long, the old length is 10: a point at the old end, 11,
        // moves to 14, while one at 12 stood past the text and stays.
        const int oldLength = newLineLength - byteLen;
        if (p.x < byteX || (p.x == byteX && !moveAtEdge) || p.x > oldLength + 1) return p;
        return {p.x + byteLen, p.y};
    }
    const int deleted = -byteLen;
    const int oldLength = newLineLength + deleted;
    if (p.x <= byteX || p.x > oldLength + 1) return p;
    // A point inside the deleted bytes, or just behind them, lands on the deletion's start.
    // Deleting 3 bytes at 4 sends 5 and 7 to 4, and 8 to 5.
    if (p.x <= byteX + deleted) return {byteX, p.y};
    return {p.x - deleted, p.y};
}

} // namespace

// ---- common base

TSynEditPointBase::~TSynEditPointBase() {
    // The subscribed handler captures this, so it must not outlive the object.
    if (lines_) lines_->Unsubscribe(TSynNotifyKind::TextEdited, this);
}

// Moves the edit subscription from the old text to the new one; the object's address is the key
// for removing it again. The stored position is neither clamped nor converted to the new text
// here.
void TSynEditPointBase::SetLines(TSynEditStrings* lines) {
    if (lines == lines_) return;
    if (lines_) lines_->Unsubscribe(TSynNotifyKind::TextEdited, this);
    lines_ = lines;
    if (lines_)
        lines_->Subscribe(TSynNotifyKind::TextEdited, this,
                          TLineEditHandler([this](TSynEditStrings*, int lineNo, int byteX,
                                                  int byteLen, int lineBreaks, const std::string&) {
                              LinesEdited(lineNo, byteX, byteLen, lineBreaks);
                          }));
}

void TSynEditPointBase::AddChangeListener(const void* owner, TSynPointChangeHandler handler) {
    // Handlers are held by shared pointer so that CallChangeListeners can keep one alive while it
    // runs, even if it removes itself from the list.
    handlers_.push_back({owner, std::make_shared<TSynPointChangeHandler>(std::move(handler))});
}

void TSynEditPointBase::RemoveChangeListener(const void* owner) {
    std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
}

// Runs the listeners from the newest to the oldest and tolerates handlers that change the list.
// The index is cut to the current size before each call: if the handler at index 2 removes two of
// three entries, the next index is min(1, 0) = 0.
void TSynEditPointBase::CallChangeListeners() {
    int i = int(handlers_.size());
    while (true) {
        i = std::min(i - 1, int(handlers_.size()) - 1);
        if (i < 0) break;
        const std::shared_ptr<TSynPointChangeHandler> handler = handlers_[std::size_t(i)].handler;
        (*handler)(*this);
    }
}

// Locks nest. Only the outermost Lock and Unlock reach OnLock and OnUnlock, so any number of
// changes in between ends in one notification round.
void TSynEditPointBase::Lock() {
    if (lockCount_++ == 0) OnLock();
}

void TSynEditPointBase::Unlock() {
    if (lockCount_ <= 0) return;
    // The count is already 0 when OnUnlock runs, so a listener that changes this object takes a
    // fresh outermost lock and gets a complete notification round of its own, nested in this one.
    if (--lockCount_ == 0) OnUnlock();
}

// Length in bytes, or 0 without a text or for a line outside it, so callers may ask about a line
// that an edit has just removed.
int TSynEditPointBase::LineLength(int lineNo) const {
    if (!lines_ || lineNo < 1 || lineNo > lines_->Count()) return 0;
    return int(lines_->LineBytes(lineNo - 1).size());
}

// ---- caret

int TSynEditCaret::Column() const {
    if (!lines_) return cellX_;
    const std::int64_t textStamp = lines_->TextStamp();
    const std::int64_t viewStamp = lines_->ViewStamp();
    // The byte column and the offset inside the character are what is kept; the cell column is
    // only a cache. It is measured again when either stamp differs from the one it was computed
    // under, and otherwise returned without touching the line.
    if (textStamp != cellTextStamp_ || viewStamp != cellViewStamp_) {
        int colOffset = byteOffset_;
        cellX_ = lines_->LogicalPhysicalConvertor().ByteToCell(lineNo_ - 1, std::max(byteX_, 1),
                                                               colOffset);
        cellTextStamp_ = textStamp;
        cellViewStamp_ = viewStamp;
    }
    return cellX_;
}

TPoint TSynEditCaret::PreviousBytePoint() const {
    if (!lines_) return {previousCellX_, previousLineNo_};
    // Only the cell of the previous position is stored, so the conversion uses the text as it is
    // now, not as it was when the lock was taken.
    return {lines_->LogicalPhysicalConvertor().CellToByte(previousLineNo_ - 1, previousCellX_),
            previousLineNo_};
}

std::string TSynEditCaret::CaretLineText() const {
    if (!lines_ || lineNo_ < 1 || lineNo_ > lines_->Count()) return {};
    return lines_->Get(lineNo_ - 1);
}

void TSynEditCaret::SetCaretLineText(std::string_view text) {
    if (!lines_ || lineNo_ < 1 || lineNo_ > lines_->Count()) return;
    lines_->Put(lineNo_ - 1, text);
}

void TSynEditCaret::SetLine(int lineNo) {
    // Aims for the desired column rather than the current one. With a desired column of 40, a line
    // ending at cell 11 puts the caret there if it may not go past the end, and the next long line
    // puts it back at 40, provided keepDesiredColumn_ is on.
    InternalSetCell(lineNo, desiredCellX_, true, true);
}

void TSynEditCaret::SetColumn(int cellX) {
    // A horizontal move passes keepDesired as false, so the column reached becomes the new desired
    // one.
    InternalSetCell(lineNo_, cellX, false, false);
}

void TSynEditCaret::SetCellPoint(TPoint cellPoint) {
    InternalSetCell(cellPoint.y, cellPoint.x, false, false);
}

void TSynEditCaret::SetByteColumn(int byteX) {
    InternalSetByte(lineNo_, byteX, 0, false);
}

void TSynEditCaret::SetBytePoint(TPoint bytePoint) {
    InternalSetByte(bytePoint.y, bytePoint.x, 0, false);
}

// Converts the byte position to a cell and lets InternalSetCell do the clamping, so both kinds of
// setter obey the same limits. Without a text, bytes and cells are taken as equal.
void TSynEditCaret::InternalSetByte(int lineNo, int byteX, int colOffset, bool keepDesired) {
    byteX = std::max(byteX, 1);
    int cellX = byteX;
    if (lines_) cellX = lines_->LogicalPhysicalConvertor().ByteToCell(lineNo - 1, byteX, colOffset);
    // The cell may equal the stale one while the byte differs (text changed under the caret).
    const bool force = lineNo != lineNo_ || byteX != byteX_ || colOffset != byteOffset_;
    InternalSetCell(lineNo, cellX, force, keepDesired);
}

// The setters that move the caret end here. The line is clamped first, then the cell to that
// line's limit, then the cell is pulled off the middle of a character, and only then is the
// position stored. Each step relies on the one before it.
void TSynEditCaret::InternalSetCell(int lineNo, int cellX, bool forceAdjust, bool keepDesired) {
    TSynPointLock lock(*this);
    // Set before the early return, so that a caret put where it already stands still counts as
    // touched for OnUnlock when notifyOnTouch_ is on.
    wasSet_ = true;
    if (!forceAdjust && lineNo == lineNo_ && cellX == Column()) return;

    int maxCellX = maxLeftChar_ ? *maxLeftChar_ : INT_MAX;
    const int count = LineCount();
    if (count >= 1) {
        lineNo = std::clamp(lineNo, 1, count);
        // A line of n bytes holds at least n / 4 characters of a cell or more: a caret no
        // farther in than that needs no measuring of the line (which may be gigabytes long).
        const int lineLength = LineLength(lineNo);
        // For a line of 40 bytes, cells up to 40 / 4 + 1 = 11 pass unmeasured, because at least 10
        // characters precede the line's end. Cell 12 is the first to need the real end.
        if (cellX > lineLength / 4 + 1) {
            const int endCellX =
                lines_->LogicalPhysicalConvertor().ByteToCell(lineNo - 1, lineLength + 1);
            // When the caret may stand past the end, the limit is maxLeftChar_ or the line's end,
            // whichever is farther, so a line longer than maxLeftChar_ can still be walked to its
            // end.
            maxCellX = PastEndAllowed() ? std::max(maxCellX, endCellX) : endCellX;
        } else {
            maxCellX = INT_MAX; // the line's end lies at or beyond cellX
        }
    } else {
        lineNo = 1;
        if (!PastEndAllowed()) maxCellX = 1;
    }
    cellX = std::max(std::min(cellX, maxCellX), 1);

    if (count >= 1) {
        // A caret never splits a character, except that it may stand inside a tab's cells.
        // Measured through the conversions, which hold no width per byte of a long line.
        const std::string_view bytes = lines_->LineBytes(lineNo - 1);
        const TSynLogicalPhysicalConvertor& convertor = lines_->LogicalPhysicalConvertor();
        int colOffset = 0;
        const int byteX = convertor.CellToByte(lineNo - 1, cellX, colOffset);
        // A positive offset means the cell lies inside a character; the byte test leaves out
        // positions beyond the line's text, where there is nothing to split.
        if (colOffset > 0 && byteX >= 1 && std::size_t(byteX) <= bytes.size()) {
            const int startCellX = cellX - colOffset;
            const int width = convertor.CharCellsAt(lineNo - 1, byteX);
            const bool tab = bytes[std::size_t(byteX - 1)] == '\t';
            // For a character covering cells 5 and 6, a request for cell 6 has offset 1 and start
            // 5: the caret goes to 7 while moveToCharEnd_ is positive and to 5 otherwise. A tab is
            // treated this way only when skipTabCells_ is on.
            if (!tab || skipTabCells_) cellX = moveToCharEnd_ > 0 ? startCellX + width : startCellX;
        }
    }
    StoreCell(lineNo, cellX);
    // The desired column survives only if both the caller and the option ask for it; otherwise the
    // clamped cell replaces it.
    if (!(keepDesired && keepDesiredColumn_)) desiredCellX_ = cellX;
}

// Writes the position without any checks, so the cell must already be clamped. The byte column and
// the offset are derived from the cell, and the stamps mark the cached cell as current.
void TSynEditCaret::StoreCell(int lineNo, int cellX) {
    lineNo_ = lineNo;
    int colOffset = 0;
    byteX_ = lines_ ? lines_->LogicalPhysicalConvertor().CellToByte(lineNo - 1, cellX, colOffset)
                    : cellX;
    byteOffset_ = colOffset;
    cellX_ = cellX;
    cellTextStamp_ = lines_ ? lines_->TextStamp() : -1;
    cellViewStamp_ = lines_ ? lines_->ViewStamp() : -1;
}

// Copies the fields directly rather than going through the setters, which could clamp or snap the
// position again. SetLines comes first because the copied stamps are meaningful only against the
// same text.
void TSynEditCaret::CopyPositionFrom(const TSynEditCaret& other) {
    TSynPointLock lock(*this);
    SetLines(other.lines_);
    maxLeftChar_ = other.maxLeftChar_;
    allowPastEnd_ = other.allowPastEnd_;
    keepDesiredColumn_ = other.keepDesiredColumn_;
    skipTabCells_ = other.skipTabCells_;
    lineNo_ = other.lineNo_;
    byteX_ = other.byteX_;
    byteOffset_ = other.byteOffset_;
    cellX_ = other.cellX_;
    cellTextStamp_ = other.cellTextStamp_;
    cellViewStamp_ = other.cellViewStamp_;
    desiredCellX_ = other.desiredCellX_;
    wasSet_ = true;
}

void TSynEditCaret::SetAllowPastEnd(bool value) {
    if (value == allowPastEnd_) return;
    allowPastEnd_ = value;
    // The caret's cell has not changed, only what is allowed, so the adjustment must be forced or
    // the early return in InternalSetCell would leave the caret past the end. The desired column
    // is kept if that option is on.
    if (!value) InternalSetCell(lineNo_, Column(), true, true);
}

void TSynEditCaret::SetKeepDesiredColumn(bool value) {
    if (value == keepDesiredColumn_) return;
    keepDesiredColumn_ = value;
    // Without this the next vertical move could jump to a column remembered from before the option
    // was switched on.
    if (value) desiredCellX_ = Column();
}

void TSynEditCaret::SetSkipTabCells(bool value) {
    if (value == skipTabCells_) return;
    skipTabCells_ = value;
    if (value) InternalSetCell(lineNo_, Column(), true, true);
}

void TSynEditCaret::OnLock() {
    // The position at the outermost lock is what OnUnlock compares with, so moving away and back
    // inside one lock counts as no move.
    previousLineNo_ = lineNo_;
    previousCellX_ = Column();
    wasSet_ = false;
}

void TSynEditCaret::OnUnlock() {
    const bool moved = lineNo_ != previousLineNo_ || Column() != previousCellX_;
    if (moved || (notifyOnTouch_ && wasSet_)) CallChangeListeners();
    // A touch request holds for one lock cycle only. The previous position is brought up to date
    // after the listeners have run, since they still need to read where the caret came from.
    notifyOnTouch_ = false;
    wasSet_ = false;
    previousLineNo_ = lineNo_;
    previousCellX_ = Column();
}

void TSynEditCaret::LinesEdited(int lineNo, int byteX, int byteLen, int lineBreaks) {
    const TPoint now = BytePoint();
    const TPoint moved =
        FollowEdit(now, lineNo, byteX, byteLen, lineBreaks, LineLength(lineNo), true);
    if (moved == now) return;
    // The offset inside a character is kept only while the caret stays on its line; on another
    // line it would refer to a different character.
    InternalSetByte(moved.y, moved.x, moved.y == now.y ? byteOffset_ : 0, false);
}

// ---- selection

TSynEditSelection::TSynEditSelection() : insertionCaret_(std::make_unique<TSynEditCaret>()) {}

TSynEditSelection::~TSynEditSelection() {
    // Removes the listener registered on the caret, so an attached caret must still be alive here.
    // A caret that dies earlier has to be detached with SetCaret(nullptr) first.
    SetCaret(nullptr);
}

void TSynEditSelection::SetLines(TSynEditStrings* lines) {
    TSynEditPointBase::SetLines(lines);
    insertionCaret_->SetLines(lines);
}

void TSynEditSelection::SetCaret(TSynEditCaret* caret) {
    if (caret == caret_) return;
    if (caret_) caret_->RemoveChangeListener(this);
    caret_ = caret;
    if (caret_) caret_->AddChangeListener(this, [this](TSynEditPointBase&) { CaretChanged(); });
}

bool TSynEditSelection::RunsBackward() const {
    return Before(EndPoint(), AnchorPoint());
}

int TSynEditSelection::CellOf(TPoint bytePoint) const {
    if (!lines_) return bytePoint.x;
    return lines_->LogicalPhysicalConvertor().ByteToCell(bytePoint.y - 1, std::max(bytePoint.x, 1));
}

int TSynEditSelection::ByteOf(int lineNo, int cellX) const {
    if (!lines_) return cellX;
    return lines_->LogicalPhysicalConvertor().CellToByte(lineNo - 1, std::max(cellX, 1));
}

// The block's edges are taken in cells, because one byte column can lie at different places on
// different lines. They do not depend on the drag's direction: an anchor at cell 10 and an end at
// cell 4 give 4 and 10.
void TSynEditSelection::ColumnCells(int& leftCellX, int& rightCellX) const {
    const int anchorCellX = CellOf(AnchorPoint());
    const int endCellX = CellOf(EndPoint());
    leftCellX = std::min(anchorCellX, endCellX);
    rightCellX = std::max(anchorCellX, endCellX);
}

TPoint TSynEditSelection::FirstPoint() const {
    const TPoint first = RunsBackward() ? EndPoint() : AnchorPoint();
    switch (activeMode_) {
    case smLine:
        return {1, first.y};
    case smColumn: {
        int leftCellX = 0, rightCellX = 0;
        ColumnCells(leftCellX, rightCellX);
        return {ByteOf(first.y, leftCellX), first.y};
    }
    default:
        return first;
    }
}

TPoint TSynEditSelection::LastPoint() const {
    const TPoint last = RunsBackward() ? AnchorPoint() : EndPoint();
    switch (activeMode_) {
    case smLine:
        return {LineLength(last.y) + 1, last.y};
    case smColumn: {
        int leftCellX = 0, rightCellX = 0;
        ColumnCells(leftCellX, rightCellX);
        return {ByteOf(last.y, rightCellX), last.y};
    }
    default:
        return last;
    }
}

bool TSynEditSelection::HasSelection() const {
    if (hidden_) return false;
    if (AnchorPoint() == EndPoint()) return false;
    // A column block of zero width selects nothing even when it spans several lines, so the cells
    // are compared and not the points.
    if (activeMode_ == smColumn) return CellOf(AnchorPoint()) != CellOf(EndPoint());
    return true;
}

TPoint TSynEditSelection::AdjustPoint(TPoint bytePoint) const {
    TPoint p = bytePoint;
    p.y = std::clamp(p.y, 1, std::max(LineCount(), 1));
    // Without a caret to ask, points past the line's end are accepted. Otherwise the caret's own
    // rule applies, so that the selection can end where the caret may stand.
    const bool pastEnd = !caret_ || caret_->PastEndAllowed();
    p.x = pastEnd ? std::max(p.x, 1) : std::clamp(p.x, 1, LineLength(p.y) + 1);
    return p;
}

void TSynEditSelection::Changed(bool hadSelection) {
    // An empty selection riding along with the caret is no news.
    if (hadSelection || HasSelection()) changed_ = true;
}

void TSynEditSelection::OnUnlock() {
    if (!changed_) return;
    // Cleared before the call, so a change made by a listener is noted afresh and not wiped out
    // afterwards.
    changed_ = false;
    CallChangeListeners();
}

void TSynEditSelection::Invalidate(int firstLineNo, int lastLineNo) const {
    if (invalidateLines_) invalidateLines_(firstLineNo, lastLineNo);
}

void TSynEditSelection::InvalidateCovered() const {
    if (!HasSelection()) return;
    Invalidate(std::min(startLineNo_, endLineNo_), std::max(startLineNo_, endLineNo_));
}

namespace {

// Moves a byte column inside a character back to the character's first byte (smNormal).
TPoint ToCharStart(const TSynEditStrings* lines, TPoint p) {
    if (!lines || p.y < 1 || p.y > lines->Count()) return p;
    const int byteX = lines->LogicalPhysicalConvertor().CharStartByte(p.y - 1, p.x);
    if (byteX != p.x) {
        DebugLog("Selection needed byte adjustment  Line=" + std::to_string(p.y) +
                 " BytePos=" + std::to_string(p.x) + " Result=" + std::to_string(byteX));
        p.x = byteX;
    }
    return p;
}

} // namespace

// Makes the selection empty at one point and returns it to the default mode, unhidden. The old
// lines are invalidated before the fields change, since InvalidateCovered works from the points
// still stored.
void TSynEditSelection::CollapseTo(TPoint bytePoint) {
    TSynPointLock lock(*this);
    TPoint p = AdjustPoint(bytePoint);
    if (defaultMode_ == smNormal) p = ToCharStart(lines_, p);
    const bool hadSelection = HasSelection();
    if (hadSelection) {
        InvalidateCovered();
        Invalidate(p.y, p.y);
    }
    activeMode_ = defaultMode_;
    hidden_ = false;
    startLineNo_ = endLineNo_ = p.y;
    startByteX_ = endByteX_ = p.x;
    // CaretChanged compares this cell with the caret's to recognise a move that the selection
    // already accounts for. The {-1, -1} matches no real caret cell, as those start at 1.
    lastCaretPoint_ = caret_ ? caret_->CellPoint() : TPoint{-1, -1};
    Changed(hadSelection);
}

void TSynEditSelection::SetEndPoint(TPoint bytePoint) {
    MoveEnd(bytePoint, endLineNo_, endByteX_, startLineNo_);
}

void TSynEditSelection::SetAnchorPoint(TPoint bytePoint) {
    MoveEnd(bytePoint, startLineNo_, startByteX_, endLineNo_);
}

// Shared by both ends: lineNo and byteX are references to the fields of the end being moved, so
// assigning them moves the selection. A disabled selection cannot extend and collapses to the
// point instead.
void TSynEditSelection::MoveEnd(TPoint bytePoint, int& lineNo, int& byteX, int otherLineNo) {
    if (!enabled_) {
        CollapseTo(bytePoint);
        return;
    }
    TSynPointLock lock(*this);
    TPoint p = AdjustPoint(bytePoint);
    if (activeMode_ == smNormal) p = ToCharStart(lines_, p);
    const TPoint old{byteX, lineNo};
    if (p == old) return;
    const bool hadSelection = HasSelection();
    if (activeMode_ == smColumn) // the block's width changes on every line
        Invalidate(std::min({otherLineNo, old.y, p.y}), std::max({otherLineNo, old.y, p.y}));
    else
        Invalidate(std::min(old.y, p.y), std::max(old.y, p.y));
    lineNo = p.y;
    byteX = p.x;
    Changed(hadSelection);
}

// Swaps the ends so that the anchor comes first. The caret may then stand at the anchor, which is
// why CaretChanged checks both ends.
void TSynEditSelection::SortPoints() {
    if (!RunsBackward()) return;
    TSynPointLock lock(*this);
    std::swap(startLineNo_, endLineNo_);
    std::swap(startByteX_, endByteX_);
    Changed(HasSelection());
}

void TSynEditSelection::SetDefaultMode(TSynSelectionMode mode) {
    if (mode == smCurrent) return;
    defaultMode_ = mode;
    SetActiveMode(mode);
}

void TSynEditSelection::SetActiveMode(TSynSelectionMode mode) {
    if (mode == smCurrent || mode == activeMode_) return;
    TSynPointLock lock(*this);
    const bool had = HasSelection();
    activeMode_ = mode;
    // Both states are checked because the mode itself can decide whether there is a selection:
    // points on different lines at the same cell select text in normal mode but nothing in column
    // mode.
    if (had || HasSelection()) Invalidate(-1, -1);
    changed_ = true;
}

void TSynEditSelection::SetHidden(bool value) {
    if (value == hidden_) return;
    TSynPointLock lock(*this);
    const bool hadSelection = HasSelection();
    // HasSelection is false while hidden, so only one of the two calls does anything: this one
    // when hiding, the one after the assignment when showing.
    InvalidateCovered();
    hidden_ = value;
    InvalidateCovered();
    Changed(hadSelection);
}

void TSynEditSelection::SetPersistentBlock(bool value) {
    if (value == persistentBlock_) return;
    persistentBlock_ = value;
    // With persistence off, a block stays only if the caret stands at one of its ends; otherwise
    // it collapses to the caret.
    if (!value && caret_ && !caret_->IsAtByte(AnchorPoint()) && !caret_->IsAtByte(EndPoint()))
        CollapseTo(caret_->BytePoint());
}

void TSynEditSelection::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (!value) CollapseTo(AnchorPoint());
}

// Follows a caret move, called once per caret lock cycle. It either ignores the move, extends the
// selection, or collapses it to the caret; a persistent block that is not being extended stays as
// it is.
void TSynEditSelection::CaretChanged() {
    if (settingText_ || !caret_) return;
    if (skipNextCaretMove_) {
        skipNextCaretMove_ = false;
        lastCaretPoint_ = {-1, -1};
        return;
    }
    const TPoint caretByte = caret_->BytePoint();
    // The selection put itself where the caret now arrives: this move is its own doing. Comparing
    // the current cell too makes the order of "set the selection, move the caret" irrelevant
    // inside one lock.
    if ((caretByte == AnchorPoint() || caretByte == EndPoint()) &&
        (caret_->PreviousCellPoint() == lastCaretPoint_ || caret_->CellPoint() == lastCaretPoint_))
        return;
    lastCaretPoint_ = {-1, -1};
    if (extendsWithCaret_) {
        TSynPointLock lock(*this);
        const TPoint previousByte = caret_->PreviousBytePoint();
        // The end that the caret stood on before the move goes along with it. If it stood on
        // neither, a new selection starts from the previous position. The lock above turns the
        // collapse and the extension into one notification.
        if (!hidden_ && previousByte == EndPoint()) {
            SetEndPoint(caretByte);
        } else if (!hidden_ && previousByte == AnchorPoint()) {
            SetAnchorPoint(caretByte);
        } else {
            CollapseTo(previousByte);
            SetEndPoint(caretByte);
        }
        if (persistentBlock_) SortPoints();
    } else if (!persistentBlock_ && persistenceLock_ == 0) {
        CollapseTo(caretByte);
    }
}

// Keeps both ends on their text when it is edited from elsewhere. During ReplaceSelection it does
// nothing, because that method needs the original points while deleting and sets the final ones
// itself.
void TSynEditSelection::LinesEdited(int lineNo, int byteX, int byteLen, int lineBreaks) {
    if (settingText_) return;
    const int length = LineLength(lineNo);
    // Both ends of an empty selection must move alike; if only one followed an insertion at that
    // point, the inserted text would become selected.
    const bool empty = AnchorPoint() == EndPoint();
    const bool backward = RunsBackward();
    // The first point moves with text inserted at it, the last does not.
    const TPoint anchor =
        FollowEdit(AnchorPoint(), lineNo, byteX, byteLen, lineBreaks, length, empty || !backward);
    const TPoint end =
        FollowEdit(EndPoint(), lineNo, byteX, byteLen, lineBreaks, length, empty || backward);
    if (anchor == AnchorPoint() && end == EndPoint()) return;
    TSynPointLock lock(*this);
    const bool hadSelection = HasSelection();
    startLineNo_ = anchor.y;
    startByteX_ = anchor.x;
    endLineNo_ = end.y;
    endByteX_ = end.x;
    Changed(hadSelection);
}

// Gives the selected cells of one line, the end being exclusive and -1 meaning no right limit. A
// selection ending at column 1 of its last line yields 1 to 1 there, which is reported as nothing
// selected.
bool TSynEditSelection::SelectedCellsOnLine(int lineNo, TSynSelectedCells& cells) const {
    if (!HasSelection()) return false;
    const TPoint first = RunsBackward() ? EndPoint() : AnchorPoint();
    const TPoint last = RunsBackward() ? AnchorPoint() : EndPoint();
    if (lineNo < first.y || lineNo > last.y) return false;
    switch (activeMode_) {
    case smLine:
        cells = {1, -1};
        return true;
    case smColumn:
        ColumnCells(cells.startCellX, cells.endCellX);
        return true;
    default:
        cells.startCellX = lineNo == first.y ? CellOf(first) : 1;
        cells.endCellX = lineNo == last.y ? CellOf(last) : -1;
        return cells.endCellX == -1 || cells.endCellX > cells.startCellX;
    }
}

std::string TSynEditSelection::SelectedText() const {
    if (!lines_ || !HasSelection()) return {};
    const int count = LineCount();
    if (count == 0) return {};
    TPoint first = FirstPoint(), last = LastPoint();
    first.y = std::clamp(first.y, 1, count);
    last.y = std::clamp(last.y, 1, count);
    std::string out;
    switch (activeMode_) {
    case smLine:
        for (int lineNo = first.y; lineNo <= last.y; ++lineNo) {
            out += lines_->LineBytes(lineNo - 1);
            // Every line gets a break, the last one too. Splitting this text later leaves an empty
            // last piece, which InsertLines takes to mean that only whole lines are inserted.
            out += '\n';
        }
        break;
    case smColumn: {
        int leftCellX = 0, rightCellX = 0;
        ColumnCells(leftCellX, rightCellX);
        for (int lineNo = first.y; lineNo <= last.y; ++lineNo) {
            const std::string_view line = lines_->LineBytes(lineNo - 1);
            const int length = int(line.size());
            // Both edges are cut to the line's end, so a line too short for the block contributes
            // an empty row and the rows below keep their places.
            const int fromByteX = std::min(ByteOf(lineNo, leftCellX), length + 1);
            const int toByteX = std::min(ByteOf(lineNo, rightCellX), length + 1);
            if (toByteX > fromByteX)
                out += line.substr(std::size_t(fromByteX - 1), std::size_t(toByteX - fromByteX));
            if (lineNo < last.y) out += '\n';
        }
        break;
    }
    default: {
        const std::string_view firstLine = lines_->LineBytes(first.y - 1);
        const int firstLength = int(firstLine.size());
        if (first.y == last.y) {
            const int toByteX = std::min(last.x, firstLength + 1);
            if (first.x < toByteX)
                out = firstLine.substr(std::size_t(first.x - 1), std::size_t(toByteX - first.x));
            // The part of a selection past the line's end is returned as blanks. On a line of 5
            // bytes, a selection from 4 to 9 gives bytes 4 and 5 and then 9 - max(4, 6) = 3
            // blanks.
            const int blanks = last.x - std::max(first.x, firstLength + 1);
            if (blanks > 0) out.append(std::size_t(blanks), ' ');
            break;
        }
        if (first.x <= firstLength) out = firstLine.substr(std::size_t(first.x - 1));
        out += '\n';
        for (int lineNo = first.y + 1; lineNo < last.y; ++lineNo) {
            out += lines_->LineBytes(lineNo - 1);
            out += '\n';
        }
        const std::string_view lastLine = lines_->LineBytes(last.y - 1);
        out += lastLine.substr(0, std::size_t(std::clamp(last.x - 1, 0, int(lastLine.size()))));
        break;
    }
    }
    return out;
}

// Splits at CR, LF or CR LF; n breaks give n + 1 pieces, so the result is never empty and text
// ending in a break has an empty last piece. With lfCrIsOneBreak, LF CR also counts once; without
// it, "a\n\rb" gives "a", "" and "b".
std::vector<std::string> SplitAtLineBreaks(std::string_view text, bool lfCrIsOneBreak) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        pieces.emplace_back(text.substr(start, i - start));
        if (i + 1 < text.size()) {
            const char next = text[i + 1];
            if ((c == '\r' && next == '\n') || (lfCrIsOneBreak && c == '\n' && next == '\r')) ++i;
        }
        start = i + 1;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// Deletes by the active mode and, for a column block, by the stored points, so it has to run
// before CollapseTo resets them.
void TSynEditSelection::DeleteSelectedText(TPoint first, TPoint last) {
    const int count = LineCount();
    if (count == 0) return;
    first.y = std::clamp(first.y, 1, count);
    last.y = std::clamp(last.y, 1, count);
    switch (activeMode_) {
    case smLine:
        lines_->DeleteLineRun(first.y, last.y - first.y + 1);
        break;
    case smColumn: {
        int leftCellX = 0, rightCellX = 0;
        // Read once before the loop: deleting on the line of the anchor or the end would change
        // the cells calculated from those points.
        ColumnCells(leftCellX, rightCellX);
        for (int lineNo = first.y; lineNo <= last.y; ++lineNo) {
            const int length = LineLength(lineNo);
            const int fromByteX = ByteOf(lineNo, leftCellX);
            const int toByteX = std::min(ByteOf(lineNo, rightCellX), length + 1);
            if (fromByteX <= length && toByteX > fromByteX)
                lines_->DeleteText(fromByteX, lineNo, toByteX - fromByteX);
        }
        break;
    }
    default: {
        const int firstLength = LineLength(first.y);
        if (first.y == last.y) {
            const int toByteX = std::min(last.x, firstLength + 1);
            if (first.x < toByteX) lines_->DeleteText(first.x, first.y, toByteX - first.x);
            break;
        }
        if (first.x <= firstLength) lines_->DeleteText(first.x, first.y, firstLength - first.x + 1);
        if (last.y - first.y > 1) lines_->DeleteLineRun(first.y + 1, last.y - first.y - 1);
        const int tailLineNo = first.y + 1;
        const int cut = std::clamp(last.x - 1, 0, LineLength(tailLineNo));
        if (cut > 0) lines_->DeleteText(1, tailLineNo, cut);
        // A first point past its line's end keeps the joined text at that column.
        std::string filler;
        // With a first line of 4 bytes and first.x at 8, the filler is 3 blanks for columns 5 to
        // 7, so the remaining text starts at 8. If nothing remains of the last line, no trailing
        // blanks are added.
        if (first.x > firstLength + 1 && LineLength(tailLineNo) > 0)
            filler.assign(std::size_t(first.x - firstLength - 1), ' ');
        lines_->JoinLines(first.y, filler);
        break;
    }
    }
}

TPoint TSynEditSelection::InsertNormal(TPoint at, const std::vector<std::string>& pieces) {
    const int firstLength = int(pieces.front().size());
    if (firstLength > 0) lines_->InsertText(at.x, at.y, pieces.front());
    if (pieces.size() == 1) return {at.x + firstLength, at.y};
    lines_->BreakLine(at.x + firstLength, at.y);
    const int middle = int(pieces.size()) - 2;
    if (middle > 0) {
        lines_->InsertLineRun(at.y + 1, middle, {});
        for (int i = 1; i <= middle; ++i)
            if (!pieces[std::size_t(i)].empty())
                lines_->InsertText(1, at.y + i, pieces[std::size_t(i)]);
    }
    const int lastLineNo = at.y + int(pieces.size()) - 1;
    if (!pieces.back().empty()) lines_->InsertText(1, lastLineNo, pieces.back());
    return {int(pieces.back().size()) + 1, lastLineNo};
}

// Inserts whole lines above line at.y, whatever at.x is. Text after the last break is put at the
// start of the line that follows them.
TPoint TSynEditSelection::InsertLines(TPoint at, const std::vector<std::string>& pieces) {
    const int whole = int(pieces.size()) - 1; // pieces followed by a break
    if (whole > 0) {
        lines_->InsertLineRun(at.y, whole, {});
        for (int i = 0; i < whole; ++i)
            if (!pieces[std::size_t(i)].empty())
                lines_->InsertText(1, at.y + i, pieces[std::size_t(i)]);
    }
    const int lineNo = at.y + whole;
    const std::string& rest = pieces.back();
    if (!rest.empty()) {
        // After a line selection at the end of the text has been deleted, at.y can lie behind the
        // last line, so the remaining text may need a line of its own.
        if (lineNo > LineCount()) lines_->InsertLineRun(LineCount() + 1, 1, {});
        lines_->InsertText(1, lineNo, rest);
    }
    return {int(rest.size()) + 1, lineNo};
}

// Puts each piece on its own line at the same cell. A separate caret does the positioning, with
// the editing caret's settings but past-end positions forced, so short lines do not pull the
// column left.
TPoint TSynEditSelection::InsertColumn(TPoint at, const std::vector<std::string>& pieces) {
    TSynEditCaret& caret = *insertionCaret_;
    if (caret_) caret.CopyPositionFrom(*caret_);
    caret.SetLines(lines_);
    TSynCaretForcePastEnd force(caret);
    caret.SetBytePoint(at);
    const int cellX = caret.Column();
    TPoint after = at;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            if (caret.Line() >= LineCount()) lines_->InsertLineRun(LineCount() + 1, 1, {});
            caret.SetCellPoint({cellX, caret.Line() + 1});
        }
        // Taken before inserting, because this caret follows edits too and moves along with text
        // inserted at its position.
        const TPoint insertAt = caret.BytePoint();
        if (!pieces[i].empty()) lines_->InsertText(insertAt.x, insertAt.y, pieces[i]);
        after = {insertAt.x + int(pieces[i].size()), insertAt.y};
    }
    return after;
}

void TSynEditSelection::ReplaceSelection(TSynSelectionMode pasteMode, std::string_view text) {
    if (!lines_) return;
    // Resolved first, since CollapseTo sets the active mode back to the default.
    if (pasteMode == smCurrent) pasteMode = activeMode_;
    TSynUpdateGuard update(*lines_);
    TSynPointLock lock(*this);
    // The caret's handlers (trimming, status) run once, after the text is complete.
    std::optional<TSynPointLock> caretLock;
    if (caret_) caretLock.emplace(*caret_);
    settingText_ = true;
    // The guards are undone in reverse order: settingText_ is cleared, then the caret is unlocked
    // and notifies, then the selection, then the text update ends. CaretChanged therefore runs
    // with settingText_ already false and depends on the last CollapseTo to recognise the move.
    TScopeGuard reset{[this] { settingText_ = false; }};

    TPoint at;
    if (HasSelection()) {
        at = FirstPoint();
        DeleteSelectedText(at, LastPoint());
        if (activeMode_ == smLine) at.x = 1;
    } else {
        at = caret_ ? caret_->BytePoint() : AnchorPoint();
    }
    // The deleted block must be gone as a selection before text goes in, as its points no longer
    // describe the text.
    CollapseTo(at);

    TPoint after = at;
    if (!text.empty()) {
        if (LineCount() == 0) lines_->InsertLineRun(1, 1, {});
        const std::vector<std::string> pieces = SplitAtLineBreaks(text, pasteMode == smColumn);
        switch (pasteMode) {
        case smLine:
            after = InsertLines(at, pieces);
            break;
        case smColumn:
            after = InsertColumn(at, pieces);
            break;
        default:
            after = InsertNormal(at, pieces);
            break;
        }
    }
    if (caret_) caret_->SetBytePoint(after);
    // Collapsing after the caret moved records where the caret stands, so the caret's own
    // notice (at the unlock below) leaves the selection alone.
    CollapseTo(after);
}

// ---- screen caret

TSynEditScreenCaret::TSynEditScreenCaret(TControlHost& host) : host_(host) {
    UpdateShape();
}

TSynEditScreenCaret::~TSynEditScreenCaret() {
    // Only a caret this object created is destroyed, and only while the window still has its
    // handle.
    if (created_ && host_.HandleAllocated()) host_.DestroyCaret();
}

void TSynEditScreenCaret::SetCharSize(int cellWidth, int lineHeight) {
    if (cellWidth == cellWidth_ && lineHeight == lineHeight_) return;
    cellWidth_ = cellWidth;
    lineHeight_ = lineHeight;
    UpdateShape();
    UpdateDisplay();
}

void TSynEditScreenCaret::SetCaretType(TSynEditCaretType type) {
    if (type == caretType_) return;
    caretType_ = type;
    UpdateShape();
    UpdateDisplay();
}

// Works out size and offset inside the cell. With a cell 8 wide and 18 high, the block is 8 by 16
// at y 1, and the half block is 8 by 8 at y 9, so both end at the same pixel row.
void TSynEditScreenCaret::UpdateShape() {
    const int w = cellWidth_, h = lineHeight_;
    int extra = 1;
    switch (caretType_) {
    case ctVerticalLine:
        width_ = 2, height_ = h - 2, offsetX_ = -1, offsetY_ = 1;
        extra = 0;
        break;
    case ctHorizontalLine:
        width_ = w, height_ = 2, offsetX_ = 0, offsetY_ = h - 1;
        break;
    case ctHalfBlock:
        width_ = w, height_ = (h - 2) / 2, offsetX_ = 0, offsetY_ = (h - 2) / 2 + 1;
        break;
    case ctBlock:
        width_ = w, height_ = h - 2, offsetX_ = 0, offsetY_ = 1;
        break;
    }
    // The listener is called only when the value changes, which happens only in switching between
    // the vertical line and one of the shapes that start at the cell's left edge.
    if (extra != extraLineChars_) {
        extraLineChars_ = extra;
        if (OnExtraLineCharsChanged) OnExtraLineCharsChanged();
    }
}

void TSynEditScreenCaret::SetClipRect(const TRect& rect) {
    clipRect_ = rect;
    UpdateDisplay();
}

void TSynEditScreenCaret::SetDisplayPos(TPoint pixel) {
    // An unchanged position is skipped only if the caret's state on screen also matches the wanted
    // one, so a caret that failed to show is tried again.
    if (pixel == displayPos_ && visible_ == shown_) return;
    displayPos_ = pixel;
    UpdateDisplay();
}

void TSynEditScreenCaret::SetVisible(bool value) {
    visible_ = value;
    UpdateDisplay();
}

void TSynEditScreenCaret::Unlock() {
    if (lockCount_ <= 0) return;
    if (--lockCount_ == 0 && updatePending_) UpdateDisplay();
}

void TSynEditScreenCaret::UpdateDisplay() {
    // While locked, changes only update the fields and leave a mark; the last Unlock then applies
    // the final state once.
    if (lockCount_ > 0) {
        updatePending_ = true;
        return;
    }
    updatePending_ = false;
    if (visible_)
        ShowCaret();
    else
        HideCaret();
}

void TSynEditScreenCaret::ShowCaret() {
    if (!host_.HandleAllocated()) return;
    int x = displayPos_.x + offsetX_;
    const int y = displayPos_.y + offsetY_;
    int w = width_;
    // A line caret at the text area's left edge keeps the part that lies inside.
    if (x < clipRect_.left && x + w > clipRect_.left) {
        // With the left edge at 50, a caret 2 wide at x 49 becomes 1 wide at x 50.
        w -= clipRect_.left - x;
        x = clipRect_.left;
    }
    // The caret is narrowed to end before the area's last pixel column: at x 98 with the right
    // edge at 100, a width of 8 becomes 1. If nothing is left, it is hidden below.
    if (x + w >= clipRect_.right) w = clipRect_.right - x - 1;
    if (w < 1 || x < clipRect_.left || x >= clipRect_.right || y < clipRect_.top ||
        y >= clipRect_.bottom) {
        HideCaret();
        return;
    }
    // A change of size, including one from clipping, needs a new caret. The new one has neither a
    // position nor a shown state, so both flags are reset and the steps below set them again.
    if (!created_ || createdWidth_ != w || createdHeight_ != height_) {
        host_.CreateCaret(w, height_);
        created_ = true;
        createdWidth_ = w;
        createdHeight_ = height_;
        shown_ = false;
        hasPos_ = false;
    }
    const TPoint pos{x, y};
    if (!hasPos_ || pos != lastPos_) {
        host_.SetCaretPos(x, y);
        lastPos_ = pos;
        hasPos_ = true;
    }
    // The host's answer is kept, so a failed attempt is repeated at the next update.
    if (!shown_) shown_ = host_.ShowCaret();
}

void TSynEditScreenCaret::HideCaret() {
    if (!created_ || !shown_ || !host_.HandleAllocated()) return;
    if (host_.HideCaret()) shown_ = false;
}

void TSynEditScreenCaret::Hide() {
    // Leaves visible_ alone, so the next UpdateDisplay may show the caret again; SetVisible(false)
    // is the lasting way to hide it.
    HideCaret();
}

void TSynEditScreenCaret::DestroyCaret() {
    if (created_ && host_.HandleAllocated()) host_.DestroyCaret();
    // The state is cleared even when the window handle is already gone. As visible_ is cleared
    // too, the caret comes back only after SetVisible(true).
    created_ = false;
    shown_ = false;
    hasPos_ = false;
    visible_ = false;
}

} // namespace quillet
