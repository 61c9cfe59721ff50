// The editor control: construction, properties, options, paint lock, status changes and the
// reactions to the line store's notifications.
#include "editor/SynEdit.h"

#include "editor/SynEditCaretSet.h"
#include "editor/SynEditMarkupCarets.h"

#include "editor/SynEditPaint.h"
#include "platform/log.h"
#include "platform/scope_guard.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace quillet {

namespace {

// One query for the whole process, empty until SetFontAvailability fills it. As a static inside
// the function it is built at the first call, whatever the order in which other static objects
// start up.
std::function<bool(const std::string&)>& FontAvailability() {
    static std::function<bool(const std::string&)> query;
    return query;
}

} // namespace

// ---- status-change handlers

void TSynStatusChangedHandlerList::Add(const void* owner, TSynStatusChanges filter,
                                       TStatusChangeEvent handler) {
    // The filter decides whether the handler is called, not what it sees: it gets the full set of
    // changes. A handler for scCaretX is also told of scTopLine when both come in one batch. The
    // owner is the key Remove uses.
    handlers_.Add(owner, [filter, handler = std::move(handler)](TSynStatusChanges changes) {
        if (filter.Intersects(changes)) handler(changes);
    });
}

void TSynStatusChangedHandlerList::Remove(const void* owner) {
    handlers_.Remove(owner);
}

// ---- construction

TFontDesc TCustomSynEdit::DefaultFont() {
    // The choice is made once, at the first call, and kept. A query given to SetFontAvailability
    // later no longer changes this font. Without a query the name is "DejaVu Sans Mono".
    static const TFontDesc font = [] {
        TFontDesc f;
        const auto& available = FontAvailability();
        f.name = available && available("Courier New") ? "Courier New" : "DejaVu Sans Mono";
        f.pixelSize = 13;
        f.pitch = fpFixed;
        f.quality = fqNonAntialiased;
        return f;
    }();
    return font;
}

void TCustomSynEdit::SetFontAvailability(std::function<bool(const std::string&)> query) {
    FontAvailability() = std::move(query);
}

