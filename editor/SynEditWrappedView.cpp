// Cutting lines into rows, the cache of measured lines and the walk over rows.
#include "editor/SynEditWrappedView.h"

#include "editor/SynEditRowMap.h"
#include "text/SynEditLineStretch.h"
#include "text/SynEditLogicalPhysical.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace quillet {

namespace {

// Beyond this many measured lines the cache starts over: the rows on screen are measured again
// at once, the rest when they are next asked for.
constexpr std::size_t kCacheLines = 16384;
// Texts of up to this many visible lines count their rows exactly for the scroll bar.
constexpr int kExactRowLines = 4096;

struct TUnit {
    std::size_t byte = 0;
    int cells = 0;
    std::uint8_t cls = 1;
};

std::uint8_t ClassOf(const TSynWrapRules& rules, unsigned char b) {
    if (rules.white[b]) return 0;
    if (rules.word[b]) return 1;
    return 2;
}

// A row may begin with `cur` after `prev` when `cur` is no white space (white space stays at the
// end of the row above) and either begins a word after white space or is, or follows, a
// character that is a word of its own.
bool MayBreakBetween(std::uint8_t prev, std::uint8_t cur) {
    return cur != 0 && (prev == 0 || prev == 2 || cur == 2);
}

} // namespace

TSynLineWrap WrapLine(const TSynEditStrings& view, int index, const TSynWrapRules& rules) {
    TSynLineWrap out;
    const std::string_view bytes =
        index >= 0 && index < view.Count() ? view.LineBytes(index) : std::string_view();
    const int width = std::max(rules.width, 1);
    const std::size_t n = bytes.size();
    if (n <= std::size_t(width) &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        out.cells = std::int64_t(n);
        return out;
    }

    TSynLineStretchWidths widths;
    widths.Reset(&view, index, bytes);
    std::size_t next = 0;
    auto read = [&](TUnit& u) {
        if (next >= n) return false;
        u.byte = next;
        u.cells = std::max<int>(widths.WidthAt(next), 0);
        u.cls = ClassOf(rules, static_cast<unsigned char>(bytes[next]));
        ++next;
        while (next < n && widths.WidthAt(next) == 0)
            ++next;
        return true;
    };

    // The indent of continuation rows: the line's leading white space, at most half a row.
    if (rules.indentRows) {
        std::int64_t lead = 0;
        for (std::size_t i = 0; i < n && rules.white[static_cast<unsigned char>(bytes[i])]; ++i)
            lead += std::max<int>(widths.WidthAt(i), 0);
        out.indent = int(std::min<std::int64_t>(lead, width / 2));
    }

    std::deque<TUnit> pending;
    std::vector<TUnit> row;
    int rowCells = 0;
    std::size_t lastBreak = 0; // index into row: a break may come before row[lastBreak]
    std::int64_t cellsAtRowStart = 0;
    int cap = width;
    TUnit u;
    for (;;) {
        if (!pending.empty()) {
            u = pending.front();
            pending.pop_front();
        } else if (!read(u)) {
            break;
        }
        if (!row.empty() && MayBreakBetween(row.back().cls, u.cls)) lastBreak = row.size();
        if (!row.empty() && rowCells + u.cells > cap) {
            const std::size_t cut = lastBreak > 0 ? lastBreak : row.size();
            pending.push_front(u);
            for (std::size_t k = row.size(); k > cut; --k)
                pending.push_front(row[k - 1]);
            for (std::size_t k = 0; k < cut; ++k)
                cellsAtRowStart += row[k].cells;
            out.starts.push_back(std::uint32_t(pending.front().byte));
            out.startCells.push_back(cellsAtRowStart);
            row.clear();
            rowCells = 0;
            lastBreak = 0;
            cap = std::max(width - out.indent, 1);
            continue;
        }
        row.push_back(u);
        rowCells += u.cells;
    }
    out.cells = cellsAtRowStart + rowCells;
    return out;
}

