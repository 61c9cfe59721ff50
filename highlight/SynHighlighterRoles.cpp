// The table from attribute names to roles and the word rules behind it.
#include "highlight/SynHighlighterRoles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace quillet {
namespace {

using R = TSynAttributeRole;

// Names whose telling word would mislead, or that carry none.
constexpr std::pair<std::string_view, R> kExactNames[] = {
    {"identifier", R::Plain},
    {"text", R::Plain},
    {"space", R::Plain},
    {"whitespace", R::Plain},
    {"key", R::Keyword},
    {"value", R::String},
    {"asp", R::Preprocessor},
    {"cdata section", R::String},
    {"doctype section", R::Preprocessor},
    {"processing instruction", R::Preprocessor},
    {"entity reference", R::Escape},
    {"escape ampersand", R::Escape},
    {"math mode", R::Escape},
    {"tex command", R::Keyword},
    {"round bracket", R::Symbol},
    {"square bracket", R::Symbol},
    {"section", R::Tag},
    {"element name", R::Tag},
    {"case label", R::Function},
    {"table name", R::Type},
    {"default packages", R::Type},
    {"exception", R::Type},
    {"system functions and variables", R::Function},
    {"documentation", R::Comment},
    {"assembler", R::Assembler},
    // Documents and patches: their parts read best in the nearest code colours.
    {"code", R::String},
    {"file", R::Tag},
    {"list", R::Symbol},
    {"date", R::Number},
    {"emphasis", R::Plain},
    {"recipe", R::Plain},
};

// Telling words, the first found wins: "Illegal char" is an error before it is a character,
// "Attribute Value" a string before it is an attribute, "Non-reserved keyword" a keyword.
constexpr std::pair<std::string_view, R> kWords[] = {
    {"error", R::Error},
    {"invalid", R::Error},
    {"illegal", R::Error},
    {"unknown", R::Error},
    {"comment", R::Comment},
    {"string", R::String},
    {"value", R::String},
    {"char", R::String},
    {"preprocessor", R::Preprocessor},
    {"directive", R::Preprocessor},
    {"pragma", R::Preprocessor},
    {"instruction", R::Preprocessor},
    {"number", R::Number},
    {"float", R::Number},
    {"hex", R::Number},
    {"octal", R::Number},
    {"integer", R::Number},
    {"constant", R::Number},
    {"reserved", R::Keyword},
    {"keyword", R::Keyword},
    {"command", R::Keyword},
    {"type", R::Type},
    {"class", R::Type},
    {"object", R::Type},
    {"function", R::Function},
    {"method", R::Function},
    {"label", R::Function},
    {"variable", R::Variable},
    {"attribute", R::AttributeName},
    {"property", R::AttributeName},
    {"tag", R::Tag},
    {"element", R::Tag},
    {"entity", R::Escape},
    {"escape", R::Escape},
    {"symbol", R::Symbol},
    {"operator", R::Symbol},
    {"bracket", R::Symbol},
    {"dot", R::Symbol},
    {"macro", R::Preprocessor},
    {"generator", R::Preprocessor},
    {"regular", R::String},
    {"lifetime", R::Type},
    {"target", R::Function},
    {"anchor", R::Variable},
    {"alias", R::Variable},
    {"heading", R::Keyword},
    {"header", R::Keyword},
    {"strong", R::Keyword},
    {"hunk", R::Preprocessor},
    {"document", R::Preprocessor},
    {"quote", R::Comment},
    {"link", R::Function},
    {"url", R::Function},
    {"rule", R::Symbol},
    // Patches: added lines in the string colour, removed ones in the reddish variable colour
    // (the error colour would underline whole lines), changed ones in the number colour.
    {"added", R::String},
    {"inserted", R::String},
    {"removed", R::Variable},
    {"deleted", R::Variable},
    {"changed", R::Number},
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

} // namespace

TSynAttributeRole RoleOfAttribute(std::string_view keyName) {
    const std::string name = Lower(keyName);
    for (const auto& [exact, role] : kExactNames)
        if (name == exact) return role;
    for (const auto& [word, role] : kWords)
        if (name.find(word) != std::string::npos) return role;
    return R::Plain;
}

const char* RoleName(TSynAttributeRole role) {
    static constexpr std::array<const char*, kSynAttributeRoleCount> kNames = {
        "plain",        "comment",        "string",   "number",    "keyword",
        "preprocessor", "type",           "function", "variable",  "symbol",
        "tag",          "attribute name", "escape",   "assembler", "error",
    };
    return kNames[std::size_t(role)];
}

} // namespace quillet
