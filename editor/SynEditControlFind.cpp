// The control's side of find: a session over its model and find site, and going to a line.
#include "editor/SynEdit.h"

namespace quillet {

TSynEditFindSession::TSynEditFindSession(TCustomSynEdit& edit)
    : TSynEditFindSession(edit.Model(), static_cast<TSynEditFindSite&>(edit)) {}

void GoToLineColumn(TCustomSynEdit& edit, TPoint cellLine) {
    const TSynEditStrings& lines = edit.TextView();
    const int lineNo = std::clamp(cellLine.y, 1, std::max(lines.Count(), 1));
    const int lastCell =
        lines.Count() > 0
            ? lines.BytePointToCellPoint({int(lines.LineBytes(lineNo - 1).size()) + 1, lineNo}).x
            : 1;
    const int cellX = std::clamp(cellLine.x, 1, lastCell);
    const TPoint byteXY =
        lines.Count() > 0 ? lines.CellPointToBytePoint({cellX, lineNo}) : TPoint{1, 1};
    edit.SetCaretAndSelection(byteXY, byteXY, byteXY, smNormal);
    edit.ScrollCaretIntoView();
}

} // namespace quillet
