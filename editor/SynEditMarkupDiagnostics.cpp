// Wavy underlines for a checker's findings, cut at the cells their byte ranges cover.
#include "editor/SynEditMarkupDiagnostics.h"

#include "text/SynEditLogicalPhysical.h"
#include "text/SynEditTextBase.h"

#include <algorithm>

namespace quillet {

namespace {

// Keeps a checker's marks as byte ranges sorted by start and turns those crossing a line into cell
// spans when that line is painted. The spans are cached for one line under spansLine_; new marks
// or a text change drop the cache, and a query for another line rebuilds it. Where marks overlap,
// the lower severity number is the worse one and wins.
constexpr TColor Rgb(int r, int g, int b) {
    return TColor(r | (g << 8) | (b << 16));
}

int Index(TSynDiagnosticSeverity s) {
    // Clamped so that a severity cast from an outside number still picks a valid slot: 0 gives
    // index 0 and 9 gives index 3.
    return std::clamp(int(s), 1, 4) - 1;
}

} // namespace

TSynEditMarkupDiagnostics::TSynEditMarkupDiagnostics() {
    MarkupInfo().Clear();
    const TColor defaults[4] = {Rgb(0xE0, 0x10, 0x10), Rgb(0xD0, 0x90, 0x00), Rgb(0x20, 0x70, 0xE0),
                                Rgb(0x80, 0x80, 0x80)};
    for (int i = 0; i < 4; ++i) {
        TSynSelectedColor& c = colors_[std::size_t(i)];
        c.Clear();
        c.SetFrameColor(defaults[i]);
        c.SetFrameStyle(TSynLineStyle::slsWaved);
        c.SetFrameEdges(TSynFrameEdges::sfeBottom);
    }
}

void TSynEditMarkupDiagnostics::SetSeverityColor(TSynDiagnosticSeverity severity, TColor color) {
    colors_[std::size_t(Index(severity))].SetFrameColor(color);
    InvalidateMarks(marks_);
}

TColor TSynEditMarkupDiagnostics::SeverityColor(TSynDiagnosticSeverity severity) const {
    return colors_[std::size_t(Index(severity))].FrameColor();
}

void TSynEditMarkupDiagnostics::InvalidateMarks(const std::vector<TSynDiagnosticMark>& marks) {
    for (const TSynDiagnosticMark& m : marks)
        InvalidateSynLines(m.startLine, std::max(m.startLine, m.endLine));
}

void TSynEditMarkupDiagnostics::SetDiagnostics(std::vector<TSynDiagnosticMark> marks) {
    // A reversed range shrinks to an empty one at its start: 5:8 to 5:3 becomes 5:8 to 5:8, which
    // BuildSpans still gives a visible width.
    for (TSynDiagnosticMark& m : marks) {
        if (m.endLine < m.startLine || (m.endLine == m.startLine && m.endByte < m.startByte)) {
            m.endLine = m.startLine;
            m.endByte = m.startByte;
        }
    }
    // Sorting by start is what lets the scans below stop at the first mark beginning after their
    // line. A stable sort keeps the checker's order for marks with the same start.
    std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) {
        return a.startLine != b.startLine ? a.startLine < b.startLine : a.startByte < b.startByte;
    });
    InvalidateMarks(marks_);
    marks_ = std::move(marks);
    // The cached spans were cut from the old marks, and a query for the same line would otherwise
    // reuse them.
    spansLine_ = -1;
    InvalidateMarks(marks_);
}

const TSynDiagnosticMark* TSynEditMarkupDiagnostics::MarkAt(int byteX, int lineNo) const {
    const TSynDiagnosticMark* best = nullptr;
    for (const TSynDiagnosticMark& m : marks_) {
        // Ends are not sorted, so a long mark from far above may still cover this line; just the
        // starts allow an early stop.
        if (m.startLine > lineNo) break;
        const bool empty = m.startLine == m.endLine && m.startByte == m.endByte;
        const bool afterStart = lineNo > m.startLine || byteX >= m.startByte;
        // An empty mark fails byteX < endByte at its own column, hence the extra clause.
        const bool beforeEnd = lineNo < m.endLine || byteX < m.endByte ||
                               (empty && lineNo == m.startLine && byteX == m.startByte);
        if (!afterStart || !beforeEnd) continue;
        // The strict comparison keeps the earlier mark when severities are equal.
        if (!best || m.severity < best->severity) best = &m;
    }
    return best;
}

int TSynEditMarkupDiagnostics::NextMark(int byteX, int lineNo, bool forward) const {
    if (marks_.empty()) return -1;
    const auto after = [&](const TSynDiagnosticMark& m) {
        return m.startLine > lineNo || (m.startLine == lineNo && m.startByte > byteX);
    };
    const auto before = [&](const TSynDiagnosticMark& m) {
        return m.startLine < lineNo || (m.startLine == lineNo && m.startByte < byteX);
    };
    // Both directions skip a mark starting exactly at the position, so repeated calls move on.
    // With marks at 2:1 and 7:4, going forward from 7:4 wraps to index 0 and going backward from
    // 2:1 wraps to index 1.
    if (forward) {
        for (std::size_t i = 0; i < marks_.size(); ++i)
            if (after(marks_[i])) return int(i);
        return 0;
    }
    for (std::size_t i = marks_.size(); i-- > 0;)
        if (before(marks_[i])) return int(i);
    return int(marks_.size()) - 1;
}

