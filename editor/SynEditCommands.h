// Command execution: how one editor command runs (events, hooks, undo block), the word breaker,
// and what every built-in command does to the text, the caret and the selection.
#pragma once

#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditModel.h"
#include "editor/SynEditTypes.h"
#include "platform/handler_list.h"
#include "platform/types.h"
#include "text/SynEditUndo.h"

#include <bitset>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TCustomSynEdit;
class TSynEditCommandSite;
class TSynEditModel;
class TSynEditStrings;

// ---- word breaker

// Character classes for word moves and word selection. Word characters are derived: every byte
// from 1 to 255 that is neither white nor a word break.
class TSynWordBreaker {
public:
    using TCharSet = std::bitset<256>;

    TSynWordBreaker() { Reset(); }
    void Reset();

    [[nodiscard]] const TCharSet& IdentChars() const { return identChars_; }
    void SetIdentChars(const TCharSet& chars) { identChars_ = chars; }
    [[nodiscard]] const TCharSet& WhiteChars() const { return whiteChars_; }
    void SetWhiteChars(const TCharSet& chars);
    [[nodiscard]] const TCharSet& WordBreakChars() const { return wordBreakChars_; }
    void SetWordBreakChars(const TCharSet& chars);
    [[nodiscard]] const TCharSet& WordChars() const { return wordChars_; }

    // Positions are 1-based byte columns of `s`; -1 means "no position".
    [[nodiscard]] bool IsInWord(std::string_view s, int x) const;
    [[nodiscard]] bool IsAtWordStart(std::string_view s, int x) const;
    [[nodiscard]] int NextWordStart(std::string_view s, int x, bool countCurrent) const;
    // The position after the run of characters of one class (word, break, white) starting at x.
    [[nodiscard]] int NextBoundary(std::string_view s, int x) const;
    // The position right after the end of the next (or current) word.
    [[nodiscard]] int NextWordEnd(std::string_view s, int x, bool countCurrent) const;
    // The first character of the word before x (or the one x is in, with countCurrent).
    [[nodiscard]] int PrevWordStart(std::string_view s, int x, bool countCurrent) const;

private:
    [[nodiscard]] bool IsWordChar(std::string_view s, int x) const {
        return wordChars_[static_cast<unsigned char>(s[std::size_t(x - 1)])];
    }
    void UpdateWordChars();

    TCharSet identChars_;
    TCharSet whiteChars_;
    TCharSet wordBreakChars_;
    TCharSet wordChars_;
};

// ---- undo items of block indentation; the editor's undo replays them against its model

class TSynEditUndoIndent final : public TSynEditModelUndoItem {
public:
    TSynEditUndoIndent(int firstLineNo, int lastLineNo, int width)
        : firstLineNo_(firstLineNo), lastLineNo_(lastLineNo), width_(width) {}
    [[nodiscard]] std::string DebugText() const override;
    using TSynEditModelUndoItem::Replay;
    bool Replay(TSynEditModel& model) override;
    int firstLineNo_, lastLineNo_, width_;
};

// The leading white space removed from each line, joined by LF. Where a tab was cut, blanks
// stand in for the rest of its width; their count per line is kept so that undo removes them
// before putting the cut piece back.
class TSynEditUndoUnIndent final : public TSynEditModelUndoItem {
public:
    TSynEditUndoUnIndent(int firstLineNo, int lastLineNo, std::string removed,
                         std::vector<int> filled)
        : firstLineNo_(firstLineNo), lastLineNo_(lastLineNo), removed_(std::move(removed)),
          filled_(std::move(filled)) {}
    [[nodiscard]] std::string DebugText() const override;
    using TSynEditModelUndoItem::Replay;
    bool Replay(TSynEditModel& model) override;
    int firstLineNo_, lastLineNo_;
    std::string removed_;
    std::vector<int> filled_; // per line from the first
};

// ---- command hooks

// (editor, afterProcessing, handled, command, aChar, data, handlerData); setting handled before
// processing cancels the command.
using THookedCommandEvent = std::function<void(TCustomSynEdit& editor, bool afterProcessing,
                                               bool& handled, TSynEditorCommand& command,
                                               std::string& aChar, void* data, void* handlerData)>;

struct THookedCommandHandlerEntry {
    THookedCommandEvent event;
    void* handlerData;
};

// ---- the command processor

// Runs commands on one model; what lies beyond the text it asks of its site.
class TSynEditCommands {
public:
    TSynEditCommands(TSynEditModel& model, TSynEditCommandSite& site);
    ~TSynEditCommands();
    TSynEditCommands(const TSynEditCommands&) = delete;
    TSynEditCommands& operator=(const TSynEditCommands&) = delete;

