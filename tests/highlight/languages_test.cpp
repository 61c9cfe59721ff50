// The table of every language: names unique, each has its sample, and each scans any line, a
// NUL or invalid UTF-8 included, with tokens that tile it.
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

} // namespace
} // namespace quillet
