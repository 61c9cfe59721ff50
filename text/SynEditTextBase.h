// The abstract line list through which every part reads and edits text, its notifications,
// and the forwarding base of the line views stacked on the store.
#pragma once

#include "platform/types.h"
#include "text/SynEditStorageMem.h"
#include "text/SynEditUndo.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TSynEditStrings;
class TSynLogicalPhysicalConvertor;

// Notification kinds; the numbers are part of the interface.
enum class TSynNotifyKind : int {
    LineCountChanged = 0, // index, count (positive inserted, negative deleted)
    LineTextChanged = 1,  // index, count
    HighlightChanged = 2, // index, count
    TextEdited = 3,       // line, byte position, byte length, line-break count, text
    Cleared = 4,
    UndoRedoAdded = 5, // sender: the undo or redo list that grew
    ModifiedChanged = 6,
    PaintLockTaken = 7, // sender: the editor
    PaintLockReleased = 8,
    UpdateBegun = 9,
    UpdateEnded = 10,
    UpdateBegunLate = 11,   // second notice of an update's start, after UpdateBegun
    UpdateEndingEarly = 12, // first notice of an update's end, before UpdateEnded
    StoreReplacing = 13,
    StoreReplaced = 14,
};
constexpr int kNotifyKindCount = 15;

using TLineRangeHandler = std::function<void(TSynEditStrings* sender, int index, int count)>;
using TLineEditHandler = std::function<void(TSynEditStrings* sender, int lineNo, int byteX,
                                            int byteLen, int lineBreaks, const std::string& text)>;
using TSimpleHandler = std::function<void(void* sender)>;

// What a line-range notification (LineCountChanged, LineTextChanged, HighlightChanged) carries:
// 0-based lines.
struct TSynLinesChange {
    TSynEditStrings* sender = nullptr;
    int index = 0; // the first line, 0-based
    int count = 0; // lines; for LineCountChanged positive inserted, negative deleted
};

inline const std::string kNoEditText;

// What a text-edit notification (TextEdited) carries: 1-based line and byte column.
struct TSynTextEdit {
    TSynEditStrings* sender = nullptr;
    int lineNo = 0;                        // 1-based
    int byteX = 0;                         // 1-based
    int byteLen = 0;                       // bytes inserted (positive) or deleted (negative)
    int lineBreaks = 0;                    // line breaks inserted (positive) or deleted (negative)
    const std::string& text = kNoEditText; // the inserted text, when there is one
};

// Handlers are identified by an owner key for removal; an owner may subscribe once per kind.
using THandlerOwner = const void*;

// Offered each item while a group is undone or redone; returns true when it replayed the item
// itself (the editor control does so for caret, selection and indentation items).
using TSynItemReplayer = std::function<bool(TSynEditUndoItem& item)>;

// Screen cells per byte of a line: the first byte of a character holds its width, the rest 0.
using TPhysicalCharWidth = std::int16_t;
using TPhysicalCharWidths = std::vector<TPhysicalCharWidth>;

// Read access to a list of lines: byte strings (UTF-8, no line breaks), indices 0-based.
// Searching and other readers need no more than this.
class TSynEditStringsBase {
public:
    virtual ~TSynEditStringsBase() = default;
    [[nodiscard]] virtual int Count() const = 0;
    // The line's text; an index outside 0..Count-1 yields an empty text.
    [[nodiscard]] virtual std::string Get(int index) const = 0;
    // Direct access to the bytes of line `index` (0..Count-1), valid until the line changes.
    [[nodiscard]] virtual std::string_view LineBytes(int index) const = 0;
    // The bytes of the lines from `index` on, as many as fit in `out` and exist; returns how
    // many were filled. Long scans read through this: one call per run of lines, not per line.
    [[nodiscard]] virtual int LineBytesRun(int index, std::span<std::string_view> out) const;
    // -- memory a scanner may read across line breaks
    // The shared block of memory that holds `bytes` (taken from a line's bytes), or an empty
    // view. Every byte of it may be read for as long as the lines inside it are unchanged, so
    // a scan can run over neighbouring lines in it, and over what lies between them, at once.
    [[nodiscard]] virtual std::string_view BlockHolding(const char* bytes) const {
        (void)bytes;
        return {};
    }
};

// Splits text into lines: CR, LF, CR LF and LF CR each count as one break; text after the
// last break, if any, is the last line.
[[nodiscard]] std::vector<std::string> SplitLines(std::string_view text);

// The full interface of the text model.
class TSynEditStrings : public TSynEditStringsBase {
public:
    TSynEditStrings();
    ~TSynEditStrings() override;