TCustomSynEdit::TCustomSynEdit(TControlHost& host) : host_(host) {
    // The model comes first: lines_, tabExpander_, caret_ and blockSelection_ are plain pointers
    // to its parts, and what is built below takes them. The row map in turn must stand before the
    // scroll part that refers to it.
    model_ = std::make_unique<TSynEditModel>(static_cast<TSynEditModelListener*>(this));
    lines_ = &model_->TextBuffer();
    tabExpander_ = &model_->TabExpander();
    // A large text's line widths are measured in idle steps after its first paint.
    tabExpander_->SetMeasureLater(true);
    caret_ = &model_->Caret();
    blockSelection_ = &model_->BlockSelection();
    linesAdapter_ = std::make_unique<TSynEditLines>(*lines_, [this] {
        lines_->MarkSaved();
        host_.Invalidate(); // the change marks turn to saved
    });
    rowMap_ = std::make_unique<TSynEditRowMap>(*tabExpander_);
    scroll_ = std::make_unique<TSynEditScroll>(static_cast<TSynEditScrollOwner&>(*this), *rowMap_);
    font_ = DefaultFont();
    screenCaret_ = std::make_unique<TSynEditScreenCaret>(host_);
    textDrawer_ = std::make_unique<TheTextDrawer>(host_);
    markupManager_ = std::make_unique<TSynEditMarkupManager>();
    markupManager_->SetLines(tabExpander_);
    markupManager_->SetInvalidateLinesMethod(
        [this](int first, int last) { InvalidateLines(first, last); });
    TSynEditMarkupSite& markupSite = *this;
    // The merge order: later layers win, the selection last.
    markupSpecialLine_ = static_cast<TSynEditMarkupSpecialLine*>(
        markupManager_->AddMarkUp(std::make_unique<TSynEditMarkupSpecialLine>(markupSite)));
    markupHighCaret_ = static_cast<TSynEditMarkupHighlightAllCaret*>(
        markupManager_->AddMarkUp(std::make_unique<TSynEditMarkupHighlightAllCaret>(markupSite)));
    markupHighAll_ = static_cast<TSynEditMarkupHighlightAll*>(
        markupManager_->AddMarkUp(std::make_unique<TSynEditMarkupHighlightAll>(markupSite)));
    markupCtrlMouse_ = static_cast<TSynEditMarkupCtrlMouseLink*>(
        markupManager_->AddMarkUp(std::make_unique<TSynEditMarkupCtrlMouseLink>(markupSite)));
    markupBracket_ = static_cast<TSynEditMarkupBracket*>(
        markupManager_->AddMarkUp(std::make_unique<TSynEditMarkupBracket>(markupSite)));
    markupWordGroup_ = static_cast<TSynEditMarkupWordGroup*>(
        markupManager_->AddMarkUp(std::make_unique<TSynEditMarkupWordGroup>(markupSite)));
    markupSelection_ = static_cast<TSynEditMarkupSelection*>(
        markupManager_->AddMarkUp(std::make_unique<TSynEditMarkupSelection>(markupSite)));
    // Takes the colours of the selection layer, so markupSelection_ has to be set before this
    // call.
    markupManager_->AddMarkUp(std::make_unique<TSynEditMarkupCaretSelections>(
        model_->Carets(), markupSelection_->MarkupInfoSelection()));
    // The layer asks for the selection through this function, so it holds no copy that could go
    // stale. The ends are put in text order first: an anchor at (9,4) with the moving end at (3,2)
    // gives first (3,2) and last (9,4). In column mode that order says nothing about left and
    // right, which is why ColumnCells treats the two x values.
    markupSelection_->SetSelectionSource([this]() -> std::optional<TSynSelectionBounds> {
        const TSynEditSelection& selection = *blockSelection_;
        if (!selection.HasSelection()) return std::nullopt;
        const bool backward = selection.RunsBackward();
        const TPoint first = backward ? selection.EndPoint() : selection.AnchorPoint();
        const TPoint last = backward ? selection.AnchorPoint() : selection.EndPoint();
        TSynSelectionBounds bounds{tabExpander_->BytePointToCellPoint(first),
                                   tabExpander_->BytePointToCellPoint(last),
                                   selection.ActiveMode()};
        if (bounds.mode == smColumn) selection.ColumnCells(bounds.firstCell.x, bounds.lastCell.x);
        return bounds;
    });
    TSynEditPaintSite& paintSite = *this;
    painter_ = std::make_unique<TSynTextAreaPainter>(paintSite);
    commands_ =
        std::make_unique<TSynEditCommands>(*model_, static_cast<TSynEditCommandSite&>(*this));
    // Marks, bookmarks and gutters.
    CreateMarksAndGutters();
    // The bracket layer pairs through the commands, so it follows the control's style only now.
    markupBracket_->SetHighlightStyle(bracketHighlightStyle_);
    // The word at the caret is the word the word commands see.
    markupHighCaret_->SetWordBounds([this](TPoint bytePoint) {
        int start = bytePoint.x, end = bytePoint.x;
        commands_->WordBoundsAt(bytePoint, start, end);
        return std::pair<int, int>(start, end);
    });
    // The layers hear of caret and view changes once a batch is over.
    statusHandlers_.Add(markupManager_.get(),
                        {scCaretX, scCaretY, scSelection, scTopLine, scLinesInWindow},
                        [this](TSynStatusChanges changes) {
                            // The window size and the top line go in before CaretChanged, so the
                            // layers react to the caret with the current view already known.
                            markupManager_->SetLinesInWindow(VisibleRows());
                            markupManager_->SetTopLine(ViewTopLine());
                            if (changes.Contains(scCaretX) || changes.Contains(scCaretY) ||
                                changes.Contains(scSelection))
                                markupManager_->CaretChanged();
                        });

    TSynEditStringList& store = *lines_;
    store.Subscribe(TSynNotifyKind::LineCountChanged, this,
                    TLineRangeHandler([this](TSynEditStrings*, int index, int count) {
                        OnLinesInserted(index, count);
                    }));
    store.Subscribe(TSynNotifyKind::LineTextChanged, this,
                    TLineRangeHandler([this](TSynEditStrings*, int index, int count) {
                        OnLinesChanged(index, count);
                    }));
    store.Subscribe(TSynNotifyKind::HighlightChanged, this,
                    TLineRangeHandler([this](TSynEditStrings*, int index, int count) {
                        InvalidateLines(index + 1, index + std::max(count, 1));
                    }));
    store.Subscribe(TSynNotifyKind::Cleared, this, TSimpleHandler([this](void*) { OnCleared(); }));
    store.Subscribe(TSynNotifyKind::UndoRedoAdded, this,
                    TSimpleHandler([this](void*) { OnUndoRedoAdded(); }));
    store.Subscribe(TSynNotifyKind::ModifiedChanged, this,
                    TSimpleHandler([this](void*) { RaiseStatusChange({scModified}); }));

    // Folding: the folded view answers the row map, unfolds where the caret goes and repaints
    // from the first line whose folding changed.
    foldedView_ = std::make_unique<TSynEditFoldedView>(*tabExpander_, *rowMap_);
    // Reads the member when asked, so a highlighter set or removed later is seen without telling
    // the folded view.
    foldedView_->SetHighlighterSource([this] { return highlighter_; });
    foldedView_->SetCaret(caret_);
    foldedView_->SetBlockSelection(blockSelection_);
    // The wrap data hears of the fold first, because the calls after it ask for rows. Lines below
    // the fold move, so the repaint runs past the last line by a window's height and also covers
    // the area the text has left. The top line is set to its own value to pass through the setter
    // again with the new rows.
    foldedView_->OnFoldChanged = [this](int index) {
        if (wrap_) wrap_->FoldsChanged();
        InvalidateLines(index + 1, LineCount() + VisibleRows());
        scroll_->RefreshScrollBars();
        SetViewTopLine(ViewTopLine());
        UpdateScreenCaret(); // the caret's row moved with the lines above it
    };
    foldedView_->OnInvalidateLines = [this](int first, int last) { InvalidateLines(first, last); };
    rowMap_->SetHider(foldedView_.get());

    keystrokes_.LoadDefaultKeys();
    // There is no TSynEdit to hand over while this base part is being constructed; KeyDown sets
    // the editor before the key is looked up.
    keyInput_ = std::make_unique<TSynEditKeyInput>(static_cast<TSynEdit*>(nullptr), keystrokes_);

    dragScrollTimer_ = host_.CreateTimer();
    dragScrollTimer_->SetEnabled(false);
    dragScrollTimer_->SetInterval(100);
    TSynEditMouseSite& mouseSite = *this;
    mouseInput_ = std::make_unique<TSynEditMouseInput>(mouseSite, *dragScrollTimer_);

    // Passes the full set as changed, so the starting options take effect like a later change. It
    // needs the scroll part and the bracket layer, hence its late place.
    ApplyOptions(kAllEditorOptions);

    // Events can arrive from here on, so the parts that answer them are built by now. A host that
    // already has its window gets the window-dependent setup directly.
    host_.SetEvents(this);
    if (host_.HandleAllocated()) WindowCreated();
}

