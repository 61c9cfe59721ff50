// The plain search against a brute-force search over random texts: every direction, case mode
// and whole-word setting, on every way the lines can lie in memory (loaded from one buffer with
// line breaks between them, added in bulk, one allocation each, patched by a view).
#include "editor/SynEditSearch.h"
#include "text/SynEditTextBuffer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

namespace search_oracle {

struct TMatch {
    TPoint start;
    TPoint end;
    friend bool operator==(const TMatch&, const TMatch&) = default;
};

std::ostream& operator<<(std::ostream& os, const TMatch& match) {
    return os << "(" << match.start.x << "," << match.start.y << ")-(" << match.end.x << ","
              << match.end.y << ")";
}

// Written from the rules, not from the engine: ASCII letters fold, word characters are ASCII
// letters and digits, positions are 1-based byte columns.
char Fold(char c, bool matchCase) {
    return !matchCase && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
bool WordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool NotAfter(TPoint a, TPoint b) {
    return a.y < b.y || (a.y == b.y && a.x <= b.x);
}

struct TQuery {
    std::string pattern;
    bool matchCase = false;
    bool wholeWords = false;
    bool backwards = false;
    TPoint from;
    TPoint to;
};

// Every match of a one-line pattern lying between `from` and `to`, in text order.
std::vector<TMatch> AllMatches(const std::vector<std::string>& lines, const TQuery& q) {
    std::vector<TMatch> matches;
    const std::size_t n = q.pattern.size();
    for (int y = 1; y <= int(lines.size()); ++y) {
        const std::string& line = lines[std::size_t(y - 1)];
        for (std::size_t x = 0; x + n <= line.size(); ++x) {
            bool equal = true;
            for (std::size_t i = 0; i < n && equal; ++i)
                equal = Fold(line[x + i], q.matchCase) == Fold(q.pattern[i], q.matchCase);
            if (!equal) continue;
            if (q.wholeWords && ((x > 0 && WordChar(line[x - 1])) ||
                                 (x + n < line.size() && WordChar(line[x + n]))))
                continue;
            const TMatch match{{int(x) + 1, y}, {int(x + n) + 1, y}};
            if (NotAfter(q.from, match.start) && NotAfter(match.end, q.to))
                matches.push_back(match);
        }
    }
    return matches;
}

// What one call must find: the first match forwards, the last one backwards.
std::optional<TMatch> Expected(const std::vector<std::string>& lines, const TQuery& q) {
    const std::vector<TMatch> matches = AllMatches(lines, q);
    if (matches.empty()) return std::nullopt;
    return q.backwards ? matches.back() : matches.front();
}

std::optional<TMatch> Find(const TSynEditStringsBase& lines, const TQuery& q) {
    TSynEditSearch search;
    search.SetSearchText(q.pattern);
    search.SetMatchCase(q.matchCase);
    search.SetWholeWords(q.wholeWords);
    search.SetReverse(q.backwards);
    TMatch match;
    if (!search.FindInLines(lines, q.from, q.to, match.start, match.end)) return std::nullopt;
    return match;
}

// Reads the store but shows some lines with text of its own, the way the trimming view shows
// the white space it keeps; it passes the store's blocks on.
class TPatchedLines : public TSynEditStringsBase {
public:
    TPatchedLines(const TSynEditStringList& store, std::map<int, std::string> patches)
        : store_(store), patches_(std::move(patches)) {}
    [[nodiscard]] int Count() const override { return store_.Count(); }
    [[nodiscard]] std::string Get(int index) const override {
        return std::string(LineBytes(index));
    }
    [[nodiscard]] std::string_view LineBytes(int index) const override {
        const auto patch = patches_.find(index);
        return patch != patches_.end() ? std::string_view(patch->second) : store_.LineBytes(index);
    }
    [[nodiscard]] std::string_view BlockHolding(const char* bytes) const override {
        return store_.BlockHolding(bytes);
    }

private:
    const TSynEditStringList& store_;
    std::map<int, std::string> patches_;
};

// Random text: ASCII in both cases, digits, blanks, underscores, two-byte UTF-8 letters (whose
// case does not fold) and empty lines.
class TTextMaker {
public:
    explicit TTextMaker(unsigned seed) : random_(seed) {}

    std::vector<std::string> Lines(std::size_t maxLines = 30) {
        static const char* const pieces[] = {"a",        "b",        "A",  "B", "r", "R",
                                             "e",        "n",        "1",  " ", "_", "(",
                                             "\xc3\xa9", "\xc3\x89", "re", "Re"};
        std::vector<std::string> lines(1 + Below(maxLines));
        for (std::string& line : lines) {
            const std::size_t length = Below(4) == 0 ? 0 : Below(60);
            while (line.size() < length)
                line += pieces[Below(std::size(pieces))];
        }
        return lines;
    }

    // Mostly a piece of the text, often at a line start or end, with its case changed at times.
    std::string Pattern(const std::vector<std::string>& lines) {
        std::string pattern;
        const std::string& line = lines[Below(lines.size())];
        const std::size_t length = 1 + Below(6);
        if (Below(5) != 0 && line.size() >= length) {
            const std::size_t at = Below(3) == 0   ? 0
                                   : Below(2) == 0 ? line.size() - length
                                                   : Below(line.size() - length + 1);
            pattern = line.substr(at, length);
        } else {
            static const std::string alphabet = "abAB rRe_\xc3";
            for (std::size_t i = 0; i < length; ++i)
                pattern += alphabet[Below(alphabet.size())];
        }
        if (Below(3) == 0)
            for (char& c : pattern)
                if (Below(2) == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
        return pattern;
    }

    // A position on an existing line, at most one past its end.
    TPoint Position(const std::vector<std::string>& lines) {
        const int y = 1 + int(Below(lines.size()));
        return {1 + int(Below(lines[std::size_t(y - 1)].size() + 1)), y};
    }

    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : random_() % bound; }

private:
    std::mt19937 random_;
};

// The lines joined by LF, CR LF or CR and handed to the store as the block of the lines, as a
// loaded file is.
void LoadAsFile(TSynEditStringList& store, const std::vector<std::string>& lines,
                TTextMaker& maker) {
    static const char* const breaks[] = {"\n", "\r\n", "\r"};
    std::string joined;
    std::vector<std::size_t> starts;
    for (const std::string& line : lines) {
        starts.push_back(joined.size());
        joined += line;
        joined += breaks[maker.Below(3)];
    }
    auto bytes = std::make_unique<char[]>(joined.size());
    std::memcpy(bytes.get(), joined.data(), joined.size());
    TSynEditLineRows rows(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        rows.Add(bytes.get() + starts[i], static_cast<std::uint32_t>(lines[i].size()));
    store.ReplaceAllLines(std::move(bytes), joined.size(), rows);
}

// Every layout of the same lines the engine must answer alike for.
struct TLayouts {
    explicit TLayouts(const std::vector<std::string>& lines, TTextMaker& maker) {
        LoadAsFile(loaded, lines, maker);
        bulk.AddStrings(lines);
        for (const std::string& line : lines)
            apart.Add(line);
        // A loaded text with lines deleted between the others and some lines set anew: the
        // lines left in the block have old text between them, and the new ones lie elsewhere.
        static const char* const junk[] = {"re", "Re", "n", "e r", "ab"};
        std::vector<std::string> scratch;
        std::vector<int> junkRows;
        for (const std::string& line : lines) {
            if (maker.Below(3) == 0) {
                junkRows.push_back(int(scratch.size()));
                scratch.emplace_back(junk[maker.Below(std::size(junk))]);
            }
            scratch.push_back(line);
        }
        LoadAsFile(edited, scratch, maker);
        for (auto row = junkRows.rbegin(); row != junkRows.rend(); ++row)
            edited.Delete(*row);
        for (int i = 0; i < edited.Count(); ++i)
            if (maker.Below(5) == 0) edited.Put(i, lines[std::size_t(i)]);
        LoadAsFile(underPatches, lines, maker);
        std::map<int, std::string> patches;
        for (int i = 0; i < int(lines.size()); ++i)
            if (maker.Below(4) == 0) patches[i] = lines[std::size_t(i)];
        patched = std::make_unique<TPatchedLines>(underPatches, std::move(patches));
    }

    std::vector<std::pair<const char*, const TSynEditStringsBase*>> All() const {
        return {{"loaded", &loaded},
                {"bulk", &bulk},
                {"apart", &apart},
                {"edited", &edited},
                {"patched", patched.get()}};
    }

    TSynEditStringList loaded, bulk, apart, edited, underPatches;
    std::unique_ptr<TPatchedLines> patched;
};

} // namespace search_oracle

using namespace search_oracle;

TEST(SearchOracle, EveryCallAgreesWithBruteForce) {
    TTextMaker maker(20261215);
    for (int round = 0; round < 300; ++round) {
        const std::vector<std::string> lines = maker.Lines();
        const TLayouts layouts(lines, maker);
        // Only the loaded lines lie in a block the store lets a scan read through.
        for (int i = 0; i < int(lines.size()); ++i) {
            if (lines[std::size_t(i)].empty()) continue;
            ASSERT_FALSE(layouts.loaded.BlockHolding(layouts.loaded.LineBytes(i).data()).empty());
            ASSERT_TRUE(layouts.apart.BlockHolding(layouts.apart.LineBytes(i).data()).empty());
        }
        for (int call = 0; call < 12; ++call) {
            TQuery q;
            q.pattern = maker.Pattern(lines);
            q.matchCase = maker.Below(2) == 0;
            q.wholeWords = maker.Below(3) == 0;
            q.backwards = maker.Below(2) == 0;
            q.from = maker.Position(lines);
            q.to = maker.Position(lines);
            if (maker.Below(4) == 0) {
                q.from = {1, 1};
                q.to = {int(lines.back().size()) + 1, int(lines.size())};
            }
            if (!NotAfter(q.from, q.to)) std::swap(q.from, q.to);
            const std::optional<TMatch> want = Expected(lines, q);
            for (const auto& [name, view] : layouts.All())
                ASSERT_EQ(Find(*view, q), want)
                    << name << " round " << round << " pattern '" << q.pattern << "' case "
                    << q.matchCase << " words " << q.wholeWords << " back " << q.backwards
                    << " from (" << q.from.x << "," << q.from.y << ") to (" << q.to.x << ","
                    << q.to.y << ")";
        }
    }
}

// Stepping through a whole text both ways, as Find Next and Find Previous do: forwards from each
// match's end, backwards from each match's start.
TEST(SearchOracle, SteppingThroughTheTextVisitsWhatBruteForceFinds) {
    TTextMaker maker(7);
    for (int round = 0; round < 160; ++round) {
        // The last rounds are long texts: many runs of lines, stretches grown many times.
        const std::vector<std::string> lines = maker.Lines(round < 150 ? 30 : 5000);
        const TLayouts layouts(lines, maker);
        TQuery q;
        q.pattern = maker.Pattern(lines);
        q.matchCase = maker.Below(2) == 0;
        q.wholeWords = maker.Below(3) == 0;
        const TPoint top{1, 1};
        const TPoint bottom{int(lines.back().size()) + 1, int(lines.size())};

        // Each step takes the first match from where the last one ended, or the last match up
        // to where the last one began; every match of a one-line pattern has the same length.
        q.from = top;
        q.to = bottom;
        const std::vector<TMatch> all = AllMatches(lines, q);
        std::vector<TMatch> wantForward, wantBackward;
        for (const TMatch& match : all)
            if (wantForward.empty() || NotAfter(wantForward.back().end, match.start))
                wantForward.push_back(match);
        for (auto match = all.rbegin(); match != all.rend(); ++match)
            if (wantBackward.empty() || NotAfter(match->end, wantBackward.back().start))
                wantBackward.push_back(*match);
        for (const auto& [name, view] : layouts.All()) {
            TSynEditSearch search;
            search.SetSearchText(q.pattern);
            search.SetMatchCase(q.matchCase);
            search.SetWholeWords(q.wholeWords);
            std::vector<TMatch> forward, backward;
            TMatch m;
            for (TPoint at = top; search.FindInLines(*view, at, bottom, m.start, m.end); at = m.end)
                forward.push_back(m);
            search.SetReverse(true);
            for (TPoint at = bottom; search.FindInLines(*view, top, at, m.start, m.end);
                 at = m.start)
                backward.push_back(m);
            ASSERT_EQ(forward, wantForward)
                << name << " round " << round << " '" << q.pattern << "'";
            ASSERT_EQ(backward, wantBackward)
                << name << " round " << round << " '" << q.pattern << "'";
        }
    }
}

// The buffer search: leftmost matches that do not overlap, with the whole-word rule at the text's
// own bounds.
TEST(SearchOracle, BufferSearchAgreesWithBruteForce) {
    TTextMaker maker(99);
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        for (const std::string& line : maker.Lines())
            text += line + (maker.Below(2) ? "\n" : "");
        const std::string pattern = maker.Pattern({text.empty() ? std::string("a") : text});
        const bool matchCase = maker.Below(2) == 0;
        const bool wholeWords = maker.Below(3) == 0;
        std::vector<int> want;
        for (std::size_t x = 0; x + pattern.size() <= text.size();) {
            bool equal = true;
            for (std::size_t i = 0; i < pattern.size() && equal; ++i)
                equal = Fold(text[x + i], matchCase) == Fold(pattern[i], matchCase);
            const std::size_t after = x + pattern.size();
            if (equal && wholeWords)
                equal = (x == 0 || !WordChar(text[x - 1])) &&
                        (after == text.size() || !WordChar(text[after]));
            if (equal) {
                want.push_back(int(x) + 1);
                x = after;
            } else {
                ++x;
            }
        }
        TSynEditSearch search;
        search.SetSearchText(pattern);
        search.SetMatchCase(matchCase);
        search.SetWholeWords(wholeWords);
        search.FindAllInText(text);
        std::vector<int> got;
        for (int i = 0; i < search.ResultCount(); ++i)
            got.push_back(search.MatchStart(i));
        ASSERT_EQ(got, want) << "round " << round << " pattern '" << pattern << "' case "
                             << matchCase << " words " << wholeWords;
        EXPECT_EQ(search.FoundCount(), int(want.size()));
    }
}

} // namespace
} // namespace quillet
