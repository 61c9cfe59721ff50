// Cutting lines into rows, the cache of measured lines and the walk over rows.
#include "editor/SynEditWrappedView.h"

#include "editor/SynEditRowMap.h"
#include "platform/utf8.h"
#include "text/SynEditLogicalPhysical.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillet {

namespace {

// Beyond this many measured lines the cache starts over: the rows on screen are measured again
// at once, the rest when they are next asked for.
constexpr std::size_t kCacheLines = 16384;
// Texts of up to this many visible lines count their rows exactly for the scroll bar.
constexpr int kExactRowLines = 4096;

// One character as CutRows reads it: its first byte, its cells and its class from ClassOf.
// Zero-width bytes that follow are swallowed by the same unit, so a row cannot start on one of
// them.
struct TUnit {
    std::size_t byte = 0;
    int cells = 0;
    std::uint8_t cls = 1;
};

// Gives 0 for white space, 1 for a word byte and 2 for a character that stands alone. White space
// wins when a byte is in both tables. CutRows passes the first byte of a character, so that byte
// decides for the whole character.
std::uint8_t ClassOf(const TSynWrapRules& rules, unsigned char b) {
    if (rules.white[b]) return 0;
    if (rules.word[b]) return 1;
    return 2;
}

// A row may begin with `cur` after `prev` when `cur` is no white space (white space stays at the
// end of the row above) and either begins a word after white space or is, or follows, a
// character that is a word of its own.
bool MayBreakBetween(std::uint8_t prev, std::uint8_t cur) {
    // With a comma in neither table, "a,b" may be cut before the comma (cur is 2) and after it
    // (prev is 2), while "ab" may not be cut at all.
    return cur != 0 && (prev == 0 || prev == 2 || cur == 2);
}

} // namespace

namespace {

// Bytes measured at a time. The width buffer has 8 entries more, so an end that Utf8StretchEnd
// puts up to 8 bytes further still fits.
constexpr std::size_t kStretch = 4096;
// A line of more rows keeps every kSparseStep-th start only.
constexpr int kSparseRows = 1024;
// WrapLine also uses this step for lines it cuts piece by piece, whatever their row count. Entry k
// of a sparse list is the start of part k * 64.
constexpr int kSparseStep = 64;

// Printable ASCII, 0x20 to 0x7E. Tab is left out because its width depends on the column it starts
// at, which the byte-counting shortcuts cannot take into account.
bool Plain(unsigned char c) {
    return c >= 0x20 && c < 0x7F;
}

// The cell widths of one line a stretch at a time, from any character start whose cells before
// are known.
class TWidthReader {
public:
    // Nothing is measured yet: the window from start_ to end_ is empty, so the first call of Width
    // loads it. The reader refers to the view and the line's bytes and must not outlive them.
    TWidthReader(const TSynEditStrings& view, int index, std::string_view bytes)
        : view_(view), index_(index), bytes_(bytes), widths_(kStretch + 8) {}
    // The width of byte i; cellsBefore: the cells before it, used when a stretch starts there.
    inline int Width(std::size_t i, std::int64_t cellsBefore) {
        // Reading straight on past the window uses the reader's own total, cellsAtEnd_. A jump
        // back or ahead relies on cellsBefore, which must then be exact, or widths that depend on
        // the column come out wrong.
        if (i < start_ || i >= end_) [[unlikely]]
            Load(i, i == end_ && end_ > 0 ? cellsAtEnd_ : cellsBefore);
        // A negative entry counts as zero cells, here and in the sum that Load takes, so both
        // agree on the line's cells.
        return std::max<int>(widths_[i - start_], 0);
    }

private:
    // Moves the window to the stretch that starts at `from`, which must be the start of a
    // character, and measures it.
    void Load(std::size_t from, std::int64_t cellsBefore) {
        start_ = from;
        end_ = std::min(bytes_.size(), from + kStretch);
        // A cut inside the line is moved by Utf8StretchEnd so that no character is split between
        // two stretches; at the line's end there is nothing to split.
        if (end_ < bytes_.size()) end_ = Utf8StretchEnd(bytes_, from, end_);
        view_.ComputeCharWidthsAfter(bytes_.substr(from, end_ - from), index_, cellsBefore,
                                     widths_.data());
        std::int64_t sum = 0;
        for (std::size_t k = 0; k < end_ - from; ++k)
            sum += std::max<int>(widths_[k], 0);
        cellsAtEnd_ = cellsBefore + sum;
    }