// The host is cut off first, so no event or idle step reaches a half-destroyed control. After
// that, observers let go before what they observe is freed: the highlighter leaves the lines while
// they exist, and the row map drops its pointers to the folded view and the wrap data before these
// two are reset.
TCustomSynEdit::~TCustomSynEdit() {
    host_.SetEvents(nullptr);
    if (idleScanRunning_) host_.SetIdleHandler(nullptr);
    // Gutters and marks go quietly, before the views they follow.
    gutter_.reset();
    rightGutter_.reset();
    marks_->UnregisterChangeHandler(this);
    marks_.reset();
    DetachHighlighter();
    for (int k = 0; k < kNotifyKindCount; ++k)
        lines_->Unsubscribe(TSynNotifyKind(k), this);
    rowMap_->SetHider(nullptr);
    rowMap_->SetWrap(nullptr);
    wrap_.reset();
    foldedView_.reset();
    mouseInput_->ForgetWaitingPaste();
    model_->DetachViews();
}

void TCustomSynEdit::SetKeystrokes(const TSynEditKeyStrokes* keystrokes) {
    // A null table empties the keystrokes; it does not bring back the defaults loaded by the
    // constructor.
    if (keystrokes)
        keystrokes_.Assign(*keystrokes);
    else
        keystrokes_.Clear();
}

// ---- properties

void TCustomSynEdit::SetMaxLeftChar(int value) {
    if (!model_->SetMaxLeftChar(value)) return;
    scroll_->RefreshScrollBars();
    host_.Invalidate();
}

void TCustomSynEdit::SetMaxUndo(int value) {
    // A negative limit is ignored. Undo and redo share one limit.
    if (value < 0) return;
    lines_->Undos().SetLimit(value);
    lines_->Redos().SetLimit(value);
}

void TCustomSynEdit::ModelInsertModeChanged() {
    UpdateScreenCaret();
    RaiseStatusChange({scInsertMode});
}

void TCustomSynEdit::SetInsertCaret(TSynEditCaretType value) {
    if (value == insertCaret_) return;
    insertCaret_ = value;
    // The shape on screen belongs to the current mode, so the other one is just stored until the
    // mode changes.
    if (InsertMode()) UpdateScreenCaret();
}

void TCustomSynEdit::SetOverwriteCaret(TSynEditCaretType value) {
    if (value == overwriteCaret_) return;
    overwriteCaret_ = value;
    if (!InsertMode()) UpdateScreenCaret();
}

void TCustomSynEdit::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars_) return;
    scrollBars_ = value;
    scroll_->RefreshScrollBars();
    host_.Invalidate();
}

void TCustomSynEdit::SetExtraLineSpacing(int value) {
    if (value == extraLineSpacing_) return;
    extraLineSpacing_ = value;
    UpdateCellMetrics();
}

void TCustomSynEdit::SetExtraCharSpacing(int value) {
    if (value == extraCharSpacing_) return;
    extraCharSpacing_ = value;
    UpdateCellMetrics();
}

void TCustomSynEdit::SetRightEdge(int value) {
    if (value == rightEdge_) return;
    rightEdge_ = value;
    UpdateWrapRules();
    host_.Invalidate();
}

void TCustomSynEdit::SetRightEdgeColor(TColor value) {
    if (value == rightEdgeColor_) return;
    rightEdgeColor_ = value;
    host_.Invalidate();
}

void TCustomSynEdit::SetFontColor(TColor value) {
    if (value == fontColor_) return;
    fontColor_ = value;
    host_.Invalidate();
}

void TCustomSynEdit::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    host_.Invalidate();
}

void TCustomSynEdit::SetFont(const TFontDesc& font) {
    if (font == font_) return;
    font_ = font;
    UpdateCellMetrics();
}

void TCustomSynEdit::SetBracketHighlightStyle(TSynEditBracketHighlightStyle value) {
    if (value == bracketHighlightStyle_) return;
    bracketHighlightStyle_ = value;
    markupBracket_->SetHighlightStyle(value);
}

void TCustomSynEdit::ModelOptionsChanged(TSynEditorOptions changed) {
    ApplyOptions(changed);
    mouseInput_->OptionsChanged(changed, Options());
}

// The first two steps go by the options now in force, not by what changed: without eoScrollPastEol
// the left column is set again on each call. The later steps look at changed, and the caret and
// special characters also need a window.
void TCustomSynEdit::ApplyOptions(TSynEditorOptions changed) {
    const TSynEditorOptions options = Options();
    if (!options.Contains(eoScrollPastEol)) SetViewLeftColumn(ViewLeftColumn());
    if (options.Contains(eoScrollPastEol) || options.Contains(eoScrollPastEof)) {
        scroll_->RefreshScrollBars();
        SetViewTopLine(ViewTopLine());
    }
    if (changed.Contains(eoPersistentCaret) && host_.HandleAllocated()) UpdateScreenCaret();
    if (changed.Contains(eoShowSpecialChars) && host_.HandleAllocated()) host_.Invalidate();
    if (changed.Contains(eoBracketHighlight)) markupBracket_->Update();
}

