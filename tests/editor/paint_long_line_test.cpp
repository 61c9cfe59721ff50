// Painting a line of megabytes: the screen scrolled anywhere into it shows what a short line
// holding just that stretch shows, and painting it needs no memory in proportion to the line.
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"
#include "text/SynEditLineStretch.h"
#include "text/SynEditLogicalPhysical.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

constexpr int kTabWidth = 4;

// Cells of `text` from a tab stop, counted by hand: a tab to the next stop, 漢 two cells, any
// other character one.
int CellsByHand(std::string_view text) {
    int cells = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead == '\t')
            cells += kTabWidth - cells % kTabWidth;
        else
            cells += text.substr(i, length) == "漢" ? 2 : 1;
        i += length;
    }
    return cells;
}

// The repeated piece: tabs, a two-byte and a three-byte (double-width) character, padded so that
// it covers whole tab stops and every repeat starts on one.
std::string Piece() {
    std::string piece = "ab\tcé漢d\t x";
    while (CellsByHand(piece) % kTabWidth != 0)
        piece += 'y';
    return piece;
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct TPaintedLine {
    TFakeHost host;
    TSynEdit edit{host};
    TRecordingCanvas canvas;
    TSynCppSyn cpp;

    TPaintedLine(std::string_view text, bool highlighted) {
        edit.Gutter().SetVisible(false);
        edit.SetTabWidth(kTabWidth);
        edit.SetRightEdge(0);
        edit.SetText(text);
        if (highlighted) edit.SetHighlighter(&cpp);
    }
    // Every drawing call of a paint of the screen with `leftColumn` as the first visible column.
    std::string PaintAt(int leftColumn) {
        edit.SetViewLeftColumn(leftColumn);
        EXPECT_EQ(edit.ViewLeftColumn(), leftColumn);
        canvas.Clear();
        edit.Paint(canvas, {0, 0, 640, 480});
        std::ostringstream out;
        for (const TCanvasCall& call : canvas.Calls()) {
            // What reaches the screen; the state calls before it depend on what the drawer
            // had set in earlier paints.
            if (call.op != TCanvasOp::TextOut && call.op != TCanvasOp::FillRect &&
                call.op != TCanvasOp::Line && call.op != TCanvasOp::FrameRect &&
                call.op != TCanvasOp::Polyline)
                continue;
            out << int(call.op) << " [" << call.rect.left << "," << call.rect.top << ","
                << call.rect.right << "," << call.rect.bottom << "] c" << call.color << " b"
                << call.backColor << " " << call.x << "," << call.y << " o" << int(call.options)
                << " '" << call.text << "'";
            for (int advance : call.advances)
                out << " " << advance;
            for (const TPoint& p : call.points)
                out << " (" << p.x << "," << p.y << ")";
            out << "\n";
        }
        return out.str();
    }
};

TEST(PaintLongLine, ScrolledAnywhereShowsWhatAShortLineOfThatStretchShows) {
    const std::string piece = Piece();
    const int pieceCells = CellsByHand(piece);
    const std::size_t repeats = 20'000'000 / piece.size(); // a line of 20 MB
    const std::string longLine = Repeated(piece, repeats);
    // Offsets into a piece where the screen starts: on its first cell, inside the first tab,
    // after it, on the second cell of 漢, after the second tab.
    const std::vector<int> offsets = {0, 3, 4, CellsByHand("ab\tcé") + 1,
                                      CellsByHand("ab\tcé漢d\t")};
    for (const bool highlighted : {false, true}) {
        TPaintedLine painted(longLine, highlighted);
        // In the middle of the line, and as far right as the line lets the screen scroll.
        for (const std::size_t before : {repeats / 2, repeats - 6}) {
            const std::size_t after = std::min<std::size_t>(repeats - before, 12);
            TPaintedLine reference(Repeated(piece, after) + (repeats - before > after ? piece : ""),
                                   highlighted);
            for (const int offset : offsets) {
                const int leftColumn = int(before) * pieceCells + 1 + offset;
                EXPECT_EQ(painted.PaintAt(leftColumn), reference.PaintAt(1 + offset))
                    << "highlighted " << highlighted << ", " << before << " pieces in, offset "
                    << offset;
            }
        }
    }
}

// The views' widths of a stretch measured after the cells before it are those of the whole line.
TEST(PaintLongLine, StretchWidthsEqualTheWholeLine) {
    TFakeHost host;
    TSynEdit edit{host};
    edit.SetTabWidth(kTabWidth);
    const std::string line = Repeated(Piece() + "\t漢é", 5000);
    edit.SetText(line);
    const TSynEditStrings& view = edit.TextView();
    std::vector<TPhysicalCharWidth> whole(line.size());
    view.ComputeCharWidths(line, 0, whole.data());
    TSynLineStretchWidths stretch;
    stretch.Reset(&view, 0, view.LineBytes(0));
    std::int64_t cells = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        ASSERT_EQ(stretch.CellsBefore(i), cells) << i;
        ASSERT_EQ(stretch.WidthAt(i), whole[i]) << i;
        cells += whole[i];
    }
    EXPECT_EQ(stretch.CellsBefore(line.size()), cells);
    // Seeking backwards and by cells from a fresh walker gives the same.
    for (const std::int64_t cell : {cells - 1, std::int64_t(7), cells / 2, std::int64_t(0)}) {
        std::int64_t before = -1;
        const std::size_t byte = stretch.FirstEndingAfter(cell, before);
        ASSERT_LT(byte, line.size());
        EXPECT_EQ(before, stretch.CellsBefore(byte));
        EXPECT_GT(before + whole[byte], cell);
        EXPECT_LE(before, cell);
    }
}

