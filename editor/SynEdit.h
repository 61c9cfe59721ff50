// The editor control: what it owns, its properties and options, the paint lock, status changes.
#pragma once

#include "editor/SynBeautifier.h"
#include "editor/SynEditClipboard.h"
#include "editor/SynEditCommandSite.h"
#include "editor/SynEditCommands.h"
#include "editor/SynEditFindSession.h"
#include "editor/SynEditFoldedView.h"
#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditMarks.h"
#include "editor/SynEditMarkup.h"
#include "editor/SynEditMarkupBracket.h"
#include "editor/SynEditMarkupCtrlMouse.h"
#include "editor/SynEditMarkupHighAll.h"
#include "editor/SynEditMarkupSite.h"
#include "editor/SynEditMarkupWordGroup.h"
#include "editor/SynEditModel.h"
#include "editor/SynEditMouseCmds.h"
#include "editor/SynEditMouseInput.h"
#include "editor/SynEditMouseSite.h"
#include "editor/SynEditPaintSite.h"
#include "editor/SynEditPointClasses.h"
#include "editor/SynEditRowMap.h"
#include "editor/SynEditScroll.h"
#include "editor/SynEditSearch.h"
#include "editor/SynEditTypes.h"
#include "editor/SynGutter.h"
#include "editor/SynTextDrawer.h"
#include "highlight/SynEditHighlighter.h"
#include "platform/handler_list.h"
#include "platform/host.h"
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"
#include "text/SynEditTextTabExpander.h"
#include "text/SynEditTextTrimmer.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillet {

class TSynTextAreaPainter;

// The layer other parts of the editor see: the accessors to the control's main parts.
class TSynEditBase {
public:
    virtual ~TSynEditBase() = default;
    // The line list through which text is read and edited (the caret's view of the text).
    [[nodiscard]] virtual TSynEditStrings& TextView() = 0;
    [[nodiscard]] virtual TSynEditStringList& TextBuffer() = 0;
    [[nodiscard]] virtual TSynEditCaret& Caret() = 0;
    [[nodiscard]] virtual TSynEditSelection& BlockSelection() = 0;
};

using TStatusChangeEvent = std::function<void(TSynStatusChanges changes)>;

// Handlers of status changes, each with the set of changes it wants to hear of.
class TSynStatusChangedHandlerList {
public:
    void Add(const void* owner, TSynStatusChanges filter, TStatusChangeEvent handler);
    void Remove(const void* owner);
    // Newest first; a handler may remove itself (or others) while called.
    void Call(TSynStatusChanges changes) { handlers_.Call(changes); }

private:
    THandlerList<TStatusChangeEvent> handlers_;
};

