// The text side of one editor: building and tearing down the views, the properties, the paint
// lock and the text operations.
#include "editor/SynEditModel.h"

#include "editor/SynEditCaretSet.h"

#include "platform/scope_guard.h"

#include <algorithm>

namespace quillet {

// ---- caret undo items

bool TSynEditUndoCaret::SameContent(const TSynEditUndoItem& other) const {
    // An item of another kind makes the cast yield null and so counts as different, even when it
    // remembers the same caret.
    auto* o = dynamic_cast<const TSynEditUndoCaret*>(&other);
    return o && o->caretCell_ == caretCell_;
}

std::string TSynEditUndoCaret::DebugText() const {
    return "CaretPos " + std::to_string(caretCell_.x) + "," + std::to_string(caretCell_.y);
}

bool TSynEditUndoCaret::Replay(TSynEditModel& model) {
    // The additional carets go first, so the replay ends with the primary caret alone.
    if (!model.Carets().Empty()) model.Carets().Clear();
    model.MoveCaretTo(caretCell_);
    model.TextBuffer().RecordingList().AddItem(std::make_unique<TSynEditUndoCaret>(caretCell_));
    return true;
}

bool TSynEditUndoSelCaret::SameContent(const TSynEditUndoItem& other) const {
    auto* o = dynamic_cast<const TSynEditUndoSelCaret*>(&other);
    // The two ends compare as stored, so the same span selected in the other direction is
    // different content: anchor (1,1) with end (5,1) does not equal anchor (5,1) with end (1,1).
    return o && o->caretCell_ == caretCell_ && o->blockStartByte_ == blockStartByte_ &&
           o->blockEndByte_ == blockEndByte_ && o->mode_ == mode_;
}

std::string TSynEditUndoSelCaret::DebugText() const {
    return "CaretPos " + std::to_string(caretCell_.x) + "," + std::to_string(caretCell_.y) +
           " Begin " + std::to_string(blockStartByte_.x) + "," + std::to_string(blockStartByte_.y) +
           " End " + std::to_string(blockEndByte_.x) + "," + std::to_string(blockEndByte_.y) +
           " Mode " + std::to_string(int(mode_));
}

bool TSynEditUndoSelCaret::Replay(TSynEditModel& model) {
    TSynEditSelection& selection = model.BlockSelection();
    if (!model.Carets().Empty()) model.Carets().Clear();
    model.MoveCaretTo(caretCell_);
    // Collapsing sets the anchor, and only then does the end move away from it; collapsing after
    // SetEndPoint would throw the restored span away.
    selection.CollapseTo(blockStartByte_);
    selection.SetActiveMode(mode_);
    selection.SetEndPoint(blockEndByte_);
    model.TextBuffer().RecordingList().AddItem(
        std::make_unique<TSynEditUndoSelCaret>(caretCell_, blockStartByte_, blockEndByte_, mode_));
    return true;
}

// ---- construction

TSynEditModel::TSynEditModel(TSynEditModelListener* listener)
    : listener_(listener ? listener : &none_) {
    ownedLines_ = std::make_unique<TSynEditStringList>();
    // The rest of the class works through this plain pointer; ownedLines_ only keeps the store
    // alive.
    lines_ = ownedLines_.get();
    caret_ = std::make_unique<TSynEditCaret>();
    // Both carets get the address of the limit, not its value, which is why SetMaxLeftChar has
    // nothing to hand on to them.
    caret_->SetMaxLeftCharRef(&maxLeftChar_);
    internalCaret_ = std::make_unique<TSynEditCaret>();
    internalCaret_->SetMaxLeftCharRef(&maxLeftChar_);
    // The views stack up from here: store, trimming, double-width characters, tab expansion. Each
    // is built on the one below, so the order of creation is fixed, and carets and selections work
    // on the topmost.
    trimmer_ = std::make_unique<TSynEditStringTrimmingList>(lines_);
    trimmer_->SetCaretLine([this] { return caret_->Line(); });
    doubleWidth_ = std::make_unique<SynEditStringDoubleWidthChars>(trimmer_.get());
    tabExpander_ = std::make_unique<TSynEditStringTabExpander>(doubleWidth_.get());
    caret_->SetLines(tabExpander_.get());
    internalCaret_->SetLines(tabExpander_.get());
    blockSelection_ = std::make_unique<TSynEditSelection>();
    blockSelection_->SetLines(tabExpander_.get());
    blockSelection_->SetCaret(caret_.get());
    // The callbacks look up listener_ when they run instead of keeping the pointer passed in, so
    // DetachViews can silence them by pointing it at none_.
    blockSelection_->SetInvalidateLines(
        [this](int first, int last) { listener_->ModelSelectionInvalidated(first, last); });
    internalSelection_ = std::make_unique<TSynEditSelection>();
    internalSelection_->SetLines(tabExpander_.get());
    internalSelection_->SetCaret(internalCaret_.get());
    caretSite_ = MakeModelCaretSite(*this, [this] { listener_->ModelCaretsChanged(); });
    carets_ = std::make_unique<TSynEditCaretSet>(*caretSite_);
    carets_->Follow(tabExpander_.get());
    // Besides the line of the primary caret, the trimmer is told to spare the lines on which
    // another caret stands.
    trimmer_->SetKeepLine([this](int lineNo) { return carets_->HasCaretOnLine(lineNo); });

    TSynEditStringList& store = *lines_;
    // Paint locks and update blocks of the store feed the same counter, so either kind, nested in
    // any mix, holds back the listener's work until the last one ends.
    for (TSynNotifyKind kind : {TSynNotifyKind::PaintLockTaken, TSynNotifyKind::UpdateBegun})
        store.Subscribe(kind, this, TSimpleHandler([this](void*) { IncPaintLock(); }));
    for (TSynNotifyKind kind : {TSynNotifyKind::PaintLockReleased, TSynNotifyKind::UpdateEnded})
        store.Subscribe(kind, this, TSimpleHandler([this](void*) { DecPaintLock(); }));
    store.Undos().SetPositionItemSource([this] { return MakePositionItem(); });
    // The options first, so that setting them up reports nothing.
    ApplyOptions();
    caret_->AddChangeListener(this, [this](TSynEditPointBase&) {
        // Trailing blanks of the line the caret left go now (or when the lock ends).
        trimmer_->CaretMoved();
        listener_->ModelCaretChanged();
    });
    blockSelection_->AddChangeListener(
        this, [this](TSynEditPointBase&) { listener_->ModelSelectionChanged(); });
}

TSynEditModel::~TSynEditModel() {
    DetachViews();
}

void TSynEditModel::DetachViews() {
    // The tab expander doubles as the mark that detaching is done: the destructor runs this again
    // after an explicit call and must then leave the views alone.
    if (!tabExpander_) return;
    // These handlers capture this model, so they have to leave the store before the model goes.
    // From here on BeginUpdate and EndUpdate no longer reach paintLock_.
    for (TSynNotifyKind kind : {TSynNotifyKind::PaintLockTaken, TSynNotifyKind::UpdateBegun,
                                TSynNotifyKind::PaintLockReleased, TSynNotifyKind::UpdateEnded})
        lines_->Unsubscribe(kind, this);
    lines_->Undos().SetPositionItemSource({});
    // Selections and carets leave the views before the views go.
    carets_->Follow(nullptr);
    trimmer_->SetKeepLine({});
    internalSelection_.reset();
    blockSelection_.reset();
    // The two caret objects live on without lines until the model is destroyed; only the
    // selections are deleted here.
    internalCaret_->SetLines(nullptr);
    caret_->SetLines(nullptr);
    // Views go top first: each unhooks itself from the lists below.
    tabExpander_.reset();
    doubleWidth_.reset();
    trimmer_.reset();
    // The one listening is going too: nothing reaches it from here on.
    listener_ = &none_;
}

// ---- properties

void TSynEditModel::SetTabWidth(int value) {
    value = std::clamp(value, 1, 256);
    if (value == tabWidth_) return;
    tabWidth_ = value;
    tabExpander_->SetTabWidth(value);
    listener_->ModelTabWidthChanged();
}

bool TSynEditModel::SetMaxLeftChar(int value) {
    // The comparison uses the clamped value: with the limit at 32767, asking for 40000 changes
    // nothing and returns false.
    value = std::clamp(value, 1, 32767);
    if (value == maxLeftChar_) return false;
    maxLeftChar_ = value;
    return true;
}

void TSynEditModel::SetInsertMode(bool value) {
    if (value == insertMode_) return;
    insertMode_ = value;
    listener_->ModelInsertModeChanged();
}

void TSynEditModel::SetReadOnly(bool value) {
    if (value == readOnly_) return;
    readOnly_ = value;
    listener_->ModelReadOnlyChanged();
}

void TSynEditModel::SetOptions(TSynEditorOptions value) {
    // Unsupported options drop out before the comparison, so a call that differs only in those
    // counts as no change.
    value -= kUnsupportedEditorOptions;
    if (value == options_) return;
    // The options that were switched on plus those switched off: going from {A, B} to {B, C} gives
    // {C} + {A}.
    const TSynEditorOptions changed = (value - options_) + (options_ - value);
    options_ = value;
    // The parts take the new options before the listener hears of them, so it finds them already
    // in effect.
    ApplyOptions();
    listener_->ModelOptionsChanged(changed);
}

// Hands the whole option set to the parts that act on it, whatever changed; the constructor relies
// on this for the defaults. The selection takes its option inverted, since eoNoSelection switches
// it off.
void TSynEditModel::ApplyOptions() {
    lines_->Undos().SetMergeEnabled(options_.Contains(eoGroupUndo));
    trimmer_->SetEnabled(options_.Contains(eoTrimTrailingSpaces));
    caret_->SetAllowPastEnd(options_.Contains(eoScrollPastEol));
    caret_->SetKeepDesiredColumn(options_.Contains(eoKeepCaretX));
    blockSelection_->SetEnabled(!options_.Contains(eoNoSelection));
}

void TSynEditModel::SetOptions2(TSynEditorOptions2 value) {
    if (value == options2_) return;
    options2_ = value;
    blockSelection_->SetPersistentBlock(options2_.Contains(eoPersistentBlock));
    caret_->SetSkipTabCells(options2_.Contains(eoCaretSkipTab));
    listener_->ModelOptions2Changed();
}

// ---- caret and selection

void TSynEditModel::SetLogicalCaretXY(TPoint byteXY) {
    // Set before the move, so that the caret's handlers also run when it is sent to the place
    // where it already stands.
    caret_->SetNotifyOnTouch(true);
    caret_->SetBytePoint(byteXY);
}

void TSynEditModel::MoveCaretTo(TPoint cell) {
    caret_->SetNotifyOnTouch(true);
    caret_->SetCellPoint(cell);
}

TPoint TSynEditModel::BlockBegin() const {
    return blockSelection_->HasSelection() ? blockSelection_->FirstPoint() : caret_->BytePoint();
}

TPoint TSynEditModel::BlockEnd() const {
    return blockSelection_->HasSelection() ? blockSelection_->LastPoint() : caret_->BytePoint();
}

void TSynEditModel::SetBlockBegin(TPoint byteXY) {
    TSynPaintLockGuard lock(*this);
    blockSelection_->CollapseTo(byteXY);
}

void TSynEditModel::SetBlockEnd(TPoint byteXY) {
    TSynPaintLockGuard lock(*this);
    blockSelection_->SetEndPoint(byteXY);
}

void TSynEditModel::SetSelText(std::string_view text) {
    TSynPaintLockGuard lock(*this);
    // Locals are destroyed in reverse order, so the undo block closes while the paint lock is
    // still held, and the listener's collected work starts only after the step is complete.
    TSynUndoBlock block(lines_->Undos());
    SetSelTextPrimitive(smCurrent, text);
}

void TSynEditModel::SetSelTextPrimitive(TSynSelectionMode pasteMode, std::string_view text) {
    TSynPaintLockGuard lock(*this);
    blockSelection_->ReplaceSelection(pasteMode, text);
}

void TSynEditModel::SetCaretAndSelection(TPoint caretByteXY, TPoint startByteXY, TPoint endByteXY,
                                         TSynSelectionMode mode) {
    // The caret and the selection change one after the other, but under the lock the listener does
    // its work once, for the final state.
    TSynPaintLockGuard lock(*this);
    SetLogicalCaretXY(caretByteXY);
    blockSelection_->CollapseTo(startByteXY);
    blockSelection_->SetActiveMode(mode);
    blockSelection_->SetEndPoint(endByteXY);
}

void TSynEditModel::SelectAll() {
    // A text without lines (after Lines().Clear()) selects nothing, at (1, 1).
    const int lastLineNo = std::max(LineCount(), 1);
    // Line numbers start at 1 and the view's index at 0. The end lies behind the last byte: a
    // third and last line "abc" gives (4, 3).
    const int lastLength =
        LineCount() > 0 ? int(tabExpander_->LineBytes(lastLineNo - 1).size()) : 0;
    const TPoint end{lastLength + 1, lastLineNo};
    SetCaretAndSelection(end, {1, 1}, end, smNormal);
}

void TSynEditModel::ClearText() {
    TSynPaintLockGuard lock(*this);
    TSynUndoBlock block(lines_->Undos());
    SelectAll();
    SetSelTextPrimitive(smNormal, {});
}

TSynEditUndoItemPtr TSynEditModel::MakePositionItem() {
    // Additional carets take precedence over a selection, and a selection over the bare caret, so
    // the plainest item is made only when nothing else has to be remembered.
    if (!carets_->Empty()) return MakeCaretsUndoItem(*this);
    if (blockSelection_->HasSelection())
        return std::make_unique<TSynEditUndoSelCaret>(
            caret_->CellPoint(), blockSelection_->AnchorPoint(), blockSelection_->EndPoint(),
            blockSelection_->ActiveMode());
    return std::make_unique<TSynEditUndoCaret>(caret_->CellPoint());
}

// ---- paint lock

void TSynEditModel::BeginUpdate() {
    // The counter is not touched here: the store passes the notice to its subscribers, and this
    // model's own handler then calls IncPaintLock. That way every model on the store is locked
    // together.
    lines_->NotifySimple(TSynNotifyKind::PaintLockTaken, this);
}

void TSynEditModel::EndUpdate() {
    lines_->NotifySimple(TSynNotifyKind::PaintLockReleased, this);
}

void TSynEditModel::IncPaintLock() {
    if (paintLock_ == 0) {
        // The listener is called while the count is still 0, and the stamp is read after it, so a
        // text change made in that call is not reported as one made under the lock.
        listener_->ModelLockTaking();
        lockTextStamp_ = lines_->TextStamp();
    }
    ++paintLock_;
    // These locks are taken at every level, not just the outermost, and DecPaintLock undoes them
    // one for one.
    trimmer_->LockTrim();
    caret_->Lock();
    blockSelection_->Lock();
    if (paintLock_ == 1) listener_->ModelLockTaken();
}

void TSynEditModel::DecPaintLock() {
    // A release without a lock is ignored; going on would unlock caret, selection and trimmer once
    // too often.
    if (paintLock_ == 0) return;
    // Caret, selection and trimming report first, so the repaints and text changes they cause
    // join the range collected while locked.
    caret_->Unlock();
    blockSelection_->Unlock();
    trimmer_->UnlockTrim();
    // A failure of the collected work (a lack of memory in the scan) still releases the lock,
    // so the control paints again; the error is raised once it is released.
    std::exception_ptr failure;
    // The count is still 1 while the listener works, so a lock taken and released inside that call
    // goes 1, 2, 1 and does not start the work again.
    if (paintLock_ == 1 && !inUnlock_) {
        inUnlock_ = true;
        TScopeGuard reset{[this] { inUnlock_ = false; }};
        try {
            listener_->ModelLockReleasing(lines_->TextStamp() != lockTextStamp_);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (--paintLock_ > 0) return;
    listener_->ModelLockReleased();
    // Inner releases have returned above, so a selection set to follow the caret keeps doing so
    // through nested locks and stops only with the outermost one.
    blockSelection_->SetExtendsWithCaret(false);
    listener_->ModelLockDone();
    // Raised last, when the count is 0 and the listener has had both closing calls.
    if (failure) std::rethrow_exception(failure);
}

} // namespace quillet
