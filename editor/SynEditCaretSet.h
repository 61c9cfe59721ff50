// Carets beside the primary one: where they stand, how they follow edits, how a command runs at
// each of them, how they merge, and the undo item that puts them all back.
#pragma once

#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditModel.h"
#include "platform/types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TSynEditStrings;

// One caret and its selection: byte points (column, line); the anchor equals the caret when
// nothing is selected. `cellOffset` places a caret inside a multi-cell character (a tab).
struct TSynCaretPlace {
    TPoint caret{1, 1};
    TPoint anchor{1, 1};
    int cellOffset = 0;
    // The cell Up and Down aim for while the caret keeps its column; 0: its own cell.
    int desiredCellX = 0;
    [[nodiscard]] bool HasSelection() const { return anchor != caret; }
    friend bool operator==(const TSynCaretPlace&, const TSynCaretPlace&) = default;
};

// What the carets need of the editor: its text and its primary caret with that caret's selection.
class TSynEditCaretSetSite {
public:
    virtual ~TSynEditCaretSetSite() = default;
    [[nodiscard]] virtual TSynEditStrings& CaretText() = 0;
    // The primary caret with its selection; its desiredCellX is set only while the caret keeps
    // its column for Up and Down.
    [[nodiscard]] virtual TSynCaretPlace PrimaryPlace() const = 0;
    // A normal selection from the anchor to the caret (none when they are equal), and the column
    // Up and Down aim for when the place has one.
    virtual void SetPrimaryPlace(const TSynCaretPlace& place) = 0;
    // The primary selection as a column block: its lines, left and right cells, the moving end's
    // line; false when it is not a column block over more than one line.
    [[nodiscard]] virtual bool PrimaryColumnBlock(int& firstLineNo, int& lastLineNo, int& leftCellX,
                                                  int& rightCellX, int& endLineNo) const = 0;
    virtual void SetPrimaryColumnBlock(int firstLineNo, int lastLineNo, int cellX,
                                       int endLineNo) = 0;
    // Deletes the selected text of the primary selection (in its mode).
    virtual void DeletePrimarySelection() = 0;
    // Puts `text` in place of the primary selection (at the caret without one), the caret after it.
    virtual void ReplacePrimarySelection(std::string_view text) = 0;
    // The extra carets or their selections changed: they need repainting.
    virtual void CaretsChanged() = 0;
};

// The extra carets. With none, every command runs on the primary caret as it always did.
class TSynEditCaretSet {
public:
    explicit TSynEditCaretSet(TSynEditCaretSetSite& site);
    ~TSynEditCaretSet();
    TSynEditCaretSet(const TSynEditCaretSet&) = delete;
    TSynEditCaretSet& operator=(const TSynEditCaretSet&) = delete;

    // Follows the edits of this text (the primary caret's view); nullptr stops following.
    void Follow(TSynEditStrings* text);

    [[nodiscard]] int Count() const { return int(places_.size()); }
    [[nodiscard]] bool Empty() const { return places_.empty(); }
    // The extra carets in text order.
    [[nodiscard]] const std::vector<TSynCaretPlace>& Places() const { return places_; }
    void SetPlaces(std::vector<TSynCaretPlace> places);
    [[nodiscard]] bool HasCaretOnLine(int lineNo) const;
    // Where the caret added last stands (a byte point); {-1, -1} when none was added.
    [[nodiscard]] TPoint NewestCaret() const { return newest_; }
    // Back to the primary caret alone.
    void Clear();

    // -- the caret commands
    // A caret on the line above the topmost caret (below the bottommost), in the primary caret's
    // cell column; false at the text's edge.
    bool AddAbove();
    bool AddBelow();
    // Without a selection: selects the word at the caret. With one: a caret selecting the next
    // occurrence of the selected text (after the newest caret, around the text's end).
    bool AddNextOccurrence(const std::function<void(TPoint, int&, int&)>& wordBounds);

    // Whether `command` runs at every caret (or every line of a column block) now.
    [[nodiscard]] bool TakesCommand(TSynEditorCommand command, std::string_view aChar) const;
    [[nodiscard]] bool Running() const { return running_; }
    // Runs a command TakesCommand accepted; applyOne runs it on the primary caret alone.
    void RunAtEach(TSynEditorCommand command, const std::function<void()>& applyOne);

    // -- the clipboard
    // The selected text of every caret joined by LF, in text order; empty when no extra caret
    // has one (the primary selection is copied as usual then).
    [[nodiscard]] std::string CopiedText() const;
    // Pastes at every caret (or line of a column block), one line of `text` each when the counts
    // match; false when there is neither (the usual paste goes on).
    bool PasteAtEach(std::string_view text);

private:
    void LinesEdited(int lineNo, int byteX, int byteLen, int lineBreaks);
    // Every caret (primary first) during a run.
    void RunAll(const std::function<void(int index)>& applyAt);
    // Turns a column block into a caret on each of its lines, its text deleted first when
    // `deleteText`; false when the primary selection is no such block.
    struct TBlock {
        int firstLineNo = 0, lastLineNo = 0, endLineNo = 0;
    };
    bool ColumnBlockToCarets(bool deleteText, TBlock& block);
    // A column block again, at the primary caret's new cell.
    void CaretsToColumnBlock(const TBlock& block);
    void Merge(TSynCaretPlace& primary);
    [[nodiscard]] TSynCaretPlace PlaceAtCell(int lineNo, int cellX, bool pastEnd) const;
    [[nodiscard]] TSynCaretPlace PlaceBelowOrAbove(int lineNo, const TSynCaretPlace& primary) const;
    [[nodiscard]] int CellOf(const TSynCaretPlace& place) const;
    [[nodiscard]] std::string TextBetween(TPoint first, TPoint last) const;

    TSynEditCaretSetSite& site_;
    TSynEditStrings* text_ = nullptr;
    std::vector<TSynCaretPlace> places_;
    bool running_ = false;
    bool columnRun_ = false;
    TSynEditorCommand command_ = ecNone;
    TPoint newest_{-1, -1}; // where the newest caret's selection ends
};

// The primary caret and selection of the moment an undo block opened or closed, with every other
// caret; replaying it puts them all back (and records an equal item for the way back).
class TSynEditUndoCarets final : public TSynEditModelUndoItem {
public:
    TSynEditUndoCarets(TPoint caretCell, TPoint anchor, TPoint end, TSynSelectionMode mode,
                       std::vector<TSynCaretPlace> places)
        : caretCell_(caretCell), anchor_(anchor), end_(end), mode_(mode),
          places_(std::move(places)) {}
    [[nodiscard]] bool SameContent(const TSynEditUndoItem& other) const override;
    [[nodiscard]] std::string DebugText() const override;
    [[nodiscard]] bool IsPositionOnly() const override { return true; }
    using TSynEditModelUndoItem::Replay;
    bool Replay(TSynEditModel& model) override;
    [[nodiscard]] const std::vector<TSynCaretPlace>& Places() const { return places_; }

private:
    TPoint caretCell_;
    TPoint anchor_, end_; // the primary selection's, bytes
    TSynSelectionMode mode_;
    std::vector<TSynCaretPlace> places_;
};

// The model's item for every caret, and its side of the carets' site; `changed` is told when the
// extra carets change.
[[nodiscard]] TSynEditUndoItemPtr MakeCaretsUndoItem(TSynEditModel& model);
[[nodiscard]] std::unique_ptr<TSynEditCaretSetSite>
MakeModelCaretSite(TSynEditModel& model, std::function<void()> changed);

} // namespace quillet
