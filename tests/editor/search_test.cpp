// Tests of the search engine: line-range search both ways, multi-line and regex modes, buffer
// search.
#include "editor/SynEditSearch.h"
#include "platform/errors.h"
#include "platform/regex.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Checks the search engine against a small fixed text and against slow reference scans. Tables of
// cases drive one test body for searches over a range of lines and another for searches in a
// single buffer, and Configure turns the flags of a case into engine settings. Positions are
// 1-based byte columns, and the end of a match is the column just past it. The randomised tests
// compare the engine with NaiveForward and NaiveStarts, which borrow its case table and so check
// the scanning rather than the folding. This class feeds the line search from a plain vector of
// strings.
class TVectorLines : public TSynEditStringsBase {
public:
    explicit TVectorLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    [[nodiscard]] int Count() const override { return int(lines_.size()); }
    // An index outside the list gives an empty string here, while LineBytes throws
    // std::out_of_range for the same index, so a scan that runs off the list through LineBytes
    // shows up as a test failure.
    [[nodiscard]] std::string Get(int index) const override {
        return index >= 0 && index < Count() ? lines_[std::size_t(index)] : std::string();
    }
    // The view points into lines_, so it holds only as long as this object lives; the list has no
    // way to change after construction.
    [[nodiscard]] std::string_view LineBytes(int index) const override {
        return lines_.at(std::size_t(index));
    }

private:
    std::vector<std::string> lines_;
};

// Columns below are byte columns: line 6 holds a two-byte character at columns 2-3.
const TVectorLines& Sample() {
    static const TVectorLines lines({
        "begin foo end",       // 1, length 13
        "foo_bar foobar xfoo", // 2, length 19
        "end",                 // 3
        "begin FOO",           // 4
        "",                    // 5
        "x\xc3\xa9"
        "foo", // 6, length 6
    });
    return lines;
}

// One bit per setting, so a case can combine them with |. The result of | is a plain unsigned,
// which is why the case structs hold unsigned and not Flags.
enum Flags : unsigned { kNone = 0, kCase = 1, kWhole = 2, kBack = 4, kRegex = 8, kAcross = 16 };

struct FindCase {
    const char* name;
    const char* pattern;
    unsigned flags;
    TPoint startPos;
    TPoint endPos;
    bool found;
    TPoint wantStart;
    TPoint wantEnd;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of a dump of the struct's bytes.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

// Sets every flag, on or off, so an engine that is configured again keeps no mode from before. The
// replace template is not touched and has to be set separately.
void Configure(TSynEditSearch& search, const char* pattern, unsigned flags) {
    search.SetSearchText(pattern);
    search.SetMatchCase(flags & kCase);
    search.SetWholeWords(flags & kWhole);
    search.SetReverse(flags & kBack);
    search.SetUseRegex(flags & kRegex);
    search.SetRegexAcrossLines(flags & kAcross);
}

class FindInLinesTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindInLinesTest, FindsExpectedRange) {
    const FindCase& c = GetParam();
    TSynEditSearch search;
    Configure(search, c.pattern, c.flags);
    // The outputs start at a position that no case expects, so a search that returns true without
    // writing them fails the comparisons below.
    TPoint foundStart{-7, -7};
    TPoint foundEnd{-7, -7};
    bool found = search.FindInLines(Sample(), c.startPos, c.endPos, foundStart, foundEnd);
    // ASSERT ends the case on a wrong answer, since the positions would mean nothing after that.
    ASSERT_EQ(found, c.found);
    if (!c.found) return;
    EXPECT_EQ(foundStart, c.wantStart) << foundStart.x << "," << foundStart.y;
    EXPECT_EQ(foundEnd, c.wantEnd) << foundEnd.x << "," << foundEnd.y;
}

constexpr TPoint kTop{1, 1};
constexpr TPoint kBottom{7, 6};
// Fills the wanted positions of cases that find nothing; it is not compared with anything.
constexpr TPoint kNoPos{0, 0};

