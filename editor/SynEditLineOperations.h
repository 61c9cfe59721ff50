// Line operations: duplicate, move up and down, join, change case, sort, trim trailing blanks.
#pragma once

#include "editor/SynEditKeyCmds.h"

namespace quillet {

class TSynEditModel;

// Runs one line operation (IsLineOperation) on the model's text, caret and selection. Every change
// goes through the line store's own editing operations, so the command's undo block holds it.
void RunLineOperation(TSynEditModel& model, TSynEditorCommand command);

} // namespace quillet