    [[nodiscard]] virtual int Capacity() const = 0;
    virtual void SetCapacity(int capacity) = 0;
    [[nodiscard]] virtual void* Objects(int index) const = 0;
    virtual void SetObject(int index, void* object) = 0;
    virtual void Put(int index, std::string_view text) = 0;
    virtual void Insert(int index, std::string_view text) = 0;
    virtual void AddStrings(const std::vector<std::string>& lines) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    int Add(std::string_view text) {
        const int index = Count();
        Insert(index, text);
        return index;
    }

    // Update brackets nest; only the outermost begin and end reach ChangeUpdateState.
    void BeginUpdate();
    void EndUpdate();
    [[nodiscard]] int UpdateCount() const { return updateCount_; }

    // Every line followed by LF.
    [[nodiscard]] std::string Text() const;
    // Replaces all lines in one update; CR, LF, CR LF and LF CR each break once.
    void SetText(std::string_view text);

    // Per-line storages, highlight notices and direct byte access.
    [[nodiscard]] virtual TSynManagedStorageMem* RangeStorage(THandlerOwner key) const = 0;
    virtual void SetRangeStorage(THandlerOwner key,
                                 std::shared_ptr<TSynManagedStorageMem> storage) = 0;
    virtual void SendHighlightChanged(int index, int count);

    [[nodiscard]] virtual bool Utf8() const { return utf8_; }
    virtual void SetUtf8(bool value) { utf8_ = value; }
    [[nodiscard]] virtual std::string ExpandedLine(int index) const = 0;
    [[nodiscard]] virtual int LongestLineLength() const = 0;
    [[nodiscard]] virtual std::int64_t TextStamp() const = 0;
    [[nodiscard]] virtual std::int64_t ViewStamp() const = 0;

    [[nodiscard]] virtual int InEditAction() const = 0;
    virtual void BeginEditAction() = 0;
    virtual void EndEditAction() = 0;

    [[nodiscard]] virtual TSynEditUndoList& Undos() = 0;
    [[nodiscard]] virtual TSynEditUndoList& Redos() = 0;
    // Redos while undoing, Undos otherwise.
    [[nodiscard]] virtual TSynEditUndoList& RecordingList() = 0;
    virtual void SetUndoing(bool value) = 0;
    [[nodiscard]] virtual bool Undoing() const = 0;
    virtual void SetRedoing(bool value) = 0;
    [[nodiscard]] virtual bool Redoing() const = 0;

    virtual void MuteKind(TSynNotifyKind kind, bool mute) = 0;
    virtual void ChangeUpdateState(bool updating, void* sender) = 0;
    // Fills one width per byte of `text` (the line at `index`, or -1 for text not stored).
    virtual void ComputeCharWidths(std::string_view text, int index,
                                   TPhysicalCharWidth* widths) const = 0;
    // The same for a stretch of line `index` that starts at a character boundary `cellsBefore`
    // cells into the line: each byte gets the width it has in the whole line, so a long line
    // can be measured a stretch at a time.
    virtual void ComputeCharWidthsAfter(std::string_view text, int index, std::int64_t cellsBefore,
                                        TPhysicalCharWidth* widths) const {
        (void)cellsBefore;
        ComputeCharWidths(text, index, widths);
    }

    virtual void RemoveLines(int index, int count) = 0;
    virtual void AddBlankLines(int index, int count) = 0;
    virtual void AddLinesAt(int index, std::span<const std::string_view> lines) = 0;

    virtual void Subscribe(TSynNotifyKind kind, THandlerOwner owner, TLineRangeHandler handler) = 0;
    virtual void Subscribe(TSynNotifyKind kind, THandlerOwner owner, TLineEditHandler handler) = 0;
    virtual void Subscribe(TSynNotifyKind kind, THandlerOwner owner, TSimpleHandler handler) = 0;
    virtual void Unsubscribe(TSynNotifyKind kind, THandlerOwner owner) = 0;
    // Kinds 0-2.
    virtual void NotifyLines(TSynNotifyKind kind, const TSynLinesChange& change) = 0;
    // Kind 3.
    virtual void NotifyTextEdited(const TSynTextEdit& edit) = 0;
    // Kinds 4-14.
    virtual void NotifySimple(TSynNotifyKind kind, void* sender) = 0;
    virtual void FlushPendingNotify() = 0;

    // The six editing operations: 1-based lines, 1-based byte columns, each recording its undo
    // item.
    virtual void InsertText(int byteX, int lineNo, std::string_view text) = 0;
    virtual void DeleteText(int byteX, int lineNo, int byteCount) = 0;
    virtual void BreakLine(int byteX, int lineNo) = 0;
    virtual void JoinLines(int lineNo, std::string_view filler) = 0;
    virtual void InsertLineRun(int lineNo, int count, std::string_view text) = 0;
    virtual void DeleteLineRun(int lineNo, int count) = 0;
    virtual void ApplyUndo(TSynEditUndoItem& item) = 0;
    virtual void ApplyRedo(TSynEditUndoItem& item) = 0;