INSTANTIATE_TEST_SUITE_P(
    Forward, FindInLinesTest,
    ::testing::Values(
        FindCase{"first", "foo", kNone, kTop, kBottom, true, {7, 1}, {10, 1}},
        FindCase{"fromInsideMatch", "foo", kNone, {8, 1}, kBottom, true, {1, 2}, {4, 2}},
        FindCase{"foldsCase", "FOO", kNone, kTop, kBottom, true, {7, 1}, {10, 1}},
        FindCase{"matchCase", "FOO", kCase, kTop, kBottom, true, {7, 4}, {10, 4}},
        FindCase{"matchCaseLowerMissesUpper", "foo", kCase, {1, 3}, kBottom, true, {4, 6}, {7, 6}},
        FindCase{"wholeBesideUnderscore", "foo", kWhole, {8, 1}, kBottom, true, {1, 2}, {4, 2}},
        FindCase{"wholeSkipsFoobarAndXfoo", "foo", kWhole, {2, 2}, kBottom, true, {7, 4}, {10, 4}},
        FindCase{"wholeAfterNonAsciiAtLineEnd",
                 "foo",
                 kWhole | kCase,
                 {2, 2},
                 kBottom,
                 true,
                 {4, 6},
                 {7, 6}},
        FindCase{"wholeAtLineStart", "begin", kWhole, kTop, kBottom, true, {1, 1}, {6, 1}},
        FindCase{"wholeAtLineEnd", "end", kWhole, {2, 1}, kBottom, true, {11, 1}, {14, 1}},
        FindCase{"endBoundInclusive", "foo", kNone, kTop, {10, 1}, true, {7, 1}, {10, 1}},
        FindCase{"endBoundCutsMatch", "foo", kNone, kTop, {9, 1}, false, kNoPos, kNoPos},
        FindCase{"startBeforeFirstLine", "begin", kNone, {5, -3}, kBottom, true, {1, 1}, {6, 1}},
        FindCase{"startColumnZero", "begin", kNone, {0, 4}, kBottom, true, {1, 4}, {6, 4}},
        FindCase{"startPastLineEndMovesToNextLine",
                 "end",
                 kNone,
                 {5, 3},
                 kBottom,
                 false,
                 kNoPos,
                 kNoPos},
        FindCase{"startAtLineEndStaysOnLine", "end", kNone, {4, 3}, kBottom, false, kNoPos, kNoPos},
        FindCase{
            "startPastLineEndFindsNextLine", "foo", kNone, {20, 1}, kBottom, true, {1, 2}, {4, 2}},
        FindCase{"startBelowLastLine", "foo", kNone, {1, 9}, {1, 9}, false, kNoPos, kNoPos},
        FindCase{"endBeforeStart", "foo", kNone, {1, 2}, kTop, false, kNoPos, kNoPos},
        FindCase{"noMatch", "zzz", kNone, kTop, kBottom, false, kNoPos, kNoPos}));

INSTANTIATE_TEST_SUITE_P(
    Backward, FindInLinesTest,
    ::testing::Values(
        FindCase{"lastInLineFirst", "foo", kBack, {1, 2}, {20, 2}, true, {17, 2}, {20, 2}},
        FindCase{"endColumnLimits", "foo", kBack, {1, 2}, {17, 2}, true, {9, 2}, {12, 2}},
        FindCase{"endColumnInclusive", "foo", kBack, {1, 2}, {12, 2}, true, {9, 2}, {12, 2}},
        FindCase{"endColumnCutsMatch", "foo", kBack, {1, 2}, {11, 2}, true, {1, 2}, {4, 2}},
        FindCase{"fromLineEnd", "foo", kBack, kTop, {14, 1}, true, {7, 1}, {10, 1}},
        FindCase{"wholeLastLine", "foo", kBack | kWhole, kTop, kBottom, true, {4, 6}, {7, 6}},
        FindCase{"wholeSkipsToUpper", "foo", kBack | kWhole, kTop, {1, 6}, true, {7, 4}, {10, 4}},
        FindCase{
            "wholeSkipsXfooAndFoobar", "foo", kBack | kWhole, kTop, {20, 2}, true, {1, 2}, {4, 2}},
        FindCase{"startBoundStops", "foo", kBack, {2, 2}, {11, 2}, false, kNoPos, kNoPos},
        FindCase{"matchCase", "FOO", kBack | kCase, kTop, {9, 4}, false, kNoPos, kNoPos}));