    const TSynEditStrings& view_;
    int index_;
    std::string_view bytes_;
    std::vector<TPhysicalCharWidth> widths_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::int64_t cellsAtEnd_ = 0;
};

// Cuts a line from a row that starts at (byte, cell) and is part `part` of it, calling
// emit(byte, cell) for the start of each row after it until emit says false or the line ends;
// gives the line's cells when it ended, -1 when emit stopped it.
template <typename Emit>
std::int64_t CutRows(const TSynEditStrings& view, int index, std::string_view bytes,
                     const TSynWrapRules& rules, int indent, std::size_t byte, std::int64_t cell,
                     int part, Emit emit) {
    // A width of zero or less is taken as one cell. Together with the rule that a row takes at
    // least one character, this makes every pass move on.
    const int width = std::max(rules.width, 1);
    const std::size_t n = bytes.size();
    TWidthReader widths(view, index, bytes);
    std::size_t next = byte;         // the first byte not read yet
    std::int64_t streamCells = cell; // the cells before it
    // Takes the next character into u and returns false at the end of the line. streamCells is
    // raised before the zero-width bytes after it are looked at, because that lookup may load a
    // new stretch and needs the cells up to there.
    auto read = [&](TUnit& u) {
        if (next >= n) return false;
        u.byte = next;
        u.cells = widths.Width(next, streamCells);
        u.cls = ClassOf(rules, static_cast<unsigned char>(bytes[next]));
        streamCells += u.cells;
        ++next;
        while (next < n && widths.Width(next, streamCells) == 0)
            ++next;
        return true;
    };
    // The row being filled: its characters, cells, and the last place it may end (a row may
    // end before the character that overflows it too).
    int rowUnits = 0;
    int rowCells = 0;
    std::uint8_t prevCls = 0;
    std::size_t breakByte = std::string_view::npos;
    int breakCells = 0;
    std::int64_t cellsAtRowStart = cell;
    // Rows after the first lose the indent: with width 80 and indent 8 the first row holds 80
    // cells and the others 72.
    int cap = part == 0 ? width : std::max(width - indent, 1);
    // Resets the state for a row beginning at byte `at` and passes on emit's answer. The caller
    // sets next and streamCells itself, since the shortcut and the slow path arrive at them
    // differently.
    auto startRow = [&](std::size_t at, std::int64_t atCell) {
        ++part;
        cellsAtRowStart = atCell;
        rowUnits = 0;
        rowCells = 0;
        breakByte = std::string_view::npos;
        cap = std::max(width - indent, 1);
        return emit(at, atCell);
    };
    TUnit u;
    for (;;) {
        // The shortcut is tried only with an empty row, since it judges a whole row at once. It
        // looks at one byte more than fits, because whether the row may end there depends on the
        // byte that would begin the next one.
        if (rowUnits == 0) {
            // Printable ASCII is one cell a byte: the row's end is found without measuring.
            const std::size_t room = std::size_t(cap);
            const std::size_t last = std::min(n, next + room + 1);
            const char* p = bytes.data();
            if (std::all_of(p + next, p + last, [](char c) { return Plain((unsigned char)c); })) {
                // The rest of the line fits, so the line ends here. An empty line comes this way
                // too and returns the cells it started with, without a call of emit.
                if (next + room >= n) {
                    streamCells += std::int64_t(n - next);
                    return streamCells;
                }
                // Walks back from the full row to a place where a break is allowed. For "hello
                // world foo" with 10 cells, cut starts at 10, inside "world", and stops at 6: the
                // row is "hello " and the next begins with "world".
                std::size_t cut = next + room; // the byte that does not fit
                while (cut > next && !MayBreakBetween(ClassOf(rules, (unsigned char)p[cut - 1]),
                                                      ClassOf(rules, (unsigned char)p[cut])))
                    --cut;
                // No break in the row: it is filled to the cap. The next row may then begin inside
                // a word or even with white space, as with "abcdefghij k" at 10 cells.
                if (cut == next) cut = next + room;
                streamCells += std::int64_t(cut - next);
                next = cut;
                if (!startRow(cut, streamCells)) return -1;
                continue;
            }
        }
        if (!read(u)) break;
        // Noted before the overflow test, so that a break right in front of the character that
        // overflows counts as well. breakCells leaves that character out.
        if (rowUnits > 0 && MayBreakBetween(prevCls, u.cls)) {
            breakByte = u.byte;
            breakCells = rowCells;
        }
        // An empty row takes its first character even when it is wider than the cap, say two cells
        // in a row of one. Without the rowUnits test the same character would be pushed on for
        // ever.
        if (rowUnits > 0 && rowCells + u.cells > cap) {
            const bool atBreak = breakByte != std::string_view::npos;
            const std::size_t at = atBreak ? breakByte : u.byte;
            const std::int64_t atCell = cellsAtRowStart + (atBreak ? breakCells : rowCells);
            // The next row is read again from its start.
            next = at;
            // The cell count goes back together with the byte. If the row began at cell 100 and
            // its break lies 30 cells in, reading resumes at 130, and characters after the break
            // get their widths from there.
            streamCells = atCell;
            if (!startRow(at, atCell)) return -1;
            continue;
        }
        ++rowUnits;
        rowCells += u.cells;
        prevCls = u.cls;
    }
    return cellsAtRowStart + rowCells;
}

} // namespace

