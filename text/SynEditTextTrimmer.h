// The line view that keeps the trailing white space of the caret line out of the store until the
// caret leaves the line, with the undo items that put such white space back exactly.
#pragma once

#include "text/SynEditTextBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace quillet {

class TSynEditStringTrimmingList;

// Trim undo items. Each replays only against a trimming view and records its own reverse there.
// Line numbers are 1-based; `posX` is a 1-based byte position inside the kept white space.

// White space of `len` bytes moved from the end of the stored line into the kept white space;
// the replay moves it back.
class TSynEditUndoTrimMoveTo final : public TSynEditUndoItem {
public:
    TSynEditUndoTrimMoveTo(int posY, int len) : posY_(posY), len_(len) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int posY_, len_;
};

// The first `len` bytes of the kept white space moved to the end of the stored line; the replay
// moves them back.
class TSynEditUndoTrimMoveFrom final : public TSynEditUndoItem {
public:
    TSynEditUndoTrimMoveFrom(int posY, int len) : posY_(posY), len_(len) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int posY_, len_;
};

// `len` bytes inserted into the kept white space at `posX`; the replay deletes them.
class TSynEditUndoTrimInsert final : public TSynEditUndoItem {
public:
    TSynEditUndoTrimInsert(int posY, int posX, int len) : posY_(posY), posX_(posX), len_(len) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int posY_, posX_, len_;
};

// `text` deleted from the kept white space at `posX`; the replay inserts it again.
class TSynEditUndoTrimDelete final : public TSynEditUndoItem {
public:
    TSynEditUndoTrimDelete(int posY, int posX, std::string text)
        : posY_(posY), posX_(posX), text_(std::move(text)) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int posY_, posX_;
    std::string text_;
};

// Kept white space dropped when the caret left its line; the replay puts it back.
class TSynEditUndoTrimForget final : public TSynEditUndoItem {
public:
    TSynEditUndoTrimForget(int posY, std::string text) : posY_(posY), text_(std::move(text)) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    bool Replay(TSynEditStrings& target) override;
    int posY_;
    std::string text_;
};

// Reports the caret's 1-based line.
using TSynCaretLineFunc = std::function<int()>;

// Kept white space: trailing blanks and tabs of edited lines live here rather than in the store.
// Readers see each line whole (stored text followed by its kept white space). When the caret
// leaves a line, its kept white space is dropped, recorded so that undoing the last action brings
// it back; a trim lock postpones that until the last unlock.
//
// Kept white space is tracked per line through a range storage of the store, so it moves with
// its line at the moment lines are inserted or deleted, even while the store holds its line-count
// notification back.
class TSynEditStringTrimmingList final : public TSynEditStringsLinked {
public:
    explicit TSynEditStringTrimmingList(TSynEditStrings* next);
    ~TSynEditStringTrimmingList() override;
    TSynEditStringTrimmingList(const TSynEditStringTrimmingList&) = delete;
    TSynEditStringTrimmingList& operator=(const TSynEditStringTrimmingList&) = delete;

    [[nodiscard]] bool Enabled() const { return enabled_; }
    // Switching off writes all kept white space back into the store, so no text is lost.
    void SetEnabled(bool value);

    // The caret the view follows; CaretMoved is to be called after every change of its position.
    void SetCaretLine(TSynCaretLineFunc caretLine);
    void CaretMoved();
    // Lines (1-based) whose white space is kept though the caret is elsewhere: those of other
    // carets. Empty: none.
    void SetKeepLine(std::function<bool(int lineNo)> keepLine) { keepLine_ = std::move(keepLine); }

    // While locked, edited lines keep their white space even when the caret is elsewhere; at
    // the last unlock everything off the caret line is dropped (and recorded).
    void LockTrim();
    void UnlockTrim();
    [[nodiscard]] bool TrimLocked() const { return lockDepth_ > 0; }

    // Index of the line whose white space is kept (the caret's), -1 for none.
    [[nodiscard]] int KeptLine() const { return keptLine_; }
    // The kept white space of line `index` (empty if none).
    [[nodiscard]] std::string KeptWhiteSpace(int index) const;

    [[nodiscard]] std::string Get(int index) const override;
    [[nodiscard]] std::string_view LineBytes(int index) const override;
    [[nodiscard]] int LineBytesRun(int index, std::span<std::string_view> out) const override;
    [[nodiscard]] std::string ExpandedLine(int index) const override { return Get(index); }
    void Put(int index, std::string_view text) override;
    [[nodiscard]] int LongestLineLength() const override;
    [[nodiscard]] std::int64_t ViewStamp() const override {
        return NextLines()->ViewStamp() + viewStamp_;
    }

    void InsertText(int byteX, int lineNo, std::string_view text) override;
    void DeleteText(int byteX, int lineNo, int byteCount) override;
    void BreakLine(int byteX, int lineNo) override;
    void JoinLines(int lineNo, std::string_view filler) override;
    void InsertLineRun(int lineNo, int count, std::string_view text) override;
    void DeleteLineRun(int lineNo, int count) override;
    void ApplyUndo(TSynEditUndoItem& item) override { Apply(item); }
    void ApplyRedo(TSynEditUndoItem& item) override { Apply(item); }

    // The replays of the trim items; each records its reverse.
    void UndoMoveTo(int lineNo, int len);
    void UndoMoveFrom(int lineNo, int len);
    void UndoInsert(int lineNo, int posX, int len);
    void UndoDelete(int lineNo, int posX, const std::string& text);
    void UndoForget(int lineNo, const std::string& text);

private:
    friend class TSynEditStringTrimData;
    struct TKept {
        std::string whiteSpace;
        std::string storedCopy;   // the stored text the white space belongs behind
        mutable std::string full; // backs LineBytes
    };

    void Apply(TSynEditUndoItem& item);
    void FollowCaret();
    void Forget(int index);
    [[nodiscard]] const TKept* Find(int index) const;
    [[nodiscard]] std::string_view Stored(int index) const { return NextLines()->LineBytes(index); }
    [[nodiscard]] std::string_view WhiteSpaceOf(int index) const;
    void SetWhiteSpace(int index, std::string whiteSpace);
    void SendLineChanged(int index);

    // The primitive moves; each records its undo item and keeps the stored copy current.
    void StoreToKept(int index, int len);
    void KeptToStore(int index, int len);
    void MoveTrailingToKept(int index);
    void InsertKept(int index, int posX, std::string_view text);
    std::string DeleteKept(int index, int posX, int len);

    // Row hooks of the store.
    void RowsInserted(int index, int count);
    void RowsDeleted(int index, int count);
    void RowsChanged(int index, int count);

    bool enabled_ = true;
    TSynCaretLineFunc caretLine_;
    std::function<bool(int lineNo)> keepLine_;
    int keptLine_ = -1;
    std::map<int, TKept> kept_; // by line index
    int lockDepth_ = 0;
    int busy_ = 0; // the view itself is changing the store: its own listeners stay out
    std::int64_t viewStamp_ = 0;
    TSynManagedStorageMem* rows_ = nullptr;
};

// Holds a trim lock for its lifetime.
class TSynTrimLock {
public:
    explicit TSynTrimLock(TSynEditStringTrimmingList& lines) : lines_(lines) { lines_.LockTrim(); }
    ~TSynTrimLock() { lines_.UnlockTrim(); }
    TSynTrimLock(const TSynTrimLock&) = delete;
    TSynTrimLock& operator=(const TSynTrimLock&) = delete;

private:
    TSynEditStringTrimmingList& lines_;
};

} // namespace quillet