class TCustomSynEdit : public TSynEditBase,
                       public TControlEvents,
                       private TSynEditScrollOwner,
                       // -- the model's listener
                       private TSynEditModelListener,
                       // -- the command site
                       private TSynEditCommandSite,
                       // -- the find site
                       private TSynEditFindSite,
                       private TSynGutterSite,
                       private TSynEditMarkupSite,
                       private TSynEditPaintSite,
                       private TSynEditMouseSite {
public:
    // The host is the window the control lives in; it must outlive the control.
    explicit TCustomSynEdit(TControlHost& host);
    ~TCustomSynEdit() override;
    TCustomSynEdit(const TCustomSynEdit&) = delete;
    TCustomSynEdit& operator=(const TCustomSynEdit&) = delete;

    // -- parts
    // The tab expander: caret, selection and editing work on it.
    [[nodiscard]] TSynEditStrings& TextView() override { return model_->TextView(); }
    [[nodiscard]] TSynEditStringTrimmingList& TrimmingView() { return model_->TrimmingView(); }
    // The text side: store, views, carets, selection, paint lock, editing properties.
    [[nodiscard]] TSynEditModel& Model() { return *model_; }
    // The file adapter over the line store: loading, saving, whole-text access.
    [[nodiscard]] TSynEditLines& Lines() { return *linesAdapter_; }
    [[nodiscard]] TSynEditStringList& TextBuffer() override { return model_->TextBuffer(); }
    [[nodiscard]] TSynEditKeyStrokes& Keystrokes() { return keystrokes_; }
    // Copies the bindings item by item; none (nullptr) clears them.
    void SetKeystrokes(const TSynEditKeyStrokes* keystrokes);
    [[nodiscard]] TSynEditSearch& Search() { return search_; }
    [[nodiscard]] TControlHost& Host() const override { return host_; }
    [[nodiscard]] TheTextDrawer& TextDrawer() { return *textDrawer_; }
    [[nodiscard]] TSynEditMarkupManager& MarkupManager() { return *markupManager_; }
    [[nodiscard]] TSynEditMarkupSelection& MarkupSelection() { return *markupSelection_; }
    [[nodiscard]] TSynEditMarkupSpecialLine& MarkupSpecialLine() { return *markupSpecialLine_; }
    [[nodiscard]] TSynEditMarkupHighlightAll& MarkupHighlightAll() { return *markupHighAll_; }
    [[nodiscard]] TSynEditMarkupHighlightAllCaret& MarkupHighlightCaret() {
        return *markupHighCaret_;
    }
    [[nodiscard]] TSynEditMarkupWordGroup& MarkupWordGroup() { return *markupWordGroup_; }
    [[nodiscard]] TSynEditMarkupBracket& MarkupBracket() { return *markupBracket_; }
    [[nodiscard]] TSynSelectedColor& BracketMatchColor() { return markupBracket_->MarkupInfo(); }
    // The caret line's colours (both clNone: no highlight) and the searched text's colours.
    [[nodiscard]] TSynSelectedColor& LineHighlightColor() {
        return markupSpecialLine_->MarkupLineHighlightInfo();
    }
    [[nodiscard]] TSynSelectedColor& HighlightAllColor() { return markupHighAll_->MarkupInfo(); }
    [[nodiscard]] TSynTextAreaPainter& Painter() { return *painter_; }
    // Left pixel of the text area; withGap: where the text itself starts (right of the gutter).
    [[nodiscard]] int TextAreaLeft(bool withGap) const override;
    // The cell (physical column, 1-based line) under a client pixel: the left half of a cell
    // gives its own column, the right half the next; rows below the text give the last line.
    [[nodiscard]] TPoint PointToCell(int x, int y) const;
    // The same point as a byte position.
    [[nodiscard]] TPoint PointToTextPosition(int x, int y) const;

    // -- highlighter (not owned: the control lets go of it when it is destroyed)
    [[nodiscard]] TSynCustomHighlighter* Highlighter() const { return highlighter_; }
    void SetHighlighter(TSynCustomHighlighter* highlighter);
    // Brings the highlighter's stored line ranges up to date.
    void ScanPendingHighlight();
    // Brings the stored ranges of lines 0..index (0-based) up to date; the lines below are
    // scanned in idle steps (SynEditControlHighlight). Painting scans to its last row first.
    void ScanHighlightTo(int index);
    // Whether the highlighter still has lines to scan (the idle scan has not finished).
    [[nodiscard]] bool HighlightScanPending() const;
    // The highlighter's token covering a byte position (column, line); none without a
    // highlighter, outside the text or where no token covers the column.
    [[nodiscard]] std::optional<TSynTokenAtPoint> TokenAtPoint(TPoint bytePoint);

    // -- text
    [[nodiscard]] int LineCount() const { return model_->LineCount(); }
    [[nodiscard]] std::string Text() const { return model_->Text(); }
    void SetText(std::string_view text) { model_->SetText(text); }
    [[nodiscard]] bool Modified() const { return model_->TextBuffer().Modified(); }
    void SetModified(bool value) { model_->TextBuffer().SetModified(value); }
    // Removes all text as one undo step.
    void ClearText() { model_->ClearText(); }
    // One undo (redo) step of the control: text items, caret items and block indentation.
    bool Undo();
    bool Redo();

    // -- properties
    [[nodiscard]] int TabWidth() const { return model_->TabWidth(); }
    void SetTabWidth(int value) { model_->SetTabWidth(value); }
    [[nodiscard]] int BlockIndent() const { return model_->BlockIndent(); }
    void SetBlockIndent(int value) { model_->SetBlockIndent(value); }
    [[nodiscard]] bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool value) { wantTabs_ = value; }
    [[nodiscard]] int MaxLeftChar() const override { return model_->MaxLeftChar(); }
    void SetMaxLeftChar(int value);
    [[nodiscard]] int MaxUndo() const { return model_->TextBuffer().Undos().Limit(); }
    void SetMaxUndo(int value);
    [[nodiscard]] bool InsertMode() const { return model_->InsertMode(); }
    void SetInsertMode(bool value) { model_->SetInsertMode(value); }
    [[nodiscard]] TSynEditCaretType InsertCaret() const { return insertCaret_; }
    void SetInsertCaret(TSynEditCaretType value);
    [[nodiscard]] TSynEditCaretType OverwriteCaret() const { return overwriteCaret_; }
    void SetOverwriteCaret(TSynEditCaretType value);
    // The screen caret's shape for the current mode.
    [[nodiscard]] TSynEditCaretType CaretShape() const {
        return InsertMode() ? insertCaret_ : overwriteCaret_;
    }
    [[nodiscard]] bool ReadOnly() const { return model_->ReadOnly(); }
    void SetReadOnly(bool value) { model_->SetReadOnly(value); }
    [[nodiscard]] bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value) { hideSelection_ = value; }
    [[nodiscard]] TScrollStyle ScrollBars() const override { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    [[nodiscard]] int ExtraLineSpacing() const { return extraLineSpacing_; }
    void SetExtraLineSpacing(int value);
    [[nodiscard]] int ExtraCharSpacing() const { return extraCharSpacing_; }
    void SetExtraCharSpacing(int value);
    [[nodiscard]] int RightEdge() const { return rightEdge_; }
    void SetRightEdge(int value);
    // Word wrap (SynEditControlWrap.cpp): long lines take as many rows as they need, at the
    // text area's width or, with WrapAtRightEdge, at the right margin when that is narrower.
    [[nodiscard]] bool WordWrap() const { return wrap_ != nullptr; }
    void SetWordWrap(bool value);
    [[nodiscard]] bool WrapAtRightEdge() const { return wrapAtRightEdge_; }
    void SetWrapAtRightEdge(bool value);
    // Continuation rows start under the first text of their line.
    [[nodiscard]] bool WrapIndent() const { return wrapIndent_; }
    void SetWrapIndent(bool value);
    [[nodiscard]] TColor RightEdgeColor() const { return rightEdgeColor_; }
    void SetRightEdgeColor(TColor value);
    [[nodiscard]] TColor Color() const { return color_; }
    void SetColor(TColor value);
    [[nodiscard]] TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value) { borderStyle_ = value; }
    [[nodiscard]] const TFontDesc& Font() const { return font_; }
    // The colour of text that no highlighter attribute colours.
    [[nodiscard]] TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor value);
    void SetFont(const TFontDesc& font);
    [[nodiscard]] TSynEditBracketHighlightStyle BracketHighlightStyle() const {
        return bracketHighlightStyle_;
    }
    void SetBracketHighlightStyle(TSynEditBracketHighlightStyle value);
    // The mode new selections start in; setting it also switches the current selection.
    [[nodiscard]] TSynSelectionMode DefaultSelectionMode() const {
        return model_->DefaultSelectionMode();
    }
    void SetDefaultSelectionMode(TSynSelectionMode value) {
        model_->SetDefaultSelectionMode(value);
    }
    // The mode of the current selection.
    [[nodiscard]] TSynSelectionMode SelectionMode() const { return model_->SelectionMode(); }
    void SetSelectionMode(TSynSelectionMode value) { model_->SetSelectionMode(value); }

    [[nodiscard]] TSynEditorOptions Options() const override { return model_->Options(); }
    void SetOptions(TSynEditorOptions value) { model_->SetOptions(value); }
    [[nodiscard]] TSynEditorOptions2 Options2() const { return model_->Options2(); }
    void SetOptions2(TSynEditorOptions2 value) { model_->SetOptions2(value); }
    [[nodiscard]] TSynStateFlags StateFlags() const {
        return stateFlags_ + scroll_->StateFlags() +
               (mouseInput_ ? mouseInput_->StateFlags() : TSynStateFlags{});
    }

    // -- view and caret
    // The text line in the top row and the physical column at the left edge; setting them
    // moves the window (clamped).
    [[nodiscard]] int ViewTopLine() const { return scroll_->ViewTopLine(); }
    void SetViewTopLine(int lineNo) { scroll_->SetViewTopLine(lineNo); }
    [[nodiscard]] int ViewLeftColumn() const { return scroll_->ViewLeftColumn(); }
    void SetViewLeftColumn(int cellX) { scroll_->SetViewLeftColumn(cellX); }
    // Whole rows and columns of the text area.
    [[nodiscard]] int VisibleRows() const { return scroll_->VisibleRows(); }
    [[nodiscard]] int VisibleColumns() const { return scroll_->VisibleColumns(); }
    void RefreshScrollBars() { scroll_->RefreshScrollBars(); }
    // Scrolls so that the caret (and as much of the selection as fits) is visible; under the
    // paint lock when the lock ends.
    void ScrollCaretIntoView() { scroll_->ScrollCaretIntoView(); }
    [[nodiscard]] TSynEditScroll& Scroll() { return *scroll_; }
    // Text lines, visible lines and screen rows.
    [[nodiscard]] const TSynEditRowMap& RowMap() const { return *rowMap_; }
    [[nodiscard]] int LineHeight() const override { return lineHeight_ + extraLineSpacing_; }
    [[nodiscard]] int CharWidth() const override { return charWidth_ + extraCharSpacing_; }
    // Caret as (cell column, line), 1-based.
    [[nodiscard]] TPoint CaretXY() const { return model_->CaretXY(); }
    void SetCaretXY(TPoint cell) { MoveCaretTo(cell); }
    [[nodiscard]] int CaretX() const { return model_->CaretX(); }
    [[nodiscard]] int CaretY() const { return model_->CaretY(); }
    // Caret as (byte column, line), 1-based.
    [[nodiscard]] TPoint LogicalCaretXY() const { return model_->LogicalCaretXY(); }
    void SetLogicalCaretXY(TPoint byteXY) { model_->SetLogicalCaretXY(byteXY); }
    // Moves the caret; its handlers run even when it stays where it was.
    virtual void MoveCaretTo(TPoint cell);
    [[nodiscard]] TSynEditCaret& Caret() override { return model_->Caret(); }
    [[nodiscard]] TSynEditScreenCaret& ScreenCaret() override { return *screenCaret_; }

    // -- selection; points are (byte column, line)
    [[nodiscard]] TSynEditSelection& BlockSelection() override { return model_->BlockSelection(); }
    // The selection's first and last point (in smLine whole lines, in smColumn the block's
    // corners); both the caret's place when nothing is selected.
    [[nodiscard]] TPoint BlockBegin() const { return model_->BlockBegin(); }
    [[nodiscard]] TPoint BlockEnd() const { return model_->BlockEnd(); }
    // Collapses the selection there.
    void SetBlockBegin(TPoint byteXY) { model_->SetBlockBegin(byteXY); }
    // Moves the selection's moving end there.
    void SetBlockEnd(TPoint byteXY) { model_->SetBlockEnd(byteXY); }
    [[nodiscard]] bool SelAvail() const { return model_->SelAvail(); }
    [[nodiscard]] std::string SelText() const { return model_->SelText(); }
    // Replaces the selection in the active mode as one undo step.
    void SetSelText(std::string_view text) { model_->SetSelText(text); }
    [[nodiscard]] std::string SelectionText() const { return SelText(); }
    void SetSelectionText(std::string_view text) { SetSelText(text); }
    // Replaces the selection in `pasteMode` under the paint lock, without an undo block.
    void SetSelTextPrimitive(TSynSelectionMode pasteMode, std::string_view text) {
        model_->SetSelTextPrimitive(pasteMode, text);
    }
    // Caret and selection in one step: selection from start to end (in `mode`; smCurrent: the
    // default mode), caret at the caret point.
    void SetCaretAndSelection(TPoint caretByteXY, TPoint startByteXY, TPoint endByteXY,
                              TSynSelectionMode mode = smCurrent) {
        model_->SetCaretAndSelection(caretByteXY, startByteXY, endByteXY, mode);
    }
    void SelectAll() { model_->SelectAll(); }

    // -- paint lock and status changes
    // Batches repaints, status changes and re-scans until the outermost unlock; shared with every
    // control on the same line store.
    void BeginUpdate() override { model_->BeginUpdate(); }
    void EndUpdate() override { model_->EndUpdate(); }
    [[nodiscard]] int PaintLockCount() const override { return model_->PaintLockCount(); }
    void RaiseStatusChange(TSynStatusChanges changes);
    [[nodiscard]] TSynStatusChangedHandlerList& StatusChangeHandlers() { return statusHandlers_; }

    // -- events
    std::function<void(TCustomSynEdit&)> OnChange;
    std::function<void(TCustomSynEdit&, TSynStatusChanges)> OnStatusChange;
    std::function<void(TCustomSynEdit&, bool updating)> OnChangeUpdating;
    // Raised at the end of every paint outside the paint lock, with the canvas painted on.
    std::function<void(TCustomSynEdit&, TCanvas&)> OnPaint;
    // Command events: (editor, command, aChar, data). Setting the command to ecNone cancels it.
    using TProcessCommandEvent = std::function<void(TCustomSynEdit&, TSynEditorCommand& command,
                                                    std::string& aChar, void* data)>;
    // Before a built-in command (codes below ecUserFirst, and the line operations) runs.
    TProcessCommandEvent OnProcessCommand;
    // Before a user command (ecUserFirst and above, but for the line operations) runs; the control
    // has no effect of its own.
    TProcessCommandEvent OnProcessUserCommand;
    // After any command ran.
    TProcessCommandEvent OnCommandProcessed;

    // Runs one command as one undo step (see TSynEditCommands).
    virtual void RunCommand(TSynEditorCommand command, std::string_view aChar = {},
                            void* data = nullptr);
    // The built-in effect alone, inside the caller's undo block.
    virtual void ApplyCommand(TSynEditorCommand command, const std::string& aChar = {},
                              void* data = nullptr);
    void ExecuteCommand(TSynEditorCommand command, std::string_view aChar = {}) {
        RunCommand(command, aChar);
    }
    [[nodiscard]] TSynEditCommands& Commands() { return *commands_; }
    // Hooks are called last registered first; `key` identifies the hook for unregistering.
    void RegisterCommandHook(const void* key, THookedCommandEvent event,
                             void* handlerData = nullptr) {
        commands_->RegisterCommandHook(key, std::move(event), handlerData);
    }
    void UnregisterCommandHook(const void* key) { commands_->UnregisterCommandHook(key); }
    [[nodiscard]] TSynWordBreaker& WordBreaker() { return commands_->WordBreaker(); }
    // The bracket matching the one at a cell, as a cell; (-1, -1) when there is none.
    TPoint FindBracketPartner(TPoint cell, bool withNeighbours, bool placeCaret, bool selectPair,
                              bool visibleOnly) {
        return commands_->FindBracketPartner(cell, withNeighbours, placeCaret, selectPair,
                                             visibleOnly);
    }
    void SelectWordAt(TPoint bytePoint) { commands_->SelectWordAt(bytePoint); }
    [[nodiscard]] TPoint NextWordCell() { return commands_->NextWordCell(); }
    [[nodiscard]] TPoint PreviousWordCell() { return commands_->PreviousWordCell(); }
    // The selection commands use for their own edits (deleting a word and the like).
    [[nodiscard]] TSynEditSelection& InternalSelection() { return model_->InternalSelection(); }
    [[nodiscard]] TSynHookedKeyTranslationList& KeyTranslationHooks() {
        return keyInput_->KeyTranslationHooks();
    }

    // -- clipboard, bookmarks, folding and auto-indent: their own files fill these in
    virtual void CutToClipboard();
    virtual void CopyToClipboard();
    virtual void PasteFromClipboard();
    // The middle button: reads the window system's primary selection and, when it holds text,
    // runs `beforePaste` (where the mouse places the caret) and pastes it at the caret. Reading
    // comes first because our own offer is produced from the selection as it is when asked.
    // True when there was text to paste.
    virtual bool PastePrimarySelection(const std::function<void()>& beforePaste = {});
    // Selecting commands offer the selected text as the window system's primary selection.
    virtual void OfferPrimarySelection();
    // ecGotoMarker*, ecSetMarker*, ecToggleMarker*.
    virtual void BookmarkCommand(TSynEditorCommand command);
    // -- folding (SynEditFoldedView.cpp): the view that hides the lines of collapsed folds
    // EcFoldLevel*, EcFoldCurrent, EcUnFoldCurrent.
    virtual void FoldCommand(TSynEditorCommand command);
    [[nodiscard]] TSynEditFoldedView& FoldedView() { return *foldedView_; }
    // The colours of the marker after a collapsed fold's line.
    [[nodiscard]] TSynSelectedColor& FoldedCodeColor() { return foldedView_->FoldedCodeColor(); }
    virtual void ToggleMarkupWord() {}
    // Auto-indent: may change the command before it runs, and adjusts the changed lines after.
    [[nodiscard]] virtual bool HasBeautifier() const;
    virtual void BeautifierBeforeCommand(TSynEditorCommand& command, std::string& aChar);
    virtual void BeautifierAfterCommand(TSynEditorCommand command, int firstLineNo, int lastLineNo);
    // The column a caret on a blank line goes to for Home and End; 0: no proposal.
    [[nodiscard]] virtual int BeautifierIndentColumn(int lineNo);

    // -- auto-indent and clipboard exchange (SynBeautifier, SynEditClipboard)
    // The beautifier in use: the control's own TSynBeautifier unless another was assigned.
    [[nodiscard]] TSynCustomBeautifier& Beautifier() const;
    // Not owned: it must outlive its use here. nullptr gives the control's own back.
    void SetBeautifier(TSynCustomBeautifier* beautifier);
    // The fold record of a copied range (byte points, 1-based lines), empty for none; and its
    // application to text pasted at a byte point: the folded view's.
    [[nodiscard]] virtual std::string FoldDescription(TPoint firstByte, TPoint lastByte);
    virtual void ApplyFoldDescription(TPoint atByte, std::string_view description);
    TSynCopyPasteEvent OnCutCopy;
    TSynCopyPasteEvent OnPaste;

