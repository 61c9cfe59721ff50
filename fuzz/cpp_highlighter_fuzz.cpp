// Feeds arbitrary bytes, split at LF into lines, to the C and C++ scanner: every token has a
// positive length, the tokens tile each line, and stored ranges let any line be re-highlighted
// alone with the tokens of the pass over the whole text.
#include "highlight/SynHighlighterCpp.h"
#include "text/SynEditTextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using quillet::TSynCppSyn;
using quillet::TSynRangeValue;

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "cpp_highlighter_fuzz: %s\n", what);
    std::abort();
}

struct TToken {
    int start;
    int length;
    int kind;
    bool operator==(const TToken&) const = default;
};

// Tokens from the current one to the line end, checking that they tile the line.
std::vector<TToken> ScanRestOfLine(TSynCppSyn& hl) {
    std::vector<TToken> tokens;
    const std::string& line = hl.LineText();
    const char* begin = line.data();
    int expectedStart = 0;
    while (!hl.AtLineEnd()) {
        const std::string_view span = hl.TokenSpan();
        Check(hl.TokenStart() == expectedStart, "token does not start where the previous ended");
        Check(!span.empty(), "empty token");
        Check(span.data() == begin + hl.TokenStart(), "span is not at the token start");
        Check(hl.TokenStart() + span.size() <= line.size(), "token runs past the line end");
        tokens.push_back({hl.TokenStart(), int(span.size()), hl.TokenKind()});
        expectedStart += int(span.size());
        Check(tokens.size() <= line.size(), "more tokens than bytes");
        hl.NextToken();
    }
    Check(expectedStart == int(line.size()), "tokens do not cover the line");
    Check(hl.TokenSpan().empty(), "the line end has text");
    return tokens;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    lines.push_back(current);

    TSynCppSyn hl;
    std::vector<std::vector<TToken>> whole;
    std::vector<TSynRangeValue> ends;
    hl.ClearRange();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        hl.BeginLine(lines[i], int(i));
        whole.push_back(ScanRestOfLine(hl));
        ends.push_back(hl.CurrentRange());
        Check(ends.back() <= TSynRangeValue(TSynCppSyn::rsString), "range outside the enumeration");
    }

    // The line store keeps the lines as given (its own splitting is not under test here).
    quillet::TSynEditStringList store;
    store.AddStrings(lines);
    hl.AttachLines(store);
    hl.ScanPendingLines(store);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Check(hl.ActiveRanges()->RangeAt(int(i)) == ends[i], "stored range differs from the pass");
        hl.StartAtLine(int(i));
        Check(ScanRestOfLine(hl) == whole[i], "line alone differs from the pass");
    }
    hl.DetachLines(store);
    return 0;
}