void TCustomSynEdit::ModelOptions2Changed() {
    if (Options2().Contains(eoAlwaysVisibleCaret)) MoveCaretToVisibleArea();
}

// ---- view and caret

void TCustomSynEdit::ViewTopLineChanged(int previousTopLine) {
    if (stateFlags_.Contains(sfPainting)) DebugLog("SetTopline inside paint");
    ScrollToNewTop(previousTopLine);
    UpdateScreenCaret();
    RaiseStatusChange({scTopLine});
}

void TCustomSynEdit::ViewLeftColumnChanged() {
    host_.Invalidate();
    UpdateScreenCaret();
    RaiseStatusChange({scLeftChar});
}

void TCustomSynEdit::VisibleAreaMeasured() {
    UpdateWrapRules();
    RaiseStatusChange({scLinesInWindow});
}

// Tries to move the pixels already on screen and leaves the newly shown rows to the paint. Without
// a window there is nothing to move.
void TCustomSynEdit::ScrollToNewTop(int previousTopLine) {
    if (!host_.HandleAllocated()) return;
    if (wrap_) {
        // Rows of another height than lines: the window is painted anew.
        host_.Invalidate();
        return;
    }
    const int delta =
        rowMap_->ViewPosOfLine(previousTopLine) - rowMap_->ViewPosOfLine(ViewTopLine());
    if (delta == 0) return;
    // Under the paint lock or while painting the rows on screen are not known to be current; a
    // second scroll before a repaint would move stale pixels.
    if (PaintLockCount() > 0 || stateFlags_.Contains(sfPainting) ||
        stateFlags_.Contains(sfHasScrolled) || std::abs(delta) >= VisibleRows()) {
        host_.Invalidate();
        return;
    }
    host_.ScrollContent(0, delta * LineHeight(), {0, 0, host_.ClientWidth(), host_.ClientHeight()});
    // Blocks a second pixel scroll until Paint clears the flag.
    stateFlags_.Include(sfHasScrolled);
}

TPoint TCustomSynEdit::PointToCell(int x, int y) const {
    const double w = std::max(CharWidth(), 1);
    // Rounds to the nearest cell border, so a click in the right half of a character goes behind
    // it. With cells 8 wide, text starting at 40 and left column 1, x = 59 gives 3.375 and column
    // 3, while x = 61 gives 3.625 and column 4.
    const double exact = (x + (ViewLeftColumn() - 1) * w - TextAreaLeft(true)) / w + 1;
    const int column = int(exact < 0 ? std::ceil(exact - 0.5) : std::floor(exact + 0.5));
    const int rows = std::max(VisibleRows(), 1);
    const int h = std::max(LineHeight(), 1);
    // Points above or below the rows count as the first or the last row, so a drag outside the
    // window still finds a line.
    y = std::clamp(y, 0, rows * h - 1);
    if (wrap_) {
        // A row below the end of the text has no line and is replaced by the last wrapped row.
        TSynWrapRow row = rowMap_->ScreenRow(y / h);
        if (row.lineNo < 1) row = wrap_->Row(wrap_->LastRow());
        const double atCell = (x - TextAreaLeft(true)) / w - row.indent;
        // startCell counts from 0 and cells from 1: a row starting at 20, hit three cells in,
        // gives 24. The sum is kept in 64 bits and cut to the int range on return.
        std::int64_t cell = row.startCell + 1 + std::max<std::int64_t>(std::llround(atCell), 0);
        if (!row.last && cell > row.endCell) {
            // Past the end of an upper row: the caret stands at its end, drawn there.
            cell = row.endCell + 1;
            // A cell and a line cannot say which of two rows is meant, so the row map is told to
            // show this cell on the upper one. The call thus has an effect although the method is
            // const.
            rowMap_->SetUpperAt({int(cell), row.lineNo});
        }
        return {int(std::min<std::int64_t>(cell, std::numeric_limits<int>::max())), row.lineNo};
    }
    const int lineNo = rowMap_->LineOfRow(y / h);
    return {column, lineNo > 0 ? lineNo : rowMap_->LineOfViewPos(rowMap_->Count())};
}

TPoint TCustomSynEdit::PointToTextPosition(int x, int y) const {
    return tabExpander_->CellPointToBytePoint(PointToCell(x, y));
}

void TCustomSynEdit::MoveCaretTo(TPoint cell) {
    model_->MoveCaretTo(cell);
}

// Compares the caret with its previous cell and reports just what differs. When the line changed,
// both the old and the new one are repainted. Scrolling comes before UpdateScreenCaret because the
// pixel position depends on the top line and left column.
void TCustomSynEdit::CaretChanged() {
    WrapCaretMoved();
    const TPoint previous = caret_->PreviousCellPoint();
    const TPoint now = caret_->CellPoint();
    TSynStatusChanges changes;
    if (now.x != previous.x) changes.Include(scCaretX);
    if (now.y != previous.y) {
        changes.Include(scCaretY);
        InvalidateLines(previous.y, previous.y);
        InvalidateLines(now.y, now.y);
    }
    scroll_->ScrollCaretIntoView();
    UpdateScreenCaret();
    RaiseStatusChange(changes);
}

void TCustomSynEdit::SelectionChanged() {
    RaiseStatusChange({scSelection});
}

// ---- selection