INSTANTIATE_TEST_SUITE_P(
    MultiLine, FindInLinesTest,
    ::testing::Values(
        FindCase{"lf", "end\nbegin", kNone, kTop, kBottom, true, {1, 3}, {6, 4}},
        FindCase{"crlf", "end\r\nbegin", kNone, kTop, kBottom, true, {1, 3}, {6, 4}},
        FindCase{"lfcrIsOneBreak", "end\n\rbegin", kNone, kTop, kBottom, true, {1, 3}, {6, 4}},
        FindCase{"backward", "end\nbegin", kBack, kTop, kBottom, true, {1, 3}, {6, 4}},
        FindCase{
            "endBoundBeforeMatchEnd", "end\nbegin", kNone, kTop, {5, 4}, false, kNoPos, kNoPos},
        FindCase{"backwardStartBound", "end\nbegin", kBack, {2, 3}, kBottom, false, kNoPos, kNoPos},
        FindCase{
            "middleLinesWhole", "end\nbegin FOO\n\nx", kNone, kTop, kBottom, true, {1, 3}, {2, 6}},
        FindCase{"middleLinesWholeBackward",
                 "end\nbegin FOO\n\nx",
                 kBack,
                 kTop,
                 kBottom,
                 true,
                 {1, 3},
                 {2, 6}},
        FindCase{"middleLineMustBeWhole", "end\nbegin FO\n", kNone, kTop, kBottom, false, kNoPos,
                 kNoPos},
        FindCase{"twoLfAreTwoBreaks", "FOO\n\nx", kNone, kTop, kBottom, true, {7, 4}, {2, 6}},
        FindCase{"oneBreakMissesEmptyLine", "FOO\nx", kNone, kTop, kBottom, false, kNoPos, kNoPos},
        FindCase{"endsWithBreak", "end\n", kNone, kTop, kBottom, true, {11, 1}, {1, 2}},
        FindCase{"endsWithBreakBackward", "end\n", kBack, kTop, kBottom, true, {1, 3}, {1, 4}},
        FindCase{"startsWithBreak", "\nfoo", kNone, kTop, kBottom, true, {14, 1}, {4, 2}},
        FindCase{
            "startsWithBreakFromLineEnd", "\nfoo", kNone, {14, 1}, kBottom, true, {14, 1}, {4, 2}},
        FindCase{
            "startsWithBreakPastLineEnd", "\nfoo", kNone, {15, 1}, kBottom, false, kNoPos, kNoPos},
        FindCase{"startsWithBreakBackward", "\nfoo", kBack, kTop, kBottom, true, {14, 1}, {4, 2}},
        FindCase{"wholeWordsAtBothEnds", "foo\nend", kWhole, kTop, kBottom, false, kNoPos, kNoPos},
        FindCase{"patternPastLastLine",
                 "x\xc3\xa9"
                 "foo\n",
                 kNone, kTop, kBottom, false, kNoPos, kNoPos}));

INSTANTIATE_TEST_SUITE_P(
    Regex, FindInLinesTest,
    ::testing::Values(
        FindCase{"plainForward", "fo+", kRegex, {8, 1}, kBottom, true, {1, 2}, {4, 2}},
        FindCase{"wholeWordsUseWordBoundary",
                 "fo+",
                 kRegex | kWhole,
                 {8, 1},
                 kBottom,
                 true,
                 {7, 4},
                 {10, 4}},
        FindCase{"alternationStaysInsideBoundaries",
                 "xyz|fo+",
                 kRegex | kWhole,
                 {2, 2},
                 kBottom,
                 true,
                 {7, 4},
                 {10, 4}},
        FindCase{
            "wordBoundaryInPattern", "\\bend\\b", kRegex, {2, 1}, kBottom, true, {11, 1}, {14, 1}},
        FindCase{"anchors", "^end$", kRegex, kTop, kBottom, true, {1, 3}, {4, 3}},
        FindCase{"matchCase", "FOO", kRegex | kCase, kTop, kBottom, true, {7, 4}, {10, 4}},
        FindCase{"fromStartColumn", "o", kRegex, {9, 1}, kBottom, true, {9, 1}, {10, 1}},
        FindCase{"startColumnAtLineEnd", "$", kRegex, {14, 1}, kBottom, true, {14, 1}, {14, 1}},
        FindCase{"endBoundEndsSearch", "foo", kRegex, {8, 1}, {3, 2}, false, kNoPos, kNoPos},
        FindCase{
            "backwardLastStart", "fo+", kRegex | kBack, {1, 2}, {20, 2}, true, {17, 2}, {20, 2}},
        FindCase{"backwardLastStartOfRun",
                 "o+",
                 kRegex | kBack,
                 {1, 2},
                 {20, 2},
                 true,
                 {19, 2},
                 {20, 2}},
        FindCase{"backwardLatestStartWins",
                 "o+b",
                 kRegex | kBack,
                 {1, 2},
                 {13, 2},
                 true,
                 {11, 2},
                 {13, 2}},
        FindCase{
            "backwardCutAtEnd", "fo+", kRegex | kBack, {1, 2}, {19, 2}, true, {17, 2}, {19, 2}},
        FindCase{
            "backwardEarlierLine", "begin", kRegex | kBack, kTop, {1, 4}, true, {1, 1}, {6, 1}},
        FindCase{
            "backwardStartBound", "begin", kRegex | kBack, {2, 1}, {1, 4}, false, kNoPos, kNoPos},
        FindCase{
            "acrossLines", "end\nbegin", kRegex | kAcross, kTop, kBottom, true, {1, 3}, {6, 4}},
        FindCase{"breakInPatternIsAcross", "FOO\n\nx", kRegex, kTop, kBottom, true, {7, 4}, {2, 6}},
        FindCase{
            "acrossLinesAnchors", "end$", kRegex | kAcross, kTop, kBottom, true, {11, 1}, {14, 1}},
        FindCase{"acrossLinesFromColumn",
                 "^\\w+",
                 kRegex | kAcross,
                 {2, 3},
                 kBottom,
                 true,
                 {1, 4},
                 {6, 4}},
        FindCase{"acrossLinesEndBound",
                 "end\nbegin",
                 kRegex | kAcross,
                 kTop,
                 {3, 4},
                 false,
                 kNoPos,
                 kNoPos}));

