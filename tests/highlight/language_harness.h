// The tests every language highlighter passes, driven by a small description of the language:
// its golden sample with the expected tokens beside it, re-highlighting from stored ranges in any
// order and with CR LF line ends, tokens tiling each line, and incremental scanning equal to a
// fresh scan after random edits made of the language's own delimiters.
//
// A language test file describes its case and writes QUILLET_LANGUAGE_TESTS(Suite, MakeCase).
// QUILLET_UPDATE_GOLDEN=1 rewrites the expected files; read the diff before committing it.
#pragma once

#include "highlight/SynEditHighlighter.h"
#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace quillet::testing {

struct TLanguageCase {
    // File name under tests/highlight/data; the expected tokens are in `<sample>.tokens`.
    std::string sample;
    std::function<std::unique_ptr<TSynCustomHighlighter>()> make;
    // Printed name of each token kind, indexed by TokenKind().
    std::vector<std::string> kindNames;
    // Pieces the incremental oracle inserts, joins and replaces lines with: the delimiters that
    // open and close the language's multi-line states.
    std::vector<std::string> fragments;
    // Optional: what to print after a line's tokens, asked once the line was scanned to its end
    // (fold levels, for example). Shown after " ## ".
    std::function<std::string(TSynCustomHighlighter&)> lineExtra;
    // A few languages deliver empty tokens in places; the token loop must still advance.
    bool allowEmptyTokens = false;
};

inline std::string KindName(const TLanguageCase& c, int kind) {
    return kind >= 0 && std::size_t(kind) < c.kindNames.size() ? c.kindNames[std::size_t(kind)]
                                                               : "?" + std::to_string(kind);
}

// "kind start length" for each token from the current one to the line end, then the extra column.
inline std::string DumpLineRest(const TLanguageCase& c, TSynCustomHighlighter& hl) {
    std::string out;
    while (!hl.AtLineEnd()) {
        if (!out.empty()) out += " | ";
        out += KindName(c, hl.TokenKind());
        out += ' ' + std::to_string(hl.TokenStart()) + ' ' + std::to_string(hl.TokenSpan().size());
        hl.NextToken();
    }
    if (c.lineExtra) out += " ## " + c.lineExtra(hl);
    return out;
}

inline std::vector<std::string> LinesOf(const TSynEditStrings& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i)
        out.push_back(lines.Get(i));
    return out;
}

// Each line's dump, the state running on from the previous line.
inline std::vector<std::string> DumpAll(const TLanguageCase& c, TSynCustomHighlighter& hl,
                                        const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    hl.ClearRange();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        hl.BeginLine(lines[i], int(i));
        out.push_back(DumpLineRest(c, hl));
    }
    return out;
}