void TCustomSynEdit::ModelSelectionInvalidated(int firstLineNo, int lastLineNo) {
    // A negative first line stands for the whole text, and the empty rows below it are included.
    if (firstLineNo < 0)
        InvalidateLines(1, std::max(LineCount(), 1) + VisibleRows());
    else
        InvalidateLines(firstLineNo, lastLineNo);
}

// ---- paint lock and status changes

void TCustomSynEdit::ModelLockTaking() {
    if (OnChangeUpdating) OnChangeUpdating(*this, true);
}

void TCustomSynEdit::ModelLockTaken() {
    screenCaret_->Lock();
}

// Scans and settles the top line first, since this can add to the collected range. The range is
// then copied and reset, and goes to InvalidateLinesNow, because InvalidateLines would store it
// again while the lock counts. A last line of -1 means down to the end of the window.
void TCustomSynEdit::ModelLockReleasing(bool textChanged) {
    if (!host_.HandleAllocated()) return;
    RescanAfterChange(textChanged);
    if (invalidFirstLine_ >= 0) {
        const int first = invalidFirstLine_, last = invalidLastLine_;
        invalidFirstLine_ = -1;
        invalidLastLine_ = 0;
        InvalidateLinesNow(first, last < 0 ? LineCount() + VisibleRows() : last);
    }
}

// Starts the next lock with an empty range: -1 for the first line and 0 for the last. A caret
// update put off during the lock, marked by sfCaretChanged, is made up for here.
void TCustomSynEdit::ModelLockReleased() {
    invalidFirstLine_ = -1;
    invalidLastLine_ = 0;
    if (host_.HandleAllocated()) {
        painter_->PaintLockEnded();
        scroll_->PaintLockEnded();
        if (stateFlags_.Contains(sfCaretChanged)) UpdateScreenCaret();
    }
}

void TCustomSynEdit::ModelLockDone() {
    // Sends what RaiseStatusChange gathered during the lock as one set. The two calls after it are
    // the counterparts of ModelLockTaken and ModelLockTaking.
    NotifyStatusChange();
    screenCaret_->Unlock();
    if (OnChangeUpdating) OnChangeUpdating(*this, false);
}

void TCustomSynEdit::RaiseStatusChange(TSynStatusChanges changes) {
    pendingStatus_ += changes;
    if (PaintLockCount() == 0) NotifyStatusChange();
}

void TCustomSynEdit::NotifyStatusChange() {
    if (pendingStatus_.Empty()) return;
    // The set is copied and cleared before the handlers run. A change raised inside a handler then
    // starts a new set instead of being wiped or sending the old one again.
    const TSynStatusChanges changes = pendingStatus_;
    pendingStatus_ = {};
    statusHandlers_.Call(changes);
    if (OnStatusChange) OnStatusChange(*this, changes);
}

// Under the lock the ranges are merged into one that covers them: 5 to 7 and then 2 to 3 gives 2
// to 7. Once the last line is -1, meaning to the end, no later call narrows it.
void TCustomSynEdit::InvalidateLines(int firstLineNo, int lastLineNo) {
    if (!host_.HandleAllocated()) return;
    if (PaintLockCount() > 0) {
        if (invalidFirstLine_ < 0 || firstLineNo < invalidFirstLine_)
            invalidFirstLine_ = firstLineNo;
        if (invalidLastLine_ >= 0 && lastLineNo > invalidLastLine_) invalidLastLine_ = lastLineNo;
        return;
    }
    InvalidateLinesNow(firstLineNo, lastLineNo);
}

void TCustomSynEdit::InvalidateLinesNow(int firstLineNo, int lastLineNo) {
    if (wrap_) {
        // A line that gains or loses rows moves every row below it; else only its rows change.
        const int firstRow = std::max(rowMap_->ScreenRowOf({firstLineNo, 0}), 0);
        if (firstRow > VisibleRows()) return;
        int bottom = host_.ClientHeight();
        // TakeRowsMoved stands first so that it is asked whatever the line range is. If rows
        // moved, or the range runs past the text, the repaint reaches the bottom of the window.
        if (!wrap_->TakeRowsMoved() && lastLineNo >= firstLineNo && lastLineNo <= LineCount()) {
            const int lastRow =
                rowMap_->ScreenRowOf({lastLineNo, wrap_->PartCount(lastLineNo) - 1});
            // The bottom is the edge below the last row: with rows 3 to 5 and a height of 16 it is
            // 96, or the client height if that is smaller.
            bottom = std::min(bottom, (std::max(lastRow, firstRow) + 1) * LineHeight());
        }
        host_.InvalidateRect({0, firstRow * LineHeight(), host_.ClientWidth(), bottom});
        return;
    }
    // Rows count from 0, so a limit of VisibleRows() takes in the partly visible row under the
    // last full one. A range wholly above the window ends in a negative row and is dropped by the
    // test below.
    const int firstRow = std::max(rowMap_->RowOfLine(firstLineNo), 0);
    const int lastRow = std::min(rowMap_->RowOfLine(lastLineNo), VisibleRows());
    if (lastRow < firstRow) return;
    host_.InvalidateRect(
        {0, firstRow * LineHeight(), host_.ClientWidth(), (lastRow + 1) * LineHeight()});
}

// ---- reactions to the line store

