// The line view that gives every tab its width up to the next tab stop and expands tabs on request.
#pragma once

#include "text/SynEditTextBase.h"

#include <cstdint>
#include <vector>

namespace quillet {

// Per-line physical-length cache of one tab expander, kept in step with the lines by the store.
// Values: 0..32766 the line has a tab and is that many cells long; 32767..65534 the line has no
// tab and is (value - 32767) cells long; 65535 not known.
// Once every line was measured and none is too long to cache, a count of the known rows by
// length is kept in step with every change of the cache, so the longest line is known after an
// edit from the changed rows alone, even when the longest line got shorter.
class TSynEditStringTabData final : public TSynManagedStorageMem {
public:
    static constexpr std::uint16_t kNoTabBase = 32767;
    static constexpr std::uint16_t kUnknown = 65535;

    TSynEditStringTabData() : TSynManagedStorageMem(int(sizeof(std::uint16_t))) {}

    [[nodiscard]] std::uint16_t Value(int index) const { return RowAt<std::uint16_t>(index); }
    // Sets a row's value, keeping the counts by length.
    void Store(int index, std::uint16_t value);
    // Marks `count` rows from `index` unknown (clamped to the rows that exist).
    void Invalidate(int index, int count);
    [[nodiscard]] static bool Known(std::uint16_t value) { return value != kUnknown; }
    [[nodiscard]] static int LengthOf(std::uint16_t value) {
        return value < kNoTabBase ? int(value) : int(value) - kNoTabBase;
    }

    void LinesChanged(int index, int count) override;
    void LinesInserted(int index, int count) override;
    void LinesDeleted(int index, int count) override;
    void DeleteRows(int index, int count) override;
    void Move(int from, int to, int count) override;

    // Rows changed since the longest line was found; they alone are measured again.
    void MarkChanged(int index, int count);
    // The next question about the longest line looks at every row.
    void ForgetLongest() {
        longestIndex_ = -1;
        changedFirst_ = changedLast_ = -1;
        counting_ = false;
    }
    // Starts the counts from the rows' present values (every row known and short enough).
    void StartCounting();
    // The longest known length after `atLeast` was seen among the changed rows; -1 when no row
    // is known.
    [[nodiscard]] int LongestCounted(int atLeast);
    [[nodiscard]] bool Counting() const { return counting_; }

    int refCount_ = 0;
    // The longest line known (-1: unknown) and the span of rows changed since it was found.
    int longestIndex_ = -1;
    int longestLength_ = 0; // its length when found; a shorter new length means look everywhere
    int changedFirst_ = -1;
    int changedLast_ = -1;

private:
    void Uncount(int index, int count);
    // Counts one more known row of `length` cells.
    void CountLength(int length);

    bool counting_ = false;
    std::vector<std::uint32_t> rowsByLength_; // known rows by length, while counting
};

class TSynEditStringTabExpander final : public TSynEditStringsLinked {
public:
    explicit TSynEditStringTabExpander(TSynEditStrings* next);
    ~TSynEditStringTabExpander() override;
    TSynEditStringTabExpander(const TSynEditStringTabExpander&) = delete;
    TSynEditStringTabExpander& operator=(const TSynEditStringTabExpander&) = delete;

    [[nodiscard]] int TabWidth() const { return tabWidth_; }
    // Clamped to 1..256. Only lines that contain a tab lose their cached length.
    void SetTabWidth(int tabWidth);

    // The line with each tab replaced by blanks up to the next tab stop.
    [[nodiscard]] std::string ExpandedLine(int index) const override;
    // In cells, over all lines.
    [[nodiscard]] int LongestLineLength() const override;
    [[nodiscard]] std::int64_t ViewStamp() const override {
        return NextLines()->ViewStamp() + viewStamp_;
    }
    void ComputeCharWidths(std::string_view text, int index,
                           TPhysicalCharWidth* widths) const override;
    void ComputeCharWidthsAfter(std::string_view text, int index, std::int64_t cellsBefore,
                                TPhysicalCharWidth* widths) const override;

    // The cached value of a line (see TSynEditStringTabData); for tests and diagnostics.
    [[nodiscard]] std::uint16_t CachedLength(int index) const { return data_->Value(index); }

    // -- measuring later (the control's idle steps)
    // While on, the first question about the longest line of many lines never measured (a
    // fresh load) is answered at once from the lines' byte lengths, an estimate, and the rows
    // are measured later by MeasureStep; the answer is exact again once that has finished.
    void SetMeasureLater(bool value) { measureLater_ = value; }
    // An estimate stands in for the longest line: MeasureStep has rows to measure.
    [[nodiscard]] bool MeasuringPending() const { return estimating_; }
    // Measures up to `lineCount` rows; false once every row is measured and the longest line is
    // known exactly.
    bool MeasureStep(int lineCount);
    static constexpr int kMeasureLaterFrom = 100000;

private:
    // Measures line `index` and stores the result in the cache; returns its length in cells.
    int MeasureLine(int index) const;
    void Attach();
    void Detach();

    // Fills the cache value of line `index` from its bytes, as MeasureLine would.
    void MeasureRow(int index, std::string_view bytes) const;

    int tabWidth_ = 8;
    TSynEditStringTabData* data_ = nullptr;
    bool measureLater_ = false;
    mutable bool estimating_ = false;
    mutable int estimate_ = 0;
    mutable int measuredUpTo_ = 0;
    std::int64_t viewStamp_ = 0;
};

} // namespace quillet
