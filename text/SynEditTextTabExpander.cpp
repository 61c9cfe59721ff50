// Tab widths, expanded lines and the per-line length cache that finds the longest line cheaply.
#include "text/SynEditTextTabExpander.h"

#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>

namespace quillet {

namespace {

// No byte has its high bit set; eight bytes at a time.
bool IsAscii(std::string_view text) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        high |= word;
    }
    for (; i < text.size(); ++i)
        high |= static_cast<unsigned char>(text[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

// No byte has its high bit set and none is a tab: the line is as long in cells as in bytes.
// One pass, eight bytes at a time.
bool IsAsciiWithoutTab(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kTabs = 0x0909090909090909ULL;
    std::uint64_t found = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        const std::uint64_t tabsZeroed = word ^ kTabs;
        // High bits of the bytes that are not ASCII, and of the bytes that were tabs.
        found |= word | ((tabsZeroed - kOnes) & ~tabsZeroed);
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 || byte == '\t') return false;
    }
    return (found & kHigh) == 0;
}

} // namespace

void TSynEditStringTabData::Store(int index, std::uint16_t value) {
    if (counting_) {
        const std::uint16_t old = Value(index);
        if (Known(old)) --rowsByLength_[std::size_t(LengthOf(old))];
        if (Known(value)) CountLength(LengthOf(value));
    }
    RowAt<std::uint16_t>(index) = value;
}

void TSynEditStringTabData::Uncount(int index, int count) {
    if (!counting_) return;
    const int last = std::min(index + count, Count());
    for (int i = std::max(index, 0); i < last; ++i)
        if (const std::uint16_t old = Value(i); Known(old))
            --rowsByLength_[std::size_t(LengthOf(old))];
}

void TSynEditStringTabData::Invalidate(int index, int count) {
    static_assert(kUnknown == 0xFFFF, "unknown rows are filled bytewise");
    Uncount(index, count);
    FillRows(index, count, std::byte{0xFF});
}

void TSynEditStringTabData::CountLength(int length) {
    // The counts reach only as far as the longest length seen: a table for every possible
    // length would be touched, page by page, on every load of a small file.
    if (std::size_t(length) >= rowsByLength_.size())
        rowsByLength_.resize(std::size_t(length) + 1, 0);
    ++rowsByLength_[std::size_t(length)];
}

void TSynEditStringTabData::StartCounting() {
    rowsByLength_.assign(std::size_t(std::clamp(longestLength_ + 1, 1, int(kNoTabBase))), 0);
    for (int i = 0; i < Count(); ++i)
        if (const std::uint16_t value = Value(i); Known(value)) CountLength(LengthOf(value));
    counting_ = true;
}

int TSynEditStringTabData::LongestCounted(int atLeast) {
    int length = std::min(atLeast, int(rowsByLength_.size()) - 1);
    while (length >= 0 && rowsByLength_[std::size_t(length)] == 0)
        --length;
    return length;
}

void TSynEditStringTabData::MarkChanged(int index, int count) {
    if ((longestIndex_ < 0 && !counting_) || count <= 0) return;
    // The longest line itself may be among them: the next question measures it again and looks
    // everywhere only if it got shorter.
    changedFirst_ = changedFirst_ < 0 ? index : std::min(changedFirst_, index);
    changedLast_ = std::max(changedLast_, index + count - 1);
}

void TSynEditStringTabData::LinesChanged(int index, int count) {
    Invalidate(index, count);
    MarkChanged(index, count);
}

void TSynEditStringTabData::LinesInserted(int index, int count) {
    FillRows(index, count, std::byte{0xFF}); // new rows: nothing of theirs was counted
    if (longestIndex_ >= index) longestIndex_ += count;
    if (changedFirst_ >= index) changedFirst_ += count;
    if (changedLast_ >= index) changedLast_ += count;
    MarkChanged(index, count);
}

void TSynEditStringTabData::DeleteRows(int index, int count) {
    Uncount(index, count);
    TSynManagedStorageMem::DeleteRows(index, count);
}

void TSynEditStringTabData::Move(int from, int to, int count) {
    // Rows overwritten by the move drop out uncounted: count afresh on the next question.
    ForgetLongest();
    TSynManagedStorageMem::Move(from, to, count);
}

