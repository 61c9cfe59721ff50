// What each language pairs while typing and which lines open a block: the table auto-close and
// smart indent read, keyed by the language's row name.
#pragma once

#include <array>
#include <string_view>

namespace quillet {

class TSynCustomHighlighter;

struct TSynTypingRules {
    // The quote characters that pair like brackets.
    std::string_view quotes;
    // A line ending in `{` opens a block, and a lone `}` closes one.
    bool braceBlocks = false;
    // A line ending in `:` opens a block.
    bool colonBlocks = false;
    // A line whose last word is one of these (ASCII case ignored) opens a block.
    std::array<std::string_view, 8> openerWords{};
};

// The rules of a row name ("cpp", "python"); unknown names get the plain-text rules.
[[nodiscard]] const TSynTypingRules& TypingRulesFor(std::string_view rowName);
// The rules of the language a highlighter highlights; none: the plain-text rules.
[[nodiscard]] const TSynTypingRules& TypingRulesFor(const TSynCustomHighlighter* highlighter);

// Whether the text of a line (without its break) opens a block under the rules.
[[nodiscard]] bool LineOpensBlock(const TSynTypingRules& rules, std::string_view line);
// The partner of an opening bracket or quote; 0 when the character pairs with nothing.
[[nodiscard]] char ClosingPartner(const TSynTypingRules& rules, char open);

} // namespace quillet
