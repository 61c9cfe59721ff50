// Character widths down the view stack, byte/cell column conversion, and the tab expander's cache.
#include "text/SynEditLogicalPhysical.h"
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"
#include "text/SynEditTextTabExpander.h"
#include "text/SynEditTextTrimmer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace quillet;

namespace {

using Widths = std::vector<int>;

// Picks the UTF-8 form by range: one byte below 0x80, two below 0x800, three below 0x10000,
// otherwise four. The lead byte takes the top bits and each later byte six more, so 0x4E2D becomes
// E4 B8 AD. Surrogates and values above 0x10FFFF are not checked, so callers must pass real code
// points.
std::string Utf8(std::uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// The editor's stack: store, trimmer, double width, tab expander.
struct Stack {
    // Each view is built on the address of the member above it, so the order of these four
    // declarations matters: they are constructed from the store upwards and destroyed from the tab
    // expander down.
    TSynEditStringList store;
    TSynEditStringTrimmingList trimmer{&store};
    SynEditStringDoubleWidthChars doubleWidth{&trimmer};
    TSynEditStringTabExpander tabs{&doubleWidth};

    // Measures text that is in no line of the store, hence the line index -1. The result has one
    // entry per byte: a character's first byte carries its cells and its other bytes carry 0.
    Widths WidthsOf(const std::string& text) const {
        // Guard entries past the end catch a read or write beyond the line.
        std::vector<TPhysicalCharWidth> raw(text.size() + 2, TPhysicalCharWidth(-99));
        tabs.ComputeCharWidths(text, -1, raw.data());
        EXPECT_EQ(raw[text.size()], -99);
        EXPECT_EQ(raw[text.size() + 1], -99);
        return Widths(raw.begin(), raw.begin() + std::ptrdiff_t(text.size()));
    }
};

} // namespace

// A tab takes the cells left up to the next stop, counted in cells and not in bytes. At width 8,
// "a\tb" gives 8 - 1 = 7, a tab after seven characters gives 1, and one already on a stop gives
// the full 8. After a wide character two cells are used, which leaves 6. Bytes that form no
// character count one cell each, so E4 followed by a tab at width 4 gives 1 and 3.
TEST(CharWidths, DownTheStack) {
    const std::string cjk = Utf8(0x4E2D);
    struct Case {
        const char* name;
        std::string text;
        int tabWidth;
        Widths expected;
    } cases[] = {
        {"ascii", "ab", 8, {1, 1}},
        {"tab after one char", "a\tb", 8, {1, 7, 1}},
        {"tab at column 8", "1234567\tx", 8, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"tab on a stop", "12345678\t", 8, {1, 1, 1, 1, 1, 1, 1, 1, 8}},
        {"two tabs width 4", "\t\ta", 4, {4, 4, 1}},
        {"tab width 1", "a\t\t", 1, {1, 1, 1}},
        {"tab width 200", "\t", 200, {200}},
        {"tab width 256", "x\t", 256, {1, 255}},
        {"wide then tab", cjk + "\t", 8, {2, 0, 0, 6}},
        {"ideographic space stays narrow", Utf8(0x3000), 8, {1, 0, 0}},
        {"two-byte char",
         "\xC3\xA9"
         "a",
         8,
         {1, 0, 1}},
        {"combining mark is its own char", "e\xCC\x81", 8, {1, 1, 0}},
        {"four-byte wide", Utf8(0x20000), 8, {2, 0, 0, 0}},
        {"emoji stays narrow", Utf8(0x1F600), 8, {1, 0, 0, 0}},
        {"lone continuation", "\x80\x80", 8, {1, 1}},
        {"truncated three-byte at end", "a\xE4\xB8", 8, {1, 1, 1}},
        {"truncated four-byte at end", "\xF0\xA0\x80", 8, {1, 1, 1}},
        {"lead without continuation",
         "\xE4"
         "ab",
         8,
         {1, 1, 1}},
        {"two-byte lead at end", "\xC3", 8, {1}},
        {"bad lead bytes", "\xF8\xFF", 8, {1, 1}},
        {"tab after malformed", "\xE4\t", 4, {1, 3}},
        {"overlong encoding is not wide", "\xE0\x80\x80", 8, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh stack for each row keeps one row's tab width from reaching the next.
        Stack s;
        s.tabs.SetTabWidth(c.tabWidth);
        EXPECT_EQ(s.WidthsOf(c.text), c.expected) << c.name;
    }
}

// With UTF-8 off, the three bytes of 0x4E2D take three cells, so the tab gets 8 - 3 = 5. The same
// text measured as UTF-8 gives 2, 0, 0 and 6.
TEST(CharWidths, NotUtf8MeansOneCellPerByteAndNoWideChars) {
    Stack s;
    s.store.SetUtf8(false);
    EXPECT_EQ(s.WidthsOf(Utf8(0x4E2D) + "\t"), (Widths{1, 1, 1, 5}));
}

// Checks both ends of each range as wide and the code points just outside as narrow. The table
// therefore only works for ranges with a narrow neighbour on each side; two ranges that touch
// would have to be written as one.
TEST(CharWidths, WideRangesAreExactAtBothEnds) {
    const std::pair<std::uint32_t, std::uint32_t> ranges[] = {
        {0x1100, 0x115F},   {0x2329, 0x232A}, {0x2E80, 0x2FFF}, {0x3041, 0x4DB5},
        {0x4E00, 0xA4C6},   {0xAC00, 0xD7E3}, {0xF900, 0xFAD9}, {0xFE10, 0xFE19},
        {0xFE30, 0xFE6B},   {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x2FFFD},
        {0x30000, 0x3FFFD},
    };
    Stack s;
    // Only the first entry is looked at, because that byte holds the cells of the whole character.
    auto lead = [&](std::uint32_t cp) { return s.WidthsOf(Utf8(cp)).front(); };
    for (auto [first, last] : ranges) {
        EXPECT_EQ(lead(first), 2) << std::hex << first;
        EXPECT_EQ(lead(last), 2) << std::hex << last;
        EXPECT_EQ(lead(first - 1), 1) << std::hex << first - 1;
        EXPECT_EQ(lead(last + 1), 1) << std::hex << last + 1;
    }
    // The listed gaps inside the wide blocks.
    for (std::uint32_t cp : {0x3000u, 0x3040u, 0x4DB6u, 0x4DFFu, 0xA4C7u, 0xABFFu})
        EXPECT_EQ(lead(cp), 1) << std::hex << cp;
}

// Columns are 1-based on both sides. In "a\tb" at width 8 the tab is byte 2 and covers cells 2 to
// 8: offset 3 lands on cell 5, and offset 20 is cut to the tab's last cell, offset 6, cell 8. Past
// the end of the line each byte is one cell and the offset becomes 0.
TEST(ColumnConversion, ByteToCellAndBack) {
    const std::string cjk = Utf8(0x4E2D);
    struct Case {
        const char* name;
        std::string line;
        int tabWidth;
        int byteX;
        // How many cells to go into the character at byteX; 0 is its first cell.
        int colOffsetIn;
        int cellX;        // ByteToCell result
        int colOffsetOut; // ByteToCell's clamped offset
    } cases[] = {
        {"first byte", "ab", 8, 1, 0, 1, 0},
        {"second byte", "ab", 8, 2, 0, 2, 0},
        {"end of line", "ab", 8, 3, 0, 3, 0},
        {"past the end is one cell per byte", "ab", 8, 10, 0, 10, 0},
        {"after a tab", "a\tb", 8, 3, 0, 9, 0},
        {"inside a tab", "a\tb", 8, 2, 3, 5, 3},
        {"offset clamped to the tab", "a\tb", 8, 2, 20, 8, 6},
        {"after a tab, width 3", "a\tb", 3, 3, 0, 4, 0},
        {"after a wide char", cjk + "x", 8, 4, 0, 3, 0},
        {"second cell of a wide char", cjk + "x", 8, 1, 1, 2, 1},
        {"past end after wide", cjk, 8, 5, 0, 4, 0},
        {"past end offset dropped", "ab", 8, 5, 3, 5, 0},
        {"empty line", "", 8, 4, 0, 4, 0},
        {"after truncated sequence",
         "\xE4\xB8"
         "a",
         8, 3, 0, 3, 0},
    };
    for (const Case& c : cases) {
        Stack s;
        s.tabs.SetTabWidth(c.tabWidth);
        s.store.Add(c.line);
        TSynLogicalPhysicalConvertor& conv = s.tabs.LogicalPhysicalConvertor();
        // The call writes the clamped offset back into its argument, so the table's value is
        // copied first.
        int colOffset = c.colOffsetIn;
        EXPECT_EQ(conv.ByteToCell(0, c.byteX, colOffset), c.cellX) << c.name;
        EXPECT_EQ(colOffset, c.colOffsetOut) << c.name;
        // Back again: the same byte (a character start) and the same offset.
        int backOffset = -1;
        // The offset starts at -1, which no row expects, so a call that left it unset would show
        // up in the next check.
        EXPECT_EQ(conv.CellToByte(0, c.cellX, backOffset), c.byteX) << c.name;
        EXPECT_EQ(backOffset, c.colOffsetOut) << c.name;
    }
}

// Walks all cells of a line that mixes tabs, wide characters and a stray lead byte, and goes three
// cells beyond its end. At tab width 4 the widths add up to 1 + 3 + 2 + 1 + 1 + 2 + 1 + 1 = 12
// cells, held in 14 bytes.
TEST(ColumnConversion, EveryCellMapsToTheStartOfItsCharacter) {
    Stack s;
    s.tabs.SetTabWidth(4);
    const std::string line = "a\t" + Utf8(0x4E2D) + "\xC3\xA9\t" + Utf8(0x20000) + "\xE4z";
    s.store.Add(line);
    TSynLogicalPhysicalConvertor& conv = s.tabs.LogicalPhysicalConvertor();
    int byteCount = 0;
    const std::int16_t* widths = conv.LineWidths(0, byteCount);
    ASSERT_EQ(byteCount, int(line.size()));
    int totalCells = 0;
    for (int i = 0; i < byteCount; ++i)
        totalCells += widths[i];
    for (int cellX = 1; cellX <= totalCells + 3; ++cellX) {
        int colOffset = 0;
        const int byteX = conv.CellToByte(0, cellX, colOffset);
        ASSERT_GE(byteX, 1);
        if (byteX <= byteCount) {
            // A width of 0 marks a byte inside a character, so a mapped position must have a
            // larger one.
            EXPECT_NE(widths[byteX - 1], 0) << "cell " << cellX << " maps inside a character";
            // The offset has to stay below the character's width, or the pair would name a cell of
            // the next character.
            EXPECT_LT(colOffset, widths[byteX - 1]);
        } else {
            // Past the end there is no character to be inside of; each extra cell is one extra
            // byte.
            EXPECT_EQ(colOffset, 0);
        }
        // ByteToCell may change the offset it is given, so it works on a copy. Getting the same
        // cell back shows that byte and offset together lose nothing.
        int roundTripOffset = colOffset;
        EXPECT_EQ(conv.ByteToCell(0, byteX, roundTripOffset), cellX) << "cell " << cellX;
    }
}

// At the default width the tab covers cells 1 to 8 and x is cell 9. Cell 3 is thus byte 1 with
// offset 2, and cell 12 lies three past x, at byte 2 + 3 = 5.
TEST(ColumnConversion, CellToByteInsideALeadingTab) {
    Stack s;
    s.store.Add("\tx");
    int colOffset = 0;
    EXPECT_EQ(s.tabs.LogicalPhysicalConvertor().CellToByte(0, 3, colOffset), 1);
    EXPECT_EQ(colOffset, 2);
    EXPECT_EQ(s.tabs.LogicalPhysicalConvertor().CellToByte(0, 9), 2);
    EXPECT_EQ(s.tabs.LogicalPhysicalConvertor().CellToByte(0, 12), 5);
}

// Byte positions start at 1, so 0 and negative values throw instead of being clamped.
TEST(ColumnConversion, BadBytePositionIsAnError) {
    Stack s;
    s.store.Add("abc");
    try {
        // A nonzero offset, so that the message is seen to carry it along with the byte position
        // and the line index.
        int colOffset = 2;
        (void)s.tabs.LogicalPhysicalConvertor().ByteToCell(0, 0, colOffset);
        FAIL() << "no error";
    } catch (const ESynError& e) {
        // The text is compared in full, uneven spacing included.
        EXPECT_EQ(e.Message(), "Bad Bytpos for PhystoLogical BytePos=0 ColOffs= 2 idx= 0");
    }
    EXPECT_THROW((void)s.tabs.BytePointToCellPoint({-3, 1}), ESynError);
}

// The only line is a tab, so an answer taken from it would differ: cell 4 there is byte 1. For the
// indexes 5 and -1 columns map one to one.
TEST(ColumnConversion, LinesOutsideTheListCountAsEmpty) {
    Stack s;
    s.store.Add("\t");
    EXPECT_EQ(s.tabs.LogicalPhysicalConvertor().ByteToCell(5, 3), 3);
    EXPECT_EQ(s.tabs.LogicalPhysicalConvertor().CellToByte(-1, 4), 4);
}

TEST(ColumnConversion, CacheFollowsTextAndViewChanges) {
    Stack s;
    s.store.SetText("a\tb\nxy\n");
    TSynLogicalPhysicalConvertor& conv = s.tabs.LogicalPhysicalConvertor();
    EXPECT_EQ(conv.ByteToCell(0, 3), 9);
    s.tabs.SetTabWidth(4); // view change only
    EXPECT_EQ(conv.ByteToCell(0, 3), 5);
    s.store.Put(0, "aa\tb"); // text change on the cached line
    EXPECT_EQ(conv.ByteToCell(0, 4), 5);
    EXPECT_EQ(conv.ByteToCell(1, 3), 3); // another line
    EXPECT_EQ(conv.ByteToCell(0, 4), 5);
    s.store.Insert(0, "\t\t"); // lines shift under the cached index
    EXPECT_EQ(conv.ByteToCell(0, 3), 9);
}

// White space typed at the end of the caret line is held by the trimmer while the store still has
// "ab". The widths must include it: the first tab fills cells 3 to 8, so byte 4 is cell 9, and the
// second fills 9 to 16, so byte 5 is cell 17.
TEST(ColumnConversion, KeptWhiteSpaceCountsOnTheCaretLine) {
    Stack s;
    s.store.Add("ab");
    s.trimmer.SetCaretLine([] { return 1; });
    s.trimmer.CaretMoved();
    s.tabs.InsertText(3, 1, "\t"); // kept, not stored
    ASSERT_EQ(s.store.Get(0), "ab");
    EXPECT_EQ(s.tabs.LogicalPhysicalConvertor().ByteToCell(0, 4), 9);
    s.tabs.InsertText(4, 1, "\t");
    EXPECT_EQ(s.tabs.LogicalPhysicalConvertor().ByteToCell(0, 5), 17);
}

// In a point the second number is the 1-based line, so {2, 2} is the y after the tab. Cell 5 falls
// inside the tab and goes to its byte 1; the offset into the tab is not returned.
TEST(ColumnConversion, PointsAndUnstoredText) {
    Stack s;
    s.store.SetText("x\n\ty\n");
    EXPECT_EQ(s.tabs.BytePointToCellPoint({2, 2}), (TPoint{9, 2}));
    EXPECT_EQ(s.tabs.CellPointToBytePoint({5, 2}), (TPoint{1, 2}));
    EXPECT_EQ(s.tabs.CellPointToBytePoint({10, 2}), (TPoint{3, 2}));
    // The store alone knows no tabs.
    EXPECT_EQ(s.store.BytePointToCellPoint({2, 2}), (TPoint{2, 2}));
    // The wide character takes two cells and the tab the next six, so z, at byte 5, is cell 9.
    const std::string text = Utf8(0x4E2D) + "\tz";
    EXPECT_EQ(s.tabs.ByteColumnToCellColumn(text, -1, 5), 9);
    EXPECT_EQ(s.tabs.CellColumnToByteColumn(text, -1, 2), 1);
    EXPECT_EQ(s.tabs.CellColumnToByteColumn(text, -1, 9), 5);
}

// The order of the three lookups matters. The short line read right after the huge one still sees
// the big buffer; the next short line brings it down.
TEST(ColumnConversion, WidthCacheShrinksAfterAHugeLine) {
    Stack s;
    s.store.SetText(std::string(100000, 'x') + "\nab\ncd\n");
    TSynLogicalPhysicalConvertor& conv = s.tabs.LogicalPhysicalConvertor();
    EXPECT_EQ(conv.ByteToCell(0, 100001), 100001);
    EXPECT_GE(conv.CacheCapacity(), 100000u);
    EXPECT_EQ(conv.ByteToCell(1, 2), 2); // still larger than four times the previous line
    EXPECT_EQ(conv.ByteToCell(2, 2), 2);
    // The buffer shrinks to 1024 entries and not to the two that the line needs.
    EXPECT_EQ(conv.CacheCapacity(), 1024u);
}

TEST(TabExpander, ExpandedLinesAndLongestLine) {
    Stack s;
    s.store.SetText("a\tb\nplain\n\t" + Utf8(0x4E2D) + "\n\n");
    EXPECT_EQ(s.tabs.ExpandedLine(0), "a       b");
    EXPECT_EQ(s.tabs.ExpandedLine(1), "plain");
    EXPECT_EQ(s.tabs.ExpandedLine(2), "        " + Utf8(0x4E2D));
    EXPECT_EQ(s.tabs.ExpandedLine(3), "");
    // The text has four lines, the last one empty, so index 4 is already outside and gives an
    // empty string, as -1 does.
    EXPECT_EQ(s.tabs.ExpandedLine(4), "");
    EXPECT_EQ(s.tabs.ExpandedLine(-1), "");
    EXPECT_EQ(s.tabs.LongestLineLength(), 10); // the tab and a wide character
    // A line with a tab is cached as its plain length, a line without one as kNoTabBase plus its
    // length. That tells a tab width change which entries still hold.
    EXPECT_EQ(s.tabs.CachedLength(2), 10);
    EXPECT_EQ(s.tabs.CachedLength(1), TSynEditStringTabData::kNoTabBase + 5);
    EXPECT_EQ(s.tabs.CachedLength(3), TSynEditStringTabData::kNoTabBase);

    s.store.Put(1, std::string(12, 'p'));
    // An edit only marks the entry unknown; the next call for the longest line measures it again.
    EXPECT_EQ(s.tabs.CachedLength(1), TSynEditStringTabData::kUnknown);
    EXPECT_EQ(s.tabs.LongestLineLength(), 12);
    s.store.Delete(1);
    EXPECT_EQ(s.tabs.LongestLineLength(), 10);
}

// At width 8 the lengths are 9, 10 and 16. At width 2 the tabbed lines become 2 + 1 = 3 and 2 + 2
// = 4, so the plain line of 10, whose entry was kept, is now the longest.
TEST(TabExpander, TabWidthChangeRemeasuresOnlyLinesWithTabs) {
    Stack s;
    s.store.SetText("a\tb\nplain text\n\t\t\n");
    EXPECT_EQ(s.tabs.LongestLineLength(), 16);
    s.tabs.SetTabWidth(2);
    EXPECT_EQ(s.tabs.CachedLength(0), TSynEditStringTabData::kUnknown);
    EXPECT_EQ(s.tabs.CachedLength(1), TSynEditStringTabData::kNoTabBase + 10);
    EXPECT_EQ(s.tabs.CachedLength(2), TSynEditStringTabData::kUnknown);
    EXPECT_EQ(s.tabs.LongestLineLength(), 10);
    EXPECT_EQ(s.tabs.CachedLength(0), 3);
    EXPECT_EQ(s.tabs.CachedLength(2), 4);
    const std::int64_t stamp = s.tabs.ViewStamp();
    s.tabs.SetTabWidth(2);
    EXPECT_EQ(s.tabs.ViewStamp(), stamp); // no change, no new stamp
    s.tabs.SetTabWidth(0);                // clamped to 1, never a division by zero
    EXPECT_EQ(s.tabs.TabWidth(), 1);
    EXPECT_EQ(s.tabs.ExpandedLine(0), "a b");
}

// The new row must read as unknown before any notice of the changed count arrives. Two tabs and
// six letters make 16 + 6 = 22, both inside the update and after it.
TEST(TabExpander, RowsInsertedInsideAnUpdateAreNotMistakenForMeasured) {
    Stack s;
    s.store.SetText("short\n");
    EXPECT_EQ(s.tabs.LongestLineLength(), 5);
    {
        TSynUpdateGuard update(s.store); // holds the line-count notice back
        s.store.Insert(1, "\t\tlonger");
        EXPECT_EQ(s.tabs.CachedLength(1), TSynEditStringTabData::kUnknown);
        EXPECT_EQ(s.tabs.LongestLineLength(), 22);
    }
    EXPECT_EQ(s.tabs.LongestLineLength(), 22);
}

// The length is right but is not kept: the entry stays unknown, so the second call has to measure
// again and must agree.
TEST(TabExpander, VeryLongLinesAreMeasuredEveryTime) {
    Stack s;
    s.store.SetText(std::string(40000, 'x') + "\n");
    EXPECT_EQ(s.tabs.LongestLineLength(), 40000);
    EXPECT_EQ(s.tabs.CachedLength(0), TSynEditStringTabData::kUnknown);
    EXPECT_EQ(s.tabs.LongestLineLength(), 40000);
}

// The store finds the cache by the view's own address, and its count follows the number of lines.
// Two expanders on one store keep separate widths, and a single Put has to reach both.
TEST(TabExpander, CacheIsARangeStorageOfTheStoreAndLeavesWithTheView) {
    TSynEditStringList store;
    store.SetText("a\n");
    {
        TSynEditStringTabExpander tabs(&store);
        ASSERT_NE(store.RangeStorage(&tabs), nullptr);
        EXPECT_EQ(store.RangeStorage(&tabs)->Count(), 1);
        {
            TSynEditStringTabExpander other(&store); // its own cache: tab widths may differ
            other.SetTabWidth(2);
            tabs.SetTabWidth(4);
            store.Put(0, "\t");
            EXPECT_EQ(other.ExpandedLine(0), "  ");
            EXPECT_EQ(tabs.ExpandedLine(0), "    ");
        }
        // The inner view is gone by now; the remaining one must still have its own cache and its
        // width of 4.
        EXPECT_EQ(tabs.LongestLineLength(), 4);
    }
    store.Put(0, "still fine"); // no hooks left behind
    EXPECT_EQ(store.Get(0), "still fine");
}

// A long line is measured a stretch at a time: stretches never split a character, and a tab's
// width follows the cells of every stretch before it. The per-byte widths give the oracle.
TEST(TabExpander, LongLinesMeasureLikeTheirPerByteWidths) {
    const std::string wide = Utf8(0x4E2D);   // three bytes, two cells
    const std::string emoji = Utf8(0x1F600); // four bytes, two cells
    const std::string broken = "\xE4\xB8";   // a lead byte whose character is cut short
    const std::vector<std::string> pieces = {"a", "\t", wide, emoji, broken, "\xC3\xA9", "bc\t"};
    std::string line;
    std::uint32_t seed = 7;
    while (line.size() < 50'000) {
        // A linear congruential step from a fixed seed gives the same line on every run. The
        // unsigned product wraps by design, and the index comes from the upper bits because the
        // low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        line += pieces[(seed >> 16) % pieces.size()];
    }
    // Long plain stretches between the others.
    const std::string mostlyPlain =
        std::string(9000, 'x') + "\t" + wide + std::string(9001, 'y') + "\t" + line.substr(0, 5000);
    for (const std::string& text : {line, mostlyPlain}) {
        for (const int tabWidth : {1, 3, 8}) {
            Stack s;
            s.tabs.SetTabWidth(tabWidth);
            s.store.SetText(text + "\n");
            // The column just after the last byte is one more than the cells before it, hence the
            // - 1.
            const int expected = s.tabs.ByteColumnToCellColumn(text, 0, int(text.size()) + 1) - 1;
            EXPECT_EQ(s.tabs.LongestLineLength(), expected) << tabWidth;
        }
    }
}
