// The control's side of auto-indent: the hooks its command processor calls around every command,
// and the column Home and End use on blank lines.
#include "editor/SynEdit.h"
#include "editor/SynTypingRules.h"

namespace quillet {

// ---- the control's hooks

TSynCustomBeautifier& TCustomSynEdit::Beautifier() const {
    // With nothing assigned the control's own beautifier is dereferenced unchecked, so
    // ownBeautifier_ must exist before any command runs.
    return assignedBeautifier_ ? *assignedBeautifier_ : *ownBeautifier_;
}

void TCustomSynEdit::SetBeautifier(TSynCustomBeautifier* beautifier) {
    // The control's own beautifier is stored as null, so this pointer is set only for one from
    // outside; passing null also goes back to the own one.
    assignedBeautifier_ = beautifier == ownBeautifier_.get() ? nullptr : beautifier;
}

bool TCustomSynEdit::HasBeautifier() const {
    return true;
}

void TCustomSynEdit::BeautifierBeforeCommand(TSynEditorCommand& command, std::string& /*aChar*/) {
    TSynCustomBeautifier& beautifier = Beautifier();
    // Set again before each call, here and after the command, because the options, the highlighter
    // or the assigned beautifier may have changed since the last one.
    beautifier.SetIndentEnabled(Options().Contains(eoAutoIndent));
    beautifier.SetTargetModel(model_.get());
    beautifier.SetTypingRules(&TypingRulesFor(Highlighter()));
    beautifier.CommandStarting(*this, TextView(), Caret(), command, command);
}

void TCustomSynEdit::BeautifierAfterCommand(TSynEditorCommand command, int firstLineNo,
                                            int lastLineNo) {
    TSynCustomBeautifier& beautifier = Beautifier();
    beautifier.SetIndentEnabled(Options().Contains(eoAutoIndent));
    beautifier.SetTargetModel(model_.get());
    beautifier.SetTypingRules(&TypingRulesFor(Highlighter()));
    beautifier.CommandFinished(*this, TextView(), Caret(), command, command, firstLineNo,
                               lastLineNo);
}

int TCustomSynEdit::BeautifierIndentColumn(int lineNo) {
    // The proposal is worked out from the caret, so another line gets 0.
    if (lineNo != Caret().Line()) return 0;
    return Beautifier().ProposedIndentColumn(*this, TextView(), Caret());
}

} // namespace quillet
