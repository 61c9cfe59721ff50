// Cell widths of one line measured a stretch at a time, so that no width per byte of a long line is
// held.
#pragma once

#include "text/SynEditTextBase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

// Walks the bytes of one line of a view. Only one stretch of widths (a few kB, cut at character
// boundaries) is held, plus a checkpoint (byte, cells before it) every `kCheckpointBytes`, so a
// position anywhere in a line of gigabytes is found after measuring at most that many bytes once
// the line has been walked. Byte positions are 0-based offsets into the line; cells are counted
// from 0 (the cells before a byte).
class TSynLineStretchWidths {
public:
    static constexpr std::size_t kStretchBytes = 4096;
    static constexpr std::size_t kCheckpointBytes = std::size_t(1) << 20;

    // Starts over on line `index` of `lines`, whose bytes are `bytes`.
    void Reset(const TSynEditStrings* lines, int index, std::string_view bytes);
    // Whether the walker is on that line with those bytes.
    [[nodiscard]] bool IsOn(const TSynEditStrings* lines, int index, std::string_view bytes) const {
        return lines_ == lines && index_ == index && bytes_.data() == bytes.data() &&
               bytes_.size() == bytes.size();
    }

    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
    // The width of byte `byte` (< Size()): a character's cells on its first byte, 0 on the others.
    [[nodiscard]] TPhysicalCharWidth WidthAt(std::size_t byte) {
        if (byte < start_ || byte >= end_) Seek(byte);
        return widths_[byte - start_];
    }
    // Cells before byte `byte` (byte == Size() gives the cells of the whole line).
    [[nodiscard]] std::int64_t CellsBefore(std::size_t byte);
    // The first character whose cells reach past cell `cell` (its first byte), and the cells
    // before it; Size() and the line's cells when the line ends first.
    [[nodiscard]] std::size_t FirstEndingAfter(std::int64_t cell, std::int64_t& cellsBefore);
    // The first character (of at least one cell) that starts at or after cell `cell`, and the
    // cells before it; Size() and the line's cells when the line ends first.
    [[nodiscard]] std::size_t FirstStartingAt(std::int64_t cell, std::int64_t& cellsBefore);

private:
    // Makes the stretch holding `byte` (< Size()) current.
    void Seek(std::size_t byte);
    // Measures the stretch starting at `start`, `cellsBefore` cells into the line.
    void Load(std::size_t start, std::int64_t cellsBefore);
    // Makes current the stretch in which the cells reach past `cell`, or the last one.
    void SeekCell(std::int64_t cell);

    const TSynEditStrings* lines_ = nullptr;
    int index_ = -1;
    std::string_view bytes_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::int64_t cellsAtStart_ = 0;
    std::int64_t totalCells_ = -1; // of the whole line, once known
    std::array<TPhysicalCharWidth, kStretchBytes> widths_{};
    // Cells before each byte of the stretch, from its start; one more entry for its end.
    std::array<std::int32_t, kStretchBytes + 1> prefix_{};
    std::vector<std::pair<std::size_t, std::int64_t>> checkpoints_; // rising in both
};

} // namespace quillet