TPoint CellInRow(const TSynEditWrappedView& wrap, const TSynEditStrings& view, TSynRowPos pos,
                 int column) {
    const TSynWrapRow row = wrap.Row(pos);
    if (row.lineNo < 1) return {1, std::max(pos.lineNo, 1)};
    std::int64_t cell = row.startCell + 1 + std::max(column - row.indent, 0);
    if (!row.last && cell > row.endCell) {
        // The first cell of the row's last character.
        const int byteX =
            view.LogicalPhysicalConvertor().CellToByte(row.lineNo - 1, int(row.endCell));
        cell = view.LogicalPhysicalConvertor().ByteToCell(row.lineNo - 1, byteX);
        cell = std::max<std::int64_t>(cell, row.startCell + 1);
    }
    return {int(std::min<std::int64_t>(cell, std::numeric_limits<int>::max())), row.lineNo};
}

TSynEditWrappedView::TSynEditWrappedView(const TSynEditStrings& view, const TSynEditRowMap& rows)
    : view_(view), rows_(rows) {}

void TSynEditWrappedView::SetRules(const TSynWrapRules& rules) {
    rules_ = rules;
    rules_.width = std::max(rules_.width, 1);
    Invalidate();
    measuredLines_ = measuredRows_ = 0;
}

void TSynEditWrappedView::Invalidate() {
    rowsMoved_ = true;
    cache_.clear();
    ++generation_;
}

void TSynEditWrappedView::LinesChanged(int index, int count) {
    if (count > 64) {
        Invalidate();
        return;
    }
    for (int k = 0; k < count; ++k) {
        const int lineNo = index + k + 1;
        const auto it = cache_.find(lineNo);
        if (it == cache_.end()) continue;
        const std::size_t parts = it->second.starts.size();
        cache_.erase(it);
        if (lineNo <= view_.Count() && Measure(lineNo).starts.size() != parts) rowsMoved_ = true;
    }
    ++generation_;
}

void TSynEditWrappedView::LinesInserted(int index, int count) {
    ++generation_;
    rowsMoved_ = true;
    if (count == 0 || cache_.empty()) return;
    std::unordered_map<int, TSynLineWrap> moved;
    moved.reserve(cache_.size());
    for (auto& [lineNo, wrap] : cache_) {
        if (lineNo <= index) {
            moved.emplace(lineNo, std::move(wrap));
        } else if (count > 0) {
            moved.emplace(lineNo + count, std::move(wrap));
        } else if (lineNo > index - count) {
            moved.emplace(lineNo + count, std::move(wrap));
        }
    }
    cache_ = std::move(moved);
}

TSynRowPos TSynEditWrappedView::Top() const {
    return {rows_.TopLine(), rows_.TopPart()};
}

void TSynEditWrappedView::CheckStamp() const {
    if (view_.ViewStamp() == viewStamp_) return;
    // Tab width and the like: every measure is off.
    viewStamp_ = view_.ViewStamp();
    cache_.clear();
    ++generation_;
}

const TSynLineWrap& TSynEditWrappedView::Measure(int lineNo) const {
    CheckStamp();
    const std::string_view bytes = view_.LineBytes(lineNo - 1);
    if (auto it = cache_.find(lineNo); it != cache_.end()) {
        if (it->second.data == bytes.data() && it->second.size == bytes.size()) return it->second;
        cache_.erase(it);
        ++generation_;
    }
    if (cache_.size() >= kCacheLines) {
        cache_.clear();
        ++generation_;
    }
    TSynLineWrap wrap = WrapLine(view_, lineNo - 1, rules_);
    wrap.data = bytes.data();
    wrap.size = bytes.size();
    ++measuredLines_;
    measuredRows_ += static_cast<long long>(wrap.starts.size());
    return cache_.emplace(lineNo, std::move(wrap)).first->second;
}

int TSynEditWrappedView::PartCount(int lineNo) const {
    if (lineNo < 1 || lineNo > view_.Count()) return 1;
    return int(Measure(lineNo).starts.size());
}

