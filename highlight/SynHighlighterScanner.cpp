// The non-template part of the scanner base.
#include "highlight/SynHighlighterScanner.h"

namespace quillet {

std::vector<std::string_view> SplitWords(std::string_view list) {
    std::vector<std::string_view> words;
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        words.push_back(list.substr(0, blank));
        list.remove_prefix(blank == std::string_view::npos ? list.size() : blank + 1);
    }
    return words;
}

} // namespace quillet
