// The Run command's words, directory and terminal; the file never goes through the word split,
// so nothing in its name can add or change an argument.
#include "app/run_command.h"

#include <unistd.h>

#include <cstdlib>

#include <sys/stat.h>

namespace quillet {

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
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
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
    return text.substr(0, separator == 0 ? 1 : separator);
}

std::string AbsoluteFileName(const std::string& fileName, const std::string& baseDirectory) {
    if (fileName.empty() || fileName.front() == '/' || baseDirectory.empty()) return fileName;
    if (baseDirectory.back() == '/') return baseDirectory + fileName;
    return baseDirectory + '/' + fileName;
}

std::string CurrentDirectory() {
    char* path = ::getcwd(nullptr, 0);
    if (!path) return {};
    std::string out(path);
    std::free(path);
    return out;
}

std::string FindTerminal(const std::string& searchPath) {
    std::size_t start = 0;
    while (start < searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        // Empty entries would mean the current directory: a program lying there is not trusted.
        if (end > start) {
            const std::string candidate = searchPath.substr(start, end - start) + "/x-terminal-emulator";
            struct stat status {};
            if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return "xterm";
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
