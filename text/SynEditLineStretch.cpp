// Measuring one line a stretch at a time, with checkpoints for seeking.
#include "text/SynEditLineStretch.h"

#include "platform/utf8.h"

#include <algorithm>

namespace quillet {

void TSynLineStretchWidths::Reset(const TSynEditStrings* lines, int index, std::string_view bytes) {
    lines_ = lines;
    index_ = index;
    bytes_ = bytes;
    start_ = end_ = 0;
    cellsAtStart_ = 0;
    prefix_[0] = 0;
    totalCells_ = -1;
    // The checkpoint at byte 0 with 0 cells stays first in the list, so the step back from
    // `upper_bound` in `Seek` and `SeekCell` has an entry to land on. With `end_` at 0 both take
    // the walker as having nothing loaded.
    checkpoints_.clear();
    checkpoints_.emplace_back(0, 0);
}

// `start` must be where a character begins and `cellsBefore` the exact cells ahead of it, since
// every position later read from this stretch is counted from them.
void TSynLineStretchWidths::Load(std::size_t start, std::int64_t cellsBefore) {
    std::size_t end = std::min(bytes_.size(), start + kStretchBytes);
    if (end < bytes_.size()) {
        // A stretch ends where a character begins, so that each is measured whole; past three
        // continuation bytes no character can still be open.
        end = Utf8StretchEnd(bytes_, start, end);
    }
    start_ = start;
    end_ = end;
    cellsAtStart_ = cellsBefore;
    const std::string_view stretch = bytes_.substr(start, end - start);
    if (lines_ && !stretch.empty())
        lines_->ComputeCharWidthsAfter(stretch, index_, cellsBefore, widths_.data());
    else
        std::fill(widths_.begin(), widths_.begin() + std::ptrdiff_t(stretch.size()),
                  TPhysicalCharWidth(1));
    std::int32_t cells = 0;
    for (std::size_t i = 0; i < stretch.size(); ++i) {
        // Widths 1, 2, 0, 0, 1 give prefixes 0, 1, 3, 3, 3 and the end entry 4.
        prefix_[i] = cells;
        cells += widths_[i];
    }
    prefix_[stretch.size()] = cells;
    // Measuring an earlier stretch again adds nothing, which keeps the list rising and free of
    // duplicates for the binary searches.
    if (start >= checkpoints_.back().first + kCheckpointBytes)
        checkpoints_.emplace_back(start, cellsBefore);
}

void TSynLineStretchWidths::Seek(std::size_t byte) {
    if (byte >= start_ && byte < end_) return;
    // Walk on from the current stretch when it lies before the byte and no checkpoint is nearer.
    auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), byte,
                                  [](std::size_t b, const auto& point) { return b < point.first; });
    const auto& point = *std::prev(after);
    // A jump is needed when nothing is loaded, when the byte lies behind, or when a checkpoint
    // would skip stretches ahead.
    if (end_ == 0 || byte < start_ || point.first > end_) Load(point.first, point.second);
    while (byte >= end_ && end_ < bytes_.size())
        Load(end_, cellsAtStart_ + prefix_[end_ - start_]);
}

void TSynLineStretchWidths::SeekCell(std::int64_t cell) {
    // `FirstStartingAt` passes -1 for cell 0.
    cell = std::max<std::int64_t>(cell, 0);
    auto after =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), cell,
                         [](std::int64_t c, const auto& point) { return c < point.second; });
    const auto& point = *std::prev(after);
    if (end_ == 0 || cell < cellsAtStart_ || point.first > end_) Load(point.first, point.second);
    // A stretch that ends exactly at `cell` is passed too: if its cells run to 4096, cell 4096
    // belongs to the next one.
    while (cellsAtStart_ + prefix_[end_ - start_] <= cell && end_ < bytes_.size())
        Load(end_, cellsAtStart_ + prefix_[end_ - start_]);
}

std::int64_t TSynLineStretchWidths::CellsBefore(std::size_t byte) {
    if (byte == 0) return 0;
    if (byte >= bytes_.size()) {
        if (bytes_.empty()) return 0;
        if (totalCells_ < 0) {
            // The stretch holding the last byte ends with the line, so its end entry completes the
            // total, kept until `Reset`.
            Seek(bytes_.size() - 1);
            totalCells_ = cellsAtStart_ + prefix_[end_ - start_];
        }
        return totalCells_;
    }
    Seek(byte);
    // For a byte inside a character this already counts that character's cells, as they sit on its
    // first byte.
    return cellsAtStart_ + prefix_[byte - start_];
}

std::size_t TSynLineStretchWidths::FirstEndingAfter(std::int64_t cell, std::int64_t& cellsBefore) {
    if (bytes_.empty()) {
        cellsBefore = 0;
        return 0;
    }
    SeekCell(cell);
    for (;;) {
        for (std::size_t i = start_; i < end_; ++i) {
            const std::int64_t before = cellsAtStart_ + prefix_[i - start_];
            // With widths 1, 2, 0, 0, 1, cells 1 and 2 both give byte 1 with 1 cell before it.
            if (widths_[i - start_] > 0 && before + widths_[i - start_] > cell) {
                cellsBefore = before;
                return i;
            }
        }
        if (end_ >= bytes_.size()) break;
        Load(end_, cellsAtStart_ + prefix_[end_ - start_]);
    }
    cellsBefore = cellsAtStart_ + prefix_[end_ - start_];
    return bytes_.size();
}

std::size_t TSynLineStretchWidths::FirstStartingAt(std::int64_t cell, std::int64_t& cellsBefore) {
    if (bytes_.empty()) {
        cellsBefore = 0;
        return 0;
    }
    SeekCell(cell - 1);
    for (;;) {
        for (std::size_t i = start_; i < end_; ++i) {
            const std::int64_t before = cellsAtStart_ + prefix_[i - start_];
            // With the same widths, cell 2 falls inside the wide character, so the result is byte
            // 4 with 3 cells before it.
            if (widths_[i - start_] > 0 && before >= cell) {
                cellsBefore = before;
                return i;
            }
        }
        if (end_ >= bytes_.size()) break;
        // A wide character lying across `cell` may be the last of its stretch, and the answer is
        // then in the next one.
        Load(end_, cellsAtStart_ + prefix_[end_ - start_]);
    }
    cellsBefore = cellsAtStart_ + prefix_[end_ - start_];
    return bytes_.size();
}

} // namespace quillet