// No search text and no lines both give a plain false. FindAllInText differs: it raises on an
// empty pattern.
TEST(FindInLines, EmptyPatternOrEmptyListFindsNothing) {
    TSynEditSearch search;
    TPoint foundStart;
    TPoint foundEnd;
    EXPECT_FALSE(search.FindInLines(Sample(), kTop, kBottom, foundStart, foundEnd));
    search.SetSearchText("a");
    // The range names lines that the empty list does not have, so the engine must check the count
    // before it reads a line.
    EXPECT_FALSE(search.FindInLines(TVectorLines({}), kTop, kBottom, foundStart, foundEnd));
}

TEST(FindInLines, RepeatedForwardSearchVisitsEveryOccurrenceOnce) {
    TSynEditSearch search;
    search.SetSearchText("foo");
    std::vector<TPoint> starts;
    TPoint from = kTop;
    TPoint foundStart;
    TPoint foundEnd;
    while (search.FindInLines(Sample(), from, kBottom, foundStart, foundEnd)) {
        starts.push_back(foundStart);
        // Going on from the end of the match keeps the matches apart and guarantees progress,
        // because a match of "foo" is not empty.
        from = foundEnd;
    }
    std::vector<TPoint> want{{7, 1}, {1, 2}, {9, 2}, {17, 2}, {7, 4}, {4, 6}};
    EXPECT_EQ(starts, want);

    // Backwards, step by step from the end, gives the same matches in reverse order.
    search.SetReverse(true);
    std::vector<TPoint> backStarts;
    TPoint to = kBottom;
    while (search.FindInLines(Sample(), kTop, to, foundStart, foundEnd)) {
        backStarts.push_back(foundStart);
        // The start of the match becomes the new end bound, which the next match may touch but not
        // cross.
        to = foundStart;
    }
    std::reverse(backStarts.begin(), backStarts.end());
    // Both directions agree only because "foo" cannot overlap itself. With "aa" in "aaa", stepping
    // forwards would give column 1 and stepping backwards column 2.
    EXPECT_EQ(backStarts, want);
}

// Every forward match from `from` on, line by line, the plain way: what the engine must find
// whatever the memory layout of the lines.
std::vector<TPoint> NaiveForward(const std::vector<std::string>& lines, const std::string& pattern,
                                 bool matchCase, bool wholeWords, TPoint from) {
    // The engine's own case table and word set are used on purpose, so a difference in the result
    // points to the scan and not to another idea of folding or of word characters.
    const auto& table = TSynEditSearch::CaseTable(matchCase);
    const auto word = TSynEditSearch::DefaultIdentChars();
    std::vector<TPoint> starts;
    for (int y = from.y; y <= int(lines.size()); ++y) {
        const std::string& line = lines[std::size_t(y - 1)];
        // The starting column counts only on the first line; later lines begin at offset 0. The
        // bound is written as a sum because line.size() - pattern.size() would wrap around on a
        // line shorter than the pattern.
        for (std::size_t x = y == from.y ? std::size_t(from.x - 1) : 0;
             x + pattern.size() <= line.size();) {
            bool equal = true;
            // The cast to an unsigned byte is needed where char is signed: \xc3 would otherwise
            // become a negative index.
            for (std::size_t i = 0; i < pattern.size() && equal; ++i)
                equal = table[std::uint8_t(line[x + i])] == table[std::uint8_t(pattern[i])];
            const std::size_t after = x + pattern.size();
            // The start and end of the line count as word boundaries. A match refused here moves
            // on by one byte only, since another may begin inside it.
            if (equal && wholeWords)
                equal = (x == 0 || !word[std::uint8_t(line[x - 1])]) &&
                        (after == line.size() || !word[std::uint8_t(line[after])]);
            if (equal) {
                starts.push_back({int(x) + 1, y});
                // Jumps past the match, as the caller does by searching on from foundEnd. The
                // pattern must not be empty, or this loop would stand still.
                x = after;
            } else {
                ++x;
            }
        }
    }
    return starts;
}