TSynWrapRow TSynEditWrappedView::Row(TSynRowPos pos) const {
    TSynWrapRow out;
    if (pos.lineNo < 1 || pos.lineNo > view_.Count()) {
        out.lineNo = pos.lineNo >= 1 && view_.Count() == 0 && pos.lineNo == 1 ? 1 : -1;
        return out;
    }
    const TSynLineWrap& wrap = Measure(pos.lineNo);
    const int parts = int(wrap.starts.size());
    const int p = std::clamp(pos.part, 0, parts - 1);
    out.lineNo = pos.lineNo;
    out.part = p;
    out.last = p == parts - 1;
    out.indent = p > 0 ? wrap.indent : 0;
    out.startByte = wrap.starts[std::size_t(p)];
    out.endByte =
        out.last ? view_.LineBytes(pos.lineNo - 1).size() : wrap.starts[std::size_t(p + 1)];
    out.startCell = wrap.startCells[std::size_t(p)];
    out.endCell = out.last ? wrap.cells : wrap.startCells[std::size_t(p + 1)];
    return out;
}

int TSynEditWrappedView::PartOfCell(int lineNo, std::int64_t cellX, bool upper) const {
    if (lineNo < 1 || lineNo > view_.Count()) return 0;
    const TSynLineWrap& wrap = Measure(lineNo);
    const std::int64_t before = std::max<std::int64_t>(cellX - 1, 0);
    const auto it = std::upper_bound(wrap.startCells.begin(), wrap.startCells.end(), before);
    int part = int(it - wrap.startCells.begin()) - 1;
    if (upper && part > 0 && wrap.startCells[std::size_t(part)] == before) --part;
    return std::max(part, 0);
}

TSynRowPos TSynEditWrappedView::After(TSynRowPos pos, int delta) const {
    const int visible = rows_.Count();
    if (visible <= 0) return {1, 0};
    int viewPos = rows_.ViewPosOfLine(pos.lineNo);
    pos.lineNo = rows_.LineOfViewPos(viewPos);
    pos.part = std::clamp(pos.part, 0, PartCount(pos.lineNo) - 1);
    while (delta > 0) {
        const int parts = PartCount(pos.lineNo);
        if (pos.part + delta < parts) {
            pos.part += delta;
            break;
        }
        if (viewPos >= visible) {
            pos.part = parts - 1;
            break;
        }
        delta -= parts - pos.part;
        pos.lineNo = rows_.LineOfViewPos(++viewPos);
        pos.part = 0;
    }
    while (delta < 0) {
        if (pos.part + delta >= 0) {
            pos.part += delta;
            break;
        }
        if (viewPos <= 1) {
            pos.part = 0;
            break;
        }
        delta += pos.part + 1;
        pos.lineNo = rows_.LineOfViewPos(--viewPos);
        pos.part = PartCount(pos.lineNo) - 1;
    }
    return pos;
}

long long TSynEditWrappedView::Distance(TSynRowPos from, TSynRowPos to, int limit) const {
    int fromPos = rows_.ViewPosOfLine(from.lineNo);
    const int toPos = rows_.ViewPosOfLine(to.lineNo);
    if (fromPos == toPos) return to.part - from.part;
    if (toPos > fromPos) {
        long long d = PartCount(rows_.LineOfViewPos(fromPos)) - from.part;
        for (int p = fromPos + 1; p < toPos; ++p) {
            if (d > limit) return d + (toPos - p) + to.part;
            d += PartCount(rows_.LineOfViewPos(p));
        }
        return d + to.part;
    }
    long long d = -from.part;
    for (int p = fromPos - 1; p > toPos; --p) {
        if (-d > limit) return d - (p - toPos) - 1;
        d -= PartCount(rows_.LineOfViewPos(p));
    }
    return d - (PartCount(rows_.LineOfViewPos(toPos)) - to.part);
}

TSynRowPos TSynEditWrappedView::LastRow() const {
    const int lineNo = rows_.LineOfViewPos(std::max(rows_.Count(), 1));
    return {lineNo, PartCount(lineNo) - 1};
}

