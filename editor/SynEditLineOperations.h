// Line operations: duplicate, move up and down, join, change case, sort, trim trailing blanks.
#pragma once

#include "editor/SynEditKeyCmds.h"

#include <functional>

namespace quillet {

class TSynEditModel;
class TSynEditRowMap;

// What line operations ask of the editor beyond the model.
class TSynLineOperationSite {
public:
    virtual ~TSynLineOperationSite() = default;
    // Text lines and the lines collapsed folds hide.
    [[nodiscard]] virtual const TSynEditRowMap& Rows() const = 0;
    // `move` copies lines firstLineNo..lastLineNo `delta` lines away and deletes them where they
    // were; their marks and collapsed folds go with them.
    virtual void CarryLines(int firstLineNo, int lastLineNo, int delta,
                            const std::function<void()>& move) = 0;
};

// Runs one line operation (IsLineOperation) on the model's text, caret and selection. Every change
// goes through the line store's own editing operations, so the command's undo block holds it.
void RunLineOperation(TSynEditModel& model, TSynLineOperationSite& site, TSynEditorCommand command);

} // namespace quillet
