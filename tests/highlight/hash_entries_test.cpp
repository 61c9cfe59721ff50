// Keyword hash chains: order by length, duplicate detection, list growth and word splitting.
#include "highlight/SynHighlighterHashEntries.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Follows the Next() links from the head and copies out the keywords, so a test can compare
// content and order in one step; a null head gives an empty vector.
std::vector<std::string> Chain(const TSynHashEntry* head) {
    std::vector<std::string> out;
    for (; head; head = head->Next())
        out.push_back(head->Keyword());
    return out;
}

// The six words share key 3 and so land in one chain. Lengths 1, 2, 2, 3, 5, 5 set the order, and
// ties keep the order of addition: "do" came before "if", and "while" before "begin".
TEST(HashEntries, ChainsOrderByLengthThenAddition) {
    TSynHashEntryList list;
    for (const char* word : {"while", "do", "if", "begin", "x", "for"})
        list.Add(3, std::make_unique<TSynHashEntry>(word, 7));
    EXPECT_EQ(Chain(list.Get(3)),
              (std::vector<std::string>{"x", "do", "if", "for", "while", "begin"}));
    EXPECT_EQ(list.Get(3)->KeywordLen(), 1);
    EXPECT_EQ(list.Get(3)->Kind(), 7);
    list.Add(3, nullptr); // none is ignored
    EXPECT_EQ(Chain(list.Get(3)).size(), 6u);
}

TEST(HashEntries, DuplicateKeywordIsRefusedWithoutRegardToCase) {
    TSynHashEntryList list;
    list.Add(0, std::make_unique<TSynHashEntry>("select", 1));
    list.Add(0, std::make_unique<TSynHashEntry>("from", 1));
    try {
        list.Add(0, std::make_unique<TSynHashEntry>("SeLeCt", 2));
        FAIL() << "no error";
    } catch (const ESynKeywordError& e) {
        EXPECT_EQ(e.Message(), "Keyword \"SeLeCt\" already in list");
    }
    // "from" was added second yet leads, since 4 characters sort before 6; the refused entry left
    // no trace.
    EXPECT_EQ(Chain(list.Get(0)), (std::vector<std::string>{"from", "select"}))
        << "chain unchanged";
}

TEST(HashEntries, ListGrowsOnStoreAndAnswersNoneOutside) {
    TSynHashEntryList list;
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    list.Add(10, std::make_unique<TSynHashEntry>("a", 1));
    // Storing at index 10 makes the count 11, for indexes 0 to 10. The skipped index 9 then exists
    // but holds null, which reads the same as index 11 outside the list.
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(list.Get(9), nullptr);
    EXPECT_EQ(list.Get(11), nullptr);
    ASSERT_NE(list.Get(10), nullptr);
    // A negative key reads as null in Get but is an error in Add.
    EXPECT_THROW(list.Add(-1, std::make_unique<TSynHashEntry>("b", 1)), ESynError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Get(10), nullptr);
}

TEST(HashEntries, WordListsSplitAtNonIdentifierCharacters) {
    const TSynCharSet ident = MakeCharSet("_", '0', '9') | MakeCharSet({}, 'a', 'z');
    std::vector<std::pair<std::string, int>> got;
    auto add = [&](std::string_view word, int kind) { got.emplace_back(word, kind); };
    EnumerateKeywords(4, "select,from  where\tx_1;;", ident, add);
    // The run of two blanks and the closing ";;" yield no empty words, and the kind 4 is handed on
    // with each word.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"select", 4}, {"from", 4}, {"where", 4}, {"x_1", 4}}));
    got.clear();
    EnumerateKeywords(4, "", ident, add);
    EnumerateKeywords(4, ",;  ", ident, add);
    EXPECT_TRUE(got.empty());
}

} // namespace
} // namespace quillet