void TCustomSynEdit::OnLinesInserted(int index, int count) {
    if (wrap_) wrap_->LinesInserted(index, count);
    if (PaintLockCount() > 0) {
        if (invalidFirstLine_ < 1 || invalidFirstLine_ > index + 1) invalidFirstLine_ = index + 1;
        invalidLastLine_ = -1;
    } else {
        RescanAfterChange(true);
        InvalidateLines(index + 1, LineCount() + VisibleRows());
    }
    // Rows removed without an edit notice (plain list operations) leave the caret below the text.
    if (caret_->Line() > std::max(LineCount(), 1))
        caret_->SetCellPoint({caret_->Column(), LineCount()});
    scroll_->LinesInserted(index, count);
}

// The line count is unchanged here, so without the lock just the named lines are repainted. The
// wrap data hears of one line at least, even for a count of 0.
void TCustomSynEdit::OnLinesChanged(int index, int count) {
    if (wrap_) wrap_->LinesChanged(index, std::max(count, 1));
    if (PaintLockCount() > 0) {
        if (invalidFirstLine_ < 1 || invalidFirstLine_ > index + 1) invalidFirstLine_ = index + 1;
        if (invalidLastLine_ >= 0 && invalidLastLine_ < index + 1)
            invalidLastLine_ = index + 1 + std::max(count, 0);
    } else {
        RescanAfterChange(true);
        InvalidateLines(index + 1, index + count);
    }
    scroll_->RefreshScrollBars();
}

// The undo and redo entries describe text that is gone, so both lists are emptied along with it.
// The caret, the selection and the view go back to the start, and the status is raised for all of
// them without comparing, even if the caret was already at (1,1).
void TCustomSynEdit::OnCleared() {
    if (wrap_) wrap_->Invalidate();
    lines_->Undos().Clear();
    lines_->Redos().Clear();
    host_.Invalidate();
    caret_->SetCellPoint({1, 1});
    blockSelection_->CollapseTo({1, 1});
    stateFlags_.Include(sfCaretChanged);
    SetViewTopLine(1);
    SetViewLeftColumn(1);
    RaiseStatusChange({scCaretX, scCaretY, scLeftChar, scTopLine, scModified, scSelection});
}

void TCustomSynEdit::OnUndoRedoAdded() {
    if (OnChange) OnChange(*this);
}

void TCustomSynEdit::RescanAfterChange(bool textChanged) {
    // The folded view joins here as it is attached. Only what the window shows is scanned now:
    // the rest follows in idle steps, and whatever needs lines further down scans to them.
    ScanShownHighlight();
    // The markup layers hear of the new text after the shown lines are scanned, so a layer that
    // reads the highlighting finds it current.
    if (textChanged) markupManager_->TextChanged();
    SetViewTopLine(ViewTopLine());
}

// ---- highlighter

void TCustomSynEdit::DetachHighlighter() {
    if (!highlighter_) return;
    highlighter_->UnhookAttributeChange(this);
    highlighter_->UnhookDestroyed(this);
    highlighter_->DetachLines(*lines_);
    highlighter_ = nullptr;
}

void TCustomSynEdit::SetHighlighter(TSynCustomHighlighter* highlighter) {
    if (highlighter == highlighter_) return;
    markupCtrlMouse_->ForgetLastWord();
    // The old highlighter leaves the lines before the new one attaches to them.
    DetachHighlighter();
    if (highlighter) {
        highlighter->HookAttributeChange(this,
                                         [this](TSynCustomHighlighter*) { HighlighterChanged(); });
        highlighter->HookDestroyed(this, [this](TSynCustomHighlighter* dying) {
            // Only the base part of the highlighter is left: let go of it without asking more.
            dying->UnhookAttributeChange(this);
            dying->UnhookDestroyed(this);
            dying->DetachLines(*lines_);
            highlighter_ = nullptr;
            host_.Invalidate();
        });
        highlighter->AttachLines(*lines_);
    }
    highlighter_ = highlighter;
    {
        // The lock gathers the repaints and status changes that the new cell size causes, and its
        // release scans the shown lines with the new highlighter.
        TSynPaintLockGuard lock(*this);
        TSynWordBreaker& words = commands_->WordBreaker();
        // The reset covers the case of no highlighter, so the else branch has just the search left
        // to put back.
        words.Reset();
        if (highlighter_) {
            search_.SetIdentChars(highlighter_->IdentifierCharSet());
            words.SetIdentChars(highlighter_->IdentifierCharSet());
            words.SetWordBreakChars(highlighter_->WordBreakCharSet());
        } else {
            search_.ResetIdentChars();
        }
        UpdateCellMetrics();
    }
    host_.Invalidate();
}

// A changed attribute may be bold now, which can widen the cell, so the metrics are taken again.
// When the highlighter asks for a full rescan, the lines are all marked pending but only the shown
// ones are scanned at once.
void TCustomSynEdit::HighlighterChanged() {
    UpdateCellMetrics();
    host_.Invalidate();
    if (highlighter_ && highlighter_->NeedsFullRescan()) {
        highlighter_->SetActiveLines(tabExpander_);
        highlighter_->SetAllLinesPending();
        ScanShownHighlight();
        SetViewTopLine(ViewTopLine());
    }
}

std::optional<TSynTokenAtPoint> TCustomSynEdit::TokenAtPoint(TPoint bytePoint) {
    if (!highlighter_ || bytePoint.y < 1 || bytePoint.y > LineCount()) return std::nullopt;
    const int length = int(TextView().LineBytes(bytePoint.y - 1).size());
    // Columns count bytes from 1, so on a line of 5 bytes column 6, where the caret stands behind
    // the text, has no token.
    if (bytePoint.x < 1 || bytePoint.x > length) return std::nullopt;
    return highlighter_->TokenAtPoint(TextView(), bytePoint.x, bytePoint.y);
}

