// The text side of one editor: the line store and its views, the carets and the selection, the
// paint lock, the editing properties and the text operations every command composes.
#pragma once

#include "editor/SynEditPointClasses.h"
#include "editor/SynEditTypes.h"
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"
#include "text/SynEditTextTabExpander.h"
#include "text/SynEditTextTrimmer.h"
#include "text/SynEditUndo.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class TSynEditModel;
class TSynEditCaretSet;
class TSynEditCaretSetSite;

// An undo item that only the editor can replay: the line store passes it over, the editor's
// undo hands it the model.
class TSynEditModelUndoItem : public TSynEditUndoItem {
public:
    using TSynEditUndoItem::Replay;
    bool Replay(TSynEditStrings&) override { return false; }
    // Puts the model back as the item remembers it; true when something was replayed.
    virtual bool Replay(TSynEditModel& model) = 0;
};

// Remembers the caret of the moment an undo block opened or closed; replaying it puts the
// caret back (and records an equal item for the way back).
class TSynEditUndoCaret final : public TSynEditModelUndoItem {
public:
    explicit TSynEditUndoCaret(TPoint caretCell) : caretCell_(caretCell) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    [[nodiscard]] bool IsPositionOnly() const override { return true; }
    using TSynEditModelUndoItem::Replay;
    bool Replay(TSynEditModel& model) override;
    [[nodiscard]] TPoint CaretCell() const { return caretCell_; }

private:
    TPoint caretCell_; // physical column, line
};

// The caret and the selection of the moment an undo block opened or closed, for blocks that
// start with a selection; replaying restores both (and records an equal item for the way back).
class TSynEditUndoSelCaret final : public TSynEditModelUndoItem {
public:
    TSynEditUndoSelCaret(TPoint caretCell, TPoint blockStartByte, TPoint blockEndByte,
                         TSynSelectionMode mode)
        : caretCell_(caretCell), blockStartByte_(blockStartByte), blockEndByte_(blockEndByte),
          mode_(mode) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    [[nodiscard]] bool IsPositionOnly() const override { return true; }
    using TSynEditModelUndoItem::Replay;
    bool Replay(TSynEditModel& model) override;
    [[nodiscard]] TPoint CaretCell() const { return caretCell_; }
    // The selection's anchor and moving end, (byte column, line).
    [[nodiscard]] TPoint BlockStartByte() const { return blockStartByte_; }
    [[nodiscard]] TPoint BlockEndByte() const { return blockEndByte_; }
    [[nodiscard]] TSynSelectionMode Mode() const { return mode_; }

private:
    TPoint caretCell_;
    TPoint blockStartByte_;
    TPoint blockEndByte_;
    TSynSelectionMode mode_;
};

// What the model tells the one who shows it. Every call has an empty default, so a model
// without a window (tests, tools) needs no listener.
class TSynEditModelListener {
public:
    virtual ~TSynEditModelListener() = default;
    // The outermost paint lock is about to be taken, and has been taken.
    virtual void ModelLockTaking() {}
    virtual void ModelLockTaken() {}
    // The outermost lock is being released: the work collected under it (it may fail; the lock
    // is released all the same and the error raised after).
    virtual void ModelLockReleasing(bool /*textChanged*/) {}
    // The lock is gone: before the selection stops following the caret, and after.
    virtual void ModelLockReleased() {}
    virtual void ModelLockDone() {}
    // The caret moved (the trimming view already heard of it).
    virtual void ModelCaretChanged() {}
    virtual void ModelSelectionChanged() {}
    // The selection's lines need repainting; first < 0: all of them.
    virtual void ModelSelectionInvalidated(int /*firstLineNo*/, int /*lastLineNo*/) {}
    virtual void ModelInsertModeChanged() {}
    virtual void ModelReadOnlyChanged() {}
    virtual void ModelTabWidthChanged() {}
    virtual void ModelOptionsChanged(TSynEditorOptions /*changed*/) {}
    virtual void ModelOptions2Changed() {}
    // Carets beside the primary one came, went or moved.
    virtual void ModelCaretsChanged() {}
};