double TSynEditWrappedView::AverageRows() const {
    if (measuredLines_ == 0) return 1.0;
    return std::max(1.0, double(measuredRows_) / double(measuredLines_));
}

long long TSynEditWrappedView::EstimatedRowOf(TSynRowPos pos) const {
    const int viewPos = rows_.ViewPosOfLine(pos.lineNo);
    if (rows_.Count() <= kExactRowLines) {
        long long rows = 0;
        for (int p = 1; p < viewPos; ++p)
            rows += PartCount(rows_.LineOfViewPos(p));
        return rows + pos.part + 1;
    }
    return (long long)std::llround((viewPos - 1) * AverageRows()) + pos.part + 1;
}

long long TSynEditWrappedView::EstimatedRows() const {
    const int visible = rows_.Count();
    if (visible <= kExactRowLines) {
        long long rows = 0;
        for (int p = 1; p <= visible; ++p)
            rows += PartCount(rows_.LineOfViewPos(p));
        return rows;
    }
    return std::max<long long>(visible, std::llround(visible * AverageRows()));
}

TSynRowPos TSynEditWrappedView::RowOfEstimate(long long row) const {
    const int visible = rows_.Count();
    if (visible <= kExactRowLines) return After({rows_.LineOfViewPos(1), 0}, int(row - 1));
    const long long viewPos = (long long)std::floor(double(row - 1) / AverageRows()) + 1;
    return {rows_.LineOfViewPos(int(std::clamp<long long>(viewPos, 1, visible))), 0};
}

void TSynEditWrappedView::EnsureScreen() const {
    CheckStamp();
    const int rowsInWindow = std::max(rows_.LinesInWindow(), 0) + 2;
    const TSynRowPos top = Top();
    const int hidden = rows_.Count();
    if (screenGeneration_ == generation_ && screenTop_ == top && screenRows_ == rowsInWindow &&
        screenLineCount_ == view_.Count() && screenHidden_ == hidden)
        return;
    screen_.assign(std::size_t(rowsInWindow), TSynWrapRow{});
    if (view_.Count() > 0) {
        const int topViewPos = rows_.ViewPosOfLine(top.lineNo);
        TSynRowPos pos{top.lineNo, std::clamp(top.part, 0, PartCount(top.lineNo) - 1)};
        int viewPos = topViewPos;
        for (int r = 0; r < rowsInWindow; ++r) {
            TSynWrapRow row = Row(pos);
            row.lineRow = viewPos - topViewPos;
            screen_[std::size_t(r)] = row;
            if (!row.last) {
                ++pos.part;
            } else {
                if (viewPos >= hidden) break;
                pos = {rows_.LineOfViewPos(++viewPos), 0};
            }
        }
    }
    // Measuring may have started the cache over: the rows were copied, so they stay good.
    screenGeneration_ = generation_;
    screenTop_ = top;
    screenRows_ = rowsInWindow;
    screenLineCount_ = view_.Count();
    screenHidden_ = hidden;
}

const TSynWrapRow& TSynEditWrappedView::ScreenRow(int row) const {
    static const TSynWrapRow kNone{};
    EnsureScreen();
    if (row < 0 || row >= int(screen_.size())) return kNone;
    return screen_[std::size_t(row)];
}

int TSynEditWrappedView::ScreenRowOf(TSynRowPos pos) const {
    EnsureScreen();
    for (std::size_t r = 0; r < screen_.size(); ++r)
        if (screen_[r].lineNo == pos.lineNo && screen_[r].part == pos.part) return int(r);
    const long long d = Distance(Top(), pos, std::max(rows_.LinesInWindow(), 0) + 2);
    return int(std::clamp<long long>(d, -(1LL << 30), 1LL << 30));
}

std::size_t TSynEditWrappedView::MemoryUsed() const {
    std::size_t bytes = 0;
    for (const auto& [lineNo, wrap] : cache_)
        bytes += sizeof(wrap) + 16 + wrap.starts.capacity() * sizeof(std::uint32_t) +
                 wrap.startCells.capacity() * sizeof(std::int64_t);
    return bytes;
}

} // namespace quillet
