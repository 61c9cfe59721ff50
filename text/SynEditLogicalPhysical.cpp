// Byte-column to cell-column conversion with a one-line width cache.
#include "text/SynEditLogicalPhysical.h"

#include "platform/errors.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <type_traits>

namespace quillet {

// Translates between byte columns and screen-cell columns by summing per-byte cell widths, where
// the first byte of a character carries its cells and the bytes after it carry 0. Queries go
// through Fill, which either measures the line whole into widths_ or, past kWholeLineBytes,
// prepares stretch_ to answer for it; the instance methods then branch on stretched_. These
// methods are const yet rewrite the shared mutable cache, so one convertor must not be used from
// two threads at once. The assertion ties the header's std::int16_t arrays to the width type's
// alias.
static_assert(std::is_same_v<TPhysicalCharWidth, std::int16_t>);

void TSynLogicalPhysicalConvertor::Fill(int index) const {
    const std::int64_t textStamp = lines_->TextStamp();
    const std::int64_t viewStamp = lines_->ViewStamp();
    if (valid_ && index == cachedIndex_ && textStamp == cachedTextStamp_ &&
        viewStamp == cachedViewStamp_)
        return;
    // An index outside the list leaves `bytes` empty, and the empty result is cached under that
    // index like that of a real line.
    std::string_view bytes;
    if (index >= 0 && index < lines_->Count()) bytes = lines_->LineBytes(index);
    const std::size_t length = bytes.size();
    stretched_ = length > kWholeLineBytes;
    if (stretched_) {
        if (!stretch_) stretch_ = std::make_unique<TSynLineStretchWidths>();
        if (!stretch_->IsOn(lines_, index, bytes) || !valid_ || textStamp != cachedTextStamp_ ||
            viewStamp != cachedViewStamp_)
            stretch_->Reset(lines_, index, bytes);
        // widths_ is not used while a line is measured in stretches, so a large array left by an
        // earlier line is given back; up to 1024 entries are kept for reuse.
        if (widths_.size() > 1024) {
            widths_.clear();
            widths_.shrink_to_fit();
        }
        byteCount_ = int(std::min<std::size_t>(length, std::size_t(INT32_MAX)));
        cachedIndex_ = index;
        cachedTextStamp_ = textStamp;
        cachedViewStamp_ = viewStamp;
        valid_ = true;
        return;
    }
    // Shrinking looks at the line before as well as this one, so alternating between a long and a
    // short line does not reallocate each time. With room for 100000 entries, going from a line of
    // 100000 bytes to one of 50 keeps the array; a further line of 60 cuts it to 1024.
    const std::size_t previous = std::size_t(byteCount_);
    if (widths_.size() < length) {
        widths_.resize(length);
    } else {
        // A huge line measured once must not pin its memory for the rest of the session.
        const std::size_t larger = std::max(length, previous);
        if (widths_.size() > 4 * larger && widths_.size() > 1024) {
            widths_.resize(std::max<std::size_t>(larger, 1024));
            widths_.shrink_to_fit();
        }
    }
    byteCount_ = int(length);
    if (length > 0) lines_->ComputeCharWidths(bytes, index, widths_.data());
    cachedIndex_ = index;
    cachedTextStamp_ = textStamp;
    cachedViewStamp_ = viewStamp;
    valid_ = true;
}

// Fills first, because stretched_ describes only the line cached last. A LineWidths call for the
// same line right after it finds the cache ready.
bool TSynLogicalPhysicalConvertor::Stretched(int index) const {
    Fill(index);
    return stretched_;
}

const std::int16_t* TSynLogicalPhysicalConvertor::LineWidths(int index, int& byteCount) const {
    Fill(index);
    if (stretched_) {
        // The whole line was asked for after all: measure it into the cache once.
        stretched_ = false;
        const std::string_view bytes = lines_->LineBytes(index);
        widths_.resize(bytes.size());
        lines_->ComputeCharWidths(bytes, index, widths_.data());
        byteCount_ = int(std::min<std::size_t>(bytes.size(), std::size_t(INT32_MAX)));
        valid_ = false; // measured in stretches again next time
    }
    byteCount = byteCount_;
    return widths_.data();
}

// With widths {1, 2, 0, 0, 1}, byte 5 starts at cell 1 + 1 + 2 = 4, and byte 2 with colOffset 5 is
// clamped to offset 1, giving cell 3. Byte 7 lies past the end: 4 cells in the line plus 7 - 5
// gives cell 6.
int TSynLogicalPhysicalConvertor::ByteToCellIn(const std::int16_t* widths, int byteCount, int byteX,
                                               int& colOffset, int index) {
    if (byteX < 1)
        throw ESynError(Format("Bad Bytpos for PhystoLogical BytePos=%d ColOffs= %d idx= %d", byteX,
                               colOffset, index));
    const int byteIndex = byteX - 1;
    if (byteIndex < byteCount) {
        int cellX = 1;
        for (int i = 0; i < byteIndex; ++i)
            cellX += widths[i];
        colOffset = std::min(colOffset, widths[byteIndex] - 1);
        return cellX + colOffset;
    }
    int cellX = 0;
    for (int i = 0; i < byteCount; ++i)
        cellX += widths[i];
    colOffset = 0;
    return cellX + (byteX - byteCount);
}

// The inverse walk: with widths {1, 2, 0, 0, 1}, cell 3 falls in the character at cells 2 and 3,
// so the result is byte 2 with offset 1. A zero-width byte never advances nextCellX, so the walk
// cannot stop on it. Cell 6 is past the end and gives 5 + 1 + (6 - 5) = byte 7.
int TSynLogicalPhysicalConvertor::CellToByteIn(const std::int16_t* widths, int byteCount, int cellX,
                                               int& colOffset) {
    int nextCellX = 1; // the cell where the byte under examination starts
    for (int i = 0; i < byteCount; ++i) {
        const int startCellX = nextCellX;
        nextCellX += widths[i];
        if (cellX < nextCellX) {
            colOffset = cellX - startCellX;
            return i + 1;
        }
    }
    colOffset = 0;
    return byteCount + 1 + (cellX - nextCellX);
}

int TSynLogicalPhysicalConvertor::ByteToCell(int index, int byteX, int& colOffset) const {
    if (byteX < 1)
        throw ESynError(Format("Bad Bytpos for PhystoLogical BytePos=%d ColOffs= %d idx= %d", byteX,
                               colOffset, index));
    // The first byte starts at cell 1 whatever the line holds, so nothing needs measuring.
    if (byteX == 1 && colOffset == 0) return 1;
    if (Stretched(index)) {
        // Cell totals of a very long line are summed in 64 bits and cut to the int range only on
        // return.
        const auto clamp = [](std::int64_t cellX) {
            return int(std::min<std::int64_t>(cellX, INT32_MAX));
        };
        const std::size_t byteIndex = std::size_t(byteX - 1);
        if (byteIndex < stretch_->Size()) {
            const int cellX = clamp(1 + stretch_->CellsBefore(byteIndex));
            colOffset = std::min(colOffset, stretch_->WidthAt(byteIndex) - 1);
            return cellX + colOffset;
        }
        colOffset = 0;
        return clamp(stretch_->CellsBefore(stretch_->Size()) + std::int64_t(byteX) -
                     std::int64_t(byteCount_));
    }
    int byteCount = 0;
    const std::int16_t* widths = LineWidths(index, byteCount);
    return ByteToCellIn(widths, byteCount, byteX, colOffset, index);
}

int TSynLogicalPhysicalConvertor::CellToByte(int index, int cellX, int& colOffset) const {
    if (Stretched(index)) {
        std::int64_t before = 0;
        // The search works on 0-based cells, hence cellX - 1. `before` receives the cells in front
        // of the byte found, so that byte's character starts at cell before + 1, the same value
        // CellToByteIn holds in startCellX.
        const std::size_t byte = stretch_->FirstEndingAfter(std::int64_t(cellX) - 1, before);
        if (byte < stretch_->Size()) {
            colOffset = int(std::int64_t(cellX) - (before + 1));
            return int(byte) + 1;
        }
        colOffset = 0;
        return int(std::min<std::int64_t>(byteCount_ + 1 + (std::int64_t(cellX) - (before + 1)),
                                          INT32_MAX));
    }
    int byteCount = 0;
    const std::int16_t* widths = LineWidths(index, byteCount);
    return CellToByteIn(widths, byteCount, cellX, colOffset);
}

int TSynLogicalPhysicalConvertor::CharCellsAt(int index, int byteX) const {
    // Unlike ByteToCell, a column below 1 is answered with 0 instead of an exception.
    if (byteX < 1) return 0;
    if (Stretched(index))
        return std::size_t(byteX - 1) < stretch_->Size() ? stretch_->WidthAt(std::size_t(byteX - 1))
                                                         : 0;
    int byteCount = 0;
    const std::int16_t* widths = LineWidths(index, byteCount);
    return byteX <= byteCount ? widths[byteX - 1] : 0;
}

int TSynLogicalPhysicalConvertor::CharStartByte(int index, int byteX) const {
    if (Stretched(index)) {
        while (byteX > 1 && std::size_t(byteX) <= stretch_->Size() &&
               stretch_->WidthAt(std::size_t(byteX - 1)) == 0)
            --byteX;
        return byteX;
    }
    int byteCount = 0;
    const std::int16_t* widths = LineWidths(index, byteCount);
    // Steps back over zero-width bytes to the one that carries the cells: with widths {1, 2, 0, 0,
    // 1}, byte 4 goes to 3 and then 2. Byte 1 ends the walk even if its own width is 0.
    while (byteX > 1 && byteX <= byteCount && widths[byteX - 1] == 0)
        --byteX;
    return byteX;
}

} // namespace quillet