// Owned by the control (or standing alone). Lines are 1-based; points are (byte column, line)
// unless they say cell.
class TSynEditModel {
public:
    // listener: nullptr for none; it must outlive the model.
    explicit TSynEditModel(TSynEditModelListener* listener = nullptr);
    ~TSynEditModel();
    TSynEditModel(const TSynEditModel&) = delete;
    TSynEditModel& operator=(const TSynEditModel&) = delete;

    // Lets go of the selections, the carets and the views, top first, and stops telling the
    // listener anything; the store stays until the model goes, for those who still unhook from it.
    void DetachViews();

    // -- the store and its views
    // The tab expander: caret, selection and editing work on it.
    [[nodiscard]] TSynEditStrings& TextView() { return *tabExpander_; }
    [[nodiscard]] const TSynEditStrings& TextView() const { return *tabExpander_; }
    [[nodiscard]] TSynEditStringTabExpander& TabExpander() { return *tabExpander_; }
    [[nodiscard]] TSynEditStringTrimmingList& TrimmingView() { return *trimmer_; }
    [[nodiscard]] TSynEditStringList& TextBuffer() { return *lines_; }
    [[nodiscard]] const TSynEditStringList& TextBuffer() const { return *lines_; }

    // -- carets and selections
    [[nodiscard]] TSynEditCaret& Caret() { return *caret_; }
    [[nodiscard]] const TSynEditCaret& Caret() const { return *caret_; }
    [[nodiscard]] TSynEditSelection& BlockSelection() { return *blockSelection_; }
    [[nodiscard]] const TSynEditSelection& BlockSelection() const { return *blockSelection_; }
    // The selection commands use for their own edits (deleting a word and the like).
    [[nodiscard]] TSynEditSelection& InternalSelection() { return *internalSelection_; }
    // The carets beside the primary one (SynEditCaretSet).
    [[nodiscard]] TSynEditCaretSet& Carets() { return *carets_; }
    [[nodiscard]] const TSynEditCaretSet& Carets() const { return *carets_; }

    // -- text
    [[nodiscard]] int LineCount() const { return tabExpander_->Count(); }
    [[nodiscard]] std::string Text() const { return tabExpander_->Text(); }
    void SetText(std::string_view text) { tabExpander_->SetText(text); }
    // Removes all text as one undo step.
    void ClearText();

    // -- properties
    [[nodiscard]] int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int value);
    [[nodiscard]] int BlockIndent() const { return blockIndent_; }
    void SetBlockIndent(int value) { blockIndent_ = value; }
    [[nodiscard]] int MaxLeftChar() const { return maxLeftChar_; }
    // Clamps to 1..32767; false when that is what it was.
    bool SetMaxLeftChar(int value);
    [[nodiscard]] bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool value);
    [[nodiscard]] bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    [[nodiscard]] TSynEditorOptions Options() const { return options_; }
    void SetOptions(TSynEditorOptions value);
    [[nodiscard]] TSynEditorOptions2 Options2() const { return options2_; }
    void SetOptions2(TSynEditorOptions2 value);
    // The mode new selections start in; setting it also switches the current selection.
    [[nodiscard]] TSynSelectionMode DefaultSelectionMode() const {
        return blockSelection_->DefaultMode();
    }
    void SetDefaultSelectionMode(TSynSelectionMode value) {
        blockSelection_->SetDefaultMode(value);
    }
    [[nodiscard]] TSynSelectionMode SelectionMode() const { return blockSelection_->ActiveMode(); }
    void SetSelectionMode(TSynSelectionMode value) { blockSelection_->SetActiveMode(value); }

    // -- caret
    [[nodiscard]] TPoint CaretXY() const { return caret_->CellPoint(); }
    [[nodiscard]] int CaretX() const { return caret_->Column(); }
    [[nodiscard]] int CaretY() const { return caret_->Line(); }
    [[nodiscard]] TPoint LogicalCaretXY() const { return caret_->BytePoint(); }
    void SetLogicalCaretXY(TPoint byteXY);
    // Moves the caret to a cell; its handlers run even when it stays where it was.
    void MoveCaretTo(TPoint cell);

    // -- selection
    // The selection's first and last point (in smLine whole lines, in smColumn the block's
    // corners); both the caret's place when nothing is selected.
    [[nodiscard]] TPoint BlockBegin() const;
    [[nodiscard]] TPoint BlockEnd() const;
    // Collapses the selection there.
    void SetBlockBegin(TPoint byteXY);
    // Moves the selection's moving end there.
    void SetBlockEnd(TPoint byteXY);
    [[nodiscard]] bool SelAvail() const { return blockSelection_->HasSelection(); }
    [[nodiscard]] std::string SelText() const { return blockSelection_->SelectedText(); }
    // Replaces the selection in the active mode as one undo step.
    void SetSelText(std::string_view text);
    // Replaces the selection in `pasteMode` under the paint lock, without an undo block.
    void SetSelTextPrimitive(TSynSelectionMode pasteMode, std::string_view text);
    // Caret and selection in one step: selection from start to end (in `mode`; smCurrent: the
    // default mode), caret at the caret point.
    void SetCaretAndSelection(TPoint caretByteXY, TPoint startByteXY, TPoint endByteXY,
                              TSynSelectionMode mode = smCurrent);
    void SelectAll();
    // The item an undo block opens and closes with: the caret, the selection and the other carets.
    [[nodiscard]] TSynEditUndoItemPtr MakePositionItem();

    // -- paint lock: batches the listener's work until the outermost unlock; shared with every
    // model on the same line store.
    void BeginUpdate();
    void EndUpdate();
    [[nodiscard]] int PaintLockCount() const { return paintLock_; }