private:
    std::unique_ptr<TSynBeautifier> ownBeautifier_ = std::make_unique<TSynBeautifier>();
    TSynCustomBeautifier* assignedBeautifier_ = nullptr;
    TSynClipboardOwnership primarySelection_;
    TSynPasteWait pasteWait_;
    bool primaryOfferPending_ = false; // asked under the paint lock: offered when it ends
    bool primaryOfferWatched_ = false;

public:
    // -- mouse actions and the Ctrl+mouse link (SynEditMouseCmds, SynEditMouseInput)
    [[nodiscard]] TSynEditMouseActions& MouseActions() { return mouseInput_->TextActions(); }
    [[nodiscard]] TSynEditMouseActions& MouseSelActions() { return mouseInput_->SelActions(); }
    // Copy the given list item by item; none (nullptr) clears.
    void SetMouseActions(const TSynEditMouseActions* actions);
    void SetMouseSelActions(const TSynEditMouseActions* actions);
    [[nodiscard]] TSynEditMouseInput& MouseInput() { return *mouseInput_; }
    [[nodiscard]] TSynEditMarkupCtrlMouseLink& MarkupCtrlMouse() { return *markupCtrlMouse_; }
    [[nodiscard]] TSynSelectedColor& MouseLinkColor() { return markupCtrlMouse_->MarkupInfo(); }
    // (editor, button, shift, x, y in client pixels): a Ctrl+click on a link.
    std::function<void(TCustomSynEdit&, TMouseButton, TShiftState, int x, int y)> OnClickLink;
    // (editor, byte column, line, allow): may veto the word under the mouse as a link.
    std::function<void(TCustomSynEdit&, int byteX, int lineNo, bool& allow)> OnMouseLink;
    // (editor, client point, handled): before the window's context menu is shown.
    std::function<void(TCustomSynEdit&, TPoint clientPoint, bool& handled)> OnContextPopup;
    // A press or release left of the text area, for the gutter's own lists; true when handled.
    virtual bool GutterMouseAction(TSynEditMouseActionInfo& info);
    // The gutter's handling of a chosen action (mcGutterClick, the fold commands); true when
    // handled.
    virtual bool GutterHandleAction(const TSynEditMouseAction& /*action*/,
                                    TSynEditMouseActionInfo& /*info*/) {
        return false;
    }
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseLeave() override;

    // -- what the window delivers
    void WindowCreated() override;
    void Paint(TCanvas& canvas, const TRect& rect) override;
    void Resize() override;
    bool KeyDown(TVirtualKey key, TShiftState shift) override;
    bool KeyUp(TVirtualKey key, TShiftState shift) override;
    bool Utf8KeyPress(std::string_view utf8) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void FocusIn() override;
    void FocusOut() override;
    void ScrollRequest(TScrollBarKind bar, TScrollCode code, int position) override;

    // The font new controls start with: "Courier New" at 13 pixels when the system has it,
    // else "DejaVu Sans Mono"; fixed pitch, not antialiased.
    [[nodiscard]] static TFontDesc DefaultFont();
    // How the control learns which font families exist; the application installs the window
    // system's font database here before creating controls.
    static void SetFontAvailability(std::function<bool(const std::string& family)> query);

