// The command line split as the program's main splits it, from a list of words (the first the
// program's name) a test case writes out.
#pragma once

#include <string>
#include <vector>

#include "app/application.h"

namespace quillet::test {

inline ParsedCommandLine SplitWords(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return SplitCommandLine(int(words.size()), argv.data());
}

} // namespace quillet::test
