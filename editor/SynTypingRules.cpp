// The per-language typing rules and the test of a block-opening line.
#include "editor/SynTypingRules.h"

#include "highlight/SynHighlighterLanguages.h"

namespace quillet {

namespace {

// Rows and returned rules hold string_views into string literals, so nothing here owns or copies
// text.
struct TRulesRow {
    std::string_view rowName;
    TSynTypingRules rules;
};

const TSynTypingRules kPlainRules{"\"", false, false, {}};

// Rows not listed pair only brackets and double quotes and open no blocks.
const TRulesRow kRulesRows[] = {
    {"cpp", {"\"'", true, false, {}}},
    {"java", {"\"'", true, false, {}}},
    {"js", {"\"'`", true, false, {}}},
    {"ts", {"\"'`", true, false, {}}},
    {"rs", {"\"", true, false, {}}},
    {"go", {"\"'`", true, false, {}}},
    {"css", {"\"'", true, false, {}}},
    {"php", {"\"'", true, false, {}}},
    {"perl", {"\"'", true, false, {}}},
    {"json", {"\"", true, false, {}}},
    {"python", {"\"'", false, true, {}}},
    {"yaml", {"\"'", false, true, {}}},
    {"pas", {"'", false, false, {"begin", "then", "do", "else", "repeat", "record", "try"}}},
    {"sh", {"\"'", true, false, {"then", "do", "else"}}},
    {"sql", {"\"'", false, false, {}}},
    {"toml", {"\"'", false, false, {}}},
    {"md", {"", false, false, {}}},
    {"tex", {"", false, false, {}}},
    {"diff", {"", false, false, {}}},
};

// ASCII only: a byte of a multi-byte UTF-8 character counts as no word byte, so a word scan stops
// at it.
bool IsWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

} // namespace

// Scans the table in order and compares names exactly, so "CPP" falls through to the plain rules.
// The reference points to static data and stays valid after the call.
const TSynTypingRules& TypingRulesFor(std::string_view rowName) {
    for (const TRulesRow& row : kRulesRows)
        if (row.rowName == rowName) return row.rules;
    return kPlainRules;
}

// Both a null highlighter and one without a language row end at the plain rules, so callers need
// no check of their own.
const TSynTypingRules& TypingRulesFor(const TSynCustomHighlighter* highlighter) {
    // JavaScript and TypeScript share a highlighter type, and their rules agree.
    const TSynLanguageEntry* row = highlighter ? LanguageOfHighlighter(*highlighter) : nullptr;
    return row ? TypingRulesFor(row->name) : kPlainRules;
}

// Looks only at the end of the line. With the "pas" rules, "if x THEN  " loses its two blanks, the
// backward scan yields "THEN", and that matches "then".
bool LineOpensBlock(const TSynTypingRules& rules, std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    if (end == 0) return false;
    const char last = line[end - 1];
    if (rules.braceBlocks && last == '{') return true;
    if (rules.colonBlocks && last == ':') return true;
    std::size_t start = end;
    while (start > 0 && IsWordByte(line[start - 1]))
        --start;
    // The line ends in something other than a word, such as ";", so no opener word can match.
    if (start == end) return false;
    const std::string_view word = line.substr(start, end - start);
    // The whole last word is compared, so "undo" does not match "do". Unfilled slots of the
    // fixed-size array are empty views and are skipped.
    for (std::string_view opener : rules.openerWords)
        if (!opener.empty() && EqualsIgnoringCase(word, opener)) return true;
    return false;
}

// Brackets pair whatever the rules say. A quote from the rules is its own partner, so '"' gives
// '"' where it is listed.
char ClosingPartner(const TSynTypingRules& rules, char open) {
    switch (open) {
    case '(':
        return ')';
    case '[':
        return ']';
    case '{':
        return '}';
    default:
        return open != 0 && rules.quotes.find(open) != std::string_view::npos ? open : 0;
    }
}

} // namespace quillet
