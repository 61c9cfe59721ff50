// The table of every language: names unique, each has its sample, each scans any line, a NUL or
// invalid UTF-8 included, with tokens that tile it, and each answers the base's questions alike.
#include "highlight/SynHighlighterLanguages.h"
#include "tests/highlight/language_harness.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace quillet {
namespace {

TEST(Languages, EveryEntryHasAUniqueNameAndASample) {
    std::set<std::string> names;
    for (const TSynLanguageEntry& entry : AllLanguages()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_TRUE(std::filesystem::exists(testing::DataPath(std::string("sample.") + entry.name)))
            << entry.name;
        EXPECT_NE(entry.make(), nullptr) << entry.name;
    }
}

TEST(Languages, EveryLanguageTilesHostileLines) {
    const std::vector<std::string> lines = {
        std::string("a\0b \"x\0y\" /* \0", 15), "\xff\xfe\xc3", "\"unterminated", "", "   ",
        "'", "\\", "/*", "<!--", "{", "(*", "$", "#", "%", "@", "``", "\t\t"};
    for (const TSynLanguageEntry& entry : AllLanguages()) {
        SCOPED_TRACE(entry.name);
        testing::TLanguageCase c;
        c.make = entry.make;
        c.allowEmptyTokens = true; // the per-language tests say where empty tokens are allowed
        testing::CheckTokensTile(c, lines);
    }
}

// The answers the scanner base gives for every language: the standard attributes are the
// language's own (each has a comment attribute), and a built-in filter is stored only once changed.
TEST(Languages, EveryLanguageAnswersStandardAttributesAndItsFilter) {
    for (const TSynLanguageEntry& entry : AllLanguages()) {
        SCOPED_TRACE(entry.name);
        auto hl = entry.make();
        std::set<TSynHighlighterAttributes*> own;
        for (int i = 0; i < hl->AttributeCount(); ++i)
            own.insert(hl->AttributeAt(i));
        EXPECT_NE(hl->DefaultAttribute(StdAttrComment), nullptr);
        for (int kind = StdAttrComment; kind <= StdAttrSymbol; ++kind)
            if (TSynHighlighterAttributes* attribute = hl->DefaultAttribute(kind)) {
                EXPECT_TRUE(own.contains(attribute)) << "kind " << kind;
            }
        EXPECT_EQ(hl->DefaultAttribute(-1), nullptr);
        EXPECT_EQ(hl->DefaultAttribute(StdAttrSymbol + 1), nullptr);

        if (hl->IsFilterStored()) continue; // a language without a built-in filter
        const std::string builtIn = hl->DefaultFilter();
        EXPECT_FALSE(builtIn.empty());
        hl->SetDefaultFilter("Other (*.x)|*.x");
        EXPECT_TRUE(hl->IsFilterStored());
        hl->SetDefaultFilter(builtIn);
        EXPECT_FALSE(hl->IsFilterStored());
    }
}

} // namespace
} // namespace quillet