inline std::string GoldenText(const TLanguageCase& c, const std::vector<std::string>& dumps) {
    std::string out = "# Tokens of " + c.sample +
                      ": line number, then kind, 0-based byte start and byte length\n";
    for (std::size_t i = 0; i < dumps.size(); ++i)
        out += std::to_string(i + 1) + ": " + dumps[i] + "\n";
    return out;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string DataPath(const std::string& name) {
    return std::string(QUILLET_TEST_DATA) + "/" + name;
}

inline void CheckGolden(const TLanguageCase& c) {
    TSynEditStringList lines;
    lines.SetText(ReadFile(DataPath(c.sample)));
    ASSERT_GT(lines.Count(), 10) << "missing or tiny sample " << c.sample;
    auto hl = c.make();
    const std::string actual = GoldenText(c, DumpAll(c, *hl, LinesOf(lines)));
    const std::string expectedPath = DataPath(c.sample + ".tokens");
    if (std::getenv("QUILLET_UPDATE_GOLDEN"))
        std::ofstream(expectedPath, std::ios::binary) << actual;
    EXPECT_EQ(actual, ReadFile(expectedPath));
}

// The whole-text pass equals the golden file also with CR LF line ends, and any line started
// alone from the stored end range of the line before gives that line's tokens, in shuffled and
// in bottom-up order.
inline void CheckReScans(const TLanguageCase& c) {
    const std::string sample = ReadFile(DataPath(c.sample));
    std::string crlf;
    for (char ch : sample)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::string expected = ReadFile(DataPath(c.sample + ".tokens"));
    for (const std::string& source : {sample, crlf}) {
        TSynEditStringList lines;
        lines.SetText(source);
        auto hl = c.make();
        const std::vector<std::string> whole = DumpAll(c, *hl, LinesOf(lines));
        EXPECT_EQ(GoldenText(c, whole), expected);

        hl->AttachLines(lines);
        hl->ScanPendingLines(lines);
        std::vector<int> order(std::size_t(lines.Count()));
        for (int i = 0; i < lines.Count(); ++i)
            order[std::size_t(i)] = lines.Count() - 1 - i;
        for (int pass = 0; pass < 2; ++pass) {
            for (int index : order) {
                hl->StartAtLine(index);
                ASSERT_EQ(DumpLineRest(c, *hl), whole[std::size_t(index)])
                    << "line " << index + 1 << (pass ? " (shuffled)" : " (bottom-up)");
            }
            std::shuffle(order.begin(), order.end(), std::mt19937(7));
        }
        hl->DetachLines(lines);
    }
}

// Tokens start where the previous one ended, cover the line exactly and point into it.
inline void CheckTokensTile(const TLanguageCase& c, const std::vector<std::string>& text) {
    auto hl = c.make();
    hl->ClearRange();
    for (std::size_t i = 0; i < text.size(); ++i) {
        hl->BeginLine(text[i], int(i));
        const std::string& line = hl->LineText();
        int expectedStart = 0;
        std::size_t tokens = 0;
        while (!hl->AtLineEnd()) {
            ASSERT_EQ(hl->TokenStart(), expectedStart) << "line " << i + 1;
            const std::string_view span = hl->TokenSpan();
            if (!c.allowEmptyTokens) {
                ASSERT_GT(span.size(), 0u) << "line " << i + 1;
            }
            ASSERT_LE(std::size_t(expectedStart) + span.size(), line.size()) << "line " << i + 1;
            if (!span.empty()) {
                ASSERT_EQ(span.data(), line.data() + expectedStart);
            }
            expectedStart += int(span.size());
            ASSERT_LE(++tokens, 2 * line.size() + 2)
                << "token loop does not advance, line " << i + 1;
            hl->NextToken();
        }
        ASSERT_EQ(expectedStart, int(line.size())) << "line " << i + 1;
    }
}

inline void CheckTokensTile(const TLanguageCase& c) {
    TSynEditStringList lines;
    lines.SetText(ReadFile(DataPath(c.sample)));
    std::vector<std::string> text = LinesOf(lines);
    // Hostile lines: a NUL in the middle, invalid UTF-8, every fragment cut short.
    text.push_back(std::string("a\0b", 3));
    text.push_back("\xff\xfe\xc3");
    for (const std::string& f : c.fragments)
        text.push_back(f.substr(0, f.size() / 2 + 1));
    CheckTokensTile(c, text);
}

inline std::vector<TSynRangeValue> FreshRangesOf(const TLanguageCase& c,
                                                 const TSynEditStrings& lines) {
    auto fresh = c.make();
    std::vector<TSynRangeValue> out;
    fresh->ClearRange();
    for (int i = 0; i < lines.Count(); ++i) {
        fresh->BeginLine(lines.Get(i), i);
        fresh->SkipToLineEnd();
        out.push_back(fresh->CurrentRange());
    }
    return out;
}

inline std::vector<TSynRangeValue> StoredRangesOf(const TSynHighlighterRangeList& store) {
    std::vector<TSynRangeValue> out;
    for (int i = 0; i < store.Count(); ++i)
        out.push_back(store.RangeAt(i));
    return out;
}

// The edits RandomLanguageEdit draws from.
enum class TRandomEdit {
    insertLineRun,
    insert,
    insertText,
    deleteText,
    breakLine,
    joinLines,
    deleteLineRun,
    put,
    deleteLine,
    twoInOneUpdate,
};

// The language tests' mix: typing inside a line comes twice as often as each other edit.
inline constexpr TRandomEdit kLanguageEdits[] = {
    TRandomEdit::insertLineRun, TRandomEdit::insert,       TRandomEdit::insertText,
    TRandomEdit::insertText,    TRandomEdit::deleteText,   TRandomEdit::breakLine,
    TRandomEdit::joinLines,     TRandomEdit::deleteLineRun};

// Every edit once, whole-line replacement, deletion and a bracketed pair of edits included.
inline constexpr TRandomEdit kAllEdits[] = {
    TRandomEdit::insertLineRun, TRandomEdit::insert,    TRandomEdit::insertText,
    TRandomEdit::deleteText,    TRandomEdit::breakLine, TRandomEdit::joinLines,
    TRandomEdit::deleteLineRun, TRandomEdit::put,       TRandomEdit::deleteLine,
    TRandomEdit::twoInOneUpdate};

// One random edit of the line store, drawn from `mix` (an empty store gets one of the first two)
// and built from the language's fragments.
inline void RandomLanguageEdit(TSynEditStringList& lines, const std::vector<std::string>& pieces,
                               std::mt19937& rng,
                               std::span<const TRandomEdit> mix = kLanguageEdits) {
    auto pick = [&](int n) { return int(rng() % unsigned(std::max(n, 1))); };
    auto fragment = [&] {
        return pieces.empty() ? std::string("x") : pieces[std::size_t(pick(int(pieces.size())))];
    };
    const int count = lines.Count();
    const int lineNo = count ? pick(count) + 1 : 1;
    const int lineLength = count ? int(lines.Get(lineNo - 1).size()) : 0;
    switch (mix[std::size_t(pick(count ? int(mix.size()) : 2))]) {
    case TRandomEdit::insertLineRun:
        lines.InsertLineRun(count ? lineNo : 1, 1 + pick(3), fragment());
        break;
    case TRandomEdit::insert:
        lines.Insert(count ? pick(count + 1) : 0, fragment() + fragment());
        break;
    case TRandomEdit::insertText:
        lines.InsertText(pick(lineLength + 2) + 1, lineNo, fragment());
        break;
    case TRandomEdit::deleteText:
        lines.DeleteText(pick(lineLength + 1) + 1, lineNo, 1 + pick(3));
        break;
    case TRandomEdit::breakLine:
        lines.BreakLine(pick(lineLength + 1) + 1, lineNo);
        break;
    case TRandomEdit::joinLines:
        if (lineNo < count) lines.JoinLines(lineNo, "");
        break;
    case TRandomEdit::deleteLineRun:
        lines.DeleteLineRun(lineNo, 1 + pick(std::min(3, count - lineNo + 1)));
        break;
    case TRandomEdit::put:
        lines.Put(lineNo - 1, fragment() + " " + fragment());
        break;
    case TRandomEdit::deleteLine:
        lines.Delete(lineNo - 1);
        break;
    case TRandomEdit::twoInOneUpdate: {
        TSynUpdateGuard update(lines);
        lines.InsertText(1, lineNo, fragment());
        lines.Insert(lineNo - 1, fragment());
        break;
    }
    }
}

// After every round of random edits the stored end ranges equal a fresh scan from the top, for
// the whole-interval scan and for the stepwise one.
inline void CheckIncremental(const TLanguageCase& c, int rounds = 600) {
    TSynEditStringList sample;
    sample.SetText(ReadFile(DataPath(c.sample)));
    std::vector<std::string> start = LinesOf(sample);
    if (start.size() > 60) start.resize(60); // small enough that every round stays cheap
    for (bool stepwise : {false, true}) {
        std::mt19937 rng(stepwise ? 1234 : 99);
        TSynEditStringList lines;
        lines.AddStrings(start);
        auto hl = c.make();
        hl->AttachLines(lines);
        for (int round = 0; round < rounds; ++round) {
            const int edits = 1 + int(rng() % 3);
            for (int e = 0; e < edits; ++e)
                RandomLanguageEdit(lines, c.fragments, rng);
            hl->SetActiveLines(&lines);
            if (stepwise)
                while (hl->ScanPendingStep()) {
                }
            else
                hl->ScanPendingLines();
            ASSERT_FALSE(hl->HasPendingLines());
            ASSERT_EQ(StoredRangesOf(*hl->ActiveRanges()), FreshRangesOf(c, lines))
                << "round " << round << (stepwise ? " (stepwise)" : "");
        }
        hl->DetachLines(lines);
    }
}

} // namespace quillet::testing

// The shared tests of one language; `MakeCase` is a function returning its TLanguageCase.
#define QUILLET_LANGUAGE_TESTS(Suite, MakeCase)                                                    \
    TEST(Suite, GoldenSample) {                                                                    \
        ::quillet::testing::CheckGolden(MakeCase());                                               \
    }                                                                                              \
    TEST(Suite, ReScansFromStoredRangesGiveTheWholeTextTokens) {                                   \
        ::quillet::testing::CheckReScans(MakeCase());                                              \
    }                                                                                              \
    TEST(Suite, TokensTileEveryLine) {                                                             \
        ::quillet::testing::CheckTokensTile(MakeCase());                                           \
    }                                                                                              \
    TEST(Suite, IncrementalScanEqualsAFreshScan) {                                                 \
        ::quillet::testing::CheckIncremental(MakeCase());                                          \
    }
