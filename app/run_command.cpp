// The Run command's words, directory and terminal; the file never goes through the word split,
// so nothing in its name can add or change an argument.
#include "app/run_command.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/detached_process.h"

namespace quillet {

// Turns the path box's text into a program start. BuildRunCommand sends the text through
// SplitCommandWords for the arguments and through RunDirectory for the working directory, then
// appends the file name whole. The remaining functions make a name absolute, read the working
// directory and choose a terminal; no state is kept between calls.
std::vector<std::string> SplitCommandWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (const char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            // Set at the quote itself, so a pair with nothing inside still yields an empty word.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string RunDirectory(const std::string& text) {
    const std::size_t separator = text.find_last_of("/\\");
    if (separator == std::string::npos) return {};
    // "/usr/bin/vi" gives "/usr/bin"; "/vi" has its separator at 0 and gives "/".
    return text.substr(0, separator == 0 ? 1 : separator);
}

std::string AbsoluteFileName(const std::string& fileName, const std::string& baseDirectory) {
    if (fileName.empty() || fileName.front() == '/' || baseDirectory.empty()) return fileName;
    if (baseDirectory.back() == '/') return baseDirectory + fileName;
    return baseDirectory + '/' + fileName;
}

std::string CurrentDirectory() {
    // With a null buffer getcwd allocates the result itself, hence the free below.
    char* path = ::getcwd(nullptr, 0);
    if (!path) return {};
    std::string out(path);
    std::free(path);
    return out;
}

std::string FindTerminal(const std::string& searchPath) {
    std::string found = FindExecutable("x-terminal-emulator", searchPath);
    return found.empty() ? "xterm" : found;
}

TRunCommand BuildRunCommand(const std::string& pathBox, const std::string& fileName,
                            const std::string& terminal) {
    TRunCommand command;
    command.program = terminal;
    command.arguments.push_back("-e");
    for (std::string& word : SplitCommandWords(pathBox)) command.arguments.push_back(std::move(word));
    if (!fileName.empty()) command.arguments.push_back(fileName);
    command.workingDirectory = RunDirectory(pathBox);
    return command;
}

} // namespace quillet
