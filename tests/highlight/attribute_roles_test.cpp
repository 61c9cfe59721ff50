// Attribute names to roles: every language's names land where a reader expects them, and names
// no table knows fall back on their telling words, else on plain text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "highlight/SynHighlighterLanguages.h"
#include "highlight/SynHighlighterRoles.h"

namespace quillet {
namespace {

using R = TSynAttributeRole;

// Checks how attribute names turn into roles, from single names up to whole languages. The first
// two tests feed fixed names to RoleOfAttribute, one with names the languages use and one with
// names that must be judged by the words in them. The last test builds a highlighter for each
// registered language and collects the roles its real attributes receive, so a language whose
// names go unrecognised shows up without a row of its own.
TEST(AttributeRoles, NamesOfTheLanguagesTakeTheirRoles) {
    // The whole name matters, not one word of it: "Attribute Name" and "Attribute Value" part
    // ways, and "Unknown word" is an error while "Reserved word" is a keyword.
    const std::pair<const char*, R> cases[] = {
        {"Comment", R::Comment},
        {"Documentation", R::Comment},
        {"String", R::String},
        {"Value", R::String},
        {"Attribute Value", R::String},
        {"CDATA Section", R::String},
        {"Number", R::Number},
        {"Float", R::Number},
        {"Hexadecimal", R::Number},
        {"Octal", R::Number},
        {"Reserved word", R::Keyword},
        {"Key", R::Keyword},
        {"Second reserved word", R::Keyword},
        {"Non-reserved keyword", R::Keyword},
        {"Reserved word (PL/SQL)", R::Keyword},
        {"SQL*Plus command", R::Keyword},
        {"TeX Command", R::Keyword},
        {"Preprocessor", R::Preprocessor},
        {"Directive", R::Preprocessor},
        {"IDE Directive", R::Preprocessor},
        {"Pragma", R::Preprocessor},
        {"Processing Instruction", R::Preprocessor},
        {"DOCTYPE Section", R::Preprocessor},
        {"Asp", R::Preprocessor},
        {"Data type", R::Type},
        {"Table Name", R::Type},
        {"Function", R::Function},
        {"System functions and variables", R::Function},
        {"Variable", R::Variable},
        {"Symbol", R::Symbol},
        {"Operator", R::Symbol},
        {"Round Bracket", R::Symbol},
        {"Element Name", R::Tag},
        {"Section", R::Tag},
        {"Attribute Name", R::AttributeName},
        {"Namespace Attribute Name", R::AttributeName},
        {"Entity Reference", R::Escape},
        {"Escape ampersand", R::Escape},
        {"Math Mode", R::Escape},
        {"Assembler", R::Assembler},
        {"Illegal char", R::Error},
        {"Invalid symbol", R::Error},
        {"SyntaxError", R::Error},
        {"Unknown word", R::Error},
        {"Identifier", R::Plain},
        {"Space", R::Plain},
        {"Text", R::Plain},
        {"Whitespace", R::Plain},
    };
    // Comparing through RoleName makes a failure print readable role names in place of enum
    // values. EXPECT_STREQ compares the characters, not the pointers.
    for (const auto& [name, role] : cases)
        EXPECT_STREQ(RoleName(RoleOfAttribute(name)), RoleName(role)) << name;
}

// A telling word counts regardless of case and also after an underscore, as "COMMENT" and
// "vek_constant" show. "expression" alone does not settle a role: the regular one goes to String
// and the generator one to Preprocessor. An empty name must give Plain.
TEST(AttributeRoles, NamesNoTableKnowsGoByTheirWordsElsePlain) {
    const std::pair<const char*, R> cases[] = {
        {"Block comment", R::Comment},
        {"Raw string", R::String},
        {"Integer", R::Number},
        {"Builtin type", R::Type},
        {"Method name", R::Function},
        {"Parse error", R::Error},
        {"Label", R::Function},
        {"vek_constant", R::Number},
        {"", R::Plain},
        {"COMMENT", R::Comment},
        {"Heading", R::Keyword},
        {"Added", R::String},
        {"Removed", R::Variable},
        {"Hunk", R::Preprocessor},
        {"Code", R::String},
        {"Quote", R::Comment},
        {"Regular expression", R::String},
        {"Generator expression", R::Preprocessor},
        {"Lifetime", R::Type},
        {"Anchor", R::Variable},
        {"Emphasis", R::Plain},
        {"Opaque blob", R::Plain},
    };
    for (const auto& [name, role] : cases)
        EXPECT_STREQ(RoleName(RoleOfAttribute(name)), RoleName(role)) << name;
}

// Every language names its comments, strings, keywords and numbers (where it has them) so that
// they find their roles: none of them is left to plain text by a name the table does not know.
TEST(AttributeRoles, EveryLanguageHasItsCommentsAndKeywordsFound) {
    // A language added to the registry is covered without touching this test, and its name is
    // streamed into any failure.
    for (const TSynLanguageEntry& entry : AllLanguages()) {
        auto highlighter = entry.make();
        // A set, so several attributes that share a role count once.
        std::set<R> roles;
        for (int i = 0; i < highlighter->AttributeCount(); ++i)
            roles.insert(RoleOfAttribute(highlighter->AttributeAt(i)->KeyName()));
        EXPECT_TRUE(roles.contains(R::Comment)) << entry.name;
        // Plain counts as a role here. Attributes named Comment, String, Reserved word and Space
        // give Comment, String, Keyword and Plain, which is exactly four and passes; if String
        // were not recognised it would merge with Plain and leave three.
        EXPECT_GE(roles.size(), 4u) << entry.name << ": most attributes fell to one role";
    }
}

} // namespace
} // namespace quillet
