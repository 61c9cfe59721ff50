// The caret, the block selection and the screen caret: positions in the text view, how they are
// clamped, how the selection follows the caret, reading and replacing selected text.
#pragma once

#include "editor/SynEditTypes.h"
#include "platform/host.h"
#include "platform/types.h"
#include "text/SynEditTextBase.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TSynEditPointBase;

// Called with the object whose position changed.
using TSynPointChangeHandler = std::function<void(TSynEditPointBase& sender)>;

// What caret and selection share: the line view they work on, change handlers and a lock that
// batches change notices until the last unlock.
class TSynEditPointBase {
public:
    TSynEditPointBase() = default;
    virtual ~TSynEditPointBase();
    TSynEditPointBase(const TSynEditPointBase&) = delete;
    TSynEditPointBase& operator=(const TSynEditPointBase&) = delete;

    [[nodiscard]] TSynEditStrings* Lines() const { return lines_; }
    // Also moves the subscription to text edits from the old view to the new one.
    virtual void SetLines(TSynEditStrings* lines);

    // Handlers are keyed by owner; called newest first, and one may remove itself while called.
    void AddChangeListener(const void* owner, TSynPointChangeHandler handler);
    void RemoveChangeListener(const void* owner);

    void Lock();
    void Unlock();
    [[nodiscard]] int LockCount() const { return lockCount_; }

protected:
    virtual void OnLock() {}
    virtual void OnUnlock() {}
    // Reaction to one TextEdited notice of the view (already applied to the text).
    virtual void LinesEdited(int lineNo, int byteX, int byteLen, int lineBreaks) = 0;
    void CallChangeListeners();
    // Length in bytes of the 1-based line, 0 outside the text.
    [[nodiscard]] int LineLength(int lineNo) const;
    [[nodiscard]] int LineCount() const { return lines_ ? lines_->Count() : 0; }

    TSynEditStrings* lines_ = nullptr;

private:
    struct Entry {
        const void* owner;
        std::shared_ptr<TSynPointChangeHandler> handler;
    };
    std::vector<Entry> handlers_;
    int lockCount_ = 0;
};

// Holds a point's lock for its lifetime.
class TSynPointLock {
public:
    explicit TSynPointLock(TSynEditPointBase& point) : point_(point) { point_.Lock(); }
    ~TSynPointLock() { point_.Unlock(); }
    TSynPointLock(const TSynPointLock&) = delete;
    TSynPointLock& operator=(const TSynPointLock&) = delete;

private:
    TSynEditPointBase& point_;
};

// The insertion point. Its line is 1-based; its column is a screen cell (physical). The byte it
// stands on is kept alongside, so that edits of the text move the caret with the text around it.
class TSynEditCaret final : public TSynEditPointBase {
public:
    TSynEditCaret() = default;

    [[nodiscard]] int Line() const { return lineNo_; }
    [[nodiscard]] int Column() const;
    [[nodiscard]] int DesiredColumn() const { return desiredCellX_; }
    // The cell Up and Down aim for, given back to a caret that stands for several in turn.
    void SetDesiredColumn(int cellX) { desiredCellX_ = cellX > 0 ? cellX : 1; }
    [[nodiscard]] int ByteColumn() const { return byteX_; }
    // Cells into the character at ByteColumn (a caret inside a tab); 0 at a character start.
    [[nodiscard]] int ByteOffset() const { return byteOffset_; }
    [[nodiscard]] TPoint BytePoint() const { return {byteX_, lineNo_}; }
    [[nodiscard]] TPoint CellPoint() const { return {Column(), lineNo_}; }
    // The position when the lock was taken (or before the last change, unlocked).
    [[nodiscard]] int PreviousLine() const { return previousLineNo_; }
    [[nodiscard]] int PreviousColumn() const { return previousCellX_; }
    [[nodiscard]] TPoint PreviousCellPoint() const { return {previousCellX_, previousLineNo_}; }
    // The previous cell converted on the text as it is now.
    [[nodiscard]] TPoint PreviousBytePoint() const;

    // The caret line's text; empty when the line is outside the text. Writing replaces the line.
    [[nodiscard]] std::string CaretLineText() const;
    void SetCaretLineText(std::string_view text);

    // Vertical move: aims for DesiredColumn and keeps it.
    void SetLine(int lineNo);
    void SetColumn(int cellX);
    void SetCellPoint(TPoint cellPoint);
    void SetByteColumn(int byteX);
    void SetBytePoint(TPoint bytePoint);

