// The control's side of marks: the mark list it owns, bookmark slots 0-9 and their commands.
#include "editor/SynEdit.h"

namespace quillet {

// Keeps the bookmark slots in step with the mark list. Setting or clearing a bookmark only adds a
// mark to the list or deletes one; the handler registered here passes the change to MarkChanged,
// which fills or empties the slot, fires the place or clear event and repaints the line. The slots
// hold plain pointers to marks handed over to the list, so the list has to exist before the
// handler is registered.
void TCustomSynEdit::CreateMarksAndGutters() {
    CreateGutters();
    marks_ = std::make_unique<TSynEditMarkList>(this, *lines_);
    marks_->RegisterChangeHandler(
        this, {smcrAdded, smcrRemoved, smcrLine, smcrColumn, smcrVisible, smcrChanged},
        [this](TSynEditMark& mark, TSynEditMarkChangeReasons reasons) {
            MarkChanged(mark, reasons);
        });
}

void TCustomSynEdit::MarkChanged(TSynEditMark& mark, TSynEditMarkChangeReasons reasons) {
    const int number = mark.BookmarkNumber();
    // A mark with a number outside the slots skips this part but is still repainted below.
    if (number >= 0 && number < int(bookmarks_.size())) {
        if (reasons.Contains(smcrAdded)) {
            bookmarks_[std::size_t(number)] = &mark;
            TSynEditMark* placed = &mark;
            if (OnPlaceBookmark) OnPlaceBookmark(*this, placed);
        } else if (reasons.Contains(smcrRemoved) && bookmarks_[std::size_t(number)] == &mark) {
            // Only the mark still in the slot may empty it; removing one that another has replaced
            // leaves the newcomer in place.
            bookmarks_[std::size_t(number)] = nullptr;
            TSynEditMark* cleared = &mark;
            if (OnClearBookmark) OnClearBookmark(*this, cleared);
        }
    }
    // A mark just hidden is no longer visible, but its line must be repainted to erase it.
    if (mark.Visible() || reasons.Contains(smcrVisible)) {
        const int lineNo = mark.Line();
        InvalidateLines(lineNo, lineNo);
        if (reasons.Contains(smcrLine) && mark.OldLine() > 0 && mark.OldLine() != lineNo)
            InvalidateLines(mark.OldLine(), mark.OldLine());
    }
}

TSynEditMark* TCustomSynEdit::BookMark(int number) const {
    if (number < 0 || number >= int(bookmarks_.size())) return nullptr;
    return bookmarks_[std::size_t(number)];
}

void TCustomSynEdit::SetBookMark(int number, int cellX, int lineNo) {
    if (number < 0 || number > 9 || lineNo < 1 || lineNo > std::max(1, LineCount())) return;
    auto mark = std::make_unique<TSynEditMark>(this);
    mark->SetLine(lineNo);
    mark->SetColumn(TextView().CellPointToBytePoint({cellX, lineNo}).x);
    mark->SetImageIndex(number);
    mark->SetBookmarkNumber(number);
    mark->SetVisible(true);
    mark->SetInternalImage(bookMarkOptions_.BookmarkImages() == nullptr);
    // Clears the slot's earlier mark and any bookmark on the same line: setting 3 on a line that
    // holds 5 drops both the old 3 and the 5. This runs before Add, while the new mark is in no
    // slot and cannot clear itself.
    for (int n = 0; n < int(bookmarks_.size()); ++n) {
        const TSynEditMark* old = bookmarks_[std::size_t(n)];
        if (old && (n == number || old->Line() == lineNo)) ClearBookMark(n);
    }
    marks_->Add(std::move(mark));
}

void TCustomSynEdit::ClearBookMark(int number) {
    if (TSynEditMark* mark = BookMark(number)) marks_->Delete(mark);
}

void TCustomSynEdit::GotoBookMark(int number) {
    const TSynEditMark* mark = BookMark(number);
    // A mark beyond the end of the text leaves the caret where it is.
    if (!mark || mark->Line() < 1 || mark->Line() > LineCount()) return;
    SetLogicalCaretXY({mark->Column(), mark->Line()});
}

void TCustomSynEdit::BookmarkCommand(TSynEditorCommand command) {
    if (command >= ecGotoMarker0 && command <= ecGotoMarker9) {
        // EnableKeys holds back only the jumps; the set and toggle commands ignore it.
        if (bookMarkOptions_.EnableKeys()) GotoBookMark(command - ecGotoMarker0);
    } else if (command >= ecSetMarker0 && command <= ecSetMarker9) {
        SetBookMark(command - ecSetMarker0, CaretX(), CaretY());
    } else if (command >= ecToggleMarker0 && command <= ecToggleMarker9) {
        const int number = command - ecToggleMarker0;
        const TSynEditMark* mark = BookMark(number);
        // Toggling 3 on its own line clears it; from another line it moves to the caret.
        if (mark && mark->Line() == CaretY())
            ClearBookMark(number);
        else
            SetBookMark(number, CaretX(), CaretY());
    }
}

} // namespace quillet
