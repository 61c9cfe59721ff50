// The fixed word table the scanners look their keywords up in: exact and case-blind lookups,
// the not-found kind for words it lacks, empty words and words led by high bytes.
#include "highlight/SynHighlighterWordTable.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

enum TKind { kNone, kKey, kType };

TSynWordTable<TKind> Table() {
    TSynWordTable<TKind> t;
    for (std::string_view w : {"if", "in", "int", "self"})
        t.Add(w, kKey);
    for (std::string_view w : {"i32", "Self"})
        t.Add(w, kType);
    return t;
}

TEST(WordTable, FindComparesBytesExactly) {
    const TSynWordTable<TKind> t = Table();
    EXPECT_EQ(t.Find("if", kNone), kKey);
    EXPECT_EQ(t.Find("int", kNone), kKey);
    EXPECT_EQ(t.Find("i32", kNone), kType);
    EXPECT_EQ(t.Find("self", kNone), kKey);
    EXPECT_EQ(t.Find("Self", kNone), kType);
    for (std::string_view w : {"i", "ifx", "IF", "SELF", "", "\xC3\xA9"})
        EXPECT_EQ(t.Find(w, kNone), kNone) << w;
}

TEST(WordTable, FindIgnoringCaseReadsLettersOfTheWordCaseBlind) {
    TSynWordTable<bool> t;
    for (std::string_view w : {"add_library", "if", "set"})
        t.Add(w, true);
    for (std::string_view w : {"add_library", "ADD_LIBRARY", "Add_Library", "IF", "sEt"})
        EXPECT_TRUE(t.FindIgnoringCase(w, false)) << w;
    for (std::string_view w : {"add_librar", "sets", "", "\xC3\x89", "i\xC6"})
        EXPECT_FALSE(t.FindIgnoringCase(w, false)) << w;
}

} // namespace
} // namespace quillet