int TSynEditMarkupDiagnostics::WorstSeverityOnLine(int lineNo) const {
    int worst = 0;
    for (const TSynDiagnosticMark& m : marks_) {
        if (m.startLine > lineNo) break;
        if (lineNo > std::max(m.startLine, m.endLine)) continue;
        // Zero means nothing found yet and has to be tested first, since it is lower than the real
        // severities.
        if (worst == 0 || int(m.severity) < worst) worst = int(m.severity);
    }
    return worst;
}

int TSynEditMarkupDiagnostics::CellOf(int lineNo, int byteX) const {
    const TSynEditStrings* lines = Lines();
    if (!lines || lineNo < 1 || lineNo > lines->Count()) return byteX;
    const int length = int(lines->LineBytes(lineNo - 1).size());
    // Marks can be older than the text, so a column past a shortened line is pulled back to length
    // + 1, the place just after its last byte.
    byteX = std::clamp(byteX, 1, length + 1);
    return lines->LogicalPhysicalConvertor().ByteToCell(lineNo - 1, byteX);
}

void TSynEditMarkupDiagnostics::BuildSpans(int lineNo) {
    spansLine_ = lineNo;
    spans_.clear();
    const TSynEditStrings* lines = Lines();
    const int length = lines && lineNo >= 1 && lineNo <= lines->Count()
                           ? int(lines->LineBytes(lineNo - 1).size())
                           : 0;
    for (const TSynDiagnosticMark& m : marks_) {
        if (m.startLine > lineNo) break;
        if (lineNo > m.endLine) continue;
        // On a line between the first and the last the mark covers the whole text, from byte 1 to
        // length + 1.
        int startByte = lineNo == m.startLine ? m.startByte : 1;
        int endByte = lineNo == m.endLine ? m.endByte : length + 1;
        startByte = std::clamp(startByte, 1, length + 1);
        endByte = std::clamp(endByte, startByte, length + 1);
        int startCell = CellOf(lineNo, startByte);
        int endCell = CellOf(lineNo, endByte);
        if (endCell <= startCell) {
            // No width (or at the line's end): the character there, or one cell after the text.
            if (startByte <= length && lines) {
                const int cells =
                    lines->LogicalPhysicalConvertor().CharCellsAt(lineNo - 1, startByte);
                // A character that reports no width still gets one cell, or the mark would be
                // invisible.
                endCell = startCell + std::max(1, cells);
            } else if (length > 0 && startByte > length) {
                // At the end of a line: the last character, so the line shows it.
                startCell = CellOf(lineNo, length);
                // In a line of 10 bytes, a mark at 11 underlines from the cell of byte 10 to the
                // cell of byte 11.
                endCell = CellOf(lineNo, length + 1);
                if (endCell <= startCell) endCell = startCell + 1;
            } else {
                // An empty line has no character to underline, so one cell is marked after the
                // start.
                endCell = startCell + 1;
            }
        }
        spans_.push_back({startCell, endCell, int(m.severity)});
    }
}

void TSynEditMarkupDiagnostics::PrepareMarkupForRow(int lineNo) {
    BuildSpans(lineNo);
}

const TSynSelectedColor* TSynEditMarkupDiagnostics::GetMarkupAttributeAtRowCol(int lineNo,
                                                                               int cellX) {
    if (marks_.empty()) return nullptr;
    if (spansLine_ != lineNo) BuildSpans(lineNo);
    const TSpan* best = nullptr;
    for (const TSpan& s : spans_)
        if (cellX >= s.startCell && cellX < s.endCell && (!best || s.severity < best->severity))
            best = &s;
    if (!best) return nullptr;
    TSynSelectedColor& color = colors_[std::size_t(std::clamp(best->severity, 1, 4) - 1)];
    // The bounds are written into the colour shared by that severity, so a later query may change
    // them; use the result before asking again.
    color.SetFrameBoundsPhys(best->startCell, best->endCell - 1);
    return &color;
}

int TSynEditMarkupDiagnostics::GetNextMarkupColAfterRowCol(int lineNo, int cellX) {
    if (marks_.empty()) return -1;
    if (spansLine_ != lineNo) BuildSpans(lineNo);
    int next = -1;
    // Ends count as well as starts. Spans 3 to 10 and 5 to 7 give 5, 7 and 10 from cell 3 onward,
    // so the painter asks again wherever the winning mark may change.
    for (const TSpan& s : spans_)
        for (const int x : {s.startCell, s.endCell})
            if (x > cellX && (next < 0 || x < next)) next = x;
    return next;
}

} // namespace quillet