protected:
    virtual void NotifyStatusChange();
    // Repaints the rows of these lines; under the paint lock they are collected instead.
    void InvalidateLines(int firstLineNo, int lastLineNo);
    void InvalidateLinesNow(int firstLineNo, int lastLineNo);
    void UpdateCellMetrics();
    // Moves the screen caret to the caret's cell; under the paint lock only noted
    // (sfCaretChanged) and done when the lock ends.
    void UpdateScreenCaret();
    void UpdateScreenCaretClip();
    // The window draws the other carets beside the screen caret (SynEditControlCarets.cpp).
    void UpdateExtraCarets();
    // After a command that adds a caret: that caret into view.
    void ShowNewCaret(TSynEditorCommand command);

private:
    // -- the model's listener
    void ModelLockTaking() override;
    void ModelLockTaken() override;
    void ModelLockReleasing(bool textChanged) override;
    void ModelLockReleased() override;
    void ModelLockDone() override;
    void ModelCaretChanged() override { CaretChanged(); }
    void ModelSelectionChanged() override { SelectionChanged(); }
    void ModelSelectionInvalidated(int firstLineNo, int lastLineNo) override;
    void ModelInsertModeChanged() override;
    void ModelReadOnlyChanged() override { RaiseStatusChange({scReadOnly}); }
    void ModelTabWidthChanged() override { host_.Invalidate(); }
    void ModelOptionsChanged(TSynEditorOptions changed) override;
    void ModelOptions2Changed() override;
    void ModelCaretsChanged() override;

    // -- the command site (SynEditControlCommands.cpp)
    [[nodiscard]] int VisibleRowCount() const override { return VisibleRows(); }
    [[nodiscard]] int VisibleColumnCount() const override { return VisibleColumns(); }
    [[nodiscard]] int TopLine() const override { return ViewTopLine(); }
    [[nodiscard]] int LeftColumn() const override { return ViewLeftColumn(); }
    void SetLeftColumn(int cellX) override { SetViewLeftColumn(cellX); }
    void KeepCaretInView() override { ScrollCaretIntoView(); }
    void RunScrollCommand(TSynEditorCommand command) override;
    [[nodiscard]] const TSynEditRowMap& Rows() const override { return *rowMap_; }
    [[nodiscard]] TPoint ShownWordPoint(TPoint bytePoint, bool backward) override;
    [[nodiscard]] TSynCustomHighlighter* CommandHighlighter() const override {
        return highlighter_;
    }
    void ScanHighlight() override { ScanPendingHighlight(); }
    void ScanHighlightToLine(int lineNo) override { ScanHighlightTo(lineNo - 1); }
    void Cut() override { CutToClipboard(); }
    void Copy() override { CopyToClipboard(); }
    void Paste() override { PasteFromClipboard(); }
    void OfferSelection() override { OfferPrimarySelection(); }
    void RunBookmarkCommand(TSynEditorCommand command) override { BookmarkCommand(command); }
    void RunFoldCommand(TSynEditorCommand command) override { FoldCommand(command); }
    void CarryLines(int firstLineNo, int lastLineNo, int delta,
                    const std::function<void()>& move) override;
    void ToggleWordMarkup() override { ToggleMarkupWord(); }
    [[nodiscard]] bool BeautifierActive() const override { return HasBeautifier(); }
    void BeforeCommand(TSynEditorCommand& command, std::string& aChar) override {
        BeautifierBeforeCommand(command, aChar);
    }
    void AfterCommand(TSynEditorCommand command, int firstLineNo, int lastLineNo) override {
        BeautifierAfterCommand(command, firstLineNo, lastLineNo);
    }
    [[nodiscard]] int IndentColumnOf(int lineNo) override { return BeautifierIndentColumn(lineNo); }
    void CommandEvent(TSynCommandEventKind kind, TSynEditorCommand& command, std::string& aChar,
                      void* data) override;
    void CallCommandHook(const THookedCommandHandlerEntry& hook, bool afterProcessing,
                         bool& handled, TSynEditorCommand& command, std::string& aChar,
                         void* data) override;
    void DispatchCommand(TSynEditCommands& commands, TSynEditorCommand command,
                         const std::string& aChar, void* data) override;

    // -- the find site
    friend class TSynEditFindSession; // builds itself over the control's model and this site
    void KeepMatchInView() override { ScrollCaretIntoView(); }
    [[nodiscard]] const std::bitset<256>& FindWordChars() override {
        return commands_->WordBreaker().WordChars();
    }
    [[nodiscard]] TSynEditMarkupHighlightAll& OtherMatchesMarkup() override {
        return *markupHighAll_;
    }

    void OnLinesInserted(int index, int count);
    void OnLinesChanged(int index, int count);
    void OnCleared();
    void OnUndoRedoAdded();
    void RescanAfterChange(bool textChanged);
    // The 0-based index of the last line the window shows (a half-shown row included).
    [[nodiscard]] int LastShownLineIndex() const;
    // Scans to the last shown line; the rest goes to the idle scan.
    void ScanShownHighlight();
    void StartIdleScan();
    // One idle step of at most a few ms; true while lines remain.
    bool IdleScanStep();
    // The control's part of an options change.
    void ApplyOptions(TSynEditorOptions changed);
    void HighlighterChanged();
    // Moves the window content after the top line changed, or repaints when that cannot be used.
    void ScrollToNewTop(int previousTopLine);
    void DetachHighlighter();
    void CaretChanged();
    void SelectionChanged();
    void MoveCaretToVisibleArea();
    // The visible area's calls back.
    void ViewTopLineChanged(int previousTopLine) override;
    void ViewLeftColumnChanged() override;
    void VisibleAreaMeasured() override;

    TControlHost& host_;
    TSynStatusChangedHandlerList statusHandlers_;
    std::unique_ptr<TSynEditModel> model_;
    TSynEditStringList* lines_;              // the model's store
    TSynEditStringTabExpander* tabExpander_; // the model's caret view
    TSynEditCaret* caret_;                   // the model's caret
    std::unique_ptr<TSynEditLines> linesAdapter_;
    std::unique_ptr<TSynEditRowMap> rowMap_;
    std::unique_ptr<TSynEditWrappedView> wrap_; // while word wrap is on
    bool wrapAtRightEdge_ = false;
    bool wrapIndent_ = true;
    // The wrapping rules follow the area's width, the margin and the word characters.
    void UpdateWrapRules();
    // The caret moved: a wrap point it was drawn at the end of is left behind.
    void WrapCaretMoved();
    std::unique_ptr<TSynEditScroll> scroll_;
    std::unique_ptr<TSynEditScreenCaret> screenCaret_;
    TSynEditSelection* blockSelection_; // the model's selection
    TSynEditKeyStrokes keystrokes_;
    std::unique_ptr<TSynEditKeyInput> keyInput_;
    TSynEditSearch search_;
    std::unique_ptr<TTimer> dragScrollTimer_;
    std::unique_ptr<TheTextDrawer> textDrawer_;
    std::unique_ptr<TSynEditMarkupManager> markupManager_;
    TSynEditMarkupSelection* markupSelection_ = nullptr;
    std::vector<TRect> extraCaretRects_; // as last handed to the window
    TSynEditMarkupSpecialLine* markupSpecialLine_ = nullptr;
    TSynEditMarkupHighlightAll* markupHighAll_ = nullptr;
    TSynEditMarkupHighlightAllCaret* markupHighCaret_ = nullptr;
    TSynEditMarkupBracket* markupBracket_ = nullptr;
    TSynEditMarkupWordGroup* markupWordGroup_ = nullptr;
    std::unique_ptr<TSynTextAreaPainter> painter_;
    TSynCustomHighlighter* highlighter_ = nullptr;
    std::unique_ptr<TSynEditCommands> commands_;
    // Folding: built after the store's handlers so that it hears of a lock's end after them.
    std::unique_ptr<TSynEditFoldedView> foldedView_;

    TFontDesc font_;
    TColor color_ = clWhite;
    TColor fontColor_ = clBlack;
    TBorderStyle borderStyle_ = bsSingle;
    bool wantTabs_ = false;
    TSynEditCaretType insertCaret_ = ctVerticalLine;
    TSynEditCaretType overwriteCaret_ = ctBlock;
    bool hideSelection_ = false;
    TScrollStyle scrollBars_ = ssBoth;
    int extraLineSpacing_ = 0;
    int extraCharSpacing_ = 0;
    int rightEdge_ = 80;
    TColor rightEdgeColor_ = clSilver;
    TSynEditBracketHighlightStyle bracketHighlightStyle_ = sbhsBoth;
    TSynStateFlags stateFlags_;

    int charWidth_ = 8;
    int lineHeight_ = 16;

    TSynStatusChanges pendingStatus_;
    int invalidFirstLine_ = -1; // lines collected for repainting while locked; -1 none
    int invalidLastLine_ = -1;  // -1 with a first line: to the end
    bool idleScanRunning_ = false;

    // -- mouse actions and the Ctrl+mouse link
    TSynEditMarkupCtrlMouseLink* markupCtrlMouse_ = nullptr;
    std::unique_ptr<TSynEditMouseInput> mouseInput_;

    // -- marks and bookmarks (SynEditMarks, SynEditControlBookmarks)
