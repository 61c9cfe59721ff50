// Line operations on the model: each builds on the store's six editing operations only.
#include "editor/SynEditLineOperations.h"

#include "editor/SynEditModel.h"
#include "editor/SynEditRowMap.h"
#include "text/SynEditLogicalPhysical.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillet {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int LeadingBlanks(std::string_view line) {
    int n = 0;
    while (n < int(line.size()) && IsBlank(line[std::size_t(n)]))
        ++n;
    return n;
}

int TrailingBlanks(std::string_view line) {
    int n = 0;
    while (n < int(line.size()) && IsBlank(line[line.size() - 1 - std::size_t(n)]))
        ++n;
    return n;
}

// The caret and selection before the operation, to put back shifted by whole lines.
struct TPlace {
    TPoint caret, anchor, end;
    TSynSelectionMode mode;
    bool selected;
};

TPlace PlaceOf(TSynEditModel& model) {
    const TSynEditSelection& selection = model.BlockSelection();
    return {model.LogicalCaretXY(), selection.AnchorPoint(), selection.EndPoint(),
            selection.ActiveMode(), selection.HasSelection()};
}

void Restore(TSynEditModel& model, const TPlace& place, int lineDelta = 0) {
    TSynEditStrings& text = model.TextView();
    // A point shifted past the last line (a selection ending in column 1 of the line that moved
    // away) stands at the end of the last line instead.
    auto shifted = [&](TPoint p) {
        const int y = p.y + lineDelta;
        if (y > text.Count() && text.Count() > 0)
            return TPoint{int(text.LineBytes(text.Count() - 1).size()) + 1, text.Count()};
        return TPoint{p.x, std::max(y, 1)};
    };
    if (place.selected)
        model.SetCaretAndSelection(shifted(place.caret), shifted(place.anchor), shifted(place.end),
                                   place.mode);
    else
        model.SetLogicalCaretXY(shifted(place.caret));
}

// The lines a line command acts on: those the selection touches (a selection ending in column 1
// leaves that line out), else the caret line.
struct TSpan {
    int first, last;
};

TSpan SpanOf(TSynEditModel& model) {
    const TSynEditSelection& selection = model.BlockSelection();
    const int count = model.TextView().Count();
    if (!selection.HasSelection()) {
        const int y = std::min(model.LogicalCaretXY().y, std::max(count, 1));
        return {y, y};
    }
    const TPoint first = selection.FirstPoint(), last = selection.LastPoint();
    int lastLine = last.y;
    if (last.x == 1 && lastLine > first.y && selection.ActiveMode() != smLine) --lastLine;
    return {first.y, std::min(lastLine, count)};
}

std::string LineAt(TSynEditStrings& text, int lineNo) {
    return std::string(text.LineBytes(lineNo - 1));
}

// Replaces the bytes [x, x + count) of a line, touching the store only where they differ.
void ReplaceBytes(TSynEditStrings& text, int lineNo, int x, int count, std::string_view bytes) {
    if (count > 0) text.DeleteText(x, lineNo, count);
    if (!bytes.empty()) text.InsertText(x, lineNo, bytes);
}

void ReplaceLine(TSynEditStrings& text, int lineNo, std::string_view bytes) {
    const std::string old = LineAt(text, lineNo);
    if (old != bytes) ReplaceBytes(text, lineNo, 1, int(old.size()), bytes);
}

// A new line after `lineNo` (0: before the first), made by breaking that line at its end: a mark
// in column 1 stays on the line an edit at column 1 begins on, so a row inserted in front of a
// marked line would take its mark. Before the first line there is no line to break, so a
// column-1 mark of line 1 stays on the new line 1.
void InsertLineAfter(TSynEditStrings& text, int lineNo, std::string_view bytes) {
    if (lineNo < 1) {
        text.InsertLineRun(1, 1, bytes);
        return;
    }
    text.BreakLine(int(text.LineBytes(lineNo - 1).size()) + 1, lineNo);
    if (!bytes.empty()) text.InsertText(1, lineNo + 1, bytes);
}