void TSynEditStringTabData::LinesDeleted(int index, int count) {
    if (longestIndex_ < 0 && !counting_) return;
    if (!counting_ && longestIndex_ >= index && longestIndex_ < index + count) {
        ForgetLongest();
        return;
    }
    if (longestIndex_ >= index + count)
        longestIndex_ -= count;
    else if (longestIndex_ >= index)
        longestIndex_ = -1;
    // The changed span shrinks with the rows; rows that closed up around the gap need no new look.
    auto shift = [&](int row) { return row >= index + count ? row - count : std::min(row, index); };
    if (changedFirst_ >= 0) {
        changedFirst_ = shift(changedFirst_);
        changedLast_ = shift(changedLast_);
    }
}

TSynEditStringTabExpander::TSynEditStringTabExpander(TSynEditStrings* next)
    : TSynEditStringsLinked(next) {
    Attach();
}

TSynEditStringTabExpander::~TSynEditStringTabExpander() {
    Detach();
}

void TSynEditStringTabExpander::Attach() {
    TSynEditStrings* next = NextLines();
    if (auto* found = dynamic_cast<TSynEditStringTabData*>(next->RangeStorage(this))) {
        data_ = found;
    } else {
        auto created = std::make_shared<TSynEditStringTabData>();
        data_ = created.get();
        next->SetRangeStorage(this, created); // sized to the lines, rows marked unknown
        data_->Invalidate(0, data_->Count());
    }
    ++data_->refCount_;
    // Row changes of the store reach the cache through its hooks at once; this notice also
    // covers text that views below change without touching the store (kept white space).
    next->Subscribe(TSynNotifyKind::LineTextChanged, this,
                    TLineRangeHandler([this](TSynEditStrings*, int index, int count) {
                        data_->LinesChanged(index, count);
                    }));
}

void TSynEditStringTabExpander::Detach() {
    TSynEditStrings* next = NextLines();
    next->Unsubscribe(TSynNotifyKind::LineTextChanged, this);
    if (data_ && --data_->refCount_ == 0) next->SetRangeStorage(this, nullptr);
    data_ = nullptr;
}

void TSynEditStringTabExpander::SetTabWidth(int tabWidth) {
    tabWidth = std::clamp(tabWidth, 1, 256);
    if (tabWidth == tabWidth_) return;
    ++viewStamp_;
    tabWidth_ = tabWidth;
    data_->ForgetLongest();
    for (int i = 0; i < data_->Count(); ++i)
        if (data_->Value(i) < TSynEditStringTabData::kNoTabBase)
            data_->Store(i, TSynEditStringTabData::kUnknown);
}

void TSynEditStringTabExpander::ComputeCharWidths(std::string_view text, int index,
                                                  TPhysicalCharWidth* widths) const {
    ComputeCharWidthsAfter(text, index, 0, widths);
}

void TSynEditStringTabExpander::ComputeCharWidthsAfter(std::string_view text, int index,
                                                       std::int64_t cellsBefore,
                                                       TPhysicalCharWidth* widths) const {
    NextLines()->ComputeCharWidthsAfter(text, index, cellsBefore, widths);
    std::int64_t cellCount = cellsBefore; // cells before the byte under examination
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t' && widths[i] != 0)
            widths[i] = TPhysicalCharWidth(tabWidth_ - int(cellCount % tabWidth_));
        cellCount += widths[i];
    }
}

