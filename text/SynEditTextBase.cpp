// Shared behaviour of every line list: update brackets, whole-text access, undo and redo of a
// group.
#include "text/SynEditTextBase.h"

#include "platform/scope_guard.h"
#include "text/SynEditLogicalPhysical.h"

#include <algorithm>

namespace quillet {

// Builds whole-text access, column conversion, update brackets and group replay on the virtual
// calls that a concrete line list supplies. Replacing the text clears the list and refills it from
// split lines inside one update bracket. Columns of stored lines go through the convertor, while
// loose text is measured afresh on each call. Undo and redo share one routine, which pops a group
// from one list while the other holds a block open for the reverse.
int TSynEditStringsBase::LineBytesRun(int index, std::span<std::string_view> out) const {
    const int filled = std::clamp(Count() - index, 0, int(out.size()));
    for (int i = 0; i < filled; ++i)
        out[std::size_t(i)] = LineBytes(index + i);
    return filled;
}

// Empty text gives no lines, and a final break adds no empty line: "a\n" gives just "a".
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // A CR LF or LF CR pair is one break; a doubled CR or LF is two.
        if (i + 1 < n && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
            i += 2;
        else
            i += 1;
        // For "a\r\n\nb" the CR LF pair moves the start to 3 and the lone LF moves it to 4, giving
        // "a", "" and "b".
        start = i;
    }
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

TSynEditStrings::TSynEditStrings()
    : convertor_(std::make_unique<TSynLogicalPhysicalConvertor>(this)) {}

TSynEditStrings::~TSynEditStrings() = default;

// The convertor counts lines from 0 and points count them from 1, hence the y - 1; the returned
// point keeps its y.
TPoint TSynEditStrings::BytePointToCellPoint(TPoint bytePoint) const {
    return {convertor_->ByteToCell(bytePoint.y - 1, bytePoint.x), bytePoint.y};
}

TPoint TSynEditStrings::CellPointToBytePoint(TPoint cellPoint) const {
    return {convertor_->CellToByte(cellPoint.y - 1, cellPoint.x), cellPoint.y};
}

int TSynEditStrings::ByteColumnToCellColumn(std::string_view text, int index, int byteX) const {
    TPhysicalCharWidths widths(text.size());
    if (!text.empty()) ComputeCharWidths(text, index, widths.data());
    int colOffset = 0;
    return TSynLogicalPhysicalConvertor::ByteToCellIn(widths.data(), int(widths.size()), byteX,
                                                      colOffset, index);
}

int TSynEditStrings::CellColumnToByteColumn(std::string_view text, int index, int cellX) const {
    TPhysicalCharWidths widths(text.size());
    if (!text.empty()) ComputeCharWidths(text, index, widths.data());
    int colOffset = 0;
    return TSynLogicalPhysicalConvertor::CellToByteIn(widths.data(), int(widths.size()), cellX,
                                                      colOffset);
}

void TSynEditStrings::BeginUpdate() {
    if (updateCount_++ == 0) ChangeUpdateState(true, this);
}

// An end without a begin is ignored, so the count never drops below zero. The count is lowered
// first, so UpdateCount() already reads 0 while the closing state change runs.
void TSynEditStrings::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) ChangeUpdateState(false, this);
}

// The kind of break is not kept: "a\r\nb" set through SetText comes back as "a\nb\n".
std::string TSynEditStrings::Text() const {
    std::string out;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        out += LineBytes(i);
        out += '\n';
    }
    return out;
}

// The lines are cleared before `text` is split, so `text` must not view this list's own bytes.
void TSynEditStrings::SetText(std::string_view text) {
    TSynUpdateGuard update(*this);
    Clear();
    AddStrings(SplitLines(text));
}

void TSynEditStrings::SendHighlightChanged(int index, int count) {
    NotifyLines(TSynNotifyKind::HighlightChanged, {.sender = this, .index = index, .count = count});
}

namespace {

// Pops the newest group of `from`, replays it newest item first into `to`, and hands the clean
// mark over when `from` reaches its own.
bool ReplayGroup(TSynEditStrings& lines, TSynEditUndoList& from, TSynEditUndoList& to, bool undoing,
                 const TSynItemReplayer& replayer) {
    TSynEditUndoGroupPtr group = from.PopGroup();
    if (!group) return false;
    {
        if (undoing)
            lines.SetUndoing(true);
        else
            lines.SetRedoing(true);
        to.OpenBlock();
        to.SetBlockReason(group->Reason());
        if (undoing)
            from.Lock();
        else
            to.SetReplayingRedo(true);
        // Runs at the end of the inner block, so the block is closed and the state reset before
        // the clean mark is looked at.
        TScopeGuard close([&] {
            if (undoing) from.Unlock();
            to.CloseBlock();
            to.SetReplayingRedo(false); // also when the block kept no group
            if (undoing)
                lines.SetUndoing(false);
            else
                lines.SetRedoing(false);
        });
        // Taking the last item first undoes A, B as B, A; reverses recorded in that order are then
        // redone as A, B.
        while (TSynEditUndoItemPtr item = group->PopLast()) {
            if (replayer && replayer(*item)) continue;
            if (undoing)
                lines.ApplyUndo(*item);
            else
                lines.ApplyRedo(*item);
        }
    }
    if (from.AtCleanMark()) to.SetCleanMark();
    return true;
}

} // namespace

bool TSynEditStrings::UndoGroup(const TSynItemReplayer& replayer) {
    return ReplayGroup(*this, Undos(), Redos(), true, replayer);
}

bool TSynEditStrings::RedoGroup(const TSynItemReplayer& replayer) {
    return ReplayGroup(*this, Redos(), Undos(), false, replayer);
}

} // namespace quillet
