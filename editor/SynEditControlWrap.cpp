// The control's side of word wrap: switching it, the rules it wraps by, and what follows a
// change of the text or the area.
#include "editor/SynEdit.h"

namespace quillet {

void TCustomSynEdit::SetWordWrap(bool value) {
    if (value == WordWrap()) return;
    if (value) {
        wrap_ = std::make_unique<TSynEditWrappedView>(*tabExpander_, *rowMap_);
        rowMap_->SetTopPart(0);
        rowMap_->SetWrap(wrap_.get());
        UpdateWrapRules();
        SetViewLeftColumn(1);
    } else {
        rowMap_->SetWrap(nullptr);
        rowMap_->SetTopPart(0);
        wrap_.reset();
    }
    scroll_->RefreshScrollBars();
    scroll_->ScrollCaretIntoView();
    UpdateScreenCaret();
    host_.Invalidate();
}

void TCustomSynEdit::SetWrapAtRightEdge(bool value) {
    if (value == wrapAtRightEdge_) return;
    wrapAtRightEdge_ = value;
    UpdateWrapRules();
}

void TCustomSynEdit::SetWrapIndent(bool value) {
    if (value == wrapIndent_) return;
    wrapIndent_ = value;
    UpdateWrapRules();
}

void TCustomSynEdit::UpdateWrapRules() {
    if (!wrap_) return;
    TSynWrapRules rules;
    rules.width = std::max(VisibleColumns(), 1);
    if (wrapAtRightEdge_ && rightEdge_ > 0) rules.width = std::min(rules.width, rightEdge_);
    rules.indentRows = wrapIndent_;
    rules.white = commands_->WordBreaker().WhiteChars();
    rules.word = commands_->WordBreaker().WordChars();
    const TSynWrapRules& now = wrap_->Rules();
    if (now.width == rules.width && now.indentRows == rules.indentRows &&
        now.white == rules.white && now.word == rules.word)
        return;
    // Only what is measured again is the rows asked for: the screen now, the rest when reached.
    wrap_->SetRules(rules);
    scroll_->RefreshScrollBars();
    UpdateScreenCaret();
    host_.Invalidate();
}

void TCustomSynEdit::SetMouseTopLine(int lineNo) {
    if (!wrap_) {
        SetViewTopLine(lineNo);
        return;
    }
    scroll_->SetViewTopRow(wrap_->After(rowMap_->TopRow(), lineNo - ViewTopLine()));
}

void TCustomSynEdit::WrapCaretMoved() {
    if (!wrap_) return;
    if (rowMap_->UpperAt() != caret_->CellPoint()) rowMap_->SetUpperAt({0, 0});
}

} // namespace quillet