int TSynEditStringTabExpander::MeasureLine(int index) const {
    const std::string_view bytes = NextLines()->LineBytes(index);
    std::uint16_t value;
    std::int64_t cellCount = 0;
    if (bytes.empty()) {
        value = TSynEditStringTabData::kNoTabBase;
    } else {
        // Measured a stretch at a time, so a line of any length needs no width per byte. A
        // stretch ends where a character begins: the widths below look at whole characters,
        // and a tab's width depends only on the cells before it.
        constexpr std::size_t kStretch = 4096;
        TPhysicalCharWidth widths[kStretch];
        bool hasTab = false;
        for (std::size_t start = 0; start < bytes.size();) {
            std::size_t end = std::min(bytes.size(), start + kStretch);
            if (end < bytes.size()) end = Utf8StretchEnd(bytes, start, end);
            const std::string_view stretch = bytes.substr(start, end - start);
            // ASCII is one cell a byte in every view below, except the tabs, which reach the
            // next tab stop: measured from tab to tab without a width per byte.
            if (IsAscii(stretch)) {
                std::size_t from = 0;
                for (std::size_t tab; (tab = stretch.find('\t', from)) != std::string_view::npos;
                     from = tab + 1) {
                    cellCount += std::int64_t(tab - from);
                    cellCount += tabWidth_ - int(cellCount % tabWidth_);
                    hasTab = true;
                }
                cellCount += std::int64_t(stretch.size() - from);
                start = end;
                continue;
            }
            NextLines()->ComputeCharWidths(stretch, index, widths);
            for (std::size_t i = 0; i < stretch.size(); ++i) {
                TPhysicalCharWidth width = widths[i];
                if (stretch[i] == '\t' && width != 0) {
                    width = TPhysicalCharWidth(tabWidth_ - int(cellCount % tabWidth_));
                    hasTab = true;
                }
                cellCount += width;
            }
            start = end;
        }
        if (cellCount >= TSynEditStringTabData::kNoTabBase)
            value = TSynEditStringTabData::kUnknown; // too long to cache: measured every time
        else if (hasTab)
            value = std::uint16_t(cellCount);
        else
            value = std::uint16_t(TSynEditStringTabData::kNoTabBase + cellCount);
    }
    data_->Store(index, value);
    return int(std::min<std::int64_t>(cellCount, std::numeric_limits<int>::max()));
}

std::string TSynEditStringTabExpander::ExpandedLine(int index) const {
    if (index < 0 || index >= Count()) return {};
    const std::string_view bytes = NextLines()->LineBytes(index);
    if (bytes.find('\t') == std::string_view::npos) return std::string(bytes);
    TPhysicalCharWidths widths(bytes.size());
    ComputeCharWidths(bytes, index, widths.data());
    std::string expanded;
    expanded.reserve(bytes.size() + 8);
    bool hasTab = false;
    int cellCount = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        cellCount += widths[i];
        if (bytes[i] == '\t' && widths[i] != 0) {
            expanded.append(std::size_t(widths[i]), ' ');
            hasTab = true;
        } else {
            expanded += bytes[i];
        }
    }
    // The cache holds cells, not bytes: the expanded text of a line with wide or multi-byte
    // characters is longer in bytes than on screen.
    if (cellCount < TSynEditStringTabData::kNoTabBase)
        data_->Store(index, hasTab ? std::uint16_t(cellCount)
                                   : std::uint16_t(TSynEditStringTabData::kNoTabBase + cellCount));
    return expanded;
}

