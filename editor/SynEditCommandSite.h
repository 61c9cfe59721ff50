// What the commands ask of the editor beyond its text: the visible area, the highlighter, the
// clipboard, bookmarks, folds, the beautifier and the command events.
#pragma once

#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditRowMap.h"
#include "platform/types.h"

#include <functional>
#include <string>

namespace quillet {

class TSynCustomHighlighter;
class TSynEditCommands;
struct THookedCommandHandlerEntry;

// The control's command events, in the order a command meets them.
enum class TSynCommandEventKind { Process, ProcessUser, Processed };

// Implemented by the control (privately) and by the tests' stand-in; handed to the commands at
// construction. Lines are 1-based text lines, columns physical cells.
class TSynEditCommandSite {
public:
    virtual ~TSynEditCommandSite() = default;

    // -- the visible area
    [[nodiscard]] virtual int VisibleRowCount() const = 0;
    [[nodiscard]] virtual int VisibleColumnCount() const = 0;
    [[nodiscard]] virtual int TopLine() const = 0;
    [[nodiscard]] virtual int LeftColumn() const = 0;
    virtual void SetLeftColumn(int cellX) = 0;
    virtual void KeepCaretInView() = 0;
    // The page and scroll commands (ecPageUp, ecScrollDown and the like).
    virtual void RunScrollCommand(TSynEditorCommand command) = 0;
    // Text lines, visible lines and screen rows.
    [[nodiscard]] virtual const TSynEditRowMap& Rows() const = 0;
    // A word point that a collapsed block hides gives way to the nearest shown line.
    [[nodiscard]] virtual TPoint ShownWordPoint(TPoint bytePoint, bool backward) = 0;

    // -- the highlighter (none: nullptr), with its stored ranges brought up to date
    [[nodiscard]] virtual TSynCustomHighlighter* CommandHighlighter() const = 0;
    virtual void ScanHighlight() = 0;
    // Only the ranges of lines 1..lineNo, which is all a look at line lineNo needs.
    virtual void ScanHighlightToLine(int lineNo) {
        (void)lineNo;
        ScanHighlight();
    }

    // -- the collaborators
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    // Selecting commands offer the selected text as the window system's primary selection.
    virtual void OfferSelection() = 0;
    virtual void RunBookmarkCommand(TSynEditorCommand command) = 0;
    virtual void RunFoldCommand(TSynEditorCommand command) = 0;
    // A line operation copies lines firstLineNo..lastLineNo `delta` lines away and deletes them
    // where they were, in `move`: their marks and collapsed folds go with them.
    virtual void CarryLines(int firstLineNo, int lastLineNo, int delta,
                            const std::function<void()>& move) = 0;
    virtual void ToggleWordMarkup() = 0;
    // Auto-indent: may change the command before it runs, and adjusts the changed lines after.
    [[nodiscard]] virtual bool BeautifierActive() const = 0;
    virtual void BeforeCommand(TSynEditorCommand& command, std::string& aChar) = 0;
    virtual void AfterCommand(TSynEditorCommand command, int firstLineNo, int lastLineNo) = 0;
    // The column a caret on a blank line goes to for Home and End; 0: no proposal.
    [[nodiscard]] virtual int IndentColumnOf(int lineNo) = 0;

    // -- the command events and hooks, which see the editor the command runs in
    virtual void CommandEvent(TSynCommandEventKind kind, TSynEditorCommand& command,
                              std::string& aChar, void* data) = 0;
    virtual void CallCommandHook(const THookedCommandHandlerEntry& hook, bool afterProcessing,
                                 bool& handled, TSynEditorCommand& command, std::string& aChar,
                                 void* data) = 0;
    // The built-in effect of a command inside its undo block; the control lets its own
    // ApplyCommand do it, the rest call commands.ApplyCommand.
    virtual void DispatchCommand(TSynEditCommands& commands, TSynEditorCommand command,
                                 const std::string& aChar, void* data) = 0;
};

} // namespace quillet
