// The control's side of the commands: what its command site answers.
#include "editor/SynEdit.h"

namespace quillet {

// Passes what the command side asks of the control on to the scroller, the folded view and the
// application's events, and keeps no state of its own here. A command sent through DispatchCommand
// is first applied and then followed by the caret update, in that order.
void TCustomSynEdit::RunScrollCommand(TSynEditorCommand command) {
    scroll_->ApplyCommand(command);
}

TPoint TCustomSynEdit::ShownWordPoint(TPoint bytePoint, bool backward) {
    return foldedView_->WordPointOnShownLine(bytePoint, backward);
}

void TCustomSynEdit::CommandEvent(TSynCommandEventKind kind, TSynEditorCommand& command,
                                  std::string& aChar, void* data) {
    // Any kind other than Process and ProcessUser ends at OnCommandProcessed. An event without a
    // handler is skipped.
    const TProcessCommandEvent& event = kind == TSynCommandEventKind::Process ? OnProcessCommand
                                        : kind == TSynCommandEventKind::ProcessUser
                                            ? OnProcessUserCommand
                                            : OnCommandProcessed;
    if (event) event(*this, command, aChar, data);
}

void TCustomSynEdit::CallCommandHook(const THookedCommandHandlerEntry& hook, bool afterProcessing,
                                     bool& handled, TSynEditorCommand& command, std::string& aChar,
                                     void* data) {
    hook.event(*this, afterProcessing, handled, command, aChar, data, hook.handlerData);
}

void TCustomSynEdit::DispatchCommand(TSynEditCommands&, TSynEditorCommand command,
                                     const std::string& aChar, void* data) {
    ApplyCommand(command, aChar, data);
    // Comes second so that it works from the caret position the command left.
    ShowNewCaret(command);
}

} // namespace quillet
