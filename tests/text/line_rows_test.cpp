// The line store's 8-byte rows: texts on both sides of a 4 GB address boundary, lengths at and
// past what a row holds itself, and a block larger than 4 GB.
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace quillet {
namespace {

using Row = TSynEditStringMemory::Row;

char* At(std::uintptr_t address) {
    return reinterpret_cast<char*>(address);
}

// Rows only record where a text is; nothing here reads the addresses.
TEST(LineRows, AddressesAndLengthsRoundTrip) {
    constexpr std::uintptr_t kBoundary = std::uintptr_t(0x7f12) << 32;
    const struct {
        std::uintptr_t address;
        std::uint32_t length;
        std::uint32_t flags;
    } cases[] = {
        {0, 0, 0},
        {kBoundary - 16, 15, 0xA5},
        {kBoundary, 1, 0xFF},
        {kBoundary + 16, 0xFFFE, 1},
        {kBoundary + 0x1000, 0xFFFF, 2},
        {kBoundary + 0x20000, 0x10000, 0},
        {(std::uintptr_t(0x7f13) << 32) | 0xFFFFFFF0u, 0xFFFFFFFFu, 0x0C},
        {(std::uintptr_t(1) << 47) - 64, 7, 3},
    };
    std::vector<Row> rows(std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = Row{};
        rows[i].SetText(At(cases[i].address));
        rows[i].SetFlags(cases[i].flags);
        rows[i].SetLength(cases[i].length);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Text(), At(cases[i].address));
        EXPECT_EQ(rows[i].Length(), cases[i].length);
        EXPECT_EQ(rows[i].Flags(), cases[i].flags);
    }
    // A long length given up leaves the row short again, and flags untouched.
    for (Row& row : rows)
        row.SetLength(3);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Length(), 3u);
        EXPECT_EQ(rows[i].Flags(), cases[i].flags);
        rows[i].SetLength(0);
    }
}

std::string Pattern(std::size_t size, char seed) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = char('a' + (std::size_t(seed) + i * 7) % 26);
    return text;
}

// Long lines loaded in a block, set on their own, edited and undone keep every byte.
TEST(LineRows, LongLinesSetOnTheirOwnUndoToTheirBytes) {
    const std::vector<std::string> lines = {
        Pattern(0xFFFE, 'a'), Pattern(0xFFFF, 'b'), "", Pattern(0x10000, 'c'), "short",
        Pattern(300000, 'd')};
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    auto bytes = std::make_unique<char[]>(joined.size());
    std::copy(joined.begin(), joined.end(), bytes.get());
    TSynEditLineRows rows(lines.size());
    std::size_t at = 0;
    for (const std::string& line : lines) {
        rows.Add(line.empty() ? nullptr : bytes.get() + at, std::uint32_t(line.size()));
        at += line.size() + 1;
    }
    TSynEditStringList store;
    store.ReplaceAllLines(std::move(bytes), joined.size(), rows);
    ASSERT_EQ(store.Count(), int(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(store.Get(int(i)), lines[i]) << i;
    EXPECT_EQ(store.LongestLineLength(), 300000); // as the load's split saw it

    // Each long line changed on its own (a row outside the block), then everything undone.
    store.InsertText(1, 2, "xy"); // 0xFFFF -> 0x10001
    store.DeleteText(1, 1, 1);    // 0xFFFE -> 0xFFFD
    store.InsertText(1, 1, "z");  // back over the boundary: 0xFFFE
    store.InsertText(1, 1, "zz"); // past it
    store.DeleteText(1, 4, 2);    // 0x10000 -> 0xFFFE
    store.BreakLine(40000, 6);    // 300000 -> 39999 + 260001
    store.InsertText(1, 5, Pattern(70000, 'e'));
    EXPECT_EQ(store.Get(3).size(), 0xFFFEu);
    EXPECT_EQ(store.Get(4).size(), 70005u);
    EXPECT_EQ(store.Get(6).size(), 260001u);
    while (store.UndoGroup()) {
    }
    ASSERT_EQ(store.Count(), int(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(store.Get(int(i)), lines[i]) << i;
    EXPECT_EQ(store.LongestLineLength(), 300000);
}

// A block past 4 GB: rows from its start, across the 4 GB offset and beyond. The block is
// reserved, not filled, so only the pages of the lines become resident.
TEST(LineRows, BlockLargerThanFourGigabytes) {
    constexpr std::size_t kSize = (std::size_t(1) << 32) + (std::size_t(1) << 28);
    std::unique_ptr<char[]> bytes;
    try {
        bytes.reset(new char[kSize]);
    } catch (const std::bad_alloc&) {
        GTEST_SKIP() << "no room for a block of over 4 GB";
    }
    const std::size_t offsets[] = {0, (std::size_t(1) << 32) - 3, (std::size_t(1) << 32) + 4096,
                                   kSize - 0x12000};
    const std::string texts[] = {"first", "across the boundary", "past it", Pattern(0x11000, 'f')};
    TSynEditLineRows rows(std::size(offsets));
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
        std::copy(texts[i].begin(), texts[i].end(), bytes.get() + offsets[i]);
        rows.Add(bytes.get() + offsets[i], std::uint32_t(texts[i].size()));
    }
    TSynEditStringList store;
    store.ReplaceAllLines(std::move(bytes), kSize, rows);
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(store.Get(int(i)), texts[i]) << i;
    const std::string_view block = store.BlockHolding(store.LineBytes(2).data());
    EXPECT_EQ(block.size(), kSize);
    EXPECT_EQ(store.BlockHolding(store.LineBytes(1).data()).data(), block.data());

    store.InsertText(11, 2, "!");
    EXPECT_EQ(store.Get(1), "across the! boundary");
    EXPECT_TRUE(store.BlockHolding(store.LineBytes(1).data()).empty());
    while (store.UndoGroup()) {
    }
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(store.Get(int(i)), texts[i]) << i;
}

} // namespace
} // namespace quillet