private:
    void IncPaintLock();
    void DecPaintLock();
    void ApplyOptions();

    TSynEditModelListener none_;
    TSynEditModelListener* listener_;
    TSynEditStringList* lines_;
    std::unique_ptr<TSynEditStringList> ownedLines_;
    std::unique_ptr<TSynEditCaret> caret_;
    std::unique_ptr<TSynEditCaret> internalCaret_;
    std::unique_ptr<TSynEditStringTrimmingList> trimmer_;
    std::unique_ptr<SynEditStringDoubleWidthChars> doubleWidth_;
    std::unique_ptr<TSynEditStringTabExpander> tabExpander_;
    std::unique_ptr<TSynEditSelection> blockSelection_;
    std::unique_ptr<TSynEditSelection> internalSelection_;
    std::unique_ptr<TSynEditCaretSetSite> caretSite_;
    std::unique_ptr<TSynEditCaretSet> carets_;

    int tabWidth_ = 8;
    int blockIndent_ = 2;
    int maxLeftChar_ = 1024;
    bool insertMode_ = true;
    bool readOnly_ = false;
    TSynEditorOptions options_ = kDefaultEditorOptions;
    TSynEditorOptions2 options2_ = kDefaultEditorOptions2;

    int paintLock_ = 0;
    bool inUnlock_ = false;
    std::int64_t lockTextStamp_ = 0;
};

// Holds a paint lock (the model's or the control's) for its lifetime. Releasing it runs the
// work collected under it (the highlighter's scan among it), which may fail, for one with a lack
// of memory: that error leaves the guard like any other, unless the guard is already left by an
// error, which then goes on alone. The lock itself is released either way.
template <typename TLocked> class TSynPaintLockGuard {
public:
    explicit TSynPaintLockGuard(TLocked& edit) : edit_(edit), errors_(std::uncaught_exceptions()) {
        edit_.BeginUpdate();
    }
    ~TSynPaintLockGuard() noexcept(false) {
        if (std::uncaught_exceptions() == errors_) {
            edit_.EndUpdate();
            return;
        }
        try {
            edit_.EndUpdate();
        } catch (...) {
        }
    }
    TSynPaintLockGuard(const TSynPaintLockGuard&) = delete;
    TSynPaintLockGuard& operator=(const TSynPaintLockGuard&) = delete;

private:
    TLocked& edit_;
    int errors_;
};

} // namespace quillet
