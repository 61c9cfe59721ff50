// Table tests of a language's scanning rules, for highlighters that keep no state across lines:
// each row is one line and the tokens it must give, written as kind and text.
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
};

inline std::ostream& operator<<(std::ostream& os, const TToken& t) {
    return os << t.kind << " '" << t.text << "'";
}

// The tokens of `line` scanned from a cleared range.
inline std::vector<TToken> LineTokens(TSynCustomHighlighter& hl, std::string_view line) {
    hl.ClearRange();
    hl.BeginLine(line, 0);
    std::vector<TToken> out;
    while (!hl.AtLineEnd()) {
        out.push_back({hl.TokenKind(), hl.TokenText()});
        hl.NextToken();
    }
    return out;
}

struct TLineCase {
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
inline void CheckLineCases(TSynCustomHighlighter& hl, const std::vector<TLineCase>& cases,
                           const std::vector<std::string>& kindNames) {
    for (const TLineCase& c : cases) {
        const std::vector<TToken> got = LineTokens(hl, c.line);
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