    [[nodiscard]] bool IsAtCell(TPoint cellPoint) const { return CellPoint() == cellPoint; }
    [[nodiscard]] bool IsAtByte(TPoint bytePoint) const { return BytePoint() == bytePoint; }
    [[nodiscard]] bool WasAtCell(TPoint cellPoint) const {
        return PreviousCellPoint() == cellPoint;
    }
    [[nodiscard]] bool WasAtByte(TPoint bytePoint) const {
        return PreviousBytePoint() == bytePoint;
    }

    // Takes lines, column limit, flags, position and desired column of `other`; the position
    // held before counts as the previous one.
    void CopyPositionFrom(const TSynEditCaret& other);

    // The owner's column limit for positions past a line's end; nullptr: no limit.
    void SetMaxLeftCharRef(const int* maxLeftChar) { maxLeftChar_ = maxLeftChar; }
    [[nodiscard]] bool AllowPastEnd() const { return allowPastEnd_; }
    // Switching it off pulls a caret standing past its line's end back to the end.
    void SetAllowPastEnd(bool value);
    [[nodiscard]] bool KeepDesiredColumn() const { return keepDesiredColumn_; }
    void SetKeepDesiredColumn(bool value);
    [[nodiscard]] bool SkipTabCells() const { return skipTabCells_; }
    void SetSkipTabCells(bool value);
    void IncForcePastEnd() { ++forcePastEnd_; }
    void DecForcePastEnd() { --forcePastEnd_; }
    [[nodiscard]] int ForcePastEnd() const { return forcePastEnd_; }
    void IncMoveToCharEnd() { ++moveToCharEnd_; }
    void DecMoveToCharEnd() { --moveToCharEnd_; }
    [[nodiscard]] int MoveToCharEnd() const { return moveToCharEnd_; }
    // Until the next unlock: run the change handlers even when the caret was set to where it was.
    void SetNotifyOnTouch(bool value) { notifyOnTouch_ = value; }
    [[nodiscard]] bool NotifyOnTouch() const { return notifyOnTouch_; }
    [[nodiscard]] bool PastEndAllowed() const { return allowPastEnd_ || forcePastEnd_ > 0; }

protected:
    void OnLock() override;
    void OnUnlock() override;
    void LinesEdited(int lineNo, int byteX, int byteLen, int lineBreaks) override;

private:
    // The clamping and alignment rules; `colOffset` places a caret inside a multi-cell character
    // when it is set by bytes.
    void InternalSetCell(int lineNo, int cellX, bool forceAdjust, bool keepDesired);
    void InternalSetByte(int lineNo, int byteX, int colOffset, bool keepDesired);
    void StoreCell(int lineNo, int cellX);

    int lineNo_ = 1;
    int byteX_ = 1;
    int byteOffset_ = 0;
    mutable int cellX_ = 1; // cached; valid for the stamps below
    mutable std::int64_t cellTextStamp_ = -1;
    mutable std::int64_t cellViewStamp_ = -1;
    int desiredCellX_ = 1;
    int previousLineNo_ = 1;
    int previousCellX_ = 1;
    const int* maxLeftChar_ = nullptr;
    bool allowPastEnd_ = true;
    bool keepDesiredColumn_ = false;
    bool skipTabCells_ = false;
    int forcePastEnd_ = 0;
    int moveToCharEnd_ = 0;
    bool notifyOnTouch_ = false;
    bool wasSet_ = false;
};

// Raises a caret counter (ForcePastEnd or MoveToCharEnd) for its lifetime.
class TSynCaretForcePastEnd {
public:
    explicit TSynCaretForcePastEnd(TSynEditCaret& caret) : caret_(caret) {
        caret_.IncForcePastEnd();
    }
    ~TSynCaretForcePastEnd() { caret_.DecForcePastEnd(); }
    TSynCaretForcePastEnd(const TSynCaretForcePastEnd&) = delete;
    TSynCaretForcePastEnd& operator=(const TSynCaretForcePastEnd&) = delete;

private:
    TSynEditCaret& caret_;
};

class TSynCaretMoveToCharEnd {
public:
    explicit TSynCaretMoveToCharEnd(TSynEditCaret& caret) : caret_(caret) {
        caret_.IncMoveToCharEnd();
    }
    ~TSynCaretMoveToCharEnd() { caret_.DecMoveToCharEnd(); }
    TSynCaretMoveToCharEnd(const TSynCaretMoveToCharEnd&) = delete;
    TSynCaretMoveToCharEnd& operator=(const TSynCaretMoveToCharEnd&) = delete;

private:
    TSynEditCaret& caret_;
};

// Asks the owner to repaint lines first..last (1-based); -1, -1 means everything.
using TSynInvalidateLines = std::function<void(int firstLineNo, int lastLineNo)>;

// The selected cells of one line, for painting: [startCellX, endCellX); endCellX -1 means the
// rest of the row, line end included.
struct TSynSelectedCells {
    int startCellX = 0;
    int endCellX = 0;
};

