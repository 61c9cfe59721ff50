// The table of every language: names unique, each has its sample, each scans any line, a NUL or
// invalid UTF-8 included, with tokens that tile it, and each answers the base's questions alike.
#include "highlight/SynHighlighterLanguages.h"
#include "tests/highlight/language_harness.h"

#include <algorithm>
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

TEST(Languages, EveryRowsCommentIsALineCommentOrAPairAndItsHighlighterFindsIt) {
    for (const TSynLanguageEntry& entry : AllLanguages()) {
        const TSynCommentSyntax& comment = entry.comment;
        EXPECT_EQ(comment.blockOpen.empty(), comment.blockClose.empty()) << entry.name;
        EXPECT_TRUE(comment.line.empty() || comment.blockOpen.empty()) << entry.name;
        const std::unique_ptr<TSynCustomHighlighter> highlighter = entry.make();
        const TSynLanguageEntry* found = LanguageOfHighlighter(*highlighter);
        ASSERT_NE(found, nullptr) << entry.name;
        // A row sharing its highlighter type with an earlier one writes the same comment.
        EXPECT_EQ(found->comment.line, comment.line) << entry.name;
        EXPECT_EQ(found->comment.blockOpen, comment.blockOpen) << entry.name;
    }
}

TEST(Languages, EveryLanguageTilesHostileLines) {
    const std::vector<std::string> lines = {std::string("a\0b \"x\0y\" /* \0", 15),
                                            "\xff\xfe\xc3",
                                            "\"unterminated",
                                            "",
                                            "   ",
                                            "'",
                                            "\\",
                                            "/*",
                                            "<!--",
                                            "{",
                                            "(*",
                                            "$",
                                            "#",
                                            "%",
                                            "@",
                                            "``",
                                            "\t\t"};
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

// Each row says where it stands and what selects it: the places are 1 to the row count, each
// extension (the box's and the added ones for files) is listed once in the whole table, in lower
// case, and begins with its dot, each file name and first-line pattern once, the menu's extension
// is one of the row's own, and each row carries its stored settings (every component is stored
// disabled).
TEST(Languages, EveryRowHasItsPlaceItsExtensionsAndItsStoredSettings) {
    std::set<int> orders;
    std::set<std::string_view> extensions, fileNames, patterns;
    const std::span<const TSynLanguageEntry> languages = AllLanguages();
    for (std::size_t index = 0; index < languages.size(); ++index) {
        const TSynLanguageEntry& entry = languages[index];
        SCOPED_TRACE(entry.name);
        EXPECT_NE(entry.title, nullptr);
        EXPECT_NE(std::string_view(entry.title), "");
        EXPECT_TRUE(orders.insert(entry.order).second);
        EXPECT_GE(entry.order, 1);
        EXPECT_LE(entry.order, int(languages.size()));
        ASSERT_FALSE(entry.Extensions().empty());
        for (const std::string_view extension : entry.Extensions()) {
            EXPECT_TRUE(extensions.insert(extension).second) << extension;
            EXPECT_TRUE(extension.size() > 1 && extension.front() == '.') << extension;
            EXPECT_EQ(LanguageForExtension(extension), index) << extension;
        }
        EXPECT_NE(
            std::find(entry.Extensions().begin(), entry.Extensions().end(), entry.menuExtension),
            entry.Extensions().end());
        for (const std::string_view extension : entry.FileExtensions()) {
            EXPECT_TRUE(extensions.insert(extension).second) << extension;
            EXPECT_TRUE(extension.size() > 1 && extension.front() == '.') << extension;
            EXPECT_EQ(LanguageForExtension(extension), std::nullopt) << extension; // not the box's
        }
        // Lower case only, so that matching in any case cannot make two rows' extensions one.
        for (const std::span<const std::string_view> listed :
             {entry.Extensions(), entry.FileExtensions()})
            for (const std::string_view extension : listed)
                EXPECT_EQ(extension.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                          std::string_view::npos)
                    << extension;
        for (const std::string_view name : entry.FileNames()) {
            EXPECT_TRUE(fileNames.insert(name).second) << name;
            EXPECT_EQ(name.find_first_of("/\\"), std::string_view::npos) << name;
        }
        for (const std::string_view pattern : entry.FirstLinePatterns()) {
            EXPECT_TRUE(patterns.insert(pattern).second) << pattern;
            // An interpreter is one word without its directory; a prologue starts with "<".
            if (!pattern.starts_with('<'))
                EXPECT_EQ(pattern.find_first_of(" \t/"), std::string_view::npos) << pattern;
        }
        ASSERT_NE(entry.applyStoredSettings, nullptr);
        auto hl = entry.make();
        entry.applyStoredSettings(*hl);
        EXPECT_FALSE(hl->Enabled());
    }
    const std::vector<std::size_t> inOrder = LanguagesInOrder();
    ASSERT_EQ(inOrder.size(), languages.size());
    for (std::size_t i = 0; i < inOrder.size(); ++i)
        EXPECT_EQ(languages[inOrder[i]].order, int(i) + 1);
    EXPECT_EQ(LanguageForExtension(""), std::nullopt);
    EXPECT_EQ(LanguageForExtension(".PY"), std::nullopt);
}

} // namespace
} // namespace quillet