void DuplicateLines(TSynEditModel& model) {
    TSynEditStrings& text = model.TextView();
    if (text.Count() == 0) text.Add({});
    const TPlace place = PlaceOf(model);
    const TSynEditSelection& selection = model.BlockSelection();
    // Lines selected from their first column to the end of the text (where no line follows to
    // end the selection in column 1) are whole lines too: a copy of the text would join the
    // copy's first line to the last one.
    const TPoint first = selection.FirstPoint(), last = selection.LastPoint();
    const bool toTheEnd = first.x == 1 && last.y > first.y && last.y == text.Count() &&
                          last.x > int(text.LineBytes(last.y - 1).size());
    if (place.selected && place.mode == smNormal && !toTheEnd) {
        // The selected text again right after it; the copy is selected.
        const std::string copy = model.SelText();
        model.SetCaretAndSelection(last, last, last, smNormal);
        model.SetSelTextPrimitive(smNormal, copy);
        const TPoint end = model.LogicalCaretXY();
        model.SetCaretAndSelection(end, last, end, smNormal);
        return;
    }
    // Whole lines: the copies go below, caret and selection move onto them.
    const TSpan span = SpanOf(model);
    const int n = span.last - span.first + 1;
    for (int i = 0; i < n; ++i)
        InsertLineAfter(text, span.last + i, LineAt(text, span.first + i));
    Restore(model, place, n);
}

// The lines a shown line stands for on screen: itself and the lines a collapsed fold below it
// hides.
int ShownBlockEnd(const TSynEditRowMap& rows, int count, int lineNo) {
    const int pos = rows.ViewPosOfLine(lineNo);
    return pos < rows.Count() ? rows.LineOfViewPos(pos + 1) - 1 : count;
}

int ShownBlockStart(const TSynEditRowMap& rows, int lineNo) {
    return rows.IsLineHidden(lineNo) ? rows.LineOfViewPos(rows.ViewPosOfLine(lineNo)) : lineNo;
}

// Copies lines first..last to follow line `after` (outside them) and deletes them where they
// were; the site carries their marks and collapsed folds to the copy.
void Relocate(TSynEditStrings& text, TSynLineOperationSite& site, int first, int last, int after) {
    const int n = last - first + 1;
    std::vector<std::string> lines;
    for (int y = first; y <= last; ++y)
        lines.push_back(LineAt(text, y));
    site.CarryLines(first, last, after < first ? after + 1 - first : after - last, [&] {
        for (int i = 0; i < n; ++i)
            InsertLineAfter(text, after + i, lines[std::size_t(i)]);
        text.DeleteLineRun(after < first ? first + n : first, n);
    });
}

// Moving a run of lines moves the shown block next to it (one line, or a collapsed fold with its
// keyword line) to the other side, so the run's rows, and the marks and folds on them, only
// shift; the site carries the block's own marks and folds over to its copy. A run ending on a
// collapsed fold's line takes the fold's lines along.
void MoveLines(TSynEditModel& model, TSynLineOperationSite& site, int direction) {
    TSynEditStrings& text = model.TextView();
    const int count = text.Count();
    if (count == 0) return;
    const TSynEditRowMap& rows = site.Rows();
    const TPlace place = PlaceOf(model);
    TSpan span = SpanOf(model);
    span.first = ShownBlockStart(rows, span.first);
    span.last = ShownBlockEnd(rows, count, span.last);
    int blockFirst, blockLast;
    if (direction < 0) {
        if (span.first <= 1) return;
        blockFirst = ShownBlockStart(rows, span.first - 1);
        blockLast = span.first - 1;
    } else {
        if (span.last >= count) return;
        blockFirst = span.last + 1;
        blockLast = ShownBlockEnd(rows, count, blockFirst);
    }
    const int blockLength = blockLast - blockFirst + 1;
    if (direction < 0)
        Relocate(text, site, blockFirst, blockLast, span.last);
    else if (span.first > 1)
        Relocate(text, site, blockFirst, blockLast, span.first - 1);
    else // no line above the run to break: the run goes below the block instead
        Relocate(text, site, span.first, span.last, blockLast);
    Restore(model, place, direction < 0 ? -blockLength : blockLength);
}

// Joins the lines of the span (the caret line with the next one without a selection): the
// indentation of each joined line goes and one blank separates the pieces.
void JoinSpan(TSynEditModel& model) {
    TSynEditStrings& text = model.TextView();
    TSpan span = SpanOf(model);
    if (span.last == span.first) ++span.last;
    span.last = std::min(span.last, text.Count());
    if (span.last <= span.first) return;
    int joinX = 1;
    for (int k = span.first; k < span.last; ++k) {
        const std::string next = LineAt(text, span.first + 1);
        const int lead = LeadingBlanks(next);
        if (lead > 0) text.DeleteText(1, span.first + 1, lead);
        const std::string line = LineAt(text, span.first);
        const bool separate = !line.empty() && !IsBlank(line.back()) && lead < int(next.size());
        joinX = int(line.size()) + 1;
        text.JoinLines(span.first, separate ? " " : "");
    }
    model.SetLogicalCaretXY({joinX, span.first});
}

