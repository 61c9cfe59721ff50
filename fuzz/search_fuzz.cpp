// Fuzzes the search engine with arbitrary patterns, texts and options, in both directions, plain
// and regular-expression, within and across lines: matches lie inside the text, a plain match is
// the pattern, and the line store finds what plain lines find.
#include "editor/SynEditSearch.h"
#include "platform/errors.h"
#include "platform/regex.h"
#include "text/SynEditTextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

class TFuzzLines : public quillet::TSynEditStringsBase {
public:
    explicit TFuzzLines(std::string_view text) {
        lines_.emplace_back();
        for (char c : text) {
            if (c == '\n')
                lines_.emplace_back();
            else
                lines_.back() += c;
        }
    }
    [[nodiscard]] int Count() const override { return int(lines_.size()); }
    [[nodiscard]] std::string Get(int index) const override {
        return index >= 0 && index < Count() ? lines_[std::size_t(index)] : std::string();
    }
    [[nodiscard]] std::string_view LineBytes(int index) const override {
        return lines_.at(std::size_t(index));
    }
    [[nodiscard]] const std::vector<std::string>& All() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

bool Before(quillet::TPoint a, quillet::TPoint b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameBytes(std::string_view a, std::string_view b, bool matchCase) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (matchCase ? a[i] != b[i] : AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

} // namespace

// Input: option byte, four position bytes, then pattern and text separated by the first 0 byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    const std::uint8_t options = data[0];
    const quillet::TPoint startPos{int(data[1] % 40) - 2, int(data[2] % 12) - 1};
    const quillet::TPoint endPos{int(data[3] % 40) - 2, int(data[4] % 12) - 1};
    std::string_view rest(reinterpret_cast<const char*>(data + 5), size - 5);
    const std::size_t split = rest.find('\0');
    if (split == std::string_view::npos) return 0;
    const std::string_view pattern = rest.substr(0, split);
    const std::string_view text = rest.substr(split + 1);

    quillet::TSynEditSearch search;
    search.SetSearchText(pattern);
    search.SetMatchCase(options & 1);
    search.SetWholeWords(options & 2);
    search.SetReverse(options & 4);
    search.SetUseRegex(options & 8);
    search.SetRegexAcrossLines(options & 16);
    search.SetReplaceTemplate("[$0]");

    const TFuzzLines lines(text);
    quillet::TPoint foundStart;
    quillet::TPoint foundEnd;
    bool found = false;
    try {
        found = search.FindInLines(lines, startPos, endPos, foundStart, foundEnd);
        if (found) {
            if (Before(foundEnd, foundStart) || foundStart.y < 1 || foundEnd.y > lines.Count())
                std::abort();
            if (foundStart.x < 1 || foundStart.x > int(lines.Get(foundStart.y - 1).size()) + 1)
                std::abort();
            if (foundEnd.x < 1 || foundEnd.x > int(lines.Get(foundEnd.y - 1).size()) + 1)
                std::abort();
            // A plain pattern on one line: what was found is the pattern itself (in either case
            // of its ASCII letters when case is ignored).
            if (!(options & 8) && pattern.find_first_of("\r\n") == std::string_view::npos) {
                const std::string line = lines.Get(foundStart.y - 1);
                if (foundEnd.y != foundStart.y ||
                    std::size_t(foundEnd.x - foundStart.x) != pattern.size() ||
                    !SameBytes(std::string_view(line).substr(std::size_t(foundStart.x - 1),
                                                             pattern.size()),
                               pattern, options & 1))
                    std::abort();
            }
        }
    } catch (const quillet::ESynError&) {
        found = false;
    }

    // The same lines in the store, where lines added together lie back to back in memory and
    // are scanned as one stretch: the answer must not change.
    quillet::TSynEditStringList store;
    store.AddStrings(lines.All());
    try {
        quillet::TPoint storeStart;
        quillet::TPoint storeEnd;
        const bool storeFound = search.FindInLines(store, startPos, endPos, storeStart, storeEnd);
        if (storeFound != found || (found && (storeStart != foundStart || storeEnd != foundEnd)))
            std::abort();
    } catch (const quillet::ESynError&) {
        if (found) std::abort();
    }

    try {
        const int count = search.FindAllInText(text);
        int previousEnd = 1;
        for (int index = 0; index < count; ++index) {
            const int start = search.MatchStart(index);
            const int length = search.MatchLength(index);
            if (start < previousEnd || length < 0 || std::size_t(start - 1 + length) > text.size())
                std::abort();
            if (!(options & 8) &&
                text.compare(std::size_t(start - 1), std::size_t(length), pattern) != 0 &&
                (options & 1))
                std::abort();
            previousEnd = start + length;
        }
    } catch (const quillet::ESynError&) {
    }
    return 0;
}
