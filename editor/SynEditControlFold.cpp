// The control's fold commands and fold descriptions: its own members, run on its folded view.
#include "editor/SynEdit.h"

#include <utility>
#include <vector>

namespace quillet {

void TCustomSynEdit::FoldCommand(TSynEditorCommand command) {
    TSynEditFoldedView& view = *foldedView_;
    if (command >= EcFoldLevel1 && command <= EcFoldLevel9) {
        view.FoldAll(command - EcFoldLevel1, false);
    } else if (command == EcFoldLevel0) {
        view.UnfoldAll();
    } else if (command == EcFoldCurrent) {
        const std::vector<TSynFoldOpenInfo> open = view.OpenFolds(CaretY() - 1);
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (!it->canFold) continue;
            view.FoldAtTextIndex(it->startIndex, it->foldIndex, 1, false, 1);
            SetLogicalCaretXY({1, it->startIndex + 1});
            break;
        }
    } else if (command == EcUnFoldCurrent) {
        view.UnFoldAtTextIndex(CaretY() - 1);
    }
    host_.Invalidate();
}

std::string TCustomSynEdit::FoldDescription(TPoint firstByte, TPoint lastByte) {
    return foldedView_->GetFoldDescription(firstByte.y - 1, firstByte.x, lastByte.y - 1,
                                           lastByte.x);
}

void TCustomSynEdit::ApplyFoldDescription(TPoint atByte, std::string_view description) {
    foldedView_->ApplyFoldDescription(atByte.y - 1, atByte.x, description);
}

void TCustomSynEdit::CarryLines(int firstLineNo, int lastLineNo, int delta,
                                const std::function<void()>& move) {
    // The rows that go take their marks to the line where they were deleted; the copies get them
    // back, and their collapsed folds are collapsed again on the copied lines.
    struct TCarried {
        TSynEditMark* mark;
        int line, column;
    };
    std::vector<TCarried> carried;
    for (int i = 0; i < marks_->Count(); ++i) {
        TSynEditMark* mark = marks_->Items(i);
        if (mark->Line() >= firstLineNo && mark->Line() <= lastLineNo)
            carried.push_back({mark, mark->Line(), mark->Column()});
    }
    const std::vector<TSynFoldRecord> folds =
        foldedView_->CollapsedFoldsIn(firstLineNo - 1, lastLineNo - 1);
    move();
    for (const TCarried& c : carried) {
        c.mark->SetLine(c.line + delta);
        c.mark->SetColumn(c.column);
    }
    foldedView_->CollapseAgain(folds, delta);
}

} // namespace quillet
