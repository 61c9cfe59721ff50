// The control's fold commands and fold descriptions: its own members, run on its folded view.
#include "editor/SynEdit.h"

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

} // namespace quillet