void TCustomSynEdit::ScanPendingHighlight() {
    if (highlighter_) highlighter_->ScanPendingLines(*lines_);
}

// ---- text-level operations

bool TCustomSynEdit::Undo() {
    return commands_->Undo();
}

bool TCustomSynEdit::Redo() {
    return commands_->Redo();
}

// ---- commands (carried out in SynEditCommands)

void TCustomSynEdit::RunCommand(TSynEditorCommand command, std::string_view aChar, void* data) {
    commands_->RunCommand(command, aChar, data);
}

void TCustomSynEdit::ApplyCommand(TSynEditorCommand command, const std::string& aChar, void* data) {
    commands_->ApplyCommand(command, aChar, data);
}

// ---- window side

void TCustomSynEdit::UpdateCellMetrics() {
    // Without a window nothing is measured. Fonts and spacings set earlier are not lost, as
    // WindowCreated calls this again.
    if (!host_.HandleAllocated()) return;
    {
        // Every style the highlighter uses widens the cell, so bold and plain text share columns.
        TheTextDrawerUpdateGuard lock(*textDrawer_);
        const TFontDesc font = font_;
        textDrawer_->SetBaseFont(&font);
        if (highlighter_)
            for (int i = 0; i < highlighter_->AttributeCount(); ++i)
                if (const TSynHighlighterAttributes* attribute = highlighter_->AttributeAt(i))
                    textDrawer_->SetMetricsStyle(attribute->Style());
        textDrawer_->SetCharSpacing(extraCharSpacing_);
    }
    // The control adds the extra spacing itself (CharWidth, LineHeight).
    charWidth_ = std::max(textDrawer_->CharWidth() - textDrawer_->CharSpacing(), 1);
    lineHeight_ = std::max(textDrawer_->CharHeight(), 1);
    scroll_->AreaChanged(true);
    UpdateScreenCaret();
    host_.Invalidate();
}

// Size and shape are set at once even under the paint lock; the position waits, marked by
// sfCaretChanged, until ModelLockReleased calls again.
void TCustomSynEdit::UpdateScreenCaret() {
    screenCaret_->SetCharSize(CharWidth(), LineHeight());
    screenCaret_->SetCaretType(CaretShape());
    if (PaintLockCount() > 0) {
        stateFlags_.Include(sfCaretChanged);
        return;
    }
    stateFlags_.Exclude(sfCaretChanged);
    if (Options2().Contains(eoAlwaysVisibleCaret)) MoveCaretToVisibleArea();
    // Read after MoveCaretToVisibleArea, which may have put the caret in another cell.
    const TPoint cell = caret_->CellPoint();
    if (wrap_) {
        const TPoint at = rowMap_->ScreenOfCell(cell);
        screenCaret_->SetDisplayPos({TextAreaLeft(true) + at.x * CharWidth(), at.y * LineHeight()});
        return;
    }
    // With the text starting at 40, cells 8 wide and left column 5, column 12 lands at 40 + 7 * 8
    // = 96.
    screenCaret_->SetDisplayPos({TextAreaLeft(true) + (cell.x - ViewLeftColumn()) * CharWidth(),
                                 rowMap_->RowOfLine(cell.y) * LineHeight()});
    UpdateExtraCarets();
}

void TCustomSynEdit::UpdateScreenCaretClip() {
    TSynScreenCaretLock lock(*screenCaret_);
    screenCaret_->SetClipRect({TextAreaLeft(false), 0, host_.ClientWidth(), host_.ClientHeight()});
}

// Brings the caret into the window instead of scrolling to it. While sfEnsureCursorPos is set it
// does nothing, so it does not work against the view being moved to the caret.
void TCustomSynEdit::MoveCaretToVisibleArea() {
    if (!host_.HandleAllocated() || StateFlags().Contains(sfEnsureCursorPos)) return;
    const TPoint cell = caret_->CellPoint();
    if (wrap_) {
        // By rows: onto the first or last row on screen, in the caret's screen column.
        const TPoint at = rowMap_->ScreenOfCell(cell);
        const int rows = std::max(VisibleRows(), 1);
        if (at.y >= 0 && at.y < rows) return;
        const TSynRowPos to =
            at.y < 0 ? rowMap_->TopRow() : wrap_->After(rowMap_->TopRow(), rows - 1);
        caret_->SetCellPoint(CellInRow(*wrap_, *tabExpander_, to, at.x));
        return;
    }
    TPoint target = cell;
    const int leftCellX = ViewLeftColumn();
    const int topLineNo = ViewTopLine();
    // Can fall below the left column in a very narrow window; the max further down then keeps the
    // caret in the left column.
    const int lastCellX = leftCellX + VisibleColumns() - screenCaret_->ExtraLineChars();
    if (target.x < leftCellX)
        target.x = leftCellX;
    else if (target.x > lastCellX)
        target.x = std::max(lastCellX, leftCellX);
    const int lastLineNo = topLineNo + std::max(VisibleRows(), 1) - 1;
    if (target.y < topLineNo)
        target.y = topLineNo;
    else if (target.y > lastLineNo)
        target.y = lastLineNo;
    if (target != cell) caret_->SetCellPoint(target);
}