// A selection between an anchor and a moving end, both (byte column, 1-based line).
class TSynEditSelection final : public TSynEditPointBase {
public:
    TSynEditSelection();
    ~TSynEditSelection() override;

    void SetLines(TSynEditStrings* lines) override;

    [[nodiscard]] TPoint AnchorPoint() const { return {startByteX_, startLineNo_}; }
    [[nodiscard]] TPoint EndPoint() const { return {endByteX_, endLineNo_}; }
    // The earlier and the later point. In smLine they widen to whole lines ((1, first line) and
    // past the last line's last byte); in smColumn they are the block's top-left and
    // bottom-right corners, each converted to bytes on its own line.
    [[nodiscard]] TPoint FirstPoint() const;
    [[nodiscard]] TPoint LastPoint() const;
    // The end lies before the anchor (by line, then byte column).
    [[nodiscard]] bool RunsBackward() const;
    // False when hidden; a column selection of zero width is empty.
    [[nodiscard]] bool HasSelection() const;

    // Both points onto the byte point (clamped; in smNormal moved to a character start).
    void CollapseTo(TPoint bytePoint);
    void SetEndPoint(TPoint bytePoint);
    void SetAnchorPoint(TPoint bytePoint);
    // Turns a backward selection forward.
    void SortPoints();

    // Lines joined by LF; see the three modes.
    [[nodiscard]] std::string SelectedText() const;
    // Deletes the selection, inserts `text` in `pasteMode` (smCurrent: the active mode) and puts
    // the caret after it; all inside one update of the lines. Records undo items but opens no
    // undo block of its own.
    void ReplaceSelection(TSynSelectionMode pasteMode, std::string_view text);

    // The cells of line `lineNo` covered by the selection; false when none are.
    [[nodiscard]] bool SelectedCellsOnLine(int lineNo, TSynSelectedCells& cells) const;
    // The block's left and right cell columns in smColumn (left < right for a non-empty block).
    void ColumnCells(int& leftCellX, int& rightCellX) const;

    [[nodiscard]] TSynSelectionMode DefaultMode() const { return defaultMode_; }
    // Sets the active mode too; smCurrent changes nothing.
    void SetDefaultMode(TSynSelectionMode mode);
    [[nodiscard]] TSynSelectionMode ActiveMode() const { return activeMode_; }
    void SetActiveMode(TSynSelectionMode mode);
    [[nodiscard]] bool Hidden() const { return hidden_; }
    void SetHidden(bool value);
    [[nodiscard]] bool PersistentBlock() const { return persistentBlock_; }
    void SetPersistentBlock(bool value);
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    [[nodiscard]] TSynEditCaret* Caret() const { return caret_; }
    // The caret the selection follows (not owned); nullptr detaches.
    void SetCaret(TSynEditCaret* caret);
    [[nodiscard]] bool ExtendsWithCaret() const { return extendsWithCaret_; }
    void SetExtendsWithCaret(bool value) { extendsWithCaret_ = value; }
    void RaisePersistenceLock() { ++persistenceLock_; }
    void LowerPersistenceLock() {
        if (persistenceLock_ > 0) --persistenceLock_;
    }
    [[nodiscard]] int PersistenceLock() const { return persistenceLock_; }
    [[nodiscard]] bool SettingText() const { return settingText_; }
    void SetSkipNextCaretMove() { skipNextCaretMove_ = true; }
    [[nodiscard]] TPoint LastCaretPoint() const { return lastCaretPoint_; }
    // A new command begins: a caret move from now on is never taken for the selection's own
    // placing of the caret, however the selection was set before.
    void ForgetCaretPoint() { lastCaretPoint_ = {-1, -1}; }
    void SetInvalidateLines(TSynInvalidateLines callback) {
        invalidateLines_ = std::move(callback);
    }

protected:
    void OnLock() override { changed_ = false; }
    void OnUnlock() override;
    void LinesEdited(int lineNo, int byteX, int byteLen, int lineBreaks) override;

private:
    void CaretChanged();
    // Moves one end of the selection (given as its fields) to a byte point, repainting what the
    // move uncovers or covers; otherLineNo is the line of the end that stays.
    void MoveEnd(TPoint bytePoint, int& lineNo, int& byteX, int otherLineNo);
    // Clamps a point into the text; in smNormal also onto a character start.
    [[nodiscard]] TPoint AdjustPoint(TPoint bytePoint) const;
    void Changed(bool hadSelection);
    void Invalidate(int firstLineNo, int lastLineNo) const;
    void InvalidateCovered() const;
    [[nodiscard]] int CellOf(TPoint bytePoint) const;
    [[nodiscard]] int ByteOf(int lineNo, int cellX) const;
    void DeleteSelectedText(TPoint first, TPoint last);
    // Inserts at `at`, returns the byte point after the inserted text.
    TPoint InsertNormal(TPoint at, const std::vector<std::string>& pieces);
    TPoint InsertLines(TPoint at, const std::vector<std::string>& pieces);
    TPoint InsertColumn(TPoint at, const std::vector<std::string>& pieces);

