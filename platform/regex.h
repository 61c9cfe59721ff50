// The regular-expression engine the search uses: compile, match from a byte offset, expand a
// template.
#pragma once

#include "platform/errors.h"

#include <memory>
#include <string>
#include <string_view>

namespace quillet {

// Raised for an expression that does not compile, and for a match that gives up because it
// reached the match, depth or heap limit (so a pathological pattern never ends in a silent miss).
class ERegexError : public ESynError {
public:
    using ESynError::ESynError;
};

// One compiled expression and one input text. Offsets are byte offsets into the input, 1-based
// as the callers count columns. Texts are UTF-8 but need not be valid: a stray byte matches as
// itself, and a start offset inside a multi-byte character is allowed.
//
// Contract: the expression compiles lazily on the first Exec after any change of expression
// or modifier; compile errors surface there (and from Compile) as ERegexError.
class TRegexEngine {
public:
    TRegexEngine();
    ~TRegexEngine();
    TRegexEngine(const TRegexEngine&) = delete;
    TRegexEngine& operator=(const TRegexEngine&) = delete;

    void SetExpression(std::string_view expression);
    [[nodiscard]] const std::string& Expression() const { return expression_; }
    // Case-insensitive modifier (Unicode case folding for valid UTF-8).
    void SetCaseInsensitive(bool value);
    [[nodiscard]] bool CaseInsensitive() const { return caseInsensitive_; }
    // Multi-line modifier: ^ and $ also match just after and before a line feed.
    void SetMultiLine(bool value);
    [[nodiscard]] bool MultiLine() const { return multiLine_; }

    // The input is copied; a new input forgets the last match.
    void SetInput(std::string_view input);
    [[nodiscard]] const std::string& Input() const { return input_; }

    // Limits on one Exec: the number of internal match steps and the backtracking depth.
    // Reaching either raises ERegexError rather than returning a wrong "no match".
    void SetMatchLimit(unsigned limit) { matchLimit_ = limit; }
    void SetDepthLimit(unsigned limit) { depthLimit_ = limit; }
    static constexpr unsigned kDefaultMatchLimit = 10'000'000;
    static constexpr unsigned kDefaultDepthLimit = 10'000'000;

    // Compiles now; raises ERegexError for an invalid expression.
    void Compile();

    // Finds the leftmost match that starts at or after byte offset `offset1` (1-based; the
    // position just after the input, length + 1, is valid and can give an empty match).
    // Returns false when there is none or the offset lies outside 1..length + 1.
    [[nodiscard]] bool Exec(int offset1);

    // Of the last successful Exec: 1-based start and byte length of the whole match
    // (group 0) or of a capture group; -1 for a group that did not take part or no match.
    [[nodiscard]] int MatchPos(int group = 0) const;
    [[nodiscard]] int MatchLen(int group = 0) const;
    [[nodiscard]] int GroupCount() const;

    // Expands a replacement template with the last match: $n and ${n} insert group n,
    // ${name} a named group, $$ a dollar; \n, \t and \\ are escapes, and \U, \L, \E
    // change case. A group that did not take part inserts nothing. Without a last match
    // the template comes back unchanged.
    [[nodiscard]] std::string Substitute(std::string_view replaceTemplate) const;

private:
    struct Compiled;
    void Invalidate();

    std::string expression_;
    std::string input_;
    bool caseInsensitive_ = false;
    bool multiLine_ = false;
    bool matched_ = false;
    unsigned matchLimit_ = kDefaultMatchLimit;
    unsigned depthLimit_ = kDefaultDepthLimit;
    std::unique_ptr<Compiled> compiled_;
};

} // namespace quillet
