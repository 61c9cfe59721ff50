// Tables of lines with the tokens they must give: (kind, text) pairs, and the ranges a line starts
// and ends in.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::testing {

struct TToken {
    int kind;
    std::string text;
    friend bool operator==(const TToken&, const TToken&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const TToken& t) {
    return os << "kind " << t.kind << " '" << t.text << "'";
}

// The tokens of `line` begun in `range`; `endRange` receives the range the line ends in.
inline std::vector<TToken> LineTokens(TSynCustomHighlighter& hl, std::string_view line,
                                      TSynRangeValue range = 0,
                                      TSynRangeValue* endRange = nullptr) {
    hl.RestoreRange(range);
    hl.BeginLine(line, 0);
    std::vector<TToken> out;
    while (!hl.AtLineEnd()) {
        out.push_back({hl.TokenKind(), hl.TokenText()});
        hl.NextToken();
    }
    if (endRange) *endRange = hl.CurrentRange();
    return out;
}

struct TLineCase {
    const char* name;
    std::string line;
    TSynRangeValue startRange;
    std::vector<TToken> tokens;
    TSynRangeValue endRange;
};

inline void CheckLineCases(TSynCustomHighlighter& hl, const std::vector<TLineCase>& cases) {
    for (const TLineCase& c : cases) {
        TSynRangeValue endRange = 0;
        EXPECT_EQ(LineTokens(hl, c.line, c.startRange, &endRange), c.tokens) << c.name;
        EXPECT_EQ(endRange, c.endRange) << c.name;
    }
}

} // namespace quillet::testing
