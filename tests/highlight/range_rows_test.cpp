// The range store's rows: small values kept as they are, large ones through a table of distinct
// values, in two bytes a row and then four; every value reads back as stored, also across edits.
#include "highlight/SynEditHighlighter.h"
#include "highlight/SynHighlighterCpp.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>
#include <random>

namespace quillet {
namespace {

TEST(RangeRows, EveryValueReadsBackThroughEachWidth) {
    struct Case {
        const char* what;
        int distinctLarge; // values above 16 bits stored after the small ones
        int rowBytes;      // the row width after them
    };
    const Case cases[] = {
        {"small values only", 0, 2},
        {"a few addresses", 3, 2},
        {"more distinct values than two bytes index", 70000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSynEditStringList lines;
        std::string text;
        for (int i = 0; i < 80000; ++i)
            text += "a\n";
        lines.SetText(text);
        TSynCppSyn hl;
        hl.AttachLines(lines);
        hl.SetActiveLines(&lines);
        TSynHighlighterRangeList& store = *hl.ActiveRanges();
        std::vector<TSynRangeValue> expected(std::size_t(store.Count()), 0);
        auto set = [&](int i, TSynRangeValue v) {
            store.SetRangeAt(i, v);
            expected[std::size_t(i)] = v;
        };
        for (int i = 0; i < 1000; ++i)
            set(i, TSynRangeValue(i % 7 == 0 ? 0 : 1 + i % 300));
        for (int k = 0; k < c.distinctLarge; ++k)
            set(1000 + k % 79000, (TSynRangeValue(1) << 40) + TSynRangeValue(k) * 16);
        // Rows moved by edits keep what they hold.
        lines.Insert(5, "b");
        expected.insert(expected.begin() + 5, 0);
        lines.RemoveLines(10, 3);
        expected.erase(expected.begin() + 10, expected.begin() + 13);
        EXPECT_EQ(store.ItemSize(), c.rowBytes);
        ASSERT_EQ(store.Count(), int(expected.size()));
        for (int i = 0; i < store.Count(); ++i)
            ASSERT_EQ(store.RangeAt(i), expected[std::size_t(i)]) << "row " << i;
        hl.DetachLines(lines);
    }
}

} // namespace
} // namespace quillet
