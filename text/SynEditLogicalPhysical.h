// Conversion between byte columns (positions in a line's UTF-8 text) and cell columns (screen
// cells).
#pragma once

#include "text/SynEditLineStretch.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quillet {

class TSynEditStrings;

// Converts columns of one line list; every column here is 1-based. Names say which kind a value
// is: `byteX` counts bytes, `cellX` counts screen cells. `colOffset` is the cell inside a
// character that covers several cells (0 = its first cell).
//
// The widths of one line are cached, keyed by the line index and the list's text and view stamps,
// so a run of conversions on the caret line measures the line once. A line longer than
// kWholeLineBytes is not cached whole (two bytes of widths per byte of text): it is measured a
// stretch at a time, with checkpoints, so any length of line costs a fixed amount of memory.
class TSynLogicalPhysicalConvertor {
public:
    explicit TSynLogicalPhysicalConvertor(const TSynEditStrings* lines) : lines_(lines) {}
    TSynLogicalPhysicalConvertor(const TSynLogicalPhysicalConvertor&) = delete;
    TSynLogicalPhysicalConvertor& operator=(const TSynLogicalPhysicalConvertor&) = delete;

    // The cell column where byte `byteX` of line `index` (0-based) starts, plus `colOffset`,
    // which is clamped into the character (set to 0 past the end of the line, where each byte
    // column is one cell). A byteX below 1 raises ESynError.
    [[nodiscard]] int ByteToCell(int index, int byteX, int& colOffset) const;
    [[nodiscard]] int ByteToCell(int index, int byteX) const {
        int colOffset = 0;
        return ByteToCell(index, byteX, colOffset);
    }
    // The byte column of the character covering cell `cellX` of line `index` (always the first
    // byte of a character); `colOffset` receives the cell inside that character.
    [[nodiscard]] int CellToByte(int index, int cellX, int& colOffset) const;
    [[nodiscard]] int CellToByte(int index, int cellX) const {
        int colOffset = 0;
        return CellToByte(index, cellX, colOffset);
    }

    // Cell widths of line `index`, one per byte; an index outside the list is an empty line.
    // Valid until the next call. Holds the whole line's widths: for a line that may be long, use
    // the conversions and the two below.
    [[nodiscard]] const std::int16_t* LineWidths(int index, int& byteCount) const;
    // The cells of the character starting at byte column `byteX` of line `index`; 0 on a byte
    // inside a character and past the end.
    [[nodiscard]] int CharCellsAt(int index, int byteX) const;
    // The byte column of the first byte of the character holding byte column `byteX` (byteX
    // itself past the end).
    [[nodiscard]] int CharStartByte(int index, int byteX) const;

    static constexpr std::size_t kWholeLineBytes = std::size_t(1) << 20;

    // The same conversions over a given width array (`byteCount` entries).
    [[nodiscard]] static int ByteToCellIn(const std::int16_t* widths, int byteCount, int byteX,
                                          int& colOffset, int index = -1);
    [[nodiscard]] static int CellToByteIn(const std::int16_t* widths, int byteCount, int cellX,
                                          int& colOffset);

    // Entries the cache currently holds room for (observable so the shrink rule can be tested).
    [[nodiscard]] std::size_t CacheCapacity() const { return widths_.size(); }

private:
    void Fill(int index) const;
    // Whether line `index`, filled, is measured in stretches.
    [[nodiscard]] bool Stretched(int index) const;

    const TSynEditStrings* lines_;
    mutable std::vector<std::int16_t> widths_;
    mutable int byteCount_ = 0;
    mutable int cachedIndex_ = -1;
    mutable std::int64_t cachedTextStamp_ = 0;
    mutable std::int64_t cachedViewStamp_ = 0;
    mutable bool valid_ = false;
    mutable bool stretched_ = false;
    mutable std::unique_ptr<TSynLineStretchWidths> stretch_;
};

} // namespace quillet
