// Auto-indent: the indentation of new lines, Backspace back to the previous indentation level,
// and the column Home and End use on blank lines.
#pragma once

#include "editor/SynEditKeyCmds.h"
#include "platform/types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class TCustomSynEdit;
class TSynEditModel;
class TSynEditCaret;
class TSynEditStrings;
struct TSynTypingRules;

// The run of bytes 1..32 at the start of a text (a byte 0 or above 32 ends it).
[[nodiscard]] int LeadingBytes(std::string_view text);
// Screen cells of a whole text on the given view (tabs to their stops, wide characters two).
[[nodiscard]] int TextCellWidth(const TSynEditStrings& lines, std::string_view text);
// Screen cells of the leading white space of a text; 0 without measuring when there is none.
[[nodiscard]] int LeadingWidth(const TSynEditStrings& lines, std::string_view text);

enum TSynBeautifierIndentType : unsigned char {
    sbitSpace,         // blanks only
    sbitCopySpaceTab,  // the tab and blank mix of an earlier line, cut or padded to the width
    sbitPositionCaret, // like sbitSpace, but an empty new line gets only the caret placed
};

// (linePos, indent, relativeToLinePos, indentChars, indentCharsFromLinePos); 1-based lines.
using TSynBeautifierSetIndentProc =
    std::function<void(int linePos, int indent, int relativeToLinePos, std::string_view indentChars,
                       int indentCharsFromLinePos)>;

class TSynCustomBeautifier;
// (sender, editor, logCaret, oldLogCaret, firstLinePos, lastLinePos, reason, setIndent); true when
// the handler did the indentation, so the built-in one is skipped.
using TSynBeautifierGetIndentEvent =
    std::function<bool(TSynCustomBeautifier& sender, TCustomSynEdit& editor, TPoint logCaret,
                       TPoint oldLogCaret, int firstLinePos, int lastLinePos,
                       TSynEditorCommand reason, const TSynBeautifierSetIndentProc& setIndent)>;

class TSynCustomBeautifier {
public:
    TSynCustomBeautifier() = default;
    virtual ~TSynCustomBeautifier() = default;
    TSynCustomBeautifier(const TSynCustomBeautifier&) = delete;
    TSynCustomBeautifier& operator=(const TSynCustomBeautifier&) = delete;

    [[nodiscard]] bool IndentEnabled() const { return indentEnabled_; }
    void SetIndentEnabled(bool value) { indentEnabled_ = value; }
    [[nodiscard]] TCustomSynEdit* TargetEditor() const { return targetEditor_; }
    [[nodiscard]] TSynEditStrings* TargetLines() const { return targetLines_; }
    // The text side of the editor the next operations work in (read-only state, selection,
    // options, undo); the editor sets it before each call, as a beautifier may serve several.
    [[nodiscard]] TSynEditModel* TargetModel() const { return targetModel_; }
    void SetTargetModel(TSynEditModel* model) { targetModel_ = model; }
    TSynBeautifierGetIndentEvent OnGetIndent;
    // The language's block rules for smart indent; the editor sets them before each call, from
    // its highlighter (nullptr: none).
    [[nodiscard]] const TSynTypingRules* TypingRules() const { return typingRules_; }
    void SetTypingRules(const TSynTypingRules* rules) { typingRules_ = rules; }

    // Before a command runs; may change the command (ecNone cancels it).
    virtual void InspectCommand(TSynEditCaret& caret, TSynEditorCommand& command) = 0;
    // After it ran, with the 1-based range of the lines it changed (last below 1: none).
    virtual void FinishCommand(TSynEditCaret& caret, TSynEditorCommand& command, int firstLinePos,
                               int lastLinePos) = 0;
    // The 1-based screen column where the text of the caret line would begin.
    [[nodiscard]] virtual int ProposedIndentColumn(TCustomSynEdit& editor, TSynEditStrings& lines,
                                                   TSynEditCaret& caret) = 0;
    // The same column, with the indentation text that produces it.
    [[nodiscard]] virtual int ProposedIndent(TCustomSynEdit& editor, TSynEditStrings& lines,
                                             TSynEditCaret& caret, bool& overwrites,
                                             std::string& indentText) = 0;