void TCustomSynEdit::WindowCreated() {
    // The cell size comes first, as the scroll part needs it to count rows and columns.
    UpdateCellMetrics();
    scroll_->WindowCreated();
    UpdateScreenCaretClip();
}

void TCustomSynEdit::Resize() {
    TSynScreenCaretLock lock(*screenCaret_);
    if (!scroll_->SizeChanged()) return;
    // The markup manager still holds the row count of the last status change, which makes it the
    // old value to compare with. The change raised here brings it up to date.
    if (markupManager_->LinesInWindow() != VisibleRows()) RaiseStatusChange({scLinesInWindow});
    UpdateScreenCaretClip();
    UpdateScreenCaret();
}

void TCustomSynEdit::Paint(TCanvas& canvas, const TRect& rect) {
    // The lines about to be drawn are scanned first, so they appear with their highlighting even
    // if the idle steps have not reached them.
    ScanShownHighlight();
    if (PaintLockCount() > 0) {
        painter_->Paint(canvas, rect); // background only, repainted when the lock ends
        return;
    }
    // While this flag is set, a change of the top line falls back to a full repaint instead of
    // moving pixels.
    stateFlags_.Include(sfPainting);
    stateFlags_.Exclude(sfHasScrolled);
    // Clears the flag also when the painter or the OnPaint handler throws.
    TScopeGuard done{[this] { stateFlags_.Exclude(sfPainting); }};
    painter_->Paint(canvas, rect);
    markupCtrlMouse_->PaintUnderline(canvas);
    if (OnPaint) {
        canvas.SetFont(font_);
        OnPaint(*this, canvas);
    }
}

bool TCustomSynEdit::KeyDown(TVirtualKey key, TShiftState shift) {
    mouseInput_->ModifiersChanged(shift);
    // Gives null when the control is not a TSynEdit. Set on each key, because the constructor
    // could not know the editor yet.
    keyInput_->SetEditor(dynamic_cast<TSynEdit*>(this)); // the hooks see the editor the key came to
    const TSynKeyLookUp found = keyInput_->KeyDown(
        key, shift, [this](TSynEditorCommand command, const std::string& aChar, void* data) {
            mouseInput_->HideCursorWhileTyping();
            RunCommand(command, aChar, data);
        });
    // Escape, which the key table leaves to the window, first takes the extra carets away.
    if (found.command == ecNone && !found.startsSequence && key == VK_ESCAPE &&
        (shift & kKeyStrokeShiftMask) == 0 && !Model().Carets().Empty()) {
        RunCommand(ecSingleCaret, {}, nullptr);
        return true;
    }
    // The first key of a longer sequence counts as handled although no command ran yet.
    return found.command != ecNone || found.startsSequence;
}

bool TCustomSynEdit::KeyUp(TVirtualKey, TShiftState shift) {
    keyInput_->KeyUp();
    mouseInput_->ModifiersChanged(shift);
    return false;
}

bool TCustomSynEdit::Utf8KeyPress(std::string_view utf8) {
    std::string text(utf8);
    if (text.empty()) return false;
    // The text goes in as a copy that CharInput may change or empty, and what is left of it
    // decides the result.
    keyInput_->CharInput(text, ReadOnly(), [this](std::string& ch) {
        mouseInput_->HideCursorWhileTyping();
        RunCommand(ecChar, ch);
    });
    // Swallowed, or typed by an editor that may change its text.
    return text.empty();
}

// ---- mouse (carried out in SynEditMouseInput)

void TCustomSynEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    mouseInput_->MouseDown(button, shift, x, y);
}

void TCustomSynEdit::MouseMove(TShiftState shift, int x, int y) {
    mouseInput_->MouseMove(shift, x, y);
}

void TCustomSynEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    mouseInput_->MouseUp(button, shift, x, y);
}

void TCustomSynEdit::MouseLeave() {
    mouseInput_->MouseLeave();
}

void TCustomSynEdit::SetMouseActions(const TSynEditMouseActions* actions) {
    // A null list clears the actions, as SetKeystrokes does with the keys.
    if (actions)
        MouseActions().Assign(*actions);
    else
        MouseActions().Clear();
}

void TCustomSynEdit::SetMouseSelActions(const TSynEditMouseActions* actions) {
    if (actions)
        MouseSelActions().Assign(*actions);
    else
        MouseSelActions().Clear();
}

void TCustomSynEdit::FocusIn() {
    // A fresh window caret: the window system may have dropped ours while unfocused.
    screenCaret_->DestroyCaret();
    screenCaret_->SetVisible(true);
    UpdateScreenCaret();
    stateFlags_.Exclude(sfHideCursor);
    mouseInput_->FocusChanged();
}

void TCustomSynEdit::FocusOut() {
    // With eoPersistentCaret the caret stays visible in an unfocused window; otherwise it is
    // destroyed here and built anew by FocusIn.
    if (!Options().Contains(eoPersistentCaret)) {
        screenCaret_->Hide();
        screenCaret_->DestroyCaret();
    }
    // A selection that is hidden without focus has to be painted away, which is needed only if
    // there is one.
    if (hideSelection_ && SelAvail()) host_.Invalidate();
    stateFlags_.Exclude(sfHideCursor);
    mouseInput_->FocusChanged();
}

void TCustomSynEdit::ScrollRequest(TScrollBarKind bar, TScrollCode code, int position) {
    scroll_->ScrollRequest(bar, code, position);
}

} // namespace quillet