char ChangedCase(char c, bool upper) {
    if (upper && c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    return c;
}

// ASCII letters of the selection change case; other bytes (and so every UTF-8 sequence) stay.
void ChangeCase(TSynEditModel& model, bool upper) {
    const TSynEditSelection& selection = model.BlockSelection();
    if (!selection.HasSelection()) return;
    TSynEditStrings& text = model.TextView();
    const TPlace place = PlaceOf(model);
    const TPoint first = selection.FirstPoint(), last = selection.LastPoint();
    const TSynLogicalPhysicalConvertor& convertor = text.LogicalPhysicalConvertor();
    int leftCell = 0, rightCell = 0;
    if (place.mode == smColumn) {
        const int a = convertor.ByteToCell(first.y - 1, first.x);
        const int b = convertor.ByteToCell(last.y - 1, last.x);
        leftCell = std::min(a, b);
        rightCell = std::max(a, b);
    }
    for (int y = first.y; y <= std::min(last.y, text.Count()); ++y) {
        const std::string line = LineAt(text, y);
        const int length = int(line.size());
        int from = 1, to = length + 1; // bytes [from, to)
        if (place.mode == smColumn) {
            from = convertor.CellToByte(y - 1, leftCell);
            to = convertor.CellToByte(y - 1, rightCell);
        } else if (place.mode != smLine) {
            if (y == first.y) from = first.x;
            if (y == last.y) to = last.x;
        }
        from = std::clamp(from, 1, length + 1);
        to = std::clamp(to, from, length + 1);
        std::string piece = line.substr(std::size_t(from - 1), std::size_t(to - from));
        const std::string old = piece;
        for (char& c : piece)
            c = ChangedCase(c, upper);
        if (piece != old) ReplaceBytes(text, y, from, int(old.size()), piece);
    }
    Restore(model, place);
}

// Sorts the selected lines by their bytes; equal lines keep their order. Only lines that change
// are rewritten.
void SortSpan(TSynEditModel& model) {
    if (!model.BlockSelection().HasSelection()) return;
    TSynEditStrings& text = model.TextView();
    const TPlace place = PlaceOf(model);
    const TSpan span = SpanOf(model);
    if (span.last <= span.first) return;
    std::vector<std::string> lines;
    for (int y = span.first; y <= span.last; ++y)
        lines.push_back(LineAt(text, y));
    std::stable_sort(lines.begin(), lines.end());
    for (int y = span.first; y <= span.last; ++y)
        ReplaceLine(text, y, lines[std::size_t(y - span.first)]);
    Restore(model, place);
}

void TrimTrailingBlanks(TSynEditModel& model) {
    TSynEditStrings& text = model.TextView();
    TPlace place = PlaceOf(model);
    auto length = [&](int y) {
        return y >= 1 && y <= text.Count() ? int(text.LineBytes(y - 1).size()) : 0;
    };
    const int caretLength = length(place.caret.y), anchorLength = length(place.anchor.y),
              endLength = length(place.end.y);
    for (int y = 1; y <= text.Count(); ++y) {
        const std::string_view line = text.LineBytes(y - 1);
        if (const int n = TrailingBlanks(line); n > 0)
            text.DeleteText(int(line.size()) - n + 1, y, n);
    }
    // A caret or selection end that stood in blanks that went stands at its line's new end; one
    // beyond the old end (past the end of the line) stays where it was.
    auto keep = [&](TPoint& p, int oldLength) {
        const int now = length(p.y);
        if (p.x > now + 1 && p.x <= oldLength + 1) p.x = now + 1;
    };
    keep(place.caret, caretLength);
    keep(place.anchor, anchorLength);
    keep(place.end, endLength);
    Restore(model, place);
}

} // namespace

void RunLineOperation(TSynEditModel& model, TSynLineOperationSite& site,
                      TSynEditorCommand command) {
    TSynPaintLockGuard lock(model);
    switch (command) {
    case ecDuplicateLines:
        DuplicateLines(model);
        break;
    case ecMoveLinesUp:
        MoveLines(model, site, -1);
        break;
    case ecMoveLinesDown:
        MoveLines(model, site, 1);
        break;
    case ecJoinLines:
        JoinSpan(model);
        break;
    case ecUpperCase:
        ChangeCase(model, true);
        break;
    case ecLowerCase:
        ChangeCase(model, false);
        break;
    case ecSortLines:
        SortSpan(model);
        break;
    case ecTrimTrailingBlanks:
        TrimTrailingBlanks(model);
        break;
    default:
        break;
    }
}

} // namespace quillet
