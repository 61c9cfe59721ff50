// The window-free command site's moves and its clipboard.
#include "tests/support/fake_command_site.h"

#include "editor/SynEditCaretSet.h"

namespace quillet::test {

// Carries out on the model what a command asks of its site: scroll commands move the caret through
// the row map, and clipboard commands pass text between the model and a plain string. Scroll
// commands and command events are also recorded in order, for a test to compare. The view itself
// does not move here, so topLine and visibleRows are inputs that a test may set beforehand.
void TFakeCommandSite::RunScrollCommand(TSynEditorCommand command) {
    delegated.push_back(command);
    TSynEditCaret& caret = model_.Caret();
    const bool columnSelecting = command > ecColumnSelection && command < ecSelectAll;
    // The selecting forms are the plain move plus an offset. Taking it off lets one switch serve
    // all three forms; only the caret is moved here.
    TSynEditorCommand move = command;
    if (command > ecSelection && command <= ecColumnSelection)
        move = TSynEditorCommand(command - ecSelection);
    else if (columnSelecting)
        move = TSynEditorCommand(command - ecColumnSelection);
    // The view stays at the top: page moves go a page of lines, the others to the view's or
    // the text's ends.
    const int lastLineNo = rows_.LineOfViewPos(rows_.Count());
    switch (move) {
    case ecPageUp:
    case ecPageDown: {
        const int lines = move == ecPageUp ? -visibleRows : visibleRows;
        caret.SetLine(rows_.LineOfViewPos(rows_.ViewPosOfLine(caret.Line()) + lines));
        break;
    }
    case ecPageTop:
        caret.SetLine(rows_.LineOfViewPos(topLine));
        break;
    case ecPageBottom:
        // The top row counts as one of the visible rows: from row 1 with 25 visible, the bottom is
        // row 25.
        caret.SetLine(rows_.LineOfViewPos(topLine + visibleRows - 1));
        break;
    case ecEditorTop:
        // A column selection changes only the line; the plain form also goes to the first cell.
        if (columnSelecting)
            caret.SetLine(rows_.LineOfViewPos(1));
        else
            caret.SetCellPoint({1, rows_.LineOfViewPos(1)});
        break;
    // The caret lands one past the last byte, so a last line of 5 bytes gives x = 6. The range
    // check avoids asking for the bytes of a line that does not exist, as in an empty text, and
    // uses x = 1.
    case ecEditorBottom:
        if (columnSelecting)
            caret.SetLine(lastLineNo);
        else
            caret.SetBytePoint({lastLineNo >= 1 && lastLineNo <= model_.LineCount()
                                    ? int(model_.TextView().LineBytes(lastLineNo - 1).size()) + 1
                                    : 1,
                                lastLineNo});
        break;
    default:
        break;
    }
}

// Several carets copy a piece each and paste one each, as the control does.
void TFakeCommandSite::Copy() {
    const std::string pieces = model_.Carets().CopiedText();
    clipboard = pieces.empty() ? model_.SelText() : pieces;
}

void TFakeCommandSite::Paste() {
    // When the carets do not take the text, it replaces the current selection instead.
    if (!model_.Carets().PasteAtEach(clipboard)) model_.SetSelTextPrimitive(smCurrent, clipboard);
}

void TFakeCommandSite::Cut() {
    // Copying comes first, because the text is gone from the model once the empty paste has
    // replaced it.
    Copy();
    if (!model_.Carets().PasteAtEach({})) model_.SetSelTextPrimitive(smCurrent, {});
}

void TFakeCommandSite::CommandEvent(TSynCommandEventKind kind, TSynEditorCommand& command,
                                    std::string&, void*) {
    const char* name = kind == TSynCommandEventKind::Process       ? "process "
                       : kind == TSynCommandEventKind::ProcessUser ? "user "
                                                                   : "done ";
    events.push_back(name + std::to_string(command));
}

} // namespace quillet::test