// Lines added in bulk lie back to back in memory and are scanned as long stretches; lines kept
// apart are scanned one by one. Both must give the plain per-line answer, and a candidate made
// of the end of one line and the start of the next must never count.
TEST(FindInLines, ForwardSearchAgreesWithNaiveScanInEveryLayout) {
    // The seed is fixed and std::mt19937 yields the same sequence on every platform, so a failing
    // round can be repeated.
    std::mt19937 random(20261215);
    // So few characters make matches and near matches frequent in short texts. \xc3 adds a byte
    // above the ASCII range.
    const std::string alphabet = "abAB _\xc3";
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> text(std::size_t(1 + random() % 40));
        // Lengths run from 0 to 69, so empty lines occur too.
        for (std::string& line : text)
            for (std::size_t i = random() % 70; i > 0; --i)
                line += alphabet[random() % alphabet.size()];
        std::string pattern;
        // One to four bytes, not zero, because NaiveForward would not end on an empty pattern.
        for (std::size_t i = 1 + random() % 4; i > 0; --i)
            pattern += alphabet[random() % alphabet.size()];
        const bool matchCase = random() % 2;
        const bool wholeWords = random() % 4 == 0;
        const int fromY = 1 + int(random() % text.size());
        // The column runs from 1 to one past the end of the line, so a start exactly at the line
        // end is covered as well.
        const TPoint from{1 + int(random() % (text[std::size_t(fromY - 1)].size() + 1)), fromY};
        const std::vector<TPoint> want = NaiveForward(text, pattern, matchCase, wholeWords, from);

        TSynEditStringList bulk;
        bulk.AddStrings(text);
        TSynEditStringList apart;
        for (const std::string& line : text)
            apart.Add(line);
        const TVectorLines vector(text);
        const std::pair<const char*, const TSynEditStringsBase*> layouts[] = {
            {"bulk", &bulk}, {"apart", &apart}, {"vector", &vector}};
        for (const auto& [name, lines] : layouts) {
            TSynEditSearch search;
            search.SetSearchText(pattern);
            search.SetMatchCase(matchCase);
            search.SetWholeWords(wholeWords);
            // The end of the last line, so that the end bound cuts off no match that NaiveForward
            // reports.
            const TPoint end{int(text.back().size()) + 1, int(text.size())};
            std::vector<TPoint> got;
            TPoint foundStart;
            TPoint foundEnd;
            for (TPoint at = from; search.FindInLines(*lines, at, end, foundStart, foundEnd);
                 at = foundEnd)
                got.push_back(foundStart);
            ASSERT_EQ(got, want) << name << " round " << round << " pattern '" << pattern << "'";
        }
    }
}

// $1 and $2 stand for the groups of the latest match, so "begin FOO" becomes "FOO begin".
TEST(FindInLines, RegexReplacementUsesGroups) {
    TSynEditSearch search;
    Configure(search, "(\\w+) (\\w+)$", kRegex);
    search.SetReplaceTemplate("$2 $1");
    TPoint foundStart;
    TPoint foundEnd;
    ASSERT_TRUE(search.FindInLines(Sample(), {1, 4}, kBottom, foundStart, foundEnd));
    EXPECT_EQ(foundStart, (TPoint{1, 4}));
    EXPECT_EQ(search.Replacement(), "FOO begin");

    search.SetReverse(true);
    search.SetSearchText("(b)(\\w+)");
    search.SetReplaceTemplate("<$2$1>");
    ASSERT_TRUE(search.FindInLines(Sample(), kTop, {20, 2}, foundStart, foundEnd));
    EXPECT_EQ(foundStart, (TPoint{12, 2}));
    EXPECT_EQ(search.Replacement(), "<arb>");
}

// Searching backwards by regex across lines is refused with an exception rather than answered with
// false, which a caller would take for "no match".
TEST(FindInLines, BackwardRegexAcrossLinesRaises) {
    TSynEditSearch search;
    Configure(search, "end", kRegex | kAcross | kBack);
    TPoint foundStart;
    TPoint foundEnd;
    try {
        (void)search.FindInLines(Sample(), kTop, kBottom, foundStart, foundEnd);
        // Without this line the test would pass if nothing were thrown, because the message is
        // checked only in the handler.
        FAIL() << "no exception";
    } catch (const ESynError& e) {
        EXPECT_EQ(
            e.Message(),
            "not implemented yet: searching backwards multiple lines with regular expressions");
    }
}

// Configure stands outside EXPECT_THROW: setting a malformed pattern is accepted, and the error
// comes from the search.
TEST(FindInLines, InvalidRegexPropagates) {
    TSynEditSearch search;
    Configure(search, "(foo", kRegex);
    TPoint foundStart;
    TPoint foundEnd;
    EXPECT_THROW((void)search.FindInLines(Sample(), kTop, kBottom, foundStart, foundEnd),
                 ERegexError);
}

