// Every language highlighter on arbitrary bytes: the first byte picks the language, the rest split
// at LF into lines. The lines are scanned whole in a store, then edited at places the input picks,
// with an incremental scan after each edit. One plain pass over the edited text then checks that
// tokens tile each line, that the token loop always advances and that every stored line-end range
// is the pass's; a few lines started alone from their stored range must give the pass's tokens.
// Per-input work stays proportional to the input: the highlighters are built once per language
// and reused, since building one costs more than scanning a few kilobytes.
#include "fuzz/fuzz_check.h"
#include "highlight/SynEditHighlighterFoldBase.h"
#include "highlight/SynHighlighterLanguages.h"
#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using quillet::TSynCustomHighlighter;
using quillet::TSynRangeValue;

using quillet::fuzz::Check;

struct TToken {
    int start;
    int length;
    int kind;
    bool operator==(const TToken&) const = default;
};

// Appends the tokens from the scan position to the line end.
void ScanRestOfLine(TSynCustomHighlighter& hl, std::vector<TToken>& tokens) {
    const std::string& line = hl.LineText();
    const std::size_t first = tokens.size();
    int expectedStart = 0;
    while (!hl.AtLineEnd()) {
        const std::string_view span = hl.TokenSpan();
        Check(hl.TokenStart() == expectedStart, "token does not start where the previous ended");
        Check(span.empty() || span.data() == line.data() + hl.TokenStart(),
              "span is not at the token start");
        Check(hl.TokenStart() + span.size() <= line.size(), "token runs past the line end");
        tokens.push_back({hl.TokenStart(), int(span.size()), hl.TokenKind()});
        expectedStart += int(span.size());
        Check(tokens.size() - first <= 2 * line.size() + 2, "token loop does not advance");
        hl.NextToken();
    }
    Check(expectedStart == int(line.size()), "tokens do not cover the line");
}

// One pair of highlighters per language: one follows the edited store, one scans afresh.
struct TLanguageSlot {
    std::unique_ptr<TSynCustomHighlighter> incremental;
    std::unique_ptr<TSynCustomHighlighter> fresh;
};

// Folding highlighters pool every distinct range while an instance of the class lives; past this
// many the pair is rebuilt so a long run's memory stays flat.
constexpr std::size_t kPoolLimit = 20000;

TSynCustomHighlighter& Incremental(std::size_t language, TSynCustomHighlighter*& fresh) {
    // Never destroyed: the range pools they hold are statics of their own, gone at exit first.
    static auto* const slots = new std::vector<TLanguageSlot>(quillet::AllLanguages().size());
    TLanguageSlot& slot = (*slots)[language];
    if (slot.incremental) {
        const auto* folding =
            dynamic_cast<quillet::TSynCustomFoldHighlighter*>(slot.incremental.get());
        if (folding && folding->RangePool().Count() > kPoolLimit) slot = {};
    }
    if (!slot.incremental) {
        const quillet::TSynLanguageEntry& entry = quillet::AllLanguages()[language];
        slot.incremental = entry.make();
        slot.fresh = entry.make();
    }
    fresh = slot.fresh.get();
    return *slot.incremental;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t languageCount = quillet::AllLanguages().size();
    if (size == 0 || languageCount == 0) return 0;
    TSynCustomHighlighter* fresh = nullptr;
    TSynCustomHighlighter& hl = Incremental(data[0] % languageCount, fresh);
    ++data;
    --size;

    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }

    // The attached store is scanned whole, then edited at places the input's own bytes pick:
    // join, break, delete, and the input's head typed into a line, each scan incremental.
    quillet::TSynEditStringList store;
    store.AddStrings(lines);
    hl.AttachLines(store);
    hl.ScanPendingLines(store);
    const std::size_t mix = size * 2654435761u + (size ? data[size / 2] : 0);
    const int lineNo = 1 + int(mix % lines.size());
    if (lineNo < store.Count()) store.JoinLines(lineNo, "");
    hl.ScanPendingLines(store);
    store.BreakLine(1 + int(size % (store.Get(lineNo - 1).size() + 1)), lineNo);
    hl.ScanPendingLines(store);
    store.DeleteLineRun(1 + int((size / 3) % std::size_t(store.Count())), 1);
    hl.ScanPendingLines(store);
    const std::string head(lines.front(), 0, std::min<std::size_t>(lines.front().size(), 16));
    const int typedLine = 1 + int((mix >> 8) % std::size_t(store.Count()));
    store.InsertText(1 + int(mix % (store.Get(typedLine - 1).size() + 1)), typedLine, head);
    hl.ScanPendingLines(store);

    // A plain pass over the edited text: its tokens, kept flat with each line's first token
    // index, and its line-end ranges, which the incremental scans must have stored.
    const int count = store.Count();
    std::vector<TToken> whole;
    std::vector<std::size_t> firstToken;
    firstToken.reserve(std::size_t(count) + 1);
    fresh->ClearRange();
    for (int i = 0; i < count; ++i) {
        firstToken.push_back(whole.size());
        fresh->BeginLine(store.LineBytes(i), i);
        ScanRestOfLine(*fresh, whole);
        Check(fresh->CurrentRange() == hl.ActiveRanges()->RangeAt(i),
              "incremental scan differs from a fresh scan");
    }
    firstToken.push_back(whole.size());

    // A few lines started alone from their stored range: the first, the last and two the
    // input's bytes point at.
    const int probes[] = {0, count - 1, int(mix % std::size_t(count)),
                          int((mix >> 16) % std::size_t(count))};
    std::vector<TToken> alone;
    for (const int i : probes) {
        alone.clear();
        hl.StartAtLine(i);
        ScanRestOfLine(hl, alone);
        const auto from = whole.begin() + std::ptrdiff_t(firstToken[std::size_t(i)]);
        const auto to = whole.begin() + std::ptrdiff_t(firstToken[std::size_t(i) + 1]);
        Check(std::equal(alone.begin(), alone.end(), from, to), "line alone differs from the pass");
    }

    // Fold questions on the probed lines: answers stay inside the text.
    if (auto* folding = dynamic_cast<quillet::TSynCustomFoldHighlighter*>(&hl)) {
        for (const int probe : probes) {
            const int line = probe % store.Count();
            const int nodes = folding->FoldNodeCount(line, {});
            for (int n = 0; n < nodes && n < 4; ++n)
                (void)folding->FoldNodeAt(line, n, {});
            for (int fold = 0; fold < folding->OpenedBlockCount(line, 0) && fold < 4; ++fold) {
                const int last = folding->FoldLastLine(line, fold);
                Check(last >= line && last < store.Count(), "fold ends outside the text");
            }
        }
    }
    hl.DetachLines(store);
    return 0;
}