public:
    [[nodiscard]] TSynEditMarkList& Marks() { return *marks_; }
    [[nodiscard]] TSynBookMarkOpt& BookMarkOptions() { return bookMarkOptions_; }
    // Places bookmark `number` (0..9) at (cell column, line); nothing outside the text or
    // range. Clears any bookmark on that line and this number's bookmark elsewhere.
    void SetBookMark(int number, int cellX, int lineNo);
    void ClearBookMark(int number);
    // Moves the caret to the bookmark when it lies within the text.
    void GotoBookMark(int number);
    // The mark in bookmark slot `number`; nullptr when unset.
    [[nodiscard]] TSynEditMark* BookMark(int number) const;
    using TPlaceMarkEvent = std::function<void(TCustomSynEdit& sender, TSynEditMark*& mark)>;
    TPlaceMarkEvent OnPlaceBookmark;
    TPlaceMarkEvent OnClearBookmark;

    // -- gutters (SynGutter and a file per part)
    [[nodiscard]] TSynGutter& Gutter() { return *gutter_; }
    [[nodiscard]] TSynGutter& RightGutter() { return *rightGutter_; }
    // The right gutter's width when it shows, else 0: where the text area ends.
    [[nodiscard]] int RightGutterOffset() const;
    void PaintGutters(TCanvas& canvas, const TRect& clip, int firstRow, int lastRow);
    // (gutter, x, y, line, the line's first mark or nullptr) for the gutter-click mouse action.
    using TGutterClickEvent =
        std::function<void(TSynGutterBase& sender, int x, int y, int lineNo, TSynEditMark* mark)>;
    TGutterClickEvent OnGutterClick;
    // Whether the fold starting at a line is collapsed.
    [[nodiscard]] bool IsFoldCollapsedAt(int lineNo);

