// Tables of lines with the tokens they must give, for the tests of a language's rules: tokens as
// (kind, text) pairs; a row either names the ranges its line starts and ends in, or starts from
// the cleared range and must end in the state it began in.
#pragma once

#include "highlight/SynEditHighlighter.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::testing {

struct TToken {
    int kind;
    std::string text;
    friend bool operator==(const TToken&, const TToken&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TToken& t) {
        return os << "kind " << t.kind << " '" << t.text << "'";
    }
};

// The tokens from the current one to the line end.
inline std::vector<TToken> RestOfLineTokens(TSynCustomHighlighter& hl) {
    std::vector<TToken> out;
    while (!hl.AtLineEnd()) {
        out.push_back({hl.TokenKind(), hl.TokenText()});
        hl.NextToken();
    }
    return out;
}

// The tokens of `line` begun in `range`; `endRange`, when given, receives the range at its end.
inline std::vector<TToken> LineTokens(TSynCustomHighlighter& hl, std::string_view line,
                                      TSynRangeValue range = 0,
                                      TSynRangeValue* endRange = nullptr) {
    hl.RestoreRange(range);
    hl.BeginLine(line, 0);
    std::vector<TToken> out = RestOfLineTokens(hl);
    if (endRange) *endRange = hl.CurrentRange();
    return out;
}

// The tokens of `line` scanned from a cleared range.
inline std::vector<TToken> ClearedLineTokens(TSynCustomHighlighter& hl, std::string_view line) {
    hl.ClearRange();
    hl.BeginLine(line, 0);
    return RestOfLineTokens(hl);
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

// A row for a language that keeps no state across lines.
struct TClearedLineCase {
    const char* name;
    std::string line;
    std::vector<TToken> tokens;
};

inline std::string Describe(const std::vector<TToken>& tokens,
                            const std::vector<std::string>& kindNames) {
    std::string out;
    for (const TToken& t : tokens) {
        const bool named = t.kind >= 0 && std::size_t(t.kind) < kindNames.size();
        out += (named ? kindNames[std::size_t(t.kind)] : "?" + std::to_string(t.kind)) + " '" +
               t.text + "'  ";
    }
    return out;
}

// Every row gives its tokens, and the line ends in the state it began in (the cleared range).
inline void CheckLineCases(TSynCustomHighlighter& hl, const std::vector<TClearedLineCase>& cases,
                           const std::vector<std::string>& kindNames) {
    for (const TClearedLineCase& c : cases) {
        const std::vector<TToken> got = ClearedLineTokens(hl, c.line);
        EXPECT_EQ(got, c.tokens) << c.name << "\n  got:      " << Describe(got, kindNames)
                                 << "\n  expected: " << Describe(c.tokens, kindNames);
        EXPECT_EQ(hl.CurrentRange(), TSynRangeValue(0)) << c.name;
    }
}

// Attributes in key order, each key its own caption, all at their built-in values.
inline void CheckAttributeNames(const TSynCustomHighlighter& hl,
                                const std::vector<std::string>& names) {
    ASSERT_EQ(hl.AttributeCount(), int(names.size()));
    for (int i = 0; i < hl.AttributeCount(); ++i) {
        EXPECT_EQ(hl.AttributeAt(i)->KeyName(), names[std::size_t(i)]);
        EXPECT_EQ(hl.AttributeAt(i)->DisplayName(), names[std::size_t(i)]);
        EXPECT_TRUE(hl.AttributeAt(i)->IsDefault()) << names[std::size_t(i)];
    }
}

// DefaultAttribute for the kinds StdAttrComment to StdAttrSymbol, in that order (none allowed).
inline void CheckDefaultAttributes(const TSynCustomHighlighter& hl,
                                   const std::vector<TSynHighlighterAttributes*>& byKind) {
    ASSERT_EQ(byKind.size(), std::size_t(StdAttrSymbol + 1));
    for (int kind = StdAttrComment; kind <= StdAttrSymbol; ++kind)
        EXPECT_EQ(hl.DefaultAttribute(kind), byKind[std::size_t(kind)]) << "kind " << kind;
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol + 1), nullptr);
    EXPECT_EQ(hl.DefaultAttribute(-1), nullptr);
}

// The attribute of the one token each line gives; the line end after it has none.
inline void CheckTokenAttributes(
    TSynCustomHighlighter& hl,
    const std::vector<std::pair<std::string, TSynHighlighterAttributes*>>& lineAttributes) {
    for (const auto& [line, attribute] : lineAttributes) {
        hl.ClearRange();
        hl.BeginLine(line, 0);
        EXPECT_EQ(hl.TokenAttribute(), attribute) << line;
        hl.NextToken();
        EXPECT_TRUE(hl.AtLineEnd()) << line;
        EXPECT_EQ(hl.TokenAttribute(), nullptr) << line;
    }
}

} // namespace quillet::testing
