// What a highlighter attribute stands for (comment, string, keyword, ...), found from its name, so
// that a colour scheme can colour every language, present and future, through one table.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

enum class TSynAttributeRole {
    Plain, // identifiers, text, blanks: the scheme's text colour
    Comment,
    String,
    Number,
    Keyword,
    Preprocessor,
    Type,
    Function,
    Variable,
    Symbol,
    Tag,           // element and section names
    AttributeName, // attribute names and keys
    Escape,        // entity references, escapes, math mode
    Assembler,
    Error,
};

inline constexpr std::size_t kSynAttributeRoleCount = std::size_t(TSynAttributeRole::Error) + 1;

// The role of an attribute by its key name. Names no table knows are read for telling words
// ("comment", "string", "number", ...); what remains is Plain, so a new language always gets
// readable text.
[[nodiscard]] TSynAttributeRole RoleOfAttribute(std::string_view keyName);

// A lower-case name for messages and tests.
[[nodiscard]] const char* RoleName(TSynAttributeRole role);

} // namespace quillet