    void RunCommand(TSynEditorCommand command, std::string_view aChar, void* data);
    // The built-in effect of a code IsBuiltInCommand accepts.
    void ApplyCommand(TSynEditorCommand command, const std::string& aChar, void* data);

    void RegisterCommandHook(const void* key, THookedCommandEvent event, void* handlerData);
    void UnregisterCommandHook(const void* key);
    void NotifyCommandHooks(bool afterProcessing, TSynEditorCommand& command, std::string& aChar,
                            void* data);

    bool Undo();
    bool Redo();

    [[nodiscard]] TSynWordBreaker& WordBreaker() { return wordBreaker_; }
    // Byte positions (column, line) of the word moves.
    [[nodiscard]] TPoint NextWordPoint(bool forDelete);
    [[nodiscard]] TPoint PreviousWordPoint();
    // The same as cells.
    [[nodiscard]] TPoint NextWordCell();
    [[nodiscard]] TPoint PreviousWordCell();
    // The word around a byte point: [start, end) byte columns; both the point's column when the
    // point is not in a word.
    void WordBoundsAt(TPoint bytePoint, int& startX, int& endX);
    [[nodiscard]] std::string WordAt(TPoint bytePoint);
    // The double click's word selection; the caret goes to the word's end.
    void SelectWordAt(TPoint bytePoint);

    // The bracket (or quote) matching the one at a cell; (-1, -1) when none.
    TPoint FindBracketPartner(TPoint cell, bool withNeighbours, bool placeCaret, bool selectPair,
                              bool visibleOnly);
    void JumpToMatchingBracket();

    void IndentBlock();
    void UnindentBlock();
    void InsertTabAtCaret();
    // The current language's comment on the caret line or the selected lines, or off them when
    // every non-blank one has it (SynEditToggleComment.cpp).
    void ToggleComment();

    // -- auto-close: typed brackets and quotes bring their partner (off by default)
    [[nodiscard]] bool AutoClose() const { return autoClose_; }
    void SetAutoClose(bool value) { autoClose_ = value; }

private:
    TSynEditStrings& Text() const;
    [[nodiscard]] std::string LineText(int lineNo) const;
    [[nodiscard]] int LineLength(int lineNo) const;
    void EnsureOneLine();
    // The test several text commands begin with; true when the selection was typed over.
    bool TypeOverSelection(std::string_view text);
    void ApplyMove(TSynEditorCommand move, TSynEditorCommand command, void* data);
    void ApplyEdit(TSynEditorCommand command, const std::string& aChar);
    void ShiftCaretColumns(int delta);
    void ShiftCaretLines(int delta);
    // Up, Down, Home and End by rows while lines wrap (SynEditWrapMoves.cpp); false when the
    // move is left to the line-based code.
    bool ApplyWrappedMove(TSynEditorCommand move);
    void MoveToLineStart(bool toTextStart);
    void MoveToLineEnd();
    void TypeChar(const std::string& aChar);
    void DeleteLastChar();
    void DeleteChar();
    // Deletes from the caret to `to` (or from `to` to the caret) through the internal selection.
    void DeleteToPoint(TPoint to, bool keepFillAtCaret);
    void DeleteLine();
    void LineBreak(bool moveCaret);
    [[nodiscard]] std::string MakeTabFill(int cellX, int width) const;
    bool SelectedLineRange(int& firstLineNo, int& lastLineNo) const;
    void KeepLineStarts(TPoint anchor, TPoint end);
    bool ReplayItem(TSynEditUndoItem& item);
    // The line `delta` visible lines away; folded lines will be skipped here.
    [[nodiscard]] int VisibleLineOffset(int lineNo, int delta) const;
    [[nodiscard]] bool TryBracketAt(int x, int y, bool visibleOnly, TPoint& found);
    // Auto-close's share of typing and Backspace; true when it did the whole command.
    bool AutoCloseChar(const std::string& aChar);
    bool AutoCloseBackspace();
    [[nodiscard]] bool InStringOrComment(TPoint bytePoint);

    TSynEditModel& model_;
    TSynEditCommandSite& site_;
    TSynWordBreaker wordBreaker_;
    THandlerList<THookedCommandHandlerEntry> hooks_; // keyed for unregistering
    int changedFirst_ = -1;
    int changedLast_ = -1;
    bool autoClose_ = false;
};

} // namespace quillet
