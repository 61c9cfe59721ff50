// The control's copy, cut and paste through the system clipboard and the primary selection.
#include "editor/SynEdit.h"
#include "editor/SynEditCaretSet.h"
#include "platform/log.h"

#include <algorithm>
#include <limits>

namespace quillet {

// ---- the control's operations

namespace {

// Little-endian, as the stream's records are.
void PutLE(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// The stream copy offers for the current selection; none without a selection or when the
// copy handler aborts.
std::optional<TSynClipboardStream> SelectionStream(TCustomSynEdit& edit, bool callHandler) {
    if (!edit.SelAvail()) return std::nullopt;
    const TPoint first = edit.BlockSelection().FirstPoint();
    const TPoint last = edit.BlockSelection().LastPoint();
    const std::string folds =
        edit.Options2().Contains(eoFoldedCopyPaste) ? edit.FoldDescription(first, last) : "";
    std::string text = edit.SelText();
    TSynSelectionMode mode = edit.SelectionMode();
    TSynCopyPasteAction action = folds.empty() ? scaPlainText : scaContinue;
    if (callHandler && edit.OnCutCopy) edit.OnCutCopy(edit, text, mode, first, action);
    if (action == scaAbort) return std::nullopt;
    if (mode == smCurrent) mode = edit.SelectionMode();

    TSynClipboardStream stream;
    if (text.size() <= std::numeric_limits<std::uint32_t>::max()) {
        std::string length;
        PutLE(length, text.size(), 4);
        stream.AddTag(TSynClipboardStream::kTagPlainLength, length);
    }
    stream.AddTag(TSynClipboardStream::kTagMode, std::string(1, char(mode)));
    if (action != scaPlainText) stream.AddTag(TSynClipboardStream::kTagFolds, folds);
    stream.SetText(std::move(text));
    return stream;
}

// Pastes what was read from the clipboard of that kind at the caret, as one undo step. The primary
// selection collapses a selection instead of typing over it: it usually is that selection.
void PasteStream(TCustomSynEdit& edit, const TSynClipboardStream& stream, TClipboardType type) {
    TSynPaintLockGuard lock(edit);
    TSynUndoBlock block(edit.TextBuffer().Undos());
    TSynEditSelection& selection = edit.BlockSelection();
    std::string text = stream.Text();
    TSynSelectionMode mode = stream.SelectionMode();
    TSynCopyPasteAction action = stream.IsPlainText() ? scaPlainText : scaContinue;
    const bool typeOver = type == ctClipboard && selection.HasSelection() &&
                          !selection.PersistentBlock() &&
                          edit.Options2().Contains(eoOverwriteBlock);
    if (edit.OnPaste)
        edit.OnPaste(edit, text, mode, typeOver ? selection.FirstPoint() : edit.LogicalCaretXY(),
                     action);
    if (text.empty() || action == scaAbort) return;
    if (mode == smCurrent) mode = smNormal;
    // Several carets (or a column block) take a line of the text each, or all of it each.
    if (type == ctClipboard && edit.Model().Carets().PasteAtEach(text)) {
        edit.ScrollCaretIntoView();
        return;
    }

    if (typeOver)
        edit.SetSelTextPrimitive(smCurrent, {});
    else if (type == ctPrimarySelection && selection.HasSelection() && !selection.PersistentBlock())
        selection.CollapseTo(edit.LogicalCaretXY());

    TSynEditSelection& internal = edit.InternalSelection();
    TSynEditCaret& insertion = *internal.Caret();
    TPoint at;
    {
        TSynCaretForcePastEnd force(insertion);
        insertion.CopyPositionFrom(edit.Caret());
        at = insertion.BytePoint();
        internal.SetActiveMode(smNormal);
        internal.CollapseTo(at);
        internal.ReplaceSelection(mode, text);
        if (mode == smLine) at.x = 1;
        TSynCaretForcePastEnd forceMain(edit.Caret());
        edit.SetLogicalCaretXY(insertion.BytePoint());
    }

    if (action != scaPlainText && edit.Options2().Contains(eoFoldedCopyPaste)) {
        const std::string folds = SanitizeFoldDescription(
            stream.FoldDescription(), SplitAtLineBreaks(text, mode == smColumn));
        if (!folds.empty()) edit.ApplyFoldDescription(at, folds);
    }
    edit.ScrollCaretIntoView();
}

// Several carets copy their selections as lines of one text.
bool CopyPieces(TCustomSynEdit& edit, bool cut) {
    std::string pieces = edit.Model().Carets().CopiedText();
    if (pieces.empty()) return false;
    TSynClipboardStream stream;
    stream.SetText(std::move(pieces));
    stream.WriteToClipboard(edit.Host().Clipboard(), ctClipboard);
    if (cut) {
        TSynPaintLockGuard lock(edit);
        TSynUndoBlock block(edit.TextBuffer().Undos());
        edit.Model().Carets().PasteAtEach({});
    }
    return true;
}

} // namespace

void TCustomSynEdit::CopyToClipboard() {
    if (CopyPieces(*this, false)) return;
    std::optional<TSynClipboardStream> stream = SelectionStream(*this, true);
    if (stream) stream->WriteToClipboard(Host().Clipboard(), ctClipboard);
}

void TCustomSynEdit::CutToClipboard() {
    if (ReadOnly()) return;
    if (CopyPieces(*this, true)) return;
    if (!SelAvail()) return;
    std::optional<TSynClipboardStream> stream = SelectionStream(*this, true);
    if (!stream) return; // aborted: nothing was copied, so nothing goes
    stream->WriteToClipboard(Host().Clipboard(), ctClipboard);
    SetSelText({});
}

namespace {

constexpr std::string_view kNoAnswerNote =
    "Nothing pasted: the program holding the clipboard does not answer";
constexpr int kNoteMaxWidth = 320;
constexpr int kNoteHideAfterMs = 5000;

// A note in the corner of the text area that goes by itself: the user learns why nothing came,
// and no box stands in the way of going on.
void ShowNote(TCustomSynEdit& edit, std::string_view text) {
    TControlHost& host = edit.Host();
    const TRect size = host.HintTextRect(text, kNoteMaxWidth);
    const TPoint at = host.ClientToScreen({std::max(0, host.ClientWidth() - 4 - size.Width()), 10});
    host.ShowHint(text, {at.x, at.y, at.x + size.Width(), at.y + size.Height()}, kNoteHideAfterMs);
}

void GiveUpPaste(TCustomSynEdit& edit) {
    DebugLog("paste: the clipboard's owner did not answer, nothing pasted");
    ShowNote(edit, kNoAnswerNote);
}

} // namespace

// Pastes as soon as the clipboard's owner is known to answer, so that a stopped one never holds
// the window; the text stays as it was when it does not answer.
void TCustomSynEdit::PasteFromClipboard() {
    if (ReadOnly() || pasteWait_.Waiting()) return;
    Host().Clipboard().WhenOwnerAnswers(ctClipboard, pasteWait_.Guard([this](bool answered) {
        TSynClipboardStream stream;
        if (!answered) {
            GiveUpPaste(*this);
        } else if (ReadOnly()) {
            return; // made read-only while the paste waited
        } else if (stream.ReadFromClipboard(Host().Clipboard(), ctClipboard)) {
            PasteStream(*this, stream, ctClipboard);
        } else if (stream.OwnerDidNotAnswer()) {
            GiveUpPaste(*this);
        }
    }));
    if (pasteWait_.Waiting()) DebugLog("paste: waiting for the clipboard's owner to answer");
}

void TCustomSynEdit::MouseReportNoAnswer() {
    GiveUpPaste(*this);
}

bool TCustomSynEdit::PastePrimarySelection(const std::function<void()>& beforePaste) {
    if (ReadOnly() || !Host().Clipboard().Supports(ctPrimarySelection)) return false;
    TSynClipboardStream stream;
    if (!stream.ReadFromClipboard(Host().Clipboard(), ctPrimarySelection)) {
        if (stream.OwnerDidNotAnswer()) GiveUpPaste(*this);
        return false;
    }
    if (beforePaste) beforePaste();
    PasteStream(*this, stream, ctPrimarySelection);
    return true;
}

// Raises nothing: commands call it on their way out. Losing the offer only loses the middle-click
// paste elsewhere.
void TCustomSynEdit::OfferPrimarySelection() {
    try {
        if (PaintLockCount() > 0) {
            // Caret and selection settle when the outermost paint lock ends; so does the offer.
            primaryOfferPending_ = true;
            if (!primaryOfferWatched_) {
                primaryOfferWatched_ = true;
                statusHandlers_.Add(&primarySelection_,
                                    TSynStatusChanges::FromBits(~std::uint64_t(0)),
                                    [this](TSynStatusChanges) {
                                        if (!primaryOfferPending_ || PaintLockCount() > 0) return;
                                        primaryOfferPending_ = false;
                                        OfferPrimarySelection();
                                    });
            }
            return;
        }
        primaryOfferPending_ = false;
        TClipboard& clipboard = Host().Clipboard();
        if (!SelAvail() || !clipboard.Supports(ctPrimarySelection)) return;
        // Produced when another program asks: the selection as it is then.
        primarySelection_.Take(
            clipboard, ctPrimarySelection,
            {std::string(kPlainTextMimeType), std::string(kSynClipboardFormat)}, [this] {
                try {
                    std::optional<TSynClipboardStream> stream = SelectionStream(*this, false);
                    return stream ? stream->Contents() : TClipboardContents{};
                } catch (const std::exception&) {
                    return TClipboardContents{}; // asked from the event loop
                }
            });
    } catch (const std::exception& e) {
        DebugLog(std::string("offering the primary selection failed: ") + e.what());
    }
}

} // namespace quillet