    virtual void Assign(const TSynCustomBeautifier& source);
    // A new instance of the same class, unconfigured.
    [[nodiscard]] virtual std::unique_ptr<TSynCustomBeautifier> NewInstance() const = 0;

    // Each runs the operation on a working copy, so nothing it changes in its own fields
    // outlasts the call; the copy is freed also when the operation fails.
    void CommandStarting(TCustomSynEdit& editor, TSynEditStrings& lines, TSynEditCaret& caret,
                         TSynEditorCommand& command, TSynEditorCommand initialCommand);
    void CommandFinished(TCustomSynEdit& editor, TSynEditStrings& lines, TSynEditCaret& caret,
                         TSynEditorCommand& command, TSynEditorCommand initialCommand,
                         int firstLinePos, int lastLinePos);

protected:
    bool indentEnabled_ = false;
    TCustomSynEdit* targetEditor_ = nullptr;
    TSynEditModel* targetModel_ = nullptr;
    TSynEditStrings* targetLines_ = nullptr;
    const TSynTypingRules* typingRules_ = nullptr;

private:
    [[nodiscard]] std::unique_ptr<TSynCustomBeautifier> WorkingCopy(TCustomSynEdit& editor,
                                                                    TSynEditStrings& lines) const;
};

class TSynBeautifier : public TSynCustomBeautifier {
public:
    [[nodiscard]] TSynBeautifierIndentType IndentType() const { return indentType_; }
    void SetIndentType(TSynBeautifierIndentType value) { indentType_ = value; }
    // Smart indent (off by default): a line break after a block-opening line adds one indent
    // unit, and a `}` typed on a blank-only line goes back to its opener's indentation.
    [[nodiscard]] bool SmartIndent() const { return smartIndent_; }
    void SetSmartIndent(bool value) { smartIndent_ = value; }

    void InspectCommand(TSynEditCaret& caret, TSynEditorCommand& command) override;
    void FinishCommand(TSynEditCaret& caret, TSynEditorCommand& command, int firstLinePos,
                       int lastLinePos) override;
    [[nodiscard]] int ProposedIndentColumn(TCustomSynEdit& editor, TSynEditStrings& lines,
                                           TSynEditCaret& caret) override;
    [[nodiscard]] int ProposedIndent(TCustomSynEdit& editor, TSynEditStrings& lines,
                                     TSynEditCaret& caret, bool& overwrites,
                                     std::string& indentText) override;
    void Assign(const TSynCustomBeautifier& source) override;
    [[nodiscard]] std::unique_ptr<TSynCustomBeautifier> NewInstance() const override {
        return std::make_unique<TSynBeautifier>();
    }

    // Re-indents line linePos (1-based); handed to OnGetIndent. The caret is not moved.
    void SetIndentOfLine(int linePos, int indent, int relativeToLinePos,
                         std::string_view indentChars, int indentCharsFromLinePos);

private:
    // The text of the line at a 0-based index; empty outside the text. Valid until the next edit.
    [[nodiscard]] std::string_view LineAt(int index) const;
    [[nodiscard]] int Width(std::string_view text) const;
    [[nodiscard]] int LeadWidth(std::string_view text) const;
    void BackspaceUnindent(TSynEditCaret& caret, int width);
    // Width of the nearest non-empty line above line lineNo (else of the line below it); its
    // 0-based index in sourceIndex.
    [[nodiscard]] int FindIndentSource(int lineNo, int& sourceIndex) const;
    // Indentation `width` cells wide for line lineNo; referenceIndex is the 0-based index of the
    // line whose tab and blank mix sbitCopySpaceTab starts from (outside the text: none).
    [[nodiscard]] std::string BuildIndentText(int lineNo, int width, int referenceIndex) const;
    // Exactly `width` cells: chars, extended by copies of fill, cut back, padded with blanks.
    [[nodiscard]] std::string FitIndentText(int width, std::string chars,
                                            std::string_view fill) const;

    // Smart indent's share of FinishCommand.
    [[nodiscard]] int SmartIndentUnit() const;
    void DedentClosingBrace(TSynEditCaret& caret);

    TSynBeautifierIndentType indentType_ = sbitSpace;
    bool smartIndent_ = false;
    mutable int tabWidth_ = 0; // of the target lines, measured once per operation
};

} // namespace quillet