    // Undoes the newest group of the undo list, recording its reverse into the redo list;
    // false when there was nothing to undo. Items are offered to `replayer` first.
    bool UndoGroup(const TSynItemReplayer& replayer = {});
    // The mirror image: redoes the newest group of the redo list.
    bool RedoGroup(const TSynItemReplayer& replayer = {});

    // Column conversion through this list's widths (for the editor's top view: tabs and wide
    // characters included). Points hold (column, 1-based line); columns are 1-based.
    [[nodiscard]] TSynLogicalPhysicalConvertor& LogicalPhysicalConvertor() const {
        return *convertor_;
    }
    [[nodiscard]] TPoint BytePointToCellPoint(TPoint bytePoint) const;
    [[nodiscard]] TPoint CellPointToBytePoint(TPoint cellPoint) const;
    // The same for a text that is not (or not yet) the stored line `index`; nothing is cached.
    [[nodiscard]] int ByteColumnToCellColumn(std::string_view text, int index, int byteX) const;
    [[nodiscard]] int CellColumnToByteColumn(std::string_view text, int index, int cellX) const;

private:
    int updateCount_ = 0;
    bool utf8_ = true;
    std::unique_ptr<TSynLogicalPhysicalConvertor> convertor_;
};

// Forwards every operation unchanged to the list below; views override what they change.
class TSynEditStringsLinked : public TSynEditStrings {
public:
    explicit TSynEditStringsLinked(TSynEditStrings* next) : next_(next) {}
    [[nodiscard]] TSynEditStrings* NextLines() const { return next_; }
    void SetNextLines(TSynEditStrings* next) { next_ = next; }

    [[nodiscard]] int Count() const override { return next_->Count(); }
    [[nodiscard]] std::string Get(int index) const override { return next_->Get(index); }
    [[nodiscard]] int Capacity() const override { return next_->Capacity(); }
    void SetCapacity(int capacity) override { next_->SetCapacity(capacity); }
    [[nodiscard]] void* Objects(int index) const override { return next_->Objects(index); }
    void SetObject(int index, void* object) override { next_->SetObject(index, object); }
    void Put(int index, std::string_view text) override { next_->Put(index, text); }
    void Insert(int index, std::string_view text) override { next_->Insert(index, text); }
    void AddStrings(const std::vector<std::string>& lines) override { next_->AddStrings(lines); }
    void Delete(int index) override { next_->Delete(index); }
    void Clear() override { next_->Clear(); }

