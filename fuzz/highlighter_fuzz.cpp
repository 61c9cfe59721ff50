// Every language highlighter on arbitrary bytes: the first byte picks the language, the rest split
// at LF into lines. Tokens tile each line and the token loop always advances; any line started
// alone from its stored range gives the tokens of the pass over the whole text; and after a few
// edits chosen by the input, incremental scanning gives the ranges of a fresh scan.
#include "highlight/SynHighlighterLanguages.h"
#include "text/SynEditTextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using quillet::TSynCustomHighlighter;
using quillet::TSynRangeValue;

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "highlighter_fuzz: %s\n", what);
    std::abort();
}

struct TToken {
    int start;
    int length;
    int kind;
    bool operator==(const TToken&) const = default;
};

std::vector<TToken> ScanRestOfLine(TSynCustomHighlighter& hl) {
    std::vector<TToken> tokens;
    const std::string& line = hl.LineText();
    int expectedStart = 0;
    while (!hl.AtLineEnd()) {
        const std::string_view span = hl.TokenSpan();
        Check(hl.TokenStart() == expectedStart, "token does not start where the previous ended");
        Check(span.empty() || span.data() == line.data() + hl.TokenStart(),
              "span is not at the token start");
        Check(hl.TokenStart() + span.size() <= line.size(), "token runs past the line end");
        tokens.push_back({hl.TokenStart(), int(span.size()), hl.TokenKind()});
        expectedStart += int(span.size());
        Check(tokens.size() <= 2 * line.size() + 2, "token loop does not advance");
        hl.NextToken();
    }
    Check(expectedStart == int(line.size()), "tokens do not cover the line");
    return tokens;
}

std::vector<TSynRangeValue> FreshRanges(const quillet::TSynLanguageEntry& entry,
                                        const quillet::TSynEditStrings& lines) {
    auto hl = entry.make();
    std::vector<TSynRangeValue> out;
    hl->ClearRange();
    for (int i = 0; i < lines.Count(); ++i) {
        hl->BeginLine(lines.Get(i), i);
        hl->SkipToLineEnd();
        out.push_back(hl->CurrentRange());
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto languages = quillet::AllLanguages();
    if (size == 0 || languages.empty()) return 0;
    const quillet::TSynLanguageEntry& entry = languages[data[0] % languages.size()];
    ++data;
    --size;

    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }

    auto hl = entry.make();
    std::vector<std::vector<TToken>> whole;
    std::vector<TSynRangeValue> ends;
    hl->ClearRange();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        hl->BeginLine(lines[i], int(i));
        whole.push_back(ScanRestOfLine(*hl));
        ends.push_back(hl->CurrentRange());
    }

    quillet::TSynEditStringList store;
    store.AddStrings(lines);
    hl->AttachLines(store);
    hl->ScanPendingLines(store);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Check(hl->ActiveRanges()->RangeAt(int(i)) == ends[i], "stored range differs from the pass");
        hl->StartAtLine(int(i));
        Check(ScanRestOfLine(*hl) == whole[i], "line alone differs from the pass");
    }

    // Three edits placed by the input's own bytes: join, break and delete near its middle.
    const int count = store.Count();
    const int lineNo = 1 + int(size % std::size_t(count));
    if (lineNo < count) store.JoinLines(lineNo, "");
    store.BreakLine(1 + int(size % (store.Get(lineNo - 1).size() + 1)), lineNo);
    store.DeleteLineRun(1 + int((size / 3) % std::size_t(store.Count())), 1);
    hl->ScanPendingLines(store);
    std::vector<TSynRangeValue> stored;
    for (int i = 0; i < store.Count(); ++i)
        stored.push_back(hl->ActiveRanges()->RangeAt(i));
    Check(stored == FreshRanges(entry, store), "incremental scan differs from a fresh scan");
    hl->DetachLines(store);
    return 0;
}
