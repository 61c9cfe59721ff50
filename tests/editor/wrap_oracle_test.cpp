// The wrapping view's rows against a brute-force wrap of the whole text: random texts (tabs, wide
// characters, long words, empty lines), widths, hidden lines and edits.
#include "editor/SynEditCommands.h"
#include "editor/SynEditRowMap.h"
#include "editor/SynEditWrappedView.h"
#include "text/SynEditTextBuffer.h"
#include "text/SynEditTextDoubleWidthChars.h"
#include "text/SynEditTextTabExpander.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using namespace quillet;

namespace {

struct Stack {
    TSynEditStringList store;
    SynEditStringDoubleWidthChars wide{&store};
    TSynEditStringTabExpander tabs{&wide};
};

// Lines hidden by a plain set, as collapsed folds would hide them.
class SetHider final : public TSynEditLineHider {
public:
    std::set<int> hidden;
    int lineCount = 0;
    [[nodiscard]] int HiddenLineCount() const override { return int(hidden.size()); }
    [[nodiscard]] int ViewPosOfLine(int lineNo) const override {
        int pos = 0;
        for (int l = 1; l <= lineNo; ++l)
            if (!hidden.count(l)) ++pos;
        return std::max(pos, 1);
    }
    [[nodiscard]] int LineOfViewPos(int viewPos) const override {
        int pos = 0;
        for (int l = 1; l <= lineCount; ++l)
            if (!hidden.count(l) && ++pos == viewPos) return l;
        return lineCount;
    }
    [[nodiscard]] bool IsLineHidden(int lineNo) const override { return hidden.count(lineNo); }
};

TSynWrapRules Rules(int width, bool indent) {
    TSynWrapRules rules;
    rules.width = width;
    rules.indentRows = indent;
    TSynWordBreaker breaker;
    rules.white = breaker.WhiteChars();
    rules.word = breaker.WordChars();
    return rules;
}

struct BruteRow {
    int lineNo;
    int part;
    std::size_t startByte;
    std::int64_t startCell;
};

// Every row of the visible lines, cut the plain way: the line's widths whole, characters laid
// one after the other, a row ending at the last word boundary before a character that overflows
// (white space stays on the row above).
std::vector<BruteRow> BruteWrap(const TSynEditStrings& view, const std::set<int>& hidden,
                                const TSynWrapRules& rules) {
    std::vector<BruteRow> out;
    for (int lineNo = 1; lineNo <= view.Count(); ++lineNo) {
        if (hidden.count(lineNo)) continue;
        const std::string line(view.LineBytes(lineNo - 1));
        std::vector<TPhysicalCharWidth> w(line.size() + 1);
        if (!line.empty()) view.ComputeCharWidths(line, lineNo - 1, w.data());
        // Characters: a byte of some width with the zero-width bytes after it.
        struct Ch {
            std::size_t byte;
            int cells;
            int cls;
        };
        std::vector<Ch> chars;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto b = static_cast<unsigned char>(line[i]);
            const int cls = rules.white[b] ? 0 : rules.word[b] ? 1 : 2;
            if (chars.empty() || w[i] != 0) chars.push_back({i, std::max<int>(w[i], 0), cls});
        }
        int indent = 0;
        if (rules.indentRows) {
            int lead = 0;
            for (std::size_t i = 0; i < line.size() && rules.white[(unsigned char)line[i]]; ++i)
                lead += w[i];
            indent = std::min(lead, rules.width / 2);
        }
        std::size_t k = 0;
        std::int64_t cell = 0;
        int part = 0;
        out.push_back({lineNo, 0, 0, 0});
        while (k < chars.size()) {
            const int cap = part == 0 ? rules.width : std::max(rules.width - indent, 1);
            // Find how many characters fit from k.
            int used = 0;
            std::size_t j = k;
            while (j < chars.size() && (j == k || used + chars[j].cells <= cap))
                used += chars[j++].cells;
            if (j >= chars.size()) break;
            // chars[j] overflows: the last place in (k, j] where a word may break.
            std::size_t cut = j;
            for (std::size_t b = j; b > k; --b) {
                const int p = chars[b - 1].cls, c = chars[b].cls;
                if (c != 0 && (p == 0 || p == 2 || c == 2)) {
                    cut = b;
                    break;
                }
            }
            for (std::size_t q = k; q < cut; ++q)
                cell += chars[q].cells;
            k = cut;
            ++part;
            out.push_back({lineNo, part, chars[k].byte, cell});
        }
    }
    return out;
}

std::string RandomLine(std::mt19937& rng) {
    static const char* pieces[] = {"a",
                                   "bc",
                                   "word",
                                   " ",
                                   "  ",
                                   "\t",
                                   ".",
                                   "(",
                                   "\xE4\xB8\xAD",
                                   "\xC3\xA9",
                                   "x=y",
                                   "-",
                                   "averyveryverylongwordwithoutbreaks"};
    std::string line;
    const int n = std::uniform_int_distribution<int>(0, 3)(rng) == 0
                      ? 0
                      : std::uniform_int_distribution<int>(1, 40)(rng);
    for (int i = 0; i < n; ++i)
        line += pieces[std::uniform_int_distribution<int>(0, 12)(rng)];
    return line;
}