    [[nodiscard]] TSynManagedStorageMem* RangeStorage(THandlerOwner key) const override {
        return next_->RangeStorage(key);
    }
    void SetRangeStorage(THandlerOwner key,
                         std::shared_ptr<TSynManagedStorageMem> storage) override {
        next_->SetRangeStorage(key, std::move(storage));
    }
    void SendHighlightChanged(int index, int count) override {
        next_->SendHighlightChanged(index, count);
    }
    [[nodiscard]] std::string_view LineBytes(int index) const override {
        return next_->LineBytes(index);
    }
    [[nodiscard]] int LineBytesRun(int index, std::span<std::string_view> out) const override {
        return next_->LineBytesRun(index, out);
    }
    // -- memory a scanner may read across line breaks
    [[nodiscard]] std::string_view BlockHolding(const char* bytes) const override {
        return next_->BlockHolding(bytes);
    }
    [[nodiscard]] bool Utf8() const override { return next_->Utf8(); }
    void SetUtf8(bool value) override { next_->SetUtf8(value); }
    [[nodiscard]] std::string ExpandedLine(int index) const override {
        return next_->ExpandedLine(index);
    }
    [[nodiscard]] int LongestLineLength() const override { return next_->LongestLineLength(); }
    [[nodiscard]] std::int64_t TextStamp() const override { return next_->TextStamp(); }
    [[nodiscard]] std::int64_t ViewStamp() const override { return next_->ViewStamp(); }
    [[nodiscard]] int InEditAction() const override { return next_->InEditAction(); }
    void BeginEditAction() override { next_->BeginEditAction(); }
    void EndEditAction() override { next_->EndEditAction(); }
    [[nodiscard]] TSynEditUndoList& Undos() override { return next_->Undos(); }
    [[nodiscard]] TSynEditUndoList& Redos() override { return next_->Redos(); }
    [[nodiscard]] TSynEditUndoList& RecordingList() override { return next_->RecordingList(); }
    void SetUndoing(bool value) override { next_->SetUndoing(value); }
    [[nodiscard]] bool Undoing() const override { return next_->Undoing(); }
    void SetRedoing(bool value) override { next_->SetRedoing(value); }
    [[nodiscard]] bool Redoing() const override { return next_->Redoing(); }
    void MuteKind(TSynNotifyKind kind, bool mute) override { next_->MuteKind(kind, mute); }
    void ChangeUpdateState(bool updating, void* sender) override {
        next_->ChangeUpdateState(updating, sender);
    }
    void ComputeCharWidths(std::string_view text, int index,
                           TPhysicalCharWidth* widths) const override {
        next_->ComputeCharWidths(text, index, widths);
    }
    void ComputeCharWidthsAfter(std::string_view text, int index, std::int64_t cellsBefore,
                                TPhysicalCharWidth* widths) const override {
        next_->ComputeCharWidthsAfter(text, index, cellsBefore, widths);
    }
    void RemoveLines(int index, int count) override { next_->RemoveLines(index, count); }
    void AddBlankLines(int index, int count) override { next_->AddBlankLines(index, count); }
    void AddLinesAt(int index, std::span<const std::string_view> lines) override {
        next_->AddLinesAt(index, lines);
    }
    void Subscribe(TSynNotifyKind kind, THandlerOwner owner, TLineRangeHandler handler) override {
        next_->Subscribe(kind, owner, std::move(handler));
    }
    void Subscribe(TSynNotifyKind kind, THandlerOwner owner, TLineEditHandler handler) override {
        next_->Subscribe(kind, owner, std::move(handler));
    }
    void Subscribe(TSynNotifyKind kind, THandlerOwner owner, TSimpleHandler handler) override {
        next_->Subscribe(kind, owner, std::move(handler));
    }
    void Unsubscribe(TSynNotifyKind kind, THandlerOwner owner) override {
        next_->Unsubscribe(kind, owner);
    }
    void NotifyLines(TSynNotifyKind kind, const TSynLinesChange& change) override {
        next_->NotifyLines(kind, change);
    }
    void NotifyTextEdited(const TSynTextEdit& edit) override { next_->NotifyTextEdited(edit); }
    void NotifySimple(TSynNotifyKind kind, void* sender) override {
        next_->NotifySimple(kind, sender);
    }
    void FlushPendingNotify() override { next_->FlushPendingNotify(); }
    void InsertText(int byteX, int lineNo, std::string_view text) override {
        next_->InsertText(byteX, lineNo, text);
    }
    void DeleteText(int byteX, int lineNo, int byteCount) override {
        next_->DeleteText(byteX, lineNo, byteCount);
    }
    void BreakLine(int byteX, int lineNo) override { next_->BreakLine(byteX, lineNo); }
    void JoinLines(int lineNo, std::string_view filler) override {
        next_->JoinLines(lineNo, filler);
    }
    void InsertLineRun(int lineNo, int count, std::string_view text) override {
        next_->InsertLineRun(lineNo, count, text);
    }
    void DeleteLineRun(int lineNo, int count) override { next_->DeleteLineRun(lineNo, count); }
    void ApplyUndo(TSynEditUndoItem& item) override { next_->ApplyUndo(item); }
    void ApplyRedo(TSynEditUndoItem& item) override { next_->ApplyRedo(item); }

private:
    TSynEditStrings* next_;
};

// Holds an update bracket open for its lifetime.
// What the listeners do when the update ends may fail (a lack of memory in a highlighter's
// scan): that error leaves the guard like any other, unless the guard is already left by an
// error, which then goes on alone. The update is ended either way.
class TSynUpdateGuard {
public:
    explicit TSynUpdateGuard(TSynEditStrings& lines)
        : lines_(lines), errors_(std::uncaught_exceptions()) {
        lines_.BeginUpdate();
    }
    ~TSynUpdateGuard() noexcept(false) {
        if (std::uncaught_exceptions() == errors_) {
            lines_.EndUpdate();
            return;
        }
        try {
            lines_.EndUpdate();
        } catch (...) {
        }
    }
    TSynUpdateGuard(const TSynUpdateGuard&) = delete;
    TSynUpdateGuard& operator=(const TSynUpdateGuard&) = delete;

private:
    TSynEditStrings& lines_;
    int errors_;
};

// Holds an edit action open for its lifetime.
class TSynEditActionGuard {
public:
    explicit TSynEditActionGuard(TSynEditStrings& lines) : lines_(lines) {
        lines_.BeginEditAction();
    }
    ~TSynEditActionGuard() { lines_.EndEditAction(); }
    TSynEditActionGuard(const TSynEditActionGuard&) = delete;
    TSynEditActionGuard& operator=(const TSynEditActionGuard&) = delete;

private:
    TSynEditStrings& lines_;
};

} // namespace quillet