// Measures one line without touching the cache. An index outside the text is treated as an empty
// line. The data and size fields that identify the bytes are filled in by Measure, not here.
TSynLineWrap WrapLine(const TSynEditStrings& view, int index, const TSynWrapRules& rules) {
    TSynLineWrap out;
    const std::string_view bytes =
        index >= 0 && index < view.Count() ? view.LineBytes(index) : std::string_view();
    const int width = std::max(rules.width, 1);
    const std::size_t n = bytes.size();
    // A short line of printable ASCII is one row with one cell a byte; the other fields keep their
    // initial values, and nothing is allocated for widths.
    if (n <= std::size_t(width) &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return Plain((unsigned char)c); })) {
        out.cells = std::int64_t(n);
        return out;
    }
    // The indent of continuation rows: the line's leading white space, at most half a row.
    if (rules.indentRows) {
        // Counting stops once the lead reaches the width, since half a row is the limit anyway. At
        // width 80, a lead of 12 cells gives an indent of 12 and a lead of 60 gives 40.
        TWidthReader widths(view, index, bytes);
        std::int64_t lead = 0;
        for (std::size_t i = 0;
             i < n && rules.white[static_cast<unsigned char>(bytes[i])] && lead < width; ++i)
            lead += widths.Width(i, lead);
        out.indent = int(std::min<std::int64_t>(lead, width / 2));
    }
    // A very long line is cut only as far as needed. The step has to be set first because
    // ExtendWrap reads it: asked for part 128, it goes on to 128 + 4 * 64 = 384. Until complete is
    // true, parts and cells are estimates.
    if (n > kWrapInStepsBytes) {
        out.step = kSparseStep;
        out.complete = false;
        ExtendWrap(view, index, rules, out, 2 * kSparseStep);
        return out;
    }
    // The callback lets every row through, so CutRows reaches the line's end and its result is the
    // true cell count, not -1.
    out.cells = CutRows(view, index, bytes, rules, out.indent, 0, 0, 0,
                        [&](std::size_t byte, std::int64_t cell) {
                            out.starts.push_back(std::uint32_t(byte));
                            out.startCells.push_back(cell);
                            return true;
                        });
    // CutRows reports the rows after the first one, so this count relies on starts beginning with
    // an entry for part 0.
    out.parts = int(out.starts.size());
    if (out.parts > kSparseRows) {
        // Every kSparseStep-th start is kept; the rows between are cut again when asked for.
        std::size_t kept = 0;
        // Thins the list in place, which works because kept is never ahead of k. With 2000 rows,
        // 32 starts remain, for parts 0, 64 and so on to 1984; parts keeps the full 2000.
        for (std::size_t k = 0; k < out.starts.size(); k += kSparseStep, ++kept) {
            out.starts[kept] = out.starts[k];
            out.startCells[kept] = out.startCells[k];
        }
        out.starts.resize(kept);
        out.startCells.resize(kept);
        out.starts.shrink_to_fit();
        out.startCells.shrink_to_fit();
        // Must change along with the thinning: readers find an entry by dividing the part by the
        // step.
        out.step = kSparseStep;
    }
    return out;
}

