// C++-like text for the benchmarks: lines of words, operators, comments, strings and tabs.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace quillet::bench {

// `count` lines, each indented by four blanks and from minLength to minLength + spread - 1
// bytes long before its last piece; the same seed gives the same text.
inline std::string CppLikeLines(int count, std::size_t minLength, std::size_t spread,
                                unsigned seed = 7) {
    std::mt19937 random(seed);
    const char* pieces[] = {"int",   " value_",
                            " = ",   "return",
                            "(",     ")",
                            ";",     " += ",
                            "0x1F",  "\"text\"",
                            "'c'",   "->",
                            "::",    " count",
                            "{",     "}",
                            " // n", "/* c */",
                            " ",     "while",
                            "\t",    "std::vector<int>",
                            " index"};
    std::string text;
    text.reserve(std::size_t(count) * (minLength + spread / 2 + 8));
    std::string line;
    for (int row = 0; row < count; ++row) {
        line = "    ";
        const std::size_t length = minLength + random() % spread;
        while (line.size() < length)
            line += pieces[random() % std::size(pieces)];
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace quillet::bench
