// The tokens of one line as (kind, text) pairs, for table tests of a language's rules.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::testing {
// Its own inline namespace: other helpers of the same kind define types of the same names.
inline namespace linetokenrows {

struct TLineToken {
    int kind;
    std::string text;
    friend bool operator==(const TLineToken&, const TLineToken&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TLineToken& t) {
        return os << "kind " << t.kind << " '" << t.text << "'";
    }
};

// The tokens of `line` begun in `range`; `endRange`, when given, receives the range at its end.
inline std::vector<TLineToken> LineTokens(TSynCustomHighlighter& hl, std::string_view line,
                                          TSynRangeValue range = 0,
                                          TSynRangeValue* endRange = nullptr) {
    hl.RestoreRange(range);
    hl.BeginLine(line, 0);
    std::vector<TLineToken> out;
    while (!hl.AtLineEnd()) {
        out.push_back({hl.TokenKind(), hl.TokenText()});
        hl.NextToken();
    }
    if (endRange) *endRange = hl.CurrentRange();
    return out;
}

} // namespace linetokenrows
} // namespace quillet::testing