// Carries a partly cut line on until `part` is cut, starting from the row in cutPart, cutByte and
// cutCell. Does nothing when the line is complete or already cut that far.
void ExtendWrap(const TSynEditStrings& view, int index, const TSynWrapRules& rules,
                TSynLineWrap& wrap, int part) {
    if (wrap.complete || part <= wrap.cutPart) return;
    const std::string_view bytes = view.LineBytes(index);
    // Cut a few blocks beyond what is asked, so that walking on does not cut a row at a time.
    const int until = part + 4 * wrap.step;
    int at = wrap.cutPart;
    const std::int64_t cells = CutRows(view, index, bytes, rules, wrap.indent, wrap.cutByte,
                                       wrap.cutCell, at, [&](std::size_t byte, std::int64_t cell) {
                                           ++at;
                                           // Keeps the starts that match the sparse layout; the
                                           // others are cut again by WrapLineRows. The resume
                                           // point below is updated for every row, so stopping
                                           // after any of them loses nothing.
                                           if (at % wrap.step == 0) {
                                               wrap.starts.push_back(std::uint32_t(byte));
                                               wrap.startCells.push_back(cell);
                                           }
                                           wrap.cutPart = at;
                                           wrap.cutByte = byte;
                                           wrap.cutCell = cell;
                                           return at < until;
                                       });
    // The line ended, so the estimates give way to exact values. Parts count from 0, hence the +
    // 1.
    if (cells >= 0) {
        wrap.complete = true;
        wrap.cells = cells;
        wrap.parts = wrap.cutPart + 1;
        return;
    }
    // Rows still to come, at the bytes a row the cut so far took.
    const double perRow = double(std::max<std::size_t>(wrap.cutByte, 1)) / wrap.cutPart;
    // If 384 rows took 30720 bytes, a row takes 80, and a line of 1000000 bytes has about 969280 /
    // 80 = 12116 rows to come, giving 12501 parts. cutPart is above zero here because the cut was
    // stopped by a reported row. The limit of 1e9 keeps the sum within an int.
    const double rest = double(bytes.size() - wrap.cutByte) / std::max(perRow, 1.0);
    wrap.parts = wrap.cutPart + 1 + int(std::min(rest, 1e9));
    // The part not yet cut is counted as one cell a byte.
    wrap.cells = wrap.cutCell + std::int64_t(bytes.size() - wrap.cutByte);
}

// Appends the starts of up to `count` rows from part `first`, or fewer when the line ends. It
// begins at the nearest kept start: with step 64 and first 100 it cuts again from part 64 and
// drops 64 to 99. That kept start must exist, so the line has to be cut far enough, and the caller
// clears the vectors.
void WrapLineRows(const TSynEditStrings& view, int index, const TSynWrapRules& rules,
                  const TSynLineWrap& wrap, int first, int count, std::vector<std::size_t>& bytes,
                  std::vector<std::int64_t>& cells) {
    const std::size_t from = std::size_t(first / wrap.step);
    int part = int(from) * wrap.step;
    std::size_t byte = wrap.starts[from];
    std::int64_t cell = wrap.startCells[from];
    const std::string_view text = view.LineBytes(index);
    int wanted = count;
    auto take = [&](std::size_t b, std::int64_t c) {
        if (part >= first && wanted > 0) {
            bytes.push_back(b);
            cells.push_back(c);
            --wanted;
        }
        return wanted > 0;
    };
    // CutRows does not report the row it starts from, so that row is offered here.
    if (!take(byte, cell)) return;
    CutRows(view, index, text, rules, wrap.indent, byte, cell, part,
            [&](std::size_t b, std::int64_t c) {
                ++part;
                return take(b, c);
            });
}

