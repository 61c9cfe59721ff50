// Helpers shared by the highlighter tests: token dumps and file reading.
#pragma once

#include "highlight/SynEditHighlighter.h"
#include "highlight/SynHighlighterCpp.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quillet::testing {

inline const char* CppKindName(int kind) {
    static const char* const names[] = {"asm",    "comment", "directive", "ident",
                                        "key",    "null",    "number",    "space",
                                        "string", "symbol",  "unknown"};
    return kind >= 0 && kind <= TSynCppSyn::tkUnknown ? names[kind] : "?";
}

// "kind start length" for each token from the current one to the line end, separated by "|".
inline std::string DumpRestOfLine(TSynCustomHighlighter& hl) {
    std::string out;
    while (!hl.AtLineEnd()) {
        if (!out.empty()) out += " | ";
        out += CppKindName(hl.TokenKind());
        out += ' ' + std::to_string(hl.TokenStart()) + ' ' + std::to_string(hl.TokenSpan().size());
        hl.NextToken();
    }
    return out;
}

// Tokens of every line, each line's state running on from the previous one.
inline std::vector<std::string> DumpWholeText(TSynCustomHighlighter& hl,
                                              const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    hl.ClearRange();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        hl.BeginLine(lines[i], int(i));
        out.push_back(DumpRestOfLine(hl));
    }
    return out;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace quillet::testing
