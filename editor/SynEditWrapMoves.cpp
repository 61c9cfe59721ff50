// Caret moves by screen rows while lines wrap: Up and Down keep the screen column, Home and End
// stop at the row's ends before the line's.
#include "editor/SynEditCommandSite.h"
#include "editor/SynEditCommands.h"
#include "editor/SynEditModel.h"

namespace quillet {

bool TSynEditCommands::ApplyWrappedMove(TSynEditorCommand move) {
    if (move != ecUp && move != ecDown && move != ecLineStart && move != ecLineEnd) return false;
    const TSynEditRowMap& rows = site_.Rows();
    const TSynEditWrappedView* wrap = rows.Wrap();
    if (!wrap) return false;
    TSynEditCaret& caret = model_.Caret();
    const TPoint cell = caret.CellPoint();
    const TSynRowPos pos = rows.RowPosOfCell(cell);
    const TSynWrapRow row = wrap->Row(pos);
    switch (move) {
    case ecUp:
    case ecDown: {
        const int column = rows.GoalColumn(cell);
        const TSynRowPos to = wrap->After(pos, move == ecUp ? -1 : 1);
        model_.MoveCaretTo(CellInRow(*wrap, Text(), to, column));
        rows.SetGoal(caret.CellPoint(), column);
        return true;
    }
    case ecLineEnd: {
        if (row.last) return false;
        const int rowEnd = int(row.endCell) + 1;
        if (cell.x == rowEnd) return false; // at the row's end already: on to the line's
        model_.MoveCaretTo({rowEnd, cell.y});
        rows.SetUpperAt(caret.CellPoint());
        return true;
    }
    default: {
        const int rowStart = int(row.startCell) + 1;
        if (pos.part == 0 || cell.x == rowStart) return false;
        model_.MoveCaretTo({rowStart, cell.y});
        return true;
    }
    }
}

} // namespace quillet