TEST(FindInLines, BacktrackingPatternOnLongLineEndsWithError) {
    TVectorLines lines({"x", std::string(200'000, 'a') + "b", "aaa"});
    TSynEditSearch search;
    Configure(search, "(a+)+$", kRegex);
    TPoint foundStart;
    TPoint foundEnd;
    EXPECT_THROW((void)search.FindInLines(lines, {1, 2}, {1, 4}, foundStart, foundEnd),
                 ERegexError);
}

TEST(FindInLines, IdentCharsDecideWholeWords) {
    TSynEditSearch search;
    Configure(search, "foo", kWhole);
    TPoint foundStart;
    TPoint foundEnd;
    auto identChars = TSynEditSearch::DefaultIdentChars();
    // 26 capitals, 26 small letters and 10 digits.
    EXPECT_EQ(identChars.count(), 62u);
    identChars.set('_');
    search.SetIdentChars(identChars);
    ASSERT_TRUE(search.FindInLines(Sample(), {8, 1}, kBottom, foundStart, foundEnd));
    EXPECT_EQ(foundStart, (TPoint{7, 4}));
    search.ResetIdentChars();
    ASSERT_TRUE(search.FindInLines(Sample(), {8, 1}, kBottom, foundStart, foundEnd));
    EXPECT_EQ(foundStart, (TPoint{1, 2}));
}

// Alternates two live engines with the same text but different case modes. The folding one is
// asked again after the exact one, which would expose case state shared between them.
TEST(FindInLines, EnginesWithDifferentCaseModesDoNotInterfere) {
    TSynEditSearch folding;
    TSynEditSearch exact;
    folding.SetSearchText("FOO");
    exact.SetSearchText("FOO");
    exact.SetMatchCase(true);
    TPoint foundStart;
    TPoint foundEnd;
    ASSERT_TRUE(folding.FindInLines(Sample(), kTop, kBottom, foundStart, foundEnd));
    EXPECT_EQ(foundStart, (TPoint{7, 1}));
    ASSERT_TRUE(exact.FindInLines(Sample(), kTop, kBottom, foundStart, foundEnd));
    EXPECT_EQ(foundStart, (TPoint{7, 4}));
    ASSERT_TRUE(folding.FindInLines(Sample(), kTop, kBottom, foundStart, foundEnd));
    EXPECT_EQ(foundStart, (TPoint{7, 1}));
    EXPECT_EQ(folding.FindAllInText("FOO foo"), 2);
    EXPECT_EQ(exact.FindAllInText("FOO foo"), 1);
}

// SetOptions replaces the whole set rather than adding to it: the second call turns off match
// case, backwards and multi-line, which the first had turned on.
TEST(SearchOptions, MapOntoEngine) {
    TSynEditSearch search;
    search.SetOptions(ssoMatchCase | ssoBackwards | ssoRegExprMultiLine | ssoReplaceAll |
                      ssoPrompt);
    EXPECT_TRUE(search.MatchCase());
    EXPECT_FALSE(search.WholeWords());
    EXPECT_TRUE(search.Reverse());
    // The multi-line option alone does not switch regex mode on; the two are separate settings.
    EXPECT_FALSE(search.UseRegex());
    EXPECT_TRUE(search.RegexAcrossLines());
    search.SetOptions(ssoWholeWord | ssoRegExpr);
    EXPECT_FALSE(search.MatchCase());
    EXPECT_TRUE(search.WholeWords());
    EXPECT_FALSE(search.Reverse());
    EXPECT_TRUE(search.UseRegex());
    EXPECT_FALSE(search.RegexAcrossLines());
}

// ---------------------------------------------------------------------------------------------
// Buffer search

std::vector<int> Starts(const TSynEditSearch& search) {
    std::vector<int> starts;
    // The loop must stop at ResultCount, since MatchStart returns 0 for an index past the list
    // instead of failing.
    for (int index = 0; index < search.ResultCount(); ++index)
        starts.push_back(search.MatchStart(index));
    return starts;
}

// One row of the buffer-search table. The starts are 1-based byte offsets, and their number is
// also the expected return value.
struct BufferCase {
    const char* name;
    const char* pattern;
    unsigned flags;
    const char* text;
    std::vector<int> wantStarts;
};

void PrintTo(const BufferCase& c, std::ostream* os) {
    *os << c.name;
}

class FindAllInTextTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(FindAllInTextTest, FindsEveryStart) {
    const BufferCase& c = GetParam();
    TSynEditSearch search;
    Configure(search, c.pattern, c.flags);
    EXPECT_EQ(search.FindAllInText(c.text), int(c.wantStarts.size()));
    EXPECT_EQ(Starts(search), c.wantStarts);
}

// In "foo xfoo foo_bar FOO" the matches start at 1, 6, 10 and 18; whole words drop 6 because of
// the x before it but keep 10, as the underscore is no word character to the plain search. In
// "abaababab" the match at 4 uses up bytes 4 to 7, so the one at 6 is not reported. The regex x*
// on "axxb" matches empty at 1, "xx" at 2, and empty at 4 and at 5, the end of the text; after an
// empty match the search has to move on a byte or it would not end.
INSTANTIATE_TEST_SUITE_P(
    Table, FindAllInTextTest,
    ::testing::Values(BufferCase{"foldsCase", "foo", kNone, "foo xfoo foo_bar FOO", {1, 6, 10, 18}},
                      BufferCase{"matchCase", "foo", kCase, "foo xfoo foo_bar FOO", {1, 6, 10}},
                      BufferCase{"wholeWords", "foo", kWhole, "foo xfoo foo_bar FOO", {1, 10, 18}},
                      BufferCase{"wholeWordsNonAscii",
                                 "foo",
                                 kWhole,
                                 "\xc3\xa9"
                                 "foo\xc3\xa9 foox",
                                 {3}},
                      BufferCase{"noOverlap", "aa", kNone, "aaaaa", {1, 3}},
                      BufferCase{"repeatedLastByte", "abab", kNone, "abaababab", {4}},
                      BufferCase{"atVeryEnd", "xyz", kNone, "abcxyz", {4}},
                      BufferCase{"wholeText", "xyz", kNone, "xyz", {1}},
                      BufferCase{"textShorterThanPattern", "xyz", kNone, "xy", {}},
                      BufferCase{"emptyText", "xyz", kNone, "", {}},
                      BufferCase{"regex", "\\bfo+\\b", kRegex, "foo xfoo fooo_ FO", {1, 16}},
                      BufferCase{
                          "regexWholeWords", "fo+", kRegex | kWhole, "foo xfoo fooo_ FO", {1, 16}},
                      BufferCase{"regexEmptyMatchesAdvance", "x*", kRegex, "axxb", {1, 2, 4, 5}}));

// An empty pattern is an error here, while FindInLines just returns false for it.
TEST(FindAllInText, EmptyPatternRaises) {
    TSynEditSearch search;
    try {
        search.FindAllInText("abc");
        FAIL() << "no exception";
    } catch (const ESynError& e) {
        EXPECT_EQ(e.Message(), "Pattern is empty");
    }
}

// Leftmost non-overlapping matches, found the slow way.
std::vector<int> NaiveStarts(const std::string& text, const std::string& pattern, bool matchCase) {
    const auto& table = TSynEditSearch::CaseTable(matchCase);
    std::vector<int> starts;
    // A text shorter than the pattern skips the loop; the sum avoids the wrap-around of an
    // unsigned subtraction.
    for (std::size_t start = 0; start + pattern.size() <= text.size();) {
        bool equal = true;
        for (std::size_t i = 0; i < pattern.size() && equal; ++i)
            equal = table[std::uint8_t(text[start + i])] == table[std::uint8_t(pattern[i])];
        if (equal) {
            starts.push_back(int(start + 1));
            // Steps over the whole match so that results do not overlap: "aa" in "aaaaa" gives 1
            // and 3. An empty pattern would loop here forever.
            start += pattern.size();
        } else {
            ++start;
        }
    }
    return starts;
}

TEST(FindAllInText, AgreesWithNaiveScanOnRandomTexts) {
    std::mt19937 random(20240611);
    const std::string alphabet = "abAB\xc3";
    // Captures the generator by reference, so each call continues the same sequence; a copy would
    // produce the same bytes again every time.
    auto randomText = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    // One engine serves all rounds, so anything left over from an earlier pattern or case mode
    // would show up as a wrong result.
    TSynEditSearch search;
    for (int round = 0; round < 2000; ++round) {
        const std::string text = randomText(random() % 200);
        // One to six bytes; zero is left out because FindAllInText raises on an empty pattern.
        const std::string pattern = randomText(1 + random() % 6);
        const bool matchCase = random() % 2;
        search.SetSearchText(pattern);
        search.SetMatchCase(matchCase);
        search.FindAllInText(text);
        ASSERT_EQ(Starts(search), NaiveStarts(text, pattern, matchCase))
            << "pattern " << pattern << " text " << text << " matchCase " << matchCase;
    }
}

// Pattern lengths around the point where an 8-bit length counter would wrap.
class LongPatternTest : public ::testing::TestWithParam<int> {};

TEST_P(LongPatternTest, FindsEveryCopy) {
    const int patternLength = GetParam();
    // Seeded with the length, so each parameter has its own pattern, the same on every run.
    std::mt19937 random{unsigned(patternLength)};
    std::string pattern;
    for (int i = 0; i < patternLength; ++i)
        pattern += char('a' + random() % 26);
    // Decoys: the pattern's prefix and suffix (a short counter would compare only those).
    const std::string text = "x" + pattern.substr(0, std::size_t(patternLength) - 1) + "!" +
                             pattern + "--" + "!" + pattern.substr(1) + pattern;
    // The second copy ends the text. For length 1 the text has 7 bytes and the copy starts at 7.
    const int secondStart = int(text.size() - pattern.size()) + 1;
    TSynEditSearch search;
    search.SetSearchText(pattern);
    // Stops here on a wrong count, as the calls below read results 0 and 1.
    ASSERT_EQ(search.FindAllInText(text), 2);
    // Before the first copy stand "x", the pattern without its last byte, and "!": 1 + (n - 1) + 1
    // = n + 1 bytes, so it starts at n + 2.
    EXPECT_EQ(search.MatchStart(0), patternLength + 2);
    EXPECT_EQ(search.MatchStart(1), secondStart);
    EXPECT_EQ(search.MatchLength(1), patternLength);
    EXPECT_EQ(Starts(search), NaiveStarts(text, pattern, false));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongPatternTest,
                         ::testing::Values(1, 2, 255, 256, 257, 300, 1000));

// The same long patterns in the line search. The single r amid the q's makes the position exact:
// after "zz" the match runs from column 3 to 3 + 1000 = 1003. The end bound {1, 3} lies below the
// last line and is accepted.
TEST(FindAllInText, LongPatternInLinesToo) {
    std::string pattern(1000, 'q');
    pattern[500] = 'r';
    TVectorLines lines({"short", "zz" + pattern + "zz"});
    TSynEditSearch search;
    search.SetSearchText(pattern);
    TPoint foundStart;
    TPoint foundEnd;
    ASSERT_TRUE(search.FindInLines(lines, kTop, {1, 3}, foundStart, foundEnd));
    EXPECT_EQ(foundStart, (TPoint{3, 2}));
    EXPECT_EQ(foundEnd, (TPoint{1003, 2}));
}

TEST(FindAllInText, ReplacementTexts) {
    TSynEditSearch search;
    search.SetSearchText("cat");
    search.SetReplaceTemplate("$1 dog");
    ASSERT_EQ(search.FindAllInText("cat scat"), 2);
    // Without regex mode the template is used as it stands, and $1 is ordinary text.
    EXPECT_EQ(search.MatchReplacement(0), "$1 dog");
    EXPECT_EQ(search.MatchReplacement(1), "$1 dog");

    search.SetUseRegex(true);
    search.SetSearchText("(\\w+)@(\\w+)");
    search.SetReplaceTemplate("$2 at $1");
    ASSERT_EQ(search.FindAllInText("ann@home, bo@work."), 2);
    // "ann@home" takes bytes 1 to 8, and a comma and a blank follow, so "bo@work" starts at 11.
    EXPECT_EQ(search.MatchStart(1), 11);
    EXPECT_EQ(search.MatchLength(0), 8);
    EXPECT_EQ(search.MatchReplacement(0), "home at ann");
    EXPECT_EQ(search.MatchReplacement(1), "work at bo");
    // Outside the list: the last match's length and replacement.
    EXPECT_EQ(search.MatchStart(5), 0);
    EXPECT_EQ(search.MatchLength(-1), 7);
    EXPECT_EQ(search.MatchReplacement(2), "work at bo");
}

// Starts are 1-based, which leaves 0 free to mean that there are no more matches. Asking again
// after the last one keeps giving 0, and the count stays at 3.
TEST(FindAllInText, FirstAndNextStepThroughMatches) {
    TSynEditSearch search;
    search.SetSearchText("ab");
    EXPECT_EQ(search.FindFirstInText("ab ab ab"), 1);
    EXPECT_EQ(search.FindNextInText(), 4);
    EXPECT_EQ(search.FindNextInText(), 7);
    EXPECT_EQ(search.FindNextInText(), 0);
    EXPECT_EQ(search.FindNextInText(), 0);
    EXPECT_EQ(search.FoundCount(), 3);
    search.SetSearchText("b");
    // Setting a new search text drops the results of the old one, so stale offsets cannot be read
    // against the new pattern.
    EXPECT_EQ(search.FoundCount(), 0);
}

TEST(FindAllInText, FixResultsAfterReplacement) {
    TSynEditSearch search;
    search.SetSearchText("foo");
    ASSERT_EQ(search.FindAllInText("foo xfoo foo_bar FOO"), 4);
    // "foo" at 6 became one byte: what followed moved back by 2; that result is gone.
    search.FixResults(6, 2);
    // The second argument is subtracted from the starts that follow: 10 becomes 8 and 18 becomes
    // 16, while 1 lies before the change and stays.
    EXPECT_EQ(Starts(search), (std::vector<int>{1, 8, 16}));
    // A longer replacement moves results forward.
    search.FixResults(8, -3);
    // With a negative amount no result is dropped: even the one exactly at 8 stays and moves to
    // 11, and 16 moves to 19.
    EXPECT_EQ(Starts(search), (std::vector<int>{1, 11, 19}));
}

TEST(FindAllInText, ReplaceAllThroughResultsMatchesNaiveReplace) {
    // Replacing from the last result backwards keeps earlier offsets valid.
    const std::string original = "one two one; none one\xc3\xa9one";
    TSynEditSearch search;
    search.SetSearchText("one");
    search.SetReplaceTemplate("1");
    std::string text = original;
    search.FindAllInText(text);
    // Each replacement shortens the text by 2 bytes. Going upwards, the second result, still
    // recorded at 9, would already lie at 7, and the replacement would overwrite "e; " instead of
    // "one".
    for (int index = search.ResultCount() - 1; index >= 0; --index)
        text.replace(std::size_t(search.MatchStart(index) - 1),
                     std::size_t(search.MatchLength(index)), search.MatchReplacement(index));
    // Whole words are off, so "none" turns into "n1". The literal is split because the digit 1
    // would otherwise be read as part of the hex escape.
    EXPECT_EQ(text, "1 two 1; n1 1\xc3\xa9"
                    "1");
}

} // namespace
} // namespace quillet
