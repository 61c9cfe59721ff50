// A command site without a window: a fixed visible area, no highlighter, folds or beautifier, a
// string for a clipboard, and a record of what the commands asked of it.
#pragma once

#include "editor/SynEditCommandSite.h"
#include "editor/SynEditCommands.h"
#include "editor/SynEditModel.h"
#include "editor/SynEditRowMap.h"

#include <string>
#include <vector>

namespace quillet::test {

class TFakeCommandSite final : public TSynEditCommandSite {
public:
    explicit TFakeCommandSite(TSynEditModel& model) : model_(model), rows_(model.TextView()) {}

    int visibleRows = 25;
    int visibleColumns = 80;
    int topLine = 1;
    int leftColumn = 1;
    std::string clipboard;
    TSynCustomHighlighter* highlighter = nullptr;
    // The bookmark, fold and scroll commands the site was asked to run, in order.
    std::vector<TSynEditorCommand> delegated;
    // The command events as "process 511", "user 1006", "done 511".
    std::vector<std::string> events;

    [[nodiscard]] int VisibleRowCount() const override { return visibleRows; }
    [[nodiscard]] int VisibleColumnCount() const override { return visibleColumns; }
    [[nodiscard]] int TopLine() const override { return topLine; }
    [[nodiscard]] int LeftColumn() const override { return leftColumn; }
    void SetLeftColumn(int cellX) override { leftColumn = cellX; }
    void KeepCaretInView() override {}
    void RunScrollCommand(TSynEditorCommand command) override;
    [[nodiscard]] const TSynEditRowMap& Rows() const override { return rows_; }
    [[nodiscard]] TPoint ShownWordPoint(TPoint bytePoint, bool) override { return bytePoint; }
    [[nodiscard]] TSynCustomHighlighter* CommandHighlighter() const override { return highlighter; }
    void ScanHighlight() override {}
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void OfferSelection() override {}
    void RunBookmarkCommand(TSynEditorCommand command) override { delegated.push_back(command); }
    void RunFoldCommand(TSynEditorCommand command) override { delegated.push_back(command); }
    void CarryLines(int, int, int, const std::function<void()>& move) override { move(); }
    void ToggleWordMarkup() override {}
    [[nodiscard]] bool BeautifierActive() const override { return false; }
    void BeforeCommand(TSynEditorCommand&, std::string&) override {}
    void AfterCommand(TSynEditorCommand, int, int) override {}
    [[nodiscard]] int IndentColumnOf(int) override { return 0; }
    void CommandEvent(TSynCommandEventKind kind, TSynEditorCommand& command, std::string& aChar,
                      void* data) override;
    // Hooks need the control they are registered with; a bare model has none, so none run.
    void CallCommandHook(const THookedCommandHandlerEntry&, bool, bool&, TSynEditorCommand&,
                         std::string&, void*) override {}
    void DispatchCommand(TSynEditCommands& commands, TSynEditorCommand command,
                         const std::string& aChar, void* data) override {
        commands.ApplyCommand(command, aChar, data);
    }

private:
    TSynEditModel& model_;
    TSynEditRowMap rows_;
};

// A model with its commands and the fake site: an editor without a control or a host.
struct TBareEditor {
    TSynEditModel model;
    TFakeCommandSite site{model};
    TSynEditCommands commands{model, site};
};

} // namespace quillet::test