void ExpectMatches(const Stack& s, const TSynEditRowMap& rows, const TSynEditWrappedView& wrap,
                   const std::set<int>& hidden, const TSynWrapRules& rules, const char* what) {
    const std::vector<BruteRow> brute = BruteWrap(s.tabs, hidden, rules);
    ASSERT_FALSE(brute.empty()) << what;
    // Walking from the first row reaches every row in order and stops at the last.
    TSynRowPos pos{brute.front().lineNo, 0};
    for (std::size_t i = 0; i < brute.size(); ++i) {
        ASSERT_EQ(pos.lineNo, brute[i].lineNo) << what << " row " << i;
        ASSERT_EQ(pos.part, brute[i].part) << what << " row " << i;
        const TSynWrapRow row = wrap.Row(pos);
        ASSERT_EQ(row.startByte, brute[i].startByte) << what << " row " << i;
        ASSERT_EQ(row.startCell, brute[i].startCell) << what << " row " << i;
        const bool last = i + 1 == brute.size() || brute[i + 1].lineNo != pos.lineNo;
        ASSERT_EQ(row.last, last) << what << " row " << i;
        // row -> cell -> row: the first cell of the row belongs to it.
        ASSERT_EQ(wrap.PartOfCell(pos.lineNo, row.startCell + 1, false), pos.part) << what;
        if (pos.part > 0)
            ASSERT_EQ(wrap.PartOfCell(pos.lineNo, row.startCell + 1, true), pos.part - 1) << what;
        pos = wrap.After(pos, 1);
    }
    EXPECT_EQ(pos, (TSynRowPos{brute.back().lineNo, brute.back().part})) << what;
    EXPECT_EQ(wrap.LastRow(), pos) << what;
    EXPECT_EQ(wrap.EstimatedRows(), (long long)brute.size()) << what;
    // Jumps of any size agree with the list, and so does the distance back.
    std::mt19937 rng(7);
    for (int t = 0; t < 40; ++t) {
        const int a = std::uniform_int_distribution<int>(0, int(brute.size()) - 1)(rng);
        const int d = std::uniform_int_distribution<int>(-60, 60)(rng);
        const int b = std::clamp(a + d, 0, int(brute.size()) - 1);
        const TSynRowPos from{brute[a].lineNo, brute[a].part};
        const TSynRowPos to = wrap.After(from, d);
        EXPECT_EQ(to, (TSynRowPos{brute[b].lineNo, brute[b].part})) << what << " " << a << "+" << d;
        EXPECT_EQ(wrap.Distance(from, to, 1 << 20), b - a) << what;
        EXPECT_EQ(wrap.EstimatedRowOf(from), a + 1) << what;
    }
    // The screen from a few tops equals the list from there on.
    for (int t = 0; t < 5; ++t) {
        const int a = std::uniform_int_distribution<int>(0, int(brute.size()) - 1)(rng);
        const_cast<TSynEditRowMap&>(rows).SetTopLine(brute[a].lineNo);
        const_cast<TSynEditRowMap&>(rows).SetTopPart(brute[a].part);
        for (int r = 0; r < rows.LinesInWindow(); ++r) {
            const TSynWrapRow row = rows.ScreenRow(r);
            if (std::size_t(a + r) >= brute.size()) {
                EXPECT_EQ(row.lineNo, -1) << what;
                continue;
            }
            EXPECT_EQ(row.lineNo, brute[a + r].lineNo) << what << " top " << a << " row " << r;
            EXPECT_EQ(row.part, brute[a + r].part) << what << " top " << a << " row " << r;
            EXPECT_EQ(rows.ScreenRowOf({row.lineNo, row.part}), r) << what;
        }
    }
    const_cast<TSynEditRowMap&>(rows).SetTopLine(brute.front().lineNo);
    const_cast<TSynEditRowMap&>(rows).SetTopPart(0);
}

} // namespace

