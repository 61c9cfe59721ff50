// Word wrap: the layer between visible lines and screen rows that cuts a long line into rows.
#pragma once

#include "platform/types.h"
#include "text/SynEditTextBase.h"

#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quillet {

class TSynEditRowMap;
class TSynEditWrappedView;

// A place among the rows: a text line (1-based) and the part of it (0 is the line's first row).
struct TSynRowPos {
    int lineNo = 1;
    int part = 0;
    friend bool operator==(const TSynRowPos&, const TSynRowPos&) = default;
};

// One row of a wrapped line. Bytes are 0-based offsets into the line, cells the cells of the line
// before them (so the first cell of the row is startCell + 1 in the line's cell columns).
struct TSynWrapRow {
    int lineNo = -1; // -1: a row below the text
    int part = 0;
    bool last = true; // the line's last row
    int indent = 0;   // cells left blank before the text (continuation rows only)
    int lineRow = 0;  // the row the line would have without wrapping (folds ask by it)
    std::size_t startByte = 0;
    std::size_t endByte = 0;
    std::int64_t startCell = 0;
    std::int64_t endCell = 0;
};

// How a line is cut. Classes: 0 white, 1 word, 2 other (each its own word).
struct TSynWrapRules {
    int width = 80;         // cells per row, at least 1
    bool indentRows = true; // continuation rows start under the line's first text
    std::bitset<256> white; // bytes that are white space
    std::bitset<256> word;  // bytes that belong to words
};

// Where the rows of a line begin, and the indent of continuation rows. Measures `index` of
// `view` with its cell widths; every row holds at least one character; a row ends at the last
// place a word may break before the character that does not fit, or at that character when the
// row has no such place. A line of many rows keeps the start of every `step`-th row only; the
// rows between are cut again from there when asked for.
struct TSynLineWrap {
    const char* data = nullptr; // the bytes measured, to tell a line changed behind our back
    std::size_t size = 0;
    int parts = 1;
    int step = 1;
    std::vector<std::uint32_t> starts{0}; // rows 0, step, 2 * step, ...
    std::vector<std::int64_t> startCells{0};
    std::int64_t cells = 0; // of the whole line
    int indent = 0;
    // A line of many megabytes is cut as far as its rows are asked for: until then `parts` is
    // an estimate from the rows cut so far, and the cut goes on from the last row it reached.
    bool complete = true;
    int cutPart = 0;         // the last row cut
    std::size_t cutByte = 0; // where it starts
    std::int64_t cutCell = 0;
};
// Cuts an incomplete line on to row `part` (and a little beyond), or to its end.
void ExtendWrap(const TSynEditStrings& view, int index, const TSynWrapRules& rules,
                TSynLineWrap& wrap, int part);
// Lines of more bytes than this are cut as far as asked.
inline constexpr std::size_t kWrapInStepsBytes = std::size_t(4) << 20;
TSynLineWrap WrapLine(const TSynEditStrings& view, int index, const TSynWrapRules& rules);
// The starts (bytes, cells) of rows first .. first + count - 1 of a measured line, appended.
void WrapLineRows(const TSynEditStrings& view, int index, const TSynWrapRules& rules,
                  const TSynLineWrap& wrap, int first, int count, std::vector<std::size_t>& bytes,
                  std::vector<std::int64_t>& cells);

// The caret cell in row `pos` nearest to screen column `column` (0-based): past the end of an
// upper row, the row's last character.
TPoint CellInRow(const TSynEditWrappedView& wrap, const TSynEditStrings& view, TSynRowPos pos,
                 int column);

// Owned by the control while wrapping is on; the row map forwards its screen questions here.
// Lines are measured when asked and kept in a bounded cache; the row count of the whole text is
// an estimate (lines times the average rows of the lines measured so far) that never measures.
class TSynEditWrappedView {
public:
    TSynEditWrappedView(const TSynEditStrings& view, const TSynEditRowMap& rows);

