// Byte-column to cell-column conversion with a one-line width cache.
#include "text/SynEditLogicalPhysical.h"

#include "platform/errors.h"
#include "text/SynEditTextBase.h"

#include <algorithm>
#include <type_traits>

namespace quillet {

// Translates between byte columns and cell columns by summing per-byte cell widths. The instance
// conversions fetch a line's widths from a one-line cache, which is measured again when the index
// or either stamp of the list differs, and pass them to static functions that do the arithmetic on
// a plain array. The cache is mutable state behind const methods, so a width pointer from one
// lookup must not be kept across the next.
static_assert(std::is_same_v<TPhysicalCharWidth, std::int16_t>);

void TSynLogicalPhysicalConvertor::Fill(int index) const {
    const std::int64_t textStamp = lines_->TextStamp();
    const std::int64_t viewStamp = lines_->ViewStamp();
    if (valid_ && index == cachedIndex_ && textStamp == cachedTextStamp_ &&
        viewStamp == cachedViewStamp_)
        return;
    std::string_view bytes;
    if (index >= 0 && index < lines_->Count()) bytes = lines_->LineBytes(index);
    const std::size_t length = bytes.size();
    const std::size_t previous = std::size_t(byteCount_);
    if (widths_.size() < length) {
        widths_.resize(length);
    } else {
        // A huge line measured once must not pin its memory for the rest of the session.
        const std::size_t larger = std::max(length, previous);
        // Both the new and the previous line must be short before memory is given back. After a
        // line of 100000 bytes, the first 10-byte line still compares against 100000 and keeps the
        // room; the second compares against 10 and cuts it to 1024.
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

const std::int16_t* TSynLogicalPhysicalConvertor::LineWidths(int index, int& byteCount) const {
    Fill(index);
    byteCount = byteCount_;
    return widths_.data();
}

int TSynLogicalPhysicalConvertor::ByteToCellIn(const std::int16_t* widths, int byteCount,
                                               int byteX, int& colOffset, int index) {
    if (byteX < 1)
        throw ESynError(Format("Bad Bytpos for PhystoLogical BytePos=%d ColOffs= %d idx= %d",
                               byteX, colOffset, index));
    const int byteIndex = byteX - 1;
    if (byteIndex < byteCount) {
        int cellX = 1;
        for (int i = 0; i < byteIndex; ++i) cellX += widths[i];
        colOffset = std::min(colOffset, widths[byteIndex] - 1);
        return cellX + colOffset;
    }
    int cellX = 0;
    for (int i = 0; i < byteCount; ++i) cellX += widths[i];
    colOffset = 0;
    // Past the end each byte column is one cell: widths {1,2,0,0,1} sum to 4, so byte 7 gives 4 +
    // (7 - 5) = 6.
    return cellX + (byteX - byteCount);
}

int TSynLogicalPhysicalConvertor::CellToByteIn(const std::int16_t* widths, int byteCount, int cellX,
                                               int& colOffset) {
    int nextCellX = 1; // the cell where the byte under examination starts
    for (int i = 0; i < byteCount; ++i) {
        const int startCellX = nextCellX;
        nextCellX += widths[i];
        // A zero-width byte leaves nextCellX unchanged and so can't be the match. With widths
        // {1,2,0,0,1}, cell 3 stops at the second byte, giving byte column 2 and colOffset 1.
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
        throw ESynError(Format("Bad Bytpos for PhystoLogical BytePos=%d ColOffs= %d idx= %d",
                               byteX, colOffset, index));
    // Answered without Fill, so asking for the start of another line doesn't evict the measured
    // one.
    if (byteX == 1 && colOffset == 0) return 1;
    int byteCount = 0;
    const std::int16_t* widths = LineWidths(index, byteCount);
    return ByteToCellIn(widths, byteCount, byteX, colOffset, index);
}

int TSynLogicalPhysicalConvertor::CellToByte(int index, int cellX, int& colOffset) const {
    int byteCount = 0;
    const std::int16_t* widths = LineWidths(index, byteCount);
    return CellToByteIn(widths, byteCount, cellX, colOffset);
}

} // namespace quillet