    int startLineNo_ = 1, startByteX_ = 1;
    int endLineNo_ = 1, endByteX_ = 1;
    TSynSelectionMode defaultMode_ = smNormal;
    TSynSelectionMode activeMode_ = smNormal;
    TSynEditCaret* caret_ = nullptr;
    std::unique_ptr<TSynEditCaret> insertionCaret_;
    bool extendsWithCaret_ = false;
    bool hidden_ = false;
    bool persistentBlock_ = false;
    int persistenceLock_ = 0;
    bool enabled_ = true;
    bool settingText_ = false;
    TPoint lastCaretPoint_{-1, -1};
    bool skipNextCaretMove_ = false;
    bool changed_ = false;
    TSynInvalidateLines invalidateLines_;
};

// Cuts text into pieces at line breaks: CR LF is one break, so is LF CR when `lfCrIsOneBreak`;
// a lone CR or LF breaks too. N breaks give N + 1 pieces (the last may be empty).
[[nodiscard]] std::vector<std::string> SplitAtLineBreaks(std::string_view text,
                                                         bool lfCrIsOneBreak);

// The blinking caret in the window: its shape within a character cell and the window system's
// caret behind it, which is created, moved, shown and hidden only as needed.
class TSynEditScreenCaret {
public:
    explicit TSynEditScreenCaret(TControlHost& host);
    ~TSynEditScreenCaret();
    TSynEditScreenCaret(const TSynEditScreenCaret&) = delete;
    TSynEditScreenCaret& operator=(const TSynEditScreenCaret&) = delete;

    void SetCharSize(int cellWidth, int lineHeight);
    [[nodiscard]] TSynEditCaretType CaretType() const { return caretType_; }
    void SetCaretType(TSynEditCaretType type);
    // 1 when the shape covers a whole cell, 0 for the line caret.
    [[nodiscard]] int ExtraLineChars() const { return extraLineChars_; }
    // Called when ExtraLineChars changes.
    std::function<void()> OnExtraLineCharsChanged;

    [[nodiscard]] const TRect& ClipRect() const { return clipRect_; }
    void SetClipRect(const TRect& rect);
    // Client pixels of the top-left corner of the caret's cell.
    [[nodiscard]] TPoint DisplayPos() const { return displayPos_; }
    void SetDisplayPos(TPoint pixel);
    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool value);

    void Hide();
    void DestroyCaret();

    // While locked, display updates are only noted; the last unlock performs them.
    void Lock() { ++lockCount_; }
    void Unlock();

    // The shape's rectangle relative to the cell.
    [[nodiscard]] int CaretWidth() const { return width_; }
    [[nodiscard]] int CaretHeight() const { return height_; }
    [[nodiscard]] int OffsetX() const { return offsetX_; }
    [[nodiscard]] int OffsetY() const { return offsetY_; }
    [[nodiscard]] bool Created() const { return created_; }
    [[nodiscard]] bool Shown() const { return shown_; }

private:
    void UpdateShape();
    void UpdateDisplay();
    void ShowCaret();
    void HideCaret();

    TControlHost& host_;
    int cellWidth_ = 8;
    int lineHeight_ = 16;
    TSynEditCaretType caretType_ = ctVerticalLine;
    int width_ = 2, height_ = 14, offsetX_ = -1, offsetY_ = 1;
    int extraLineChars_ = 0;
    TRect clipRect_;
    TPoint displayPos_;
    bool visible_ = false;
    bool created_ = false;
    int createdWidth_ = 0, createdHeight_ = 0;
    bool shown_ = false;
    bool hasPos_ = false;
    TPoint lastPos_;
    int lockCount_ = 0;
    bool updatePending_ = false;
};

// Holds the screen caret's lock for its lifetime.
class TSynScreenCaretLock {
public:
    explicit TSynScreenCaretLock(TSynEditScreenCaret& caret) : caret_(caret) { caret_.Lock(); }
    ~TSynScreenCaretLock() { caret_.Unlock(); }
    TSynScreenCaretLock(const TSynScreenCaretLock&) = delete;
    TSynScreenCaretLock& operator=(const TSynScreenCaretLock&) = delete;

private:
    TSynEditScreenCaret& caret_;
};

} // namespace quillet