TEST(WrapOracle, RowsEqualABruteForceWrapOfTheWholeText) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 60; ++round) {
        Stack s;
        const int lineCount = std::uniform_int_distribution<int>(1, 30)(rng);
        std::string text;
        for (int i = 0; i < lineCount; ++i)
            text += RandomLine(rng) + "\n";
        s.tabs.SetText(text);
        if (round % 3 == 0) s.tabs.SetTabWidth(std::uniform_int_distribution<int>(1, 8)(rng));
        SetHider hider;
        hider.lineCount = s.tabs.Count();
        TSynEditRowMap rows(s.tabs);
        rows.SetHider(&hider);
        rows.SetLinesInWindow(12);
        TSynEditWrappedView wrap(s.tabs, rows);
        rows.SetWrap(&wrap);
        TSynWrapRules rules = Rules(std::uniform_int_distribution<int>(1, 30)(rng), round % 2 == 0);
        wrap.SetRules(rules);
        const std::string what = "round " + std::to_string(round);
        ExpectMatches(s, rows, wrap, hider.hidden, rules, what.c_str());

        // Hide some lines (line 1 stays shown, as a fold's header does).
        for (int l = 2; l <= hider.lineCount; ++l)
            if (std::uniform_int_distribution<int>(0, 4)(rng) == 0) hider.hidden.insert(l);
        wrap.Invalidate();
        ExpectMatches(s, rows, wrap, hider.hidden, rules, (what + " folded").c_str());

        // Edits: the view is told, as the control tells it, and stays exact.
        for (int e = 0; e < 6; ++e) {
            const int index = std::uniform_int_distribution<int>(0, s.tabs.Count() - 1)(rng);
            switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
            case 0:
                s.tabs.Put(index, RandomLine(rng));
                wrap.LinesChanged(index, 1);
                break;
            case 1:
                s.tabs.Insert(index, RandomLine(rng));
                wrap.LinesInserted(index, 1);
                break;
            default:
                if (s.tabs.Count() > 1) {
                    s.tabs.Delete(index);
                    wrap.LinesInserted(index, -1);
                }
                break;
            }
            std::set<int> kept;
            for (int l : hider.hidden)
                if (l <= s.tabs.Count()) kept.insert(l);
            hider.hidden = kept;
            hider.lineCount = s.tabs.Count();
            ExpectMatches(s, rows, wrap, hider.hidden, rules, (what + " edited").c_str());
        }
        // A new width measures again.
        rules.width = std::uniform_int_distribution<int>(1, 30)(rng);
        wrap.SetRules(rules);
        ExpectMatches(s, rows, wrap, hider.hidden, rules, (what + " resized").c_str());
    }
}

TEST(WrapOracle, ALongLineIsCutByStretchesAsAShortOneWouldBe) {
    // 3 MB: cut whole, every 64th row start kept; 6 MB: cut as far as asked.
    for (const std::size_t size : {std::size_t(3) << 20, std::size_t(6) << 20}) {
        Stack s;
        std::string line;
        std::mt19937 rng(5);
        while (line.size() < size)
            line += RandomLine(rng);
        s.tabs.SetText(line + "\n");
        TSynEditRowMap rows(s.tabs);
        rows.SetLinesInWindow(10);
        TSynEditWrappedView wrap(s.tabs, rows);
        rows.SetWrap(&wrap);
        const TSynWrapRules rules = Rules(77, true);
        wrap.SetRules(rules);
        const std::vector<BruteRow> brute = BruteWrap(s.tabs, {}, rules);
        const int count = int(brute.size());
        // Asked in no order: a row far down first, then from the top.
        std::vector<int> asked{count / 2};
        for (int i = 0; i < count; i += 997)
            asked.push_back(i);
        asked.push_back(count - 1);
        for (const int i : asked) {
            const TSynWrapRow row = wrap.Row({1, i});
            ASSERT_EQ(row.startByte, brute[std::size_t(i)].startByte) << size << " " << i;
            ASSERT_EQ(row.startCell, brute[std::size_t(i)].startCell) << size << " " << i;
            ASSERT_EQ(row.last, i + 1 == count) << size << " " << i;
            // Only some starts of so long a line are kept: cell -> row finds the others.
            ASSERT_EQ(wrap.PartOfCell(1, row.startCell + 1, false), i) << size << " " << i;
            if (i > 0) ASSERT_EQ(wrap.PartOfCell(1, row.startCell + 1, true), i - 1) << i;
            ASSERT_EQ(wrap.After({1, i}, 1).part, std::min(i + 1, count - 1)) << size << " " << i;
        }
        EXPECT_EQ(wrap.PartCount(1), count) << size;
        EXPECT_EQ(wrap.LastRow(), (TSynRowPos{1, count - 1})) << size;
        EXPECT_LT(wrap.MemoryUsed(), line.size() / 20) << "at most 0.05 bytes a byte of the line";
    }
}

TEST(WrapOracle, AVeryLongLineIsCutOnlyAsFarAsItsRowsAreAskedFor) {
    Stack s;
    std::string line;
    while (line.size() < (8u << 20))
        line += "word ";
    s.tabs.SetText(line + "\n");
    TSynEditRowMap rows(s.tabs);
    rows.SetLinesInWindow(10);
    TSynEditWrappedView wrap(s.tabs, rows);
    rows.SetWrap(&wrap);
    wrap.SetRules(Rules(80, false));
    // 16 words a row: the estimate from the first rows is the whole count.
    const int count = int((line.size() + 79) / 80);
    EXPECT_EQ(wrap.PartCount(1), count) << "estimated";
    EXPECT_EQ(wrap.Row({1, 5}).startByte, 400u);
    EXPECT_LT(wrap.MemoryUsed(), 64u << 10) << "nothing cut far beyond the rows asked for";
    EXPECT_EQ(wrap.Row({1, count - 1}).startByte, std::size_t(count - 1) * 80);
    EXPECT_TRUE(wrap.Row({1, count - 1}).last);
}