private:
    void CreateMarksAndGutters();
    void CreateGutters();
    void GutterResized();
    void MarkChanged(TSynEditMark& mark, TSynEditMarkChangeReasons reasons);
    std::unique_ptr<TSynEditMarkList> marks_;
    std::array<TSynEditMark*, 10> bookmarks_{};
    TSynBookMarkOpt bookMarkOptions_;
    std::unique_ptr<TSynGutter> gutter_;
    std::unique_ptr<TSynGutter> rightGutter_;

    // -- TSynGutterSite (editor/SynGutterSite.h); Host() and LineHeight() above serve it too
    [[nodiscard]] TheTextDrawer& GutterDrawer() override { return *textDrawer_; }
    [[nodiscard]] TColor GutterFontColor() const override { return fontColor_; }
    [[nodiscard]] const TSynEditRowMap& GutterRows() const override { return *rowMap_; }
    [[nodiscard]] TSynEditFoldedView& GutterFolds() override { return *foldedView_; }
    [[nodiscard]] TSynEditMarkList& GutterMarks() override { return *marks_; }
    [[nodiscard]] const TSynBookMarkOpt& GutterMarkOptions() const override {
        return bookMarkOptions_;
    }
    [[nodiscard]] TSynEditStringList& GutterLineStore() override { return *lines_; }
    [[nodiscard]] int GutterLineCount() const override { return LineCount(); }
    [[nodiscard]] int GutterCaretLine() const override { return CaretY(); }
    void AddCaretLineHandler(const void* owner, std::function<void()> handler) override;
    void RemoveCaretLineHandler(const void* owner) override { statusHandlers_.Remove(owner); }
    void InvalidateGutterLines(int firstLineNo, int lastLineNo) override {
        InvalidateLines(firstLineNo, lastLineNo);
    }
    void RunUnderPaintLock(const std::function<void()>& work) override;
    void GutterClicked(TSynGutterBase& gutter, const TSynEditMouseActionInfo& info) override;

    // -- TSynEditMarkupSite (editor/SynEditMarkupSite.h); Host(), Options(), LineHeight(),
    // TextAreaLeft(), TextView(), TextBuffer(), Caret() and BlockSelection() above serve it too
    [[nodiscard]] const TSynEditRowMap& MarkupRows() const override { return *rowMap_; }
    [[nodiscard]] int MarkupVisibleRows() const override { return VisibleRows(); }
    [[nodiscard]] int MarkupColumnToX(int cellX) const override;
    [[nodiscard]] TPoint MarkupTextPositionAt(int x, int y) const override {
        return PointToTextPosition(x, y);
    }
    [[nodiscard]] bool MarkupHidesSelection() const override { return hideSelection_; }
    [[nodiscard]] TSynCustomHighlighter* MarkupHighlighter() const override { return highlighter_; }
    void MarkupScanPendingHighlight() override { ScanPendingHighlight(); }
    void MarkupScanHighlightTo(int index) override { ScanHighlightTo(index); }
    [[nodiscard]] TPoint MarkupBracketPartner(TPoint cell) override;
    void MarkupWordBoundsAt(TPoint bytePoint, int& startX, int& endX) override;
    [[nodiscard]] TSynEditMouseActions& MarkupMouseActions() override { return MouseActions(); }
    [[nodiscard]] bool MarkupAllowsLink(int byteX, int lineNo) override;
    [[nodiscard]] TCustomSynEdit& MarkupSender() override { return *this; }

    // -- TSynEditPaintSite (editor/SynEditPaintSite.h); Host(), Options(), TextAreaLeft(),
    // CharWidth(), LineHeight(), PaintLockCount() and TextView() above serve it too
    [[nodiscard]] int PaintLeftColumn() const override { return scroll_->ViewLeftColumn(); }
    [[nodiscard]] const TSynEditRowMap& PaintRows() const override { return *rowMap_; }
    [[nodiscard]] int PaintRightEdge() const override { return rightEdge_; }
    [[nodiscard]] TColor PaintBackground() const override { return color_; }
    [[nodiscard]] TColor PaintFontColor() const override { return fontColor_; }
    [[nodiscard]] const TFontDesc& PaintFont() const override { return font_; }
    [[nodiscard]] TColor PaintRightEdgeColor() const override { return rightEdgeColor_; }
    [[nodiscard]] const TSynSelectedColor& PaintFoldedCodeColor() override {
        return foldedView_->FoldedCodeColor();
    }
    [[nodiscard]] TSynCustomHighlighter* PaintHighlighter() const override { return highlighter_; }
    [[nodiscard]] TheTextDrawer& PaintDrawer() override { return *textDrawer_; }
    [[nodiscard]] TSynEditMarkupManager& PaintMarkups() override { return *markupManager_; }
    [[nodiscard]] TSynEditFoldedView& PaintFolds() override { return *foldedView_; }
    [[nodiscard]] bool PaintLeftGutterVisible() const override { return gutter_->Visible(); }
    [[nodiscard]] TColor PaintLeftGutterColor() const override { return gutter_->Color(); }
    void PaintGutterArea(TCanvas& canvas, const TRect& clip, int firstRow, int lastRow) override {
        PaintGutters(canvas, clip, firstRow, lastRow);
    }

    // -- TSynEditMouseSite (editor/SynEditMouseSite.h); Host(), Options(), TextAreaLeft(),
    // CharWidth(), LineHeight(), TextView(), TextBuffer(), Caret() and BlockSelection() above
    // serve it too, and RunUnderPaintLock() the gutter's. The forwards to virtual members keep
    // those hooks.
    [[nodiscard]] TSynEditorOptions2 MouseOptions2() const override { return Options2(); }
    [[nodiscard]] int MouseVisibleRows() const override { return VisibleRows(); }
    [[nodiscard]] TPoint MouseCellAt(int x, int y) const override { return PointToCell(x, y); }
    [[nodiscard]] TPoint MouseTextPositionAt(int x, int y) const override {
        return PointToTextPosition(x, y);
    }
    [[nodiscard]] int MouseTopLine() const override { return ViewTopLine(); }
    // Dragging past the edge asks for a line so many away: with wrap, so many rows away.
    void MouseSetTopLine(int lineNo) override { SetMouseTopLine(lineNo); }
    void SetMouseTopLine(int lineNo);
    [[nodiscard]] int MouseLeftColumn() const override { return ViewLeftColumn(); }
    void MouseSetLeftColumn(int cellX) override { SetViewLeftColumn(cellX); }
    bool MouseGutterAction(TSynEditMouseActionInfo& info) override {
        return GutterMouseAction(info);
    }
    bool MouseGutterHandleAction(const TSynEditMouseAction& action,
                                 TSynEditMouseActionInfo& info) override {
        return GutterHandleAction(action, info);
    }
    [[nodiscard]] TSynEditMarkupCtrlMouseLink& MouseLink() override { return *markupCtrlMouse_; }
    bool MouseClickLink(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseContextPopup(TPoint clientPoint, bool& handled) override;
    void MouseRunCommand(TSynEditorCommand command) override { RunCommand(command); }
    void MouseSelectWordAt(TPoint bytePoint) override { SelectWordAt(bytePoint); }
    bool MousePastePrimary(const std::function<void()>& beforePaste) override {
        return PastePrimarySelection(beforePaste);
    }
    void MouseReportNoAnswer() override;
    void MouseOfferPrimary() override { OfferPrimarySelection(); }
    [[nodiscard]] bool MouseReadOnly() const override { return ReadOnly(); }
    // The mouse places one caret: the extra ones go (SynEditControlCarets.cpp).
    void MouseMoveCaretTo(TPoint cell) override;
    void MouseSetLogicalCaret(TPoint bytePoint) override;
    void MouseSetCaretAndSelection(TPoint caretByteXY, TPoint startByteXY, TPoint endByteXY,
                                   TSynSelectionMode mode) override;
    void MouseSetSelText(TSynSelectionMode pasteMode, std::string_view text) override {
        SetSelTextPrimitive(pasteMode, text);
    }
};

// The control as the main window uses it.
class TSynEdit final : public TCustomSynEdit {
public:
    using TCustomSynEdit::TCustomSynEdit;
};

} // namespace quillet