int TSynEditStringTabExpander::LongestLineLength() const {
    auto lengthOf = [this](int index) {
        const std::uint16_t value = data_->Value(index);
        if (value == TSynEditStringTabData::kUnknown) return MeasureLine(index);
        return TSynEditStringTabData::LengthOf(value);
    };
    const int count = std::min(Count(), data_->Count());
    if (count == 0) return 0;
    if (data_->Counting()) {
        // Every row outside the changed span is known and counted: measuring the span (which
        // counts its rows) leaves the longest length among the counts.
        int longest = data_->longestLength_;
        bool tooLong = false;
        if (data_->changedFirst_ >= 0) {
            const int last = std::min(data_->changedLast_, count - 1);
            for (int i = std::max(data_->changedFirst_, 0); i <= last; ++i) {
                const int length = lengthOf(i);
                tooLong |= !TSynEditStringTabData::Known(data_->Value(i));
                longest = std::max(longest, length);
            }
            data_->changedFirst_ = data_->changedLast_ = -1;
        }
        if (!tooLong) {
            data_->longestLength_ = std::max(data_->LongestCounted(longest), 0);
            return data_->longestLength_;
        }
        data_->ForgetLongest(); // a line too long to cache: its length cannot be counted
    }
    int& longest = data_->longestIndex_;
    if (longest < 0 || longest >= count) {
        if (estimating_) return estimate_;
        if (measureLater_ && count >= kMeasureLaterFrom &&
            data_->Value(0) == TSynEditStringTabData::kUnknown &&
            data_->Value(count - 1) == TSynEditStringTabData::kUnknown) {
            // The rows' byte lengths only, never their bytes: the bytes are read in the later
            // steps. The views below answer the longest byte length, the store from its load.
            const int best = std::max(NextLines()->LongestLineLength(), 0);
            estimating_ = true;
            estimate_ = best;
            measuredUpTo_ = 0;
            return best;
        }
        longest = 0;
        int best = -1;
        bool allKnown = true;
        // A run of lines at a time from the view below; most lines are ASCII without a tab and
        // are measured by one pass over their bytes (as MeasureLine would measure them).
        constexpr int kRun = 256;
        std::string_view run[kRun];
        for (int i = 0; i < count;) {
            const int got = NextLines()->LineBytesRun(
                i, std::span(run, std::size_t(std::min(kRun, count - i))));
            for (int k = 0; k < std::max(got, 1) && i < count; ++k, ++i) {
                int length;
                if (data_->Value(i) == TSynEditStringTabData::kUnknown && got > 0 &&
                    run[k].size() < TSynEditStringTabData::kNoTabBase &&
                    IsAsciiWithoutTab(run[k])) {
                    length = int(run[k].size());
                    data_->Store(i, std::uint16_t(TSynEditStringTabData::kNoTabBase + length));
                } else {
                    length = lengthOf(i);
                }
                allKnown &= TSynEditStringTabData::Known(data_->Value(i));
                if (length > best) {
                    best = length;
                    longest = i;
                }
            }
        }
        data_->changedFirst_ = data_->changedLast_ = -1;
        data_->longestLength_ = best;
        if (allKnown && count == data_->Count()) data_->StartCounting();
        return best;
    }
    // A line too long for the cache is measured again only when it changed: it may be gigabytes.
    const bool longestChanged = data_->changedFirst_ >= 0 && longest >= data_->changedFirst_ &&
                                longest <= data_->changedLast_;
    int best = !longestChanged && data_->Value(longest) == TSynEditStringTabData::kUnknown &&
                       data_->longestLength_ >= TSynEditStringTabData::kNoTabBase
                   ? data_->longestLength_
                   : lengthOf(longest);
    if (best < data_->longestLength_) {
        data_->ForgetLongest(); // the longest line got shorter: another may be longest now
        return LongestLineLength();
    }
    if (data_->changedFirst_ >= 0) {
        const int last = std::min(data_->changedLast_, count - 1);
        for (int i = std::max(data_->changedFirst_, 0); i <= last; ++i) {
            const int length = lengthOf(i);
            if (length > best || (length == best && i < longest)) {
                best = length;
                longest = i;
            }
        }
        data_->changedFirst_ = data_->changedLast_ = -1;
    }
    data_->longestLength_ = best;
    return best;
}

void TSynEditStringTabExpander::MeasureRow(int index, std::string_view bytes) const {
    if (bytes.size() < TSynEditStringTabData::kNoTabBase && IsAsciiWithoutTab(bytes))
        data_->Store(index, std::uint16_t(TSynEditStringTabData::kNoTabBase + bytes.size()));
    else
        (void)MeasureLine(index);
}

bool TSynEditStringTabExpander::MeasureStep(int lineCount) {
    if (!estimating_) return false;
    const int count = std::min(Count(), data_->Count());
    const int end = std::min(count, measuredUpTo_ + std::max(lineCount, 1));
    constexpr int kRun = 256;
    std::string_view run[kRun];
    for (int i = std::min(measuredUpTo_, count); i < end;) {
        const int got =
            NextLines()->LineBytesRun(i, std::span(run, std::size_t(std::min(kRun, end - i))));
        if (got <= 0) {
            if (data_->Value(i) == TSynEditStringTabData::kUnknown) (void)MeasureLine(i);
            ++i;
            continue;
        }
        for (int k = 0; k < got; ++k, ++i)
            if (data_->Value(i) == TSynEditStringTabData::kUnknown) MeasureRow(i, run[k]);
    }
    measuredUpTo_ = end;
    if (end < count) return true;
    // Every row is known but those edits made unknown again: the ordinary pass finishes.
    estimating_ = false;
    data_->ForgetLongest();
    (void)LongestLineLength();
    return false;
}

} // namespace quillet