// Turns a screen column in a row, counted from 0 and including the indent, into a 1-based cell of
// the line. With startCell 72 and indent 4, column 10 gives 72 + 1 + 6 = 79; a column inside the
// indent gives the row's first cell.
TPoint CellInRow(const TSynEditWrappedView& wrap, const TSynEditStrings& view, TSynRowPos pos,
                 int column) {
    const TSynWrapRow row = wrap.Row(pos);
    if (row.lineNo < 1) return {1, std::max(pos.lineNo, 1)};
    std::int64_t cell = row.startCell + 1 + std::max(column - row.indent, 0);
    // The cell after endCell already belongs to the next row, so the point is held back to the
    // last character. On the line's last row the column is not limited and may lie past the text.
    if (!row.last && cell > row.endCell) {
        // The first cell of the row's last character.
        const int byteX =
            view.LogicalPhysicalConvertor().CellToByte(row.lineNo - 1, int(row.endCell));
        cell = view.LogicalPhysicalConvertor().ByteToCell(row.lineNo - 1, byteX);
        // Keeps the point in this row should the character found begin before it.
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
    // The average for the scroll estimates was taken under the old rules. Invalidate leaves these
    // totals alone, so they are cleared here.
    measuredLines_ = measuredRows_ = 0;
}

// Drops every measured line. The new generation also makes the cached block of rows and the screen
// rows stale, since both are stored with the generation they were made from.
void TSynEditWrappedView::Invalidate() {
    rowsMoved_ = true;
    cache_.clear();
    ++generation_;
}

// For lines whose text changed while the line count stayed; index is 0-based. Above 64 lines
// everything is dropped instead of being measured one by one.
void TSynEditWrappedView::LinesChanged(int index, int count) {
    if (count > 64) {
        Invalidate();
        return;
    }
    for (int k = 0; k < count; ++k) {
        const int lineNo = index + k + 1;
        const auto it = cache_.find(lineNo);
        if (it == cache_.end()) continue;
        const int parts = it->second.parts;
        cache_.erase(it);
        // Measured again at once to compare row counts. An edit that leaves the count alone does
        // not set rowsMoved_, though the generation still goes up because row starts may have
        // shifted.
        if (lineNo <= view_.Count() && Measure(lineNo).parts != parts) rowsMoved_ = true;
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

// Called before the cache is relied on, so that entries measured under other view settings are not
// used.
void TSynEditWrappedView::CheckStamp() const {
    if (view_.ViewStamp() == viewStamp_) return;
    // Tab width and the like: every measure is off.
    viewStamp_ = view_.ViewStamp();
    cache_.clear();
    ++generation_;
}

// Returns the line's entry, measuring it if needed; lineNo must be within the text. The reference
// lasts until the entry is erased or the cache cleared, which a later Measure of another line can
// do, so copy what must survive.
const TSynLineWrap& TSynEditWrappedView::Measure(int lineNo) const {
    CheckStamp();
    const std::string_view bytes = view_.LineBytes(lineNo - 1);
    if (auto it = cache_.find(lineNo); it != cache_.end()) {
        // An entry holds good for the same address and length of the line's bytes. An edit in
        // place that keeps both goes unnoticed here and has to be reported through LinesChanged.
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
    // A line measured again is counted again, and a line cut in steps adds its estimate, so the
    // average is a rough one.
    measuredRows_ += wrap.parts;
    return cache_.emplace(lineNo, std::move(wrap)).first->second;
}

int TSynEditWrappedView::PartCount(int lineNo) const {
    if (lineNo < 1 || lineNo > view_.Count()) return 1;
    return Measure(lineNo).parts;
}

// Makes sure the line is cut beyond the given part and cell; a negative cell means none is asked
// for. Each pass asks for at least one part more than is cut, so the loop ends at the target or at
// the line's end.
const TSynLineWrap& TSynEditWrappedView::MeasureTo(int lineNo, int part, std::int64_t cell) const {
    const TSynLineWrap& wrap = Measure(lineNo);
    if (wrap.complete) return wrap;
    auto& open = const_cast<TSynLineWrap&>(wrap); // the cache's own entry
    while (!open.complete && (part > open.cutPart || (cell >= 0 && cell >= open.cutCell))) {
        const int before = open.parts;
        ExtendWrap(view_, lineNo - 1, rules_, open, std::max(part, open.cutPart + 1));
        // A better estimate moves the rows below this line, so whatever was built from the old
        // count must be made again.
        if (open.parts != before) {
            ++generation_;
            rowsMoved_ = true;
        }
    }
    return open;
}

// Gives the start and end of a row by byte and cell. The part must be within wrap.parts and
// already cut; Row and PartOfCell see to that through MeasureTo.
void TSynEditWrappedView::RowBounds(int lineNo, const TSynLineWrap& wrap, int part,
                                    std::size_t& startByte, std::int64_t& startCell,
                                    std::size_t& endByte, std::int64_t& endCell) const {
    const bool last = part == wrap.parts - 1;
    if (wrap.step == 1) {
        startByte = wrap.starts[std::size_t(part)];
        startCell = wrap.startCells[std::size_t(part)];
        endByte = last ? wrap.size : wrap.starts[std::size_t(part + 1)];
        endCell = last ? wrap.cells : wrap.startCells[std::size_t(part + 1)];
        return;
    }
    // In a sparse line, a block of step rows is cut again and kept, so neighbouring rows cost
    // nothing more. Part 130 with step 64 uses the block from 128 at k = 2; the one extra row
    // supplies the end of the block's last row.
    const int first = part - part % wrap.step;
    if (blockLine_ != lineNo || blockFirst_ != first || blockGeneration_ != generation_) {
        blockBytes_.clear();
        blockCells_.clear();
        WrapLineRows(view_, lineNo - 1, rules_, wrap, first, wrap.step + 1, blockBytes_,
                     blockCells_);
        blockLine_ = lineNo;
        blockFirst_ = first;
        blockGeneration_ = generation_;
    }
    const std::size_t k = std::size_t(part - first);
    startByte = k < blockBytes_.size() ? blockBytes_[k] : wrap.size;
    startCell = k < blockCells_.size() ? blockCells_[k] : wrap.cells;
    endByte = !last && k + 1 < blockBytes_.size() ? blockBytes_[k + 1] : wrap.size;
    endCell = !last && k + 1 < blockCells_.size() ? blockCells_[k + 1] : wrap.cells;
}

TSynWrapRow TSynEditWrappedView::Row(TSynRowPos pos) const {
    TSynWrapRow out;
    if (pos.lineNo < 1 || pos.lineNo > view_.Count()) {
        out.lineNo = pos.lineNo >= 1 && view_.Count() == 0 && pos.lineNo == 1 ? 1 : -1;
        return out;
    }
    // One part more than asked, because a row's end is the start of the next, and whether it is
    // the last row is known only when the cut has gone past it.
    const TSynLineWrap& wrap = MeasureTo(pos.lineNo, pos.part + 1);
    const int p = std::clamp(pos.part, 0, wrap.parts - 1);
    out.lineNo = pos.lineNo;
    out.part = p;
    out.last = p == wrap.parts - 1;
    out.indent = p > 0 ? wrap.indent : 0;
    RowBounds(pos.lineNo, wrap, p, out.startByte, out.startCell, out.endByte, out.endCell);
    return out;
}

// The part of a line that holds the 1-based cell cellX. A cell at the seam belongs to the lower
// row, or to the end of the row above when `upper` is set: with rows starting at 0, 80 and 160,
// cell 81 gives part 1, or part 0 with upper.
int TSynEditWrappedView::PartOfCell(int lineNo, std::int64_t cellX, bool upper) const {
    if (lineNo < 1 || lineNo > view_.Count()) return 0;
    const std::int64_t before = std::max<std::int64_t>(cellX - 1, 0);
    const TSynLineWrap& wrap = MeasureTo(lineNo, 0, before + 1);
    // Finds the last kept start at or before the cell. Part 0 starts at cell 0, so there is one to
    // step back to.
    const auto it = std::upper_bound(wrap.startCells.begin(), wrap.startCells.end(), before);
    int part = (int(it - wrap.startCells.begin()) - 1) * wrap.step;
    if (wrap.step > 1) {
        // Among the rows cut again from the kept start.
        const int first = part;
        for (int k = 1; k < wrap.step && first + k < wrap.parts; ++k) {
            std::size_t sb, eb;
            std::int64_t sc, ec;
            RowBounds(lineNo, wrap, first + k, sb, sc, eb, ec);
            if (sc > before) break;
            part = first + k;
        }
    }
    if (upper && part > 0) {
        std::size_t sb, eb;
        std::int64_t sc, ec;
        RowBounds(lineNo, wrap, part, sb, sc, eb, ec);
        if (sc == before) --part;
    }
    return std::max(part, 0);
}

TSynRowPos TSynEditWrappedView::After(TSynRowPos pos, int delta) const {
    const int visible = rows_.Count();
    if (visible <= 0) return {1, 0};
    // The trip through the view position replaces a line that is not in view by the one rows_
    // gives for it.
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
        // Uses up the rest of this line and the step onto the next. From part 1 of 3 with delta 4,
        // two rows are spent and two remain to go from the next line's part 0.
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
        // Spends the rows up to part 0 and one more, which lands on the last row of the line
        // above. From part 0 with delta -1 nothing is left over.
        delta += pos.part + 1;
        pos.lineNo = rows_.LineOfViewPos(--viewPos);
        pos.part = PartCount(pos.lineNo) - 1;
    }
    return pos;
}

// Rows from one position to another, negative when `to` lies above. From part 1 of a 3-row line,
// over a 2-row line, to part 0 of the next: 2 + 2 + 0 = 4. Once past `limit`, the remaining lines
// count as one row each, so a far result is rough but nothing more is measured.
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

// The 1-based row number for the scroll bar. Up to 4096 lines in view, the parts of the lines
// above are added up; beyond that the average stands in. At 1.5 rows a line, view position 10001
// gives 15000 + 1 = 15001.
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

// The way back from EstimatedRowOf. In a large text at 1.5 rows a line, row 15001 gives view
// position 10001; the part within the line is not recovered and is set to 0.
TSynRowPos TSynEditWrappedView::RowOfEstimate(long long row) const {
    const int visible = rows_.Count();
    if (visible <= kExactRowLines) return After({rows_.LineOfViewPos(1), 0}, int(row - 1));
    const long long viewPos = (long long)std::floor(double(row - 1) / AverageRows()) + 1;
    return {rows_.LineOfViewPos(int(std::clamp<long long>(viewPos, 1, visible))), 0};
}

// Rebuilds the screen's rows when the generation, top row, window size or line counts differ from
// those of the last build. CheckStamp comes first because it can raise the generation compared
// here.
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
                // The last line in view is done; the remaining screen rows keep their default
                // value.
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

// A row outside the window gives a shared empty row. The reference is good until the screen rows
// are next rebuilt.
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
    // Not on screen: the distance from the top row is used, negative above it. Past the window it
    // may be rough, and it is clamped to plus or minus 2^30 to fit an int.
    const long long d = Distance(Top(), pos, std::max(rows_.LinesInWindow(), 0) + 2);
    return int(std::clamp<long long>(d, -(1LL << 30), 1LL << 30));
}

// An approximate size for the cached lines and the cached block; the screen rows are not included.
// Capacities are counted, since that is what the vectors hold.
std::size_t TSynEditWrappedView::MemoryUsed() const {
    std::size_t bytes = 0;
    for (const auto& [lineNo, wrap] : cache_)
        bytes += sizeof(wrap) + 16 + wrap.starts.capacity() * sizeof(std::uint32_t) +
                 wrap.startCells.capacity() * sizeof(std::int64_t);
    bytes += blockBytes_.capacity() * sizeof(std::size_t) +
             blockCells_.capacity() * sizeof(std::int64_t);
    return bytes;
}

} // namespace quillet