    [[nodiscard]] const TSynWrapRules& Rules() const { return rules_; }
    // Forgets every measured line when the rules change.
    void SetRules(const TSynWrapRules& rules);
    // Everything measured is forgotten (tab width, font, folds changed).
    void Invalidate();
    // Folds opened or closed: the rows on screen are asked again; lines keep their measure.
    void FoldsChanged() { ++generation_; }
    // Lines [index, index + count) (0-based) changed their text. Measured lines are measured
    // again at once, to learn whether the rows below them moved.
    void LinesChanged(int index, int count);
    // Whether a change since the last call moved rows (a line got or lost rows, lines came or
    // went, everything was forgotten); taking it clears it.
    bool TakeRowsMoved() {
        const bool moved = rowsMoved_;
        rowsMoved_ = false;
        return moved;
    }
    // count lines were inserted at index (negative: deleted).
    void LinesInserted(int index, int count);

    [[nodiscard]] int PartCount(int lineNo) const;
    [[nodiscard]] TSynWrapRow Row(TSynRowPos pos) const;
    // The part holding cell column cellX (1-based) of a line; a cell on a wrap point belongs to
    // the lower row unless `upper`.
    [[nodiscard]] int PartOfCell(int lineNo, std::int64_t cellX, bool upper) const;
    // delta rows away, over the visible lines, clamped to the first and last row.
    [[nodiscard]] TSynRowPos After(TSynRowPos pos, int delta) const;
    // Rows from `from` to `to` (negative when `to` is above), counting at most `limit` rows of
    // distance; past that the count goes on by whole visible lines.
    [[nodiscard]] long long Distance(TSynRowPos from, TSynRowPos to, int limit) const;
    // The last row of the visible lines.
    [[nodiscard]] TSynRowPos LastRow() const;

    [[nodiscard]] double AverageRows() const;
    // The estimated number of rows before a line, and of the whole text (at least its lines).
    [[nodiscard]] long long EstimatedRowOf(TSynRowPos pos) const;
    [[nodiscard]] long long EstimatedRows() const;
    // The place of an estimated row number (1-based), as the scroll bar gives it.
    [[nodiscard]] TSynRowPos RowOfEstimate(long long row) const;

    // The screen rows from the row map's top: row 0 is the top; rows past the text have line -1.
    [[nodiscard]] const TSynWrapRow& ScreenRow(int row) const;
    // The screen row of a place, bounded as Distance is.
    [[nodiscard]] int ScreenRowOf(TSynRowPos pos) const;
    // The row map's top line and part.
    [[nodiscard]] TSynRowPos Top() const;

    // Bytes held by the measured lines.
    [[nodiscard]] std::size_t MemoryUsed() const;

private:
    const TSynLineWrap& Measure(int lineNo) const;
    // Measured, and an incomplete line cut at least to row `part` (or to its cell `cell`).
    const TSynLineWrap& MeasureTo(int lineNo, int part, std::int64_t cell = -1) const;
    // The start of row `part` of a measured line and of the row after it (the line's end for
    // its last row).
    void RowBounds(int lineNo, const TSynLineWrap& wrap, int part, std::size_t& startByte,
                   std::int64_t& startCell, std::size_t& endByte, std::int64_t& endCell) const;
    void EnsureScreen() const;
    void CheckStamp() const;

    const TSynEditStrings& view_;
    const TSynEditRowMap& rows_;
    TSynWrapRules rules_;
    mutable std::unordered_map<int, TSynLineWrap> cache_;
    mutable long long measuredLines_ = 0;
    mutable long long measuredRows_ = 0;
    mutable std::uint64_t generation_ = 1;
    mutable std::int64_t viewStamp_ = -1;
    mutable bool rowsMoved_ = true;
    // The rows last cut again between two kept starts of a long line.
    mutable int blockLine_ = -1;
    mutable int blockFirst_ = -1;
    mutable std::uint64_t blockGeneration_ = 0;
    mutable std::vector<std::size_t> blockBytes_;
    mutable std::vector<std::int64_t> blockCells_;
    // The screen rows, valid while their key holds.
    mutable std::vector<TSynWrapRow> screen_;
    mutable std::uint64_t screenGeneration_ = 0;
    mutable TSynRowPos screenTop_{-1, -1};
    mutable int screenRows_ = -1;
    mutable int screenLineCount_ = -1;
    mutable int screenHidden_ = -1;
};

} // namespace quillet
