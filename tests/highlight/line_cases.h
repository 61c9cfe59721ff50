// A table test for one language's subtle rules: each row is a line, the range it starts in, the
// tokens expected (kind and text) and the range it ends in.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::testing {

struct TTokenText {
    int kind;
    std::string text;
    friend bool operator==(const TTokenText&, const TTokenText&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TTokenText& t) {
        return os << t.kind << " '" << t.text << "'";
    }
};

struct TLineCase {
    const char* name;
    std::string line;
    TSynRangeValue startRange;
    std::vector<TTokenText> tokens;
    TSynRangeValue endRange;
};

// Tokens of `line` begun in `range`, and the range it ends in.
inline std::vector<TTokenText> LineTokens(TSynCustomHighlighter& hl, std::string_view line,
                                          TSynRangeValue range = 0,
                                          TSynRangeValue* endRange = nullptr) {
    hl.RestoreRange(range);
    hl.BeginLine(line, 0);
    std::vector<TTokenText> out;
    while (!hl.AtLineEnd()) {
        out.push_back({hl.TokenKind(), hl.TokenText()});
        hl.NextToken();
    }
    if (endRange) *endRange = hl.CurrentRange();
    return out;
}

inline void CheckLineCases(TSynCustomHighlighter& hl, const std::vector<TLineCase>& cases) {
    for (const TLineCase& c : cases) {
        TSynRangeValue endRange = 0;
        EXPECT_EQ(LineTokens(hl, c.line, c.startRange, &endRange), c.tokens) << c.name;
        EXPECT_EQ(endRange, c.endRange) << c.name;
    }
}

} // namespace quillet::testing