// Random seeks by byte and by cell across a line of several checkpoints, against prefix sums of
// the whole line's widths.
TEST(PaintLongLine, StretchSeeksAnywhereAgreeWithTheWholeLine) {
    TFakeHost host;
    TSynEdit edit{host};
    edit.SetTabWidth(kTabWidth);
    const std::string line = Repeated(Piece() + "\t漢é", 3 * (1 << 20) / 20);
    edit.SetText(line);
    const TSynEditStrings& view = edit.TextView();
    std::vector<TPhysicalCharWidth> whole(line.size());
    view.ComputeCharWidths(line, 0, whole.data());
    std::vector<std::int64_t> before(line.size() + 1, 0);
    for (std::size_t i = 0; i < line.size(); ++i)
        before[i + 1] = before[i] + whole[i];
    TSynLineStretchWidths stretch;
    stretch.Reset(&view, 0, view.LineBytes(0));
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        const std::size_t byte = random() % line.size();
        ASSERT_EQ(stretch.CellsBefore(byte), before[byte]) << byte;
        ASSERT_EQ(stretch.WidthAt(byte), whole[byte]) << byte;
        const std::int64_t cell = std::int64_t(random() % std::uint64_t(before.back()));
        std::int64_t cellsBefore = -1;
        const std::size_t covering = stretch.FirstEndingAfter(cell, cellsBefore);
        ASSERT_LT(covering, line.size());
        EXPECT_EQ(cellsBefore, before[covering]);
        EXPECT_TRUE(whole[covering] > 0 && before[covering] <= cell &&
                    cell < before[covering] + whole[covering]);
        const std::size_t starting = stretch.FirstStartingAt(cell, cellsBefore);
        ASSERT_LE(starting, line.size());
        EXPECT_EQ(cellsBefore, before[starting]);
        EXPECT_GE(before[starting], cell);
        // The covering character when it starts on the cell, else the one after it.
        std::size_t next = covering;
        if (before[covering] < cell) {
            next = covering + 1;
            while (next < line.size() && whole[next] == 0)
                ++next;
        }
        EXPECT_EQ(starting, next) << cell;
    }
    EXPECT_EQ(stretch.CellsBefore(line.size()), before.back());
}

// The caret's conversions on a line too long to cache whole agree with the whole line's widths.
TEST(PaintLongLine, ConversionsOfALongLineAgreeWithTheWholeLine) {
    TFakeHost host;
    TSynEdit edit{host};
    edit.SetTabWidth(kTabWidth);
    const std::string line =
        Repeated(Piece() + "\t漢é", 2 * TSynLogicalPhysicalConvertor::kWholeLineBytes / 20);
    ASSERT_GT(line.size(), TSynLogicalPhysicalConvertor::kWholeLineBytes);
    edit.SetText(line);
    const TSynEditStrings& view = edit.TextView();
    std::vector<TPhysicalCharWidth> whole(line.size());
    view.ComputeCharWidths(line, 0, whole.data());
    const TSynLogicalPhysicalConvertor& convertor = view.LogicalPhysicalConvertor();
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        const int byteX = 1 + int(random() % (line.size() + 10));
        int offset = int(random() % 3), expectedOffset = offset;
        EXPECT_EQ(convertor.ByteToCell(0, byteX, offset),
                  TSynLogicalPhysicalConvertor::ByteToCellIn(whole.data(), int(whole.size()), byteX,
                                                             expectedOffset));
        EXPECT_EQ(offset, expectedOffset);
        const int cellX = 1 + int(random() % (line.size() + 10));
        expectedOffset = 0;
        EXPECT_EQ(convertor.CellToByte(0, cellX, offset),
                  TSynLogicalPhysicalConvertor::CellToByteIn(whole.data(), int(whole.size()), cellX,
                                                             expectedOffset));
        EXPECT_EQ(offset, expectedOffset);
        int start = byteX;
        while (start > 1 && start <= int(whole.size()) && whole[std::size_t(start - 1)] == 0)
            --start;
        EXPECT_EQ(convertor.CharStartByte(0, byteX), start);
        EXPECT_EQ(convertor.CharCellsAt(0, byteX),
                  byteX <= int(whole.size()) ? whole[std::size_t(byteX - 1)] : 0);
    }
    EXPECT_EQ(convertor.CacheCapacity(), 0u); // no width per byte was kept
}

std::int64_t VirtualMemoryBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    return 0;
}

// Paints the line at a few scroll positions and moves the caret into it, under a limit of 64 MB
// of address space more than the process holds; exits with 1 when memory ran out.
[[noreturn]] void PaintWithinALimit(TPaintedLine& painted) {
    const rlimit limit{rlim_t(VirtualMemoryBytes() + (64 << 20)), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    try {
        TRecordingCanvas canvas;
        for (const int leftColumn : {1, 1000, 10'000'000}) {
            painted.edit.SetViewLeftColumn(leftColumn);
            painted.edit.Paint(canvas, {0, 0, 640, 480});
            canvas.Clear();
        }
        painted.edit.SetCaretXY({2, 1});
    } catch (const std::bad_alloc&) {
        _exit(1);
    }
    _exit(0);
}

// A screen of a 200 MB line paints without a copy of the line or a width per byte of it.
TEST(PaintLongLineDeathTest, PaintingNeedsNoMemoryInProportionToTheLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string piece = Piece();
    TPaintedLine painted(Repeated(piece, 200'000'000 / piece.size()), false);
    EXPECT_EXIT(PaintWithinALimit(painted), testing::ExitedWithCode(0), "");
}

} // namespace
